/*
 * Checks how LookUpNamedPath turns a name and a working folder into a kind, a path and an errno
 * value. A NamedPathTree supplies both the names and the answers they should give, and Expected
 * maps its outcomes to the type under test. Two further tests build small folders of their own,
 * for a NUL inside a name and for chained links.
 */
#include "NamedPath.h"
#include "NamedPathCases.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

NamedPath::Type Expected(NamedPathCase::Outcome paOutcome) {
    switch (paOutcome) {
    case NamedPathCase::Outcome::File:
        return NamedPath::Type::File;
    case NamedPathCase::Outcome::Folder:
        return NamedPath::Type::Folder;
    case NamedPathCase::Outcome::Refused:
        break;
    }
    return NamedPath::Type::Refused;
}

TEST(NamedPathTest, EachNameStandsForWhatTheSystemFindsThere) {
    const NamedPathTree tree;
    for (const NamedPathCase &named : tree.Cases()) {
        SCOPED_TRACE("name \"" + named.Name + "\"");
        const NamedPath looked = LookUpNamedPath(named.Name, tree.WorkingFolder());
        EXPECT_EQ(looked.What, Expected(named.What));
        EXPECT_EQ(looked.Path, named.Path);
        EXPECT_EQ(looked.Error, named.Error);
    }
}

TEST(NamedPathTest, AnAbsoluteNameNeedsNoWorkingFolder) {
    const NamedPathTree tree;
    for (const NamedPathCase &named : tree.Cases()) {
        // A name that begins with a slash cannot be joined to the working folder without naming
        // something else.
        if (named.What == NamedPathCase::Outcome::Refused || named.Name[0] == '/') {
            continue;
        }
        SCOPED_TRACE("name \"" + named.Name + "\"");
        const NamedPath looked = LookUpNamedPath(tree.WorkingFolder() + '/' + named.Name, "");
        EXPECT_EQ(looked.Path, named.Path);
    }
}

TEST(NamedPathTest, TheRootIsItsOwnParent) {
    const NamedPath looked = LookUpNamedPath("/../..//.", "");
    EXPECT_EQ(looked.What, NamedPath::Type::Folder);
    EXPECT_EQ(looked.Path, "/");
}

TEST(NamedPathTest, ANulCutsNoNameShort) {
    const TemporaryFolder folder;
    folder.MakeFile("still_1_2.jpg");
    // The length 18 counts 13 bytes of file name, the NUL and 4 bytes of ".xml"; without it the
    // string would end at the NUL and name the file that exists.
    const NamedPath looked = LookUpNamedPath(std::string("still_1_2.jpg\0.xml", 18), folder.Path());
    EXPECT_EQ(looked.What, NamedPath::Type::Refused);
    EXPECT_EQ(looked.Error, ENOENT);
}

// A link that leads to another link, then "..": the parent of where the chain ends.
TEST(NamedPathTest, ALinkToALinkIsFollowedToItsEnd) {
    namespace fs = std::filesystem;
    const TemporaryFolder folder;
    folder.MakeFile("a/b/c/still_1_2.jpg");
    fs::create_directory_symlink(folder.Path() + "/a/b/c", folder.Path() + "/inner");
    fs::create_directory_symlink("inner", folder.Path() + "/outer");
    // outer leads through inner to a/b/c, so ".." is a/b; cancelling "outer/.." as text would look
    // for c beside the links instead.
    const NamedPath looked = LookUpNamedPath("outer/../c/still_1_2.jpg", folder.Path());
    EXPECT_EQ(looked.What, NamedPath::Type::File);
    EXPECT_EQ(looked.Path, fs::canonical(folder.Path()).string() + "/a/b/c/still_1_2.jpg");
}

} // namespace
