/*
 * Moves the files of sets, or undoes such a move, on one background thread, batch after batch.
 * Move and MoveBack count the files and wrap the work for Post, which numbers the batch and queues
 * it. The job leaves its outcome in Done under that number, and either Wait or Deliver takes it,
 * whichever comes first, so a batch is handed back once. Busy, Total and Handled span all batches
 * since the worker was last idle.
 */
#include "SetMoveWorker.h"

#include "OwnerLink.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

struct SetMoveWorker::State {
    explicit State(SetMoveWorker *paOwner) : Link(paOwner) {}

    OwnerLink<SetMoveWorker> Link;
    std::mutex Mutex;
    std::condition_variable Ended;
    quint64 LastBatch = 0;
    int Busy = 0;                                 // batches not yet handed back
    std::map<quint64, std::vector<SetMove>> Done; // of batches ended and not handed back
    // Both count from the last time the worker was idle; the moving thread raises Handled as the
    // mover reports, without the mutex.
    quint64 Total = 0;
    std::atomic<quint64> Handled{0};

    // Requires: Mutex held, Busy just lowered.
    void RestartCountsWhenIdle() {
        // Busy at zero means each job has already stored its outcome and raises Handled no more,
        // so the reset can't be overwritten by a late report.
        if (Busy == 0) {
            Total = 0;
            Handled = 0;
        }
    }
};

namespace {
std::size_t FileCount(const std::vector<std::unique_ptr<tGroup>> &paSets) {
    std::size_t files = 0;
    for (const std::unique_ptr<tGroup> &set : paSets)
        files += static_cast<std::size_t>(set->FileCount());
    return files;
}
} // namespace

SetMoveWorker::SetMoveWorker(QObject *paParent)
    : QObject(paParent), fState(std::make_shared<State>(this)), fThread(1) {
    fThread.SetStopDeadline(StopDeadline);
}

SetMoveWorker::~SetMoveWorker() {
    // Runs before fThread, a member, is destroyed; a job still running keeps State alive through
    // its own pointer.
    fState->Link.Cut();
}

quint64 SetMoveWorker::Move(std::vector<std::unique_ptr<tGroup>> paSets, std::string paTarget) {
    // Counted first, because the next statement empties paSets.
    const std::size_t files = FileCount(paSets);
    // A job must be copyable; the sets go with it.
    auto sets = std::make_shared<std::vector<std::unique_ptr<tGroup>>>(std::move(paSets));
    return Post(files, [sets, target = std::move(paTarget)](const MoveOptions &paOptions) {
        return MoveSets(std::move(*sets), target, paOptions);
    });
}

quint64 SetMoveWorker::MoveBack(std::vector<SetMove> paBatch) {
    std::size_t files = 0;
    // Sets that were not moved add nothing to the total: with 4, 2 and 5 files and the second not
    // moved, it is 9. A move marked Moved must hold a set.
    for (const SetMove &move : paBatch)
        if (move.Moved)
            files += static_cast<std::size_t>(move.Set->FileCount());
    auto batch = std::make_shared<std::vector<SetMove>>(std::move(paBatch));
    return Post(files, [batch](const MoveOptions &paOptions) {
        return UndoMove(std::move(*batch), paOptions);
    });
}

quint64 SetMoveWorker::Post(std::size_t paFiles,
                            std::function<std::vector<SetMove>(const MoveOptions &)> paWork) {
    std::unique_lock lock(fState->Mutex);
    const quint64 batch = ++fState->LastBatch;
    ++fState->Busy;
    // Raised before the job is posted, so the total already includes these files when the first
    // progress report comes.
    fState->Total += paFiles;
    lock.unlock();
    fThread.Post([state = fState, work = std::move(paWork), batch] {
        MoveOptions options;
        // The mover counts from naught each batch; the shared count goes on from the batches
        // before.
        const quint64 before = state->Handled.load(std::memory_order_relaxed);
        options.Progress = [&state, before](std::size_t paHandled, std::size_t) {
            state->Handled.store(before + paHandled, std::memory_order_relaxed);
        };
        std::vector<SetMove> outcome = work(options);
        std::lock_guard guard(state->Mutex);
        // Stored under the mutex before the waiters are woken, so Wait can't miss it between its
        // check and its sleep.
        state->Done.emplace(batch, std::move(outcome));
        state->Ended.notify_all();
        state->Link.Tell([batch](SetMoveWorker &paOwner) { paOwner.Deliver(batch); });
    });
    // Emitted with the mutex released, since a slot may call IsBusy or Progression, which lock it.
    emit Began();
    return batch;
}

std::optional<std::vector<SetMove>> SetMoveWorker::Wait(quint64 paBatch,
                                                        std::chrono::milliseconds paPatience) {
    std::unique_lock lock(fState->Mutex);
    // On a timeout the batch stays counted in Busy and is left for Deliver. A number already
    // handed back is not found again, so waiting for it lasts the whole of paPatience and returns
    // none.
    if (!fState->Ended.wait_for(lock, paPatience, [&] { return fState->Done.count(paBatch) != 0; }))
        return std::nullopt;
    std::vector<SetMove> outcome = std::move(fState->Done[paBatch]);
    fState->Done.erase(paBatch);
    --fState->Busy;
    fState->RestartCountsWhenIdle();
    // Idle is still announced from the event loop, when the batch's notice comes.
    return outcome;
}

bool SetMoveWorker::IsBusy() const {
    std::lock_guard lock(fState->Mutex);
    return fState->Busy > 0;
}

SetMoveWorker::Progress SetMoveWorker::Progression() const {
    std::lock_guard lock(fState->Mutex);
    return {std::min(fState->Handled.load(std::memory_order_relaxed), fState->Total),
            fState->Total};
}

void SetMoveWorker::Deliver(quint64 paBatch) {
    std::unique_lock lock(fState->Mutex);
    const auto found = fState->Done.find(paBatch);
    std::optional<std::vector<SetMove>> outcome;
    // Nothing is found when Wait took the outcome first; Busy was lowered there and must not be
    // lowered twice.
    if (found != fState->Done.end()) {
        outcome = std::move(found->second);
        fState->Done.erase(found);
        --fState->Busy;
        fState->RestartCountsWhenIdle();
    }
    const bool idle = fState->Busy == 0;
    // Released before calling out, because Finished or a slot of Idle may start another batch,
    // which locks the mutex again.
    lock.unlock();
    if (outcome && Finished)
        Finished(paBatch, std::move(*outcome));
    if (idle)
        emit Idle();
}
