#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <vector>

// A storyboard of a clip whose key frames lie further apart than its cells, read by decoding
// forward from a key frame to each cell's moment: a cell whose moment lies in the stretch the
// last cell's decode has reached reads on, one with a key frame well before it seeks there. Only
// the frames the cells show reach the scaler.

// Returns: whether cells spread evenly over a clip of paFrames frames, paKeys its key frames'
// numbers in order, would share key frames: some two cells' nearest key frames are the same.
bool KeysSparserThanCells(int paFrames, const std::vector<int> &paKeys, int paCells);
// Returns: for a walk through the clip, which cells a seek reaches; the others read on from the
// cell before, the first from the clip's first frame, where opening it left the decode.
std::vector<bool> WalkSeeks(int paFrames, const std::vector<int> &paKeys, int paCells);

// The frames a walk lets through to the sink: each cell's, in order, and nothing while a seek is
// on its way. The reader and the pipeline's streaming thread share it.
class StoryboardWalk {
public:
    // Requires: paMoments rising, one a cell; paFrameNs > 0, the length of one frame.
    StoryboardWalk(std::vector<GstClockTime> paMoments, std::vector<bool> paSeeks,
                   GstClockTime paFrameNs);

    // Effects: from now on the buffers reaching paPad are those of paWalk's cells still to come,
    // a buffer serving every cell whose moment it covers; the pad holds paWalk meanwhile.
    static void Watch(const std::shared_ptr<StoryboardWalk> &paWalk, GstPad *paPad);
    // Returns: whether a seek reaches paCell; otherwise it reads on from the cell before.
    bool Seeks(int paCell) const;
    // Returns: the first cell after paCell a seek reaches; the cells' count when none does.
    int NextSeek(int paCell) const;
    // Effects: the cells from paCell on are waited for, nothing passing until the next flush: for
    // a seek to paCell's moment.
    void AwaitSeek(int paCell);
    // Returns: the first cell from paCell on that paBuffer's frame does not serve; paCell when it
    // serves none.
    int ServedUntil(int paCell, const GstBuffer *paBuffer) const;

private:
    static GstPadProbeReturn OnData(GstPad *paPad, GstPadProbeInfo *paInfo, gpointer paWalk);
    GstPadProbeReturn Take(GstBuffer *paBuffer);

    const std::vector<GstClockTime> fMoments;
    const std::vector<bool> fSeeks;
    const GstClockTime fFrameNs;
    std::mutex fMutex;  // guards the two below, between the reader and the streaming thread
    int fNext = 0;      // the first cell no buffer has served yet
    bool fHeld = false; // a seek is on its way: what comes before its flush is dropped
};
