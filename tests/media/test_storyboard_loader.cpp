// Storyboards read through the media module: each cell's frame is the one its moment asks for,
// exactly for clips of key frames alone or whose key frames lie further apart than the cells, and
// at the nearest key frame for others; clips that
// cannot be read say why, a stalled one never holds the others up, and nothing read stays alive.
#include "ClipDevice.h"
#include "ColourClip.h"
#include "ModuleObjects.h"
#include "ProcessMemory.h"
#include "StallingShare.h"
#include "StoryboardLoader.h"
#include "TestCard.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QString kClips = QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/");
constexpr int kCells = 16;
const QSize kCell(180, 144);
// Bounds for waits on a shared, possibly sanitized machine; they only cap a failure.
constexpr int kTimeoutMs = 30000;

// Clips of a flat colour a frame: every frame a key frame, at 8 frames a second, whose cells'
// moments fall inside frames rather than on their edges; H.264 at 4 frames a second, a key frame
// every second; and one wider than a cell.
const ColourClip::Shape kMjpeg{ColourClip::Codec::Mjpeg, 90, 8, 1, QSize(64, 48)};
const ColourClip::Shape kH264{ColourClip::Codec::H264, 120, 4, 4, QSize(64, 48)};
const ColourClip::Shape kWide{ColourClip::Codec::Mjpeg, 20, 4, 1, QSize(360, 180)};
// H.264 whose key frames lie further apart than the cells: 4 s, a key frame every 2 s, each cell
// a frame of its own; and 22 s, a key frame every 5 s, where a cell may lie well past a key frame
// or read on from the cell before.
const ColourClip::Shape kShortSparse{ColourClip::Codec::H264, 32, 8, 16, QSize(64, 48)};
const ColourClip::Shape kLongSparse{ColourClip::Codec::H264, 176, 8, 40, QSize(64, 48)};

// An 8K clip of eight frames, one key frame among them: read through, its frames 50 MB each as the
// decoder leaves them. A decoder taking a thread for each processor would keep some five frames a
// thread, gigabytes on a machine of many; one bounded by the frames' size keeps a few.
constexpr QSize kLargeSize(7680, 4320);
constexpr int kLargeFrames = 8;
// Above what a decoder of one thread keeps (under 300 MB, some 600 with the sanitizer's quarantine
// of freed blocks), below what one of fifteen does (over 1100 MB).
constexpr double kLargePeakBoundMb = 800;

} // namespace

Q_DECLARE_METATYPE(ColourClip::Shape)
Q_DECLARE_METATYPE(ClipFault)

class TestStoryboardLoader : public QObject {
    Q_OBJECT

    QTemporaryDir fFolder;

    QString Clip(const QString &paName) const { return fFolder.filePath(paName); }
    // Effects: waits until paLoader's wanted storyboard is done.
    static bool ReadWhole(StoryboardLoader &paLoader, const QString &paClip) {
        paLoader.Want(paClip);
        return QTest::qWaitFor([&] { return paLoader.Wanted().Done; }, kTimeoutMs);
    }

private slots:
    void initTestCase();
    void cellsShowTheFramesAtTheirMoments_data();
    void cellsShowTheFramesAtTheirMoments();
    void aClipWithSoundGivesEveryFrame();
    void aClipCutShortGivesWhatItHoldsAndSaysSo();
    void clipsThatCannotBeReadSayWhy_data();
    void clipsThatCannotBeReadSayWhy();
    void keptStoryboardsAreNotReadAgain();
    void aStalledClipEndsAsStalledAndHoldsNothingUp();
    void readsLeaveNothingAlive();
    void aLargeClipIsReadWithinBoundedMemory();
};

void TestStoryboardLoader::initTestCase() {
    QVERIFY(fFolder.isValid());
    for (const auto &[name, shape] :
         {std::pair{"mjpeg.avi", kMjpeg}, std::pair{"h264.avi", kH264},
          std::pair{"wide.avi", kWide}, std::pair{"short-sparse.avi", kShortSparse},
          std::pair{"long-sparse.avi", kLongSparse}}) {
        const QString failure = ColourClip::Make(Clip(QString::fromLatin1(name)), shape);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestStoryboardLoader::cellsShowTheFramesAtTheirMoments_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ColourClip::Shape>("shape");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("mjpeg, the exact frame") << "mjpeg.avi" << kMjpeg << QSize(64, 48);
    QTest::newRow("h.264, the nearest key frame") << "h264.avi" << kH264 << QSize(64, 48);
    QTest::newRow("wider than a cell, scaled whole") << "wide.avi" << kWide << QSize(180, 90);
    QTest::newRow("h.264, 4 s, key frames 2 s apart: the exact frame")
        << "short-sparse.avi" << kShortSparse << QSize(64, 48);
    QTest::newRow("h.264, 22 s, key frames 5 s apart: the exact frame")
        << "long-sparse.avi" << kLongSparse << QSize(64, 48);
}

void TestStoryboardLoader::cellsShowTheFramesAtTheirMoments() {
    QFETCH(QString, name);
    QFETCH(ColourClip::Shape, shape);
    QFETCH(QSize, pictureSize);
    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, Clip(name)));
    const Storyboard &board = loader.Wanted();
    QVERIFY(!board.Failure);
    QCOMPARE(board.DurationMs, qint64(shape.Frames) * 1000 / shape.Rate);
    // The encoder places key frames where it likes, a cut of scene among them: the index says.
    const std::vector<int> keys = ColourClip::KeyFrames(Clip(name));
    QVERIFY(!keys.empty());
    if (shape.KeyInterval > 1)
        QVERIFY(static_cast<int>(keys.size()) < shape.Frames / 2);
    std::vector<int> shownFrames;
    for (int cell = 0; cell < kCells; ++cell) {
        const auto index = static_cast<std::size_t>(cell);
        QCOMPARE(board.States[index], Storyboard::Frame::Read);
        const QImage &picture = board.Pictures[index];
        QCOMPARE(picture.size(), pictureSize);
        const int expected = ColourClip::StoryboardFrame(shape, keys, cell, kCells);
        const int shown = ColourClip::FrameOf(
            picture.pixel(picture.width() / 2, picture.height() / 2), shape.Frames);
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("cell %1 shows frame %2, not %3")
                                                   .arg(cell)
                                                   .arg(shown)
                                                   .arg(expected)));
        QCOMPARE(board.TimesMs[index], qint64(expected) * 1000 / shape.Rate);
        shownFrames.push_back(shown);
    }
    // Every clip here has a frame for each cell: sixteen moments, none twice.
    std::sort(shownFrames.begin(), shownFrames.end());
    QCOMPARE(std::unique(shownFrames.begin(), shownFrames.end()) - shownFrames.begin(),
             std::ptrdiff_t(kCells));
}

void TestStoryboardLoader::aClipWithSoundGivesEveryFrame() {
    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, kClips + QStringLiteral("audio.avi")));
    QVERIFY(!loader.Wanted().Failure);
    for (const Storyboard::Frame state : loader.Wanted().States)
        QCOMPARE(state, Storyboard::Frame::Read);
}

void TestStoryboardLoader::aClipCutShortGivesWhatItHoldsAndSaysSo() {
    QFile whole(Clip(QStringLiteral("mjpeg.avi")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(Clip(QStringLiteral("cut.avi")));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
    cut.close();
    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, cut.fileName()));
    const Storyboard &board = loader.Wanted();
    QVERIFY(!board.Failure);
    QVERIFY(board.CutShort);
    QCOMPARE(board.States.front(), Storyboard::Frame::Read);
    // Every frame shown is the one its time says, and none is from past the cut.
    for (std::size_t cell = 0; cell < board.States.size(); ++cell) {
        if (board.States[cell] != Storyboard::Frame::Read)
            continue;
        const int frame = ColourClip::FrameOf(board.Pictures[cell].pixel(32, 24), kMjpeg.Frames);
        QCOMPARE(board.TimesMs[cell], qint64(frame) * 1000 / kMjpeg.Rate);
        QVERIFY(frame <= kMjpeg.Frames / 2);
    }
}

void TestStoryboardLoader::clipsThatCannotBeReadSayWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ClipFault>("fault");
    QTest::newRow("empty") << "empty.avi" << ClipFault::NoData;
    QTest::newRow("cut after its headers") << "headers.avi" << ClipFault::Damaged;
    QTest::newRow("no clip at all") << "garbage.avi" << ClipFault::NotPlayable;
    QTest::newRow("missing") << "missing.avi" << ClipFault::Missing;
}

void TestStoryboardLoader::clipsThatCannotBeReadSayWhy() {
    QFETCH(QString, name);
    QFETCH(ClipFault, fault);
    QFile(Clip(QStringLiteral("empty.avi"))).open(QIODevice::WriteOnly);
    QFile::copy(kClips + QStringLiteral("garbage.avi"), Clip(QStringLiteral("garbage.avi")));
    QFile whole(Clip(QStringLiteral("mjpeg.avi")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const qsizetype movi = bytes.indexOf("movi");
    QVERIFY(movi > 0);
    QFile headers(Clip(QStringLiteral("headers.avi")));
    QVERIFY(headers.open(QIODevice::WriteOnly));
    headers.write(bytes.left(movi + 4));
    headers.close();

    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, Clip(name)));
    const Storyboard &board = loader.Wanted();
    QVERIFY(board.Failure);
    QCOMPARE(board.Failure->Fault, fault);
    for (const Storyboard::Frame state : board.States)
        QCOMPARE(state, Storyboard::Frame::Waiting);
}

void TestStoryboardLoader::keptStoryboardsAreNotReadAgain() {
    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, Clip(QStringLiteral("mjpeg.avi"))));
    QVERIFY(ReadWhole(loader, Clip(QStringLiteral("h264.avi"))));
    QCOMPARE(loader.Reads(), 2);
    // Back to the first: kept whole.
    QVERIFY(loader.Want(Clip(QStringLiteral("mjpeg.avi"))).Done);
    QCOMPARE(loader.Reads(), 2);
    // Read ahead, then wanted: read once.
    loader.ReadAhead(Clip(QStringLiteral("wide.avi")));
    QCOMPARE(loader.Reads(), 3);
    QVERIFY(ReadWhole(loader, Clip(QStringLiteral("wide.avi"))));
    QCOMPARE(loader.Reads(), 3);
    // Moved on the moment its last frame came, before its read had closed the clip: kept whole.
    loader.ForgetAll();
    const QString mjpeg = Clip(QStringLiteral("mjpeg.avi"));
    bool movedOn = false;
    const auto connection = connect(&loader, &StoryboardLoader::StoryboardChanged,
                                    [&](const QString &paClip, int paFrame) {
                                        if (paClip == mjpeg && paFrame == kCells - 1 && !movedOn) {
                                            movedOn = true;
                                            loader.Want(Clip(QStringLiteral("h264.avi")));
                                        }
                                    });
    loader.Want(mjpeg);
    QTRY_VERIFY_WITH_TIMEOUT(movedOn && loader.Wanted().Done, kTimeoutMs);
    disconnect(connection);
    const int reads = loader.Reads();
    const Storyboard &back = loader.Want(mjpeg);
    QVERIFY(back.Done && !back.Failure);
    QCOMPARE(back.States.back(), Storyboard::Frame::Read);
    QCOMPARE(loader.Reads(), reads);
    // Passed over before it was whole: read anew once wanted again.
    loader.ForgetAll();
    loader.Want(Clip(QStringLiteral("mjpeg.avi")));
    loader.Want(Clip(QStringLiteral("h264.avi")));
    QVERIFY(ReadWhole(loader, Clip(QStringLiteral("mjpeg.avi"))));
    QVERIFY(!loader.Wanted().Failure);
    QCOMPARE(loader.Wanted().States.back(), Storyboard::Frame::Read);
}

void TestStoryboardLoader::aStalledClipEndsAsStalledAndHoldsNothingUp() {
    QTemporaryDir backing;
    QVERIFY(QFile::copy(Clip(QStringLiteral("mjpeg.avi")), backing.filePath("stalled.avi")));
    StallingShare share(backing.path());
    REQUIRE_MOUNTED(share);
    share.HoldReads(QStringLiteral("stalled.avi"));
    StoryboardLoader loader(kCells, kCell);
    QVERIFY(ReadWhole(loader, share.Path(QStringLiteral("stalled.avi"))));
    QVERIFY(loader.Wanted().Failure);
    QCOMPARE(loader.Wanted().Failure->Fault, ClipFault::Stalled);
    // The stalled read keeps its thread; the next clip still comes whole.
    QVERIFY(ReadWhole(loader, Clip(QStringLiteral("h264.avi"))));
    QVERIFY(!loader.Wanted().Failure);
    QCOMPARE(loader.Wanted().States.back(), Storyboard::Frame::Read);
    share.ReleaseAll();
}

void TestStoryboardLoader::readsLeaveNothingAlive() {
    {
        StoryboardLoader loader(kCells, kCell);
        // More than the loader keeps, each read whole or passed over half way.
        for (int round = 0; round < StoryboardLoader::Capacity + 4; ++round) {
            const QString names[] = {QStringLiteral("mjpeg.avi"), QStringLiteral("h264.avi"),
                                     QStringLiteral("short-sparse.avi")};
            const QString clip = Clip(names[round % 3]);
            QVERIFY(ReadWhole(loader, clip));
            loader.ForgetAll();
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(LiveObjects().Pipelines, 0, kTimeoutMs);
    QCOMPARE(LiveObjects().Frames, 0);
}

void TestStoryboardLoader::aLargeClipIsReadWithinBoundedMemory() {
    const QString clip = Clip(QStringLiteral("large.avi"));
    const QString made = TestCard::MakeH264(clip, kLargeSize, kLargeFrames, 25);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const double beforeMb = ProcessMemory::ResidentMb();
    ProcessMemory::ResetPeak();
    {
        StoryboardLoader loader(kCells, kCell);
        QVERIFY(ReadWhole(loader, clip));
        QVERIFY(!loader.Wanted().Failure);
        for (const Storyboard::Frame state : loader.Wanted().States)
            QCOMPARE(state, Storyboard::Frame::Read);
    }
    const double peakMb = ProcessMemory::PeakMb() - beforeMb;
    qInfo("an 8K storyboard's read peaked %.0f MB above where it began", peakMb);
    QVERIFY2(peakMb <= kLargePeakBoundMb,
             qPrintable(QStringLiteral("an 8K storyboard's read peaked %1 MB above where it began")
                            .arg(peakMb)));
}

QTEST_MAIN(TestStoryboardLoader)
#include "test_storyboard_loader.moc"
