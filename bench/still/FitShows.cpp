#include "FitShows.h"

#include "StillWork.h"

#include "PictureArea.h"
#include "ProcessMemory.h"
#include "Smoke.h"
#include "StillBytes.h"
#include "StillLoader.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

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
    const double reusedMs = MedianMs(reusedRuns, &Sample::CpuMs);
    const double eighthMs = MedianMs(eighthRuns, &Sample::CpuMs);
    const double oneEighthMs = MedianMs(oneEighthRuns, &Sample::CpuMs);
    reused = Pixels();
    // Fitting is repeated all day: the memory it leaves behind must stay flat.
    const int RepeatedShows = SmokeOr(2, 200);
    const double restMb = ProcessMemory::ResidentMb();
    for (int repeat = 0; repeat < RepeatedShows; ++repeat) {
        loader.ForgetAll();
        show();
    }
    const double repeatedMb = ProcessMemory::ResidentMb();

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

    const double showMs = MedianMs(shows, &Sample::CpuMs);
    const double bareMs = MedianMs(bares, &Sample::CpuMs);
    const double ratio = showMs / bareMs;
    std::printf("fit %dx%d show_ms=%.3f bare_full_decode_ms=%.3f ratio=%.2f goal<=%.2f met=%s\n",
                paStill.Size.width(), paStill.Size.height(), showMs, bareMs, ratio, paStill.Goal,
                ratio <= paStill.Goal ? "yes" : "no");
    std::printf("fit-memory %dx%d shows=%d resident_before_mb=%.1f resident_after_mb=%.1f\n",
                paStill.Size.width(), paStill.Size.height(), RepeatedShows, restMb, repeatedMb);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "fit-detail %dx%d wall_show_ms=%.3f wall_bare_ms=%.3f fitted=%dx%d "
                 "bare_decode_at_%d_eighths_ms=%.3f ratio_floor=%.2f "
                 "bare_decode_at_1_eighth_ms=%.3f ratio_below_any_scaling=%.2f "
                 "bare_full_decode_into_used_memory_ms=%.3f ratio_to_it=%.2f\n",
                 paStill.Size.width(), paStill.Size.height(), MedianMs(shows, &Sample::WallMs),
                 MedianMs(bares, &Sample::WallMs), shown.width(), shown.height(), eighths, eighthMs,
                 eighthMs / bareMs, oneEighthMs, oneEighthMs / bareMs, reusedMs, showMs / reusedMs);
    if (!correct)
        std::fprintf(stderr, "%s: the fitted still is not the picture scaled as expected\n",
                     qPrintable(paPath));
    if (!readAsTimed)
        std::fprintf(stderr, "%s: a timed show did not read the file exactly once\n",
                     qPrintable(paPath));
    return correct && readAsTimed ? EXIT_SUCCESS : EXIT_FAILURE;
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
                       EncodedJpeg(PhotoLike(still.Size.width(), still.Size.height(), still.Seed)));
        correct &= RunChild({"--fit", QString::number(index), QString::number(paRuns), path});
    }
    return correct;
}
