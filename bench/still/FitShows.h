#pragma once

// The fitted shows: a still fitted into the picture area, through the window's loader with a
// Fit key, the loader made to forget it before each show so that every show reads and decodes
// the file, against a bare TurboJPEG decode of the whole file at full size (reading it
// included). Beside them on stderr: TurboJPEG's decode at the eighth the fitted read uses and at
// one eighth, and the full decode into memory it has already touched. Each is followed by the
// resident memory before and after a couple of hundred more fitted shows.

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// A still that the "fit" lines show fitted, and the ratio to the bare decode it should stay within.
struct FitStill {
    QSize Size;
    unsigned Seed;
    double Goal;
};

// The stills fitted, each timed in a process of its own.
const std::vector<FitStill> &FitStills();

// In a process of its own: times fitting the JPEG still at paPath, paStill's, and prints its line.
int TimeFit(const FitStill &paStill, int paRuns, const QString &paPath);

// Effects: writes the fitted stills into paFolder and times each in a process of its own; false
// when one fails.
bool RunFits(const QTemporaryDir &paFolder, int paRuns);
