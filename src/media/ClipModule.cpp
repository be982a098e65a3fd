/*
 * Finds the media module, loads it on first use and resolves its entry points into one result
 * shared by the whole process.
 */
#include "ClipModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

QString ClipModulePath() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral(ORVANTA_MEDIA_MODULE_INSTALLED);
    if (QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(ORVANTA_MEDIA_MODULE_BUILD_PATH);
}

const LoadedClipModule &ClipModule() {
    // The initialiser runs once even when several threads call together; a failed load is kept as
    // well and not tried again.
    static const LoadedClipModule loaded = [] {
        // Held from a static, never unloaded: the player and the storyboards share it.
        static QLibrary *const module = new QLibrary(ClipModulePath());
        LoadedClipModule entries;
        const auto load =
            reinterpret_cast<LoadClipLibrariesFunction>(module->resolve(LoadClipLibrariesSymbol));
        entries.CreateBackend =
            reinterpret_cast<CreateClipBackendFunction>(module->resolve(CreateClipBackendSymbol));
        entries.ReadStoryboard =
            reinterpret_cast<ReadStoryboardFunction>(module->resolve(ReadStoryboardSymbol));
        // Runs before the entries are handed out, since a storyboard may be read only once the
        // libraries are loaded.
        if (load != nullptr)
            load();
        if (entries.CreateBackend == nullptr || entries.ReadStoryboard == nullptr)
            entries.Error = module->errorString();
        return entries;
    }();
    return loaded;
}
