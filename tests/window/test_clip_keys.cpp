// The clip under the reviewer's keys, through the real window: pausing, moving, stepping and
// pacing it, the caption that tells where it stands, the speed kept from clip to clip, stopping it
// at any point, damaged clips reported in the program's words, and the guard that closes a clip
// that stopped delivering pictures. The shown set and the ring stay locked throughout.
#include "ActionButton.h"
#include "ClipControl.h"
#include "ClipKeys.h"
#include "FailureText.h"
#include "Image.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "StallingShare.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QMap>
#include <QRadioButton>
#include <QRandomGenerator>

namespace {
const int PlaybackTimeout = 20000;
// Longer than the limits of the stall guard, with room for a loaded machine.
const int StallTimeout = ClipControl::OpenLimitMs + 10000;
// Frames of the long clips last 40 ms; they are 8 s long.
const qint64 FrameMs = 40;
const double FramesPerSecond = 1000.0 / FrameMs;
const qint64 ClipMs = 8000;
const qint64 LastFrameMs = ClipMs - FrameMs;

QString Clip(const char *paName) {
    return QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/") + QLatin1String(paName);
}

QByteArray ClipBytes(const char *paName) {
    QFile file(Clip(paName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A recording cut off right after its headers, where its frames would begin.
QByteArray HeadersOnly(const char *paName) {
    const QByteArray clip = ClipBytes(paName);
    return clip.left(clip.indexOf("movi") + 4);
}
} // namespace

class ClipKeysTest : public WindowTestBase {
    Q_OBJECT

private:
    QString fClipPath;

    PlayedClip *Clip() const { return fForm->Clip; }
    MediaSurface *Surface() const { return fForm->Clip->Surface(); }

    // A set with the given clip and stills, then a second set without a clip.
    void OpenWithClip(const QByteArray &paClip) {
        QStringList files = fFolder->CompleteSet("cam_1_1200", Qt::green);
        fClipPath = files.first();
        QFile::remove(fClipPath);
        fFolder->Plain("cam_1_1200.avi", paClip);
        OpenSets(files);
    }
    void OpenSets(QStringList paFiles) {
        paFiles << fFolder->Still("cam_2_1200.jpg", Qt::blue);
        fDialogs.OpenAnswers = {paFiles};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->MediaPlayer1->isEnabled());
    }
    void Press(QKeyCombination paKey) {
        QTest::keyClick(fForm, paKey.key(), paKey.keyboardModifiers());
    }
    void PlayUntilShown() {
        Press(ClipKeys::Play);
        QVERIFY(LockedOut());
        QTRY_VERIFY2_WITH_TIMEOUT(Clip()->Mode() == TMPModes::mpPlaying,
                                  qPrintable(fDialogs.Errors.join(u'\n')), PlaybackTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(Surface()->FramesPainted() > 0, PlaybackTimeout);
    }
    void PauseAndSettle() {
        Press(ClipKeys::Pause);
        QCOMPARE(Clip()->Mode(), TMPModes::mpPaused);
        QTRY_COMPARE_WITH_TIMEOUT(Surface()->CurrentTime(), Clip()->Position(), PlaybackTimeout);
    }
    bool LockedOut() const {
        for (QAction *action : {fForm->FirstGroup, fForm->PrevGroup, fForm->NextGroup,
                                fForm->LastGroup, fForm->DelGroup})
            if (action->isEnabled())
                return false;
        return !fForm->BitBtn4->isEnabled() && !fForm->RadioGroup1->isEnabled() &&
               fForm->MediaPlayer1->isEnabled() && Clip()->IsOpen() &&
               fForm->Notebook1->ActivePage() == QLatin1String(PictureArea::VideoPage);
    }
    // Back as after the clip's end, on the first of two sets.
    bool Idle() const {
        return fForm->BitBtn4->isEnabled() && fForm->DelGroup->isEnabled() &&
               fForm->RadioGroup1->isEnabled() && fForm->MediaPlayer1->isEnabled() &&
               !Clip()->IsOpen() && fForm->NextGroup->isEnabled() &&
               !fForm->FirstGroup->isEnabled() &&
               fForm->Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
    }
    QStringList StatusTexts() const {
        return {fForm->StatusBar1->PanelText(0), fForm->StatusBar1->PanelText(1)};
    }
    // Checks the video as the surface shows it against the frame it draws: the caption's box in
    // the video's bottom-right corner, above the position bar, dark with light text whatever the
    // picture, and every pixel elsewhere above the bar the frame's own. paCaption gets the box's
    // pixels.
    void CheckCaptionOverFrame(QImage &paCaption) {
        const QImage frame = Surface()->CurrentImage().convertToFormat(QImage::Format_RGB32);
        const QRect video = Surface()->VideoRect();
        QCOMPARE(video, QRect(QPoint(0, 0), frame.size()));
        const QRect caption = Surface()->CaptionRect();
        QVERIFY(!caption.isEmpty());
        QCOMPARE(caption.right(), video.right() - ClipControl::CaptionMargin);
        QCOMPARE(caption.bottom(),
                 video.bottom() - ClipControl::ProgressBarHeight - ClipControl::CaptionMargin);
        QVERIFY2(caption.top() > video.center().y() && caption.left() > video.left(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(caption.x())
                                .arg(caption.y())
                                .arg(caption.width())
                                .arg(caption.height())));
        const QImage shown = Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int altered = 0;
        for (int y = 0; y <= video.bottom() - ClipControl::ProgressBarHeight; ++y)
            for (int x = 0; x <= video.right(); ++x)
                if (!caption.contains(x, y))
                    altered += shown.pixel(x, y) != frame.pixel(x, y);
        QCOMPARE(altered, 0);
        int dark = 0;
        int light = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x) {
                const int grey = qGray(shown.pixel(x, y));
                dark += grey < 64;
                light += grey > 192;
            }
        const int area = caption.width() * caption.height();
        QVERIFY2(
            dark > area / 2 && light > 0,
            qPrintable(QStringLiteral("%1 dark, %2 light of %3").arg(dark).arg(light).arg(area)));
        paCaption = shown.copy(caption);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // From a paused place, each key lands on the frame asked for, held within the clip, and the
    // frame shown is the very one that plain playing shows at that time: on H.264 the seek
    // decodes from the key frame before it.
    void keysLandOnTheFrameAskedFor_data() {
        QTest::addColumn<QString>("clip");
        QTest::newRow("motion jpeg") << "long_mjpeg.avi";
        QTest::newRow("h.264, key frame every 2 s") << "long_h264.avi";
    }
    void keysLandOnTheFrameAskedFor() {
        QFETCH(QString, clip);
        OpenWithClip(ClipBytes(qPrintable(clip)));
        QMap<qint64, QImage> played;
        connect(Surface(), &MediaSurface::FramePainted, this,
                [&] { played.insert(Surface()->CurrentTime(), Surface()->CurrentImage()); });
        PlayUntilShown();
        // Past the first key frame after the start, so that some places lie in its group.
        QTRY_VERIFY_WITH_TIMEOUT(Surface()->CurrentTime() >= 2400, PlaybackTimeout);
        PauseAndSettle();
        const qint64 start = Surface()->CurrentTime();
        QCOMPARE(start % FrameMs, 0);

        struct Move {
            QKeyCombination Key;
            qint64 Expected; // where it lands, from the paused start
        };
        const Move moves[] = {
            {ClipKeys::FrameOn, start + FrameMs},
            {ClipKeys::FrameOn, start + 2 * FrameMs},
            {ClipKeys::FrameBack, start + FrameMs},
            {ClipKeys::ShortBack, start + FrameMs - 1000},
            {ClipKeys::ShortOn, start + FrameMs},
            {ClipKeys::Back, qMax<qint64>(0, start + FrameMs - 5000)},
            {ClipKeys::FrameBack, qMax<qint64>(0, start - 5000)},
            {ClipKeys::On, qMin(LastFrameMs, qMax<qint64>(0, start - 5000) + 5000)},
            {ClipKeys::On, LastFrameMs},
            {ClipKeys::FrameOn, LastFrameMs},
            {ClipKeys::Back, LastFrameMs - 5000},
        };
        int compared = 0;
        for (const Move &move : moves) {
            const int painted = Surface()->FramesPainted();
            Press(move.Key);
            QTRY_VERIFY_WITH_TIMEOUT(Surface()->FramesPainted() > painted, PlaybackTimeout);
            QTRY_COMPARE_WITH_TIMEOUT(Surface()->CurrentTime(), move.Expected, PlaybackTimeout);
            QCOMPARE(Clip()->Mode(), TMPModes::mpPaused);
            QCOMPARE(Clip()->Position(), move.Expected);
            QCOMPARE(Surface()->Caption(),
                     ClipControl::CaptionText(move.Expected, ClipMs, 1, true, FramesPerSecond));
            if (played.contains(move.Expected)) {
                QCOMPARE(Surface()->CurrentImage(), played.value(move.Expected));
                ++compared;
            }
            QVERIFY(LockedOut());
        }
        // The start and the frames around it were all played before the pause.
        QVERIFY2(compared >= 4, qPrintable(QString::number(compared)));
    }

    // Space and a click on the video pause and resume; the caption stays while paused and goes a
    // moment after resuming; the status bar stays as the still left it.
    void spaceAndClickPauseAndResume() {
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        const QStringList status = StatusTexts();
        PlayUntilShown();
        QVERIFY(Surface()->Caption().isEmpty());
        PauseAndSettle();
        const qint64 at = Clip()->Position();
        QCOMPARE(Surface()->Caption(),
                 ClipControl::CaptionText(at, ClipMs, 1, true, FramesPerSecond));
        QVERIFY(!QTest::qWaitFor([&] { return Clip()->Position() != at; }, 300));
        Press(ClipKeys::Pause);
        QCOMPARE(Clip()->Mode(), TMPModes::mpPlaying);
        QTRY_VERIFY_WITH_TIMEOUT(Clip()->Position() > at, PlaybackTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(Surface()->Caption().isEmpty(), PlaybackTimeout);

        QTest::mouseClick(Surface(), Qt::LeftButton);
        QCOMPARE(Clip()->Mode(), TMPModes::mpPaused);
        QVERIFY(!Surface()->Caption().isEmpty());
        QTest::mouseClick(Surface(), Qt::LeftButton);
        QCOMPARE(Clip()->Mode(), TMPModes::mpPlaying);
        QCOMPARE(StatusTexts(), status);
    }

    // Paused, the caption leaves the corner where cameras burn in their clock to the frame, and it
    // shows the position to the hundredth of a second, so that , and . visibly step it.
    void pausedCaptionLeavesTheCameraCornerAlone() {
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        PlayUntilShown();
        QTRY_VERIFY_WITH_TIMEOUT(Surface()->CurrentTime() >= 1000, PlaybackTimeout);
        PauseAndSettle();
        QImage before;
        CheckCaptionOverFrame(before);
        if (QTest::currentTestFailed())
            return;
        const qint64 start = Clip()->Position();
        QCOMPARE(Surface()->Caption(),
                 ClipControl::CaptionText(start, ClipMs, 1, true, FramesPerSecond));
        const struct {
            QKeyCombination Key;
            qint64 Expected;
        } steps[] = {{ClipKeys::FrameOn, start + FrameMs},
                     {ClipKeys::FrameOn, start + 2 * FrameMs},
                     {ClipKeys::FrameBack, start + FrameMs}};
        for (const auto &step : steps) {
            const QString previous = Surface()->Caption();
            Press(step.Key);
            QTRY_COMPARE_WITH_TIMEOUT(Surface()->CurrentTime(), step.Expected, PlaybackTimeout);
            QCOMPARE(Surface()->Caption(),
                     ClipControl::CaptionText(step.Expected, ClipMs, 1, true, FramesPerSecond));
            QVERIFY(Surface()->Caption() != previous);
            QImage after;
            CheckCaptionOverFrame(after);
            if (QTest::currentTestFailed())
                return;
            // The step shows in the box itself.
            QVERIFY(after != before);
            before = after;
        }
    }

    // The speed chosen stays for the clips after it, played at it and shown from their first
    // frame, until Backspace.
    void speedStaysForTheNextClips() {
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        const QString fourTimes = ClipControl::CaptionText(0, 0, 4).section(QChar(' '), 3);
        bool awaitingFirst = true;
        QString firstCaption;
        connect(Surface(), &MediaSurface::FramePainted, this, [&] {
            if (awaitingFirst)
                firstCaption = Surface()->Caption();
            awaitingFirst = false;
        });
        PlayUntilShown();
        QTRY_VERIFY_WITH_TIMEOUT(!awaitingFirst, PlaybackTimeout);
        QVERIFY2(firstCaption.isEmpty(), qPrintable(firstCaption));
        Press(ClipKeys::Faster);
        Press(ClipKeys::Faster);
        QCOMPARE(Clip()->Rate(), 4);
        Press(ClipKeys::Stop);
        QVERIFY(Idle());

        // Once stopped, and once at its own end.
        for (int clip = 0; clip < 2; ++clip) {
            awaitingFirst = true;
            PlayUntilShown();
            QTRY_VERIFY_WITH_TIMEOUT(!awaitingFirst, PlaybackTimeout);
            QCOMPARE(Clip()->Rate(), 4);
            QVERIFY2(!firstCaption.isEmpty() && firstCaption.endsWith(fourTimes),
                     qPrintable(firstCaption));
            // Played at that speed: the clip moves well over twice as far as the clock.
            QElapsedTimer clock;
            clock.start();
            const qint64 from = Clip()->Position();
            QTRY_VERIFY_WITH_TIMEOUT(Clip()->Position() >= from + 2000 || Idle(), PlaybackTimeout);
            const qint64 moved = (Idle() ? ClipMs : Clip()->Position()) - from;
            const qint64 elapsed = clock.elapsed();
            QVERIFY2(moved > 2 * elapsed,
                     qPrintable(QStringLiteral("%1 ms in %2 ms").arg(moved).arg(elapsed)));
            QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        }
        QVERIFY(fDialogs.Errors.isEmpty());

        awaitingFirst = true;
        PlayUntilShown();
        QTRY_VERIFY_WITH_TIMEOUT(!awaitingFirst, PlaybackTimeout);
        Press(ClipKeys::NormalSpeed);
        QCOMPARE(Clip()->Rate(), 1);
        Press(ClipKeys::Stop);
        awaitingFirst = true;
        PlayUntilShown();
        QTRY_VERIFY_WITH_TIMEOUT(!awaitingFirst, PlaybackTimeout);
        QCOMPARE(Clip()->Rate(), 1);
        QVERIFY2(firstCaption.isEmpty(), qPrintable(firstCaption));
    }

    // [ and ] halve and double the speed within a quarter and sixteen times, Backspace brings it
    // back; a clip at speed still ends and gives the window back.
    void speedKeys() {
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        PlayUntilShown();
        const struct {
            QKeyCombination Key;
            int Presses;
            double Rate;
        } steps[] = {
            {ClipKeys::Faster, 1, 2},      {ClipKeys::Faster, 5, ClipControl::FastestRate},
            {ClipKeys::Slower, 2, 4},      {ClipKeys::Slower, 9, ClipControl::SlowestRate},
            {ClipKeys::NormalSpeed, 1, 1}, {ClipKeys::Faster, 3, 8},
        };
        for (const auto &step : steps) {
            for (int press = 0; press < step.Presses; ++press)
                Press(step.Key);
            QCOMPARE(Clip()->Rate(), step.Rate);
            QVERIFY2(Surface()->Caption().endsWith(
                         ClipControl::CaptionText(0, 0, step.Rate).section(QChar(' '), 3)),
                     qPrintable(Surface()->Caption()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Esc, and the Stop button, close the clip at once whether it opens, plays or is paused: the
    // still comes back exactly, no box, and the next Play starts afresh from the beginning.
    void stopAtAnyPoint_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("button");
        QTest::newRow("Esc while opening") << "opening" << false;
        QTest::newRow("Esc while playing") << "playing" << false;
        QTest::newRow("Esc while paused") << "paused" << false;
        QTest::newRow("Stop button while playing") << "playing" << true;
    }
    void stopAtAnyPoint() {
        QFETCH(QString, point);
        QFETCH(bool, button);
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        const QImage still = fForm->Image1->Bitmap();
        const QStringList status = StatusTexts();
        QSignalSpy notices(Clip(), &PlayedClip::Notify);
        if (point == QLatin1String("opening")) {
            Press(ClipKeys::Play);
            QCOMPARE(Clip()->Mode(), TMPModes::mpOpen);
        } else {
            PlayUntilShown();
            if (point == QLatin1String("paused"))
                PauseAndSettle();
        }
        QVERIFY(LockedOut());
        if (button)
            QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        else
            Press(ClipKeys::Stop);
        QVERIFY(Idle());
        QCOMPARE(Clip()->Mode(), TMPModes::mpNotReady);
        QCOMPARE(fForm->Image1->Bitmap(), still);
        QCOMPARE(StatusTexts(), status);
        // Nothing of the closed clip comes after it.
        QVERIFY(!notices.wait(1000));
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(Idle());

        PlayUntilShown();
        QVERIFY(Surface()->CurrentTime() < 1000);
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Paused, the shown set and the ring stay locked: Del deletes nothing, Page Down and the still
    // choice change nothing, Open files cannot be pressed.
    void lockOutHoldsWhilePaused() {
        OpenWithClip(ClipBytes("long_mjpeg.avi"));
        const QStringList listing = fFolder->Listing();
        const QStringList status = StatusTexts();
        tGroup *shown = fForm->ActiveGroup;
        PlayUntilShown();
        PauseAndSettle();
        QTest::keyClick(fForm, Qt::Key_Delete);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_End);
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QCOMPARE(fForm->ActiveGroup, shown);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QCOMPARE(fFolder->Listing(), listing);
        QCOMPARE(fForm->RadioGroup1->ItemIndex(), PictureArea::JpegKind);
        QCOMPARE(StatusTexts(), status);
        QCOMPARE(Clip()->Mode(), TMPModes::mpPaused);
        QVERIFY(LockedOut());
        Press(ClipKeys::Stop);
        QVERIFY(Idle());
        QCOMPARE(fFolder->Listing(), listing);
    }

    // Nothing plays: Return plays the shown set's clip, and the arrow keys stay with the still
    // choice that has the focus.
    void keysWhileNothingPlays() {
        OpenWithClip(ClipBytes("mjpeg.avi"));
        QRadioButton *jpg = fForm->RadioGroup1->Button(PictureArea::JpegKind);
        jpg->setFocus();
        QTest::keyClick(jpg, Qt::Key_Left);
        QCOMPARE(fForm->RadioGroup1->ItemIndex(), PictureArea::BitmapKind);
        QVERIFY(Idle());
        Press(ClipKeys::PlayOnKeypad);
        QVERIFY(LockedOut());
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), PlaybackTimeout);
        QVERIFY(fDialogs.Errors.isEmpty());
        // No clip on the second set: Return does nothing.
        QTest::keyClick(fForm, Qt::Key_PageDown);
        Press(ClipKeys::Play);
        QCOMPARE(fForm->Notebook1->ActivePage(), QString(PictureArea::ImagePage));
        QVERIFY(fForm->BitBtn4->isEnabled());
    }

    // Damaged recordings are reported in one box that names the file and says in the program's
    // words what is wrong, never in the device's; one cut in the middle plays what is there first.
    // Either way the window comes back with its still.
    void damagedClipsAreReportedInTheProgramsWords_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ClipFault>("fault");
        QTest::addColumn<bool>("playsFirst");
        QByteArray noise(60000, '\0');
        QRandomGenerator random(7);
        for (char &byte : noise)
            byte = static_cast<char>(random.bounded(256));
        const QByteArray whole = ClipBytes("long_mjpeg.avi");
        const QByteArray wholeH264 = ClipBytes("long_h264.avi");
        QTest::newRow("empty") << QByteArray() << ClipFault::NoData << false;
        QTest::newRow("text named like a clip")
            << ClipBytes("garbage.avi") << ClipFault::NotPlayable << false;
        QTest::newRow("noise") << noise << ClipFault::NotPlayable << false;
        QTest::newRow("no decoder for its video")
            << ClipBytes("nodecoder.avi") << ClipFault::NotPlayable << false;
        QTest::newRow("cut after its headers")
            << HeadersOnly("long_mjpeg.avi") << ClipFault::Damaged << false;
        QTest::newRow("h.264 cut after its headers")
            << HeadersOnly("long_h264.avi") << ClipFault::Damaged << false;
        QTest::newRow("cut in the middle")
            << whole.left(whole.size() / 3) << ClipFault::Damaged << true;
        QTest::newRow("h.264 cut in the middle")
            << wholeH264.left(wholeH264.size() / 2) << ClipFault::Damaged << true;
    }
    void damagedClipsAreReportedInTheProgramsWords() {
        QFETCH(QByteArray, content);
        QFETCH(ClipFault, fault);
        QFETCH(bool, playsFirst);
        OpenWithClip(content);
        const QImage still = fForm->Image1->Bitmap();
        const QStringList status = StatusTexts();
        qint64 lastPainted = -1;
        connect(Surface(), &MediaSurface::FramePainted, this,
                [&] { lastPainted = qMax(lastPainted, Surface()->CurrentTime()); });
        Press(ClipKeys::Play);
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), StallTimeout);
        QCOMPARE(fDialogs.Errors.size(), 1);
        const QString text = fDialogs.Errors.first();
        QVERIFY2(text.contains(fClipPath), qPrintable(text));
        for (const char *deviceWords :
             {"Stream contains no data", "Could not determine type", "demultiplex", "plug-in"})
            QVERIFY2(!text.contains(QLatin1String(deviceWords)), qPrintable(text));
        // Where it played up to: nothing of a clip cut after its headers, all it showed of one
        // cut later, and less than the whole.
        qint64 at = 0;
        if (playsFirst) {
            QVERIFY2(lastPainted > 1000, qPrintable(QString::number(lastPainted)));
            at = Clip()->Failure().AtMs;
            QVERIFY2(at >= lastPainted && at < ClipMs, qPrintable(QString::number(at)));
        } else {
            QCOMPARE(lastPainted, -1);
        }
        QCOMPARE(text, ErrorBoxText(ClipFailureText(fClipPath, {fault, at, QString()})));
        QCOMPARE(fForm->Image1->Bitmap(), still);
        QCOMPARE(StatusTexts(), status);
    }

    // A clip whose data stops coming, as from a share that hangs, is closed by the guard and
    // reported once, naming it; the window takes input meanwhile. Held from the start it never
    // opens; held in the middle it plays what came and then stands still.
    void stalledClipIsClosedAndReported_data() {
        QTest::addColumn<bool>("playsFirst");
        QTest::newRow("held before it opens") << false;
        QTest::newRow("held in the middle") << true;
    }
    void stalledClipIsClosedAndReported() {
        QFETCH(bool, playsFirst);
        const QStringList files = fFolder->CompleteSet("cam_1_1200", Qt::green);
        QFile::remove(files.first());
        fFolder->Plain("cam_1_1200.avi", ClipBytes("long_mjpeg.avi"));
        StallingShare share(fFolder->Root());
        REQUIRE_MOUNTED(share);
        const QString clip = QStringLiteral("cam_1_1200.avi");
        QStringList shared;
        for (const QString &file : files)
            shared << share.Path(QFileInfo(file).fileName());
        fClipPath = share.Path(clip);
        OpenSets(shared);
        const QImage still = fForm->Image1->Bitmap();
        if (!playsFirst)
            share.HoldReads(clip);
        Press(ClipKeys::Play);
        QVERIFY(LockedOut());
        if (playsFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(Surface()->FramesPainted() > 10, PlaybackTimeout);
            share.HoldReads(clip);
        }
        QTRY_VERIFY_WITH_TIMEOUT(share.Waiting(clip) > 0, StallTimeout);
        // The window takes input while the clip says nothing: a key still reaches it.
        Press(ClipKeys::Pause);
        Press(ClipKeys::Pause);
        QVERIFY(LockedOut());
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), StallTimeout);
        QCOMPARE(fDialogs.Errors, QStringList{ErrorBoxText(StalledClipText(fClipPath))});
        QVERIFY(fDialogs.Errors.first().contains(fClipPath));
        QCOMPARE(fForm->Image1->Bitmap(), still);
        share.ReleaseAll();
    }
};

QTEST_MAIN(ClipKeysTest)
#include "test_clip_keys.moc"
