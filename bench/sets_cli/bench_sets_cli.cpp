// Lists folders of recordings with the built orvanta-sets and, in the same run and interleaved
// with it, with `find DIR -maxdepth 1 -type f | LC_ALL=C sort`, and prints the medians side by
// side: at 100,000 and 1,000,000 files, then how the program grows from the one to the other
// against its goals.
//
//   bench_sets_cli [--files N]... [--runs R] [--under FOLDER]
//
// N files make N/4 complete sets; each --files replaces the default sizes. The folders are made
// under FOLDER (default the temporary folder) and removed afterwards.

#include "Figures.h"
#include "Smoke.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Timing {
    double milliseconds = 0;    // wall-clock time
    double cpuMilliseconds = 0; // user and system time of the shell and what it ran
    long peakKilobytes = 0;     // the largest resident set of the shell and what it ran
    bool succeeded = false;
};

// Runs paScript with /bin/sh, $0 and $1 set to paFirst and paSecond, standard output to paOutput.
Timing RunShell(const char *paScript, const std::string &paFirst, const std::string &paSecond,
                const char *paOutput) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, paOutput,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string script = paScript;
    std::string first = paFirst;
    std::string second = paSecond;
    char *argv[] = {shell.data(), option.data(), script.data(),
                    first.data(), second.data(), nullptr};

    Timing timing;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = ::posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start /bin/sh: %s\n", std::strerror(error));
        return timing;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) {
        return timing;
    }
    timing.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    timing.peakKilobytes = usage.ru_maxrss;
    timing.cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    timing.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timing;
}

constexpr const char *setsScript = "exec \"$0\" list \"$1\"";
// The C locale sorts by bytes, the order in which orvanta-sets lists a folder.
constexpr const char *baselineScript = "find \"$0\" -maxdepth 1 -type f | LC_ALL=C sort";

// Four files per recording, named as a recorder names them: camera, day and start time make the
// prefix, so each recording is a complete set of its own. Made relative to the open folder, so a
// million cost a million openat and close calls and nothing more.
bool MakeRecordings(const std::string &paFolder, int paFiles) {
    static const char *const endings[] = {"_clip.avi", "_info.xml", "_still.bmp", "_still.jpg"};
    const int folder = ::open(paFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", paFolder.c_str(), std::strerror(errno));
        return false;
    }
    bool made = true;
    for (int file = 0; made && file < paFiles; ++file) {
        const int recording = file / 4;
        char name[64];
        std::snprintf(name, sizeof name, "cam%02d_20261214-%07d%s", recording % 16 + 1,
                      recording / 16, endings[file % 4]);
        const int descriptor =
            ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            std::fprintf(stderr, "cannot make %s/%s: %s\n", paFolder.c_str(), name,
                         std::strerror(errno));
            made = false;
        } else {
            ::close(descriptor);
        }
    }
    ::close(folder);
    return made;
}

// Effects: true when the listing in paPath has one "complete" line per recording.
bool ListingIsWhole(const std::string &paPath, int paFiles) {
    std::FILE *file = std::fopen(paPath.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    int lines = 0;
    bool allComplete = true;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        ++lines;
        allComplete = allComplete && std::strncmp(line, "complete\t", 9) == 0 &&
                      std::strstr(line, "\tavi,xml,bmp,jpg\n") != nullptr;
    }
    std::fclose(file);
    return allComplete && lines == (paFiles + 3) / 4;
}

// The goals: at the largest size against `find | sort`, and growth at most a tenth above the
// growth of the files (11 for ten times the files).
constexpr double ratioGoal = 0.75;
constexpr double bytesPerFileGoal = 100;
constexpr double growthOverFiles = 1.1;

// The medians of one folder size.
struct Scale {
    int files = 0;
    double setsMs = 0;
    double baselineMs = 0;
    long peakKilobytes = 0; // the largest of all runs of orvanta-sets
};

// Effects: makes a folder of paFiles recordings under paUnder, lists it paRuns times each way,
// interleaved, prints the figures and removes the folder. False when something failed.
bool Measure(const std::string &paUnder, int paFiles, int paRuns, Scale &paScale) {
    std::string folder = paUnder + "/orvanta-bench-sets-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under %s: %s\n", paUnder.c_str(),
                     std::strerror(errno));
        return false;
    }
    const std::string recordings = folder + "/recordings";
    const std::string listing = folder + "/listing";
    std::filesystem::create_directory(recordings);
    bool ok = MakeRecordings(recordings, paFiles);

    // Once each to warm the caches, and to check that the program lists every set.
    ok = ok && RunShell(setsScript, ORVANTA_SETS_EXECUTABLE, recordings, listing.c_str()).succeeded;
    ok = ok && ListingIsWhole(listing, paFiles);
    ok = ok && RunShell(baselineScript, recordings, "", "/dev/null").succeeded;
    if (!ok) {
        std::fprintf(stderr, "the folder could not be made or listed, or the listing is wrong\n");
    }

    std::vector<double> setsMs;
    std::vector<double> baselineMs;
    std::vector<double> setsCpuMs;
    std::vector<double> baselineCpuMs;
    long peakKilobytes = 0;
    for (int run = 0; ok && run < paRuns; ++run) {
        // Alternating which goes first, so neither always meets the other's leftovers.
        for (int turn = 0; turn < 2; ++turn) {
            if ((run + turn) % 2 == 0) {
                const Timing sets =
                    RunShell(setsScript, ORVANTA_SETS_EXECUTABLE, recordings, "/dev/null");
                ok = ok && sets.succeeded;
                setsMs.push_back(sets.milliseconds);
                setsCpuMs.push_back(sets.cpuMilliseconds);
                peakKilobytes = std::max(peakKilobytes, sets.peakKilobytes);
            } else {
                const Timing baseline = RunShell(baselineScript, recordings, "", "/dev/null");
                ok = ok && baseline.succeeded;
                baselineMs.push_back(baseline.milliseconds);
                baselineCpuMs.push_back(baseline.cpuMilliseconds);
            }
        }
    }
    if (ok) {
        paScale = {paFiles, Percentile(setsMs, 0.5), Percentile(baselineMs, 0.5), peakKilobytes};
        std::printf("sets-list files=%d ms=%.1f baseline_ms=%.1f ratio=%.2f\n", paFiles,
                    paScale.setsMs, paScale.baselineMs, paScale.setsMs / paScale.baselineMs);
        // Processor time says the same with less noise on a machine that others share.
        std::printf("sets-list files=%d cpu_ms=%.1f baseline_cpu_ms=%.1f peak_rss_mb=%.1f\n",
                    paFiles, Percentile(setsCpuMs, 0.5), Percentile(baselineCpuMs, 0.5),
                    peakKilobytes / 1024.0);
        std::printf(
            "scale files=%d sets_list_s=%.3f find_sort_s=%.3f ratio=%.2f sets_peak_mb=%.1f\n",
            paFiles, paScale.setsMs / 1e3, paScale.baselineMs / 1e3,
            paScale.setsMs / paScale.baselineMs, peakKilobytes / 1024.0);
        std::fflush(stdout);
    }

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok;
}

const char *Verdict(bool paMet) {
    return paMet ? "met" : "NOT met";
}

// Effects: prints the goals at the largest size and the growth from the smallest to it.
void PrintGoals(const std::vector<Scale> &paScales) {
    const Scale &small = paScales.front();
    const Scale &large = paScales.back();
    const double ratio = large.setsMs / large.baselineMs;
    const double bytesPerFile = large.peakKilobytes * 1024.0 / large.files;
    std::printf("goal files=%d ratio=%.2f goal<=%.2f %s\n", large.files, ratio, ratioGoal,
                Verdict(ratio <= ratioGoal));
    std::printf("goal files=%d peak_bytes_per_file=%.1f goal<=%.0f %s\n", large.files, bytesPerFile,
                bytesPerFileGoal, Verdict(bytesPerFile <= bytesPerFileGoal));
    if (paScales.size() < 2) {
        return;
    }
    const double timeGrowth = large.setsMs / small.setsMs;
    const double memoryGrowth = static_cast<double>(large.peakKilobytes) / small.peakKilobytes;
    const double growthGoal = growthOverFiles * large.files / small.files;
    std::printf("goal growth files=%d/%d time=%.2f goal<=%.1f %s\n", large.files, small.files,
                timeGrowth, growthGoal, Verdict(timeGrowth <= growthGoal));
    std::printf("goal growth files=%d/%d memory=%.2f goal<=%.1f %s\n", large.files, small.files,
                memoryGrowth, growthGoal, Verdict(memoryGrowth <= growthGoal));
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> sizes;
    int runs = SmokeOr(1, 11);
    std::string under = std::filesystem::temp_directory_path().string();
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        if (option == "--files") {
            sizes.push_back(std::atoi(argv[index + 1]));
        } else if (option == "--runs") {
            runs = std::atoi(argv[index + 1]);
        } else if (option == "--under") {
            under = argv[index + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--files N]... [--runs R] [--under FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = SmokeOr<std::vector<int>>({1000, 2000}, {100000, 1000000});
    }
    std::sort(sizes.begin(), sizes.end());
    if (sizes.front() < 4 || runs < 1) {
        std::fprintf(stderr, "need at least 4 files and 1 run\n");
        return 2;
    }

    std::vector<Scale> scales;
    for (const int files : sizes) {
        Scale scale;
        if (!Measure(under, files, runs, scale)) {
            return 1;
        }
        scales.push_back(scale);
    }
    PrintGoals(scales);
    return 0;
}
