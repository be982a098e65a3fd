#pragma once

#include "ClipDevice.h"
#include "RegularFile.h"

#include <QByteArray>

#include <gst/gst.h>

// What the clip's file says of itself, read ahead of the pipeline: the device's errors do not tell
// an empty file from one it cannot make out, nor does a clip cut short end otherwise than whole.
struct ClipFileExtent {
    bool Regular = false; // a regular file; for anything else the rest is unknown
    RegularFile::Refusal Refusal = RegularFile::Refusal::CannotOpen; // None when Regular
    qint64 Size = 0;                                                 // its size in bytes
    qint64 Declared = 0; // the size its RIFF header gives; 0 when it has none

    bool Empty() const { return Regular && Size == 0; }
    // A pipe, a socket, a device or a folder stands in the file's place: the device is never
    // handed it, as a pipe would hold its opening for good.
    bool NotRegular() const {
        return Refusal != RegularFile::Refusal::None && Refusal != RegularFile::Refusal::CannotOpen;
    }
    // The failure of a clip that is NotRegular(), saying what stands there.
    ClipFailure NotRegularFailure() const {
        return {ClipFault::NotRegular, 0, NotRegularText(Refusal)};
    }
    // A file shorter than its header says was cut short; one without a size in it never counts.
    bool CutShort() const { return Regular && Declared > Size; }
};

// Effects: reads the size and the RIFF header of the file whose name is the bytes paFileName, and
// nothing from a file that is not regular (a pipe would lose what is read). May wait on the file.
ClipFileExtent ReadClipFileExtent(const QByteArray &paFileName);

// Returns: the kind of paError, an error the pipeline posted while playing from paStandMs, for
// the file paExtent tells of.
ClipFailure FailureOf(const GError &paError, const ClipFileExtent &paExtent, qint64 paStandMs);
