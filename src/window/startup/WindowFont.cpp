#include "WindowFont.h"

#include <QFontDatabase>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace {
const char *const Family = "Tahoma";
const int PointSize = 8;
// Where Debian's fonts-wine puts its Tahoma.
const char *const TahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// The configuration being read; waited for by WindowFont(), or at exit if no window was made.
std::future<void> &FontLoading() {
    static std::future<void> loading;
    return loading;
}

// Waits for the read StartLoadingFonts() began, so that Qt does not start a second one beside it.
void WaitForFonts() {
    std::future<void> &loading = FontLoading();
    if (loading.valid())
        loading.wait();
}

bool AddTahoma() {
    WaitForFonts();
    if (QFontDatabase::addApplicationFont(QString::fromUtf8(TahomaFile)) >= 0)
        return true;
    qWarning("%s cannot be read (package fonts-wine); captions may not fit their controls",
             TahomaFile);
    return false;
}
} // namespace

void StartLoadingFonts() {
    std::future<void> &loading = FontLoading();
    if (loading.valid())
        return;
    try {
        loading = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: the font database reads the configuration when it is first used.
    }
}

QFont WindowFont() {
    // Added once; the font database keeps it for the rest of the run.
    static const bool tahomaAdded = AddTahoma();
    Q_UNUSED(tahomaAdded);
    QFont font(QString::fromUtf8(Family));
    font.setPointSize(PointSize);
    return font;
}
