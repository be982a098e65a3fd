// Descriptions of 25,000 sets, about 1 KB each, in a folder made here: all read and indexed for
// the find rule, against `cat` of the same files in the same run and interleaved with it; the
// memory the index keeps against the descriptions' text; a query's time over all the sets; and
// the process's memory over hundreds of queries, which a user types all day; then the same in the
// real window, which answers while it reads, and a typed character's time to the first match.
//
//   bench_find [--sets N] [--runs R] [--under FOLDER]

#include "DescriptionReader.h"
#include "Figures.h"
#include "FindIndex.h"
#include "FindQuery.h"
#include "ProcessMemory.h"
#include "Smoke.h"
#include "WindowFind.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The goals.
constexpr double readRatioGoal = 1.5;   // read and indexed against cat of the same files
constexpr double memoryRatioGoal = 2.0; // the index's bytes against the descriptions' text
constexpr double queryP90GoalMs = 10;   // a keystroke's query over every set, well within a frame
constexpr double queryGrowthGoalMb = 1; // the process's growth over the queries after the first

// A recorder's description of about 1 KB: camera, times, trigger, object, plate, speed and a
// track of detections.
std::string DescriptionOf(int paSet) {
    static const char *const triggers[] = {"motion", "line crossing", "plate read"};
    static const char *const kinds[] = {"car", "person", "truck", "bicycle"};
    char head[640];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<Event id=\"%d\" version=\"2\">\n"
                  "  <Camera id=\"%d\">Camera %d, gate %d</Camera>\n"
                  "  <Start>2026-12-%02dT%02d:%02d:%02d</Start>\n"
                  "  <End>2026-12-%02dT%02d:%02d:%02d</End>\n"
                  "  <Trigger>%s</Trigger>\n"
                  "  <Confidence>0.%02d</Confidence>\n"
                  "  <Object kind=\"%s\"><Speed unit=\"km/h\">%d</Speed></Object>\n"
                  "  <Plate country=\"SK\">TJ-%03d%c%c</Plate>\n",
                  paSet, paSet % 16 + 1, paSet % 16 + 1, paSet % 5, paSet % 28 + 1, paSet % 24,
                  paSet % 60, paSet * 7 % 60, paSet % 28 + 1, paSet % 24, (paSet + 1) % 60,
                  paSet * 7 % 60, triggers[paSet % 3], paSet % 100, kinds[paSet % 4], paSet % 130,
                  paSet % 1000, 'A' + paSet % 26, 'A' + paSet / 26 % 26);
    std::string xml = head;
    xml += "  <Track>\n";
    for (int point = 0; xml.size() < 980; ++point) {
        char line[96];
        std::snprintf(line, sizeof line, "    <Point t=\"%d.%02d\" x=\"%d\" y=\"%d\"/>\n", point,
                      paSet % 100, (paSet + point * 37) % 1920, (paSet * 3 + point * 11) % 1080);
        xml += line;
    }
    xml += "  </Track>\n</Event>\n";
    return xml;
}

// Effects: writes paSets descriptions into paFolder; their paths to paPaths and the names of
// their sets to paNames; returns their total size, or 0 when a file could not be made.
std::size_t MakeDescriptions(const std::string &paFolder, int paSets,
                             std::vector<std::string> &paPaths, std::vector<std::string> &paNames) {
    std::size_t total = 0;
    for (int set = 0; set < paSets; ++set) {
        char name[64];
        std::snprintf(name, sizeof name, "cam%02d_20261214-%07d", set % 16 + 1, set / 16);
        const std::string path = paFolder + "/" + name + "_info.xml";
        const std::string xml = DescriptionOf(set);
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(xml.data(), 1, xml.size(), file) != xml.size()) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            if (file != nullptr) {
                std::fclose(file);
            }
            return 0;
        }
        std::fclose(file);
        total += xml.size();
        paPaths.push_back(path);
        paNames.push_back(name);
    }
    return total;
}

// Effects: runs `xargs -0 cat` over the paths listed in paList (NUL apart), its output to
// /dev/null; the wall-clock milliseconds, or a negative number when it failed.
double CatMilliseconds(const std::string &paList) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, paList.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string script = "exec xargs -0 cat";
    char *argv[] = {shell.data(), option.data(), script.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = ::posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start /bin/sh: %s\n", std::strerror(error));
        return -1;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

// Effects: reads and indexes every description into paIndex, adding the bytes each read
// description holds to paDescriptionBytes; false when one was not read.
bool ReadAndIndex(const std::vector<std::string> &paPaths, const std::vector<std::string> &paNames,
                  FindIndex &paIndex, std::size_t *paDescriptionBytes = nullptr) {
    paIndex.Clear();
    bool allRead = true;
    for (std::size_t set = 0; set < paPaths.size(); ++set) {
        const Description description = ReadDescriptionFile(paPaths[set]);
        allRead = allRead && description.Status() == DescriptionStatus::Read &&
                  description.Notes().empty();
        paIndex.Add(paNames[set], description);
        if (paDescriptionBytes != nullptr) {
            *paDescriptionBytes += description.MemoryBytes();
        }
    }
    return allRead;
}

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

} // namespace

int main(int argc, char **argv) {
    int sets = SmokeOr(500, 25000);
    int runs = SmokeOr(1, 7);
    std::string under = std::filesystem::temp_directory_path().string();
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        if (option == "--sets") {
            sets = std::atoi(argv[index + 1]);
        } else if (option == "--runs") {
            runs = std::atoi(argv[index + 1]);
        } else if (option == "--under") {
            under = argv[index + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--sets N] [--runs R] [--under FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (sets < 1 || runs < 1) {
        std::fprintf(stderr, "need at least 1 set and 1 run\n");
        return 2;
    }

    std::string folder = under + "/orvanta-bench-find-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under %s: %s\n", under.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string descriptions = folder + "/recordings";
    std::filesystem::create_directory(descriptions);
    std::vector<std::string> paths;
    std::vector<std::string> names;
    const std::size_t textBytes = MakeDescriptions(descriptions, sets, paths, names);
    const std::string list = folder + "/list";
    bool ok = textBytes > 0;
    if (ok) {
        std::FILE *file = std::fopen(list.c_str(), "wb");
        for (const std::string &path : paths) {
            ok = ok && file != nullptr &&
                 std::fwrite(path.c_str(), 1, path.size() + 1, file) == path.size() + 1;
        }
        ok = file != nullptr && std::fclose(file) == 0 && ok;
    }

    // Read and indexed, against cat; once each first to warm the caches.
    FindIndex index;
    ok = ok && ReadAndIndex(paths, names, index) && CatMilliseconds(list) >= 0;
    if (!ok) {
        std::fprintf(stderr, "the descriptions could not be made, read or listed\n");
        CountMissed(1);
    }
    std::vector<double> readMs;
    std::vector<double> catMs;
    for (int run = 0; ok && run < runs; ++run) {
        // Alternating which goes first, so neither always meets the other's leftovers.
        for (int turn = 0; turn < 2; ++turn) {
            if ((run + turn) % 2 == 0) {
                const auto start = std::chrono::steady_clock::now();
                ok = ReadAndIndex(paths, names, index);
                readMs.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            } else {
                const double ms = CatMilliseconds(list);
                ok = ms >= 0;
                catMs.push_back(ms);
            }
        }
    }
    if (ok) {
        const double read = Percentile(readMs, 0.5);
        const double cat = Percentile(catMs, 0.5);
        std::printf("find read_index sets=%d ms=%.1f cat_ms=%.1f ratio=%.2f goal<=%.2f met=%s\n",
                    sets, read, cat, read / cat, readRatioGoal, Met(read / cat <= readRatioGoal));

        // The index as the window keeps it, built once more with no other allocation between.
        const double residentBefore = ProcessMemory::ResidentMb();
        FindIndex kept;
        std::size_t descriptionBytes = 0;
        ReadAndIndex(paths, names, kept, &descriptionBytes);
        const double residentGrowth = ProcessMemory::ResidentMb() - residentBefore;
        const double keptRatio = static_cast<double>(kept.MemoryBytes()) / textBytes;
        std::printf("find memory sets=%d kept_mb=%.2f text_mb=%.2f ratio=%.2f goal<=%.2f met=%s "
                    "resident_growth_mb=%.2f\n",
                    sets, kept.MemoryBytes() / 1048576.0, textBytes / 1048576.0, keptRatio,
                    memoryRatioGoal, Met(keptRatio <= memoryRatioGoal), residentGrowth);
        // Each description as read, for a panel that would keep them all.
        const double descriptionRatio = static_cast<double>(descriptionBytes) / textBytes;
        std::printf("find description_memory sets=%d read_mb=%.2f text_mb=%.2f ratio=%.2f "
                    "goal<=%.2f met=%s\n",
                    sets, descriptionBytes / 1048576.0, textBytes / 1048576.0, descriptionRatio,
                    memoryRatioGoal, Met(descriptionRatio <= memoryRatioGoal));

        // Queries as a user types them: plain words, fields, several words, one letter, none.
        const char *const queries[] = {"p",       "plate",         "camera:2",
                                       "tj-12",   "trigger:plate", "camera:3 person 22:1",
                                       "object:", "nothing-here",  "gate 4 truck"};
        std::vector<double> queryMs;
        std::size_t matched = 0;
        const int rounds = SmokeOr(2, 40);
        for (int round = 0; round < rounds; ++round) {
            for (const char *text : queries) {
                const auto start = std::chrono::steady_clock::now();
                const FindQuery query(text);
                matched += FindMatcher(kept, query).CountMatches();
                queryMs.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            }
        }
        const double p90 = Percentile(queryMs, 0.9);
        std::printf("find query sets=%d p90_ms=%.2f median_ms=%.2f max_ms=%.2f goal_ms<=%.0f "
                    "met=%s queries=%zu matched=%zu\n",
                    sets, p90, Percentile(queryMs, 0.5), Percentile(queryMs, 1.0), queryP90GoalMs,
                    Met(p90 <= queryP90GoalMs), queryMs.size(), matched);

        // Hundreds of keystrokes after the first few: the process stays where it was.
        const double residentAtStart = ProcessMemory::ResidentMb();
        const int keystrokes = SmokeOr(50, 600);
        for (int keystroke = 0; keystroke < keystrokes; ++keystroke) {
            const std::string text =
                std::string(queries[keystroke % 9]) + " " + std::to_string(keystroke % 10);
            matched += FindMatcher(kept, FindQuery(text)).CountMatches();
        }
        const double growth = ProcessMemory::ResidentMb() - residentAtStart;
        std::printf("find query_memory sets=%d keystrokes=%d growth_mb=%.2f goal<=%.1f met=%s\n",
                    sets, keystrokes, growth, queryGrowthGoalMb, Met(growth <= queryGrowthGoalMb));
        if (matched == 0) {
            std::fprintf(stderr, "no query matched any set\n");
            CountMissed(1);
        }
        MeasureWindowFind(argc, argv, descriptions, sets, Percentile(catMs, 0.5),
                          textBytes / 1048576.0);
    } else {
        CountMissed(1);
    }
    std::fflush(stdout);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return EndStatus();
}
