#pragma once

#include "FileNames.h"
#include "Group.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StillLoader.h"

#include <string>

// The still of the kind the radio group chooses, for the single view and the overview alike.

inline bool ShowsJpeg(const RadioGroup &paChoice) {
    return paChoice.ItemIndex() == PictureArea::JpegKind;
}

// The still of the chosen kind, or none.
inline const std::u16string &StillOf(const tGroup &paGroup, const RadioGroup &paChoice) {
    return ShowsJpeg(paChoice) ? paGroup.JpgFile : paGroup.BmpFile;
}

inline StillKey KeyOf(const std::u16string &paFile, const RadioGroup &paChoice) {
    return {ToQString(paFile), ShowsJpeg(paChoice) ? StillFormat::Jpeg : StillFormat::Bitmap};
}
