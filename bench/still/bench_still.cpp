// Times showing a still through the window (ShowImage, from the call until the pixels are in the
// shown bitmap, also when the read outlasts the window's patience and the still arrives later)
// against the bare work it cannot avoid: for a JPEG, reading the file and decoding it with
// TurboJPEG into the same four bytes per pixel; for a bitmap, reading the file into memory. Each
// figure is the median of the runs, show and bare alternating so that both see the same state of
// the machine. Complete sets draw no frame; the "-framed" lines show incomplete sets, whose frame
// is drawn into the shown bitmap and must not cost a copy of its pixels.
//
// Every timed show reads its still from disk and decodes it. The window's loader keeps the last
// stills it read. A sample of the 720 x 576 stills shows more sets than it keeps, each with a file
// of its own, round and round, so each show comes to a still forgotten and evicts the oldest kept
// one, as a walk through many sets does; before a sample of a large still, shown once a sample,
// the window shows as many sets of tiny stills as the loader keeps, which pushes every other
// still out. As many sets without a still as the window reads ahead lie between any two sets
// with one, so a show finds no neighbour to read ahead. The loader's count of files read must
// grow by exactly the timed shows, during the sample and after it has settled, or the line is
// reported and the run fails; the overview's thumbnails, which the window reads once it rests on
// a set, are not read at all. Each show is a single step, as a key pressed once; a held key, which
// does not wait for its still, is bench_walk's. The "-kept" lines time showing a still that the
// loader still keeps. The 720 x 576 stills are shown several per sample, each sample's figure
// divided by the number of shows, so that the fraction of a millisecond that each takes stands
// clear of the clock's noise.
//
// Each line runs in a fresh process with a window of its own: memory that earlier work gave back
// changes what a show costs (the allocator's thresholds follow the largest blocks freed so far),
// and a window that has just started has freed none of the bench's own pictures.
//
// The figures on stdout are the CPU time the process spends, which on a shared machine stays put
// while the wall clock jumps by whole scheduler slices. They include the reading threads, which is
// why nothing may be read ahead during a sample. Each line gives the goal for its ratio, where it
// has one, and whether it is met. The wall-clock medians, the page faults per show (a copy of a
// large still would show as thousands more) and the shows that outlasted the window's patience go
// to stderr.
//
// The "fit" lines time a still fitted into the picture area, through the window's loader with a
// Fit key, the loader made to forget it before each show so that every show reads and decodes the
// file, against a bare TurboJPEG decode of the whole file at full size (reading it included).
// Beside them on stderr: TurboJPEG's decode at the eighth the fitted read uses and at one eighth,
// and the full decode into memory it has already touched. They run in a process of their own too;
// "bench_still fit [runs]" runs them alone. Each is followed by the resident memory before and
// after a couple of hundred more fitted shows.
//
// Last comes the peak resident memory of showing the largest JPEG through a window at rest,
// beside that of the bare decode of the same file. Each is measured in a fresh process of its
// own, so that memory freed by earlier work cannot hide what the show needs.
//
//   bench_still [runs]
//   bench_still fit [runs]

#include "FileNames.h"
#include "GroupCollection.h"
#include "Image.h"
#include "OneHeap.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "ScriptedDialogs.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <sys/resource.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDefaultRuns = 21;
constexpr int kJpegQuality = 90;
const QColor FrameRed(255, 0, 0);

// Decoded pixels as TurboJPEG leaves them: B, G, R and a padding byte per pixel.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::unique_ptr<unsigned char[]> Data;
};

class TurboDecoder {
public:
    TurboDecoder() : fHandle(tjInitDecompress()) {
        if (fHandle == nullptr)
            throw std::runtime_error("cannot start the TurboJPEG decoder");
    }
    ~TurboDecoder() { tjDestroy(fHandle); }
    TurboDecoder(const TurboDecoder &) = delete;
    TurboDecoder &operator=(const TurboDecoder &) = delete;

    // The whole still, scaled by paEighths / 8 in the decoder, into memory of its own.
    Pixels Decode(const QByteArray &paData, int paEighths = 8) {
        Pixels pixels;
        DecodeInto(paData, pixels, paEighths);
        return pixels;
    }

    // The same into paPixels, whose memory is used again when it has the size: a decode without
    // the cost of first touching its output.
    void DecodeInto(const QByteArray &paData, Pixels &paPixels, int paEighths = 8) {
        const auto *data = reinterpret_cast<const unsigned char *>(paData.constData());
        const auto size = static_cast<unsigned long>(paData.size());
        int subsampling = 0;
        int colourspace = 0;
        int width = 0;
        int height = 0;
        if (tjDecompressHeader3(fHandle, data, size, &width, &height, &subsampling, &colourspace) !=
            0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
        const tjscalingfactor scale{paEighths, 8};
        width = TJSCALED(width, scale);
        height = TJSCALED(height, scale);
        if (!paPixels.Data || paPixels.Width != width || paPixels.Height != height) {
            // Left uninitialised, as a decoder's own buffer would be.
            paPixels.Data.reset(new unsigned char[std::size_t(width) * height * 4]);
            paPixels.Width = width;
            paPixels.Height = height;
        }
        if (tjDecompress2(fHandle, data, size, paPixels.Data.get(), width, width * 4, height,
                          TJPF_BGRX, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
    }

private:
    tjhandle fHandle;
};

QByteArray ReadWholeFile(const QString &paPath) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + paPath.toStdString());
    return file.readAll();
}

void WriteWholeFile(const QString &paPath, const QByteArray &paContent) {
    QFile file(paPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(paContent) != paContent.size())
        throw std::runtime_error("cannot write " + paPath.toStdString());
}

// Something a camera might see: smooth colour gradients, a few soft blobs and sensor noise, so
// that the encoder keeps realistic detail and decoding does realistic work.
QImage PhotoLike(int paWidth, int paHeight, unsigned paSeed) {
    QImage image(paWidth, paHeight, QImage::Format_RGB32);
    std::mt19937 random(paSeed);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    struct Blob {
        float X, Y, Radius, Red, Green, Blue;
    };
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Blob> blobs;
    for (int index = 0; index < 6; ++index)
        blobs.push_back({unit(random) * paWidth, unit(random) * paHeight,
                         (0.1f + 0.25f * unit(random)) * paWidth, unit(random) * 120 - 60,
                         unit(random) * 120 - 60, unit(random) * 120 - 60});
    const auto clamp = [](float paValue) {
        return static_cast<int>(std::lround(std::clamp(paValue, 0.0f, 255.0f)));
    };
    for (int y = 0; y < paHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float v = float(y) / paHeight;
        for (int x = 0; x < paWidth; ++x) {
            const float u = float(x) / paWidth;
            float red = 40 + 170 * u + 20 * std::sin(9 * v);
            float green = 60 + 140 * v + 15 * std::sin(7 * u + 3 * v);
            float blue = 150 - 90 * u * v + 25 * std::cos(11 * u);
            for (const Blob &blob : blobs) {
                const float dx = (x - blob.X) / blob.Radius;
                const float dy = (y - blob.Y) / blob.Radius;
                const float weight = std::exp(-(dx * dx + dy * dy));
                red += weight * blob.Red;
                green += weight * blob.Green;
                blue += weight * blob.Blue;
            }
            line[x] = qRgb(clamp(red + noise(random)), clamp(green + noise(random)),
                           clamp(blue + noise(random)));
        }
    }
    return image;
}

QByteArray EncodeJpeg(const QImage &paImage, int paFlags = 0) {
    tjhandle encoder = tjInitCompress();
    if (encoder == nullptr)
        throw std::runtime_error("cannot start the TurboJPEG encoder");
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(encoder, paImage.constBits(), paImage.width(),
                                   static_cast<int>(paImage.bytesPerLine()), paImage.height(),
                                   TJPF_BGRX, &jpeg, &size, TJSAMP_420, kJpegQuality, paFlags);
    const std::string reason = failed ? tjGetErrorStr2(encoder) : "";
    tjDestroy(encoder);
    if (failed) {
        tjFree(jpeg);
        throw std::runtime_error("cannot encode a JPEG: " + reason);
    }
    const QByteArray content(reinterpret_cast<const char *>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    return content;
}

QByteArray EncodeBitmap24(const QImage &paImage) {
    QByteArray content;
    QBuffer buffer(&content);
    if (!buffer.open(QIODevice::WriteOnly) || !paImage.save(&buffer, "BMP"))
        throw std::runtime_error("cannot encode a bitmap");
    if (content.size() < 30 || qFromLittleEndian<quint16>(content.constData() + 28) != 24)
        throw std::runtime_error("the bitmap written is not 24-bit");
    return content;
}

double ProcessMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One piece of work timed by both clocks.
struct Sample {
    double CpuMs = 0;
    double WallMs = 0;
    long Faults = 0;
};

Sample Measure(const std::function<void()> &paWork) {
    QElapsedTimer wall;
    const long faults = MinorFaults();
    const double cpu = ProcessMilliseconds();
    wall.start();
    paWork();
    return {ProcessMilliseconds() - cpu, wall.nsecsElapsed() / 1e6, MinorFaults() - faults};
}

double Median(std::vector<double> paValues) {
    std::sort(paValues.begin(), paValues.end());
    const std::size_t middle = paValues.size() / 2;
    return paValues.size() % 2 ? paValues[middle] : (paValues[middle - 1] + paValues[middle]) / 2;
}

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

struct Still {
    QString Name;   // as printed
    QString Kind;   // "jpg" or "bmp"
    QSize Size;     // of the picture written to disk
    unsigned Seed;  // of the picture; the same seed and size make the same picture
    QString Prefix; // of its complete sets, before the copy's number; "framed" added for the others
    int JpegFlags;
    int Batch;   // shows per sample, each of a set of its own; more than the loader keeps, and
                 // each show evicts the oldest kept still, as a walk through many sets does
    double Goal; // the ratio the show should stay within; 0 for none
    bool Kept;   // also time showing it again while the loader keeps it
};

const QSize SmallSize = PictureArea::Size;
constexpr unsigned SmallSeed = 1;
const char *const FlushPrefix = "flush";

const std::vector<Still> &Stills() {
    static const std::vector<Still> stills = {
        {"jpeg-720x576", "jpg", SmallSize, SmallSeed, "jpegsmall", 0, 8, 1.2, true},
        {"jpeg-4000x3000", "jpg", QSize(4000, 3000), 2, "jpeglarge", 0, 1, 0.15, false},
        {"bmp-720x576", "bmp", SmallSize, SmallSeed, "bmpsmall", 0, 32, 3.0, true},
        {"jpeg-8000x6000", "jpg", QSize(8000, 6000), 3, "jpeghuge", 0, 1, 0.1, false},
        {"progressive-4000x3000", "jpg", QSize(4000, 3000), 2, "progressivelarge",
         TJFLAG_PROGRESSIVE, 1, 0.6, false},
        {"bmp-6000x6000", "bmp", QSize(6000, 6000), 4, "bmpsquare", 0, 1, 0.1, false},
    };
    return stills;
}

// Which sets of a still a line shows, and how.
enum class Line { Complete, Kept, Framed };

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
            std::vector<double> values;
            for (const Sample &sample : paSamples)
                values.push_back(sample.*paField / batch);
            return Median(values);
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
        const int thumbnails = fForm.Thumbnails->FileReads();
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
        fForm.OverviewAhead->stop();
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

// The process's resident memory now and at its peak, in kilobytes, from /proc/self/status.
struct Resident {
    long NowKb = -1;
    long PeakKb = -1;
};

Resident ResidentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    Resident resident;
    if (!status.open(QIODevice::ReadOnly))
        return resident;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto field = [&line](const char *paName) {
            return line.mid(static_cast<qsizetype>(std::strlen(paName)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLong();
        };
        if (line.startsWith("VmRSS:"))
            resident.NowKb = field("VmRSS:");
        else if (line.startsWith("VmHWM:"))
            resident.PeakKb = field("VmHWM:");
    }
    return resident;
}

// Brings the peak down to the memory resident now, so that it tells what comes after.
void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident memory");
}

// In a process of its own: files paFiles into a window, lets it come to rest, then shows the
// first set (whose JPEG still is the large one) and prints the resident memory at rest and at
// its peak.
int MeasureShowMemory(const QStringList &paFiles) {
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    form.ListOfGroups->AddFilesToGroups(ToExactPaths(paFiles).Paths);
    tGroup *group = form.ListOfGroups->Head();
    form.RadioGroup1->SetItemIndex(PictureArea::JpegKind);
    QCoreApplication::processEvents();
    ResetPeak();
    const Resident rest = ResidentMemory();
    form.ShowImage(group);
    QCoreApplication::processEvents();
    const Resident shown = ResidentMemory();
    if (form.Image1->Bitmap().size() != PictureArea::Size)
        throw std::runtime_error("the large still was not shown");
    std::printf("%ld %ld\n", rest.NowKb, shown.PeakKb);
    return EXIT_SUCCESS;
}

// In a process of its own: the same for the bare work, reading the file and decoding all of it.
int MeasureBareMemory(const QString &paPath) {
    TurboDecoder decoder;
    ResetPeak();
    const Resident rest = ResidentMemory();
    const Pixels pixels = decoder.Decode(ReadWholeFile(paPath));
    const Resident decoded = ResidentMemory();
    // A decode that gave no picture would have measured nothing.
    if (pixels.Width <= 0)
        throw std::runtime_error("the large still was not decoded");
    std::printf("%ld %ld\n", rest.NowKb, decoded.PeakKb);
    return EXIT_SUCCESS;
}

// A still that the "fit" lines show fitted, and the ratio to the bare decode it should stay within.
struct FitStill {
    QSize Size;
    unsigned Seed;
    double Goal;
};

const std::vector<FitStill> &FitStills() {
    static const std::vector<FitStill> stills = {
        {QSize(1920, 1080), 6, 0.6},
        {QSize(4000, 3000), 2, 0.35},
    };
    return stills;
}

// In a process of its own: times fitting the JPEG still at paPath, paStill's, and prints its line.
int TimeFit(const FitStill &paStill, int paRuns, const QString &paPath) {
    StillLoader loader(PictureArea::Size);
    TurboDecoder decoder;
    const StillKey key{paPath, StillFormat::Jpeg, true};
    const QSize fitted = paStill.Size.scaled(PictureArea::Size, Qt::KeepAspectRatio);
    QImage shown;
    const auto show = [&] {
        std::optional<StillResult> result = loader.Want(key, std::chrono::minutes(1));
        if (!result || result->Failure)
            throw std::runtime_error("the fitted still was not read");
        shown = std::move(result->Image);
    };
    Pixels decoded;
    const auto bare = [&] { decoded = decoder.Decode(ReadWholeFile(paPath)); };
    // What no fitting can go below: TurboJPEG's decode at the eighth the fitted read uses, the
    // smallest that still covers the fitted size. The decoder reads every coefficient's code at
    // any scale.
    int eighths = 1;
    const auto covers = [&](int paEighths) {
        return (paStill.Size.width() * paEighths + 7) / 8 >= fitted.width() &&
               (paStill.Size.height() * paEighths + 7) / 8 >= fitted.height();
    };
    while (eighths < 8 && !covers(eighths))
        ++eighths;
    Pixels scaled;
    const auto eighth = [&] { scaled = decoder.Decode(ReadWholeFile(paPath), eighths); };
    // Below any scaling: the decode at one eighth, where the decoder does little but read the
    // coefficients' codes, which it cannot skip.
    Pixels smallest;
    const auto oneEighth = [&] { smallest = decoder.Decode(ReadWholeFile(paPath), 1); };
    // The bare decode's memory is mostly fresh pages for a large still: beside it, the same decode
    // into memory already touched.
    Pixels reused;
    const auto bareReused = [&] { decoder.DecodeInto(ReadWholeFile(paPath), reused); };

    // Warm-up: page cache, allocator and decoder tables.
    show();
    bare();
    eighth();
    oneEighth();
    bareReused();
    std::vector<Sample> shows;
    std::vector<Sample> bares;
    std::vector<Sample> eighthRuns;
    std::vector<Sample> oneEighthRuns;
    std::vector<Sample> reusedRuns;
    bool readAsTimed = true;
    for (int run = 0; run < paRuns; ++run) {
        loader.ForgetAll();
        const int reads = loader.FileReads();
        shows.push_back(Measure(show));
        readAsTimed &= loader.FileReads() == reads + 1;
        bares.push_back(Measure(bare));
        eighthRuns.push_back(Measure(eighth));
        oneEighthRuns.push_back(Measure(oneEighth));
        reusedRuns.push_back(Measure(bareReused));
    }
    const auto median = [](const std::vector<Sample> &paSamples, double Sample::*paField) {
        std::vector<double> values;
        for (const Sample &sample : paSamples)
            values.push_back(sample.*paField);
        return Median(values);
    };
    const double reusedMs = median(reusedRuns, &Sample::CpuMs);
    const double eighthMs = median(eighthRuns, &Sample::CpuMs);
    const double oneEighthMs = median(oneEighthRuns, &Sample::CpuMs);
    reused = Pixels();
    // Fitting is repeated all day: the memory it leaves behind must stay flat.
    constexpr int RepeatedShows = 200;
    const long restKb = ResidentMemory().NowKb;
    for (int repeat = 0; repeat < RepeatedShows; ++repeat) {
        loader.ForgetAll();
        show();
    }
    const long repeatedKb = ResidentMemory().NowKb;

    // The fitted still must be the whole picture scaled: held against the bare decode scaled
    // smoothly to the same size.
    const QImage expected = QImage(decoded.Data.get(), decoded.Width, decoded.Height,
                                   decoded.Width * 4, QImage::Format_RGB32)
                                .scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long far = 0;
    const bool sized = shown.size() == fitted;
    for (int y = 0; sized && y < fitted.height(); ++y)
        for (int x = 0; x < fitted.width(); ++x) {
            const QRgb left = shown.pixel(x, y);
            const QRgb right = expected.pixel(x, y);
            far += std::max({std::abs(qRed(left) - qRed(right)),
                             std::abs(qGreen(left) - qGreen(right)),
                             std::abs(qBlue(left) - qBlue(right))}) > 16
                       ? 1
                       : 0;
        }
    // A pixel in a hundred may differ more where the two scalings' filters meet an edge.
    const bool correct = sized && far * 100 <= qint64{fitted.width()} * fitted.height();

    const double showMs = median(shows, &Sample::CpuMs);
    const double bareMs = median(bares, &Sample::CpuMs);
    const double ratio = showMs / bareMs;
    std::printf("fit %dx%d show_ms=%.3f bare_full_decode_ms=%.3f ratio=%.2f goal<=%.2f met=%s\n",
                paStill.Size.width(), paStill.Size.height(), showMs, bareMs, ratio, paStill.Goal,
                ratio <= paStill.Goal ? "yes" : "no");
    std::printf("fit-memory %dx%d shows=%d resident_before_mb=%.1f resident_after_mb=%.1f\n",
                paStill.Size.width(), paStill.Size.height(), RepeatedShows, restKb / 1024.0,
                repeatedKb / 1024.0);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "fit-detail %dx%d wall_show_ms=%.3f wall_bare_ms=%.3f fitted=%dx%d "
                 "bare_decode_at_%d_eighths_ms=%.3f ratio_floor=%.2f "
                 "bare_decode_at_1_eighth_ms=%.3f ratio_below_any_scaling=%.2f "
                 "bare_full_decode_into_used_memory_ms=%.3f ratio_to_it=%.2f\n",
                 paStill.Size.width(), paStill.Size.height(), median(shows, &Sample::WallMs),
                 median(bares, &Sample::WallMs), shown.width(), shown.height(), eighths, eighthMs,
                 eighthMs / bareMs, oneEighthMs, oneEighthMs / bareMs, reusedMs, showMs / reusedMs);
    if (!correct)
        std::fprintf(stderr, "%s: the fitted still is not the picture scaled as expected\n",
                     qPrintable(paPath));
    if (!readAsTimed)
        std::fprintf(stderr, "%s: a timed show did not read the file exactly once\n",
                     qPrintable(paPath));
    return correct && readAsTimed ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Runs this program again with paArguments and returns the kilobytes by which its peak lay
// above its rest, which goes to paRestKb.
double PeakAboveRestKb(const QStringList &paArguments, double &paRestKb) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), paArguments);
    if (!child.waitForFinished(300'000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != EXIT_SUCCESS)
        throw std::runtime_error("the memory measurement failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        throw std::runtime_error("the memory measurement printed no figures");
    paRestKb = figures[0].toDouble();
    return figures[1].toDouble() - paRestKb;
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

// Runs this program again with paArguments, its output going where this program's goes; false
// when it fails.
bool RunChild(const QStringList &paArguments) {
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), paArguments);
    return child.waitForFinished(1'800'000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == EXIT_SUCCESS;
}

// Writes the fitted stills into paFolder and times each in a process of its own; false when one
// fails.
bool RunFits(const QTemporaryDir &paFolder, int paRuns) {
    bool correct = true;
    for (int index = 0; index < int(FitStills().size()); ++index) {
        const FitStill &still = FitStills()[index];
        const QString path = paFolder.filePath(
            QStringLiteral("fit_%1x%2_x.jpg").arg(still.Size.width()).arg(still.Size.height()));
        WriteWholeFile(path,
                       EncodeJpeg(PhotoLike(still.Size.width(), still.Size.height(), still.Seed)));
        correct &= RunChild({"--fit", QString::number(index), QString::number(paRuns), path});
    }
    return correct;
}

// A folder for the bench's files. No underscore in its path: underscores decide a path's set.
std::unique_ptr<QTemporaryDir> BenchFolder() {
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvanta-bench-XXXXXX"));
    if (!folder->isValid())
        throw std::runtime_error("cannot make a temporary folder");
    return folder;
}

int RunAll(int paRuns) {
    const std::unique_ptr<QTemporaryDir> made = BenchFolder();
    const QTemporaryDir &folder = *made;

    // Sets with no still, only a description, before every set with one and at the end, as many
    // as the window reads ahead after the shown one: it reads ahead their stills and that of the
    // one before, and so finds none. Sets are filed in the order their first file comes.
    QStringList files;
    int spacers = 0;
    const auto addSet = [&](const QStringList &paSet) {
        for (std::size_t index = 0; index < TForm1::SetsReadAhead; ++index) {
            const QString spacer =
                folder.filePath(QStringLiteral("spacer_%1_x.xml").arg(spacers++));
            WriteWholeFile(spacer, "<recording/>");
            files << spacer;
        }
        files << paSet;
    };

    // Tiny stills of both kinds, as many sets as the loader keeps, shown to make it forget. The
    // sets are complete: the loader keeps no still that the window draws a frame into.
    const QImage tiny = PhotoLike(16, 16, 5);
    const QByteArray tinyJpeg = EncodeJpeg(tiny);
    const QByteArray tinyBitmap = EncodeBitmap24(tiny);
    for (int index = 0; index < StillLoader::Capacity; ++index) {
        const QString prefix = folder.filePath(CopyPrefix(QLatin1String(FlushPrefix), index));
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
    QStringList hugeSet;
    for (const Still &still : Stills()) {
        const QString name = QStringLiteral("_x.") + still.Kind;
        const bool jpeg = still.Kind == QLatin1String("jpg");
        const QImage &picture = source(still.Size, still.Seed);
        const QByteArray content =
            jpeg ? EncodeJpeg(picture, still.JpegFlags) : EncodeBitmap24(picture);
        const QByteArray other = jpeg ? EncodeBitmap24(small) : EncodeJpeg(small);
        for (int copy = 0; copy < still.Batch; ++copy) {
            const QString complete = folder.filePath(CopyPrefix(StillPrefix(still, false), copy));
            const QString framed = folder.filePath(CopyPrefix(StillPrefix(still, true), copy));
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
                hugeSet = set;
            addSet(set);
            addSet({framed + name});
        }
    }
    addSet({});
    const QString ring = folder.filePath(QStringLiteral("ring.txt"));
    WriteWholeFile(ring, files.join(QLatin1Char('\n')).toUtf8());

    bool correct = true;
    const auto timeLine = [&](int paStill, const char *paLine) {
        correct &= RunChild({"--line", QString::number(paStill), QLatin1String(paLine),
                             QString::number(paRuns), ring});
    };
    for (int index = 0; index < int(Stills().size()); ++index) {
        timeLine(index, "complete");
        if (Stills()[index].Kept)
            timeLine(index, "kept");
    }
    for (int index = 0; index < int(Stills().size()); ++index)
        timeLine(index, "framed");
    correct &= RunFits(folder, paRuns);

    double restKb = 0;
    double bareRestKb = 0;
    const double showKb = PeakAboveRestKb(QStringList{"--show-memory"} + hugeSet, restKb);
    const double bareKb =
        PeakAboveRestKb({"--bare-memory", hugeSet.value(3)}, bareRestKb); // the JPEG still
    std::printf("memory file=jpeg-8000x6000 show_peak_above_rest_mb=%.1f "
                "bare_peak_above_rest_mb=%.1f window_rest_mb=%.1f\n",
                showKb / 1024, bareKb / 1024, restKb / 1024);
    return correct ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv) {
    // The window's process is set up as the program's own is.
    ShareOneHeap();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.value(0) == QLatin1String("--show-memory"))
            return MeasureShowMemory(arguments.mid(1));
        if (arguments.value(0) == QLatin1String("--bare-memory"))
            return MeasureBareMemory(arguments.value(1));
        if (arguments.value(0) == QLatin1String("--fit")) {
            const std::size_t still = arguments.value(1).toUInt();
            if (still >= FitStills().size())
                throw std::invalid_argument("no such fitted still");
            return TimeFit(FitStills()[still], arguments.value(2).toInt(), arguments.value(3));
        }
        if (arguments.value(0) == QLatin1String("fit")) {
            const int runs = std::max(1, arguments.value(1, QString::number(kDefaultRuns)).toInt());
            return RunFits(*BenchFolder(), runs) ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        if (arguments.value(0) == QLatin1String("--line")) {
            const std::size_t still = arguments.value(1).toUInt();
            const QString line = arguments.value(2);
            if (still >= Stills().size())
                throw std::invalid_argument("no such still");
            return TimeLine(Stills()[still],
                            line == QLatin1String("kept")     ? Line::Kept
                            : line == QLatin1String("framed") ? Line::Framed
                                                              : Line::Complete,
                            arguments.value(3).toInt(), arguments.value(4));
        }
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
        return RunAll(runs);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_still: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
