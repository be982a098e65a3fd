#include "CutString.h"
#include "FiledSets.h"
#include "FolderListing.h"
#include "FolderNames.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "PathBatch.h"
#include "SetFiling.h"
#include "TemporaryFolder.h"
#include "Utf8ToUtf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// SetFiling is the scripts' compact filing of byte paths; GroupCollection is the window's. The
// same paths must give the same sets, in the same order, holding the same files, and the same
// files passed over. Random batches built from pieces that meet the rules' edges are filed by
// both and compared.

namespace {

// The pieces names are made of: underscores, the kinds' suffixes in and out of letter case,
// bytes that are not UTF-8, a valid two-byte character, a NUL-free control character.
const std::vector<std::string> namePieces = {
    "_",   "_",   "a", "b",    "0",    ".avi", ".xml",     ".bmp", ".jpg",         "avi", "jpg",
    "AVI", ".Jp", "g", "\xff", "\xc3", "\xa9", "\xc3\xa9", "\t",   "\xed\xa0\x80", "-",
};
const std::vector<std::string> folders = {"/rec", "/rec/day_1_x", "/", "/rec/\xfe_2", "/rec"};

// Stems whose names continue after an underscore share a set, so that kinds meet and replace.
const std::vector<std::string> stems = {"c_1", "c_1.avi", "d_2", "a\xff_b"};

std::string RandomName(std::mt19937 &paRandom) {
    std::string name;
    if (paRandom() % 2 == 0) {
        name = stems[paRandom() % stems.size()] + "_";
    }
    const std::size_t pieces = 1 + paRandom() % 6;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        name += namePieces[paRandom() % namePieces.size()];
    }
    return name;
}

std::string PathOf(const std::string &paFolder, const std::string &paName) {
    return paFolder == "/" ? "/" + paName : paFolder + "/" + paName;
}

// paBatch files into the sets the window's collection makes of paPaths, and holds those paths.
void ExpectFiledAsTheCollectionFiles(const PathBatch &paBatch,
                                     const std::vector<std::u16string> &paPaths) {
    const SetFiling filing(paBatch);
    GroupCollection collection;
    const std::vector<PassedOverFile> passedOver = collection.AddFilesToGroups(paPaths);
    ASSERT_EQ(Describe(filing), Describe(collection, passedOver));
    EXPECT_EQ(paBatch.Utf16Paths(), paPaths);
}

TEST(SetFilingTest, FilesRandomBatchesAsTheWindowsCollectionDoes) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Few distinct names, so prefixes, kinds and whole paths meet again.
        std::vector<std::string> names(2 + random() % 12);
        for (std::string &name : names) {
            name = RandomName(random);
        }
        PathBatch batch;
        std::vector<std::u16string> paths;
        const std::size_t count = random() % 60;
        for (std::size_t index = 0; index < count; ++index) {
            const std::string path =
                PathOf(folders[random() % folders.size()], names[random() % names.size()]);
            batch.AddFile(path);
            paths.push_back(Utf8ToUtf16(path));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectFiledAsTheCollectionFiles(batch, paths));
    }
}

// Folders listed as the program lists them, named again, and beside single files of theirs: a
// listing's sets are filed without the index while nothing else can hold their prefixes.
TEST(SetFilingTest, FilesListedFoldersAsTheWindowsCollectionDoes) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TemporaryFolder root;
        const std::string folderNames[] = {"one", "two_x"};
        std::vector<std::string> madePaths;
        for (const std::string &folder : folderNames) {
            for (int file = 0; file < 40; ++file) {
                // A stem alone is a whole name that names continuing it share a set with.
                const std::string name =
                    random() % 8 == 0 ? stems[random() % stems.size()] : RandomName(random);
                madePaths.push_back(root.MakeFile(folder + "/" + name));
            }
        }
        PathBatch batch;
        std::vector<std::u16string> paths;
        const std::size_t steps = 1 + random() % 5;
        for (std::size_t step = 0; step < steps; ++step) {
            if (random() % 3 == 0) {
                const std::string &path = madePaths[random() % madePaths.size()];
                batch.AddFile(path);
                paths.push_back(Utf8ToUtf16(path));
                continue;
            }
            const std::string folder = root.Path() + "/" + folderNames[random() % 2];
            int error = -1;
            batch.AddFolderFiles(folder, FolderNames::Read(folder, error));
            ASSERT_EQ(error, 0);
            const std::vector<std::u16string> listed = FilesInFolder(Utf8ToUtf16(folder), error);
            paths.insert(paths.end(), listed.begin(), listed.end());
        }
        ASSERT_NO_FATAL_FAILURE(ExpectFiledAsTheCollectionFiles(batch, paths));
    }
}

// The cases where the set of a prefix is not one run of sorted names: a whole name with one
// underscore is its own prefix, which names continuing it with an underscore share.
TEST(SetFilingTest, AWholeNameAndItsLongerNamesShareOneSetAcrossOtherSets) {
    PathBatch batch;
    for (const char *name : {"a_b.avi", "a_b.avi0_x.jpg", "a_b.avi_c.jpg", "a_b.avi_d.xml"}) {
        batch.AddFile(std::string("/rec/") + name);
    }
    const SetFiling filing(batch);
    ASSERT_EQ(filing.Sets().size(), 2U);
    std::string prefix;
    filing.AppendPrefix(prefix, filing.Sets()[0]);
    EXPECT_EQ(prefix, "/rec/a_b.avi");
    EXPECT_EQ(filing.Sets()[0].Files, (std::array<std::uint32_t, 4>{0, 3, SetFiling::NoFile, 2}));
    EXPECT_TRUE(filing.PassedOverFiles().empty());
}

TEST(SetFilingTest, NameRulesOnBytesMatchTheRulesOnUtf16) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const std::string name = RandomName(random);
        const std::u16string path = Utf8ToUtf16("/x_y/" + name);
        std::u16string prefix;
        std::u16string suffix;
        CutString(path, prefix, suffix);
        ASSERT_EQ(Utf8ToUtf16("/x_y/" + name.substr(0, NamePrefixLength(name))), prefix) << name;
        ASSERT_EQ(KindOfName(name), KindOfPath(path)) << name;
    }
}

} // namespace
