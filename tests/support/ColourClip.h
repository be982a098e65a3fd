#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <vector>

// A clip whose every frame is one flat colour, told by the frame's number, so a test can tell
// from any frame's pixels which frame it is. Made with GStreamer's own tools
// (gstreamer1.0-tools), the frames written to gst-launch-1.0 as raw pixels.
namespace ColourClip {

enum class Codec {
    Mjpeg, // every frame a key frame
    H264, // a key frame every KeyInterval frames and nowhere else (x264: gstreamer1.0-plugins-ugly)
};

struct Shape {
    Codec Kind = Codec::Mjpeg;
    int Frames = 0;
    int Rate = 0; // frames a second
    int KeyInterval = 0;
    QSize Size{64, 48};
};

// The colour of frame paIndex; neighbouring frames differ widely in every case.
QColor FrameColour(int paIndex);
// The frame whose colour is nearest paPixel's, among paFrames.
int FrameOf(QRgb paPixel, int paFrames);
// The numbers of the clip's video frames its AVI index marks as key frames, in order; empty when
// the file has no index.
std::vector<int> KeyFrames(const QString &paPath);
// The frame cell paCell of paCells in a storyboard of the clip shows: the key frame of paKeys
// nearest the cell's moment when each cell has a nearest key frame of its own, else (every frame a
// key frame, paKeys empty, or key frames further apart than the cells) the one the moment falls in.
int StoryboardFrame(const Shape &paShape, const std::vector<int> &paKeys, int paCell, int paCells);
// Effects: writes the clip paShape describes to paPath. Returns an empty text, or why it failed.
QString Make(const QString &paPath, const Shape &paShape);

} // namespace ColourClip
