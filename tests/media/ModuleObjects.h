#pragma once

// The media module's own count of what its clips and reads have allocated, through the entry
// point it exports, for the media tests; the module under test has been loaded by the time it is
// asked, and this finds the same one.

#include "ClipDevice.h"

#include <QLibrary>

inline ClipObjectCounts LiveObjects() {
    static const auto count = reinterpret_cast<CountClipObjectsFunction>(
        QLibrary::resolve(QStringLiteral(ORVANTA_MEDIA_MODULE), CountClipObjectsSymbol));
    if (count == nullptr)
        qFatal("the media module exports no count of its objects");
    return count();
}
