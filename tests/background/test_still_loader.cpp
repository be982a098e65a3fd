// Reading stills off the calling thread: the wanted still, stills read ahead, kept stills and
// stills whose reads stall.
#include "JpegReader.h"
#include "PictureArea.h"
#include "Pixels.h"
#include "PlatformError.h"
#include "RecordingFolder.h"
#include "SpecialFiles.h"
#include "StallingShare.h"
#include "StillBytes.h"
#include "StillLoader.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

Q_DECLARE_METATYPE(StillResult)

namespace {
using namespace std::chrono_literals;

// Long enough for any local read on a busy machine; a test waits this long only when it fails.
constexpr std::chrono::milliseconds Patience = 10s;
constexpr int SignalDeadlineMs = 10000;

StillKey Jpeg(const QString &paPath) {
    return {paPath, StillFormat::Jpeg};
}

// The message of a failed read, or empty.
QString FailureText(const StillResult &paResult) {
    if (!paResult.Failure)
        return {};
    try {
        std::rethrow_exception(paResult.Failure);
    } catch (const PlatformError &error) {
        return error.Message();
    } catch (...) {
        return QStringLiteral("unexpected failure");
    }
}
} // namespace

class StillLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingFolder> fFolder;
    std::unique_ptr<StillLoader> fLoader;

private slots:
    void init() {
        fFolder = std::make_unique<RecordingFolder>();
        fLoader = std::make_unique<StillLoader>(PictureArea::Size);
    }
    void cleanup() {
        fLoader.reset();
        fFolder.reset();
    }

    // Both readers, cut to the area; the kept still is handed out again while its file stays as it
    // was, and read afresh once it changes.
    void wantedStillIsReadOnceUntilItsFileChanges() {
        const QString jpeg = fFolder->Still("a_1_1.jpg", Qt::red, QSize(800, 600));
        const QString bitmap = fFolder->Still("a_1_1.bmp", Qt::blue);

        std::optional<StillResult> first = fLoader->Want(Jpeg(jpeg), Patience);
        QVERIFY(first.has_value());
        QVERIFY(!first->Failure);
        QCOMPARE(first->Image.size(), QSize(720, 576));
        QCOMPARE(first->Image, ReadJpegFile(jpeg, PictureArea::Size));
        QCOMPARE(first->WholeSize, QSize(800, 600));
        std::optional<StillResult> blue = fLoader->Want({bitmap, StillFormat::Bitmap}, Patience);
        QVERIFY(blue.has_value());
        QVERIFY(SameColour(blue->Image.pixel(10, 10), Qt::blue));
        QCOMPARE(fLoader->FileReads(), 2);

        std::optional<StillResult> again = fLoader->Want(Jpeg(jpeg), Patience);
        QVERIFY(again.has_value());
        QCOMPARE(again->Image, first->Image);
        QCOMPARE(again->WholeSize, QSize(800, 600));
        QCOMPARE(fLoader->FileReads(), 2);

        fFolder->Still("a_1_1.jpg", Qt::green, QSize(800, 600));
        std::optional<StillResult> changed = fLoader->Want(Jpeg(jpeg), Patience);
        QVERIFY(changed.has_value());
        QVERIFY(SameColour(changed->Image.pixel(10, 10), Qt::green));
        QCOMPARE(fLoader->FileReads(), 3);
    }

    void failuresCarryTheReadersMessage() {
        const QString missing = fFolder->Path("gone_1_1.jpg");
        std::optional<StillResult> result = fLoader->Want(Jpeg(missing), Patience);
        QVERIFY(result.has_value());
        QVERIFY(result->Image.isNull());
        QVERIFY(result->WholeSize.isEmpty());
        QVERIFY2(FailureText(*result).startsWith("Cannot open file \"" + missing + '"'),
                 qPrintable(FailureText(*result)));

        // A failed read is not kept: the file written afterwards is read.
        fFolder->Still("gone_1_1.jpg", Qt::red);
        result = fLoader->Want(Jpeg(missing), Patience);
        QVERIFY(result.has_value());
        QVERIFY(!result->Failure);
    }

    // Named pipes in stills' places, more of them than the loader has threads, wanted and read
    // ahead again and again: each is refused at once, and a still wanted after them comes.
    void pipesInStillsPlacesHoldNoThread() {
        std::vector<std::unique_ptr<NamedPipe>> pipes;
        std::vector<StillKey> ahead;
        for (int index = 0; index < 8; ++index) {
            const QString path = fFolder->Path(QStringLiteral("pipe_%1_1.jpg").arg(index));
            pipes.push_back(std::make_unique<NamedPipe>(path));
            QVERIFY(pipes.back()->Made());
            ahead.push_back(Jpeg(path));
        }
        for (int round = 0; round < 3; ++round)
            for (const StillKey &pipe : ahead) {
                fLoader->ReadAhead(ahead, 2);
                std::optional<StillResult> result = fLoader->Want(pipe, Patience);
                QVERIFY2(result.has_value(), qPrintable(pipe.Path));
                QCOMPARE(FailureText(*result),
                         QStringLiteral("The still \"%1\" cannot be shown: it is a named pipe, "
                                        "not a regular file")
                             .arg(pipe.Path));
            }
        const QString still = fFolder->Still("a_1_1.jpg", Qt::red);
        std::optional<StillResult> result = fLoader->Want(Jpeg(still), Patience);
        QVERIFY(result.has_value());
        QVERIFY(!result->Failure);
        QTRY_COMPARE_WITH_TIMEOUT(fLoader->ReadsUnderWay(), 0, SignalDeadlineMs);
    }

    // A fitted and a natural read of one file are two stills, each with the still's own size,
    // kept apart: neither is handed out for the other.
    void fittedAndNaturalReadsAreKeptApart_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("JPEG") << int(StillFormat::Jpeg);
        QTest::newRow("bitmap") << int(StillFormat::Bitmap);
    }
    void fittedAndNaturalReadsAreKeptApart() {
        QFETCH(int, format);
        const bool jpeg = StillFormat(format) == StillFormat::Jpeg;
        const QSize size(1920, 1080);
        const QString path =
            fFolder->Plain(jpeg ? QStringLiteral("q_1_1.jpg") : QStringLiteral("q_1_1.bmp"),
                           EncodedImage(QuadrantPicture(size), jpeg ? "JPEG" : "BMP"));
        const StillKey natural{path, StillFormat(format)};
        const StillKey fitted{path, StillFormat(format), true};

        for (int round = 0; round < 2; ++round) {
            std::optional<StillResult> cut = fLoader->Want(natural, Patience);
            QVERIFY(cut.has_value());
            QCOMPARE(cut->Still, natural);
            QCOMPARE(cut->Image.size(), PictureArea::Size);
            QCOMPARE(cut->WholeSize, size);
            // Cut: the top-left quadrant reaches past the area's right edge.
            QVERIFY(SameColour(cut->Image.pixel(715, 5), QuadrantColours[0], 24));

            std::optional<StillResult> whole = fLoader->Want(fitted, Patience);
            QVERIFY(whole.has_value());
            QCOMPARE(whole->Still, fitted);
            QCOMPARE(whole->Image.size(), QSize(720, 405));
            QCOMPARE(whole->WholeSize, size);
            // Fitted: the right edge is the top-right quadrant's.
            QVERIFY(SameColour(whole->Image.pixel(715, 5), QuadrantColours[1], 24));
            // Read once each; the second round takes both from the kept stills.
            QCOMPARE(fLoader->FileReads(), 2);
        }
    }

    // A loader of capacity 0 keeps nothing: every want and every read ahead reads the file, and
    // the wanted still is still handed back, by Want or by StillReady.
    void aLoaderWithoutCapacityKeepsNothing() {
        const QSize size(1920, 1080);
        const QString path =
            fFolder->Plain("q_1_1.jpg", EncodedImage(QuadrantPicture(size), "JPEG"));
        const StillKey key = Jpeg(path);
        StillLoader closer(QSize(32768, 32768), nullptr, 0);
        QSignalSpy ready(&closer, &StillLoader::StillReady);

        std::optional<StillResult> first = closer.Want(key, Patience);
        QVERIFY(first.has_value());
        QCOMPARE(first->Image.size(), size);
        QCOMPARE(first->WholeSize, size);
        QCOMPARE(closer.FileReads(), 1);

        std::optional<StillResult> second = closer.Want(key, 0ms);
        if (!second) {
            QVERIFY(ready.wait(SignalDeadlineMs));
            second = ready.at(0).at(0).value<StillResult>();
        }
        QCOMPARE(second->Image, first->Image);
        QCOMPARE(second->WholeSize, size);
        QCOMPARE(closer.FileReads(), 2);

        closer.WantNone();
        closer.ReadAhead({key});
        QTRY_COMPARE_WITH_TIMEOUT(closer.FileReads(), 3, SignalDeadlineMs);
        QVERIFY(closer.Want(key, Patience).has_value());
        QCOMPARE(closer.FileReads(), 4);
    }

    // A still passed over before its read ends has its decode stopped; wanted again, it comes whole
    // and right, never as the stopped read's failure. So does a part of it.
    void aStillPassedOverAndWantedAgainComesWhole_data() {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QRect>("part");
        QTest::newRow("cut") << false << QRect();
        QTest::newRow("fitted") << true << QRect();
        QTest::newRow("part") << false << QRect(2000, 1500, 720, 576);
    }
    void aStillPassedOverAndWantedAgainComesWhole() {
        QFETCH(bool, fit);
        QFETCH(QRect, part);
        // Large enough that its decode is still going when the next still is wanted.
        const QSize size(4000, 3000);
        const QString large =
            fFolder->Plain("q_1_1.jpg", EncodedImage(QuadrantPicture(size), "JPEG"));
        const QString small = fFolder->Still("a_1_1.jpg", Qt::red);
        const StillKey key(large, StillFormat::Jpeg, fit, part);
        StillLoader loader(PictureArea::Size, nullptr, 0);
        QSignalSpy ready(&loader, &StillLoader::StillReady);
        for (int round = 0; round < 3; ++round) {
            loader.Want(key, 0ms);
            loader.Want(Jpeg(small), 0ms);
            std::optional<StillResult> again = loader.Want(key, Patience);
            QVERIFY(again.has_value());
            QCOMPARE(FailureText(*again), QString());
            QCOMPARE(again->WholeSize, size);
            const QImage &image = again->Image;
            if (fit) {
                QCOMPARE(image.size(), QSize(720, 540));
                QVERIFY(SameColour(image.pixel(540, 405), QuadrantColours[3], 24));
            } else if (!part.isEmpty()) {
                QCOMPARE(image.size(), part.size());
                QVERIFY(SameColour(image.pixel(100, 100), QuadrantColours[3], 24));
            } else {
                QCOMPARE(image.size(), PictureArea::Size);
                QVERIFY(SameColour(image.pixel(100, 100), QuadrantColours[0], 24));
            }
        }
        // What arrives late is the small still's, never the large one's stopped read.
        for (const QList<QVariant> &arrived : ready)
            QCOMPARE(arrived.at(0).value<StillResult>().Still.Path, small);
    }

    // Stills read ahead are kept, up to the capacity, the most recently used last to go; forgetting
    // drops them.
    void stillsReadAheadAreKeptWithinTheCapacity() {
        QStringList paths;
        for (int index = 0; index <= StillLoader::Capacity; ++index)
            paths << fFolder->Still(QStringLiteral("s_%1_1.jpg").arg(index), Qt::red);
        std::vector<StillKey> ahead;
        for (const QString &path : paths)
            ahead.push_back(Jpeg(path));
        fLoader->ReadAhead(ahead);
        QTRY_COMPARE_WITH_TIMEOUT(fLoader->FileReads(), paths.size(), SignalDeadlineMs);

        // The last Capacity are kept; the first has made room.
        for (const QString &path : paths.mid(1))
            QVERIFY(fLoader->Want(Jpeg(path), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), paths.size());
        QVERIFY(fLoader->Want(Jpeg(paths.first()), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), paths.size() + 1);

        fLoader->Forget({paths.at(3)});
        QVERIFY(fLoader->Want(Jpeg(paths.at(4)), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), paths.size() + 1);
        QVERIFY(fLoader->Want(Jpeg(paths.at(3)), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), paths.size() + 2);
        fLoader->ForgetAll();
        QVERIFY(fLoader->Want(Jpeg(paths.at(4)), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), paths.size() + 3);
    }

    // A key naming an area is read at that area, not the loader's: full screen's, or the screen's
    // device pixels when fitted, the fitted still then standing as large as fitted to the area in
    // device-independent pixels.
    void stillsAreReadAtTheAreaTheirKeyNames_data() {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("shownRatio");
        QTest::newRow("own size, full screen")
            << false << QSize(1920, 1080) << 1.0 << QSize(1920, 1080) << 1.0;
        QTest::newRow("fitted at 200 %")
            << true << QSize(1440, 1152) << 2.0 << QSize(1440, 810) << 2.0;
        QTest::newRow("fitted at 150 %")
            << true << QSize(1080, 864) << 1.5 << QSize(1080, 607) << 1.5;
        QTest::newRow("fits the area as it is at 200 %")
            << true << QSize(3840, 2160) << 2.0 << QSize(1920, 1080) << 1.0;
    }
    void stillsAreReadAtTheAreaTheirKeyNames() {
        QFETCH(bool, fit);
        QFETCH(QSize, area);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(qreal, shownRatio);
        const QString path = fFolder->Plain(
            QStringLiteral("q_1_1.jpg"), EncodedImage(QuadrantPicture(QSize(1920, 1080)), "JPEG"));
        const StillKey key{path, StillFormat::Jpeg, fit, {}, area, ratio};
        std::optional<StillResult> result = fLoader->Want(key, Patience);
        QVERIFY(result.has_value());
        QCOMPARE(result->Image.size(), pixels);
        QCOMPARE(result->Image.devicePixelRatio(), shownRatio);
        // The bottom-right quadrant is there: nothing was cut to the loader's area.
        QVERIFY(SameColour(result->Image.pixel(pixels.width() - 5, pixels.height() - 5),
                           QuadrantColours[3], 24));
    }

    // Six stills as large as a camera's are kept only as far as their pixels stay within the
    // bound; the last one read is kept all the same.
    void keptStillsStayWithinTheirBytes() {
        const QSize size(4000, 3000);
        std::vector<StillKey> ahead;
        for (int index = 0; index < StillLoader::Capacity; ++index)
            ahead.push_back({fFolder->Still(QStringLiteral("b_%1_1.jpg").arg(index), Qt::red, size),
                             StillFormat::Jpeg,
                             false,
                             {},
                             size});
        fLoader->ReadAhead(ahead);
        QTRY_COMPARE_WITH_TIMEOUT(fLoader->FileReads(), StillLoader::Capacity, SignalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(fLoader->ReadsUnderWay(), 0, SignalDeadlineMs);
        QVERIFY(fLoader->KeptBytes() > 0);
        QVERIFY2(fLoader->KeptBytes() <= StillLoader::MaximumKeptBytes,
                 qPrintable(QString::number(fLoader->KeptBytes())));
        QVERIFY(fLoader->Want(ahead.back(), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), StillLoader::Capacity);
        QVERIFY(fLoader->Want(ahead.front(), Patience).has_value());
        QCOMPARE(fLoader->FileReads(), StillLoader::Capacity + 1);
    }

    // A still whose read stalls does not hold the caller: it arrives later through StillReady
    // while it is still wanted, and is dropped once another is wanted; the other one's read does
    // not wait behind the stalled one.
    void stalledReadsArriveLaterOrAreDropped_data() {
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("still wanted") << false;
        QTest::newRow("moved on") << true;
    }
    void stalledReadsArriveLaterOrAreDropped() {
        QFETCH(bool, movesOn);
        fFolder->Still("a_1_1.jpg", Qt::green);
        fFolder->Still("b_1_1.jpg", Qt::blue);
        StallingShare share(fFolder->Root());
        REQUIRE_MOUNTED(share);
        share.HoldReads("a_1_1.jpg");
        QSignalSpy ready(fLoader.get(), &StillLoader::StillReady);

        QVERIFY(!fLoader->Want(Jpeg(share.Path("a_1_1.jpg")), 20ms).has_value());
        QTRY_COMPARE_WITH_TIMEOUT(share.Waiting("a_1_1.jpg"), 1, SignalDeadlineMs);
        if (movesOn) {
            std::optional<StillResult> next =
                fLoader->Want(Jpeg(share.Path("b_1_1.jpg")), Patience);
            QVERIFY(next.has_value());
            QVERIFY(SameColour(next->Image.pixel(5, 5), Qt::blue));
        }
        QCOMPARE(ready.size(), 0);
        share.Release("a_1_1.jpg");
        if (movesOn) {
            // Passed over, neither wanted nor to be read ahead, the stalled still is dropped once
            // its read ends, never handed back; wanted again, it is read anew.
            QTRY_COMPARE_WITH_TIMEOUT(fLoader->FileReads(), 2, SignalDeadlineMs);
            QCoreApplication::processEvents();
            QCOMPARE(ready.size(), 0);
            const int reads = fLoader->FileReads();
            std::optional<StillResult> again =
                fLoader->Want(Jpeg(share.Path("a_1_1.jpg")), Patience);
            QVERIFY(again.has_value());
            QVERIFY(SameColour(again->Image.pixel(5, 5), Qt::green));
            QCOMPARE(fLoader->FileReads(), reads + 1);
        } else {
            QVERIFY(ready.wait(SignalDeadlineMs));
            QCOMPARE(ready.size(), 1);
            const auto result = ready.at(0).at(0).value<StillResult>();
            QCOMPARE(result.Still.Path, share.Path("a_1_1.jpg"));
            QVERIFY(SameColour(result.Image.pixel(5, 5), Qt::green));
        }
    }

    // Reads ahead asked to run side by side do: the next still is read while the one before it
    // stalls, and both are kept once the stall ends. One at a time, the next waits its turn.
    void readsAheadRunSideBySideWhenAsked_data() {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at once") << 2;
    }
    void readsAheadRunSideBySideWhenAsked() {
        QFETCH(int, atOnce);
        if (atOnce > 1 && std::thread::hardware_concurrency() < 2)
            QSKIP("reads side by side need two processors");
        fFolder->Still("a_1_1.jpg", Qt::green);
        fFolder->Still("b_1_1.jpg", Qt::blue);
        StallingShare share(fFolder->Root());
        REQUIRE_MOUNTED(share);
        share.HoldReads("a_1_1.jpg");

        fLoader->ReadAhead({Jpeg(share.Path("a_1_1.jpg")), Jpeg(share.Path("b_1_1.jpg"))}, atOnce);
        QTRY_COMPARE_WITH_TIMEOUT(share.Waiting("a_1_1.jpg"), 1, SignalDeadlineMs);
        if (atOnce > 1) {
            QTRY_COMPARE_WITH_TIMEOUT(fLoader->FileReads(), 1, SignalDeadlineMs);
        } else {
            // The read of a is under way and stalled: b cannot have been started beside it.
            QCOMPARE(fLoader->ReadsUnderWay(), 1);
            QCOMPARE(fLoader->FileReads(), 0);
        }
        share.Release("a_1_1.jpg");
        QTRY_COMPARE_WITH_TIMEOUT(fLoader->FileReads(), 2, SignalDeadlineMs);
        for (const auto &[name, colour] :
             {std::pair{"a_1_1.jpg", Qt::green}, {"b_1_1.jpg", Qt::blue}}) {
            std::optional<StillResult> kept = fLoader->Want(Jpeg(share.Path(name)), Patience);
            QVERIFY(kept.has_value());
            QVERIFY(SameColour(kept->Image.pixel(5, 5), colour));
        }
        QCOMPARE(fLoader->FileReads(), 2);
    }

    // Destroying the loader while a read is stalled neither waits for the read nor crashes when it
    // ends afterwards.
    void goingAwayDoesNotWaitForAStalledRead() {
        fFolder->Still("a_1_1.jpg", Qt::green);
        auto share = std::make_unique<StallingShare>(fFolder->Root());
        REQUIRE_MOUNTED(*share);
        share->HoldReads("a_1_1.jpg");
        QVERIFY(!fLoader->Want(Jpeg(share->Path("a_1_1.jpg")), 1ms).has_value());
        QTRY_COMPARE_WITH_TIMEOUT(share->Waiting("a_1_1.jpg"), 1, SignalDeadlineMs);
        fLoader.reset();
        share.reset();
    }
};

QTEST_MAIN(StillLoaderTest)
#include "test_still_loader.moc"
