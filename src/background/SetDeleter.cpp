#include "SetDeleter.h"

#include "OwnerLink.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

struct SetDeleter::State {
    explicit State(SetDeleter *paOwner) : Link(paOwner) {}

    OwnerLink<SetDeleter> Link;
    std::mutex Mutex;
    std::condition_variable Ended;
    quint64 LastBatch = 0;
    int Busy = 0;                                       // batches not yet handed back
    std::map<quint64, std::vector<UndeletedFile>> Left; // of batches ended and not handed back
    // Both count from the last time the deleter was idle; the deleting thread counts Handled
    // file by file without the mutex.
    quint64 Total = 0;
    std::atomic<quint64> Handled{0};

    // Requires: Mutex held, Busy just lowered.
    void RestartCountsWhenIdle() {
        if (Busy == 0) {
            Total = 0;
            Handled = 0;
        }
    }
};

SetDeleter::SetDeleter(QObject *paParent)
    : QObject(paParent), fState(std::make_shared<State>(this)), fThread(1) {
    fThread.SetStopDeadline(StopDeadline);
}

SetDeleter::~SetDeleter() {
    fState->Link.Cut();
}

quint64 SetDeleter::Delete(std::vector<std::unique_ptr<tGroup>> paSets) {
    std::unique_lock lock(fState->Mutex);
    const quint64 batch = ++fState->LastBatch;
    ++fState->Busy;
    for (const std::unique_ptr<tGroup> &set : paSets)
        fState->Total += static_cast<quint64>(set->FileCount());
    lock.unlock();
    // A job must be copyable; the sets go with it and die on the deleting thread.
    auto sets = std::make_shared<std::vector<std::unique_ptr<tGroup>>>(std::move(paSets));
    fThread.Post([state = fState, sets, batch] {
        std::vector<UndeletedFile> left;
        for (const std::unique_ptr<tGroup> &set : *sets) {
            for (UndeletedFile &file : set->DeleteFiles())
                left.push_back(std::move(file));
            state->Handled.fetch_add(static_cast<quint64>(set->FileCount()),
                                     std::memory_order_relaxed);
        }
        sets->clear();
        std::lock_guard lock(state->Mutex);
        state->Left.emplace(batch, std::move(left));
        state->Ended.notify_all();
        state->Link.Tell([batch](SetDeleter &paOwner) { paOwner.Deliver(batch); });
    });
    emit Began();
    return batch;
}

std::optional<std::vector<UndeletedFile>> SetDeleter::Wait(quint64 paBatch,
                                                           std::chrono::milliseconds paPatience) {
    std::unique_lock lock(fState->Mutex);
    if (!fState->Ended.wait_for(lock, paPatience, [&] { return fState->Left.count(paBatch) != 0; }))
        return std::nullopt;
    std::vector<UndeletedFile> left = std::move(fState->Left[paBatch]);
    fState->Left.erase(paBatch);
    --fState->Busy;
    fState->RestartCountsWhenIdle();
    // Idle is still announced from the event loop, when the batch's notice comes.
    return left;
}

bool SetDeleter::IsBusy() const {
    std::lock_guard lock(fState->Mutex);
    return fState->Busy > 0;
}

SetDeleter::Progress SetDeleter::Progression() const {
    std::lock_guard lock(fState->Mutex);
    return {std::min(fState->Handled.load(std::memory_order_relaxed), fState->Total),
            fState->Total};
}

void SetDeleter::Deliver(quint64 paBatch) {
    std::unique_lock lock(fState->Mutex);
    const auto found = fState->Left.find(paBatch);
    std::optional<std::vector<UndeletedFile>> left;
    if (found != fState->Left.end()) {
        left = std::move(found->second);
        fState->Left.erase(found);
        --fState->Busy;
        fState->RestartCountsWhenIdle();
    }
    const bool idle = fState->Busy == 0;
    lock.unlock();
    if (left)
        emit Deleted(*left);
    if (idle)
        emit Idle();
}
