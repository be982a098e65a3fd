/*
 * Checks one set of files: up to four paths, one per kind, that share a prefix. The first tests
 * touch only the fields, and a long random run compares the set with a plain model after every
 * change. The fixture tests then make real files in a temporary folder, record their paths in a
 * set, call DeleteFiles and compare both its report and the folder listing with what should
 * remain.
 */
#include "Group.h"
#include "Kind.h"
#include "SetFiles.h"
#include "TemporaryFolder.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <array>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(GroupTest, CompleteExactlyWhenAllFourFilesAreNamed) {
    // Round -1 clears nothing and is the one in which the set must be complete; rounds 0 to 3 each
    // clear one kind, so a set that ignored one of its fields would fail in that round.
    for (int emptyField = -1; emptyField < 4; ++emptyField) {
        tGroup group;
        // None of these files exists: only the fields count.
        SetFileAsOnDisk(group, Kind::Avi, u"/rec/north_0301_2215.avi");
        SetFileAsOnDisk(group, Kind::Xml, u"/rec/north_0301_2215.xml");
        SetFileAsOnDisk(group, Kind::Bmp, u"/rec/north_0301_2215.bmp");
        SetFileAsOnDisk(group, Kind::Jpg, u"/rec/north_0301_2215.jpg");
        if (emptyField >= 0) {
            group.ClearFile(Kinds[emptyField].Value);
        }
        EXPECT_EQ(group.IsComplete(), emptyField < 0) << "empty field " << emptyField;
    }
    const tGroup bare(u"/rec/north_0301");
    EXPECT_FALSE(bare.IsComplete());
}

// A set keeps its files as endings after the prefix, one after another: setting, replacing and
// clearing any kind, in any order, with endings of any length (none, when the path is the prefix
// itself), must leave every other kind's path as it was.
TEST(GroupTest, KeepsEachKindsPathThroughAnyChanges) {
    const std::u16string prefix = u"/rec/north_0301";
    const std::u16string endings[] = {u"",  u"_2215.avi",     u"_2215_still.jpg",
                                      u"x", u"_\u00e9_0.bmp", std::u16string(300, u'n')};
    // Indexed by position in Kinds when a step changes it and by enum value when it is compared,
    // so both must number the kinds alike. An empty optional means no file, which differs from a
    // path equal to the prefix.
    std::array<std::optional<std::u16string>, Kinds.size()> model;
    tGroup group(prefix);
    // The fixed seed gives the same steps on each run, so the step number in a failure message can
    // be reached again.
    std::mt19937 random(20261217);
    for (int step = 0; step < 2000; ++step) {
        const std::size_t kind = random() % Kinds.size();
        if (random() % 3 == 0) {
            group.ClearFile(Kinds[kind].Value);
            model[kind].reset();
        } else {
            const std::u16string path = prefix + endings[random() % std::size(endings)];
            SetFileAsOnDisk(group, Kinds[kind].Value, path);
            model[kind] = path;
        }
        int held = 0;
        for (const KindInfo &each : Kinds) {
            const std::optional<std::u16string> &expected =
                model[static_cast<std::size_t>(each.Value)];
            ASSERT_EQ(group.HasFile(each.Value), expected.has_value()) << step << " " << each.Name;
            ASSERT_EQ(group.File(each.Value), expected.value_or(u"")) << step << " " << each.Name;
            if (expected) {
                ++held;
                EXPECT_TRUE(group.HoldsFile(each.Value, *expected));
                // The comparison must cover the whole path: one extra character at the end, or a
                // changed first character inside the shared prefix, already makes it another file.
                EXPECT_FALSE(group.HoldsFile(each.Value, *expected + u"1"));
                std::u16string other = *expected;
                other.front() = u'!';
                EXPECT_FALSE(group.HoldsFile(each.Value, other));
            }
        }
        ASSERT_EQ(group.FileCount(), held);
        ASSERT_EQ(group.IsComplete(), held == 4);
        ASSERT_EQ(group.HasNoFile(), held == 0);
        ASSERT_EQ(group.Prefix(), prefix);
    }
}

class GroupFilesTest : public testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(GroupFilesTest, DeletesEveryNamedFileAndNothingElse) {
    tGroup group(Widen(folder.Path() + "/north_0301"));
    SetFileAsOnDisk(group, Kind::Avi, Widen(folder.MakeFile("north_0301_2215.avi")));
    SetFileAsOnDisk(group, Kind::Xml, Widen(folder.MakeFile("north_0301_2215.xml")));
    SetFileAsOnDisk(group, Kind::Bmp, Widen(folder.MakeFile("north_0301_2215.bmp")));
    SetFileAsOnDisk(group, Kind::Jpg, Widen(folder.MakeFile("north_0301_2215_still.jpg")));
    // These two share the set's prefix but are never recorded in it, so a deletion that went by
    // prefix would take them along.
    folder.MakeFile("north_0301_2215_old.jpg");
    folder.MakeFile("north_0301_2215.txt");

    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"file north_0301_2215.txt", "file north_0301_2215_old.jpg"}));
    // The fields stay as they were.
    EXPECT_EQ(group.AviFile(), Widen(folder.Path() + "/north_0301_2215.avi"));
    EXPECT_EQ(group.JpgFile(), Widen(folder.Path() + "/north_0301_2215_still.jpg"));
    EXPECT_EQ(group.Prefix(), Widen(folder.Path() + "/north_0301"));
}

TEST_F(GroupFilesTest, SetWithoutFilesDeletesNothing) {
    folder.MakeFile("north_0301_2215.avi");
    const auto before = folder.Listing();
    // The prefix is itself the path of a real file, which would vanish if DeleteFiles treated the
    // prefix as one of the files.
    const tGroup group(Widen(folder.Path() + "/north_0301_2215.avi"));
    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_EQ(folder.Listing(), before);
}

TEST_F(GroupFilesTest, MissingClipDoesNotStopTheOthers) {
    tGroup group;
    // The clip is recorded but never made. It counts as gone already: DeleteFiles does not report
    // it and goes on to the other three.
    SetFileAsOnDisk(group, Kind::Avi, Widen(folder.Path() + "/north_0301_2215.avi"));
    SetFileAsOnDisk(group, Kind::Xml, Widen(folder.MakeFile("north_0301_2215.xml")));
    SetFileAsOnDisk(group, Kind::Bmp, Widen(folder.MakeFile("north_0301_2215.bmp")));
    SetFileAsOnDisk(group, Kind::Jpg, Widen(folder.MakeFile("north_0301_2215.jpg")));
    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_TRUE(folder.Listing().empty());
}

TEST_F(GroupFilesTest, ReportsWhatRemainsInKindOrder) {
    tGroup group;
    SetFileAsOnDisk(group, Kind::Avi, Widen(folder.MakeFile("north_0301_2215.avi")));
    // A folder under the recorded name cannot be removed as a file, which gives a failure with a
    // known error. The bitmap comes after the first failure and must still be deleted, so one
    // failure may not end the run.
    fs::create_directory(folder.Path() + "/north_0301_2215.xml");
    SetFileAsOnDisk(group, Kind::Xml, Widen(folder.Path() + "/north_0301_2215.xml"));
    SetFileAsOnDisk(group, Kind::Bmp, Widen(folder.MakeFile("north_0301_2215.bmp")));
    fs::create_directory(folder.Path() + "/north_0301_2215.jpg");
    SetFileAsOnDisk(group, Kind::Jpg, Widen(folder.Path() + "/north_0301_2215.jpg"));

    EXPECT_EQ(group.DeleteFiles(),
              (std::vector<UndeletedFile>{{group.XmlFile(), EISDIR}, {group.JpgFile(), EISDIR}}));
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"dir  north_0301_2215.jpg", "dir  north_0301_2215.xml"}));
}

TEST_F(GroupFilesTest, DeletesClipDescriptionBitmapJpegInThatOrder) {
    // For each pair of neighbouring kinds, the earlier field is a link to a folder and the later
    // one a file reached through that link: deleted in order, the link goes first and the file
    // can no longer be reached, so it stays.
    for (std::size_t earlier = 0; earlier < 3; ++earlier) {
        const std::string round = folder.Path() + "/round" + std::to_string(earlier);
        fs::create_directories(round + "/real");
        folder.MakeFile("round" + std::to_string(earlier) + "/real/inner.file");
        fs::create_directory_symlink(round + "/real", round + "/link");

        tGroup group;
        SetFileAsOnDisk(group, Kinds[earlier].Value, Widen(round + "/link"));
        SetFileAsOnDisk(group, Kinds[earlier + 1].Value, Widen(round + "/link/inner.file"));
        // The later path leads nowhere once the link is gone, so it counts as missing and is not
        // reported. In the wrong order inner.file would go first and the last check would fail.
        EXPECT_TRUE(group.DeleteFiles().empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(round + "/link"))) << earlier;
        EXPECT_TRUE(fs::exists(round + "/real/inner.file"))
            << "field " << earlier + 1 << " deleted before field " << earlier;
    }
}

} // namespace
