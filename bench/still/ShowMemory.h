#pragma once

// The peak resident memory of showing the largest JPEG through a window at rest, beside that of
// the bare decode of the same file. Each is measured in a fresh process of its own, so that
// memory freed by earlier work cannot hide what the show needs.

#include <QString>
#include <QStringList>

// In a process of its own: files paFiles into a window, lets it come to rest, then shows the
// first set (whose JPEG still is the large one) and prints the resident memory at rest and at
// its peak, in kilobytes.
int MeasureShowMemory(const QStringList &paFiles);

// In a process of its own: the same for the bare work, reading the file and decoding all of it.
int MeasureBareMemory(const QString &paPath);

// Effects: measures both for the complete set paHugeSet, each in a process of its own, and
// prints the line; throws std::runtime_error when a measurement fails.
void PrintShowMemory(const QStringList &paHugeSet);
