#pragma once

#include <QByteArray>

#include <vector>

// Returns: true when the file at the name bytes paFileName is an AVI whose data ends before the
// first chunk of its 'movi' list is whole: a recording stopped right after its headers, which
// holds no frame. False for anything else, including a file that cannot be read, which the device
// itself reports. Reads the headers alone; may wait on the file system.
bool EndsBeforeItsFirstFrame(const QByteArray &paFileName);

// The video frames an AVI's index lists, and which of them are key frames.
struct AviKeyFrames {
    int Frames = 0;        // 0 when the file has no index, or is no AVI
    std::vector<int> Keys; // the key frames' numbers, counted from 0, in order
};

// Returns: what the index at the end of the AVI at the name bytes paFileName says of its first
// video stream's frames. Reads the chunks' headers and the index alone; may wait on the file
// system.
AviKeyFrames ReadAviKeyFrames(const QByteArray &paFileName);
