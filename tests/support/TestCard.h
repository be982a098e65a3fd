#pragma once

#include <QSize>
#include <QString>

// A clip of GStreamer's moving test card in H.264, made with its own tools (gstreamer1.0-tools)
// and x264 (gstreamer1.0-plugins-ugly), which takes any size where OpenH264 stops at 4096 x 2304.
// Its frames are told apart by nothing but their place: it is for sizes and memory, not pixels.
namespace TestCard {

// Effects: writes a clip of paFrames frames of paSize at paRate a second to paPath. Returns an
// empty text, or why it failed.
QString MakeH264(const QString &paPath, QSize paSize, int paFrames, int paRate);

} // namespace TestCard
