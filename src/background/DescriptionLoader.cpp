/*
 * Reads description files one at a time on a background thread and hands the results to the owner
 * in batches. ReadFirst and Queue put files into a shared State and post Serve when no job is
 * running; Serve empties the queue and passes each batch through the owner link to Deliver, which
 * emits it. The mutex in State guards the queue and both counters, and each job holds a pointer to
 * State that keeps it alive after the loader is gone.
 */
#include "DescriptionLoader.h"

#include "DescriptionReader.h"
#include "FileNameBytes.h"
#include "OwnerLink.h"
#include "WorkerThreads.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {
// A batch is handed back once it holds this many, or once nothing waits: few enough for a turn of
// the window's loop, many enough that thousands of small files cost few turns.
constexpr std::size_t BatchSize = 256;
} // namespace

struct DescriptionLoader::State {
    explicit State(DescriptionLoader *paOwner) : Owner(paOwner) {}

    std::mutex Mutex;
    std::deque<std::u16string> Files; // waiting, first read first
    std::size_t Undelivered = 0;      // read or being read, not yet handed back
    bool Running = false;             // a job reads
    OwnerLink<DescriptionLoader> Owner;
    WorkerThreads Thread{1, WorkerThreads::Priority::Background};
};

void DescriptionLoader::Serve(const std::shared_ptr<State> &paState) {
    std::vector<ReadDescriptionResult> batch;
    for (;;) {
        std::u16string file;
        {
            std::lock_guard lock(paState->Mutex);
            // With 300 files queued, 256 go out first and the other 44 once the queue is empty.
            if (paState->Files.empty() || batch.size() >= BatchSize) {
                // Deliver locks this same mutex, so Tell must not run the callable in place.
                if (!batch.empty())
                    paState->Owner.Tell(
                        [batch = std::move(batch)](DescriptionLoader &paOwner) mutable {
                            paOwner.Deliver(std::move(batch));
                        });
                batch.clear();
                if (paState->Files.empty()) {
                    // Cleared under the lock that saw the queue empty, so a file added later finds
                    // no job running and posts one.
                    paState->Running = false;
                    return;
                }
            }
            file = std::move(paState->Files.front());
            paState->Files.pop_front();
            ++paState->Undelivered;
        }
        // Read without the mutex, so callers on the owner's thread don't wait for the disk.
        auto read = std::make_shared<const Description>(
            ReadDescriptionFile(FileNameBytes(QString::fromStdU16String(file)).toStdString()));
        batch.push_back({std::move(file), std::move(read)});
    }
}

DescriptionLoader::DescriptionLoader(QObject *paParent)
    : QObject(paParent), fState(std::make_shared<State>(this)) {}

DescriptionLoader::~DescriptionLoader() {
    fState->Owner.Cut();
    std::lock_guard lock(fState->Mutex);
    fState->Files.clear();
}

void DescriptionLoader::ReadFirst(const std::vector<std::u16string> &paFiles) {
    std::lock_guard lock(fState->Mutex);
    // A later call goes ahead of an earlier one: c and d put before waiting a and b are read c, d,
    // a, b.
    fState->Files.insert(fState->Files.begin(), paFiles.begin(), paFiles.end());
    if (!fState->Running && !fState->Files.empty()) {
        fState->Running = true;
        fState->Thread.Post([state = fState] { Serve(state); });
    }
}

void DescriptionLoader::Queue(const std::vector<std::u16string> &paFiles) {
    std::lock_guard lock(fState->Mutex);
    fState->Files.insert(fState->Files.end(), paFiles.begin(), paFiles.end());
    if (!fState->Running && !fState->Files.empty()) {
        fState->Running = true;
        fState->Thread.Post([state = fState] { Serve(state); });
    }
}

void DescriptionLoader::Clear() {
    std::lock_guard lock(fState->Mutex);
    fState->Files.clear();
}

std::size_t DescriptionLoader::Waiting() const {
    std::lock_guard lock(fState->Mutex);
    return fState->Files.size() + fState->Undelivered;
}

void DescriptionLoader::Deliver(std::vector<ReadDescriptionResult> paBatch) {
    {
        std::lock_guard lock(fState->Mutex);
        // Lowered before the signal, so a slot calling Waiting no longer counts this batch.
        fState->Undelivered -= std::min(fState->Undelivered, paBatch.size());
    }
    emit DescriptionsRead(paBatch);
}
