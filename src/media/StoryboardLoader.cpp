/*
 * Keeps a short list of storyboards, each filled in by one read on a pool thread. Want and
 * ReadAhead find or start an entry, and Tidy then drops what no longer has a claim to stay. The
 * reading job never touches an entry itself: it posts closures through the link, and these run
 * Opened, FrameRead and Ended on the loader. Control goes the other way only through each entry's
 * Abandoned flag, which the owner sets and which both the job and those three methods check.
 */
#include "StoryboardLoader.h"

#include "ClipControl.h"
#include "ClipModule.h"
#include "FileNameBytes.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {
// Three threads: one for the wanted storyboard, one for the one read ahead, one more while a read
// stalls on its file.
constexpr int MaximumThreads = 3;
// Going away waits this long for reads under way, which end at their next frame; a read stalled
// in the file system is left.
constexpr std::chrono::milliseconds StopDeadline(500);
// How often the wanted read's progress is looked at.
constexpr int WatchIntervalMs = 250;
} // namespace

struct StoryboardLoader::Entry {
    Storyboard Board;
    // Owned apart from the entry, since the job keeps its own copy: the flag outlives an entry
    // that is dropped while its read still runs.
    std::shared_ptr<std::atomic<bool>> Abandoned = std::make_shared<std::atomic<bool>>(false);
    bool Reading = false;        // its read is under way with frames still to tell
    QElapsedTimer SinceProgress; // since the read began, opened or told its last frame
};

StoryboardLoader::StoryboardLoader(int paFrames, QSize paBound, QObject *paParent)
    : QObject(paParent), fFrames(paFrames), fBound(paBound), fLink(std::make_shared<Link>(this)),
      fThreads(MaximumThreads) {
    fThreads.SetStopDeadline(StopDeadline);
    fWatch.setInterval(WatchIntervalMs);
    connect(&fWatch, &QTimer::timeout, this, &StoryboardLoader::WatchProgress);
}

StoryboardLoader::~StoryboardLoader() {
    // Cut before anything else goes, so that no closure from a reading thread reaches a loader
    // being destroyed.
    fLink->Cut();
    for (const auto &entry : fEntries)
        entry->Abandoned->store(true);
}

std::shared_ptr<StoryboardLoader::Entry> StoryboardLoader::Find(const QString &paClip) const {
    const auto found = std::find_if(fEntries.begin(), fEntries.end(), [&](const auto &paEntry) {
        return paEntry->Board.Clip == paClip;
    });
    return found != fEntries.end() ? *found : nullptr;
}

const Storyboard &StoryboardLoader::Want(const QString &paClip) {
    if (paClip.isEmpty()) {
        WantNone();
        return fNone;
    }
    std::shared_ptr<Entry> entry = Find(paClip);
    // A clip that failed is read again once wanted anew: its file may be whole by now.
    if (entry != nullptr && entry != fWanted && entry->Board.Failure) {
        Abandon(entry);
        entry = nullptr;
    }
    // A known entry is taken out first, so that the insertion below moves it to the front rather
    // than listing it twice.
    if (entry == nullptr)
        entry = Start(paClip);
    else
        fEntries.erase(std::find(fEntries.begin(), fEntries.end(), entry));
    // The most recently wanted go first, and are dropped last.
    fEntries.insert(fEntries.begin(), entry);
    fWanted = entry;
    if (fAhead == entry)
        fAhead = nullptr;
    // Only after fWanted and fAhead are settled, as Tidy spares just these two. The clip wanted
    // before loses its exemption here, and its read is abandoned if still under way.
    Tidy();
    if (entry->Reading)
        fWatch.start();
    return entry->Board;
}

// Requires fWanted to be set, which Wanted checks first. It is defined here because Entry is
// incomplete in the header.
const Storyboard &StoryboardLoader::WantedBoard() const {
    return fWanted->Board;
}

void StoryboardLoader::WantNone() {
    fWanted = nullptr;
    fWatch.stop();
    Tidy();
}

void StoryboardLoader::ReadAhead(const QString &paClip) {
    if (paClip.isEmpty() || (fWanted != nullptr && fWanted->Board.Clip == paClip))
        return;
    std::shared_ptr<Entry> entry = Find(paClip);
    if (entry == nullptr) {
        entry = Start(paClip);
        // Placed right behind the wanted entry, which stands at the front, or at the front itself
        // when none is wanted.
        fEntries.insert(fEntries.begin() + (fWanted != nullptr ? 1 : 0), entry);
    }
    fAhead = entry;
    Tidy();
}

void StoryboardLoader::Forget(const std::vector<QStringView> &paClips) {
    for (const QStringView clip : paClips) {
        const std::shared_ptr<Entry> entry = Find(clip.toString());
        if (entry == nullptr)
            continue;
        if (entry == fWanted) {
            fWanted = nullptr;
            fWatch.stop();
        }
        if (entry == fAhead)
            fAhead = nullptr;
        Abandon(entry);
    }
}

void StoryboardLoader::SetBound(QSize paBound) {
    Q_ASSERT(!paBound.isEmpty());
    if (paBound == fBound)
        return;
    fBound = paBound;
    // Reads under way go too: each took a copy of the old bound in its request.
    ForgetAll();
}

void StoryboardLoader::ForgetAll() {
    for (const auto &entry : fEntries)
        entry->Abandoned->store(true);
    fEntries.clear();
    fWanted = nullptr;
    fAhead = nullptr;
    fWatch.stop();
}

// The caller must put the returned entry into fEntries: the closures hold it weakly, so an entry
// nobody keeps would drop everything its read tells.
std::shared_ptr<StoryboardLoader::Entry> StoryboardLoader::Start(const QString &paClip) {
    auto entry = std::make_shared<Entry>();
    Storyboard &board = entry->Board;
    board.Clip = paClip;
    board.States.assign(static_cast<std::size_t>(fFrames), Storyboard::Frame::Waiting);
    board.Pictures.resize(static_cast<std::size_t>(fFrames));
    board.TimesMs.assign(static_cast<std::size_t>(fFrames), -1);
    entry->Reading = true;
    // Started before the job is posted, so time spent waiting for a free thread counts as time
    // without progress.
    entry->SinceProgress.start();
    ++fReads;
    std::weak_ptr<Entry> weak = entry;
    StoryboardRequest request;
    request.FileName = FileNameBytes(paClip);
    request.Frames = fFrames;
    request.Bound = fBound;
    // A bare pointer, kept valid by the job's own capture of the shared flag below.
    request.Abandoned = entry->Abandoned.get();
    request.Opened = [link = fLink, weak](qint64 paDurationMs, bool paCutShort) {
        link->Tell([weak, paDurationMs, paCutShort](StoryboardLoader &paLoader) {
            if (auto entry = weak.lock())
                paLoader.Opened(entry, paDurationMs, paCutShort);
        });
    };
    request.FrameRead = [link = fLink, weak](int paIndex, const QImage &paPicture,
                                             qint64 paTimeMs) {
        link->Tell([weak, paIndex, paPicture, paTimeMs](StoryboardLoader &paLoader) {
            if (auto entry = weak.lock())
                paLoader.FrameRead(entry, paIndex, paPicture, paTimeMs);
        });
    };
    fThreads.Post([link = fLink, weak, request, abandoned = entry->Abandoned] {
        // A read abandoned while still queued ends here, before the device module is asked for.
        if (abandoned->load())
            return;
        std::optional<ClipFailure> failure;
        const LoadedClipModule &module = ClipModule();
        if (module.ReadStoryboard != nullptr) {
            ClipFailure reason;
            if (!module.ReadStoryboard(request, reason))
                failure = reason;
        } else {
            failure = ClipFailure{ClipFault::NoDevice, 0, module.Error};
        }
        link->Tell([weak, failure](StoryboardLoader &paLoader) {
            if (auto entry = weak.lock())
                paLoader.Ended(entry, failure);
        });
    });
    return entry;
}

// Requires paEntry to be in fEntries, as erasing at the end iterator is undefined.
void StoryboardLoader::Abandon(const std::shared_ptr<Entry> &paEntry) {
    paEntry->Abandoned->store(true);
    fEntries.erase(std::find(fEntries.begin(), fEntries.end(), paEntry));
}

void StoryboardLoader::Tidy() {
    // Collected first and dropped afterwards, because Abandon erases from the list being walked.
    std::vector<std::shared_ptr<Entry>> passedOver;
    int kept = 0;
    for (const auto &entry : fEntries) {
        if (entry == fWanted || entry == fAhead)
            continue;
        // A read under way goes without being counted; finished ones count in list order. With a
        // Capacity of 8 and nine finished entries besides the wanted and the ahead one, the ninth,
        // nearest the back, is dropped.
        if (entry->Reading || ++kept > Capacity)
            passedOver.push_back(entry);
    }
    for (const auto &entry : passedOver)
        Abandon(entry);
}

void StoryboardLoader::Opened(const std::shared_ptr<Entry> &paEntry, qint64 paDurationMs,
                              bool paCutShort) {
    // Holding the entry is not enough: one ended as stalled stays listed with its flag set, and
    // late news must not overwrite its failure.
    if (paEntry->Abandoned->load())
        return;
    paEntry->Board.DurationMs = paDurationMs;
    paEntry->Board.CutShort = paCutShort;
    // From here WatchProgress applies the stall limit instead of the open limit, so the clock
    // starts afresh.
    paEntry->SinceProgress.start();
    emit StoryboardChanged(paEntry->Board.Clip, -1);
}

void StoryboardLoader::FrameRead(const std::shared_ptr<Entry> &paEntry, int paIndex,
                                 const QImage &paPicture, qint64 paTimeMs) {
    if (paEntry->Abandoned->load() || paIndex < 0 || paIndex >= fFrames)
        return;
    Storyboard &board = paEntry->Board;
    const auto index = static_cast<std::size_t>(paIndex);
    // An unreadable frame counts as told. With three frames standing at Read, Unreadable and
    // Waiting, news of the third makes the storyboard whole, whether or not its picture is null.
    board.States[index] =
        paPicture.isNull() ? Storyboard::Frame::Unreadable : Storyboard::Frame::Read;
    board.Pictures[index] = paPicture;
    board.TimesMs[index] = paTimeMs;
    paEntry->SinceProgress.start();
    // Its last frame told, the read has nothing more to give: it is kept from now, even if the
    // reviewer moves on before its thread has closed the clip.
    const bool whole = std::none_of(board.States.begin(), board.States.end(), [](auto paState) {
        return paState == Storyboard::Frame::Waiting;
    });
    // Finished before the signal, so that listeners already see Done; tidied after it, since the
    // entry now counts towards the capacity.
    if (whole)
        Finish(paEntry);
    emit StoryboardChanged(board.Clip, paIndex);
    if (whole)
        Tidy();
}

void StoryboardLoader::Finish(const std::shared_ptr<Entry> &paEntry) {
    paEntry->Reading = false;
    paEntry->Board.Done = true;
    if (paEntry == fWanted)
        fWatch.stop();
    if (paEntry == fAhead)
        fAhead = nullptr;
}

// Gets past its check only when the read ended with frames still untold. Without a failure the
// storyboard is then done, with those frames left at Waiting.
void StoryboardLoader::Ended(const std::shared_ptr<Entry> &paEntry,
                             std::optional<ClipFailure> paFailure) {
    // Whole already, or abandoned: nothing more to tell.
    if (paEntry->Abandoned->load() || !paEntry->Reading)
        return;
    Finish(paEntry);
    Storyboard &board = paEntry->Board;
    board.Failure = std::move(paFailure);
    emit StoryboardChanged(board.Clip, -1);
    // A failed storyboard is kept only while wanted, so its failure can be shown; otherwise it
    // goes, and asking for the clip again starts a new read.
    if (board.Failure && paEntry != fWanted)
        Abandon(paEntry);
    Tidy();
}

void StoryboardLoader::WatchProgress() {
    if (fWanted == nullptr || !fWanted->Reading) {
        fWatch.stop();
        return;
    }
    // A duration still at -1 means the clip has not opened yet, which has a limit of its own.
    const int limit =
        fWanted->Board.DurationMs < 0 ? ClipControl::OpenLimitMs : ClipControl::StallLimitMs;
    if (!fWanted->SinceProgress.hasExpired(limit))
        return;
    // A copy, because a slot of the signal below may change fWanted while the entry is still in
    // use.
    const std::shared_ptr<Entry> stalled = fWanted;
    // Its thread is left to finish on its own; what it tells is dropped.
    stalled->Abandoned->store(true);
    // The entry stays listed and wanted, so Want for the same clip returns this failure instead of
    // reading again until something else, or nothing, has been wanted in between.
    stalled->Reading = false;
    stalled->Board.Done = true;
    stalled->Board.Failure = ClipFailure{ClipFault::Stalled, 0, QString()};
    fWatch.stop();
    emit StoryboardChanged(stalled->Board.Clip, -1);
}
