#pragma once

#include "ClipDevice.h"

#include <QString>

// Returns: where the media device module stands: beside the installed program, or in the build
// tree.
QString ClipModulePath();

// The media device module as loaded for the process: its entries, or none with why.
struct LoadedClipModule {
    CreateClipBackendFunction CreateBackend = nullptr;
    ReadStoryboardFunction ReadStoryboard = nullptr;
    QString Error; // why an entry is missing
};

// Effects: loads the module and the libraries its clips need, once for the process, on the first
// caller's thread (which waits while it loads, as do callers meanwhile); never unloads it, since
// the device's objects live as long as their owners. Returns what was loaded.
const LoadedClipModule &ClipModule();
