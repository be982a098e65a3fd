#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A few threads that run posted jobs in the order they were posted, for the components that keep
// file access off the window's thread. A job may stall in the file system for as long as a share
// holds it, so what the threads share lives as long as the last of them: a job still running when
// its owner goes finishes on its own.
class WorkerThreads {
public:
    // Background threads yield the processors to the process's other threads when both want
    // them, for work that a user has not asked for yet.
    enum class Priority { Normal, Background };

    // Requires: paMaximum >= 1. Threads are started on demand, up to paMaximum, at paPriority.
    explicit WorkerThreads(int paMaximum, Priority paPriority = Priority::Normal);
    // Effects: drops jobs not yet started and waits up to the deadline given to
    // SetStopDeadline (none by default) for those running; any still running are left to finish.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

    // Effects: paJob runs on one of the threads once those posted before it have started.
    void Post(std::function<void()> paJob);
    // Effects: how long destruction waits for jobs under way.
    void SetStopDeadline(std::chrono::milliseconds paDeadline);

    // What the threads share; opaque outside the implementation.
    struct Shared;

private:
    std::shared_ptr<Shared> fShared; // shared with every thread, which may outlive this object
};
