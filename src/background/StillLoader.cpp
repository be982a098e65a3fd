#include "StillLoader.h"

#include "OwnerLink.h"

#include "BitmapReader.h"
#include "FileSignature.h"
#include "FittedSize.h"
#include "JpegReader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Reads of the wanted still never wait behind reads ahead: these take at most two threads, so
// that two more are left while reads stall on a share.
constexpr int MaximumThreads = 4;
constexpr int MaximumReadsAhead = 2;
// A wanted still whose file keeps changing while it is read is handed back after this many reads.
constexpr int MaximumRereads = 3;
// Going away waits this long for reads under way; a read stalled in the file system is left.
constexpr std::chrono::milliseconds StopDeadline(200);

// Effects: a fitted still read in the screen's device pixels stands as large in paLogicalArea as
// the still scaled to fit it: on those pixels one to one when it had more to give. Set here, on
// the reading thread, before the still is kept and shared.
void ShowInArea(QImage &paFitted, QSize paWhole, QSize paLogicalArea) {
    if (paWhole.isEmpty() || paFitted.isNull() || paLogicalArea.isEmpty() ||
        FitsAsItIs(paWhole, paLogicalArea))
        return;
    const QSize shown = FittedSize(paWhole, paLogicalArea);
    paFitted.setDevicePixelRatio(qreal(paFitted.width()) / shown.width());
}

// A still as its key asks for it; the whole still's size goes to paWholeSize. A JPEG decode stops
// early once paAbandoned turns true; a bitmap, quick to read, is read through.
QImage ReadStill(const StillKey &paStill, QSize paArea, QSize &paWholeSize,
                 const std::atomic<bool> &paAbandoned) {
    const bool jpeg = paStill.Format == StillFormat::Jpeg;
    if (!paStill.Part.isEmpty()) {
        if (jpeg)
            return ReadJpegFilePart(paStill.Path, paStill.Part, &paWholeSize, &paAbandoned);
        // A bitmap's rows lie apart in its file: the top-left cut down to the part's foot reads
        // only those, the columns beyond the part's right edge left out.
        const QRect part = paStill.Part & QRect(0, 0, INT_MAX, INT_MAX);
        if (part.isEmpty())
            return QImage();
        const QImage cut =
            ReadBitmapFile(paStill.Path, QSize(part.right() + 1, part.bottom() + 1), &paWholeSize);
        const QRect inside = part & cut.rect();
        return inside.isEmpty() ? QImage() : cut.copy(inside);
    }
    if (paStill.Fit) {
        QImage fitted = jpeg ? ReadJpegFileFitted(paStill.Path, paArea, &paWholeSize, &paAbandoned)
                             : ReadBitmapFileFitted(paStill.Path, paArea, &paWholeSize);
        ShowInArea(fitted, paWholeSize, paArea / paStill.Ratio);
        return fitted;
    }
    return jpeg ? ReadJpegFile(paStill.Path, paArea, &paWholeSize, &paAbandoned)
                : ReadBitmapFile(paStill.Path, paArea, &paWholeSize);
}

enum class Wanting { Waiting, Ready, Handed };

struct UnderWay {
    StillKey Still;
    bool Ahead; // started ahead, and not wanted since
    // Set once the still is neither wanted nor to be read ahead: its decode stops early. Shared
    // with the reading thread.
    std::shared_ptr<std::atomic<bool>> Abandoned;
};

struct KeptStill {
    StillKey Still;
    FileSignature File;
    QImage Image;
    QSize WholeSize;
};

} // namespace

struct StillLoader::State {
    explicit State(StillLoader *paOwner) : Link(paOwner) {}

    OwnerLink<StillLoader> Link;
    std::mutex Mutex;
    std::condition_variable Arrived;
    QSize Area;
    int Capacity = 0;
    const int Processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::optional<StillKey> Wanted;
    quint64 Serial = 0; // counts the wanted stills, so a late result finds whether it still is
    Wanting WantedState = Wanting::Handed;
    int Rereads = 0;                   // of the wanted still
    std::optional<StillResult> Result; // the wanted still's, until handed back
    bool WindowWaits = false;          // Want is waiting for the wanted still to be read

    std::deque<StillKey> Ahead;
    int AheadAtOnce = 1;              // reads ahead side by side, as last asked, within the maximum
    std::vector<StillKey> AheadAsked; // the stills to read ahead as last named, started or not
    std::vector<UnderWay> Reading;    // reads under way
    int ReadsAhead = 0;               // of those, the ones still ahead
    std::deque<KeptStill> Kept;       // the most recently used first
    quint64 Generation = 0;           // bumped by forgetting: reads begun before are not kept
    int FileReads = 0;

    std::vector<UnderWay>::iterator FindRead(const StillKey &paStill) {
        return std::find_if(Reading.begin(), Reading.end(),
                            [&](const UnderWay &paRead) { return paRead.Still == paStill; });
    }
    bool IsReading(const StillKey &paStill) { return FindRead(paStill) != Reading.end(); }

    // Effects: a read ahead of paStill under way becomes the wanted still's, so a read ahead that
    // stalls does not keep the others from starting.
    void PromoteRead(const StillKey &paStill) {
        const auto read = FindRead(paStill);
        if (read != Reading.end() && read->Ahead) {
            read->Ahead = false;
            --ReadsAhead;
        }
    }

    // Effects: reads under way of stills neither wanted nor to be read ahead are abandoned, so that
    // the processor goes to the ones that are: walking fast passes many a still half decoded.
    void AbandonUnwanted() {
        for (UnderWay &read : Reading) {
            const bool wanted = Wanted && WantedState == Wanting::Waiting && read.Still == *Wanted;
            if (!wanted &&
                std::find(AheadAsked.begin(), AheadAsked.end(), read.Still) == AheadAsked.end())
                read.Abandoned->store(true, std::memory_order_relaxed);
        }
    }

    // Effects: the read of paStill is over.
    void EndRead(const StillKey &paStill) {
        const auto read = FindRead(paStill);
        if (read->Ahead)
            --ReadsAhead;
        Reading.erase(read);
    }

    // The reads ahead that may run at once: as many as asked for, no more than the processors
    // a read of the wanted still leaves, and always one.
    int ReadsAheadAllowed() {
        const bool wantedUnderWay = Wanted && WantedState == Wanting::Waiting && IsReading(*Wanted);
        return std::clamp(Processors - (wantedUnderWay ? 1 : 0), 1, AheadAtOnce);
    }

    // Effects: the next still to read, marked as under way, or none; the wanted one goes first.
    std::optional<UnderWay> TakeNext() {
        if (Wanted && WantedState == Wanting::Waiting && !IsReading(*Wanted)) {
            Reading.push_back({*Wanted, false, std::make_shared<std::atomic<bool>>(false)});
            return Reading.back();
        }
        while (ReadsAhead < ReadsAheadAllowed() && !Ahead.empty()) {
            StillKey still = std::move(Ahead.front());
            Ahead.pop_front();
            if (IsReading(still))
                continue;
            ++ReadsAhead;
            Reading.push_back({std::move(still), true, std::make_shared<std::atomic<bool>>(false)});
            return Reading.back();
        }
        return std::nullopt;
    }

    // Effects: the kept still of paStill when its file is still paFile, made the most recent.
    std::optional<KeptStill> TakeKept(const StillKey &paStill, const FileSignature &paFile) {
        const auto found = std::find_if(Kept.begin(), Kept.end(), [&](const KeptStill &paKept) {
            return paKept.Still == paStill && paKept.File.Matches(paFile);
        });
        if (found == Kept.end())
            return std::nullopt;
        KeptStill kept = std::move(*found);
        Kept.erase(found);
        Kept.push_front(std::move(kept));
        return Kept.front();
    }

    void Keep(KeptStill paKept) {
        Kept.erase(
            std::remove_if(Kept.begin(), Kept.end(),
                           [&](const KeptStill &paOld) { return paOld.Still == paKept.Still; }),
            Kept.end());
        Kept.push_front(std::move(paKept));
        while (static_cast<int>(Kept.size()) > Capacity ||
               (Kept.size() > 1 && KeptBytes() > MaximumKeptBytes))
            Kept.pop_back();
    }

    qint64 KeptBytes() const {
        qint64 bytes = 0;
        for (const KeptStill &kept : Kept)
            bytes += kept.Image.sizeInBytes();
        return bytes;
    }
};

StillLoader::StillLoader(QSize paArea, QObject *paParent, int paCapacity)
    : QObject(paParent), fState(std::make_shared<State>(this)), fThreads(MaximumThreads) {
    Q_ASSERT(!paArea.isEmpty() && paCapacity >= 0);
    fState->Area = paArea;
    fState->Capacity = paCapacity;
    fThreads.SetStopDeadline(StopDeadline);
}

StillLoader::~StillLoader() {
    fState->Link.Cut();
    std::lock_guard lock(fState->Mutex);
    fState->Ahead.clear();
}

std::optional<StillResult> StillLoader::Want(const StillKey &paStill,
                                             std::chrono::milliseconds paPatience) {
    fLastPatience = paPatience;
    std::unique_lock lock(fState->Mutex);
    const quint64 serial = ++fState->Serial;
    fState->Wanted = paStill;
    fState->WantedState = Wanting::Waiting;
    fState->Rereads = 0;
    fState->Result.reset();
    auto &ahead = fState->Ahead;
    ahead.erase(std::remove(ahead.begin(), ahead.end(), paStill), ahead.end());
    fState->PromoteRead(paStill);
    fState->AbandonUnwanted();
    lock.unlock();
    fThreads.Post([state = fState] { Serve(state); });
    lock.lock();
    fState->WindowWaits = true;
    fState->Arrived.wait_for(lock, paPatience, [&] {
        return fState->Serial != serial || fState->WantedState == Wanting::Ready;
    });
    fState->WindowWaits = false;
    if (fState->Serial != serial || fState->WantedState != Wanting::Ready)
        return std::nullopt;
    fState->WantedState = Wanting::Handed;
    std::optional<StillResult> result = std::move(fState->Result);
    fState->Result.reset();
    return result;
}

void StillLoader::WantNone() {
    std::lock_guard lock(fState->Mutex);
    ++fState->Serial;
    fState->Wanted.reset();
    fState->WantedState = Wanting::Handed;
    fState->Result.reset();
    fState->AbandonUnwanted();
}

void StillLoader::ReadAhead(const std::vector<StillKey> &paStills, int paAtOnce) {
    Q_ASSERT(paAtOnce >= 1);
    const int atOnce = std::clamp(paAtOnce, 1, MaximumReadsAhead);
    {
        std::lock_guard lock(fState->Mutex);
        fState->AheadAtOnce = atOnce;
        fState->Ahead.assign(paStills.begin(), paStills.end());
        fState->AheadAsked = paStills;
        fState->AbandonUnwanted();
    }
    // Waking a thread costs more than nothing to read; each read that may run at once has one.
    for (std::size_t read = 0; read < std::min<std::size_t>(paStills.size(), atOnce); ++read)
        fThreads.Post([state = fState] { Serve(state); });
}

void StillLoader::Forget(const std::vector<QStringView> &paPaths) {
    std::lock_guard lock(fState->Mutex);
    auto &kept = fState->Kept;
    // Few stills are kept, while deleting the incomplete sets after opening may name tens of
    // thousands: each kept one is looked for among them.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const KeptStill &paKept) {
                                  return std::find(paPaths.begin(), paPaths.end(),
                                                   QStringView(paKept.Still.Path)) != paPaths.end();
                              }),
               kept.end());
    ++fState->Generation;
}

void StillLoader::ForgetAll() {
    std::lock_guard lock(fState->Mutex);
    fState->Kept.clear();
    fState->Ahead.clear();
    fState->AheadAsked.clear();
    ++fState->Generation;
}

void StillLoader::Release(const StillKey &paStill) {
    std::lock_guard lock(fState->Mutex);
    auto &kept = fState->Kept;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const KeptStill &paKept) { return paKept.Still == paStill; }),
               kept.end());
}

int StillLoader::FileReads() const {
    std::lock_guard lock(fState->Mutex);
    return fState->FileReads;
}

qint64 StillLoader::KeptBytes() const {
    std::lock_guard lock(fState->Mutex);
    return fState->KeptBytes();
}

int StillLoader::ReadsUnderWay() const {
    std::lock_guard lock(fState->Mutex);
    return static_cast<int>(fState->Reading.size());
}

void StillLoader::Serve(const std::shared_ptr<State> &paState) {
    State &state = *paState;
    std::unique_lock lock(state.Mutex);
    while (std::optional<UnderWay> read = state.TakeNext()) {
        const std::optional<StillKey> still = read->Still;
        const std::shared_ptr<std::atomic<bool>> abandoned = read->Abandoned;
        const quint64 generation = state.Generation;
        const QSize area = still->Area.isEmpty() ? state.Area : still->Area;
        lock.unlock();

        // The file is looked at off the window's thread too: on a stalled share even that waits.
        const FileSignature file = SignatureOf(still->Path);
        lock.lock();
        const std::optional<KeptStill> kept = state.TakeKept(*still, file);
        lock.unlock();
        QImage image = kept ? kept->Image : QImage();
        QSize wholeSize = kept ? kept->WholeSize : QSize();
        std::exception_ptr failure;
        const bool fromDisk = !kept;
        if (fromDisk) {
            try {
                image = ReadStill(*still, area, wholeSize, *abandoned);
            } catch (...) {
                wholeSize = QSize();
                failure = std::current_exception();
            }
        }

        // A file that changed while it was read may have been read half old, half new: it is not
        // kept, and the wanted still is read again.
        const bool changed = !SignatureOf(still->Path).Matches(file);

        lock.lock();
        state.EndRead(*still);
        if (fromDisk)
            ++state.FileReads;
        // An abandoned read may have stopped short; wanted again meanwhile, it is read anew.
        if (abandoned->load(std::memory_order_relaxed))
            continue;
        if (fromDisk && !failure && !changed && generation == state.Generation)
            state.Keep({*still, file, image, wholeSize});
        if (state.Wanted == still && state.WantedState == Wanting::Waiting) {
            if (changed && state.Rereads < MaximumRereads) {
                ++state.Rereads;
                continue;
            }
            state.WantedState = Wanting::Ready;
            state.Result =
                StillResult{std::move(*still), std::move(image), wholeSize, std::move(failure)};
            // A window still waiting in Want takes the result itself.
            if (state.WindowWaits)
                state.Arrived.notify_all();
            else
                state.Link.Tell(
                    [serial = state.Serial](StillLoader &paOwner) { paOwner.Deliver(serial); });
        }
    }
}

void StillLoader::Deliver(quint64 paSerial) {
    std::unique_lock lock(fState->Mutex);
    if (fState->Serial != paSerial || fState->WantedState != Wanting::Ready)
        return;
    fState->WantedState = Wanting::Handed;
    StillResult result = std::move(*fState->Result);
    fState->Result.reset();
    lock.unlock();
    emit StillReady(result);
}
