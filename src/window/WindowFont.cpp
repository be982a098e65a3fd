#include "WindowFont.h"

#include <QFontDatabase>
#include <QString>

namespace {
const char *const Family = "Tahoma";
const int PointSize = 8;
// Where Debian's fonts-wine puts its Tahoma.
const char *const TahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

bool AddTahoma() {
    if (QFontDatabase::addApplicationFont(QString::fromUtf8(TahomaFile)) >= 0)
        return true;
    qWarning("%s cannot be read (package fonts-wine); captions may not fit their controls",
             TahomaFile);
    return false;
}
} // namespace

QFont WindowFont() {
    // Added once; the font database keeps it for the rest of the run.
    static const bool tahomaAdded = AddTahoma();
    Q_UNUSED(tahomaAdded);
    QFont font(QString::fromUtf8(Family));
    font.setPointSize(PointSize);
    return font;
}
