#include "Group.h"
#include "Kind.h"
#include "TemporaryFolder.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The four file fields in the order in which they are deleted.
std::vector<std::u16string *> FileFields(tGroup &paGroup) {
    std::vector<std::u16string *> fields;
    for (const KindInfo &kind : Kinds) {
        fields.push_back(&(paGroup.*kind.Field));
    }
    return fields;
}

TEST(GroupTest, CompleteExactlyWhenAllFourFilesAreNamed) {
    for (int emptyField = -1; emptyField < 4; ++emptyField) {
        tGroup group;
        // None of these files exists: only the fields count.
        group.AviFile = u"/rec/north_0301_2215.avi";
        group.XmlFile = u"/rec/north_0301_2215.xml";
        group.BmpFile = u"/rec/north_0301_2215.bmp";
        group.JpgFile = u"/rec/north_0301_2215.jpg";
        if (emptyField >= 0) {
            FileFields(group)[emptyField]->clear();
        }
        EXPECT_EQ(group.IsComplete(), emptyField < 0) << "empty field " << emptyField;
    }
    tGroup bare;
    bare.Prefix = u"/rec/north_0301";
    EXPECT_FALSE(bare.IsComplete());
}

class GroupFilesTest : public testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(GroupFilesTest, DeletesEveryNamedFileAndNothingElse) {
    tGroup group;
    group.Prefix = Widen(folder.Path() + "/north_0301");
    group.AviFile = Widen(folder.MakeFile("north_0301_2215.avi"));
    group.XmlFile = Widen(folder.MakeFile("north_0301_2215.xml"));
    group.BmpFile = Widen(folder.MakeFile("north_0301_2215.bmp"));
    group.JpgFile = Widen(folder.MakeFile("north_0301_2215_still.jpg"));
    folder.MakeFile("north_0301_2215_old.jpg");
    folder.MakeFile("north_0301_2215.txt");

    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"file north_0301_2215.txt", "file north_0301_2215_old.jpg"}));
    // The fields stay as they were.
    EXPECT_EQ(group.AviFile, Widen(folder.Path() + "/north_0301_2215.avi"));
    EXPECT_EQ(group.JpgFile, Widen(folder.Path() + "/north_0301_2215_still.jpg"));
    EXPECT_EQ(group.Prefix, Widen(folder.Path() + "/north_0301"));
}

TEST_F(GroupFilesTest, SetWithoutFilesDeletesNothing) {
    folder.MakeFile("north_0301_2215.avi");
    const auto before = folder.Listing();
    tGroup group;
    group.Prefix = Widen(folder.Path() + "/north_0301_2215.avi");
    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_EQ(folder.Listing(), before);
}

TEST_F(GroupFilesTest, MissingClipDoesNotStopTheOthers) {
    tGroup group;
    group.AviFile = Widen(folder.Path() + "/north_0301_2215.avi");
    group.XmlFile = Widen(folder.MakeFile("north_0301_2215.xml"));
    group.BmpFile = Widen(folder.MakeFile("north_0301_2215.bmp"));
    group.JpgFile = Widen(folder.MakeFile("north_0301_2215.jpg"));
    EXPECT_TRUE(group.DeleteFiles().empty());
    EXPECT_TRUE(folder.Listing().empty());
}

TEST_F(GroupFilesTest, ReportsWhatRemainsInKindOrder) {
    tGroup group;
    group.AviFile = Widen(folder.MakeFile("north_0301_2215.avi"));
    fs::create_directory(folder.Path() + "/north_0301_2215.xml");
    group.XmlFile = Widen(folder.Path() + "/north_0301_2215.xml");
    group.BmpFile = Widen(folder.MakeFile("north_0301_2215.bmp"));
    fs::create_directory(folder.Path() + "/north_0301_2215.jpg");
    group.JpgFile = Widen(folder.Path() + "/north_0301_2215.jpg");

    EXPECT_EQ(group.DeleteFiles(),
              (std::vector<UndeletedFile>{{group.XmlFile, EISDIR}, {group.JpgFile, EISDIR}}));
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
        *FileFields(group)[earlier] = Widen(round + "/link");
        *FileFields(group)[earlier + 1] = Widen(round + "/link/inner.file");
        EXPECT_TRUE(group.DeleteFiles().empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(round + "/link"))) << earlier;
        EXPECT_TRUE(fs::exists(round + "/real/inner.file"))
            << "field " << earlier + 1 << " deleted before field " << earlier;
    }
}

} // namespace
