// Times showing a still through the window (ShowImage, from the call until the pixels are in the
// shown bitmap) against the bare work it cannot avoid: for a JPEG, reading the file and decoding
// it with TurboJPEG into the same four bytes per pixel; for a bitmap, reading the file into
// memory. Each figure is the median of the runs, show and bare alternating so that both see the
// same state of the machine. Complete sets draw no frame; the "-framed" lines show incomplete
// sets, whose frame is drawn into the shown bitmap and must not cost a copy of its pixels.
//
// The figures on stdout are the CPU time the process spends, which on a shared machine stays put
// while the wall clock jumps by whole scheduler slices. The wall-clock medians and the page faults
// per run (a copy of a large still would show as thousands more) go to stderr.
//
// Last comes the peak resident memory of showing the largest JPEG through a window at rest,
// beside that of the bare decode of the same file. Each is measured in a fresh process of its
// own, so that memory freed by earlier work cannot hide what the show needs.
//
//   bench_still [runs]

#include "FileNames.h"
#include "GroupCollection.h"
#include "Image.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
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
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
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

    Pixels Decode(const QByteArray &paData) {
        const auto *data = reinterpret_cast<const unsigned char *>(paData.constData());
        const auto size = static_cast<unsigned long>(paData.size());
        int subsampling = 0;
        int colourspace = 0;
        Pixels pixels;
        if (tjDecompressHeader3(fHandle, data, size, &pixels.Width, &pixels.Height, &subsampling,
                                &colourspace) != 0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
        // Left uninitialised, as a decoder's own buffer would be.
        pixels.Data.reset(new unsigned char[std::size_t(pixels.Width) * pixels.Height * 4]);
        if (tjDecompress2(fHandle, data, size, pixels.Data.get(), pixels.Width, pixels.Width * 4,
                          pixels.Height, TJPF_BGRX, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
        return pixels;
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

struct Still {
    QString Name;     // as printed
    QString Kind;     // "jpg" or "bmp"
    QImage Source;    // what was written to disk
    QString Complete; // prefix of the complete set
    QString Framed;   // prefix of the incomplete set
    int JpegFlags = 0;
};

class StillBench {
public:
    StillBench(TForm1 &paForm, int paRuns) : fForm(paForm), fRuns(paRuns) {}

    // Times one set's still and prints its line; false when it showed the wrong picture.
    bool Run(const Still &paStill, const QString &paPrefix, bool paFramed) {
        tGroup *group = fForm.ListOfGroups->GetGroup(paPrefix.toStdU16String());
        if (group == nullptr || group->IsComplete() == paFramed)
            throw std::logic_error("set " + paPrefix.toStdString() + " was not filed as expected");
        const bool jpeg = paStill.Kind == QLatin1String("jpg");
        const QString path = ToQString(jpeg ? group->JpgFile : group->BmpFile);
        fForm.RadioGroup1->SetItemIndex(jpeg ? PictureArea::JpegKind : PictureArea::BitmapKind);

        // What the picture must look like: the bare decode, or the bitmap as written.
        QImage expected = paStill.Source;
        Pixels decoded;
        const std::function<void()> bare = [&] {
            const QByteArray content = ReadWholeFile(path);
            if (jpeg)
                decoded = fDecoder.Decode(content);
        };

        // Warm-up: page cache, allocator, decoder tables and the first paint.
        fForm.ShowImage(group);
        QCoreApplication::processEvents();
        bare();
        if (jpeg)
            // BGRX in memory is RGB32 on a little-endian machine.
            expected = QImage(decoded.Data.get(), decoded.Width, decoded.Height, decoded.Width * 4,
                              QImage::Format_RGB32);
        const bool correct = ShowsExpected(fForm.Image1->Bitmap(), expected, paFramed);
        expected = QImage();

        std::vector<Sample> show;
        std::vector<Sample> bareRuns;
        for (int run = 0; run < fRuns; ++run) {
            show.push_back(Measure([&] { fForm.ShowImage(group); }));
            // The window repaints outside the timing, as it would after the command.
            QCoreApplication::processEvents();
            bareRuns.push_back(Measure(bare));
        }
        const auto median = [](const std::vector<Sample> &paSamples, double Sample::*paField) {
            std::vector<double> values;
            for (const Sample &sample : paSamples)
                values.push_back(sample.*paField);
            return Median(values);
        };
        const auto faults = [this](const std::vector<Sample> &paSamples) {
            long total = 0;
            for (const Sample &sample : paSamples)
                total += sample.Faults;
            return double(total) / fRuns;
        };
        const QString name = paStill.Name + (paFramed ? QLatin1String("-framed") : QString());
        const double showMs = median(show, &Sample::CpuMs);
        const double bareMs = median(bareRuns, &Sample::CpuMs);
        std::printf("still file=%s show_ms=%.3f bare_ms=%.3f ratio=%.2f\n", qPrintable(name),
                    showMs, bareMs, showMs / bareMs);
        std::fflush(stdout);
        std::fprintf(stderr,
                     "still-detail file=%s wall_show_ms=%.3f wall_bare_ms=%.3f show_faults=%.1f "
                     "bare_faults=%.1f\n",
                     qPrintable(name), median(show, &Sample::WallMs),
                     median(bareRuns, &Sample::WallMs), faults(show), faults(bareRuns));
        if (!correct)
            std::fprintf(stderr, "%s: the shown bitmap is not the still as expected\n",
                         qPrintable(path));
        return correct;
    }

private:
    TForm1 &fForm;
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

int RunAll(int paRuns) {
    // No underscore in the folder's path: underscores decide a path's set.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvanta-bench-XXXXXX"));
    if (!folder.isValid())
        throw std::runtime_error("cannot make a temporary folder");

    const QImage small = PhotoLike(PictureArea::Width, PictureArea::Height, 1);
    const QImage large = PhotoLike(4000, 3000, 2);
    const QImage huge = PhotoLike(8000, 6000, 3);
    const QImage square = PhotoLike(6000, 6000, 4);
    const std::vector<Still> stills = {
        {QStringLiteral("jpeg-720x576"), QStringLiteral("jpg"), small, "jpegsmall_1",
         "jpegsmallframed_1"},
        {QStringLiteral("jpeg-4000x3000"), QStringLiteral("jpg"), large, "jpeglarge_1",
         "jpeglargeframed_1"},
        {QStringLiteral("bmp-720x576"), QStringLiteral("bmp"), small, "bmpsmall_1",
         "bmpsmallframed_1"},
        {QStringLiteral("jpeg-8000x6000"), QStringLiteral("jpg"), huge, "jpeghuge_1",
         "jpeghugeframed_1"},
        {QStringLiteral("progressive-4000x3000"), QStringLiteral("jpg"), large,
         "progressivelarge_1", "progressivelargeframed_1", TJFLAG_PROGRESSIVE},
        {QStringLiteral("bmp-6000x6000"), QStringLiteral("bmp"), square, "bmpsquare_1",
         "bmpsquareframed_1"},
    };

    // Every still goes into a complete set (clip, description, bitmap and JPEG) and into an
    // incomplete one (only the still); the other still of a complete set is never read. Both
    // copies are written alike, in one write each: how a file was written changes how fast the
    // page cache hands it back.
    QStringList files;
    QStringList hugeSet;
    for (const Still &still : stills) {
        const QString complete = folder.filePath(still.Complete);
        const QString framed = folder.filePath(still.Framed);
        const QString name = QStringLiteral("_x.") + still.Kind;
        const bool jpeg = still.Kind == QLatin1String("jpg");
        const QByteArray content =
            jpeg ? EncodeJpeg(still.Source, still.JpegFlags) : EncodeBitmap24(still.Source);
        WriteWholeFile(complete + name, content);
        WriteWholeFile(framed + name, content);
        if (jpeg)
            WriteWholeFile(complete + QStringLiteral("_x.bmp"), EncodeBitmap24(small));
        else
            WriteWholeFile(complete + QStringLiteral("_x.jpg"), EncodeJpeg(small));
        WriteWholeFile(complete + QStringLiteral("_x.avi"), "RIFF");
        WriteWholeFile(complete + QStringLiteral("_x.xml"), "<recording/>");
        QStringList set;
        for (const char *kind : {"avi", "xml", "bmp", "jpg"})
            set << complete + QStringLiteral("_x.") + QLatin1String(kind);
        if (still.Source.size() == huge.size() && jpeg && still.JpegFlags == 0)
            hugeSet = set;
        files << set << framed + name;
    }

    bool correct = true;
    {
        ScriptedDialogs dialogs;
        TForm1 form(&dialogs);
        form.show();
        QCoreApplication::processEvents();
        form.ListOfGroups->AddFilesToGroups(ToExactPaths(files).Paths);

        StillBench bench(form, paRuns);
        for (const Still &still : stills)
            correct &= bench.Run(still, folder.filePath(still.Complete), false);
        for (const Still &still : stills)
            correct &= bench.Run(still, folder.filePath(still.Framed), true);
        // Nothing here should ask a question or open the dialog.
        for (const QString &error : dialogs.Errors)
            std::fprintf(stderr, "error box: %s\n", qPrintable(error));
        correct &= dialogs.Errors.isEmpty();
    }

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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.value(0) == QLatin1String("--show-memory"))
            return MeasureShowMemory(arguments.mid(1));
        if (arguments.value(0) == QLatin1String("--bare-memory"))
            return MeasureBareMemory(arguments.value(1));
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
        return RunAll(runs);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_still: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
