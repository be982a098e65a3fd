// Playing the shown set's clip: the lock-out while it plays and the way back to idle.
#include "ActionButton.h"
#include "FailureText.h"
#include "Image.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QRadioButton>

namespace {
// Milliseconds, and an upper limit for each wait: the QTRY macros go on as soon as their condition
// holds.
const int PlaybackTimeout = 20000;

// ORVANTA_FIXTURES_DIR has to be a string literal, because it is joined with "/clips/" at compile
// time.
QString Clip(const char *paName) {
    return QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/") + QLatin1String(paName);
}
} // namespace

class ClipPlaybackTest : public WindowTestBase {
    Q_OBJECT

private:
    // Opens a set with the given clip (copied in) and stills, then a second set without a clip.
    void OpenWithClip(const QString &paClip) {
        QStringList files = fFolder->CompleteSet("cam_1_1200", Qt::green);
        QFile::remove(files.first());
        if (!paClip.isEmpty())
            QVERIFY(QFile::copy(paClip, files.first()));
        files << fFolder->Still("cam_2_1200.jpg", Qt::blue);
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->MediaPlayer1->isEnabled());
    }
    void PressPlay() { QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton); }
    bool LockedOut() const {
        for (QAction *action : {fForm->FirstGroup, fForm->PrevGroup, fForm->NextGroup,
                                fForm->LastGroup, fForm->DelGroup})
            if (action->isEnabled())
                return false;
        return !fForm->BitBtn4->isEnabled() && fForm->Clip->IsOpen() &&
               !fForm->RadioGroup1->isEnabled() &&
               fForm->Notebook1->ActivePage() == QLatin1String(PictureArea::VideoPage);
    }
    bool Idle() const {
        return fForm->BitBtn4->isEnabled() && fForm->DelGroup->isEnabled() &&
               fForm->RadioGroup1->isEnabled() && fForm->MediaPlayer1->isEnabled() &&
               fForm->NextGroup->isEnabled() && !fForm->FirstGroup->isEnabled() &&
               fForm->Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Each kind of clip plays on the video surface under the lock-out; at its end the window
    // comes back exactly as it was, and the status bar never changed.
    void clipPlaysUnderLockOut_data() {
        QTest::addColumn<QString>("clip");
        QTest::newRow("mjpeg") << Clip("mjpeg.avi");
        QTest::newRow("mpeg4") << Clip("mpeg4.avi");
        QTest::newRow("h264") << Clip("h264.avi");
        QTest::newRow("uncompressed") << Clip("raw.avi");
        QTest::newRow("with sound") << Clip("audio.avi");
    }
    void clipPlaysUnderLockOut() {
        QFETCH(QString, clip);
        OpenWithClip(clip);
        const QImage still = fForm->Image1->Bitmap();
        const QStringList panels = {fForm->StatusBar1->PanelText(0),
                                    fForm->StatusBar1->PanelText(1)};

        PressPlay();
        QVERIFY(LockedOut());
        // Opening goes on while the window takes input.
        QCOMPARE(fForm->Clip->Mode(), TMPModes::mpOpen);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Clip->Mode(), TMPModes::mpPlaying, PlaybackTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Clip->Surface()->FramesPainted() > 3, PlaybackTimeout);
        QVERIFY(LockedOut());
        QCOMPARE(fForm->StatusBar1->PanelText(1), panels.at(1));

        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        QVERIFY(fDialogs.Errors.isEmpty());
        QCOMPARE(fForm->Image1->Bitmap(), still);
        QCOMPARE(fForm->StatusBar1->PanelText(0), panels.at(0));
        QCOMPARE(fForm->StatusBar1->PanelText(1), panels.at(1));
        QVERIFY(fForm->Clip->Mode() != TMPModes::mpPlaying);
    }

    // While the clip plays, Del deletes nothing, the still choice does not change, and a notice
    // that finds the clip still playing leaves everything locked.
    void commandsAreDeadWhilePlaying() {
        OpenWithClip(Clip("mjpeg.avi"));
        const QStringList before = fFolder->Listing();
        PressPlay();
        QVERIFY(LockedOut());
        QTest::keyClick(fForm, Qt::Key_Delete);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        // Called directly to stand for a notice that arrives in the middle of the clip.
        fForm->MediaPlayer1Notify(fForm->MediaPlayer1);
        QVERIFY(LockedOut());
        QCOMPARE(fForm->RadioGroup1->ItemIndex(), PictureArea::JpegKind);
        QCOMPARE(fFolder->Listing(), before);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        // Compared again after the clip has ended, so that a Del held back during playback and
        // carried out later would be noticed.
        QCOMPARE(fFolder->Listing(), before);
    }

    void playingAgainStartsFromTheBeginning() {
        OpenWithClip(Clip("mjpeg.avi"));
        PressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        PressPlay();
        QVERIFY(LockedOut());
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Clip->Surface()->FramesPainted() > 0, PlaybackTimeout);
        QVERIFY(fForm->Clip->Surface()->CurrentTime() < fForm->Clip->Duration() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // A clip that cannot be opened gives an error box that names it and says why, and the window
    // returns to idle at once.
    void unplayableClipReportsAndReturnsToIdle_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<ClipFault>("fault");
        QTest::newRow("not a clip") << Clip("garbage.avi") << ClipFault::NotPlayable;
        QTest::newRow("missing") << QString() << ClipFault::Missing;
    }
    void unplayableClipReportsAndReturnsToIdle() {
        QFETCH(QString, clip);
        QFETCH(ClipFault, fault);
        OpenWithClip(clip);
        const QImage still = fForm->Image1->Bitmap();
        PressPlay();
        QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors.size(), 1, PlaybackTimeout);
        QCOMPARE(fDialogs.Errors.first(),
                 ErrorBoxText(ClipFailureText(fForm->Clip->FileName, {fault, 0, {}})));
        QCOMPARE(fDialogs.ErrorTitles.first(), QCoreApplication::applicationName());
        QVERIFY(Idle());
        QCOMPARE(fForm->Image1->Bitmap(), still);
    }

    // Every kind of failure has a text of its own that names the clip; only a failure the program
    // has no words for passes on what the device said.
    void clipFailureTexts() {
        // The space, "%2" and "<b>" must come through unchanged; filling in placeholders in
        // several passes or escaping markup would alter the name.
        const QString clip = QStringLiteral("/recordings/cam 1 %2 <b>.avi");
        const QString device = QStringLiteral("Internal data stream error.");
        QStringList texts;
        // The kinds are listed by hand, so a new ClipFault value is tested only once it is added
        // here.
        for (ClipFault fault :
             {ClipFault::NoData, ClipFault::NotPlayable, ClipFault::Damaged, ClipFault::Missing,
              ClipFault::Unreadable, ClipFault::Stalled, ClipFault::NoDevice, ClipFault::Other}) {
            const QString text = ClipFailureText(clip, {fault, 65000, device});
            QVERIFY2(text.contains(clip), qPrintable(text));
            // The device's words are expected for Other and NoDevice and must be absent for the
            // remaining kinds.
            QCOMPARE(text.contains(device),
                     fault == ClipFault::Other || fault == ClipFault::NoDevice);
            QVERIFY2(!texts.contains(text), qPrintable(text));
            texts << text;
        }
        // The position is in milliseconds: 65000 is 65 seconds, shown as 1:05 with the seconds
        // padded to two digits.
        QVERIFY(ClipFailureText(clip, {ClipFault::Damaged, 65000, {}}).endsWith(u" at 1:05"));
        QCOMPARE(ClipFailureText(clip, {ClipFault::Stalled, 0, {}}), StalledClipText(clip));
        // Without a message from the device, Other still needs a text that names the clip and
        // differs from all those collected above.
        const QString silent = ClipFailureText(clip, {ClipFault::Other, 0, {}});
        QVERIFY(silent.contains(clip) && !texts.contains(silent));
    }

    void setWithoutClipCannotPlay() {
        OpenWithClip(Clip("mjpeg.avi"));
        QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        QVERIFY(!fForm->MediaPlayer1->isEnabled());
        // The handler is called directly because a disabled button gets no mouse click; it has to
        // turn the request down by itself.
        fForm->MediaPlayer1Click(fForm->MediaPlayer1);
        QCOMPARE(fForm->Notebook1->ActivePage(), QString(PictureArea::ImagePage));
        QVERIFY(fForm->BitBtn4->isEnabled());
        QVERIFY(fForm->DelGroup->isEnabled());
    }

    void closingWhilePlayingIsClean() {
        OpenWithClip(Clip("audio.avi"));
        const QStringList before = fFolder->Listing();
        PressPlay();
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Clip->Surface()->FramesPainted() > 0, PlaybackTimeout);
        fForm->close();
        delete fForm;
        fForm = nullptr;
        QTest::qWait(0);
        QCOMPARE(fFolder->Listing(), before);
    }
};

QTEST_MAIN(ClipPlaybackTest)
#include "test_clip_playback.moc"
