#include "ThumbnailLoader.h"

#include "OwnerLink.h"

#include "FileSignature.h"
#include "Thumbnail.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

// Two threads: the decodes are short, and the window's own thread keeps a processor. They run in
// the background: thumbnails read ahead must not hold up a still or a paint the user waits for.
constexpr int MaximumThreads = 2;
// Going away waits this long for reads under way; a read stalled in the file system is left.
constexpr std::chrono::milliseconds StopDeadline(200);

struct KeptThumbnail {
    Thumbnail Picture;
    FileSignature File;
};

QImage ReadThumbnail(const StillKey &paStill, QSize paBox) {
    return paStill.Format == StillFormat::Jpeg ? ReadJpegThumbnail(paStill.Path, paBox)
                                               : ReadBitmapThumbnail(paStill.Path, paBox);
}

} // namespace

struct ThumbnailLoader::State {
    explicit State(ThumbnailLoader *paOwner) : Link(paOwner) {}

    OwnerLink<ThumbnailLoader> Link;
    mutable std::mutex Mutex;
    QSize Box;
    std::deque<StillKey> Asked;     // still to be looked at, in order
    std::vector<StillKey> Reading;  // under way
    int Serving = 0;                // worker jobs posted and not yet ended
    std::deque<KeptThumbnail> Kept; // the most recently used first
    quint64 Generation = 0;         // bumped by forgetting: reads begun before are not kept
    int FileReads = 0;

    std::deque<KeptThumbnail>::iterator FindKept(const StillKey &paStill) {
        return std::find_if(Kept.begin(), Kept.end(), [&](const KeptThumbnail &paKept) {
            return paKept.Picture.Still == paStill;
        });
    }

    void Keep(const Thumbnail &paPicture, const FileSignature &paFile) {
        const auto found = FindKept(paPicture.Still);
        if (found != Kept.end())
            Kept.erase(found);
        Kept.push_front({paPicture, paFile});
        while (static_cast<int>(Kept.size()) > Capacity)
            Kept.pop_back();
    }
};

ThumbnailLoader::ThumbnailLoader(QSize paBox, QObject *paParent)
    : QObject(paParent), fState(std::make_shared<State>(this)),
      fThreads(MaximumThreads, WorkerThreads::Priority::Background) {
    fState->Box = paBox;
    fThreads.SetStopDeadline(StopDeadline);
}

ThumbnailLoader::~ThumbnailLoader() {
    fState->Link.Cut();
    std::lock_guard lock(fState->Mutex);
    fState->Asked.clear();
}

std::optional<Thumbnail> ThumbnailLoader::Kept(const StillKey &paStill) const {
    std::lock_guard lock(fState->Mutex);
    const auto found = fState->FindKept(paStill);
    if (found == fState->Kept.end())
        return std::nullopt;
    return found->Picture;
}

void ThumbnailLoader::Want(const std::vector<StillKey> &paStills) {
    int jobs = 0;
    {
        std::lock_guard lock(fState->Mutex);
        fState->Asked.assign(paStills.begin(), paStills.end());
        jobs = std::min<int>(MaximumThreads - fState->Serving, static_cast<int>(paStills.size()));
        fState->Serving += std::max(jobs, 0);
    }
    for (int job = 0; job < jobs; ++job)
        fThreads.Post([state = fState] { Serve(state); });
}

void ThumbnailLoader::ForgetAll() {
    std::lock_guard lock(fState->Mutex);
    fState->Kept.clear();
    fState->Asked.clear();
    ++fState->Generation;
}

int ThumbnailLoader::FileReads() const {
    std::lock_guard lock(fState->Mutex);
    return fState->FileReads;
}

void ThumbnailLoader::Serve(const std::shared_ptr<State> &paState) {
    State &state = *paState;
    std::unique_lock lock(state.Mutex);
    while (!state.Asked.empty()) {
        StillKey still = std::move(state.Asked.front());
        state.Asked.pop_front();
        if (std::find(state.Reading.begin(), state.Reading.end(), still) != state.Reading.end())
            continue;
        state.Reading.push_back(still);
        const quint64 generation = state.Generation;
        lock.unlock();

        // Even a look at the file may wait on a stalled share.
        const FileSignature file = SignatureOf(still.Path);
        lock.lock();
        const auto kept = state.FindKept(still);
        const bool unchanged = kept != state.Kept.end() && kept->File.Matches(file);
        lock.unlock();
        Thumbnail picture{still, {}, false};
        if (!unchanged) {
            try {
                picture.Image = ReadThumbnail(still, still.Area.isEmpty() ? state.Box : still.Area);
                picture.Image.setDevicePixelRatio(still.Ratio);
            } catch (...) {
                picture.Unreadable = true;
            }
        }
        // A file that changed while it was read may be half old, half new: not kept, so the
        // next look reads it again.
        const bool changed = !unchanged && !SignatureOf(still.Path).Matches(file);

        lock.lock();
        state.Reading.erase(std::find(state.Reading.begin(), state.Reading.end(), still));
        if (unchanged)
            continue;
        ++state.FileReads;
        if (!changed && generation == state.Generation)
            state.Keep(picture, file);
        state.Link.Tell([picture = std::move(picture)](ThumbnailLoader &paOwner) {
            emit paOwner.ThumbnailReady(picture);
        });
    }
    --state.Serving;
}
