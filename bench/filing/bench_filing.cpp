// Files batches of recording paths through GroupCollection and through a collection that looks
// every prefix up by walking from the head, checks that both make the same sets, and prints one
// line per batch size.

#include "CutString.h"
#include "Group.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "ZretazenyZoznam.h"

#include "Smoke.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Looks prefixes up by walking the ring from the head, one walk per path.
class WalkingCollection {
public:
    WalkingCollection() = default;
    WalkingCollection(const WalkingCollection &) = delete;
    WalkingCollection &operator=(const WalkingCollection &) = delete;
    ~WalkingCollection() {
        while (tBaseItem *head = fList.Head()) {
            fList.GetOut(head);
            delete head;
        }
    }

    tGroup *Head() const { return static_cast<tGroup *>(fList.Head()); }

    tGroup *GetGroup(const std::u16string &paName) const {
        tBaseItem *head = fList.Head();
        if (head == nullptr) {
            return nullptr;
        }
        tBaseItem *item = head;
        do {
            tGroup *group = static_cast<tGroup *>(item);
            if (group->Prefix() == paName) {
                return group;
            }
            item = item->Succ();
        } while (item != head);
        return nullptr;
    }

    void AddFilesToGroups(const std::vector<std::u16string> &paFiles) {
        std::u16string name;
        std::u16string suffix;
        for (const std::u16string &path : paFiles) {
            CutString(path, name, suffix);
            tGroup *group = GetGroup(name);
            if (group == nullptr) {
                group = new tGroup(name);
                fList.InsertOnLastPlace(group);
            }
            if (const KindInfo *kind = KindOfSuffix(suffix)) {
                group->SetFile(kind->Value, path, {});
            }
        }
    }

private:
    tCList fList;
};

std::u16string Widen(const std::string &paAscii) {
    return std::u16string(paAscii.begin(), paAscii.end());
}

// Four files per recording, as a recorder names them: one folder per day, and a prefix (up to
// the second underscore) of camera, day and start time, so every recording has its own.
std::vector<std::u16string> RecordingPaths(int paCount) {
    static const char *const endings[] = {"_clip.avi", "_info.xml", "_still.bmp", "_still.jpg"};
    std::vector<std::u16string> paths;
    paths.reserve(static_cast<std::size_t>(paCount));
    for (int recording = 0; static_cast<int>(paths.size()) < paCount; ++recording) {
        const int camera = recording % 16 + 1;
        const int slot = recording / 16 % 2000;
        const int day = 1 + recording / 32000;
        const int seconds = slot * 30;
        char stem[96];
        std::snprintf(stem, sizeof stem,
                      "/srv/recordings/2026-12-%02d/cam%02d_202612%02d-%02d%02d%02d", day, camera,
                      day, seconds / 3600, seconds / 60 % 60, seconds % 60);
        for (const char *ending : endings) {
            if (static_cast<int>(paths.size()) < paCount) {
                paths.push_back(Widen(std::string(stem) + ending));
            }
        }
    }
    std::shuffle(paths.begin(), paths.end(), std::mt19937(20261214));
    // Copied once more so that each path's text lies in memory in list order, as in a list that
    // a file dialog has just built, rather than scattered by the shuffle.
    return std::vector<std::u16string>(paths.begin(), paths.end());
}

bool SameSets(const GroupCollection &paIndexed, const WalkingCollection &paWalking) {
    const tGroup *indexed = paIndexed.Head();
    const tGroup *walking = paWalking.Head();
    if (indexed == nullptr || walking == nullptr) {
        return indexed == walking;
    }
    do {
        if (indexed->Prefix() != walking->Prefix()) {
            return false;
        }
        for (const KindInfo &kind : Kinds) {
            if (indexed->File(kind.Value) != walking->File(kind.Value)) {
                return false;
            }
        }
        indexed = GroupCollection::Succ(indexed);
        walking = static_cast<const tGroup *>(walking->Succ());
    } while (indexed != paIndexed.Head() && walking != paWalking.Head());
    return indexed == paIndexed.Head() && walking == paWalking.Head();
}

template <typename Work> double Milliseconds(Work paWork) {
    const auto start = std::chrono::steady_clock::now();
    paWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main() {
#ifndef NDEBUG
    std::fprintf(stderr, "note: assertions are on; the list's checks walk the ring on every "
                         "insertion, so these figures are not the release ones\n");
#endif
    bool allSame = true;
    const std::vector<int> counts = SmokeOr<std::vector<int>>({1000}, {1000, 10000, 100000});
    for (const int count : counts) {
        const std::vector<std::u16string> paths = RecordingPaths(count);

        // The fastest of a few runs, each into a fresh collection; the walk runs once.
        double indexedMs = 0;
        for (int run = 0; run < SmokeOr(1, 5); ++run) {
            GroupCollection indexed;
            const double ms = Milliseconds([&] { indexed.AddFilesToGroups(paths); });
            indexedMs = run == 0 ? ms : std::min(indexedMs, ms);
        }
        GroupCollection indexed;
        indexed.AddFilesToGroups(paths);
        WalkingCollection walking;
        const double walkMs = Milliseconds([&] { walking.AddFilesToGroups(paths); });

        const bool same = SameSets(indexed, walking) && indexed.GetCount() == (count + 3) / 4;
        allSame = allSame && same;
        std::printf("filing paths=%d indexed_ms=%.3f walk_ms=%.3f ratio=%.1f\n", count, indexedMs,
                    walkMs, walkMs / indexedMs);
        if (!same) {
            std::fprintf(stderr, "the two collections made different sets for %d paths\n", count);
        }
    }
    return allSame ? 0 : 1;
}
