// A move across file systems killed outright at any moment must leave every file whole in one
// place or in both, never in neither, and never a part of one under its final name.

#include "OtherFileSystem.h"
#include "SetMover.h"
#include "SetsOnDisk.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 20;
constexpr int SetsPerRun = 40;
// However slow the machine, a move of this size ends well within it.
constexpr std::chrono::seconds Deadline{120};

// A child process that moves sets, reaped when this goes.
class MovingChild {
public:
    // Effects: forks a child that moves paSets to paTarget and exits 0 once all moved.
    MovingChild(std::vector<std::unique_ptr<tGroup>> &paSets, const std::string &paTarget) {
        fPid = ::fork();
        if (fPid == 0) {
            const std::vector<SetMove> moves = MoveSets(std::move(paSets), paTarget);
            bool all = true;
            for (const SetMove &move : moves)
                all = all && move.Moved;
            ::_exit(all ? 0 : 1);
        }
        paSets.clear();
        fWatch = fPid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, fPid, 0)) : -1;
    }
    ~MovingChild() {
        if (fPid > 0) {
            ::kill(fPid, SIGKILL);
            Reap();
        }
        if (fWatch >= 0)
            ::close(fWatch);
    }
    MovingChild(const MovingChild &) = delete;
    MovingChild &operator=(const MovingChild &) = delete;

    bool Started() const { return fPid > 0 && fWatch >= 0; }

    // Effects: waits up to paPatience for the child to end. Returns whether it has.
    bool EndsWithin(Clock::duration paPatience) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(paPatience);
        struct timespec timeout {
            static_cast<time_t>(nanoseconds.count() / 1000000000),
                static_cast<long>(nanoseconds.count() % 1000000000)
        };
        struct pollfd watch {
            fWatch, POLLIN, 0
        };
        int ready = 0;
        do {
            ready = ::ppoll(&watch, 1, &timeout, nullptr);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    // Effects: kills the child outright. Returns its wait status once reaped.
    int Kill() {
        ::kill(fPid, SIGKILL);
        return Reap();
    }

    int Reap() {
        int status = 0;
        while (::waitpid(fPid, &status, 0) < 0 && errno == EINTR) {
        }
        fPid = 0;
        return status;
    }

private:
    pid_t fPid = 0;
    int fWatch = -1; // owned: readable once the child has ended
};

// One run's folders and the bytes each file must hold.
struct Batch {
    std::string From;
    std::string To;
    std::map<std::string, std::string> Files;
    std::vector<std::unique_ptr<tGroup>> Sets;
};

Batch MakeBatch(const std::string &paFrom, const std::string &paTo) {
    Batch batch{paFrom, paTo, {}, {}};
    fs::create_directory(paFrom);
    fs::create_directory(paTo);
    int error = 0;
    const auto folder = FolderHandle::Open(paFrom, error);
    for (int index = 0; index < SetsPerRun; ++index) {
        batch.Sets.push_back(WriteSet(folder, "cam_" + std::to_string(index) + "_1200"));
        for (const KindInfo &kind : Kinds) {
            const std::string name = NameOf(*batch.Sets.back(), kind.Value);
            batch.Files[name] = *ReadBytes(paFrom + "/" + name);
        }
    }
    return batch;
}

// Effects: every file of paBatch whole in its source, its target or both, nothing else in
// either folder but temporaries of the target's copies under way.
void ExpectEveryFileWhole(const Batch &paBatch, const std::string &paRun) {
    for (const auto &[name, bytes] : paBatch.Files) {
        const std::optional<std::string> there = ReadBytes(paBatch.From + "/" + name);
        const std::optional<std::string> here = ReadBytes(paBatch.To + "/" + name);
        EXPECT_TRUE(there || here) << paRun << ": " << name << " is in neither folder";
        EXPECT_TRUE(!there || *there == bytes) << paRun << ": the original " << name << " changed";
        EXPECT_TRUE(!here || *here == bytes) << paRun << ": " << name << " stands in part ("
                                             << here->size() << " of " << bytes.size() << ")";
    }
    for (const auto &entry : fs::directory_iterator(paBatch.From))
        EXPECT_EQ(paBatch.Files.count(entry.path().filename().string()), 1u)
            << paRun << ": " << entry.path();
    for (const auto &entry : fs::directory_iterator(paBatch.To)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(paBatch.Files.count(name) == 1 || IsMoveTemporary(name))
            << paRun << ": " << entry.path();
    }
}

TEST(SetMoverCrash, KilledAtAnyMomentEveryFileStandsWholeInOnePlaceOrBoth) {
    TemporaryFolder disk;
    const std::string base = OtherFileSystemBase(disk.Path());
    if (base.empty())
        GTEST_SKIP() << "no second file system beside " << disk.Path() << " to move sets across";
    TemporaryFolder memory(base);

    // How long a whole move takes here each way, the quicker of two, sets the span of the
    // moments: a flush onto the disk takes far longer than one onto memory.
    Clock::duration whole[2] = {Clock::duration::max(), Clock::duration::max()};
    for (int trial = 0; trial < 4; ++trial) {
        const std::string name = "/whole" + std::to_string(trial);
        const bool ontoDisk = trial % 2 == 1;
        Batch batch = MakeBatch((ontoDisk ? memory : disk).Path() + name,
                                (ontoDisk ? disk : memory).Path() + name);
        const Clock::time_point start = Clock::now();
        MovingChild child(batch.Sets, batch.To);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.EndsWithin(Deadline)) << "a move did not end within its deadline";
        whole[ontoDisk] = std::min(whole[ontoDisk], Clock::now() - start);
        const int status = child.Reap();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a whole move failed";
        ExpectEveryFileWhole(batch, "whole move");
        EXPECT_TRUE(fs::is_empty(batch.From));
    }

    std::mt19937 random(20270103);
    int killed = 0, copying = 0, inBoth = 0;
    for (int run = 0; run < Runs; ++run) {
        // Both ways: onto the memory file system, and back onto the disk.
        const std::string name = "/run" + std::to_string(run);
        const bool ontoDisk = run % 2 == 1;
        Batch batch = MakeBatch((ontoDisk ? memory : disk).Path() + name,
                                (ontoDisk ? disk : memory).Path() + name);
        const Clock::duration delay(
            std::uniform_int_distribution<Clock::rep>(0, whole[ontoDisk].count())(random));
        MovingChild child(batch.Sets, batch.To);
        ASSERT_TRUE(child.Started());
        if (child.EndsWithin(delay)) {
            child.Reap();
        } else {
            const int status = child.Kill();
            killed += WIFSIGNALED(status) ? 1 : 0;
        }
        ExpectEveryFileWhole(batch, "run " + std::to_string(run));
        // Where the kill fell, for the record: among the copies, or once they were in place.
        bool temporaries = false, both = false;
        for (const auto &entry : fs::directory_iterator(batch.To))
            temporaries = temporaries || IsMoveTemporary(entry.path().filename().string());
        for (const auto &file : batch.Files)
            both = both || (fs::exists(batch.From + "/" + file.first) &&
                            fs::exists(batch.To + "/" + file.first));
        copying += temporaries ? 1 : 0;
        inBoth += both ? 1 : 0;
    }
    // Moments drawn within a whole move's time cut most moves short.
    EXPECT_GT(killed, 0);
    std::printf("%d of %d moves killed part way: %d among the copies, %d with files in both "
                "folders; a whole move took %.1f ms onto memory, %.1f ms onto the disk\n",
                killed, Runs, copying, inBoth,
                std::chrono::duration<double, std::milli>(whole[0]).count(),
                std::chrono::duration<double, std::milli>(whole[1]).count());
}

} // namespace
