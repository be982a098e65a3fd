#pragma once

#include <QByteArray>

// Returns: true when the file at the name bytes paFileName is an AVI whose data ends before the
// first chunk of its 'movi' list is whole: a recording stopped right after its headers, which
// holds no frame. False for anything else, including a file that cannot be read, which the device
// itself reports. Reads the headers alone; may wait on the file system.
bool EndsBeforeItsFirstFrame(const QByteArray &paFileName);
