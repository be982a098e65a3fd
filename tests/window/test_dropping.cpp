// Files dropped onto the real window: opened as if chosen in the open dialog, refused during a
// clip and when nothing dropped is a local file.
#include "Notebook.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

namespace {
const int PlaybackTimeout = 20000;
} // namespace

class DroppingTest : public WindowTestBase {
    Q_OBJECT

private:
    QStringList TwoSets() {
        return fFolder->CompleteSet("west_1_2", Qt::blue) +
               fFolder->CompleteSet("east_1_2", Qt::red);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Dropped files and folders replace the sets shown, as a new choice in the dialog would, and
    // the dialog then proposes the first of them.
    void droppedFilesAreOpened() {
        fDialogs.OpenAnswers = {fFolder->CompleteSet("old_1_2", Qt::green)};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
        QDir(fFolder->Root()).mkdir("more");
        fFolder->CompleteSet("more/north_1_2", Qt::yellow);
        const QStringList files = TwoSets();

        QVERIFY(Drop(*fForm, Urls(FileUrls(files + QStringList{fFolder->Path("more")}))));

        QTRY_COMPARE(Prefixes(*fForm),
                     QStringList({fFolder->Path("west_1"), fFolder->Path("east_1"),
                                  fFolder->Path("more/north_1")}));
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path("west_1_2.jpg"));
        QCOMPARE(Controls(*fForm), QString("0011111"));
        QVERIFY(fDialogs.Questions.isEmpty());
        QVERIFY(fDialogs.Errors.isEmpty());
        fDialogs.OpenAnswers = {std::nullopt};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fDialogs.ProposedFileNames.last(), files.first());
    }

    // A dropped incomplete set brings the question, as the dialog's choice would.
    void droppedIncompleteSetAsks() {
        const QString lonely = fFolder->Still("lone_1_2.bmp", Qt::red);
        fDialogs.QuestionAnswers = {mrYes};
        QVERIFY(Drop(*fForm, Urls(FileUrls({lonely}))));
        QTRY_COMPARE(fDialogs.Questions.size(), 1);
        QVERIFY(!QFile::exists(lonely));
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QCOMPARE(fForm->StatusBar1->PanelText(1), QString("No picture found."));
    }

    // Nothing is taken unless a local file is among the drop, and only as a copy: a move would
    // make the source delete its files.
    void dropsWithoutLocalFilesAreRefused_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("actions");
        QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/cam_1_2.jpg")}
                                     << QString() << int(Qt::CopyAction);
        QTest::newRow("text only")
            << QList<QUrl>() << QString("/tmp/cam_1_2.jpg") << int(Qt::CopyAction);
        QTest::newRow("move only") << QList<QUrl>{QUrl::fromLocalFile("/tmp/cam_1_2.jpg")}
                                   << QString() << int(Qt::MoveAction);
    }
    void dropsWithoutLocalFilesAreRefused() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(int, actions);
        fDialogs.OpenAnswers = {TwoSets()};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        auto *data = Urls(urls);
        if (!text.isEmpty())
            data->setText(text);
        QVERIFY(!Drop(*fForm, data, Qt::DropActions(actions)));
        QTest::qWait(0);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(fDialogs.Questions.isEmpty());
    }

    // While a clip plays the window takes no drop, and nothing opens once it has ended.
    void dropWhileAClipPlaysIsRefused() {
        QStringList files = fFolder->CompleteSet("cam_1_2", Qt::green);
        QFile::remove(files.first());
        QVERIFY(QFile::copy(ORVANTA_FIXTURES_DIR "/clips/mjpeg.avi", files.first()));
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        QCOMPARE(fForm->Notebook1->ActivePage(), QString("Video"));
        QVERIFY(!fForm->BitBtn4->isEnabled());

        QVERIFY(!Drop(*fForm, Urls(FileUrls(TwoSets()))));

        QTRY_VERIFY_WITH_TIMEOUT(fForm->BitBtn4->isEnabled(), PlaybackTimeout);
        QTest::qWait(0);
        QCOMPARE(Prefixes(*fForm), QStringList{fFolder->Path("cam_1")});
        QVERIFY(fDialogs.Errors.isEmpty());
    }
};

QTEST_MAIN(DroppingTest)
#include "test_dropping.moc"
