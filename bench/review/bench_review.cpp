// Saves and loads one folder's review of 25,000 marked sets through the state folder, beside
// writing the same bytes plainly (a new file, fsync, rename, the folder synced) and reading them
// with read(); then saves and loads it round after round and watches the resident memory.

#include "ReviewState.h"
#include "ReviewStateText.h"
#include "ReviewStates.h"
#include "StateFolder.h"

#include "Figures.h"
#include "ProcessMemory.h"
#include "Smoke.h"
#include "TemporaryFolder.h"
#include "WindowReview.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double loadGoalMs = 50;
// Growth of the resident size from the first rounds to the last that counts as flat.
constexpr double memoryGoalMb = 1;

const std::string recordings = "/srv/recordings/2026-12-14/";

template <typename Work> double TimeMs(Work paWork) {
    const auto start = std::chrono::steady_clock::now();
    paWork();
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

// The disk work of a save without the review: paText into a new file, synced, renamed over
// paPath, the folder synced.
bool PlainWrite(const std::string &paFolder, const std::string &paPath, const std::string &paText) {
    const std::string fresh = paPath + ".plain";
    const int file = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    bool done = ::write(file, paText.data(), paText.size()) == static_cast<ssize_t>(paText.size());
    done = ::fsync(file) == 0 && done;
    done = ::close(file) == 0 && done;
    done = done && ::rename(fresh.c_str(), paPath.c_str()) == 0;
    const int folder = ::open(paFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    done = folder >= 0 && ::fsync(folder) == 0 && done;
    if (folder >= 0) {
        ::close(folder);
    }
    return done;
}

// The bytes of paPath with read(), as a plain program reads a file.
std::size_t PlainRead(const std::string &paPath) {
    const int file = ::open(paPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    struct stat status {};
    if (::fstat(file, &status) != 0) {
        ::close(file);
        return 0;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t total = 0;
    for (ssize_t count; (count = ::read(file, bytes.data() + total, bytes.size() - total)) > 0;) {
        total += static_cast<std::size_t>(count);
    }
    ::close(file);
    return total;
}

} // namespace

int main(int argc, char **argv) {
    const int sets = SmokeOr(1000, 25000);
    const int runs = SmokeOr(1, 21);
    const int rounds = SmokeOr(10, 300);
    const TemporaryFolder home;
    const std::string stateFolder = home.Path() + "/orvanta";
    const std::string plainFolder = home.Path() + "/plain";
    const ReviewState review = ManySetsReview(recordings, sets, 1);
    const std::string text = ReviewStateText(review);
    if (SaveReview(stateFolder, review) != 0 || !PlainWrite(home.Path(), plainFolder, text)) {
        std::fprintf(stderr, "cannot write in %s\n", home.Path().c_str());
        return 1;
    }
    const std::string reviewPath = stateFolder + "/" + ReviewFileName(recordings);

    std::vector<double> saveMs;
    std::vector<double> plainWriteMs;
    std::vector<double> loadMs;
    std::vector<double> plainReadMs;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        int error = 0;
        saveMs.push_back(TimeMs([&] { error = SaveReview(stateFolder, review); }));
        bool written = false;
        plainWriteMs.push_back(
            TimeMs([&] { written = PlainWrite(home.Path(), plainFolder, text); }));
        same = same && error == 0 && written;

        ReviewLoad load;
        loadMs.push_back(TimeMs(
            [&] { load = LoadReview(stateFolder, recordings, UnreadableReview::SetAside); }));
        std::size_t bytes = 0;
        plainReadMs.push_back(TimeMs([&] { bytes = PlainRead(reviewPath); }));
        same = same && load.Read && load.State == review && bytes == text.size();
    }
    const double save = Percentile(saveMs, 0.5);
    const double plainWrite = Percentile(plainWriteMs, 0.5);
    const double load = Percentile(loadMs, 0.5);
    const double plainRead = Percentile(plainReadMs, 0.5);
    std::printf("review save sets=%d bytes=%zu ms=%.2f plain_write_ms=%.2f ratio=%.2f runs=%d\n",
                sets, text.size(), save, plainWrite, save / plainWrite, runs);
    std::printf("review load sets=%d ms=%.2f plain_read_ms=%.3f goal<=%.0f met=%s runs=%d\n", sets,
                load, plainRead, loadGoalMs, load <= loadGoalMs ? "yes" : "no", runs);

    // Memory: every mark saves the review anew, all day long.
    double firstMb = 0;
    for (int round = 0; round < rounds; ++round) {
        same = SaveReview(stateFolder, review) == 0 && same;
        same = LoadReview(stateFolder, recordings, UnreadableReview::SetAside).Read && same;
        if (round == rounds / 10) {
            firstMb = ProcessMemory::ResidentMb();
        }
    }
    const double lastMb = ProcessMemory::ResidentMb();
    std::printf("review memory rounds=%d rss_after_%d_mb=%.1f rss_end_mb=%.1f growth_mb=%.2f "
                "goal<=%.0f met=%s\n",
                rounds, rounds / 10 + 1, firstMb, lastMb, lastMb - firstMb, memoryGoalMb,
                lastMb - firstMb <= memoryGoalMb ? "yes" : "no");
    if (!same) {
        std::fprintf(stderr, "a save or load failed, or read back another review\n");
        return 1;
    }
    MeasureWindowReview(argc, argv, sets);
    return EndStatus();
}
