#include "FileDeletion.h"
#include "SetFiles.h"
#include "TemporaryFolder.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileDeletionTest : public testing::Test {
protected:
    // A full path beneath the folder, as UTF-16.
    std::u16string At(const std::string &paRelative) const {
        return Widen(folder.Path() + "/" + paRelative);
    }
    // Effects: deletes the entry at paRelative as filing would have found it now.
    int Delete(const std::string &paRelative) const {
        return DeleteFile(At(paRelative), IdentityAt(At(paRelative)));
    }
    bool Exists(const std::string &paRelative) const {
        return fs::exists(fs::symlink_status(folder.Path() + "/" + paRelative));
    }

    TemporaryFolder folder;
};

TEST_F(FileDeletionTest, RemovesARegularFile) {
    folder.MakeFile("north_0301_2215.avi");
    folder.MakeFile("north_0301_2215.xml");
    EXPECT_EQ(Delete("north_0301_2215.avi"), 0);
    EXPECT_EQ(folder.Listing(), std::set<std::string>{"file north_0301_2215.xml"});
}

TEST_F(FileDeletionTest, NothingThereCountsAsGone) {
    const std::string file = folder.MakeFile("notes.txt");
    EXPECT_EQ(Delete("missing.avi"), 0);
    EXPECT_EQ(Delete("missing-folder/north.avi"), 0);
    // A regular file on the way: nothing can stand beneath it.
    EXPECT_EQ(Delete("notes.txt/north.avi"), 0);
    EXPECT_EQ(folder.Listing(), std::set<std::string>{"file notes.txt"});
}

TEST_F(FileDeletionTest, RemovesASymbolicLinkButNeverWhatItNames) {
    const std::string target = folder.MakeFile("outside/target.jpg");
    fs::create_directory(folder.Path() + "/outside/folder");
    fs::create_directory(folder.Path() + "/set");
    fs::create_symlink(target, folder.Path() + "/set/to-file.jpg");
    fs::create_directory_symlink(folder.Path() + "/outside/folder",
                                 folder.Path() + "/set/to-dir.avi");
    fs::create_symlink(folder.Path() + "/outside/gone.bmp", folder.Path() + "/set/dangling.bmp");

    EXPECT_EQ(Delete("set/to-file.jpg"), 0);
    EXPECT_EQ(Delete("set/to-dir.avi"), 0);
    EXPECT_EQ(Delete("set/dangling.bmp"), 0);
    EXPECT_EQ(folder.Listing(), (std::set<std::string>{"dir  outside", "dir  outside/folder",
                                                       "file outside/target.jpg", "dir  set"}));
}

TEST_F(FileDeletionTest, NeverRemovesAFolder) {
    fs::create_directory(folder.Path() + "/empty.avi");
    folder.MakeFile("full.xml/inner.xml");
    EXPECT_EQ(Delete("empty.avi"), EISDIR);
    EXPECT_EQ(Delete("full.xml"), EISDIR);
    EXPECT_EQ(folder.Listing(), (std::set<std::string>{"dir  empty.avi", "dir  full.xml",
                                                       "file full.xml/inner.xml"}));
}

TEST_F(FileDeletionTest, FindsNamesBeyondAscii) {
    struct Name {
        std::string bytes;    // the name as it is stored on disk
        std::u16string units; // the same name as the caller passes it
    };
    const Name names[] = {
        {u8"z\u00e1znam_\u010dl\u00e1nok_1.avi", u"z\u00e1znam_\u010dl\u00e1nok_1.avi"},
        {u8"\U0001F3A5_1_2.jpg", u"\U0001F3A5_1_2.jpg"},
        // A lone surrogate cannot name a file; it stands for U+FFFD.
        {"lone\xEF\xBF\xBD.bmp", u"lone\xD83C.bmp"},
        // Bytes that are not UTF-8 travel as U+DC80..U+DCFF and name exactly that file.
        {"raw\xE1\xFF_1_2.jpg", u"raw\xDCE1\xDCFF_1_2.jpg"},
    };
    for (const Name &name : names) {
        folder.MakeFile(name.bytes);
        const std::u16string path = Widen(folder.Path() + "/") + name.units;
        EXPECT_EQ(DeleteFile(path, IdentityAt(path)), 0) << name.bytes;
        EXPECT_FALSE(Exists(name.bytes)) << name.bytes;
    }
    EXPECT_TRUE(folder.Listing().empty());
}

TEST_F(FileDeletionTest, PathWithNulRemovesNothing) {
    folder.MakeFile("keep");
    // Even with the identity of the file the shorter path names.
    EXPECT_EQ(DeleteFile(At("keep") + std::u16string(1, u'\0') + u".avi", IdentityAt(At("keep"))),
              0);
    EXPECT_TRUE(Exists("keep"));
}

TEST_F(FileDeletionTest, FileThatCannotBeRemovedIsReportedAsRemaining) {
    const std::string locked = folder.Path() + "/locked";
    folder.MakeFile("locked/north_0301_2215.avi");
    const FolderLock lock(locked);
    if (!lock.Locked()) {
        GTEST_SKIP() << "running as root where this file system refuses the immutable "
                        "attribute, so no folder here can keep a file from being unlinked";
    }
    // Without write permission on the folder the system says EACCES; an immutable folder, EPERM.
    EXPECT_EQ(Delete("locked/north_0301_2215.avi"), ::geteuid() != 0 ? EACCES : EPERM);
    EXPECT_TRUE(Exists("locked/north_0301_2215.avi"));
}

} // namespace
