/*
 * Tests set filing and deletion by acting twice on each random step, once on the real collection
 * and once on a plain vector of sets with an expected disk listing. A round first creates its
 * paths on disk and snapshots the listing, then takes one to ten steps. Each step applies the same
 * operation to both sides and compares what the collection reports. After it the sets, their order
 * and the disk are compared in full. Candidates are shared by address between the sets and the
 * path table, so a file deleted in one step counts as gone in later ones.
 */
#include "GroupCollection.h"
#include "Kind.h"
#include "TemporaryFolder.h"
#include "Utf16ToUtf8.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Random batches of paths filed into a collection, then random removals, each step checked
// against a separate model of the sets and of what must still be on disk.

namespace {

namespace fs = std::filesystem;

// What stands on disk at a candidate's path at the moment. Missing covers both a path that was
// never created and one that a step has since deleted.
enum class Entry { File, Link, Folder, Missing };

struct Candidate {
    std::u16string path;
    std::u16string prefix;    // as built, not as cut
    std::optional<Kind> kind; // none for a path of no kind
    Entry entry;
    std::string relative; // beneath the round's folder, UTF-8
};

struct ModelSet {
    std::u16string prefix;
    // A null slot means the set has no file of that kind. Indexing by a cast Kind needs the
    // enumerators to run from 0 to Kinds.size() - 1.
    std::array<const Candidate *, Kinds.size()> files{}; // indexed by Kind
    bool IsComplete() const {
        for (const Candidate *file : files) {
            if (file == nullptr) {
                return false;
            }
        }
        return true;
    }
};

class Round {
public:
    // The seed drives every draw of the round, from the paths created to the steps taken.
    explicit Round(std::uint32_t paSeed) : fRandom(paSeed) {}

    void Run() {
        MakeCandidates();
        // Must follow MakeCandidates, since the snapshot is the baseline for the disk. From here
        // on entries are only erased from it, by DeleteInModel, so any other change on disk shows
        // up as a difference.
        fExpected = fFolder.Listing();
        const int steps = 1 + Pick(10);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            Step();
            Compare();
            // The ASSERT macros leave only Compare, so the round has to stop itself here. Once the
            // two sides disagree, later steps would merely repeat the mismatch.
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }

private:
    // Returns a value from 0 to paCount - 1. paCount must not be zero, because it is the divisor.
    std::uint32_t Pick(std::uint32_t paCount) { return fRandom() % paCount; }

    std::u16string Root() const { return Widen(fFolder.Path() + "/"); }

    void MakeCandidates() {
        fs::create_directories(fFolder.Path() + "/set");
        fs::create_directories(fFolder.Path() + "/site_a_2024");
        // Holds the targets of the links. They are in no candidate's path, so deleting a link must
        // leave its target here.
        fs::create_directories(fFolder.Path() + "/outside");
        // Stems carry no underscore, so a recording's prefix is stem + "_" + day.
        static const std::u16string stems[] = {u"cam03",       u"Cam03",      u"night shift",
                                               u"z\u00e1znam", u"\U0001F3A5", u"a.avi",
                                               u"-dash",       u"north"};
        // Each tail begins with the second underscore of the name, where the prefix ends: stem
        // cam03, day 0 and tail _1015 with .avi give cam03_0_1015.avi, whose prefix ends in
        // cam03_0. The tails _1015_still and __ add a further underscore that must not move that
        // end.
        static const std::u16string tails[] = {u"_1015", u"_1016", u"_1015_still", u"_b", u"__"};
        struct Ending {
            const char16_t *text;
            std::optional<Kind> kind;
        };
        // The expected kind follows the last three letters, case included: .xavi counts as Avi and
        // a bare jpg as Jpg, while .AVI and .jpeg have none. Thus .avi and .xavi of one recording
        // compete for the same slot.
        static const Ending endings[] = {{u".avi", Kind::Avi},    {u".xml", Kind::Xml},
                                         {u".bmp", Kind::Bmp},    {u".jpg", Kind::Jpg},
                                         {u".xavi", Kind::Avi},   {u"jpg", Kind::Jpg},
                                         {u".AVI", std::nullopt}, {u".jpeg", std::nullopt},
                                         {u".Jpg", std::nullopt}, {u".txt", std::nullopt}};
        const int recordings = 1 + Pick(4);
        for (int recording = 0; recording < recordings; ++recording) {
            // A folder's underscores must not count, so recordings go into either folder.
            const std::u16string folder = Pick(2) == 0 ? u"set/" : u"site_a_2024/";
            const std::u16string prefix = Root() + folder + stems[Pick(std::size(stems))] + u"_" +
                                          Widen(std::to_string(Pick(3)));
            const int files = 1 + Pick(8);
            for (int file = 0; file < files; ++file) {
                const Ending &ending = endings[Pick(std::size(endings))];
                Add(prefix + tails[Pick(std::size(tails))] + ending.text, prefix, ending.kind);
            }
        }
        // Fewer than two underscores: the whole path is the prefix.
        static const Ending whole[] = {{u"set/notes.txt", std::nullopt},
                                       {u"set/solo.avi", Kind::Avi},
                                       {u"set/north_0301.jpg", Kind::Jpg},
                                       {u"set/north_0301.bmp", Kind::Bmp}};
        // The prefix here includes the ending, so north_0301.jpg and north_0301.bmp make two sets
        // rather than sharing one.
        for (const Ending &path : whole) {
            if (Pick(2) == 0) {
                Add(Root() + path.text, Root() + path.text, path.kind);
            }
        }
        // Two underscores in a folder, none in the name: each name is a prefix of its own.
        for (const Ending &ending :
             {Ending{u"north.avi", Kind::Avi}, Ending{u"south.jpg", Kind::Jpg}}) {
            if (Pick(2) == 0) {
                const std::u16string path = Root() + u"site_a_2024/" + ending.text;
                Add(path, path, ending.kind);
            }
        }
    }

    // Registers a path and puts something at it on disk: of 20 rolls, 12 give a file, 3 nothing, 3
    // a link and 2 a folder. A path drawn again is skipped, so its first entry and kind stand.
    void Add(const std::u16string &paPath, const std::u16string &paPrefix,
             std::optional<Kind> paKind) {
        if (fCandidates.count(paPath) != 0) {
            return;
        }
        Candidate candidate{paPath, paPrefix, paKind, Entry::File, ""};
        const std::string full = Utf16ToUtf8(paPath);
        // Cuts the folder's path and the slash after it, leaving a form such as
        // set/cam03_0_1015.avi to match the names in the listing.
        candidate.relative = full.substr(fFolder.Path().size() + 1);
        const std::uint32_t roll = Pick(20);
        if (roll < 12) {
            std::ofstream(full) << "x";
        } else if (roll < 15) {
            candidate.entry = Entry::Missing;
        } else if (roll < 18) {
            const std::string target = fFolder.Path() + "/outside/" + std::to_string(fTargets++);
            std::ofstream(target) << "target";
            fs::create_symlink(target, full);
            candidate.entry = Entry::Link;
        } else {
            fs::create_directory(full);
            candidate.entry = Entry::Folder;
        }
        fCandidates.emplace(paPath, candidate);
        // Map elements keep their address when others are inserted, so this pointer stays good for
        // the whole round and sees later changes of entry.
        fOrder.push_back(&fCandidates.at(paPath));
    }

    std::vector<std::u16string> Batch() {
        std::vector<std::u16string> paths;
        // Draws from zero to twice the number of candidates, with repeats: 3 candidates give 0 to
        // 6 paths. This covers empty batches and the same path filed twice. MakeCandidates always
        // adds at least one path, so fOrder is not empty.
        const std::uint32_t count = Pick(static_cast<std::uint32_t>(fOrder.size()) * 2 + 1);
        for (std::uint32_t index = 0; index < count; ++index) {
            paths.push_back(fOrder[Pick(static_cast<std::uint32_t>(fOrder.size()))]->path);
        }
        return paths;
    }

    // Files a batch by copying its paths or, as often, by handing them over, and checks the files
    // it passes over against the model's.
    void File(const std::vector<std::u16string> &paPaths) {
        std::vector<PassedOverFile> passedOver;
        if (Pick(2) == 0) {
            passedOver = fCollection.AddFilesToGroups(paPaths);
        } else {
            std::vector<std::u16string> handedOver = paPaths;
            passedOver = fCollection.AddFilesToGroups(std::move(handedOver));
        }
        const std::vector<std::pair<std::u16string, std::u16string>> expected =
            FileInModel(paPaths);
        std::vector<std::pair<std::u16string, std::u16string>> passed;
        for (const PassedOverFile &file : passedOver) {
            passed.emplace_back(file.Path, file.Replacement);
        }
        EXPECT_EQ(passed, expected);
    }

    // Effects: files paPaths in the model. Returns the files that a path replaced and that their
    // set does not hold in the end, each with what it holds instead, once, in order of replacing.
    std::vector<std::pair<std::u16string, std::u16string>>
    FileInModel(const std::vector<std::u16string> &paPaths) {
        struct Replaced {
            const Candidate *file;
            // An index rather than a pointer, because a later path of the batch may add a set and
            // make fModel reallocate.
            std::size_t set; // where it was, in fModel
            std::size_t kind;
        };
        std::vector<Replaced> replaced;
        for (const std::u16string &path : paPaths) {
            const Candidate &candidate = fCandidates.at(path);
            ModelSet *found = nullptr;
            for (ModelSet &set : fModel) {
                if (set.prefix == candidate.prefix) {
                    found = &set;
                }
            }
            if (found == nullptr) {
                // A new set goes to the end, which fixes the order Compare expects when walking
                // the collection. A path of no kind also gets this far, so it can create a set
                // with no files.
                fModel.push_back(ModelSet{candidate.prefix, {}});
                found = &fModel.back();
            }
            if (candidate.kind) {
                const auto kind = static_cast<std::size_t>(*candidate.kind);
                const Candidate *&field = found->files[kind];
                // Filing the same path again over itself is no replacement.
                if (field != nullptr && field != &candidate) {
                    replaced.push_back(
                        {field, static_cast<std::size_t>(found - fModel.data()), kind});
                }
                field = &candidate;
            }
        }
        std::vector<std::pair<std::u16string, std::u16string>> passedOver;
        std::set<const Candidate *> named;
        // Judged after the whole batch, since a replaced file may come back. Filing A, B, A in one
        // slot records A and then B as replaced; A holds the slot in the end, so only B is
        // reported, with A as its replacement. Filing A, B, C reports A and B, both with C.
        for (const Replaced &one : replaced) {
            // Cannot be null: a slot is recorded here only when another file takes it, and filing
            // does not empty slots.
            const Candidate *holder = fModel[one.set].files[one.kind];
            if (one.file != holder && named.insert(one.file).second) {
                passedOver.emplace_back(one.file->path, holder->path);
            }
        }
        return passedOver;
    }

    // What deleting the set's files must leave: files and links go, folders stay and are named.
    // A folder standing where a file is named stays, and the system says it is a folder.
    std::vector<UndeletedFile> DeleteInModel(const ModelSet &paSet) {
        std::vector<UndeletedFile> remaining;
        for (const Candidate *file : paSet.files) {
            if (file == nullptr) {
                continue;
            }
            // The sets hold const pointers, so the entry is changed through the map.
            Candidate &candidate = fCandidates.at(file->path);
            if (candidate.entry == Entry::File || candidate.entry == Entry::Link) {
                fExpected.erase((candidate.entry == Entry::File ? "file " : "link ") +
                                candidate.relative);
                // Lets the path be filed again later, when deleting it must report nothing and
                // change nothing on disk.
                candidate.entry = Entry::Missing;
            } else if (candidate.entry == Entry::Folder) {
                remaining.push_back({candidate.path, EISDIR});
            }
        }
        return remaining;
    }

    // Of ten rolls, three replace the whole collection with a batch, one files a batch on top of
    // what is there, three delete one set, two delete the incomplete sets and one clears the list.
    void Step() {
        const std::uint32_t roll = Pick(10);
        if (roll < 3) {
            const auto paths = Batch();
            fCollection.ClearList();
            fModel.clear();
            File(paths);
        } else if (roll < 4) {
            const auto paths = Batch();
            File(paths);
        } else if (roll < 7) {
            if (fModel.empty()) {
                return;
            }
            const std::size_t place = Pick(static_cast<std::uint32_t>(fModel.size()));
            tGroup *group = fCollection.Head();
            // The model keeps the collection's order, so the set at index place is reached by that
            // many steps from the head.
            for (std::size_t step = 0; step < place; ++step) {
                group = GroupCollection::Succ(group);
            }
            const auto remaining = fCollection.DeleteGroup(group);
            EXPECT_EQ(remaining, DeleteInModel(fModel[place]));
            // Erased last, as DeleteInModel still reads the set by its place.
            fModel.erase(fModel.begin() + static_cast<std::ptrdiff_t>(place));
        } else if (roll < 9) {
            const auto remaining = fCollection.DeleteIncompleteGroups();
            std::vector<UndeletedFile> expected;
            std::vector<ModelSet> kept;
            for (const ModelSet &set : fModel) {
                if (set.IsComplete()) {
                    kept.push_back(set);
                } else {
                    // Undeleted files are expected set by set in collection order, and within a
                    // set in the order of Kind.
                    for (const UndeletedFile &file : DeleteInModel(set)) {
                        expected.push_back(file);
                    }
                }
            }
            fModel = kept;
            EXPECT_EQ(remaining, expected);
            EXPECT_FALSE(fCollection.IsSomeGroupIncomplete());
        } else {
            // Clearing forgets the sets but must leave the disk alone: fExpected is not touched,
            // so Compare fails if a file goes.
            fCollection.ClearList();
            fModel.clear();
        }
    }

    void Compare() {
        // Fatal, because the walk below pairs sets by position and makes no sense with unequal
        // counts.
        ASSERT_EQ(fCollection.GetCount(), static_cast<int>(fModel.size()));
        tGroup *group = fCollection.Head();
        bool incomplete = false;
        for (const ModelSet &set : fModel) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->Prefix(), set.prefix);
            EXPECT_EQ(fCollection.GetGroup(set.prefix), group);
            for (const KindInfo &kind : Kinds) {
                const Candidate *file = set.files[static_cast<std::size_t>(kind.Value)];
                EXPECT_EQ(group->File(kind.Value), file ? file->path : u"") << kind.Name;
            }
            EXPECT_EQ(GroupCollection::Pred(GroupCollection::Succ(group)), group);
            incomplete = incomplete || !set.IsComplete();
            group = GroupCollection::Succ(group);
        }
        // The list is a ring, so one step per set must lead back to the head. With no sets, this
        // holds without a step.
        EXPECT_EQ(group, fCollection.Head());
        EXPECT_EQ(fCollection.IsSomeGroupIncomplete(), incomplete);
        EXPECT_EQ(fFolder.Listing(), fExpected);
    }

    std::mt19937 fRandom;
    TemporaryFolder fFolder;
    GroupCollection fCollection;
    std::map<std::u16string, Candidate> fCandidates;
    // The candidates in order of creation, so that a drawn number can choose one.
    std::vector<const Candidate *> fOrder;
    std::vector<ModelSet> fModel;
    std::set<std::string> fExpected;
    int fTargets = 0;
};

TEST(GroupCollectionRandomTest, RemovesOnlyTheFilesOfRemovedSets) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed gets a fresh folder, collection and model, so a failure can be reproduced from
        // the traced seed without the rounds before it.
        Round(seed).Run();
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

} // namespace
