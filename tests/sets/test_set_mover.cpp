/*
 * Moves sets of real files between temporary folders and checks what MoveSets and UndoMove report
 * against what then lies on disk. The parameterised tests run once with a target that a rename can
 * reach and once with a target on another file system, where the files must be copied. A test
 * writes its sets into the source folder, spoils one file or name if the case calls for it, and
 * hands the vector of sets over. What it needs from the sets must be noted before that, since
 * ownership passes to the mover and comes back inside the returned moves. The plain tests at the
 * end cover a missing target, the shape of temporary names and a disk that fills.
 */
#include "FileDeletion.h"
#include "OtherFileSystem.h"
#include "SetFiles.h"
#include "SetMover.h"
#include "SetsOnDisk.h"
#include "TemporaryFolder.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The order counts: the first move test stores identities by walking this list and later pairs
// them up by walking it again.
const std::vector<Kind> AllKinds = {Kind::Avi, Kind::Xml, Kind::Bmp, Kind::Jpg};

// Where the sets go: a folder on the file system they lie on (renamed), or on another (copied).
enum class Where { SameFileSystem, OtherFileSystem };

// GoogleTest puts the returned text into the test's name, so it may hold just letters, digits and
// underscores, and must differ for each parameter.
std::string Describe(const testing::TestParamInfo<Where> &paInfo) {
    return paInfo.param == Where::SameFileSystem ? "SameFileSystem" : "OtherFileSystem";
}

// Effects: the names of the entries directly in paFolder.
std::set<std::string> NamesIn(const std::string &paFolder) {
    // A set sorts the names, so comparisons do not depend on the order in which the system lists a
    // folder. The iterator does not go into subfolders, and it throws if the folder cannot be
    // opened.
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(paFolder))
        names.insert(entry.path().filename().string());
    return names;
}

// Effects: how the file at paPath stands beside paBytes, in a word, for a short message.
std::string Compare(const std::string &paPath, const std::string &paBytes) {
    // The empty optional is dealt with first, because reading through it would be undefined.
    const std::optional<std::string> bytes = ReadBytes(paPath);
    return !bytes ? "missing" : *bytes == paBytes ? "whole" : "different";
}

// GoogleTest builds a new fixture for each test and parameter, so no files or handles carry over
// from one case to the next. Sets are written to sources through folder, and are to go to target.
class SetMoverTest : public testing::TestWithParam<Where> {
protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, so no test meets the null targets
        // pointer that this path leaves behind.
        if (GetParam() == Where::OtherFileSystem) {
            const std::string base = OtherFileSystemBase(sources.Path());
            if (base.empty())
                GTEST_SKIP() << "no second file system beside " << sources.Path()
                             << " to move sets across";
            targets = std::make_unique<TemporaryFolder>(base);
        } else {
            targets = std::make_unique<TemporaryFolder>();
        }
        // The target is a subfolder, which leaves room beside it: a test can put a file on the
        // same file system yet outside the target, and listing the target still shows just what
        // the move put there.
        target = targets->Path() + "/case";
        fs::create_directory(target);
        int error = 0;
        folder = FolderHandle::Open(sources.Path(), error);
        // A fatal failure in SetUp stops the test body, so the tests can use the handle without
        // checking it.
        ASSERT_NE(folder, nullptr) << error;
    }

    // Effects: a set of paStem's files in the source folder, filed, kept in paSets; returns its
    // files' names and bytes.
    std::map<std::string, std::string> Add(std::vector<std::unique_ptr<tGroup>> &paSets,
                                           const std::string &paStem,
                                           const std::vector<Kind> &paKinds = AllKinds) {
        // The set goes into the vector first and is then read through back(), so Add has to come
        // before the vector is moved into MoveSets. The bytes are read back from disk, which makes
        // the returned map a record of what was there before the move.
        paSets.push_back(WriteSet(folder, paStem, paKinds));
        std::map<std::string, std::string> files;
        for (const Kind kind : paKinds) {
            const std::string name = NameOf(*paSets.back(), kind);
            files[name] = *ReadBytes(sources.Path() + "/" + name);
        }
        return files;
    }

    // Unmoved files are reported by full UTF-16 path, so expected entries are built in that form.
    std::u16string Source(const std::string &paName) const {
        return Utf8ToUtf16(sources.Path() + "/" + paName);
    }

    // Effects: every file of paFiles stands in paFolder with its bytes.
    static void ExpectFilesIn(const std::string &paFolder,
                              const std::map<std::string, std::string> &paFiles) {
        for (const auto &[name, bytes] : paFiles)
            EXPECT_EQ(Compare(paFolder + "/" + name, bytes), "whole") << paFolder << "/" << name;
    }

    // Members are destroyed from last to first, so the fixture lets go of its folder handle before
    // the temporary folders are destroyed.
    TemporaryFolder sources;
    // Held by pointer because its base is known only once SetUp has looked for a second file
    // system beside sources.
    std::unique_ptr<TemporaryFolder> targets;
    std::string target;
    std::shared_ptr<const FolderHandle> folder;
};

TEST_P(SetMoverTest, MovesEverySetWithAllItsFilesNamesKept) {
    std::vector<std::unique_ptr<tGroup>> sets;
    auto files = Add(sets, "north_0301_2215");
    const auto second = Add(sets, "south_0301_2216", {Kind::Xml, Kind::Jpg});
    // The two stems differ, so insert drops nothing and the map holds 4 + 2 = 6 names.
    files.insert(second.begin(), second.end());
    const std::string clip = sources.Path() + "/north_0301_2215.avi";
    // The mode set here and the times read below are compared after the move. A rename keeps both
    // by itself, whereas a copy makes a new file and has to carry them over.
    ASSERT_EQ(::chmod(clip.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(clip.c_str(), &before), 0);
    // Two sets of four kinds give eight entries. Kinds the second set lacks are stored too, as
    // unknown identities, to keep the positions regular.
    std::vector<FileIdentity> filed;
    for (const auto &set : sets)
        for (const Kind kind : AllKinds)
            filed.push_back(set->Identity(kind));

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(NamesIn(sources.Path()).empty());
    ExpectFilesIn(target, files);
    EXPECT_EQ(NamesIn(target).size(), files.size()) << "only the sets' files, no temporaries";
    std::size_t index = 0;
    for (const SetMove &move : moves) {
        ASSERT_TRUE(move.Moved);
        EXPECT_TRUE(move.Unmoved.empty());
        EXPECT_EQ(move.Set->Folder()->Path(), target + "/");
        EXPECT_EQ(move.From->Path(), sources.Path() + "/");
        EXPECT_EQ(move.FromFolder, Utf8ToUtf16(sources.Path() + "/"));
        EXPECT_EQ(move.Set->Prefix().substr(0, target.size() + 1), Utf8ToUtf16(target + "/"));
        for (const Kind kind : AllKinds) {
            // The index advances before the check for a missing file, so it stays in step with the
            // stored list. For the second set Avi reads entry 4, which is unknown, and Xml reads
            // entry 5.
            const FileIdentity was = filed[index++];
            if (!move.Set->HasFile(kind)) {
                EXPECT_FALSE(was.IsKnown());
                continue;
            }
            const std::u16string path = move.Set->File(kind);
            EXPECT_EQ(move.Set->Identity(kind), IdentityAt(path)) << Utf16ToUtf8(path);
            // A rename keeps the file itself; a copy is a new one.
            EXPECT_EQ(move.Set->Identity(kind) == was, GetParam() == Where::SameFileSystem);
        }
    }
    struct stat after {};
    ASSERT_EQ(::stat((target + "/north_0301_2215.avi").c_str(), &after), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_P(SetMoverTest, SetWhoseNameIsTakenStaysWholeAndNothingIsWrittenOver) {
    std::vector<std::unique_ptr<tGroup>> sets;
    const auto taken = Add(sets, "north_0301_2215");
    const auto free = Add(sets, "south_0301_2216");
    // The clash is with the third of four kinds. The clip and the xml have free names in the
    // target, yet they must be in the source folder at the end.
    WriteBytes(target + "/north_0301_2215.bmp", "the next shift's own file");

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FALSE(moves[0].Moved);
    EXPECT_EQ(moves[0].Unmoved,
              (std::vector<UnmovedFile>{{Source("north_0301_2215.bmp"), EEXIST}}));
    // The prefix leaves out the last underscore and what follows: north_0301_2215 has the prefix
    // north_0301.
    EXPECT_EQ(moves[0].Set->Prefix(), Source("north_0301"));
    ExpectFilesIn(sources.Path(), taken);
    EXPECT_EQ(ReadBytes(target + "/north_0301_2215.bmp"), "the next shift's own file");
    EXPECT_TRUE(moves[1].Moved);
    ExpectFilesIn(target, free);
    // Four files of the moved set and the one that was there before.
    EXPECT_EQ(NamesIn(target).size(), free.size() + 1);
}

TEST_P(SetMoverTest, NothingGoesIntoAFolderThatRefusesIt) {
    std::vector<std::unique_ptr<tGroup>> sets;
    const auto files = Add(sets, "north_0301_2215");
    // The lock object must live until the move is over, so it is a named local and not a
    // temporary.
    const FolderLock lock(target);
    if (!lock.Locked())
        GTEST_SKIP() << "running as root where this file system refuses the immutable attribute, "
                        "so no folder here can refuse root a file";

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(moves[0].Moved);
    // One entry for a set of four files: a refused file ends the attempt for its set. A target
    // that cannot be opened at all is reported differently, with an entry for each file.
    ASSERT_EQ(moves[0].Unmoved.size(), 1u);
    EXPECT_EQ(moves[0].Unmoved[0].Path, Source("north_0301_2215.avi"));
    // Without write permission the system says EACCES; an immutable folder, EPERM.
    EXPECT_EQ(moves[0].Unmoved[0].Error, ::geteuid() != 0 ? EACCES : EPERM);
    ExpectFilesIn(sources.Path(), files);
    EXPECT_TRUE(NamesIn(target).empty());
}

TEST_P(SetMoverTest, FileReplacedUnderItsNameKeepsTheSetWhereItIs) {
    std::vector<std::unique_ptr<tGroup>> sets;
    auto files = Add(sets, "north_0301_2215");
    // Written anew beside it and renamed over it, as a recorder replaces a file.
    const std::string still = sources.Path() + "/north_0301_2215.jpg";
    WriteBytes(still + ".new", "written anew by the recorder");
    // The name stays but now leads to another file, so the identity stored at filing no longer
    // matches. This must hold the set back even though a file of that name is present.
    ASSERT_EQ(::rename((still + ".new").c_str(), still.c_str()), 0);
    files["north_0301_2215.jpg"] = "written anew by the recorder";

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(moves[0].Moved);
    EXPECT_EQ(moves[0].Unmoved,
              (std::vector<UnmovedFile>{{Source("north_0301_2215.jpg"), FileChanged}}));
    ExpectFilesIn(sources.Path(), files);
    EXPECT_TRUE(NamesIn(target).empty());
}

TEST_P(SetMoverTest, EntryThatIsNoRegularFileKeepsTheSetWhereItIs) {
    std::vector<std::unique_ptr<tGroup>> sets;
    const auto files = Add(sets, "north_0301_2215", {Kind::Avi, Kind::Xml});
    // A link filed as the still: it is never moved, nor what it names.
    const std::string outside = targets->Path() + "/outside.jpg";
    WriteBytes(outside, "not the recording's");
    fs::create_symlink(outside, sources.Path() + "/north_0301_2215.jpg");
    // Filing the link after it is made gives the set a third file, and the reason expected below
    // is its type and not a changed file.
    SetFileAsOnDisk(*sets.back(), Kind::Jpg, Source("north_0301_2215.jpg"));

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(moves[0].Moved);
    EXPECT_EQ(moves[0].Unmoved,
              (std::vector<UnmovedFile>{{Source("north_0301_2215.jpg"), NotRegularFile}}));
    ExpectFilesIn(sources.Path(), files);
    // is_symlink looks at the entry itself without following it, so this shows that the link was
    // not replaced by a copy of its target.
    EXPECT_TRUE(fs::is_symlink(sources.Path() + "/north_0301_2215.jpg"));
    EXPECT_EQ(ReadBytes(outside), "not the recording's");
    EXPECT_TRUE(NamesIn(target).empty());
}

TEST_P(SetMoverTest, FileGoneSinceFilingLeavesTheSetToMoveWithoutIt) {
    std::vector<std::unique_ptr<tGroup>> sets;
    auto files = Add(sets, "north_0301_2215");
    ASSERT_EQ(::unlink((sources.Path() + "/north_0301_2215.xml").c_str()), 0);
    files.erase("north_0301_2215.xml");

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target);

    ASSERT_EQ(moves.size(), 1u);
    // A vanished file does not hold its set back, so Moved can be true while Unmoved has entries.
    // Callers must look at both.
    EXPECT_TRUE(moves[0].Moved);
    EXPECT_EQ(moves[0].Unmoved,
              (std::vector<UnmovedFile>{{Source("north_0301_2215.xml"), ENOENT}}));
    EXPECT_FALSE(moves[0].Set->HasFile(Kind::Xml));
    EXPECT_EQ(moves[0].Set->FileCount(), 3);
    ExpectFilesIn(target, files);
    EXPECT_TRUE(NamesIn(sources.Path()).empty());
}

TEST_P(SetMoverTest, UndoPutsEveryMovedSetBackWhereItWas) {
    std::vector<std::unique_ptr<tGroup>> sets;
    const auto first = Add(sets, "north_0301_2215");
    const auto second = Add(sets, "south_0301_2216", {Kind::Avi, Kind::Bmp});
    const auto stays = Add(sets, "east_0301_2217");
    WriteBytes(target + "/east_0301_2217.avi", "taken");
    std::vector<FileIdentity> filed;
    for (const auto &set : sets)
        filed.push_back(set->Identity(Kind::Avi));

    std::vector<SetMove> moves = MoveSets(std::move(sets), target);
    ASSERT_TRUE(moves[0].Moved && moves[1].Moved && !moves[2].Moved);
    // The address is noted before the moves are given away, and is later only compared, to show
    // that the unmoved set comes back as the same object.
    const tGroup *stayed = moves[2].Set.get();

    const std::vector<SetMove> back = UndoMove(std::move(moves));

    ASSERT_EQ(back.size(), 3u);
    ExpectFilesIn(sources.Path(), first);
    ExpectFilesIn(sources.Path(), second);
    ExpectFilesIn(sources.Path(), stays);
    EXPECT_EQ(NamesIn(target), std::set<std::string>{"east_0301_2217.avi"});
    for (std::size_t index = 0; index < 2; ++index) {
        ASSERT_TRUE(back[index].Moved);
        EXPECT_TRUE(back[index].Unmoved.empty());
        EXPECT_EQ(back[index].Set->Folder()->Path(), sources.Path() + "/");
        // From names the folder the latest move left, so after the undo it is the target.
        EXPECT_EQ(back[index].From->Path(), target + "/");
        const std::u16string clip = back[index].Set->AviFile();
        EXPECT_EQ(clip.substr(0, sources.Path().size()), Utf8ToUtf16(sources.Path()));
        EXPECT_EQ(back[index].Set->Identity(Kind::Avi), IdentityAt(clip));
        // Renamed there and back, each file is the very one filed.
        if (GetParam() == Where::SameFileSystem) {
            EXPECT_EQ(back[index].Set->Identity(Kind::Avi), filed[index]);
        }
    }
    EXPECT_EQ(back[1].Set->FileCount(), 2);
    EXPECT_FALSE(back[2].Moved);
    // The undo has nothing to do for this set, and the EEXIST entry from the first move is not
    // repeated.
    EXPECT_TRUE(back[2].Unmoved.empty());
    EXPECT_EQ(back[2].Set.get(), stayed);
}

// Seen and kept belong to the recording wherever it stands; the overview's mark does not travel.
TEST_P(SetMoverTest, VerdictsGoWithTheSetThereAndBack) {
    std::vector<std::unique_ptr<tGroup>> sets;
    Add(sets, "north_0301_2215");
    Add(sets, "south_0301_2216");
    sets[0]->SetSeen(true);
    sets[0]->SetKept(true);
    sets[0]->SetMarked(true);
    sets[1]->SetSeen(true);

    std::vector<SetMove> moves = MoveSets(std::move(sets), target);
    ASSERT_TRUE(moves[0].Moved && moves[1].Moved);
    // Each pair is seen, then kept, in the order the sets were added.
    const std::vector<std::pair<bool, bool>> verdicts = {{true, true}, {true, false}};
    for (std::size_t index = 0; index < moves.size(); ++index) {
        EXPECT_EQ(moves[index].Set->IsSeen(), verdicts[index].first) << index;
        EXPECT_EQ(moves[index].Set->IsKept(), verdicts[index].second) << index;
        EXPECT_FALSE(moves[index].Set->IsMarked()) << index;
    }

    const std::vector<SetMove> back = UndoMove(std::move(moves));
    for (std::size_t index = 0; index < back.size(); ++index) {
        ASSERT_TRUE(back[index].Moved);
        EXPECT_EQ(back[index].Set->IsSeen(), verdicts[index].first) << index;
        EXPECT_EQ(back[index].Set->IsKept(), verdicts[index].second) << index;
    }
}

TEST_P(SetMoverTest, ProgressIsToldEverySoManyFilesAndAtTheEnd) {
    std::vector<std::unique_ptr<tGroup>> sets;
    // 300 sets of four files make 1200 files to handle.
    for (int index = 0; index < 300; ++index)
        sets.push_back(
            WriteSet(folder, "cam_" + std::to_string(index) + "_1200", AllKinds, {64, 16}));
    // One set stays: its files count as handled all the same.
    WriteBytes(target + "/cam_7_1200.xml", "taken");
    std::vector<std::pair<std::size_t, std::size_t>> told;
    MoveOptions options;
    options.ProgressEvery = 100;
    options.Progress = [&](std::size_t paHandled, std::size_t paTotal) {
        told.emplace_back(paHandled, paTotal);
    };

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target, options);

    std::vector<std::pair<std::size_t, std::size_t>> expected;
    // 1200 is a multiple of 100, so the last regular report is also the final one. Twelve calls
    // are expected, with no second 1200 at the end.
    for (std::size_t handled = 100; handled <= 1200; handled += 100)
        expected.emplace_back(handled, 1200);
    EXPECT_EQ(told, expected);
    // 299 moved sets give 1196 files, and the file that blocked cam_7 makes 1197. Its own four
    // files are the ones left in the source folder.
    EXPECT_EQ(NamesIn(target).size(), 1197u);
    EXPECT_EQ(NamesIn(sources.Path()).size(), 4u);
}

// With no instantiation name the tests are listed without a prefix, with the text from Describe
// after the slash.
INSTANTIATE_TEST_SUITE_P(, SetMoverTest,
                         testing::Values(Where::SameFileSystem, Where::OtherFileSystem), Describe);

// The plain tests use the suite name SetMover because GoogleTest does not let one suite mix them
// with fixture tests. ENOENT here tells of the target folder, not of the files, which are both
// still in place.
TEST(SetMover, TargetThatCannotBeOpenedLeavesEverySetWithTheReason) {
    TemporaryFolder sources;
    int error = 0;
    const auto folder = FolderHandle::Open(sources.Path(), error);
    std::vector<std::unique_ptr<tGroup>> sets;
    sets.push_back(WriteSet(folder, "north_0301_2215", {Kind::Avi, Kind::Jpg}));

    const std::vector<SetMove> moves = MoveSets(std::move(sets), sources.Path() + "/missing");

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(moves[0].Moved);
    const std::u16string base = Utf8ToUtf16(sources.Path() + "/north_0301_2215.");
    EXPECT_EQ(moves[0].Unmoved,
              (std::vector<UnmovedFile>{{base + u"avi", ENOENT}, {base + u"jpg", ENOENT}}));
    EXPECT_EQ(NamesIn(sources.Path()).size(), 2u);
}

TEST(SetMover, TemporaryNamesAreKnownByTheirShape) {
    // The false rows each depart from the shape: nothing between prefix and ending, a longer
    // ending, no leading dot, capitals without a second number, and a recording's own name.
    const struct {
        const char *name;
        bool temporary;
    } cases[] = {
        {".orvanta-move-1f3a-0.part", true},     {".orvanta-move-.part", false},
        {".orvanta-move-1f3a-0.partial", false}, {"orvanta-move-1f3a-0.part", false},
        {".orvanta-move-1F3A.part", false},      {"north_0301_2215.avi", false},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(IsMoveTemporary(entry.name), entry.temporary) << entry.name;
}

// The disk fills once the allowance is written.
std::size_t gWriteAllowance = 0;

// Takes the place of the system's write through MoveOptions. With 300 bytes left and 1000 asked
// for, it writes at most 300 and returns that short count, and once the allowance is used up it
// fails with ENOSPC. The caller therefore has to carry on after short writes to meet the error.
ssize_t WriteUntilFull(int paFile, const void *paBytes, std::size_t paCount) {
    if (gWriteAllowance == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t count = std::min(paCount, gWriteAllowance);
    const ssize_t written = ::write(paFile, paBytes, count);
    if (written > 0)
        gWriteAllowance -= static_cast<std::size_t>(written);
    return written;
}

TEST(SetMover, FullTargetLeavesTheOriginalAndNamesTheFile) {
    TemporaryFolder sources;
    const std::string base = OtherFileSystemBase(sources.Path());
    // On a single file system the files would be renamed and nothing written, so the allowance
    // would never run out.
    if (base.empty())
        GTEST_SKIP() << "no second file system beside " << sources.Path() << " to copy onto";
    TemporaryFolder target(base);
    int error = 0;
    const auto folder = FolderHandle::Open(sources.Path(), error);
    std::vector<std::unique_ptr<tGroup>> sets;
    // This set is one xml of 1000 bytes, the first part of the allowance. That leaves 204800 bytes
    // for the second set's clip.
    sets.push_back(WriteSet(folder, "north_0301_2215", {Kind::Xml}, {0, 1000}));
    sets.push_back(WriteSet(folder, "south_0301_2216"));
    const std::set<std::string> before = NamesIn(sources.Path());
    // The first set fits, and the second's clip breaks off part way.
    gWriteAllowance = 1000 + 200 * 1024;
    MoveOptions options;
    options.Write = WriteUntilFull;

    const std::vector<SetMove> moves = MoveSets(std::move(sets), target.Path(), options);

    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(moves[0].Moved);
    EXPECT_FALSE(moves[1].Moved);
    EXPECT_EQ(
        moves[1].Unmoved,
        (std::vector<UnmovedFile>{{Utf8ToUtf16(sources.Path() + "/south_0301_2216.avi"), ENOSPC}}));
    // The clip was partly written when the disk filled, so this also shows that no temporary file
    // stays behind.
    EXPECT_EQ(NamesIn(target.Path()), std::set<std::string>{"north_0301_2215.xml"});
    std::set<std::string> left = before;
    left.erase("north_0301_2215.xml");
    EXPECT_EQ(NamesIn(sources.Path()), left);
    // The files left belong to the second set, which was written with the default sizes, so their
    // expected bytes can be made again from name and size.
    const SetSizes sizes;
    for (const std::string &name : left)
        EXPECT_EQ(Compare(sources.Path() + "/" + name,
                          FileBytes(name, name.find(".avi") != std::string::npos ? sizes.Clip
                                                                                 : sizes.Other)),
                  "whole");
}

} // namespace
