// Lists a folder of recordings with the built orvanta-sets and, in the same run and interleaved
// with it, with `find DIR -maxdepth 1 -type f | sort`, and prints the medians side by side.
//
//   bench_sets_cli [--files N] [--runs R] [--under FOLDER]
//
// N files (default 100000) make N/4 complete sets; the folder is made under FOLDER (default the
// temporary folder) and removed afterwards.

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
// prefix, so each recording is a complete set of its own.
bool MakeRecordings(const std::string &paFolder, int paFiles) {
    static const char *const endings[] = {"_clip.avi", "_info.xml", "_still.bmp", "_still.jpg"};
    for (int file = 0; file < paFiles; ++file) {
        const int recording = file / 4;
        char name[128];
        std::snprintf(name, sizeof name, "%s/cam%02d_20261214-%07d%s", paFolder.c_str(),
                      recording % 16 + 1, recording / 16, endings[file % 4]);
        const int descriptor = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (descriptor < 0) {
            std::fprintf(stderr, "cannot make %s: %s\n", name, std::strerror(errno));
            return false;
        }
        ::close(descriptor);
    }
    return true;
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

double Median(std::vector<double> paValues) {
    std::sort(paValues.begin(), paValues.end());
    const std::size_t middle = paValues.size() / 2;
    return paValues.size() % 2 == 1 ? paValues[middle]
                                    : (paValues[middle - 1] + paValues[middle]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    int files = 100000;
    int runs = 11;
    std::string under = std::filesystem::temp_directory_path().string();
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        if (option == "--files") {
            files = std::atoi(argv[index + 1]);
        } else if (option == "--runs") {
            runs = std::atoi(argv[index + 1]);
        } else if (option == "--under") {
            under = argv[index + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--files N] [--runs R] [--under FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (files < 4 || runs < 1) {
        std::fprintf(stderr, "need at least 4 files and 1 run\n");
        return 2;
    }

    std::string folder = under + "/orvanta-bench-sets-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under %s: %s\n", under.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string recordings = folder + "/recordings";
    const std::string listing = folder + "/listing";
    std::filesystem::create_directory(recordings);
    bool ok = MakeRecordings(recordings, files);

    // Once each to warm the caches, and to check that the program lists every set.
    ok = ok && RunShell(setsScript, ORVANTA_SETS_EXECUTABLE, recordings, listing.c_str()).succeeded;
    ok = ok && ListingIsWhole(listing, files);
    ok = ok && RunShell(baselineScript, recordings, "", "/dev/null").succeeded;
    if (!ok) {
        std::fprintf(stderr, "the folder could not be made or listed, or the listing is wrong\n");
    }

    std::vector<double> setsMs;
    std::vector<double> baselineMs;
    std::vector<double> setsCpuMs;
    std::vector<double> baselineCpuMs;
    long peakKilobytes = 0;
    for (int run = 0; ok && run < runs; ++run) {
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
        const double sets = Median(setsMs);
        const double baseline = Median(baselineMs);
        std::printf("sets-list files=%d ms=%.1f baseline_ms=%.1f ratio=%.2f\n", files, sets,
                    baseline, sets / baseline);
        // Processor time says the same with less noise on a machine that others share.
        std::printf("sets-list files=%d cpu_ms=%.1f baseline_cpu_ms=%.1f peak_rss_mb=%.1f\n", files,
                    Median(setsCpuMs), Median(baselineCpuMs), peakKilobytes / 1024.0);
    }

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok ? 0 : 1;
}
