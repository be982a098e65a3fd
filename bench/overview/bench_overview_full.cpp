// The overview full screen, in the window's own process on Qt's offscreen platform with a screen
// of 1920 x 1080: F11, a rest on the first set, then G until the sixteen cells of the first page
// hold their thumbnails, and Page Down until each next page's do. The cells are cut from the
// screen (480 x 270); the stills are 1920 x 1080 JPEGs, as an HD camera takes them.
//
//   bench_overview_full

#include "Figures.h"
#include "FullScreen.h"
#include "JpegWriter.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "TForm1.h"
#include "TemporaryFolder.h"
#include "ThumbnailLoader.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr double kGoalEnterMs = 50; // G after a rest: sixteen cells
constexpr double kGoalPageMs = 100; // Page Down: a whole page, 90th percentile
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
const int kPages = SmokeOr(2, 8);
constexpr int kPageSize = 16;

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

// Effects: the four files of set paSet in paFolder, its still a grey of its own.
void WriteSet(const std::string &paFolder, int paSet) {
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 3,
                                      static_cast<unsigned char>(40 + paSet * 5 % 200));
    const std::vector<unsigned char> jpeg =
        JpegBytes(pixels.data(), kWidth, kHeight, std::size_t(kWidth) * 3, JpegPixels::Rgb);
    char stem[64];
    std::snprintf(stem, sizeof stem, "%s/cam1_1216-%04d_gate", paFolder.c_str(), paSet);
    std::ofstream(std::string(stem) + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char *>(jpeg.data()), std::streamsize(jpeg.size()));
    for (const char *kind : {".avi", ".xml", ".bmp"})
        std::ofstream(std::string(stem) + kind) << "-";
}

// Effects: the event loop runs until every cell of paGrid up to paCells shows its picture, or
// the deadline; the milliseconds it took, or a miss.
double UntilFilled(const OverviewGrid &paGrid, int paCells, const QElapsedTimer &paSince) {
    while (paSince.elapsed() < 10'000) {
        bool filled = true;
        for (int cell = 0; cell < paCells && filled; ++cell)
            filled = paGrid.Cell(cell).Shows == GridCell::Content::Picture;
        if (filled)
            return paSince.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    CountMissed(1);
    return 10'000;
}

// Effects: the event loop runs for paMs.
void Rest(int paMs) {
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < paMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORVANTA_SCREEN_CONFIG);
    QApplication application(argc, argv);
    const TemporaryFolder folder;
    const int sets = kPages * kPageSize;
    for (int set = 0; set < sets; ++set)
        WriteSet(folder.Path(), set);
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    const QString path = QString::fromStdString(folder.Path());
    form.OpenNamedPaths({path}, path);
    form.Full->ToggleFullScreen->trigger();
    if (!form.Full->IsUp()) {
        std::fprintf(stderr, "full screen did not come up\n");
        return 1;
    }
    // The rest on the first set, after which the page's thumbnails are read ahead.
    Rest(1000);
    QElapsedTimer entered;
    entered.start();
    form.Overview->ToggleOverview->trigger();
    const double enterMs = UntilFilled(*form.Overview->Grid1, kPageSize, entered);
    // Page Down a page at a time, resting a moment on each as a reviewer does; then back to the
    // first page and Page Down again the moment each page is whole, so that the next one has no
    // time to be read ahead.
    std::vector<double> pages;
    std::vector<double> rushed;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            form.FirstGroup->trigger();
            UntilFilled(*form.Overview->Grid1, kPageSize, entered);
            form.Overview->Thumbnails->ForgetAll();
            form.Overview->ToggleOverview->trigger();
            form.Overview->ToggleOverview->trigger();
            UntilFilled(*form.Overview->Grid1, kPageSize, entered);
        }
        for (int page = 1; page < kPages; ++page) {
            if (pass == 0)
                Rest(300);
            QElapsedTimer pressed;
            pressed.start();
            form.NextGroup->trigger();
            (pass == 0 ? pages : rushed)
                .push_back(UntilFilled(*form.Overview->Grid1, kPageSize, pressed));
        }
    }
    const double p90 = Percentile(pages, 0.9);
    std::printf("overview full size=%dx%d cell=%dx%d enter_ms=%.1f goal<=%.0f met=%s\n", kWidth,
                kHeight, form.Overview->Grid1->CellSize().width(),
                form.Overview->Grid1->CellSize().height(), enterMs, kGoalEnterMs,
                Met(enterMs <= kGoalEnterMs));
    std::printf("overview full page_median_ms=%.1f page_p90_ms=%.1f page_max_ms=%.1f goal<=%.0f "
                "met=%s pages=%zu\n",
                Percentile(pages, 0.5), p90, Percentile(pages, 1.0), kGoalPageMs,
                Met(p90 <= kGoalPageMs), pages.size());
    const double rushedP90 = Percentile(rushed, 0.9);
    std::printf("overview full unrested page_median_ms=%.1f page_p90_ms=%.1f page_max_ms=%.1f "
                "goal<=%.0f met=%s pages=%zu\n",
                Percentile(rushed, 0.5), rushedP90, Percentile(rushed, 1.0), kGoalPageMs,
                Met(rushedP90 <= kGoalPageMs), rushed.size());
    std::fflush(stdout);
    return EndStatus();
}
