#include "GstStoryboardWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A flushing seek restarts the decoder, its threads filling anew before a frame comes out: it
// pays where it passes over more frames than that.
constexpr int SeekPaysFrames = 8;

// The frame cell paCell of paCells falls in, of paFrames.
int CellFrame(int paFrames, int paCell, int paCells) {
    return static_cast<int>(std::floor(double(paFrames) * (2 * paCell + 1) / (2 * paCells)));
}

} // namespace

bool KeysSparserThanCells(int paFrames, const std::vector<int> &paKeys, int paCells) {
    if (paKeys.empty() || static_cast<int>(paKeys.size()) >= paFrames)
        return false;
    int last = -1;
    for (int cell = 0; cell < paCells; ++cell) {
        const double frame = double(paFrames) * (2 * cell + 1) / (2 * paCells);
        // The same nearest key frame as the seek for the cell takes.
        const int key =
            *std::min_element(paKeys.begin(), paKeys.end(), [frame](int paLeft, int paRight) {
                return std::abs(paLeft - frame) < std::abs(paRight - frame);
            });
        if (key == last)
            return true;
        last = key;
    }
    return false;
}

std::vector<bool> WalkSeeks(int paFrames, const std::vector<int> &paKeys, int paCells) {
    std::vector<bool> seeks(static_cast<std::size_t>(paCells), false);
    for (int cell = 0; cell < paCells; ++cell) {
        // Where the decode stands: at the cell before's frame, or at the first once opened.
        const int before = cell > 0 ? CellFrame(paFrames, cell - 1, paCells) : 0;
        const int frame = CellFrame(paFrames, cell, paCells);
        // The key frame a seek to the cell's moment decodes from.
        const auto after = std::upper_bound(paKeys.begin(), paKeys.end(), frame);
        if (after != paKeys.begin() && *(after - 1) - before > SeekPaysFrames)
            seeks[static_cast<std::size_t>(cell)] = true;
    }
    return seeks;
}

StoryboardWalk::StoryboardWalk(std::vector<GstClockTime> paMoments, std::vector<bool> paSeeks,
                               GstClockTime paFrameNs)
    : fMoments(std::move(paMoments)), fSeeks(std::move(paSeeks)), fFrameNs(paFrameNs) {}

void StoryboardWalk::Watch(const std::shared_ptr<StoryboardWalk> &paWalk, GstPad *paPad) {
    // The probe holds the walk as long as the pad may call it.
    gst_pad_add_probe(
        paPad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
        OnData, new std::shared_ptr<StoryboardWalk>(paWalk),
        [](gpointer paHeld) { delete static_cast<std::shared_ptr<StoryboardWalk> *>(paHeld); });
}

bool StoryboardWalk::Seeks(int paCell) const {
    return paCell >= 0 && paCell < static_cast<int>(fSeeks.size()) &&
           fSeeks[static_cast<std::size_t>(paCell)];
}

int StoryboardWalk::NextSeek(int paCell) const {
    int cell = paCell + 1;
    while (cell < static_cast<int>(fSeeks.size()) && !Seeks(cell))
        ++cell;
    return cell;
}

void StoryboardWalk::AwaitSeek(int paCell) {
    std::lock_guard lock(fMutex);
    fNext = paCell;
    fHeld = true;
}

int StoryboardWalk::ServedUntil(int paCell, const GstBuffer *paBuffer) const {
    if (!GST_BUFFER_PTS_IS_VALID(paBuffer))
        return paCell;
    const GstClockTime end =
        GST_BUFFER_PTS(paBuffer) +
        (GST_BUFFER_DURATION_IS_VALID(paBuffer) ? GST_BUFFER_DURATION(paBuffer) : fFrameNs);
    int cell = std::max(paCell, 0);
    while (cell < static_cast<int>(fMoments.size()) &&
           fMoments[static_cast<std::size_t>(cell)] < end)
        ++cell;
    return cell;
}

GstPadProbeReturn StoryboardWalk::OnData(GstPad *, GstPadProbeInfo *paInfo, gpointer paHeld) {
    StoryboardWalk &walk = **static_cast<std::shared_ptr<StoryboardWalk> *>(paHeld);
    if (GST_PAD_PROBE_INFO_TYPE(paInfo) & GST_PAD_PROBE_TYPE_BUFFER)
        return walk.Take(GST_PAD_PROBE_INFO_BUFFER(paInfo));
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(paInfo);
    if (event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        // What comes from here on is the seek's.
        std::lock_guard lock(walk.fMutex);
        walk.fHeld = false;
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn StoryboardWalk::Take(GstBuffer *paBuffer) {
    std::lock_guard lock(fMutex);
    if (fHeld)
        return GST_PAD_PROBE_DROP;
    const int until = ServedUntil(fNext, paBuffer);
    if (until == fNext)
        return GST_PAD_PROBE_DROP;
    fNext = until;
    // The reader seeks next; the frames decoded meanwhile go nowhere.
    fHeld = Seeks(fNext);
    return GST_PAD_PROBE_OK;
}
