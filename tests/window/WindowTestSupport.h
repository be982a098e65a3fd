#pragma once

// Shared by the window tests: dialogs answered from a script, and recordings made on disk.

#include "Dialogs.h"
#include "PictureArea.h"
#include "TForm1.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Answers the window's dialogs from queues and records what was asked.
class ScriptedDialogs : public Dialogs {
public:
    QList<std::optional<QStringList>> OpenAnswers; // nullopt cancels the dialog
    QList<int> QuestionAnswers;                    // modal results, mrYes and others
    QStringList ProposedFileNames;
    QStringList Questions;
    QStringList QuestionTitles;
    QStringList Errors;
    QStringList ErrorTitles;

    bool ChooseFiles(QWidget *, const QString &paFileName, QStringList &paFiles) override {
        ProposedFileNames.append(paFileName);
        if (OpenAnswers.isEmpty()) {
            qWarning("open dialog shown with no answer scripted");
            return false;
        }
        const std::optional<QStringList> answer = OpenAnswers.takeFirst();
        if (!answer)
            return false;
        paFiles = *answer;
        return true;
    }
    int AskYesNo(QWidget *, const QString &paTitle, const QString &paText) override {
        QuestionTitles.append(paTitle);
        Questions.append(paText);
        if (QuestionAnswers.isEmpty()) {
            qWarning("question asked with no answer scripted");
            return mrNo;
        }
        return QuestionAnswers.takeFirst();
    }
    void ShowError(QWidget *, const QString &paTitle, const QString &paText) override {
        ErrorTitles.append(paTitle);
        Errors.append(paText);
    }
};

// A folder of recordings; every set's files are named <folder>/<name>_<time>.<kind>.
class RecordingFolder {
public:
    // No underscore in the folder's path: underscores anywhere in a path decide its set.
    QTemporaryDir Dir{QDir::tempPath() + QStringLiteral("/orvanta-XXXXXX")};

    QString Path(const QString &paName) const { return Dir.filePath(paName); }

    // Writes a still of one colour; kind "jpg" or "bmp".
    QString Still(const QString &paName, const QColor &paColour, QSize paSize = PictureArea::Size) {
        QImage image(paSize, QImage::Format_RGB32);
        image.fill(paColour);
        const QString path = Path(paName);
        const QByteArray format = paName.endsWith(QLatin1String("jpg")) ? "JPEG" : "BMP";
        if (!image.save(path, format.constData(), 95))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Writes a file with arbitrary content.
    QString Plain(const QString &paName, const QByteArray &paContent = "x") {
        const QString path = Path(paName);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(paContent) != paContent.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A complete set: clip, description, bitmap and JPEG still in the given colour.
    QStringList CompleteSet(const QString &paStem, const QColor &paColour) {
        return {Plain(paStem + QLatin1String(".avi")), Plain(paStem + QLatin1String(".xml")),
                Still(paStem + QLatin1String(".bmp"), paColour),
                Still(paStem + QLatin1String(".jpg"), paColour)};
    }
    // Every file now in the folder, sorted.
    QStringList Listing() const {
        QStringList names = QDir(Dir.path())
                                .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                           QDir::System | QDir::Hidden);
        names.sort();
        return names;
    }
};

inline bool SameColour(QRgb paPixel, const QColor &paColour, int paTolerance = 6) {
    return qAbs(qRed(paPixel) - paColour.red()) <= paTolerance &&
           qAbs(qGreen(paPixel) - paColour.green()) <= paTolerance &&
           qAbs(qBlue(paPixel) - paColour.blue()) <= paTolerance;
}

// Gives each test a fresh window, shown and active, with scripted dialogs and an empty folder.
class WindowTestBase : public QObject {
protected:
    ScriptedDialogs fDialogs;
    RecordingFolder *fFolder = nullptr; // owned, made anew for every test
    TForm1 *fForm = nullptr;            // owned, made anew for every test

    void OpenWindow() {
        fDialogs = ScriptedDialogs();
        fFolder = new RecordingFolder;
        fForm = new TForm1(&fDialogs);
        fForm->show();
        QVERIFY(QTest::qWaitForWindowActive(fForm));
    }
    void CloseWindow() {
        delete fForm;
        fForm = nullptr;
        delete fFolder;
        fFolder = nullptr;
    }
};
