/*
 * Checks that listing a folder gives its regular files, and no others, in byte order of their
 * names, with the system's error number when it cannot. The tests build a temporary folder, list
 * it, and compare the outcome with what the find and sort commands report or with a table written
 * out by hand. Some go through the UTF-16 functions, which give full paths, others read bare names
 * as bytes and join them to the folder first. Names that are not UTF-8 run through several of the
 * tests, since they must survive the way to UTF-16 and back.
 */
#include "FileDeletion.h"
#include "FolderListing.h"
#include "FolderNames.h"
#include "SetFiles.h"
#include "TemporaryFolder.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"
#include "Widen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What `find DIR -maxdepth 1 -type f` lists, sorted by bytes: the independent account of the
// regular files in a folder.
// The full paths of paNames' sorted names in paFolder.
std::vector<std::string> PathsOf(const std::string &paFolder, const FolderNames &paNames) {
    std::vector<std::string> paths;
    for (const std::string_view name : paNames.Sorted()) {
        paths.push_back(paFolder + "/" + std::string(name));
    }
    return paths;
}

// Names reach this function through a pipe, each ended by a NUL, so a name holding a newline stays
// one name; sort -z keeps to the same ends, and LC_ALL=C makes it compare bytes rather than a
// locale's letters. -mindepth 1 leaves out the folder itself. The folder's path stands between
// single quotes in the shell command, so it must hold none.
std::vector<std::string> FoundByFind(const std::string &paFolder) {
    const std::string command =
        "find '" + paFolder + "' -mindepth 1 -maxdepth 1 -type f -print0 | LC_ALL=C sort -z";
    std::vector<std::string> paths;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return paths;
    }
    std::string path;
    // An int, not a char: fgetc gives byte 0xFF as 255, which a signed char would confuse with
    // EOF, ending the list early at a name such as raw\xFF\xFE_1_2.xml.
    for (int character; (character = std::fgetc(pipe)) != EOF;) {
        if (character == 0) {
            paths.push_back(path);
            path.clear();
        } else {
            path += static_cast<char>(character);
        }
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return paths;
}

// Brings listed paths back to the bytes on disk, so that they can be compared with find's; a raw
// byte carried as a lone surrogate has to come back as that same byte.
std::vector<std::string> AsBytes(const std::vector<std::u16string> &paPaths) {
    std::vector<std::string> bytes;
    for (const std::u16string &path : paPaths) {
        bytes.push_back(Utf16ToUtf8(path));
    }
    return bytes;
}

class FolderListingTest : public testing::Test {
protected:
    std::vector<std::u16string> List(const std::string &paFolder, int &paError) const {
        // Neither success (0) nor an errno value, so a listing that forgets to set the error
        // cannot pass for one that succeeded.
        paError = -1;
        return FilesInFolder(Utf8ToUtf16(paFolder), paError);
    }

    TemporaryFolder folder;
};

TEST_F(FolderListingTest, ListsTheRegularFilesAsFindDoesInByteOrder) {
    // Each name tries something a shell, a locale or a decoder could trip over: case, quotes, a
    // tab, a newline, a leading dot or dash, broken UTF-8. The literal "\x01" "control" is split
    // because the c would otherwise be read as a further hex digit of the escape.
    const std::string names[] = {"north_0301_2215.avi",
                                 "North_0301_2215.avi",
                                 "north_0301_2215.AVI",
                                 "a b 'c\".jpg",
                                 "tab\there_1_2.bmp",
                                 "new\nline_1_2.xml",
                                 "\x01"
                                 "control",
                                 ".hidden",
                                 "-dash",
                                 "~tilde",
                                 "z\xC3\xA1znam_1_2.jpg",
                                 "\xE2\x82\xAC_1_2.avi",
                                 "raw\xFF\xFE_1_2.xml",
                                 "raw\xC3_1_2.bmp",
                                 "\xF0\x9F\x8E\xA5_1_2.avi",
                                 "back\\slash"};
    for (const std::string &name : names) {
        folder.MakeFile(name);
    }
    // Entries that are no regular files, and a file one level down.
    folder.MakeFile("sub.avi/inner_1_2.jpg");
    // A link to a regular file is still no regular file here: find without -L judges the link
    // itself, and the listing must do likewise.
    fs::create_symlink(folder.Path() + "/north_0301_2215.avi", folder.Path() + "/link_1_2.avi");
    fs::create_directory_symlink(folder.Path() + "/sub.avi", folder.Path() + "/folderlink");
    fs::create_symlink(folder.Path() + "/gone", folder.Path() + "/dangling_1_2.bmp");
    ASSERT_EQ(::mkfifo((folder.Path() + "/pipe_1_2.xml").c_str(), 0600), 0);

    int error = -1;
    const std::vector<std::u16string> paths = List(folder.Path(), error);
    EXPECT_EQ(error, 0);
    // Asserted, not just expected, because front() and back() below need a list that is not empty.
    ASSERT_EQ(paths.size(), std::size(names));
    EXPECT_EQ(AsBytes(paths), FoundByFind(folder.Path()));
    // Bytes, not letters: a control character first, a four-byte character last.
    EXPECT_EQ(paths.front(), Widen(folder.Path() + "/\x01") + u"control");
    EXPECT_EQ(paths.back(), Widen(folder.Path() + "/") + u"\U0001F3A5_1_2.avi");

    // Names that are not UTF-8 come back as names of exactly their files.
    const std::u16string raw[] = {Widen(folder.Path() + "/") + u"raw\xDCFF\xDCFE_1_2.xml",
                                  Widen(folder.Path() + "/") + u"raw\xDCC3_1_2.bmp"};
    // A byte that does not decode is carried as 0xDC00 plus its value: 0xFF becomes U+DCFF, and
    // 0xC3, here followed by an underscore and so no start of a character, becomes U+DCC3.
    for (const std::u16string &path : raw) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end());
        EXPECT_EQ(DeleteFile(path, IdentityAt(path)), 0);
    }
    // DeleteFile also answers 0 when nothing stands at the path, so only looking on disk shows
    // that the right files went.
    EXPECT_FALSE(fs::exists(folder.Path() + "/raw\xFF\xFE_1_2.xml"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/raw\xC3_1_2.bmp"));
    EXPECT_EQ(List(folder.Path(), error).size(), std::size(names) - 2);
}

TEST_F(FolderListingTest, ATrailingSlashChangesNothing) {
    folder.MakeFile("north_0301_2215.avi");
    folder.MakeFile("north_0301_2215.jpg");
    int error = -1;
    const auto plain = List(folder.Path(), error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(plain, (std::vector<std::u16string>{Widen(folder.Path() + "/north_0301_2215.avi"),
                                                  Widen(folder.Path() + "/north_0301_2215.jpg")}));
    // Equal lists mean the slash is not doubled when names are joined to the folder.
    EXPECT_EQ(List(folder.Path() + "/", error), plain);
    EXPECT_EQ(error, 0);
}

TEST_F(FolderListingTest, AnEmptyFolderListsNothing) {
    fs::create_directory(folder.Path() + "/empty");
    // The folder holds a subfolder with a file in it, so it is empty of files but not of entries:
    // the listing must not descend.
    folder.MakeFile("empty/sub/north_0301_2215.avi");
    int error = -1;
    EXPECT_TRUE(List(folder.Path() + "/empty", error).empty());
    EXPECT_EQ(error, 0);
}

TEST_F(FolderListingTest, AFolderThatCannotBeListedGivesTheSystemsReason) {
    folder.MakeFile("north_0301_2215.avi");
    int error = -1;
    EXPECT_TRUE(List(folder.Path() + "/missing", error).empty());
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(List(folder.Path() + "/north_0301_2215.avi", error).empty());
    EXPECT_EQ(error, ENOTDIR);
    // Cut at the NUL, this path would name the existing folder; it must fail as missing instead of
    // listing that one. The error still holds ENOTDIR from the call before, so ENOENT shows it was
    // set anew.
    EXPECT_TRUE(FilesInFolder(Widen(folder.Path()) + std::u16string(1, u'\0'), error).empty());
    EXPECT_EQ(error, ENOENT);
    // Root reads a folder whatever its mode, so the refusal can only be seen as another user.
    if (::geteuid() != 0) {
        fs::create_directory(folder.Path() + "/closed");
        ASSERT_EQ(::chmod((folder.Path() + "/closed").c_str(), 0), 0);
        // These checks do not end the test on failure, so the mode is given back in either case
        // and the folder can be removed afterwards.
        EXPECT_TRUE(List(folder.Path() + "/closed", error).empty());
        EXPECT_EQ(error, EACCES);
        ::chmod((folder.Path() + "/closed").c_str(), 0755);
    }
}

// Markers and notes beside the recordings are no part of any; files of a kind keep their order.
TEST_F(FolderListingTest, RecordingFilesAreTheFilesOfAKind) {
    // An entry is kept for its exact ending: .avi, .bmp, .jpg or .xml, in lower case and at the
    // very end, so .AVI, .jpeg and .jpg.part are refused. Bytes that are not UTF-8 do no harm
    // before the ending, but do within it.
    struct Entry {
        const char *name;
        bool kept;
    };
    // In byte order of their names, as the listing gives them.
    const Entry entries[] = {{".done", false},
                             {"north_0301_2215.AVI", false},
                             {"north_0301_2215.avi", true},
                             {"north_0301_2215.bmp", true},
                             {"north_0301_2215.jpeg", false},
                             {"north_0301_2215.jpg", true},
                             {"north_0301_2215.jpg.part", false},
                             {"north_0301_2215.xml", true},
                             {"notes.txt", false},
                             {"raw_1_2.jp\xFF", false},
                             {"raw\xFF_1_2.jpg", true}};
    std::vector<std::u16string> expected;
    for (const Entry &entry : entries) {
        const std::string path = folder.MakeFile(entry.name);
        if (entry.kept) {
            expected.push_back(Utf8ToUtf16(path));
        }
    }
    // A folder named like a clip is not a recording file, nor is what lies in it.
    folder.MakeFile("sub.avi/inner_1_2.jpg");

    int error = -1;
    EXPECT_EQ(RecordingFilesInFolder(Utf8ToUtf16(folder.Path()), error), expected);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(RecordingFilesInFolder(Utf8ToUtf16(folder.Path() + "/missing.avi"), error).empty());
    EXPECT_EQ(error, ENOENT);
}

// Enough names for the sort to work by keys of several bytes: runs that share 0 to 40 bytes,
// names that end inside a shared run, right at its end or just past it, bytes above 0x7F that
// must sort after ASCII.
TEST_F(FolderListingTest, ManyNamesSharingLongStartsSortAsFindSortsThem) {
    const std::string stems[] = {"",
                                 "cam01_2026",
                                 "cam01_20261214-000",
                                 "cam01_2026\xC3\xA9",
                                 "cam01_20261214-0000000_",
                                 "\xFF\xFE"};
    const std::string tails[] = {"",         "a",          "_clip.avi", "0", "\x7F", "\xE2\x82\xAC",
                                 "12345678", "z_still.jpg"};
    std::set<std::string> made;
    for (const std::string &stem : stems) {
        for (int number = 0; number < 120; ++number) {
            // For number 39 and the empty stem: 39 % 37 gives "2", 39 % 8 gives z_still.jpg and 39
            // / 7 = 5 gives the euro sign's three bytes, so the name is 2z_still.jpg followed by
            // those bytes.
            std::string name =
                stem + std::to_string(number % 37) + tails[number % std::size(tails)];
            name += tails[(number / 7) % std::size(tails)];
            if (!name.empty() && made.insert(name).second) {
                folder.MakeFile(name);
            }
        }
    }
    // A name that ends right where a pass's key ends, beside longer ones, at every length.
    const std::string base = "cam01_20261214-0000000_0_clip.avi_still_x";
    for (std::size_t length = 1; length <= base.size(); ++length) {
        for (const std::string &tail :
             {std::string(), std::string("z"), std::string("\xE2\x82\xAC")}) {
            const std::string name = base.substr(0, length) + tail;
            // Some names were made above already: the first 24 bytes of base are the stem
            // cam01_20261214-0000000_ with number 0 and two empty tails. The set lets each be
            // created and counted once.
            if (made.insert(name).second) {
                folder.MakeFile(name);
            }
        }
    }
    // Many such names, each beside two longer ones, so that the short one often comes first
    // among names whose keys are equal.
    for (const std::size_t length : {8, 12, 16, 24}) {
        for (int number = 0; number < 20; ++number) {
            std::string stem = "q" + std::to_string(number) + "_";
            // Pads with x to the exact length: q7_ at length 8 becomes q7_xxxxx, which must sort
            // before q7_xxxxxz, and that before the one ending in bytes above 0x7F.
            stem.resize(length, 'x');
            for (const char *tail : {"", "z", "\xE2\x82\xAC"}) {
                if (made.insert(stem + tail).second) {
                    folder.MakeFile(stem + tail);
                }
            }
        }
    }
    // The loops propose 720, 123 and 240 names; this guards against so many coinciding that the
    // sort has little to do.
    ASSERT_GT(made.size(), 600U);

    int error = -1;
    const FolderNames names = FolderNames::Read(folder.Path(), error);
    EXPECT_EQ(error, 0);
    const std::vector<std::string> listed = PathsOf(folder.Path(), names);
    EXPECT_EQ(listed, FoundByFind(folder.Path()));

    // What the filter refuses is left out, the rest keeps its order.
    const FolderNames clips = FolderNames::Read(folder.Path(), error, [](std::string_view paName) {
        // The length is tested first, since for a shorter name the subtraction would wrap round
        // and substr would throw.
        return paName.size() >= 4 && paName.substr(paName.size() - 4) == ".avi";
    });
    std::vector<std::string> expected;
    for (const std::string &path : listed) {
        // Testing the whole path is as good as testing the name: an ending equal to .avi holds no
        // slash, so it lies wholly within the name.
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".avi") == 0) {
            expected.push_back(path);
        }
    }
    const std::vector<std::string> filtered = PathsOf(folder.Path(), clips);
    // Without this, two empty lists would agree and prove nothing about the filter.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(filtered, expected);

    EXPECT_TRUE(FolderNames::Read(folder.Path() + "/missing", error).Sorted().empty());
    EXPECT_EQ(error, ENOENT);
}

// A folder large enough that two threads share the sort: each share must hold whole runs of
// names keyed alike, and the shares must follow one another in order.
TEST_F(FolderListingTest, AFolderOfTwentyThousandNamesSortsAsFindSortsIt) {
    const std::string cameras[] = {"cam01", "cam02", "cam\xFF", "caf\xC3\xA9", "cam01_20261214"};
    const char *const endings[] = {"_clip.avi", "_info.xml", "_still.bmp", "_still.jpg", ""};
    const int descriptor = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);
    for (int file = 0; file < 20000; ++file) {
        char number[16];
        // Five files in a row share a number, one for each camera, and the factor scatters the
        // numbers so that files are not created in sorted order. Files 100 to 104 get 20 * 7919 %
        // 100003 = 58377; file 102 becomes cam\xFF_58377, with the empty ending.
        std::snprintf(number, sizeof number, "_%d", file / 5 * 7919 % 100003);
        const std::string name =
            cameras[file % std::size(cameras)] + number + endings[file / 3 % 5];
        const int made = ::openat(descriptor, name.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(made, 0) << name;
        ::close(made);
    }
    ::close(descriptor);

    int error = -1;
    const FolderNames names = FolderNames::Read(folder.Path(), error);
    EXPECT_EQ(error, 0);
    const std::vector<std::string> listed = PathsOf(folder.Path(), names);
    const std::vector<std::string> found = FoundByFind(folder.Path());
    // Makes sure find saw a large folder, so that two short or empty lists cannot pass as equal.
    EXPECT_GT(found.size(), 16000U);
    // Compared as a plain truth, so a failure reports only that the lists differ, not their paths.
    EXPECT_TRUE(listed == found);
}

// File systems that do not fill in d_type leave the answer to lstat.
TEST_F(FolderListingTest, AnEntryOfUnknownTypeIsExamined) {
    folder.MakeFile("file");
    fs::create_directory(folder.Path() + "/folder");
    fs::create_symlink(folder.Path() + "/file", folder.Path() + "/link");
    ASSERT_EQ(::mkfifo((folder.Path() + "/pipe").c_str(), 0600), 0);
    const int descriptor = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);

    struct Case {
        const char *name;
        unsigned char type;
        bool regular;
        int error;
    };
    // With an unknown type the entry itself is examined: a link is not followed to its file, and
    // an entry that has vanished meanwhile is simply not regular, with no error. Other failures
    // are passed on, as ENOTDIR is for a name beneath a regular file.
    const Case cases[] = {
        {"file", DT_UNKNOWN, true, 0},
        {"folder", DT_UNKNOWN, false, 0},
        {"link", DT_UNKNOWN, false, 0},
        {"pipe", DT_UNKNOWN, false, 0},
        {"vanished", DT_UNKNOWN, false, 0},
        {"file/inner", DT_UNKNOWN, false, ENOTDIR},
        // A known type is taken as it is, without looking.
        {"vanished", DT_REG, true, 0},
        {"file", DT_LNK, false, 0},
    };
    for (const Case &entry : cases) {
        // Set anew for each case, so an expected 0 shows that the call wrote it and is not left
        // over from the case before.
        int error = -1;
        EXPECT_EQ(IsRegularFileEntry(descriptor, entry.name, entry.type, error), entry.regular)
            << entry.name << " type " << int(entry.type);
        EXPECT_EQ(error, entry.error) << entry.name << " type " << int(entry.type);
    }
    ::close(descriptor);
}

} // namespace
