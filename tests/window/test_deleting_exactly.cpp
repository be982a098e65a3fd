// A delete takes exactly the files its set was filed with: whatever comes to stand at their paths
// during the grace (a folder swapped for a link to another, a file written anew) stays, and a file
// that is no longer the one shown is named in the report.
#include "ActionButton.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

class DeletingExactlyTest : public WindowTestBase {
    Q_OBJECT

private:
    static constexpr const char *Kinds[] = {".avi", ".xml", ".bmp", ".jpg"};

    QString Rec() const { return fFolder->Path("p/c2/rec"); }
    QString Other() const { return fFolder->Path("p/other"); }
    // The four files of paStem in paFolder that still stand.
    int Standing(const QString &paFolder, const QString &paStem) const {
        int count = 0;
        for (const char *kind : Kinds)
            count += QFile::exists(paFolder + '/' + paStem + kind) ? 1 : 0;
        return count;
    }
    QByteArray Content(const QString &paPath) const {
        QFile file(paPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() {
        OpenWindow();
        QVERIFY(QDir().mkpath(Rec()));
        QVERIFY(QDir().mkpath(Other()));
        fFolder->CompleteSet("p/c2/rec/cam_1_a", Qt::red);
        fFolder->CompleteSet("p/c2/rec/cam_2_b", Qt::green);
        fFolder->CompleteSet("p/other/cam_1_a", Qt::blue);
    }
    void cleanup() { CloseWindow(); }

    void deletesOnlyWhatItWasFiledWith_data() {
        QTest::addColumn<bool>("named");   // the folder named, else its files chosen one by one
        QTest::addColumn<bool>("swapped"); // else the description is written anew
        QTest::newRow("folder named, folder swapped") << true << true;
        QTest::newRow("files chosen, folder swapped") << false << true;
        QTest::newRow("folder named, file written anew") << true << false;
        QTest::newRow("files chosen, file written anew") << false << false;
    }
    void deletesOnlyWhatItWasFiledWith() {
        QFETCH(bool, named);
        QFETCH(bool, swapped);
        if (named) {
            fForm->OpenNamedPaths({Rec()}, fFolder->Root());
        } else {
            QStringList files;
            for (const char *stem : {"cam_1_a", "cam_2_b"})
                for (const char *kind : Kinds)
                    files << Rec() + '/' + stem + kind;
            fDialogs.OpenAnswers = {files};
            QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        }
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QCOMPARE(fForm->ActiveGroup->Prefix(), (Rec() + "/cam_1").toStdU16String());
        QTest::mouseClick(fForm->BitBtn2, Qt::LeftButton); // Delete
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);

        const QString moved = fFolder->Path("p/c2.old/rec");
        if (swapped) {
            QVERIFY(QDir().rename(fFolder->Path("p/c2"), fFolder->Path("p/c2.old")));
            QVERIFY(QDir().mkdir(fFolder->Path("p/c2")));
            QVERIFY(QFile::link(Other(), Rec()));
        } else {
            const QString written = fFolder->Plain("t", "NEW");
            QVERIFY(std::rename(QFile::encodeName(written).constData(),
                                QFile::encodeName(Rec() + "/cam_1_a.xml").constData()) == 0);
        }
        CarryOutDeletes();

        QCOMPARE(Standing(Other(), "cam_1_a"), 4);
        if (swapped) {
            // The folder held since filing is the one the set was shown from, wherever it is now.
            QCOMPARE(Standing(moved, "cam_1_a"), 0);
            QCOMPARE(Standing(moved, "cam_2_b"), 4);
            QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
        } else {
            QCOMPARE(Standing(Rec(), "cam_1_a"), 1);
            QCOMPARE(Content(Rec() + "/cam_1_a.xml"), QByteArray("NEW"));
            QCOMPARE(Standing(Rec(), "cam_2_b"), 4);
            QCOMPARE(fDialogs.Errors.size(), 1);
            const QString line = Rec() + "/cam_1_a.xml: changed since it was shown";
            QVERIFY2(fDialogs.Errors.first().split('\n').contains(line),
                     qPrintable(fDialogs.Errors.first()));
        }
    }

    // Yes to the question after opening deletes the incomplete sets' files as filed, too.
    void questionDeletesOnlyWhatItWasFiledWith() {
        QVERIFY(QFile::remove(Rec() + "/cam_1_a.bmp"));
        QVERIFY(QFile::remove(Other() + "/cam_1_a.bmp"));
        fDialogs.QuestionAnswers = {mrYes};
        // The folder is swapped while the question is up.
        fDialogs.BeforeAnswer = [this] {
            QVERIFY(QDir().rename(Rec(), Rec() + ".old"));
            QVERIFY(QFile::link(Other(), Rec()));
        };
        fForm->OpenNamedPaths({Rec()}, fFolder->Root());
        CarryOutDeletes();
        QCOMPARE(Standing(Other(), "cam_1_a"), 3);
        QCOMPARE(Standing(Rec() + ".old", "cam_1_a"), 0);
        QCOMPARE(Standing(Rec() + ".old", "cam_2_b"), 4);
    }
};

QTEST_MAIN(DeletingExactlyTest)
#include "test_deleting_exactly.moc"
