/*
 * Keeps process-wide atomic counts of pipelines and frames; a GObject weak reference lowers the
 * pipeline count, while frames need a matching CountFrame(false).
 */
#include "LiveClipObjects.h"

#include <atomic>

namespace {

std::atomic<int> gPipelines{0};
std::atomic<int> gFrames{0};

void PipelineFinalized(gpointer, GObject *) {
    --gPipelines;
}

} // namespace

void CountPipeline(GstElement *paPipeline) {
    ++gPipelines;
    g_object_weak_ref(G_OBJECT(paPipeline), PipelineFinalized, nullptr);
}

void CountFrame(bool paMade) {
    gFrames += paMade ? 1 : -1;
}

ClipObjectCounts LiveClipObjects() {
    return {gPipelines.load(), gFrames.load()};
}
