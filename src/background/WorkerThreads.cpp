#include "WorkerThreads.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

struct WorkerThreads::Shared {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::function<void()>> Jobs;
    int Maximum = 1;
    WorkerThreads::Priority Priority = WorkerThreads::Priority::Normal;
    int Threads = 0; // started and not yet ended
    int Idle = 0;    // of those, waiting for a job
    bool Stopping = false;
    std::chrono::milliseconds StopDeadline{0};
};

namespace {

// How much nicer a background thread is than the program: a thread at the program's own value
// gets about nine tenths of a processor both want.
constexpr int BackgroundNicer = 10;
constexpr int NicestValue = 19;

// Effects: the calling thread runs at paPriority. Only Linux gives a thread a nice value of its
// own; elsewhere all run alike. Counted from the program's own value, so that a program started
// with nice never lifts its background threads above itself.
void RunThisThreadAt(WorkerThreads::Priority paPriority) {
#if defined(__linux__)
    if (paPriority != WorkerThreads::Priority::Background)
        return;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(own + BackgroundNicer, NicestValue));
#else
    (void)paPriority;
#endif
}

void Serve(const std::shared_ptr<WorkerThreads::Shared> &paShared) {
    auto &shared = *paShared;
    RunThisThreadAt(shared.Priority);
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

WorkerThreads::WorkerThreads(int paMaximum, Priority paPriority)
    : fShared(std::make_shared<Shared>()) {
    fShared->Maximum = paMaximum;
    fShared->Priority = paPriority;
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
