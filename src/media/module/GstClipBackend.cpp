// The clip device on GStreamer, built as a module the player loads on first use.
#include "ClipDevice.h"
#include "GstClip.h"
#include "GstStoryboard.h"
#include "LiveClipObjects.h"
#include "WorkerThreads.h"

#include <gst/gst.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

namespace {

// Above a 720 x 576 still's pixels, so that walking reuses the heap, and below any decoded frame
// of 1280 x 720 or more, which is mapped on its own and unmapped when freed.
constexpr int MapThresholdBytes = 2 * 1024 * 1024;
// How long the backend, going with its player, waits for pipelines still being torn down, in all.
constexpr std::chrono::milliseconds CloseDeadline{2000};

class GstClipBackend : public ClipBackend {
public:
    GstClipBackend() { fCloser.SetStopDeadline(CloseDeadline); }
    // Clips closed just before have their teardown still queued: it runs now, so no pipeline is
    // left playing, unless a clip stalled on its file holds the thread past the deadline.
    ~GstClipBackend() override {
        const auto deadline = std::chrono::steady_clock::now() + CloseDeadline;
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> tornDown = done->get_future();
        fCloser.Post([done] { done->set_value(); });
        tornDown.wait_until(deadline);
        fCloser.SetStopDeadline(std::max(std::chrono::milliseconds(0),
                                         std::chrono::duration_cast<std::chrono::milliseconds>(
                                             deadline - std::chrono::steady_clock::now())));
    }
    GstClipBackend(const GstClipBackend &) = delete;
    GstClipBackend &operator=(const GstClipBackend &) = delete;

    std::unique_ptr<OpenedClip> Open(const QByteArray &paFileName, ClipEvents &paEvents,
                                     QSize paFitBound) override {
        return std::make_unique<GstClip>(paFileName, paEvents, fCloser, paFitBound);
    }

private:
    // Changes the clips' states, seeks them and tears them down, in the order asked for.
    WorkerThreads fCloser{1};
};

} // namespace

// GStreamer and its registry of plugins, which takes long the first time, and the plugins a
// recording's clip needs, loaded ahead on the caller's thread: the first clip then opens as fast
// as the next, well within the time a clip has to show its first frame.
extern "C" Q_DECL_EXPORT void OrvantaLoadClipLibraries() {
    // Blocks as large as a frame are always mapped on their own, and unmapped when freed. Left to
    // itself, glibc raises this threshold to the largest block freed, after which frames come
    // from the heaps, whose free pages stay with the process: it grew with every large clip.
    mallopt(M_MMAP_THRESHOLD, MapThresholdBytes);
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return;
    for (const char *name :
         {"coreelements", "typefindfunctions", "playback", "app", "avi", "jpeg", "libav",
          "videoconvertscale", "debug", "autodetect", "audioconvert", "audioresample", "volume"})
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
}

extern "C" Q_DECL_EXPORT ClipBackend *OrvantaCreateClipBackend(QObject *) {
    return new GstClipBackend;
}

extern "C" Q_DECL_EXPORT bool OrvantaReadStoryboard(const StoryboardRequest &paRequest,
                                                    ClipFailure &paFailure) {
    return ReadStoryboard(paRequest, paFailure);
}

extern "C" Q_DECL_EXPORT ClipObjectCounts OrvantaCountClipObjects() {
    return LiveClipObjects();
}
