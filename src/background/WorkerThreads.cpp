#include "WorkerThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct WorkerThreads::Shared {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::function<void()>> Jobs;
    int Maximum = 1;
    int Threads = 0; // started and not yet ended
    int Idle = 0;    // of those, waiting for a job
    bool Stopping = false;
    std::chrono::milliseconds StopDeadline{0};
};

namespace {

void Serve(const std::shared_ptr<WorkerThreads::Shared> &paShared) {
    auto &shared = *paShared;
    std::unique_lock lock(shared.Mutex);
    for (;;) {
        ++shared.Idle;
        shared.Changed.wait(lock, [&] { return shared.Stopping || !shared.Jobs.empty(); });
        --shared.Idle;
        if (shared.Stopping)
            break;
        std::function<void()> job = std::move(shared.Jobs.front());
        shared.Jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what the job held goes before the thread reports idle
        lock.lock();
    }
    --shared.Threads;
    shared.Changed.notify_all();
}

} // namespace

WorkerThreads::WorkerThreads(int paMaximum) : fShared(std::make_shared<Shared>()) {
    fShared->Maximum = paMaximum;
}

WorkerThreads::~WorkerThreads() {
    std::unique_lock lock(fShared->Mutex);
    fShared->Stopping = true;
    fShared->Jobs.clear();
    fShared->Changed.notify_all();
    fShared->Changed.wait_for(lock, fShared->StopDeadline,
                              [this] { return fShared->Threads == 0; });
}

void WorkerThreads::Post(std::function<void()> paJob) {
    std::lock_guard lock(fShared->Mutex);
    fShared->Jobs.push_back(std::move(paJob));
    if (fShared->Idle < static_cast<int>(fShared->Jobs.size()) &&
        fShared->Threads < fShared->Maximum) {
        ++fShared->Threads;
        // Detached: a thread ends by itself once stopped, even after this object has gone.
        std::thread(Serve, fShared).detach();
    }
    fShared->Changed.notify_one();
}

void WorkerThreads::SetStopDeadline(std::chrono::milliseconds paDeadline) {
    std::lock_guard lock(fShared->Mutex);
    fShared->StopDeadline = paDeadline;
}
