#pragma once

// The cold shows: showing a still through the window, from ShowImage until the pixels are in
// the shown bitmap (also when the read outlasts the window's patience and the still arrives
// later), against the bare work it cannot avoid.
//
// Every timed show reads its still from disk and decodes it. The window's loader keeps the last
// stills it read. A sample of the 720 x 576 stills shows more sets than it keeps, each with a file
// of its own, round and round, so each show comes to a still forgotten and evicts the oldest kept
// one, as a walk through many sets does; before a sample of a large still, shown once a sample,
// the window shows as many sets of tiny stills as the loader keeps, which pushes every other
// still out. As many sets without a still as the window reads ahead lie between any two sets
// with one, so a show finds no neighbour to read ahead. The loader's count of files read must
// grow by exactly the timed shows, during the sample and after it has settled, or the line is
// reported and the run fails; the overview's thumbnails, which the window reads once it rests on
// a set, are not read at all. Each show is a single step, as a key pressed once; a held key, which
// does not wait for its still, is bench_walk's. The "-kept" lines time showing a still that the
// loader still keeps. The 720 x 576 stills are shown several per sample, each sample's figure
// divided by the number of shows, so that the fraction of a millisecond that each takes stands
// clear of the clock's noise.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A still the cold shows time, and how.
struct Still {
    QString Name;   // as printed
    QString Kind;   // "jpg" or "bmp"
    QSize Size;     // of the picture written to disk
    unsigned Seed;  // of the picture; the same seed and size make the same picture
    QString Prefix; // of its complete sets, before the copy's number; "framed" added for the others
    bool Progressive; // JPEG only
    int Batch;        // shows per sample, each of a set of its own; more than the loader keeps, and
                      // each show evicts the oldest kept still, as a walk through many sets does
    double Goal;      // the ratio the show should stay within; 0 for none
    bool Kept;        // also time showing it again while the loader keeps it
};

// The stills timed, in the order their lines come.
const std::vector<Still> &Stills();

// Which sets of a still a line shows, and how.
enum class Line { Complete, Kept, Framed };

// Effects: writes into paFolder the sets of every still of Stills(), the tiny stills' sets that
// make the loader forget and the spacers between them, and a ring file that lists them in the
// order they are filed; returns the ring file. The complete set of the 8000 x 6000 JPEG still
// goes to paHugeSet.
QString WriteRing(const QTemporaryDir &paFolder, QStringList &paHugeSet);

// Effects: times every line of every still, each in a process of its own, on the sets of
// paRingFile; false when one fails.
bool RunColdShows(int paRuns, const QString &paRingFile);

// In a process of its own: files the sets listed in paRingFile, one path a line, into a window
// and times paStill's line there.
int TimeLine(const Still &paStill, Line paLine, int paRuns, const QString &paRingFile);
