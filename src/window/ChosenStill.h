#pragma once

#include "FileNames.h"
#include "Group.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StillLoader.h"

#include <string>
#include <vector>

// The still of the kind the radio group chooses, for the single view and the overview alike.

inline bool ShowsJpeg(const RadioGroup &paChoice) {
    return paChoice.ItemIndex() == PictureArea::JpegKind;
}

// The still of the chosen kind, or none.
inline std::u16string StillOf(const tGroup &paGroup, const RadioGroup &paChoice) {
    return paGroup.File(ShowsJpeg(paChoice) ? Kind::Jpg : Kind::Bmp);
}

// Effects: appends paGroup's stills of both kinds, those it has.
inline void AppendStills(const tGroup &paGroup, std::vector<std::u16string> &paStills) {
    for (const Kind kind : {Kind::Bmp, Kind::Jpg})
        if (paGroup.HasFile(kind))
            paStills.push_back(paGroup.File(kind));
}

inline StillKey KeyOf(const std::u16string &paFile, const RadioGroup &paChoice) {
    return {ToQString(paFile), ShowsJpeg(paChoice) ? StillFormat::Jpeg : StillFormat::Bitmap};
}
