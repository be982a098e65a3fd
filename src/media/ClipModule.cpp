/*
 * Finds the device module's path at run time, preferring an installed copy over the build tree's.
 */
#include "ClipModule.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ClipModulePath() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral(ORVANTA_MEDIA_MODULE_INSTALLED);
    if (QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(ORVANTA_MEDIA_MODULE_BUILD_PATH);
}
