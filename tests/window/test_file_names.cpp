// File names that are not valid UTF-8: Qt hands them over with U+FFFD in place of their odd bytes,
// and the window must still reach exactly the file the user chose, or say it cannot.
#include "Image.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QFile>

#include <sys/stat.h>

class FileNamesTest : public WindowTestBase {
    Q_OBJECT

private:
    // Writes a JPEG still whose name holds the bytes paName; returns the path as Qt decodes it.
    QString RawStill(const QByteArray &paName, const QColor &paColour) {
        const QString plain = fFolder->Still(QStringLiteral("plain.jpg"), paColour);
        const QByteArray raw = QFile::encodeName(fFolder->Root()) + '/' + paName;
        if (::rename(QFile::encodeName(plain).constData(), raw.constData()) != 0)
            qFatal("cannot rename to %s", raw.constData());
        return QFile::decodeName(raw);
    }
    bool Exists(const QByteArray &paName) const {
        struct stat status {};
        return ::lstat((QFile::encodeName(fFolder->Root()) + '/' + paName).constData(), &status) ==
               0;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void aNameThatIsNotUtf8IsShownAndDeletedExactly() {
        const QString given = RawStill("caf\xe9_0302_0300.jpg", Qt::blue);
        QVERIFY(given.contains(QChar(0xFFFD)));
        fDialogs.OpenAnswers = {QStringList{given}};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);

        QCOMPARE(fDialogs.Errors, QStringList());
        QCOMPARE(fForm->StatusBar1->PanelText(1), given);
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::blue));

        QTest::mouseClick(fForm->BitBtn2, Qt::LeftButton);
        CarryOutDeletes();
        QCOMPARE(fDialogs.Errors, QStringList());
        QVERIFY(!Exists("caf\xe9_0302_0300.jpg"));
        QCOMPARE(fFolder->Listing(), QStringList());
    }

    void aNameMatchingSeveralFilesIsReportedAndLeftAlone() {
        const QString given = RawStill("caf\xe9_0302_0300.jpg", Qt::blue);
        QCOMPARE(RawStill("caf\xe8_0302_0300.jpg", Qt::red), given);
        fDialogs.OpenAnswers = {QStringList{given}};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);

        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY2(fDialogs.Errors.first().endsWith('\n' + given),
                 qPrintable(fDialogs.Errors.first()));
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QVERIFY(!fForm->DelGroup->isEnabled());
        QVERIFY(Exists("caf\xe9_0302_0300.jpg"));
        QVERIFY(Exists("caf\xe8_0302_0300.jpg"));
    }
};

QTEST_MAIN(FileNamesTest)
#include "test_file_names.moc"
