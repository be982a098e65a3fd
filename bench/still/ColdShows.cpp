#include "ColdShows.h"

#include "StillWork.h"

#include "FileNames.h"
#include "GroupCollection.h"
#include "Image.h"
#include "OverviewView.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "StillBytes.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "ThumbnailLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <thread>

namespace {

const QColor FrameRed(255, 0, 0);

// True when the shown bitmap is paExpected cut to the picture area, apart from the frame's band
// along the area's edges when paFramed, and the frame is there exactly when paFramed. For stills
// at least as large as the area, as here.
bool ShowsExpected(const QImage &paShown, const QImage &paExpected, bool paFramed) {
    if (paShown.size() != paExpected.size().boundedTo(PictureArea::Size))
        return false;
    const int right = PictureArea::Width;
    const int bottom = PictureArea::Height;
    const auto inBand = [&](int x, int y) {
        return x < right && y < bottom && (x < 4 || y < 4 || x >= right - 4 || y >= bottom - 4);
    };
    const auto close = [](QRgb paLeft, QRgb paRight) {
        return std::abs(qRed(paLeft) - qRed(paRight)) <= 2 &&
               std::abs(qGreen(paLeft) - qGreen(paRight)) <= 2 &&
               std::abs(qBlue(paLeft) - qBlue(paRight)) <= 2;
    };
    for (int y = 0; y < paShown.height(); ++y) {
        const auto *shown = reinterpret_cast<const QRgb *>(paShown.constScanLine(y));
        const auto *expected = reinterpret_cast<const QRgb *>(paExpected.constScanLine(y));
        for (int x = 0; x < paShown.width(); ++x)
            if (!(paFramed && inBand(x, y)) && !close(shown[x], expected[x]))
                return false;
    }
    const bool framed = QColor(paShown.pixel(1, bottom / 2)) == FrameRed &&
                        QColor(paShown.pixel(right / 2, 1)) == FrameRed &&
                        QColor(paShown.pixel(right - 2, bottom / 2)) == FrameRed &&
                        QColor(paShown.pixel(right / 2, bottom - 2)) == FrameRed;
    return framed == paFramed;
}

// The whole bitmap, however large, decoded by Qt's own reader.
QImage ReadBitmapWithQt(const QString &paPath) {
    QImageReader reader(paPath, "BMP");
    reader.setAllocationLimit(0);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Qt cannot read " + paPath.toStdString());
    return image.convertToFormat(QImage::Format_RGB32);
}

const QSize SmallSize = PictureArea::Size;
constexpr unsigned SmallSeed = 1;
const char *const FlushPrefix = "flush";

// The prefix of paStill's complete sets, or of its incomplete ones with paFramed.
QString StillPrefix(const Still &paStill, bool paFramed) {
    return paFramed ? paStill.Prefix + QStringLiteral("framed") : paStill.Prefix;
}

// The set of copy paCopy: paPrefix followed by the copy's number.
QString CopyPrefix(const QString &paPrefix, int paCopy) {
    return paPrefix + QLatin1Char('_') + QString::number(paCopy);
}

class StillBench {
public:
    // paFlush: as many sets as the loader keeps stills, each with a tiny still of either kind.
    StillBench(TForm1 &paForm, std::vector<tGroup *> paFlush, int paRuns)
        : fForm(paForm), fFlush(std::move(paFlush)), fRuns(paRuns) {}

    // Times the still of the sets paPrefix_0, paPrefix_1 and on, one per show of a sample, and
    // prints its line; for Line::Kept, the first set's still shown again while it is kept. False
    // when it showed the wrong picture or read other than the timed stills.
    bool Run(const Still &paStill, const QString &paPrefix, Line paLine) {
        const bool framed = paLine == Line::Framed;
        const bool kept = paLine == Line::Kept;
        const bool jpeg = paStill.Kind == QLatin1String("jpg");
        const int batch = paStill.Batch;
        std::vector<tGroup *> groups;
        std::vector<QString> paths;
        for (int copy = 0; copy < (kept ? 1 : batch); ++copy) {
            const QString prefix = CopyPrefix(paPrefix, copy);
            tGroup *group = fForm.ListOfGroups->GetGroup(prefix.toStdU16String());
            if (group == nullptr || group->IsComplete() == framed)
                throw std::logic_error("set " + prefix.toStdString() +
                                       " was not filed as expected");
            groups.push_back(group);
            paths.push_back(ToQString(jpeg ? group->JpgFile() : group->BmpFile()));
        }
        fForm.RadioGroup1->SetItemIndex(jpeg ? PictureArea::JpegKind : PictureArea::BitmapKind);

        Pixels decoded;
        const auto bare = [&](const QString &paPath) {
            const QByteArray content = ReadWholeFile(paPath);
            if (jpeg)
                decoded = fDecoder.Decode(content);
        };
        // The sample's shows, and the bare work for the same files.
        int outlasted = 0; // shows whose still arrived after ShowImage returned
        const auto shows = [&] {
            for (int index = 0; index < batch; ++index)
                outlasted += Show(groups[kept ? 0 : index]) ? 1 : 0;
        };
        const auto bares = [&] {
            for (int index = 0; index < batch; ++index)
                bare(paths[kept ? 0 : index]);
        };

        // Warm-up: page cache, allocator, decoder tables and the first paint.
        shows();
        QCoreApplication::processEvents();
        bares();

        std::vector<Sample> show;
        std::vector<Sample> bareRuns;
        bool readAsTimed = true;
        outlasted = 0;
        for (int run = 0; run < fRuns; ++run) {
            // A batch longer than the loader keeps comes round to each set after it was
            // forgotten, one eviction per show; a shorter one is forgotten all at once.
            if (kept || batch <= StillLoader::Capacity)
                Flush();
            if (kept) {
                Show(groups[0]);
                Settle();
            }
            const int reads = fForm.Stills->FileReads();
            show.push_back(Measure(shows));
            const int timedReads = fForm.Stills->FileReads() - reads;
            // The window repaints outside the timing, as it would after the command.
            Settle();
            const int allReads = fForm.Stills->FileReads() - reads;
            const int expected = kept ? 0 : batch;
            if (timedReads != expected || allReads != expected) {
                readAsTimed = false;
                std::fprintf(stderr,
                             "%s: a sample read %d stills from disk while timed and %d by the "
                             "time reads had settled, where it should have read %d\n",
                             qPrintable(paStill.Name), timedReads, allReads, expected);
            }
            bareRuns.push_back(Measure(bares));
        }

        // What the picture must look like: the bare decode, or the bitmap as Qt reads it.
        const QImage expected =
            jpeg
                ? QImage(decoded.Data.get(), decoded.Width, decoded.Height, decoded.Width * 4,
                         QImage::Format_RGB32) // BGRX in memory is RGB32 on a little-endian machine
                : ReadBitmapWithQt(paths.back());
        const bool correct = ShowsExpected(fForm.Image1->Bitmap(), expected, framed);

        const auto median = [batch](const std::vector<Sample> &paSamples, double Sample::*paField) {
            return MedianMs(paSamples, paField, batch);
        };
        const auto faults = [this, batch](const std::vector<Sample> &paSamples) {
            long total = 0;
            for (const Sample &sample : paSamples)
                total += sample.Faults;
            return double(total) / (double(fRuns) * batch);
        };
        const QString name = paStill.Name + (framed ? QLatin1String("-framed") : QString()) +
                             (kept ? QLatin1String("-kept") : QString());
        const double showMs = median(show, &Sample::CpuMs);
        const double bareMs = median(bareRuns, &Sample::CpuMs);
        const double ratio = showMs / bareMs;
        std::printf("still file=%s show_ms=%.3f bare_ms=%.3f ratio=%.2f", qPrintable(name), showMs,
                    bareMs, ratio);
        if (!kept && paStill.Goal > 0)
            std::printf(" goal_ratio=%.2f met=%s", paStill.Goal,
                        ratio <= paStill.Goal ? "yes" : "no");
        std::printf("\n");
        std::fflush(stdout);
        std::fprintf(stderr,
                     "still-detail file=%s wall_show_ms=%.3f wall_bare_ms=%.3f show_faults=%.1f "
                     "bare_faults=%.1f shows_per_sample=%d patience_outlasted=%d/%d\n",
                     qPrintable(name), median(show, &Sample::WallMs),
                     median(bareRuns, &Sample::WallMs), faults(show), faults(bareRuns), batch,
                     outlasted, fRuns * batch);
        if (!correct)
            std::fprintf(stderr, "%s: the shown bitmap is not the still as expected\n",
                         qPrintable(paths.back()));
        const int thumbnails = fForm.Overview->Thumbnails->FileReads();
        if (thumbnails != 0)
            std::fprintf(stderr, "%s: %d thumbnails were read beside the stills\n",
                         qPrintable(paStill.Name), thumbnails);
        return correct && readAsTimed && thumbnails == 0;
    }

private:
    // Shows paGroup as the walking commands do, and waits until its still is in the shown bitmap:
    // a read that outlasts the window's patience hands the still back through the event loop,
    // to the active set. True when it did.
    bool Show(tGroup *paGroup) {
        fForm.ActiveGroup = paGroup;
        fForm.ShowImage(paGroup);
        // The overview's thumbnails, read once the single view rests, are no part of showing a
        // still, and their threads' time would count as the show's.
        fForm.Overview->RestingOn(nullptr);
        const bool outlasted = fForm.IsStillPending();
        QElapsedTimer waited;
        waited.start();
        while (fForm.IsStillPending()) {
            if (waited.elapsed() > 60'000)
                throw std::runtime_error("a still read does not arrive");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return outlasted;
    }

    // Lets the window repaint and every read under way end.
    void Settle() {
        QElapsedTimer waited;
        waited.start();
        QCoreApplication::processEvents();
        while (fForm.Stills->ReadsUnderWay() > 0) {
            if (waited.elapsed() > 60'000)
                throw std::runtime_error("the still loader's reads do not end");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
    }

    // Shows the tiny stills, as many as the loader keeps, so that it keeps no other still.
    void Flush() {
        for (tGroup *group : fFlush)
            Show(group);
        Settle();
    }

    TForm1 &fForm;
    std::vector<tGroup *> fFlush;
    int fRuns;
    TurboDecoder fDecoder;
};

} // namespace

const std::vector<Still> &Stills() {
    static const std::vector<Still> stills = {
        {"jpeg-720x576", "jpg", SmallSize, SmallSeed, "jpegsmall", false, 8, 1.2, true},
        {"jpeg-4000x3000", "jpg", QSize(4000, 3000), 2, "jpeglarge", false, 1, 0.15, false},
        {"bmp-720x576", "bmp", SmallSize, SmallSeed, "bmpsmall", false, 32, 3.0, true},
        {"jpeg-8000x6000", "jpg", QSize(8000, 6000), 3, "jpeghuge", false, 1, 0.1, false},
        {"progressive-4000x3000", "jpg", QSize(4000, 3000), 2, "progressivelarge", true, 1, 0.6,
         false},
        {"bmp-6000x6000", "bmp", QSize(6000, 6000), 4, "bmpsquare", false, 1, 0.1, false},
    };
    return stills;
}

QString WriteRing(const QTemporaryDir &paFolder, QStringList &paHugeSet) {
    // Sets with no still, only a description, before every set with one and at the end, as many
    // as the window reads ahead after the shown one: it reads ahead their stills and that of the
    // one before, and so finds none. Sets are filed in the order their first file comes.
    QStringList files;
    int spacers = 0;
    const auto addSet = [&](const QStringList &paSet) {
        for (std::size_t index = 0; index < ReadAhead::SetsReadAhead; ++index) {
            const QString spacer =
                paFolder.filePath(QStringLiteral("spacer_%1_x.xml").arg(spacers++));
            WriteWholeFile(spacer, "<recording/>");
            files << spacer;
        }
        files << paSet;
    };

    // Tiny stills of both kinds, as many sets as the loader keeps, shown to make it forget. The
    // sets are complete: the loader keeps no still that the window draws a frame into.
    const QImage tiny = PhotoLike(16, 16, 5);
    const QByteArray tinyJpeg = EncodedJpeg(tiny);
    const QByteArray tinyBitmap = EncodeBitmap24(tiny);
    for (int index = 0; index < StillLoader::Capacity; ++index) {
        const QString prefix = paFolder.filePath(CopyPrefix(QLatin1String(FlushPrefix), index));
        WriteWholeFile(prefix + QStringLiteral("_x.avi"), "RIFF");
        WriteWholeFile(prefix + QStringLiteral("_x.xml"), "<recording/>");
        WriteWholeFile(prefix + QStringLiteral("_x.jpg"), tinyJpeg);
        WriteWholeFile(prefix + QStringLiteral("_x.bmp"), tinyBitmap);
        QStringList set;
        for (const char *kind : {"avi", "xml", "bmp", "jpg"})
            set << prefix + QStringLiteral("_x.") + QLatin1String(kind);
        addSet(set);
    }

    // Every still goes into complete sets (clip, description, bitmap and JPEG) and into
    // incomplete ones (only the still), as many of each as a sample shows; the other still of a
    // complete set is never read. All copies are written alike, in one write each: how a file was
    // written changes how fast the page cache hands it back.
    std::map<unsigned, QImage> sources; // by seed
    const auto source = [&sources](QSize paSize, unsigned paSeed) -> const QImage & {
        QImage &image = sources[paSeed];
        if (image.isNull())
            image = PhotoLike(paSize.width(), paSize.height(), paSeed);
        return image;
    };
    const QImage &small = source(SmallSize, SmallSeed);
    for (const Still &still : Stills()) {
        const QString name = QStringLiteral("_x.") + still.Kind;
        const bool jpeg = still.Kind == QLatin1String("jpg");
        const QImage &picture = source(still.Size, still.Seed);
        JpegEncoding encoding;
        encoding.Progressive = still.Progressive;
        const QByteArray content = jpeg ? EncodedJpeg(picture, encoding) : EncodeBitmap24(picture);
        const QByteArray other = jpeg ? EncodeBitmap24(small) : EncodedJpeg(small);
        for (int copy = 0; copy < still.Batch; ++copy) {
            const QString complete = paFolder.filePath(CopyPrefix(StillPrefix(still, false), copy));
            const QString framed = paFolder.filePath(CopyPrefix(StillPrefix(still, true), copy));
            WriteWholeFile(complete + name, content);
            WriteWholeFile(framed + name, content);
            WriteWholeFile(complete + (jpeg ? QStringLiteral("_x.bmp") : QStringLiteral("_x.jpg")),
                           other);
            WriteWholeFile(complete + QStringLiteral("_x.avi"), "RIFF");
            WriteWholeFile(complete + QStringLiteral("_x.xml"), "<recording/>");
            QStringList set;
            for (const char *kind : {"avi", "xml", "bmp", "jpg"})
                set << complete + QStringLiteral("_x.") + QLatin1String(kind);
            if (copy == 0 && still.Name == QLatin1String("jpeg-8000x6000"))
                paHugeSet = set;
            addSet(set);
            addSet({framed + name});
        }
    }
    addSet({});
    const QString ring = paFolder.filePath(QStringLiteral("ring.txt"));
    WriteWholeFile(ring, files.join(QLatin1Char('\n')).toUtf8());
    return ring;
}

bool RunColdShows(int paRuns, const QString &paRingFile) {
    bool correct = true;
    const auto timeLine = [&](int paStill, const char *paLine) {
        correct &= RunChild({"--line", QString::number(paStill), QLatin1String(paLine),
                             QString::number(paRuns), paRingFile});
    };
    for (int index = 0; index < int(Stills().size()); ++index) {
        timeLine(index, "complete");
        if (Stills()[index].Kept)
            timeLine(index, "kept");
    }
    for (int index = 0; index < int(Stills().size()); ++index)
        timeLine(index, "framed");
    return correct;
}

// In a process of its own: files the sets listed in paRingFile, one path a line, into a window
// and times paStill's line there.
int TimeLine(const Still &paStill, Line paLine, int paRuns, const QString &paRingFile) {
    const QStringList files =
        QString::fromUtf8(ReadWholeFile(paRingFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QDir folder = QFileInfo(paRingFile).absoluteDir();
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    // Each show is a single step, a key pressed once: the window waits for the still as it does
    // then. The shows follow each other faster than a held key's, which would not wait and would
    // paint the reading note first; bench_walk times a held key.
    form.RushInterval = std::chrono::milliseconds(0);
    form.show();
    QCoreApplication::processEvents();
    form.ListOfGroups->AddFilesToGroups(ToExactPaths(files).Paths);

    std::vector<tGroup *> flush;
    for (int index = 0; index < StillLoader::Capacity; ++index) {
        const QString prefix = folder.filePath(CopyPrefix(QLatin1String(FlushPrefix), index));
        flush.push_back(form.ListOfGroups->GetGroup(prefix.toStdU16String()));
        if (flush.back() == nullptr)
            throw std::logic_error("set " + prefix.toStdString() + " was not filed");
    }
    StillBench bench(form, std::move(flush), paRuns);
    bool correct =
        bench.Run(paStill, folder.filePath(StillPrefix(paStill, paLine == Line::Framed)), paLine);
    // Nothing here should ask a question or open the dialog.
    for (const QString &error : dialogs.Errors)
        std::fprintf(stderr, "error box: %s\n", qPrintable(error));
    correct &= dialogs.Errors.isEmpty();
    return correct ? EXIT_SUCCESS : EXIT_FAILURE;
}
