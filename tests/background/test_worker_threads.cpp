// The worker threads' priority: background work yields the processors to the rest of the process.
#include "WorkerThreads.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {
constexpr int ReplyDeadlineMs = 10000;

// The nice value of the calling thread.
int ThisThreadsNice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// The nice value a job posted to paThreads runs at.
int NiceOfAJob(WorkerThreads &paThreads) {
    std::promise<int> nice;
    std::future<int> answer = nice.get_future();
    paThreads.Post([&nice] { nice.set_value(ThisThreadsNice()); });
    if (answer.wait_for(std::chrono::milliseconds(ReplyDeadlineMs)) != std::future_status::ready)
        throw std::runtime_error("the job did not run");
    return answer.get();
}
} // namespace

class WorkerThreadsTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundThreadsRunAtALowerPriority() {
        const int own = ThisThreadsNice();
        if (own >= 19)
            QSKIP("the test already runs at the lowest priority");
        WorkerThreads normal(2);
        WorkerThreads background(2, WorkerThreads::Priority::Background);
        QCOMPARE(NiceOfAJob(normal), own);
        QVERIFY(NiceOfAJob(background) > own);
        // Every job runs lowered; the thread that made the pool is left as it was.
        QVERIFY(NiceOfAJob(background) > own);
        QCOMPARE(ThisThreadsNice(), own);
    }

    // A program started with nice keeps its background work below itself, never above.
    void aNicedProgramStaysAboveItsBackground() {
        constexpr int Started = 15;
        int own = 0, job = 0;
        // A thread of its own takes the nice value, as the whole program would; the pool's
        // threads inherit it from the thread that makes them.
        std::thread niced([&] {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), Started);
            own = ThisThreadsNice();
            WorkerThreads background(1, WorkerThreads::Priority::Background);
            job = NiceOfAJob(background);
        });
        niced.join();
        QCOMPARE(own, Started);
        QVERIFY2(job > own, qPrintable(QStringLiteral("job at %1").arg(job)));
    }
};

QTEST_GUILESS_MAIN(WorkerThreadsTest)
#include "test_worker_threads.moc"
