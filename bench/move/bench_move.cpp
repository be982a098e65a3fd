// Moving sets into a folder (MoveSets) beside the system's own tools moving the same files.
//
// 1,000 sets of four 50 KB files. Within one file system the sets are renamed, beside
// `mv -t TARGET FILES...`; across file systems, memory (tmpfs) onto the disk and back, they are
// copied, flushed and renamed into place before the originals go, beside `cp FILES... TARGET`,
// then `sync`, then `rm FILES...`. Each round writes both batches and syncs them, then times one
// after the other, MoveSets first in odd rounds and the tools first in even ones; the medians of
// the rounds are the figures. A flush's time is the disk's: both sides pay it alike.
// Last, the resident memory across hundreds of small moves there and back, which must stay flat.
//
//   bench_move [sets] [rounds]

#include "Figures.h"
#include "OtherFileSystem.h"
#include "ProcessMemory.h"
#include "SetMover.h"
#include "SetsOnDisk.h"
#include "Smoke.h"
#include "TemporaryFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 50 * 1024;
constexpr double kGoalWithin = 1.2;
constexpr double kGoalAcross = 1.3;
// Hundreds of moves there and back may leave the heap's own slack, never a batch's worth.
constexpr int kMemoryMoves = 300;
constexpr double kGoalMemoryGrowthMb = 2.0;

// Effects: runs paArguments (the program first, found in PATH) to its end. Returns whether it
// exited 0.
bool Run(const std::vector<std::string> &paArguments) {
    std::vector<char *> argv;
    for (const std::string &argument : paArguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A batch of sets written into a folder of its own, their file names beside them.
struct Batch {
    std::string Folder;
    std::vector<std::unique_ptr<tGroup>> Sets;
    std::vector<std::string> Paths;
};

Batch Write(const std::string &paFolder, int paSets) {
    Batch batch{paFolder, {}, {}};
    fs::create_directories(paFolder);
    int error = 0;
    const auto folder = FolderHandle::Open(paFolder, error);
    if (folder == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", paFolder.c_str());
        std::exit(1);
    }
    for (int index = 0; index < paSets; ++index) {
        batch.Sets.push_back(WriteSet(folder, "cam_" + std::to_string(index) + "_1200",
                                      {Kind::Avi, Kind::Xml, Kind::Bmp, Kind::Jpg},
                                      {kFileBytes, kFileBytes}));
        for (const KindInfo &kind : Kinds)
            batch.Paths.push_back(paFolder + "/" + NameOf(*batch.Sets.back(), kind.Value));
    }
    return batch;
}

double Seconds(Clock::duration paDuration) {
    return std::chrono::duration<double>(paDuration).count();
}

// Effects: moves paBatch's sets into paTarget with MoveSets. Returns the seconds it took.
double TimeMoveSets(Batch &paBatch, const std::string &paTarget) {
    const Clock::time_point start = Clock::now();
    const std::vector<SetMove> moves = MoveSets(std::move(paBatch.Sets), paTarget);
    const double seconds = Seconds(Clock::now() - start);
    for (const SetMove &move : moves)
        if (!move.Moved) {
            std::fprintf(stderr, "a set stayed where it was\n");
            CountMissed(1);
            break;
        }
    return seconds;
}

// Effects: moves paBatch's files into paTarget with the tools: mv, or cp, sync and rm. Returns
// the seconds it took.
double TimeTools(const Batch &paBatch, const std::string &paTarget, bool paAcross) {
    const Clock::time_point start = Clock::now();
    bool done = false;
    if (!paAcross) {
        std::vector<std::string> mv{"mv", "-t", paTarget, "--"};
        mv.insert(mv.end(), paBatch.Paths.begin(), paBatch.Paths.end());
        done = Run(mv);
    } else {
        std::vector<std::string> cp{"cp", "-t", paTarget, "--"};
        cp.insert(cp.end(), paBatch.Paths.begin(), paBatch.Paths.end());
        std::vector<std::string> rm{"rm", "--"};
        rm.insert(rm.end(), paBatch.Paths.begin(), paBatch.Paths.end());
        done = Run(cp) && Run({"sync"}) && Run(rm);
    }
    const double seconds = Seconds(Clock::now() - start);
    if (!done) {
        std::fprintf(stderr, "the tools failed\n");
        CountMissed(1);
    }
    return seconds;
}

// Effects: times MoveSets and the tools moving paSets sets from paFrom to paTo, paRounds
// times, and prints their medians beside the goal.
void Compare(const char *paWay, const std::string &paFrom, const std::string &paTo, int paSets,
             int paRounds, bool paAcross, double paGoal) {
    std::vector<double> ours, tools, ratios;
    for (int round = 0; round < paRounds; ++round) {
        const std::string name = "/round" + std::to_string(round);
        Batch mine = Write(paFrom + name + "-sets", paSets);
        Batch theirs = Write(paFrom + name + "-tools", paSets);
        fs::create_directories(paTo + name + "-sets");
        fs::create_directories(paTo + name + "-tools");
        ::sync();
        double moved = 0, tooled = 0;
        if (round % 2 == 0) {
            tooled = TimeTools(theirs, paTo + name + "-tools", paAcross);
            moved = TimeMoveSets(mine, paTo + name + "-sets");
        } else {
            moved = TimeMoveSets(mine, paTo + name + "-sets");
            tooled = TimeTools(theirs, paTo + name + "-tools", paAcross);
        }
        std::printf("  %s round %d: move_s=%.3f tools_s=%.3f ratio=%.2f\n", paWay, round + 1, moved,
                    tooled, moved / tooled);
        ours.push_back(moved);
        tools.push_back(tooled);
        ratios.push_back(moved / tooled);
        fs::remove_all(paTo + name + "-sets");
        fs::remove_all(paTo + name + "-tools");
        fs::remove_all(paFrom + name + "-sets");
        fs::remove_all(paFrom + name + "-tools");
    }
    const double ratio = Percentile(ratios, 0.5);
    std::printf("move %s sets=%d files=%d file_kb=%zu move_s=%.3f %s_s=%.3f ratio=%.2f "
                "goal<=%.1f met=%s rounds=%d\n",
                paWay, paSets, paSets * 4, kFileBytes / 1024, Percentile(ours, 0.5),
                paAcross ? "cp_sync_rm" : "mv", Percentile(tools, 0.5), ratio, paGoal,
                ratio <= paGoal ? "yes" : "no", paRounds);
    std::fflush(stdout);
}

// Effects: moves a few sets there and back paMoves times and prints how far the resident memory
// grew after the first moves.
void Memory(const std::string &paHere, const std::string &paThere, int paMoves) {
    Batch batch = Write(paHere + "/memory", 10);
    fs::create_directories(paThere + "/memory");
    std::vector<std::unique_ptr<tGroup>> sets = std::move(batch.Sets);
    double settled = 0;
    for (int move = 0; move < paMoves; ++move) {
        const std::string target = (move % 2 == 0 ? paThere : paHere) + "/memory";
        std::vector<SetMove> moves = MoveSets(std::move(sets), target);
        sets.clear();
        for (SetMove &entry : moves)
            sets.push_back(std::move(entry.Set));
        // The first moves warm the heap up; the growth counts from there.
        if (move == 9)
            settled = ProcessMemory::ResidentMb();
    }
    const double growth = ProcessMemory::ResidentMb() - settled;
    std::printf("move memory moves=%d sets=10 rss_mb=%.1f growth_mb=%.2f goal<=%.1f met=%s\n",
                paMoves, ProcessMemory::ResidentMb(), growth, kGoalMemoryGrowthMb,
                growth <= kGoalMemoryGrowthMb ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv) {
    const int sets = argc > 1 ? std::atoi(argv[1]) : SmokeOr(10, 1000);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : SmokeOr(1, 5);
    TemporaryFolder disk;
    const std::string memoryBase = OtherFileSystemBase(disk.Path());
    if (memoryBase.empty()) {
        std::fprintf(stderr, "no second file system beside %s to move across\n",
                     disk.Path().c_str());
        return kSkippedStatus;
    }
    TemporaryFolder memory(memoryBase);
    std::printf("disk: %s, memory: %s\n", disk.Path().c_str(), memory.Path().c_str());

    Compare("within", disk.Path() + "/from", disk.Path() + "/to", sets, rounds, false, kGoalWithin);
    Compare("memory_to_disk", memory.Path(), disk.Path(), sets, rounds, true, kGoalAcross);
    Compare("disk_to_memory", disk.Path(), memory.Path(), sets, rounds, true, kGoalAcross);
    Memory(disk.Path(), memory.Path(), SmokeOr(20, kMemoryMoves));
    return EndStatus();
}
