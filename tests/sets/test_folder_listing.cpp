// Listing the regular files directly in a folder, in byte order of their names.
#include "FolderListing.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::u16string> Listed(const std::string &paFolder, int &paError) {
    paError = -1;
    return FilesInFolder(Widen(paFolder), paError);
}

} // namespace

// Only regular files directly in the folder count: not the files of a folder inside it, not a
// symbolic link (even to a regular file), not a named pipe. Capitals sort before small letters
// and a name's UTF-8 bytes after every ASCII letter.
TEST(FolderListing, RegularFilesDirectlyInItInByteOrder) {
    TemporaryFolder folder;
    const std::string &root = folder.Path();
    folder.MakeFile("b_1_2.jpg");
    folder.MakeFile("B_1_2.jpg");
    folder.MakeFile("a_1_2.avi");
    folder.MakeFile("a_1_2.xml");
    folder.MakeFile("\xC3\xA9t\xC3\xA9_1_2.bmp"); // "été" in UTF-8
    folder.MakeFile("inner/c_1_2.jpg");
    ASSERT_EQ(::symlink((root + "/a_1_2.avi").c_str(), (root + "/link_1_2.avi").c_str()), 0);
    ASSERT_EQ(::mkfifo((root + "/pipe_1_2.xml").c_str(), 0600), 0);

    int error = -1;
    const std::vector<std::u16string> files = Listed(root, error);

    EXPECT_EQ(error, 0);
    const std::u16string base = Widen(root) + u"/";
    EXPECT_EQ(files, (std::vector<std::u16string>{base + u"B_1_2.jpg", base + u"a_1_2.avi",
                                                  base + u"a_1_2.xml", base + u"b_1_2.jpg",
                                                  base + u"\u00E9t\u00E9_1_2.bmp"}));
}

TEST(FolderListing, TrailingSlashIsNotDoubled) {
    TemporaryFolder folder;
    folder.MakeFile("a_1_2.avi");
    int error = -1;
    EXPECT_EQ(Listed(folder.Path() + "/", error),
              std::vector<std::u16string>{Widen(folder.Path()) + u"/a_1_2.avi"});
    EXPECT_EQ(error, 0);
}

TEST(FolderListing, EmptyFolderListsNothingWithoutError) {
    TemporaryFolder folder;
    folder.MakeFile("inner/a_1_2.avi");
    int error = -1;
    EXPECT_TRUE(Listed(folder.Path(), error).empty());
    EXPECT_EQ(error, 0);
}

// What cannot be listed gives the system's reason and no paths.
TEST(FolderListing, FailuresGiveTheSystemsReason) {
    TemporaryFolder folder;
    const std::string file = folder.MakeFile("a_1_2.avi");
    struct Case {
        std::string path;
        int error;
    };
    for (const Case &failure : {Case{folder.Path() + "/missing", ENOENT}, Case{file, ENOTDIR}}) {
        int error = -1;
        EXPECT_TRUE(Listed(failure.path, error).empty()) << failure.path;
        EXPECT_EQ(error, failure.error) << failure.path;
    }
}
