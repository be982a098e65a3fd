// What a clip allocates in the media module must all be freed once it closes, however it ends:
// played over and over, a clip that left anything behind would grow the program by megabytes.
#include "ClipDevice.h"
#include "ModuleObjects.h"
#include "PictureArea.h"
#include "PlayedClip.h"
#include "ProcessMemory.h"
#include "TestCard.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kClips = QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/");
// Bounds for waits on a shared, possibly sanitized machine; they only cap a failure.
constexpr int kTimeoutMs = 10000;
// Plays of each clip: one alone could hide what only builds up.
constexpr int kPlays = 8;
constexpr qint64 kSeekMs = 100;

// An 8K clip, short enough for a test. Each frame takes 50 MB as the decoder leaves it: a player
// that kept a play's frames, or a heap that kept their pages, would grow by hundreds of megabytes
// over the plays, while one that gives them back stays within a few.
constexpr QSize kLargeSize(7680, 4320);
constexpr int kLargeFrames = 8;
constexpr int kLargePlays = 5;
// Far above what the plays after the first leave behind in all (a few megabytes), far below what
// keeping one 8K frame a play would.
constexpr double kLargeGrowthBoundMb = 100;

enum class Ending { WhileOpening, WhilePlaying, AfterSeeks, AfterRefits, AtItsEnd, Failure };

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestClipMemory : public QObject {
    Q_OBJECT
private slots:
    void closedClipsLeaveNothingAlive_data();
    void closedClipsLeaveNothingAlive();
    void playerGoingTearsItsClipDown();
    void largeClipComesScaledAndLeavesNothing();
};

void TestClipMemory::closedClipsLeaveNothingAlive_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Ending>("ending");
    QTest::newRow("closed while opening") << "mjpeg.avi" << Ending::WhileOpening;
    QTest::newRow("closed while playing") << "mjpeg.avi" << Ending::WhilePlaying;
    QTest::newRow("h.264 closed while playing") << "h264.avi" << Ending::WhilePlaying;
    QTest::newRow("with sound closed while playing") << "audio.avi" << Ending::WhilePlaying;
    QTest::newRow("closed after seeks, steps and speeds") << "long_h264.avi" << Ending::AfterSeeks;
    QTest::newRow("fitted and unfitted, playing and paused") << "wide.avi" << Ending::AfterRefits;
    QTest::newRow("played to its end") << "surface.avi" << Ending::AtItsEnd;
    QTest::newRow("could not be opened") << "garbage.avi" << Ending::Failure;
}

void TestClipMemory::closedClipsLeaveNothingAlive() {
    QFETCH(QString, name);
    QFETCH(Ending, ending);
    // Never shown, so never painted: the surface keeps the newest frame until the clip closes,
    // and the count must see it go then.
    QWidget display;
    display.resize(PictureArea::Size);
    PlayedClip player;
    player.SetDisplay(&display);
    QSignalSpy noticed(&player, &PlayedClip::Notify);
    player.FileName = kClips + name;

    for (int play = 0; play < kPlays; ++play) {
        const int framesBefore = player.Surface()->FramesReceived();
        player.Open();
        player.Play();
        switch (ending) {
        case Ending::WhileOpening:
            QCOMPARE(player.Mode(), TMPModes::mpOpen);
            break;
        case Ending::WhilePlaying:
        case Ending::AfterSeeks:
        case Ending::AfterRefits:
            QTRY_VERIFY_WITH_TIMEOUT(player.Surface()->FramesReceived() >= framesBefore + 5,
                                     kTimeoutMs);
            if (ending == Ending::AfterRefits) {
                // Each new size renegotiates the pipeline; a paused clip decodes its frame again.
                player.SetFit(!player.IsFit());
                player.TogglePause();
                player.SetFit(!player.IsFit());
                const int frames = player.Surface()->FramesReceived();
                QTRY_VERIFY_WITH_TIMEOUT(player.Surface()->FramesReceived() > frames, kTimeoutMs);
            }
            if (ending == Ending::AfterSeeks) {
                player.SetRate(4);
                player.Skip(3000);
                player.StepFrames(-2);
                player.TogglePause();
                player.Skip(-1000);
                const int frames = player.Surface()->FramesReceived();
                QTRY_VERIFY_WITH_TIMEOUT(player.Surface()->FramesReceived() > frames, kTimeoutMs);
            }
            // The clip's pipeline and the frame the surface holds are counted while it plays.
            QCOMPARE(LiveObjects().Pipelines, 1);
            QVERIFY(LiveObjects().Frames >= 1);
            break;
        case Ending::AtItsEnd:
        case Ending::Failure:
            QVERIFY(noticed.wait(kTimeoutMs));
            QCOMPARE(player.Mode(), TMPModes::mpStopped);
            QCOMPARE(!player.HasFailed(), ending == Ending::AtItsEnd);
            break;
        }
        player.Close();
        // Torn down on the module's own thread, in a moment.
        QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Pipelines, 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Frames, 0, kTimeoutMs);
    }
}

// The device goes with its player: the clip open then, and the one closed just before, are torn
// down all the same, none left playing on its own.
void TestClipMemory::playerGoingTearsItsClipDown() {
    for (int play = 0; play < kPlays; ++play) {
        auto player = std::make_unique<PlayedClip>();
        player->FileName = kClips + QStringLiteral("mjpeg.avi");
        player->Open();
        player->Play();
        QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), TMPModes::mpPlaying, kTimeoutMs);
        // Seeks queued ahead keep the teardown waiting behind them as the player goes.
        for (int seek = 0; seek < 4; ++seek)
            player->Skip(kSeekMs);
        if (play % 2 == 1)
            player->Close();
        player.reset();
        // A teardown dropped would leave the pipeline for good; one that ran frees it at once.
        QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Pipelines, 0, kTimeoutMs);
    }
}

// An 8K clip comes to the window scaled down to the screen, never at its own size, and its plays
// give back what they took: played to its end or closed while playing, the growth over the plays
// after the first stays small.
void TestClipMemory::largeClipComesScaledAndLeavesNothing() {
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("large.avi"));
    const QString made = TestCard::MakeH264(clip, kLargeSize, kLargeFrames, 25);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // Shown, so its frames are drawn and their size is seen.
    QWidget display;
    display.resize(PictureArea::Size);
    display.show();
    PlayedClip player;
    player.SetDisplay(&display);
    QSignalSpy noticed(&player, &PlayedClip::Notify);
    player.FileName = clip;
    double settledMb = 0;
    for (int play = 0; play < kLargePlays; ++play) {
        const int painted = player.Surface()->FramesPainted();
        player.Open();
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(player.Surface()->FramesPainted() > painted, kTimeoutMs);
        const QSize frame = player.Surface()->CurrentImage().size();
        QVERIFY2(
            frame.width() <= player.NaturalBound().width() &&
                frame.height() <= player.NaturalBound().height() && !frame.isEmpty(),
            qPrintable(
                QStringLiteral("a frame came at %1x%2").arg(frame.width()).arg(frame.height())));
        if (play % 2 == 0) {
            const int notices = noticed.count();
            QTRY_VERIFY_WITH_TIMEOUT(noticed.count() > notices, kTimeoutMs);
            QCOMPARE(player.Mode(), TMPModes::mpStopped);
            QVERIFY(!player.HasFailed());
        }
        player.Close();
        QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Pipelines, 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Frames, 0, kTimeoutMs);
        // What is made once, the decoder's tables and the surface's image among them, is made by
        // the end of the first play.
        if (play == 0)
            settledMb = ProcessMemory::ResidentMb();
    }
    const double growthMb = ProcessMemory::ResidentMb() - settledMb;
    QVERIFY2(growthMb <= kLargeGrowthBoundMb,
             qPrintable(QStringLiteral("grew by %1 MB over %2 plays of an 8K clip")
                            .arg(growthMb)
                            .arg(kLargePlays - 1)));
}

QTEST_MAIN(TestClipMemory)
#include "test_clip_memory.moc"
