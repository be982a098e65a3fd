#include "ClipControl.h"
#include "MediaSurface.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "PlayedClip.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kClips = QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/");

// Generous bounds for waits on a shared, possibly sanitized machine; they only cap a failure. The
// first clip of a run waits for GStreamer to load, which under the sanitizers takes over 10 s.
constexpr int kNoticeTimeoutMs = 30000;
// How long a wait for something that must not happen lasts: longer than the rest of any clip.
constexpr int kQuietMs = 2000;
// Playback runs in real time: a clip cannot end sooner than its length, less a frame or so of
// rounding between the clock that starts it and the one that stops it.
constexpr qint64 kRealTimeSlackMs = 150;

} // namespace

// Records every completion notice together with what the player reported at that moment.
class NoticeRecorder : public QObject {
    Q_OBJECT
public:
    explicit NoticeRecorder(PlayedClip &paPlayer) {
        connect(&paPlayer, &PlayedClip::Notify, this, [this, player = &paPlayer] {
            Modes.append(player->Mode());
            Positions.append(player->Position());
            emit Noticed();
        });
    }

    QList<TMPModes> Modes;
    QList<qint64> Positions;

signals:
    void Noticed();
};

// The clip with the window's video surface: a plain widget of the picture area's size.
struct Stage {
    Stage() {
        display.resize(PictureArea::Size);
        display.show();
        player.SetDisplay(&display);
    }

    // Opens a clip and waits until it stands ready on its first frame.
    void Open(const QString &paName) {
        player.FileName = kClips + paName;
        player.Open();
        QCOMPARE(player.Mode(), TMPModes::mpOpen);
        QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), TMPModes::mpPaused, kNoticeTimeoutMs);
    }

    QWidget display;
    PlayedClip player;
    NoticeRecorder notices{player};
    QSignalSpy noticed{&notices, &NoticeRecorder::Noticed};
};

class TestPlayedClip : public QObject {
    Q_OBJECT
private slots:
    void playsEachClipOnceToItsEnd_data();
    void playsEachClipOnceToItsEnd();
    void newerPlayReplacesTheRequestWithoutRestarting();
    void playAfterTheEndStartsFromTheBeginning();
    void openReplacesAnOpenClipWithoutNotice();
    void closeEndsPlaybackWithoutNotice();
    void openFailureEndsTheRequestWithItsKind_data();
    void openFailureEndsTheRequestWithItsKind();
    void openingWithoutANameThrows();
    void destructionDeliversNoMoreNotices();
    void playsWithoutADisplay();
    void twoClipsPlayAtOnce();
    void fitScalesLargeFramesInTheDevice_data();
    void fitScalesLargeFramesInTheDevice();
    void fitSwitchesThePlayingClip();
    void fitSwitchesThePausedFrame();
    void fitAskedWhileOpeningHoldsForTheFirstFrame();
    void captionText_data();
    void captionText();
    void pausedCaptionStepsWithEveryFrame();
};

void TestPlayedClip::playsEachClipOnceToItsEnd_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("motion jpeg") << "mjpeg.avi" << QSize(160, 120);
    QTest::newRow("mpeg-4 part 2") << "mpeg4.avi" << QSize(160, 120);
    QTest::newRow("h.264") << "h264.avi" << QSize(160, 120);
    QTest::newRow("uncompressed") << "raw.avi" << QSize(48, 36);
    QTest::newRow("with sound") << "audio.avi" << QSize(160, 120);
    QTest::newRow("picture-area size") << "surface.avi" << PictureArea::Size;
}

void TestPlayedClip::playsEachClipOnceToItsEnd() {
    QFETCH(QString, name);
    QFETCH(QSize, frameSize);
    Stage stage;
    PlayedClip &player = stage.player;
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);

    stage.Open(name);
    QCOMPARE(player.Position(), 0);
    const qint64 duration = player.Duration();
    QVERIFY2(duration > 1000, qPrintable(QString::number(duration)));

    QElapsedTimer clock;
    clock.start();
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(stage.noticed.count(), 0); // never from inside Play

    MediaSurface *surface = player.Surface();
    QTRY_VERIFY(surface->FramesPainted() >= 2);
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(stage.noticed.count(), 0);
    QCOMPARE(surface->CurrentImage().size(), frameSize);
    QCOMPARE(surface->VideoRect(), QRect(QPoint(0, 0), frameSize));

    // The frame must really be on the display: most of the video's place differs from the
    // display's own background.
    const QImage shown = stage.display.grab().toImage();
    const QRgb background = stage.display.palette().color(QPalette::Window).rgb();
    int differing = 0;
    int sampled = 0;
    for (int y = 0; y < frameSize.height(); y += 2)
        for (int x = 0; x < frameSize.width(); x += 2, ++sampled)
            differing += shown.pixel(x, y) != background;
    QVERIFY2(differing > sampled / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(sampled)));

    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(stage.notices.Modes, QList<TMPModes>{TMPModes::mpStopped});
    QVERIFY2(stage.notices.Positions.first() >= duration - 100,
             qPrintable(
                 QStringLiteral("at %1 of %2").arg(stage.notices.Positions.first()).arg(duration)));
    QVERIFY2(elapsed >= duration - kRealTimeSlackMs,
             qPrintable(QStringLiteral("after %1 ms of %2").arg(elapsed).arg(duration)));
    QVERIFY(!player.HasFailed());

    QVERIFY(!stage.noticed.wait(kQuietMs));
    QCOMPARE(stage.noticed.count(), 1);
}

void TestPlayedClip::newerPlayReplacesTheRequestWithoutRestarting() {
    Stage stage;
    PlayedClip &player = stage.player;
    stage.Open("mjpeg.avi");
    const qint64 duration = player.Duration();
    player.Play();
    QTRY_VERIFY(player.Position() >= 400);
    // Every position the backend reports from here on: a restart would go back to the start.
    QList<qint64> positions;
    connect(player.Surface(), &MediaSurface::FramePainted, this,
            [&] { positions.append(player.Surface()->CurrentTime()); });

    const qint64 reached = player.Surface()->CurrentTime();
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(stage.noticed.count(), 0);

    // The replaced request's notice comes while the clip goes on from where it was.
    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(stage.notices.Modes.first(), TMPModes::mpPlaying);
    QVERIFY2(
        stage.notices.Positions.first() >= reached,
        qPrintable(QStringLiteral("%1 < %2").arg(stage.notices.Positions.first()).arg(reached)));

    QTRY_COMPARE_WITH_TIMEOUT(stage.noticed.count(), 2, kNoticeTimeoutMs);
    QCOMPARE(stage.notices.Modes.last(), TMPModes::mpStopped);
    QVERIFY(stage.notices.Positions.last() >= duration - 100);
    // Played on from where it was, never from the start again.
    QVERIFY(!positions.isEmpty());
    for (int index = 1; index < positions.size(); ++index)
        QVERIFY2(positions.at(index) >= positions.at(index - 1),
                 qPrintable(QStringLiteral("%1 after %2")
                                .arg(positions.at(index))
                                .arg(positions.at(index - 1))));
    QVERIFY2(positions.first() >= reached,
             qPrintable(QStringLiteral("%1 < %2").arg(positions.first()).arg(reached)));
    QVERIFY(!stage.noticed.wait(kQuietMs));
    QCOMPARE(stage.noticed.count(), 2);
}

void TestPlayedClip::playAfterTheEndStartsFromTheBeginning() {
    Stage stage;
    PlayedClip &player = stage.player;
    stage.Open("mpeg4.avi");
    const qint64 duration = player.Duration();
    player.Play();
    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(player.Mode(), TMPModes::mpStopped);
    const int framesOfFirstRun = player.Surface()->FramesReceived();

    QElapsedTimer clock;
    clock.start();
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QTRY_VERIFY(player.Surface()->FramesReceived() > framesOfFirstRun);
    QVERIFY2(player.Position() < duration / 2, qPrintable(QString::number(player.Position())));

    QTRY_COMPARE_WITH_TIMEOUT(stage.noticed.count(), 2, kNoticeTimeoutMs);
    QCOMPARE(stage.notices.Modes.last(), TMPModes::mpStopped);
    QVERIFY(stage.notices.Positions.last() >= duration - 100);
    QVERIFY2(clock.elapsed() >= duration - kRealTimeSlackMs,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(player.Surface()->FramesReceived() - framesOfFirstRun >= framesOfFirstRun / 2);
}

void TestPlayedClip::openReplacesAnOpenClipWithoutNotice() {
    Stage stage;
    PlayedClip &player = stage.player;
    stage.Open("mjpeg.avi");
    player.Play();
    QTRY_VERIFY(player.Position() >= 200);

    // Opening the same file again while it plays must give a fresh, stopped clip at its start.
    stage.Open("mjpeg.avi");
    QCOMPARE(player.Position(), 0);
    const qint64 duration = player.Duration();
    QElapsedTimer clock;
    clock.start();
    player.Play();
    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(stage.notices.Modes, QList<TMPModes>{TMPModes::mpStopped});
    QVERIFY2(clock.elapsed() >= duration - kRealTimeSlackMs,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!stage.noticed.wait(kQuietMs));
}

void TestPlayedClip::closeEndsPlaybackWithoutNotice() {
    Stage stage;
    PlayedClip &player = stage.player;
    stage.Open("h264.avi");
    player.Play();
    QTRY_VERIFY(player.Surface()->FramesReceived() >= 2);

    player.Close();
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
    QVERIFY(player.Surface()->CurrentImage().isNull());
    const int framesAtClose = player.Surface()->FramesReceived();
    QVERIFY(!stage.noticed.wait(kQuietMs));
    QCOMPARE(player.Surface()->FramesReceived(), framesAtClose);

    // A closed player refuses to play: nothing starts and no notice follows.
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
    QVERIFY(!stage.noticed.wait(500));
}

void TestPlayedClip::openFailureEndsTheRequestWithItsKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written to a file of that name, unless null
    QTest::addColumn<ClipFault>("fault");
    QTest::newRow("not a clip") << "garbage.avi" << QByteArray() << ClipFault::NotPlayable;
    QTest::newRow("no decoder") << "nodecoder.avi" << QByteArray() << ClipFault::NotPlayable;
    QTest::newRow("missing file") << "no_such_clip.avi" << QByteArray() << ClipFault::Missing;
    QTest::newRow("empty file") << "" << QByteArray("") << ClipFault::NoData;
    QFile whole(kClips + "long_mjpeg.avi");
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray clip = whole.readAll();
    QTest::newRow("cut after its headers")
        << "" << clip.left(clip.indexOf("movi") + 4) << ClipFault::Damaged;
}

void TestPlayedClip::openFailureEndsTheRequestWithItsKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(ClipFault, fault);
    QTemporaryDir folder;
    QString path = kClips + name;
    if (!content.isNull()) {
        path = folder.filePath(QStringLiteral("clip.avi"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    Stage stage;
    PlayedClip &player = stage.player;
    player.FileName = path;
    // Opening fails later, from the event loop: the play request ends with the failure's kind.
    player.Open();
    player.Play();
    QCOMPARE(stage.noticed.count(), 0);
    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(stage.notices.Modes, QList<TMPModes>{TMPModes::mpStopped});
    QVERIFY(player.HasFailed());
    QCOMPARE(player.Failure().Fault, fault);
    QCOMPARE(player.Failure().AtMs, 0);
    QVERIFY(!player.IsStalled());
    QVERIFY(!stage.noticed.wait(kQuietMs));

    // The failure leaves the player usable for the next clip.
    stage.Open("raw.avi");
    QVERIFY(!player.HasFailed());
    const int before = stage.noticed.count();
    player.Play();
    QVERIFY(stage.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(stage.noticed.count(), before + 1);
    QCOMPARE(stage.notices.Modes.last(), TMPModes::mpStopped);
    QVERIFY(!player.HasFailed());
}

void TestPlayedClip::openingWithoutANameThrows() {
    Stage stage;
    QVERIFY_THROWS_EXCEPTION(PlatformError, stage.player.Open());
    QCOMPARE(stage.player.Mode(), TMPModes::mpNotReady);
    QVERIFY(!stage.noticed.wait(500));
}

void TestPlayedClip::destructionDeliversNoMoreNotices() {
    QWidget display;
    display.resize(PictureArea::Size);
    display.show();
    auto player = std::make_unique<PlayedClip>();
    player->SetDisplay(&display);
    NoticeRecorder notices(*player);
    QSignalSpy noticed(&notices, &NoticeRecorder::Noticed);
    player->FileName = kClips + "audio.avi";
    player->Open();
    player->Play();
    QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), TMPModes::mpPlaying, kNoticeTimeoutMs);
    QTRY_VERIFY(player->Surface()->FramesReceived() >= 2);

    // The second Play leaves a notice posted but not yet delivered when the player goes.
    player->Play();
    player.reset();
    QVERIFY(display.findChildren<MediaSurface *>().isEmpty());

    QVERIFY(!noticed.wait(kQuietMs));
}

// Without a display the clip plays unseen all the same, and ends as one shown does.
void TestPlayedClip::playsWithoutADisplay() {
    PlayedClip player;
    NoticeRecorder notices(player);
    QSignalSpy noticed(&notices, &NoticeRecorder::Noticed);
    player.FileName = kClips + "raw.avi";
    player.Open();
    QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), TMPModes::mpPaused, kNoticeTimeoutMs);
    QCOMPARE(player.Surface(), nullptr);
    const qint64 duration = player.Duration();
    QVERIFY2(duration > 1000, qPrintable(QString::number(duration)));

    // Keys reach it as they reach a shown clip.
    player.StepFrames(2);
    QTRY_VERIFY(player.Position() > 0);
    player.SetRate(2);
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QVERIFY(noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(notices.Modes, QList<TMPModes>{TMPModes::mpStopped});
    QVERIFY(notices.Positions.first() >= duration - 100);
    QVERIFY(!player.HasFailed());
    player.Close();
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
}

// Two clips, as a storyboard's cell and the picture area would have, play side by side, each on
// its own display with its own notices; closing one leaves the other playing.
void TestPlayedClip::twoClipsPlayAtOnce() {
    Stage first;
    Stage second;
    first.Open("mjpeg.avi");
    second.Open("mpeg4.avi");
    first.player.Play();
    second.player.Play();
    QTRY_VERIFY(first.player.Surface()->FramesPainted() >= 2 &&
                second.player.Surface()->FramesPainted() >= 2);
    QCOMPARE(first.player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(second.player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(first.display.findChildren<MediaSurface *>().size(), 1);
    QCOMPARE(second.display.findChildren<MediaSurface *>().size(), 1);

    first.player.Close();
    QVERIFY(first.player.Surface()->CurrentImage().isNull());
    QCOMPARE(second.player.Mode(), TMPModes::mpPlaying);
    const int painted = second.player.Surface()->FramesPainted();
    QVERIFY(second.noticed.wait(kNoticeTimeoutMs));
    QCOMPARE(second.notices.Modes, QList<TMPModes>{TMPModes::mpStopped});
    QVERIFY(second.player.Surface()->FramesPainted() > painted);
    QVERIFY(!second.player.HasFailed());
    QCOMPARE(first.noticed.count(), 0);
}

namespace {
// The wide clip's frames and the same scaled down whole into the picture area.
constexpr QSize kWideFrame(1280, 720);
constexpr QSize kFittedWideFrame(720, 405);
} // namespace

void TestPlayedClip::fitScalesLargeFramesInTheDevice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QSize>("shownSize");
    QTest::newRow("larger, fit") << "wide.avi" << true << kFittedWideFrame << kFittedWideFrame;
    // Natural, the surface scales it down as it paints.
    QTest::newRow("larger, natural") << "wide.avi" << false << kWideFrame << kFittedWideFrame;
    QTest::newRow("smaller, fit") << "vga.avi" << true << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("picture-area size, fit")
        << "surface.avi" << true << PictureArea::Size << PictureArea::Size;
    // Its pixel aspect ratio is one the scaler cannot take as it is.
    QTest::newRow("uncompressed, fit") << "raw.avi" << true << QSize(48, 36) << QSize(48, 36);
}

void TestPlayedClip::fitScalesLargeFramesInTheDevice() {
    QFETCH(QString, name);
    QFETCH(bool, fit);
    QFETCH(QSize, frameSize);
    QFETCH(QSize, shownSize);
    Stage stage;
    PlayedClip &player = stage.player;
    player.SetFit(fit);
    QCOMPARE(player.IsFit(), fit);
    stage.Open(name);
    MediaSurface *surface = player.Surface();
    // The first frame, paused, already comes at its size.
    QTRY_VERIFY(surface->FramesPainted() >= 1);
    QCOMPARE(surface->CurrentImage().size(), frameSize);

    player.Play();
    QTRY_VERIFY(surface->FramesPainted() >= 3);
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(surface->CurrentImage().size(), frameSize);
    QCOMPARE(surface->VideoRect(), QRect(QPoint(0, 0), shownSize));
    QVERIFY(!player.HasFailed());
}

void TestPlayedClip::fitSwitchesThePlayingClip() {
    Stage stage;
    PlayedClip &player = stage.player;
    MediaSurface *surface = player.Surface();
    stage.Open("wide.avi");
    player.Play();
    QTRY_VERIFY(surface->FramesPainted() >= 2);
    QCOMPARE(surface->CurrentImage().size(), kWideFrame);
    const qint64 reached = surface->CurrentTime();

    player.SetFit(true);
    QTRY_COMPARE(surface->CurrentImage().size(), kFittedWideFrame);
    QCOMPARE(surface->VideoRect(), QRect(QPoint(0, 0), kFittedWideFrame));
    // The same clip plays on: not opened again, not back at its start.
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QVERIFY2(surface->CurrentTime() > reached,
             qPrintable(QStringLiteral("%1 after %2").arg(surface->CurrentTime()).arg(reached)));

    player.SetFit(false);
    QTRY_COMPARE(surface->CurrentImage().size(), kWideFrame);
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QCOMPARE(stage.noticed.count(), 0);
    QVERIFY(!player.HasFailed());
}

void TestPlayedClip::fitSwitchesThePausedFrame() {
    Stage stage;
    PlayedClip &player = stage.player;
    MediaSurface *surface = player.Surface();
    stage.Open("wide.avi");
    constexpr int kSteps = 5;
    player.StepFrames(kSteps);
    QTRY_VERIFY(surface->CurrentTime() > 0);
    const qint64 paused = surface->CurrentTime();
    const int painted = surface->FramesPainted();

    player.SetFit(true);
    QTRY_COMPARE(surface->CurrentImage().size(), kFittedWideFrame);
    QCOMPARE(player.Mode(), TMPModes::mpPaused);
    QCOMPARE(surface->CurrentTime(), paused);
    QVERIFY(surface->FramesPainted() > painted);

    player.SetFit(false);
    QTRY_COMPARE(surface->CurrentImage().size(), kWideFrame);
    QCOMPARE(player.Mode(), TMPModes::mpPaused);
    QCOMPARE(surface->CurrentTime(), paused);
}

void TestPlayedClip::fitAskedWhileOpeningHoldsForTheFirstFrame() {
    Stage stage;
    PlayedClip &player = stage.player;
    MediaSurface *surface = player.Surface();
    player.FileName = kClips + "wide.avi";
    player.Open();
    QCOMPARE(player.Mode(), TMPModes::mpOpen);
    player.SetFit(true);
    QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), TMPModes::mpPaused, kNoticeTimeoutMs);
    QTRY_COMPARE(surface->CurrentImage().size(), kFittedWideFrame);
    QCOMPARE(surface->CurrentTime(), 0);
}

void TestPlayedClip::captionText_data() {
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("paused"); // playing: to the second
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds, doubled") << qint64(7000) << qint64(20000) << 2.0 << false << 25.0
                                      << QStringLiteral("0:07 / 0:20 \u00b7 2\u00d7");
    QTest::newRow("a quarter, minutes") << qint64(0) << qint64(65000) << 0.25 << false << 0.0
                                        << QStringLiteral("0:00 / 1:05 \u00b7 \u00bc\u00d7");
    QTest::newRow("a half, cut down") << qint64(59999) << qint64(600000) << 0.5 << false << 0.0
                                      << QStringLiteral("0:59 / 10:00 \u00b7 \u00bd\u00d7");
    QTest::newRow("sixteen") << qint64(61000) << qint64(62000) << 16.0 << false << 0.0
                             << QStringLiteral("1:01 / 1:02 \u00b7 16\u00d7");
    QTest::newRow("paused, first frame of a second")
        << qint64(7000) << qint64(20000) << 1.0 << true << 25.0
        << QStringLiteral("0:07.00 / 0:20 \u00b7 1\u00d7");
    // Frame 12 of its second at 25 a second: 48 hundredths, not the frame's number.
    QTest::newRow("paused, 25 a second") << qint64(7480) << qint64(20000) << 2.0 << true << 25.0
                                         << QStringLiteral("0:07.48 / 0:20 \u00b7 2\u00d7");
    QTest::newRow("paused, last frame of a second")
        << qint64(67960) << qint64(70000) << 1.0 << true << 25.0
        << QStringLiteral("1:07.96 / 1:10 \u00b7 1\u00d7");
    QTest::newRow("paused, frame rate unknown")
        << qint64(7489) << qint64(20000) << 1.0 << true << 0.0
        << QStringLiteral("0:07.48 / 0:20 \u00b7 1\u00d7");
    // 30000/1001 frames a second: frame 59 starts at 1968.6 ms, frame 60 at 2001.99 ms, and the
    // player gives them in whole milliseconds.
    QTest::newRow("paused, NTSC, end of a second")
        << qint64(1968) << qint64(10000) << 1.0 << true << 30000.0 / 1001
        << QStringLiteral("0:01.96 / 0:10 \u00b7 1\u00d7");
    QTest::newRow("paused, NTSC, next second")
        << qint64(2001) << qint64(10000) << 1.0 << true << 30000.0 / 1001
        << QStringLiteral("0:02.00 / 0:10 \u00b7 1\u00d7");
    // At 120 a second two frames may share a hundredth.
    QTest::newRow("paused, 120 a second") << qint64(7491) << qint64(20000) << 1.0 << true << 120.0
                                          << QStringLiteral("0:07.491 / 0:20 \u00b7 1\u00d7");
}

void TestPlayedClip::captionText() {
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(double, rate);
    QFETCH(bool, paused);
    QFETCH(double, frameRate);
    QFETCH(QString, text);
    QCOMPARE(ClipControl::CaptionText(position, duration, rate, paused, frameRate), text);
}

// Paused, every step of a frame on changes the caption, and never backwards, at the rates
// recorders use and beyond a hundred a second. Frame times come in whole milliseconds, cut down.
void TestPlayedClip::pausedCaptionStepsWithEveryFrame() {
    for (const double frameRate : {24.0, 25.0, 30000.0 / 1001, 50.0, 60.0, 100.0, 120.0, 240.0}) {
        QString previous;
        for (int frame = 0; frame <= static_cast<int>(3 * frameRate); ++frame) {
            const auto at = static_cast<qint64>(frame * 1000 / frameRate);
            const QString text = ClipControl::CaptionText(at, 10000, 1, true, frameRate);
            QVERIFY2(text > previous,
                     qPrintable(QStringLiteral("%1 a second, frame %2: %3 after %4")
                                    .arg(frameRate)
                                    .arg(frame)
                                    .arg(text, previous)));
            previous = text;
        }
    }
}

QTEST_MAIN(TestPlayedClip)
#include "test_played_clip.moc"
