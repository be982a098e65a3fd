/*
 * Tests a collection that files paths into sets and keeps the sets in a ring, in the order in
 * which their prefixes first appear. A prefix is the path up to the second underscore of the file
 * name; a name without underscores is kept whole. The tests file a batch, walk the ring with Walk
 * or Prefixes, which check links, count and prefix lookup on the way, and then delete, take,
 * forget or clear sets. Where files matter, they are made in a temporary folder and its listing is
 * compared afterwards, because removing a set and deleting a file are separate effects.
 */
#include "FolderListing.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "SetFiles.h"
#include "TemporaryFolder.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The sets in collection order, after checking that the walking rules hold both ways and that
// every set is found by its own prefix.
std::vector<tGroup *> Walk(const GroupCollection &paCollection) {
    std::vector<tGroup *> groups;
    tGroup *head = paCollection.Head();
    // An empty collection has no head, and the last set and the count must agree with that. The
    // ring rules below need at least one set.
    if (head == nullptr) {
        EXPECT_TRUE(paCollection.IsEmpty());
        EXPECT_EQ(paCollection.Last(), nullptr);
        EXPECT_EQ(paCollection.GetCount(), 0);
        return groups;
    }
    tGroup *group = head;
    // The ring has no null end: the walk stops when the successor is the head again, and a single
    // set is its own successor. The limit of 10000 keeps a broken ring from looping forever.
    do {
        EXPECT_EQ(GroupCollection::Pred(GroupCollection::Succ(group)), group);
        EXPECT_EQ(paCollection.GetGroup(group->Prefix()), group);
        groups.push_back(group);
        group = GroupCollection::Succ(group);
    } while (group != head && groups.size() < 10000);
    std::vector<tGroup *> backwards;
    group = paCollection.Last();
    // Goes back as many steps as the forward walk took, putting each set in front, so sound links
    // give the same sequence as the forward walk.
    for (std::size_t step = 0; step < groups.size(); ++step) {
        backwards.insert(backwards.begin(), group);
        group = GroupCollection::Pred(group);
    }
    EXPECT_EQ(backwards, groups);
    EXPECT_EQ(paCollection.Last(), GroupCollection::Pred(head));
    EXPECT_EQ(paCollection.GetCount(), static_cast<int>(groups.size()));
    EXPECT_FALSE(paCollection.IsEmpty());
    return groups;
}

class GroupCollectionTest : public testing::Test {
protected:
    // The full path of paRelative beneath the folder, as UTF-16; the file is not made.
    std::u16string At(const std::string &paRelative) const {
        return Widen(folder.Path() + "/" + paRelative);
    }
    // Makes each file and returns their full paths in the same order.
    std::vector<std::u16string> Make(const std::vector<std::string> &paRelatives) const {
        std::vector<std::u16string> paths;
        for (const std::string &relative : paRelatives) {
            paths.push_back(Widen(folder.MakeFile(relative)));
        }
        return paths;
    }
    std::vector<std::u16string> Prefixes() const {
        std::vector<std::u16string> prefixes;
        for (const tGroup *group : Walk(collection)) {
            prefixes.push_back(group->Prefix());
        }
        return prefixes;
    }

    TemporaryFolder folder;
    GroupCollection collection;
};

TEST_F(GroupCollectionTest, FilesTheSevenPathExampleAndRemovesItsIncompleteSets) {
    const std::vector<std::u16string> paths =
        Make({"rec/north_0301_2215.jpg", "rec/north_0301_2215.avi", "rec/south_0301_2230.bmp",
              "rec/north_0301_2215.xml", "rec/north_0301_2215.bmp", "rec/notes.txt",
              "rec/south_0301_2230_b.bmp"});
    // Paths 0, 1, 3 and 4 share one prefix and fill all four kinds. Paths 2 and 6 are both bitmaps
    // of south_0301, so the later one takes the field. Path 5 has no underscore and no kind: its
    // whole path becomes the prefix of a set with no files.
    collection.AddFilesToGroups(paths);

    const std::vector<tGroup *> groups = Walk(collection);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Prefix(), At("rec/north_0301"));
    EXPECT_EQ(groups[0]->AviFile(), paths[1]);
    EXPECT_EQ(groups[0]->XmlFile(), paths[3]);
    EXPECT_EQ(groups[0]->BmpFile(), paths[4]);
    EXPECT_EQ(groups[0]->JpgFile(), paths[0]);
    EXPECT_TRUE(groups[0]->IsComplete());
    EXPECT_EQ(groups[1]->Prefix(), At("rec/south_0301"));
    EXPECT_EQ(groups[1]->AviFile(), u"");
    EXPECT_EQ(groups[1]->XmlFile(), u"");
    EXPECT_EQ(groups[1]->BmpFile(), paths[6]);
    EXPECT_EQ(groups[1]->JpgFile(), u"");
    EXPECT_EQ(groups[2]->Prefix(), At("rec/notes.txt"));
    EXPECT_FALSE(groups[2]->IsComplete());
    for (const KindInfo &kind : Kinds) {
        EXPECT_EQ(groups[2]->File(kind.Value), u"") << kind.Name;
    }
    EXPECT_EQ(collection.GetGroup(At("rec/north_0301_2215")), nullptr);
    EXPECT_TRUE(collection.IsSomeGroupIncomplete());

    // Two sets go but only one file does: south_0301 holds just path 6. The bitmap it replaced,
    // path 2, and notes.txt stand in no field, so neither is deleted.
    EXPECT_TRUE(collection.DeleteIncompleteGroups().empty());

    // The same pointer must still be there: removal leaves the other sets in place instead of
    // rebuilding them.
    EXPECT_EQ(Walk(collection), std::vector<tGroup *>{groups[0]});
    EXPECT_EQ(GroupCollection::Succ(groups[0]), groups[0]);
    EXPECT_FALSE(collection.IsSomeGroupIncomplete());
    EXPECT_EQ(collection.GetGroup(At("rec/south_0301")), nullptr);
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"dir  rec", "file rec/north_0301_2215.jpg",
                                     "file rec/north_0301_2215.avi", "file rec/south_0301_2230.bmp",
                                     "file rec/north_0301_2215.xml", "file rec/north_0301_2215.bmp",
                                     "file rec/notes.txt"}));
}

TEST_F(GroupCollectionTest, UnderscoresInAFolderMergeNoRecordings) {
    const std::vector<std::u16string> paths =
        Make({"site_a_2024/north_0301_2215.avi", "site_a_2024/south_0301_2230.avi",
              "site_a_2024/north_0301_2215.xml", "site_a_2024/north_0301_2215.bmp",
              "site_a_2024/north_0301_2215.jpg", "site_a_2024/notes.txt"});
    // Counting underscores over the whole path would cut inside the folder name, and all six files
    // would merge into one set. Only those in the file name count, so three prefixes come out.
    collection.AddFilesToGroups(paths);
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{At("site_a_2024/north_0301"),
                                                       At("site_a_2024/south_0301"),
                                                       At("site_a_2024/notes.txt")}));
    const tGroup *north = collection.Head();
    EXPECT_EQ(north->AviFile(), paths[0]);
    EXPECT_TRUE(north->IsComplete());

    // Only the south clip is deleted. The complete north set stays, and notes.txt survives
    // although its set is removed.
    EXPECT_TRUE(collection.DeleteIncompleteGroups().empty());
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{
                  "dir  site_a_2024", "file site_a_2024/north_0301_2215.avi",
                  "file site_a_2024/north_0301_2215.xml", "file site_a_2024/north_0301_2215.bmp",
                  "file site_a_2024/north_0301_2215.jpg", "file site_a_2024/notes.txt"}));
}

TEST_F(GroupCollectionTest, EmptyCollectionAndEmptyBatchChangeNothing) {
    collection.AddFilesToGroups({});
    EXPECT_TRUE(Walk(collection).empty());
    EXPECT_FALSE(collection.IsSomeGroupIncomplete());
    EXPECT_TRUE(collection.DeleteIncompleteGroups().empty());
    collection.ClearList();
    EXPECT_TRUE(Walk(collection).empty());
    EXPECT_EQ(collection.GetGroup(u""), nullptr);

    collection.AddFilesToGroups({u"/rec/a_1_x.avi", u"/rec/b_1_x.avi"});
    collection.AddFilesToGroups({});
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{u"/rec/a_1", u"/rec/b_1"}));
}

TEST_F(GroupCollectionTest, SetsKeepTheOrderInWhichTheirPrefixesFirstAppear) {
    // Sorting would put alpha first, so the expected order tells the two apart: zulu leads because
    // its clip does, and its description further on joins the same set instead of making a new
    // one.
    collection.AddFilesToGroups({u"/rec/zulu_1_a.avi", u"/rec/alpha_1_a.jpg", u"/rec/zulu_1_a.xml",
                                 u"/rec/mike_1_a.bmp", u"/rec/alpha_1_a.avi"});
    // A later batch goes on at the end; known prefixes keep their place.
    collection.AddFilesToGroups({u"/rec/bravo_1_a.jpg", u"/rec/zulu_1_a.jpg"});
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{u"/rec/zulu_1", u"/rec/alpha_1",
                                                       u"/rec/mike_1", u"/rec/bravo_1"}));
    const tGroup *zulu = collection.GetGroup(u"/rec/zulu_1");
    ASSERT_NE(zulu, nullptr);
    EXPECT_EQ(zulu->AviFile(), u"/rec/zulu_1_a.avi");
    EXPECT_EQ(zulu->XmlFile(), u"/rec/zulu_1_a.xml");
    EXPECT_EQ(zulu->JpgFile(), u"/rec/zulu_1_a.jpg");
    EXPECT_EQ(zulu->BmpFile(), u"");
}

TEST_F(GroupCollectionTest, PrefixesMatchExactlyWithLetterCase) {
    // The endings .AVI and .Avi name no kind: the first makes the set NORTH_0301 but fills no
    // field, and the second joins north_0301 without replacing its .avi. Four paths therefore give
    // three sets.
    collection.AddFilesToGroups({u"/rec/North_0301_2215.avi", u"/rec/north_0301_2215.avi",
                                 u"/rec/NORTH_0301_2215.AVI", u"/rec/north_0301_2215.Avi"});
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{u"/rec/North_0301", u"/rec/north_0301",
                                                       u"/rec/NORTH_0301"}));
    EXPECT_EQ(collection.GetGroup(u"/rec/north_0301")->AviFile(), u"/rec/north_0301_2215.avi");
    EXPECT_EQ(collection.GetGroup(u"/rec/NORTH_0301")->AviFile(), u"");
    EXPECT_EQ(collection.GetGroup(u"/rec/north_030"), nullptr);
    EXPECT_EQ(collection.GetGroup(u"/rec/north_0301 "), nullptr);
}

TEST_F(GroupCollectionTest, AnEarlierFileOfTheSameKindBelongsToNoSetAndSurvives) {
    // The two stills share prefix and kind, so the set ends up with the second one and the clip.
    // Deleting the set removes these two and leaves the first still on disk.
    const auto paths = Make({"north_0301_2215.jpg", "north_0301_2216.jpg", "north_0301_2215.avi"});
    collection.AddFilesToGroups(paths);
    ASSERT_EQ(collection.GetCount(), 1);
    EXPECT_EQ(collection.Head()->JpgFile(), paths[1]);
    EXPECT_TRUE(collection.DeleteGroup(collection.Head()).empty());
    EXPECT_EQ(folder.Listing(), std::set<std::string>{"file north_0301_2215.jpg"});
}

struct PassedOverCase {
    const char *name;
    std::vector<std::u16string> batch;
    // Each file passed over, with the file that its set holds in its place.
    std::vector<std::pair<std::u16string, std::u16string>> passedOver;
};

// GoogleTest prints a parameter with this operator in failure messages; without it the message
// would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &paStream, const PassedOverCase &paCase) {
    return paStream << paCase.name;
}

class PassedOverTest : public testing::TestWithParam<PassedOverCase> {};

// Copied or handed over, a batch files the same sets and passes over the same files, each once,
// in the order they were replaced, with what their set holds once the batch is filed.
TEST_P(PassedOverTest, NamesTheFilesNoSetHolds) {
    const PassedOverCase &passedCase = GetParam();
    GroupCollection copied;
    const std::vector<PassedOverFile> fromCopy = copied.AddFilesToGroups(passedCase.batch);
    GroupCollection handed;
    std::vector<std::u16string> handedOver = passedCase.batch;
    const std::vector<PassedOverFile> fromHanded = handed.AddFilesToGroups(std::move(handedOver));

    for (const std::vector<PassedOverFile> *passed : {&fromCopy, &fromHanded}) {
        std::vector<std::pair<std::u16string, std::u16string>> pairs;
        for (const PassedOverFile &file : *passed) {
            pairs.emplace_back(file.Path, file.Replacement);
        }
        // Compared as an ordered list, so a wrong order, a file named twice or a replacement that
        // was itself replaced later all fail here.
        EXPECT_EQ(pairs, passedCase.passedOver);
    }
    // No set holds a file passed over; its replacement holds its place.
    const std::vector<tGroup *> groups = Walk(copied);
    ASSERT_EQ(Walk(handed).size(), groups.size());
    for (const auto &[path, replacement] : passedCase.passedOver) {
        // A path without a kind fills no field and cannot be replaced, so whatever is passed over
        // has a kind. That kind tells which field the replacement must be in.
        const KindInfo *kind = KindOfPath(path);
        ASSERT_NE(kind, nullptr);
        bool replaced = false;
        for (const tGroup *group : groups) {
            for (const KindInfo &held : Kinds) {
                EXPECT_NE(group->File(held.Value), path);
            }
            replaced = replaced || group->File(kind->Value) == replacement;
        }
        EXPECT_TRUE(replaced);
    }
}

// The pairs depend on how the batch ends. With stills a, b, a the set ends with a, so only b is
// named; with a, b, a, b it ends with b, and a is named once although it was replaced twice. In a
// chain a, b, c both earlier files name c. The tests are numbered, since the case names contain
// spaces, which GoogleTest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassedOverTest,
    testing::Values(
        PassedOverCase{"other kinds and prefixes",
                       {u"/r/n_1_a.jpg", u"/r/n_1_a.bmp", u"/r/s_1_a.jpg", u"/r/n_1_a.avi"},
                       {}},
        PassedOverCase{"a later still of the kind",
                       {u"/r/n_1_a.jpg", u"/r/n_1_b.jpg"},
                       {{u"/r/n_1_a.jpg", u"/r/n_1_b.jpg"}}},
        PassedOverCase{"a chain ends at its last",
                       {u"/r/n_1_a.xml", u"/r/n_1_b.xml", u"/r/n_1_c.xml"},
                       {{u"/r/n_1_a.xml", u"/r/n_1_c.xml"}, {u"/r/n_1_b.xml", u"/r/n_1_c.xml"}}},
        PassedOverCase{"a path given again", {u"/r/n_1_a.jpg", u"/r/n_1_a.jpg"}, {}},
        PassedOverCase{"back to the first",
                       {u"/r/n_1_a.jpg", u"/r/n_1_b.jpg", u"/r/n_1_a.jpg"},
                       {{u"/r/n_1_b.jpg", u"/r/n_1_a.jpg"}}},
        PassedOverCase{"back and forth, named once",
                       {u"/r/n_1_a.jpg", u"/r/n_1_b.jpg", u"/r/n_1_a.jpg", u"/r/n_1_b.jpg"},
                       {{u"/r/n_1_a.jpg", u"/r/n_1_b.jpg"}}},
        PassedOverCase{"paths of no kind",
                       {u"/r/n_1_a.txt", u"/r/n_1_b.txt", u"/r/n_1_a.JPG", u"/r/n_1_b.JPG"},
                       {}},
        PassedOverCase{"in the order replaced",
                       {u"/r/n_1_a.jpg", u"/r/s_1_a.avi", u"/r/s_1_b.avi", u"/r/n_1_b.jpg"},
                       {{u"/r/s_1_a.avi", u"/r/s_1_b.avi"}, {u"/r/n_1_a.jpg", u"/r/n_1_b.jpg"}}}));

// A batch also passes over what an earlier batch filed; what it does not replace is kept.
TEST_F(GroupCollectionTest, ALaterBatchPassesOverAnEarlierOnesFile) {
    EXPECT_TRUE(collection.AddFilesToGroups({u"/r/n_1_a.jpg", u"/r/n_1_a.avi"}).empty());
    // The clip is given again under the same path, which replaces nothing, so only the still filed
    // by the first batch is named.
    const std::vector<PassedOverFile> passed =
        collection.AddFilesToGroups({u"/r/n_1_b.jpg", u"/r/n_1_a.avi"});
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].Path, u"/r/n_1_a.jpg");
    EXPECT_EQ(passed[0].Replacement, u"/r/n_1_b.jpg");
}

struct DeleteGroupCase {
    const char *name;
    std::vector<std::string> prefixes;
    // An index into prefixes and equally into the walked sets, since the prefixes differ and are
    // filed in this order.
    std::size_t deleted;
};

std::ostream &operator<<(std::ostream &paStream, const DeleteGroupCase &paCase) {
    return paStream << paCase.name;
}

// Adds the parameter through WithParamInterface, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second copy of that base.
class DeleteGroupTest : public GroupCollectionTest,
                        public testing::WithParamInterface<DeleteGroupCase> {};

TEST_P(DeleteGroupTest, TakesOutOneSetAndDeletesOnlyItsFiles) {
    const DeleteGroupCase &deleteCase = GetParam();
    std::vector<std::string> files;
    for (const std::string &prefix : deleteCase.prefixes) {
        for (const KindInfo &kind : Kinds) {
            // The kind's name serves as the file ending, so a_1 becomes a_1_1200 plus an ending
            // for each kind; cut at the second underscore it gives a_1 back, and every set is
            // complete.
            files.push_back(prefix + "_1200." + std::string(kind.Name));
        }
    }
    collection.AddFilesToGroups(Make(files));
    // The pointers are kept over the deletion. The one that was deleted is erased from the list
    // without being followed, and the rest must match the next walk in address and order.
    std::vector<tGroup *> groups = Walk(collection);
    ASSERT_EQ(groups.size(), deleteCase.prefixes.size());

    EXPECT_TRUE(collection.DeleteGroup(groups[deleteCase.deleted]).empty());

    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(deleteCase.deleted));
    EXPECT_EQ(Walk(collection), groups);
    std::set<std::string> expected;
    for (std::size_t index = 0; index < deleteCase.prefixes.size(); ++index) {
        for (const KindInfo &kind : Kinds) {
            if (index != deleteCase.deleted) {
                expected.insert("file " + deleteCase.prefixes[index] + "_1200." +
                                std::string(kind.Name));
            }
        }
    }
    EXPECT_EQ(folder.Listing(), expected);
    const std::u16string deletedPrefix = At(deleteCase.prefixes[deleteCase.deleted]);
    EXPECT_EQ(collection.GetGroup(deletedPrefix), nullptr);

    // The prefix is free again: filing it makes a new set at the end.
    collection.AddFilesToGroups({deletedPrefix + u"_1300.avi"});
    ASSERT_NE(collection.Last(), nullptr);
    EXPECT_EQ(collection.Last()->Prefix(), deletedPrefix);
    EXPECT_EQ(collection.GetGroup(deletedPrefix), collection.Last());
}

// The positions differ in which links change: taking out the head moves Head to the next set,
// taking out the last changes what Pred of the head gives, and taking out the only set must leave
// the collection empty. The lambda uses the case names as test names, so they have to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteGroupTest,
                         testing::Values(DeleteGroupCase{"Head", {"a_1", "b_1", "c_1"}, 0},
                                         DeleteGroupCase{"Middle", {"a_1", "b_1", "c_1"}, 1},
                                         DeleteGroupCase{"Last", {"a_1", "b_1", "c_1"}, 2},
                                         DeleteGroupCase{"HeadOfTwo", {"a_1", "b_1"}, 0},
                                         DeleteGroupCase{"Only", {"a_1"}, 0}),
                         [](const auto &paInfo) { return std::string(paInfo.param.name); });

struct IncompleteCase {
    const char *name;
    std::vector<bool> complete;
};

std::ostream &operator<<(std::ostream &paStream, const IncompleteCase &paCase) {
    return paStream << paCase.name;
}

class DeleteIncompleteGroupsTest : public GroupCollectionTest,
                                   public testing::WithParamInterface<IncompleteCase> {};

TEST_P(DeleteIncompleteGroupsTest, RemovesExactlyTheIncompleteSets) {
    const std::vector<bool> &complete = GetParam().complete;
    std::vector<std::string> files;
    std::set<std::string> expected;
    std::vector<std::u16string> expectedPrefixes;
    for (std::size_t index = 0; index < complete.size(); ++index) {
        const std::string prefix = "cam" + std::to_string(index) + "_0301";
        // An incomplete set lacks a different kind each time.
        for (std::size_t kind = 0; kind < Kinds.size(); ++kind) {
            // Set number index lacks the kind at index % 4: set 1 has no second kind, and set 4
            // lacks the first again, like set 0. Each incomplete set thus holds three files, which
            // are all made and must all be gone later.
            if (complete[index] || kind != index % Kinds.size()) {
                const std::string file = prefix + "_1200." + std::string(Kinds[kind].Name);
                files.push_back(file);
                if (complete[index]) {
                    expected.insert("file " + file);
                }
            }
        }
        if (complete[index]) {
            expectedPrefixes.push_back(At(prefix));
        }
    }
    collection.AddFilesToGroups(Make(files));
    ASSERT_EQ(collection.GetCount(), static_cast<int>(complete.size()));

    EXPECT_TRUE(collection.DeleteIncompleteGroups().empty());

    EXPECT_EQ(Prefixes(), expectedPrefixes);
    EXPECT_FALSE(collection.IsSomeGroupIncomplete());
    EXPECT_EQ(folder.Listing(), expected);
    // Looking a prefix up finds exactly the sets that stay, however many went.
    for (std::size_t index = 0; index < complete.size(); ++index) {
        const std::u16string prefix = At("cam" + std::to_string(index) + "_0301");
        const tGroup *found = collection.GetGroup(prefix);
        EXPECT_EQ(found != nullptr, static_cast<bool>(complete[index])) << index;
        if (found != nullptr) {
            EXPECT_EQ(found->Prefix(), prefix);
        }
    }
}

// Removal while walking is delicate where the removed set is the head, the last, or next to
// another removed one; the cases cover each of these, a run of three, and rings that become empty
// or stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteIncompleteGroupsTest,
    testing::Values(IncompleteCase{"HeadIncomplete", {false, true, true}},
                    IncompleteCase{"NeighboursIncomplete", {true, false, false, false, true}},
                    IncompleteCase{"OnlyLastIncomplete", {true, true, false}},
                    IncompleteCase{"LastTwoIncomplete", {true, false, false}},
                    IncompleteCase{"AllIncomplete", {false, false, false, false}},
                    IncompleteCase{"OnlySetIncomplete", {false}},
                    IncompleteCase{"Alternating", {false, true, false, true, false}},
                    IncompleteCase{"AllComplete", {true, true}}),
    [](const auto &paInfo) { return std::string(paInfo.param.name); });

struct ForgetCase {
    const char *name;
    std::u16string path;          // the file that left the disk
    const char16_t *emptiedGroup; // the prefix of the set whose field empties, or none
    // True when the emptied field was the last one the set held; stays false when no set held the
    // path.
    bool groupHasNoFile;
};

std::ostream &operator<<(std::ostream &paStream, const ForgetCase &paCase) {
    return paStream << paCase.name;
}

class ForgetFileTest : public GroupCollectionTest, public testing::WithParamInterface<ForgetCase> {
protected:
    // Every set's prefix and fields, in collection order.
    std::vector<std::vector<std::u16string>> Snapshot() const {
        std::vector<std::vector<std::u16string>> sets;
        for (const tGroup *group : Walk(collection)) {
            // The prefix sits at index 0 and the kinds follow in Kinds order; the test relies on
            // this when it finds a set by fields[0] and edits from index 1 on.
            std::vector<std::u16string> fields{group->Prefix()};
            for (const KindInfo &kind : Kinds) {
                fields.push_back(group->File(kind.Value));
            }
            sets.push_back(fields);
        }
        return sets;
    }
};

TEST_P(ForgetFileTest, EmptiesOnlyTheFieldHoldingExactlyThePath) {
    const ForgetCase &forgetCase = GetParam();
    // Files four sets: north_1 with a clip and a still, south_1 with one bitmap, east_1 holding
    // only the later still east_1_b.jpg, and notes.txt with no field filled.
    collection.AddFilesToGroups({u"/rec/north_1_2.avi", u"/rec/north_1_2.jpg",
                                 u"/rec/south_1_2.bmp", u"/rec/east_1_a.jpg", u"/rec/east_1_b.jpg",
                                 u"/rec/notes.txt"});
    std::vector<std::vector<std::u16string>> expected = Snapshot();
    for (std::vector<std::u16string> &fields : expected) {
        if (forgetCase.emptiedGroup != nullptr && fields[0] == forgetCase.emptiedGroup) {
            // Empties the field equal to the path and starts after the prefix, so the expectation
            // keeps the set itself: a set that loses its last file stays in the collection until
            // someone takes it out.
            std::replace(fields.begin() + 1, fields.end(), forgetCase.path, std::u16string());
        }
    }

    const ForgottenFile forgotten = collection.ForgetFile(forgetCase.path);

    if (forgetCase.emptiedGroup == nullptr) {
        EXPECT_EQ(forgotten.Group, nullptr);
    } else {
        EXPECT_EQ(forgotten.Group, collection.GetGroup(forgetCase.emptiedGroup));
    }
    EXPECT_EQ(forgotten.GroupHasNoFile, forgetCase.groupHasNoFile);
    EXPECT_EQ(Snapshot(), expected);
    // Gone once is gone: the same path again finds nothing to empty.
    const ForgottenFile again = collection.ForgetFile(forgetCase.path);
    EXPECT_EQ(again.Group, nullptr);
    EXPECT_FALSE(again.GroupHasNoFile);

    // The caller takes a set that holds no file out; its prefix is then free again.
    if (forgotten.GroupHasNoFile) {
        // Copied while the set is alive: TakeGroup gives up ownership, and the temporary pointer
        // in the next statement destroys the set as that statement ends.
        const std::u16string prefix = forgotten.Group->Prefix();
        EXPECT_EQ(collection.TakeGroup(forgotten.Group)->Prefix(), prefix);
        EXPECT_EQ(collection.GetGroup(prefix), nullptr);
        EXPECT_EQ(collection.GetCount(), static_cast<int>(expected.size()) - 1);
        collection.AddFilesToGroups({forgetCase.path});
        EXPECT_EQ(collection.Last()->Prefix(), prefix);
    }
}

// SamePrefixAndKindOtherPath shows that finding the set and the kind is not enough: north_1 holds
// north_1_2.avi, so north_1_3.avi empties nothing. Only south_1_2.bmp and east_1_b.jpg are the
// last file of their set and lead on to the part where the set is taken out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForgetFileTest,
    testing::Values(ForgetCase{"OneOfTwoFiles", u"/rec/north_1_2.avi", u"/rec/north_1", false},
                    ForgetCase{"TheOnlyFile", u"/rec/south_1_2.bmp", u"/rec/south_1", true},
                    // The earlier still of a kind belongs to no set; the later one stays.
                    ForgetCase{"ReplacedFile", u"/rec/east_1_a.jpg", nullptr, false},
                    ForgetCase{"ReplacingFile", u"/rec/east_1_b.jpg", u"/rec/east_1", true},
                    ForgetCase{"SamePrefixAndKindOtherPath", u"/rec/north_1_3.avi", nullptr, false},
                    ForgetCase{"KindTheSetLacks", u"/rec/north_1_2.xml", nullptr, false},
                    ForgetCase{"OtherLetterCase", u"/rec/north_1_2.AVI", nullptr, false},
                    ForgetCase{"UnknownPrefix", u"/rec/west_1_2.avi", nullptr, false},
                    // A set made by a path of no kind holds no field to empty.
                    ForgetCase{"NoKind", u"/rec/notes.txt", nullptr, false},
                    ForgetCase{"Empty", u"", nullptr, false}),
    [](const auto &paInfo) { return std::string(paInfo.param.name); });

TEST_F(GroupCollectionTest, FilesThatRemainAreReportedAndTheSetStillGoes) {
    const auto paths = Make({"north_0301_2215.avi", "north_0301_2215.jpg", "south_0301_2215.avi"});
    fs::create_directory(folder.Path() + "/north_0301_2215.xml");
    fs::create_directory(folder.Path() + "/south_0301_2215.bmp");
    collection.AddFilesToGroups(
        {paths[0], At("north_0301_2215.xml"), paths[1], paths[2], At("south_0301_2215.bmp")});

    // The clip and the still of north_0301 are deleted, the description is reported because a
    // folder bears its name, and the set leaves the ring all the same; the report is then the only
    // trace of what remains.
    EXPECT_EQ(collection.DeleteGroup(collection.Head()),
              (std::vector<UndeletedFile>{{At("north_0301_2215.xml"), EISDIR}}));
    EXPECT_EQ(Prefixes(), std::vector<std::u16string>{At("south_0301")});
    EXPECT_EQ(collection.DeleteIncompleteGroups(),
              (std::vector<UndeletedFile>{{At("south_0301_2215.bmp"), EISDIR}}));
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"dir  north_0301_2215.xml", "dir  south_0301_2215.bmp"}));
}

TEST_F(GroupCollectionTest, ClearListDeletesNoFileAndTheCollectionFillsAgain) {
    const auto paths = Make({"north_0301_2215.avi", "north_0301_2215.xml", "south_0301_2215.jpg"});
    const auto before = folder.Listing();
    collection.AddFilesToGroups(paths);
    tGroup *north = collection.GetGroup(At("north_0301"));
    ASSERT_NE(north, nullptr);

    collection.ClearList();
    EXPECT_TRUE(Walk(collection).empty());
    EXPECT_EQ(collection.GetGroup(At("north_0301")), nullptr);
    EXPECT_EQ(folder.Listing(), before);

    // Starts afresh: the order follows the new batch, south before north, and the description
    // filed the first time does not come back.
    collection.AddFilesToGroups({paths[2], paths[0]});
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{At("south_0301"), At("north_0301")}));
    EXPECT_EQ(collection.GetGroup(At("north_0301"))->AviFile(), paths[0]);
    EXPECT_EQ(collection.GetGroup(At("north_0301"))->XmlFile(), u"");
    EXPECT_EQ(folder.Listing(), before);
}

// Taking sets out hands them over whole and leaves their files for whoever deletes them later;
// a taken prefix is free again for files that arrive afterwards.
TEST_F(GroupCollectionTest, TakenSetsKeepTheirFilesAndLeaveTheRingAndIndex) {
    const auto paths = Make({"a_0301_1.avi", "b_0301_1.avi", "b_0301_1.xml", "b_0301_1.bmp",
                             "b_0301_1.jpg", "c_0301_1.jpg", "d_0301_1.xml"});
    const auto before = folder.Listing();
    collection.AddFilesToGroups(paths);

    const std::unique_ptr<tGroup> taken = collection.TakeGroup(collection.GetGroup(At("b_0301")));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->JpgFile(), paths[4]);
    EXPECT_EQ(collection.GetGroup(At("b_0301")), nullptr);
    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{At("a_0301"), At("c_0301"), At("d_0301")}));

    // The three remaining sets hold one file each and are all incomplete, so this empties the
    // collection. They come back in ring order.
    const auto incomplete = collection.TakeIncompleteGroups();
    std::vector<std::u16string> takenPrefixes;
    for (const auto &group : incomplete) {
        takenPrefixes.push_back(group->Prefix());
    }
    EXPECT_EQ(takenPrefixes,
              (std::vector<std::u16string>{At("a_0301"), At("c_0301"), At("d_0301")}));
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_EQ(folder.Listing(), before);

    // The file of the taken set is still on disk, and taken still owns the old set; filing the
    // path makes a second, separate set with the same prefix.
    collection.AddFilesToGroups({paths[1]});
    EXPECT_EQ(Prefixes(), std::vector<std::u16string>{At("b_0301")});
}

TEST_F(GroupCollectionTest, KeptIncompleteSetsAreNeitherAskedForNorTakenNorDeleted) {
    collection.AddFilesToGroups(
        Make({"a_0301_1.avi", "b_0301_1.jpg", "c_0301_1.avi", "c_0301_1.xml", "c_0301_1.bmp",
              "c_0301_1.jpg", "d_0301_1.xml"}));
    collection.GetGroup(At("a_0301"))->SetKept(true);
    collection.GetGroup(At("d_0301"))->SetKept(true);
    // A kept complete set changes nothing either way.
    collection.GetGroup(At("c_0301"))->SetKept(true);
    // True because of b alone: a and d are incomplete but kept, and c is complete.
    EXPECT_TRUE(collection.IsSomeGroupIncomplete());

    EXPECT_TRUE(collection.DeleteIncompleteGroups().empty());

    EXPECT_EQ(Prefixes(), (std::vector<std::u16string>{At("a_0301"), At("c_0301"), At("d_0301")}));
    EXPECT_EQ(folder.Listing(), (std::set<std::string>{"file a_0301_1.avi", "file c_0301_1.avi",
                                                       "file c_0301_1.xml", "file c_0301_1.bmp",
                                                       "file c_0301_1.jpg", "file d_0301_1.xml"}));
    // Only kept sets are incomplete now: nothing is left to ask about.
    EXPECT_FALSE(collection.IsSomeGroupIncomplete());
    EXPECT_TRUE(collection.TakeIncompleteGroups().empty());
    // Releasing d brings it back among the sets to ask about, while a is still kept; so one set is
    // taken, not two.
    collection.GetGroup(At("d_0301"))->SetKept(false);
    EXPECT_TRUE(collection.IsSomeGroupIncomplete());
    const auto taken = collection.TakeIncompleteGroups();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front()->Prefix(), At("d_0301"));
}

TEST_F(GroupCollectionTest, DestroyingTheCollectionDeletesNoFile) {
    const auto paths = Make({"north_0301_2215.avi", "notes.txt"});
    const auto before = folder.Listing();
    {
        GroupCollection scoped;
        scoped.AddFilesToGroups(paths);
        ASSERT_EQ(scoped.GetCount(), 2);
    }
    EXPECT_EQ(folder.Listing(), before);
}

// Filing notes which file each path names and holds the set's folder, as a listing tells it or
// as it is looked up; the held folders are bounded, and a set beyond them still deletes its own.
TEST_F(GroupCollectionTest, FilingNotesEachFilesIdentityAndHoldsItsFolder) {
    const std::vector<std::u16string> paths =
        Make({"rec/a_1_x.avi", "rec/a_1_x.jpg", "rec/b_1_x.jpg"});
    int error = 0;
    std::vector<FileIdentity> listed;
    const std::vector<std::u16string> listing = RecordingFilesInFolder(At("rec"), error, &listed);
    // Identities are matched to paths by position, so the listing has to come in the same order as
    // paths before listed can go with it.
    ASSERT_EQ(listing, paths);
    for (const bool fromListing : {true, false}) {
        // A new collection for each way, hiding the fixture's one; an empty identity list makes
        // filing look each file up itself.
        GroupCollection collection;
        collection.AddFilesToGroups(paths, fromListing ? listed : std::vector<FileIdentity>{});
        const tGroup *set = collection.GetGroup(At("rec/a_1"));
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->Folder(), nullptr);
        // Sets in the same folder share one held folder: the pointers are equal, not merely the
        // folders they stand for.
        EXPECT_EQ(set->Folder(), collection.GetGroup(At("rec/b_1"))->Folder());
        // Checked first, so that the comparison below cannot be met by two unknown identities.
        EXPECT_TRUE(set->Identity(Kind::Avi).IsKnown());
        EXPECT_EQ(set->Identity(Kind::Avi), IdentityAt(paths[0])) << fromListing;
        EXPECT_EQ(set->Identity(Kind::Jpg), IdentityAt(paths[1])) << fromListing;
        EXPECT_FALSE(set->Identity(Kind::Xml).IsKnown());
    }

    std::vector<std::u16string> spread;
    // The <= makes one folder more than the limit, with one file and so one set in each. The limit
    // is used up in filing order: the first set holds its folder, the last one has none and must
    // still delete its file.
    for (std::size_t index = 0; index <= GroupCollection::MaxHeldFolders; ++index) {
        spread.push_back(Widen(folder.MakeFile("many/" + std::to_string(index) + "/c_1_x.jpg")));
    }
    GroupCollection collection;
    collection.AddFilesToGroups(spread);
    tGroup *beyond = collection.Last();
    EXPECT_EQ(beyond->Folder(), nullptr);
    EXPECT_NE(collection.Head()->Folder(), nullptr);
    EXPECT_TRUE(collection.DeleteGroup(beyond).empty());
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(spread.back())));
}

// A set whose folder is not held looks its files up by path when deleted: a folder swapped for a
// link to another, whose files have the same names, leaves those files alone and says so.
TEST_F(GroupCollectionTest, AFileNoLongerTheOneFiledStaysAndIsReported) {
    const std::vector<std::u16string> paths = Make({"rec/cam_1_a.avi", "rec/cam_1_a.jpg"});
    Make({"other/cam_1_a.avi", "other/cam_1_a.jpg"});
    // The set stands alone, outside a collection. Its identities are recorded while rec is the
    // real folder; the swap has to come after that, as otherwise the files in other would be the
    // recorded ones.
    tGroup set(At("rec/cam_1"));
    for (const std::u16string &path : paths) {
        SetFileAsOnDisk(set, KindOfPath(path)->Value, path);
    }
    fs::rename(folder.Path() + "/rec", folder.Path() + "/rec.old");
    fs::create_directory_symlink(folder.Path() + "/other", folder.Path() + "/rec");

    // The paths now lead to existing files with the right names, so only the identity tells them
    // apart. Both are reported with FileChanged, in kind order, and neither is deleted.
    EXPECT_EQ(set.DeleteFiles(),
              (std::vector<UndeletedFile>{{paths[0], FileChanged}, {paths[1], FileChanged}}));
    EXPECT_TRUE(fs::exists(folder.Path() + "/other/cam_1_a.avi"));
    EXPECT_TRUE(fs::exists(folder.Path() + "/other/cam_1_a.jpg"));
    // A file filed without its identity is never deleted either.
    tGroup unknown(At("other/cam_1"));
    unknown.SetFile(Kind::Avi, At("other/cam_1_a.avi"), {});
    EXPECT_EQ(unknown.DeleteFiles(),
              (std::vector<UndeletedFile>{{At("other/cam_1_a.avi"), FileChanged}}));
    EXPECT_TRUE(fs::exists(folder.Path() + "/other/cam_1_a.avi"));
}

// What `orvanta-sets delete-incomplete` does between listing and deleting: a file written anew
// under its name meanwhile stays and is reported; its set's other files go.
TEST_F(GroupCollectionTest, DeletingIncompleteSetsLeavesAFileWrittenAnew) {
    Make({"rec/cam_1_a.avi", "rec/cam_1_a.xml", "rec/cam_2_b.avi"});
    int error = 0;
    std::vector<FileIdentity> identities;
    GroupCollection collection;
    // Makes cam_1 with a clip and a description and cam_2 with a clip; both are incomplete, and
    // their identities come from the listing.
    collection.AddFilesToGroups(RecordingFilesInFolder(At("rec"), error, &identities), identities);
    // Made while the old description still exists, so the two cannot be the same file on disk; the
    // rename then puts the new one under the old name.
    const std::string written = folder.MakeFile("t");
    fs::rename(written, folder.Path() + "/rec/cam_1_a.xml");

    EXPECT_EQ(collection.DeleteIncompleteGroups(),
              (std::vector<UndeletedFile>{{At("rec/cam_1_a.xml"), FileChanged}}));
    EXPECT_EQ(folder.Listing(), (std::set<std::string>{"dir  rec", "file rec/cam_1_a.xml"}));
}

} // namespace
