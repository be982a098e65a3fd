/*
 * Exercises a saved review at three levels: the state in memory, its text form, and its file in a
 * state folder. The text tests feed whole, cut and malformed texts to the reader; the file tests
 * save and load through a temporary home and then look at which names and bytes are left on disk.
 * Loading takes a policy: Leave changes nothing, while SetAside renames what it cannot take and
 * sweeps new files of ended writers, so many tests load with Leave first. The last tests cover the
 * choice of state folder and file name.
 */
#include "ReviewState.h"
#include "ReviewStateText.h"
#include "ReviewStates.h"
#include "StateFolder.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged, so damaged texts can be compared exactly; a file that cannot be opened
// gives an empty string.
std::string ReadWholeFile(const std::string &paPath) {
    std::ifstream stream(paPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the text is flushed and the file closed before this returns; a
// failed write is not reported.
void WriteWholeFile(const std::string &paPath, const std::string &paText) {
    std::ofstream(paPath, std::ios::binary | std::ios::trunc) << paText;
}

// The folder a review is of; its own path need not exist.
const std::string recordings = "/srv/recordings/2026-12-14/";

// Each test gets a fresh home. The state folder beneath it does not exist until a save or
// PutReviewText makes it, which lets tests check that loading creates nothing.
class ReviewFileTest : public testing::Test {
protected:
    // Two levels below the home, so a first save has to make both "state" and the folder inside
    // it.
    std::string StateFolderPath() const { return home.Path() + "/state/orvanta"; }
    std::string ReviewPath(const std::string &paFolder = recordings) const {
        return StateFolderPath() + "/" + ReviewFileName(paFolder);
    }
    ReviewLoad Load(UnreadableReview paUnreadable, const std::string &paFolder = recordings) const {
        return LoadReview(StateFolderPath(), paFolder, paUnreadable);
    }
    // The state folder's entries, by name.
    std::set<std::string> Entries() const {
        // The iterator throws if the state folder does not exist, so something must have been
        // saved or put there first.
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(StateFolderPath())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Puts text in the review's place without SaveReview, so it can hold what a save would not
    // write.
    void PutReviewText(const std::string &paText) const {
        fs::create_directories(StateFolderPath());
        WriteWholeFile(ReviewPath(), paText);
    }

    TemporaryFolder home;
};

// Builds a review whose names strain the line format: line breaks, tabs, backslashes, text that
// already looks escaped, bytes that are not UTF-8, names that read like the format's own "set" and
// "end" lines, and one of the greatest length allowed. The folder holds such bytes too.
ReviewState OddNamesReview() {
    ReviewState state("/srv/odd\t\xFF\\x0a folder/");
    for (const std::string &name :
         {std::string("night shift_1"), std::string(" leading and trailing "),
          std::string("new\nline_1"), std::string("tab\tname"), std::string("back\\slash"),
          std::string("\\x41 looks escaped"), std::string("raw\xFF\xFE_1"),
          std::string("latin\xE9"), std::string("del\x7F\x01"), std::string("z\xC3\xA1znam"),
          std::string("\xF0\x9F\x8E\xA5"), std::string("set ok name"), std::string("end"),
          std::string("..."), std::string(".hidden"), std::string(MaxSetNameBytes, 'n')}) {
        // The first mark is always set, so no name is dropped for having no marks; the second
        // follows the name's length, so both combinations are written.
        EXPECT_TRUE(state.SetMarksOf(name, {true, name.size() % 2 == 0})) << name;
    }
    state.SetShown("new\nline_1");
    state.Panel = true;
    return state;
}

TEST(ReviewStateTest, MarksAndShownTakeOnlySetNames) {
    ReviewState state("/srv/recordings");
    EXPECT_EQ(state.Folder(), "/srv/recordings/");
    // The explicit length 8 keeps the NUL and what follows it inside the string; the last name is
    // one byte over the limit.
    for (const std::string &bad :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("../up"), std::string("nul\0byte", 8),
          std::string(MaxSetNameBytes + 1, 'n')}) {
        // PrintToString makes control bytes visible in a failure message, where plain output could
        // hide them.
        EXPECT_FALSE(IsSetName(bad)) << testing::PrintToString(bad);
        EXPECT_FALSE(state.SetMarksOf(bad, {true, true})) << testing::PrintToString(bad);
    }
    EXPECT_TRUE(state.Marks().empty());
    // Empty is not a set name, yet it is accepted here because it stands for no set being shown.
    EXPECT_TRUE(state.SetShown(""));
    EXPECT_FALSE(state.SetShown("a/b"));
    EXPECT_FALSE(state.SetShown(".."));

    EXPECT_TRUE(state.SetMarksOf("cam01_0800", {true, false}));
    EXPECT_EQ(state.MarksOf("cam01_0800"), (SetMarks{true, false}));
    EXPECT_EQ(state.MarksOf("cam02_0800"), SetMarks{});
    // No marks left: the set is forgotten.
    EXPECT_TRUE(state.SetMarksOf("cam01_0800", {}));
    EXPECT_TRUE(state.Marks().empty());
}

TEST(ReviewStateTest, PrefixSplitsIntoFolderAndName) {
    const SetPlace place = PlaceOfPrefix("/srv/rec_a/cam01_0800");
    EXPECT_EQ(place.Folder, "/srv/rec_a/");
    EXPECT_EQ(place.Name, "cam01_0800");
    // The root keeps its slash as the folder; cutting at the last slash without keeping it would
    // leave an empty folder.
    EXPECT_EQ(PlaceOfPrefix("/notes.txt").Folder, "/");
    EXPECT_EQ(FolderKey("/"), "/");
    EXPECT_EQ(FolderKey("/srv/"), "/srv/");
}

TEST(ReviewStateTest, MarksOfGoneSetsAreDropped) {
    ReviewState state = ManySetsReview(recordings, 30);
    const std::string shown = state.Shown();
    std::unordered_set<std::string> present;
    for (const auto &mark : state.Marks()) {
        // The shown set is left out on purpose, so that the first call has to clear it as well as
        // drop its marks.
        if (present.size() < 10 && mark.first != shown) {
            present.insert(mark.first);
        }
    }
    // A present set without marks must not gain an entry.
    present.insert("never marked");
    const ReviewState before = state;

    // Of 30 marked sets 10 are present, so 20 are dropped; the unmarked name counts for neither
    // number.
    EXPECT_EQ(state.KeepOnlySets(present), 20u);
    EXPECT_EQ(state.Marks().size(), 10u);
    for (const auto &mark : state.Marks()) {
        EXPECT_EQ(present.count(mark.first), 1u);
        EXPECT_EQ(mark.second, before.MarksOf(mark.first));
    }
    EXPECT_EQ(state.Shown(), "");

    present.insert(shown);
    // Starts again from the copy, since the first call has already cleared the shown set; with
    // that set present it must survive.
    ReviewState kept = before;
    kept.KeepOnlySets(present);
    EXPECT_EQ(kept.Shown(), shown);
}

TEST(ReviewStateTextTest, EveryCutOfAWholeTextIsDamaged) {
    const std::string text = ReviewStateText(OddNamesReview());
    ASSERT_EQ(ReadReviewStateText(text).What, ReviewStateReading::Outcome::Read);
    // Goes from the empty text to one that lacks only its last byte, so a file cut at any point is
    // told from a whole one.
    for (std::size_t length = 0; length < text.size(); ++length) {
        const ReviewStateReading reading = ReadReviewStateText(text.substr(0, length));
        EXPECT_EQ(reading.What, ReviewStateReading::Outcome::Damaged) << "cut at " << length;
        EXPECT_FALSE(reading.Reason.empty());
        EXPECT_TRUE(reading.State.Marks().empty());
    }
}

// One text that must not be read, with the outcome expected of it; the name labels failures. The
// file tests reuse the same cases.
struct DamageCase {
    const char *name;
    std::string text;
    ReviewStateReading::Outcome outcome;
};

// A valid start that lacks only the set lines and the closing "end". It is built from recordings,
// which must stay defined above it, because globals in one source file are initialised in order of
// definition.
const std::string header = "orvanta-review 1\nfolder " + recordings + "\nshown \nfit 0\npanel 0\n";

// A set line has two flag columns, "s" or "-" and then "k" or "-", followed by the name up to the
// line's end. "--" is refused, as a set without marks has no line. The wrong version is told apart
// from damage by the first line alone, whatever follows it.
std::vector<DamageCase> DamageCases() {
    using Outcome = ReviewStateReading::Outcome;
    return {
        {"Empty", "", Outcome::Damaged},
        {"Garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", Outcome::Damaged},
        {"OtherVersion", "orvanta-review 2\nwhatever it holds\n", Outcome::OtherVersion},
        {"NoVersion", "orvanta-review \nfolder /\n", Outcome::Damaged},
        {"SlashInName", header + "set s- ../etc/passwd\nend\n", Outcome::Damaged},
        {"DotDot", header + "set sk ..\nend\n", Outcome::Damaged},
        {"Dot", header + "set -k .\nend\n", Outcome::Damaged},
        {"EscapedNul", header + "set s- a\\x00b\nend\n", Outcome::Damaged},
        {"EscapedSlashIsNoEscape", header + "set s- a\\x2fb\nend\n", Outcome::Damaged},
        {"RawControlByte", header + "set s- a\tb\nend\n", Outcome::Damaged},
        {"LoneBackslash", header + "set s- a\\\nend\n", Outcome::Damaged},
        {"NameTooLong", header + "set s- " + std::string(MaxSetNameBytes + 1, 'n') + "\nend\n",
         Outcome::Damaged},
        {"NoMarks", header + "set -- cam\nend\n", Outcome::Damaged},
        {"UnknownFlag", header + "set x- cam\nend\n", Outcome::Damaged},
        {"NamedTwice", header + "set s- cam\nset -k cam\nend\n", Outcome::Damaged},
        {"ShownWithSlash", "orvanta-review 1\nfolder /srv/\nshown a/b\nfit 0\npanel 0\nend\n",
         Outcome::Damaged},
        {"RelativeFolder", "orvanta-review 1\nfolder srv/\nshown \nfit 0\npanel 0\nend\n",
         Outcome::Damaged},
        {"FitNotAFlag", "orvanta-review 1\nfolder /srv/\nshown \nfit yes\npanel 0\nend\n",
         Outcome::Damaged},
        {"TextAfterEnd", header + "end\nset s- cam\n", Outcome::Damaged},
        {"UnknownLine", header + "zoom 3\nend\n", Outcome::Damaged},
    };
}

TEST(ReviewStateTextTest, TextThatIsNotAWholeReviewIsNotRead) {
    // Shows first that the shared header with a proper ending is read, so the cases built on it
    // fail for what they add.
    ASSERT_EQ(ReadReviewStateText(header + "set s- cam\nend\n").What,
              ReviewStateReading::Outcome::Read);
    for (const DamageCase &damage : DamageCases()) {
        const ReviewStateReading reading = ReadReviewStateText(damage.text);
        EXPECT_EQ(reading.What, damage.outcome) << damage.name;
        EXPECT_FALSE(reading.Reason.empty()) << damage.name;
        // Sets read before the bad line must not leak out; in NamedTwice the first "cam" line is
        // good by itself.
        EXPECT_TRUE(reading.State.Marks().empty()) << damage.name;
    }
}

TEST_F(ReviewFileTest, WrittenReviewsReadBackTheSame) {
    // The root as folder, with a shown set but no marks: a shown set need not be marked.
    ReviewState shownOnly("/");
    shownOnly.SetShown("cam01_0800");
    shownOnly.Fit = true;
    const std::vector<ReviewState> states = {ReviewState(recordings), shownOnly, OddNamesReview(),
                                             ManySetsReview(recordings, 25000, 1)};
    for (const ReviewState &state : states) {
        SCOPED_TRACE(state.Folder());
        // Two of the four states are of the same folder, so the last save replaces the file made
        // by the first.
        ASSERT_EQ(SaveReview(StateFolderPath(), state), 0);
        const ReviewLoad load = Load(UnreadableReview::SetAside, state.Folder());
        EXPECT_TRUE(load.Read);
        EXPECT_EQ(load.Note, "");
        EXPECT_TRUE(load.State == state);
    }
    // The last of two saves stands; no new file is left behind.
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 10, 2)), 0);
    EXPECT_TRUE(Load(UnreadableReview::Leave).State == ManySetsReview(recordings, 10, 2));
    // A set merges the repeated folder: four states give three file names. Any other entry would
    // be a new file that was not renamed or removed.
    std::set<std::string> expected;
    for (const ReviewState &state : states) {
        expected.insert(ReviewFileName(state.Folder()));
    }
    EXPECT_EQ(Entries(), expected);
}

TEST_F(ReviewFileTest, SavingMakesPrivateFolders) {
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 3)), 0);
    for (const std::string &folder : {home.Path() + "/state", StateFolderPath()}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        // The mask 07777 keeps the special bits as well as the permissions, so the mode must match
        // exactly. The parent "state" is checked too, since the save had to make it.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
    }
    struct stat status {};
    ASSERT_EQ(::stat(ReviewPath().c_str(), &status), 0);
    // The file's mode is checked apart from the folders', because moving or copying it elsewhere
    // would lose their protection.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(ReviewFileTest, NoFileOrNoStateFolderIsAnEmptyReviewWithoutANote) {
    // The empty string stands for having no state folder at all, and must behave like a folder
    // without a file.
    for (const std::string &stateFolder : {StateFolderPath(), std::string()}) {
        const ReviewLoad load =
            LoadReview(stateFolder, "/srv/recordings", UnreadableReview::SetAside);
        EXPECT_FALSE(load.Read);
        EXPECT_EQ(load.Note, "");
        // The folder is given without its last slash and comes back with it, so both spellings
        // yield equal states.
        EXPECT_TRUE(load.State == ReviewState("/srv/recordings/"));
    }
    // Reading makes nothing.
    EXPECT_FALSE(fs::exists(home.Path() + "/state"));
    EXPECT_EQ(SaveReview("", ReviewState(recordings)), ENOENT);
}

TEST_F(ReviewFileTest, AReviewOfAnotherFolderUnderTheSameNameIsNoReview) {
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview("/elsewhere/", 5)), 0);
    // Stands in for two folders whose file names collide. The folder line inside the text still
    // names the other one, and that decides.
    fs::rename(ReviewPath("/elsewhere/"), ReviewPath());
    const std::string before = ReadWholeFile(ReviewPath());

    const ReviewLoad load = Load(UnreadableReview::SetAside);
    EXPECT_FALSE(load.Read);
    EXPECT_EQ(load.Note, "");
    EXPECT_TRUE(load.State.Marks().empty());
    // Even under SetAside the file stays untouched, since it is a sound review of another folder.
    EXPECT_EQ(ReadWholeFile(ReviewPath()), before);
}

TEST_F(ReviewFileTest, AFileThatCannotBeTakenIsSetAsideWithANote) {
    std::vector<DamageCase> cases = DamageCases();
    const std::string whole = ReviewStateText(ManySetsReview(recordings, 100));
    // Cut at half its length, a large text ends among its set lines, with many good ones before
    // the cut.
    cases.push_back(
        {"CutShort", whole.substr(0, whole.size() / 2), ReviewStateReading::Outcome::Damaged});
    for (const DamageCase &damage : cases) {
        SCOPED_TRACE(damage.name);
        PutReviewText(damage.text);
        // Another version gets its own suffix, so it can be told from a damaged file. The number
        // is 1 each time because the state folder is removed at the end of every round.
        const std::string aside =
            ReviewFileName(recordings) +
            (damage.outcome == ReviewStateReading::Outcome::OtherVersion ? ".old-version-1"
                                                                         : ".damaged-1");
        // orvanta-sets only reads: the file stays.
        const ReviewLoad left = Load(UnreadableReview::Leave);
        EXPECT_FALSE(left.Read);
        EXPECT_NE(left.Note.find(ReviewPath()), std::string::npos) << left.Note;
        EXPECT_NE(left.Note.find("ignored"), std::string::npos) << left.Note;
        EXPECT_EQ(Entries(), std::set<std::string>{ReviewFileName(recordings)});

        const ReviewLoad load = Load(UnreadableReview::SetAside);
        EXPECT_FALSE(load.Read);
        EXPECT_TRUE(load.State == ReviewState(recordings));
        EXPECT_NE(load.Note.find("set aside as " + aside), std::string::npos) << load.Note;
        EXPECT_EQ(Entries(), std::set<std::string>{aside});
        // Setting aside must keep the bytes as they were, so nothing in the file is lost.
        EXPECT_EQ(ReadWholeFile(StateFolderPath() + "/" + aside), damage.text);
        // The next save starts afresh beside it.
        ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 2)), 0);
        EXPECT_TRUE(Load(UnreadableReview::SetAside).Read);
        // Without this the next round would find the earlier files, and both the numbering and the
        // exact Entries checks would fail.
        fs::remove_all(StateFolderPath());
    }
}

TEST_F(ReviewFileTest, SetAsideFilesAreNumberedAndKept) {
    // Each round finds the lower numbers taken, so it must move on to the next instead of renaming
    // over an earlier file.
    for (const char *expected : {".damaged-1", ".damaged-2", ".damaged-3"}) {
        PutReviewText(std::string("garbage ") + expected);
        const ReviewLoad load = Load(UnreadableReview::SetAside);
        EXPECT_NE(load.Note.find(ReviewFileName(recordings) + expected), std::string::npos)
            << load.Note;
    }
    EXPECT_EQ(Entries().size(), 3u);
    // Each text carries its own number, so this shows that the second file was not overwritten by
    // the third.
    EXPECT_EQ(ReadWholeFile(ReviewPath() + ".damaged-2"), "garbage .damaged-2");
}

TEST_F(ReviewFileTest, AFileTooLargeIsSetAsideUnread) {
    fs::create_directories(StateFolderPath());
    {
        // Sparse: it costs no disk, and is never read.
        std::ofstream(ReviewPath()) << header;
    }
    // One byte over the limit, the smallest size that must be refused. The added bytes read as
    // zeros, but the note must speak of the size, not of damaged text.
    fs::resize_file(ReviewPath(), MaxReviewStateBytes + 1);
    const ReviewLoad load = Load(UnreadableReview::SetAside);
    EXPECT_FALSE(load.Read);
    EXPECT_NE(load.Note.find("larger than"), std::string::npos) << load.Note;
    EXPECT_EQ(Entries(), std::set<std::string>{ReviewFileName(recordings) + ".damaged-1"});
}

// A symbolic link in the review's place is never followed, even to a whole review of this very
// folder: whoever put it there may point it anywhere. It is set aside itself, its target kept.
TEST_F(ReviewFileTest, ALinkOrAPipeInTheReviewsPlaceIsNotFollowed) {
    const std::string target = home.Path() + "/elsewhere.review";
    WriteWholeFile(target, ReviewStateText(ManySetsReview(recordings, 5)));
    fs::create_directories(StateFolderPath());
    // The target is a valid review of the same folder, so following the link would succeed and
    // show up as Read.
    fs::create_symlink(target, ReviewPath());

    EXPECT_FALSE(Load(UnreadableReview::Leave).Read);
    // symlink_status looks at the link itself, where status would report on its target.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ReviewPath())));
    const ReviewLoad load = Load(UnreadableReview::SetAside);
    EXPECT_FALSE(load.Read);
    EXPECT_NE(load.Note.find("symbolic link"), std::string::npos) << load.Note;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ReviewPath() + ".damaged-1")));
    EXPECT_EQ(ReadWholeFile(target), ReviewStateText(ManySetsReview(recordings, 5)));

    // A saved review replaces a link, never writes through it.
    fs::create_symlink(target, ReviewPath());
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 2)), 0);
    // Replacing the name by a rename swaps out the link itself; opening the path for writing would
    // have changed the target.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(ReviewPath())));
    EXPECT_EQ(ReadWholeFile(target), ReviewStateText(ManySetsReview(recordings, 5)));

    // A named pipe: no wait on its opening, set aside.
    fs::remove(ReviewPath());
    // With no writer, a plain blocking open for reading would wait here for ever and hang the
    // test.
    ASSERT_EQ(::mkfifo(ReviewPath().c_str(), 0600), 0);
    const ReviewLoad pipe = Load(UnreadableReview::SetAside);
    EXPECT_NE(pipe.Note.find("not a regular file"), std::string::npos) << pipe.Note;
    EXPECT_FALSE(fs::exists(fs::symlink_status(ReviewPath())));
}

// New files of writers that have ended go with the window's next load; those of running ones,
// and anything else in the folder, stay.
TEST_F(ReviewFileTest, LoadingSweepsOnlyTheNewFilesOfEndedWriters) {
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 5)), 0);
    // Makes a process id that belongs to an ended process. The wait is needed because an unreaped
    // child still holds its id and would seem to be running.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string name = ReviewFileName(recordings);
    const std::string other = ReviewFileName("/elsewhere/");
    // The second argument is the process and the third the thread. One name belongs to another
    // folder's review, so the sweep is not limited to the review being loaded.
    const std::vector<std::string> abandoned = {NewReviewFileName(name, ended, ended),
                                                NewReviewFileName(other, ended, 12)};
    // Kept are the review, a new file whose process is this running test though thread 99 is
    // invented, a name with no number for its process, and an unrelated file.
    const std::set<std::string> staying = {name, NewReviewFileName(name, ::getpid(), 99),
                                           name + ".new-x-1", "notes.txt"};
    for (const std::string &file : abandoned) {
        WriteWholeFile(StateFolderPath() + "/" + file, "half a review");
    }
    for (const std::string &file : staying) {
        if (file != name) {
            WriteWholeFile(StateFolderPath() + "/" + file, "half a review");
        }
    }
    EXPECT_TRUE(Load(UnreadableReview::Leave).Read);
    // Leave must not sweep: 4 staying and 2 abandoned entries make 6. It has to come before the
    // SetAside load, which removes the two.
    EXPECT_EQ(Entries().size(), staying.size() + abandoned.size());
    EXPECT_TRUE(Load(UnreadableReview::SetAside).Read);
    EXPECT_EQ(Entries(), staying);
}

TEST_F(ReviewFileTest, AFailedSaveLeavesTheOldReview) {
    ASSERT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 5)), 0);
    // A folder in the new file's place: it cannot be opened for writing.
    const std::string fresh = StateFolderPath() + "/" +
                              NewReviewFileName(ReviewFileName(recordings), ::getpid(), ::gettid());
    // The name depends only on the review, the process and the thread, so the test can occupy it
    // before the save gets there.
    fs::create_directory(fresh);
    EXPECT_EQ(SaveReview(StateFolderPath(), ManySetsReview(recordings, 9)), EISDIR);
    EXPECT_TRUE(Load(UnreadableReview::Leave).State == ManySetsReview(recordings, 5));
    fs::remove(fresh);

    // The state folder beneath a file cannot be made.
    WriteWholeFile(home.Path() + "/file", "");
    EXPECT_EQ(SaveReview(home.Path() + "/file/orvanta", ManySetsReview(recordings, 5)), ENOTDIR);
}

// A writer killed at any moment leaves the review it replaced or the one it wrote, whole. The
// child saves two large reviews by turns until it is killed, at a moment picked at random once it
// has replaced the file and begun its next new file.
TEST_F(ReviewFileTest, AWriterKilledMidWriteLeavesAWholeReview) {
    // Large reviews make each write last long enough for a kill to fall inside it; differing
    // contents would expose a mixture of the two.
    const ReviewState first = ManySetsReview(recordings, 25000, 0);
    const ReviewState second = ManySetsReview(recordings, 25000, 1);
    ASSERT_EQ(SaveReview(StateFolderPath(), first), 0);
    // A fixed seed repeats the same delays on each run, though scheduling still varies where the
    // kill lands.
    std::mt19937 random(20270103);
    int killedMidWrite = 0;
    constexpr int rounds = 30;
    for (int round = 0; round < rounds; ++round) {
        struct stat before {};
        // Notes the inode in place before the child starts; a different one later shows that the
        // child has replaced the file.
        ASSERT_EQ(::stat(ReviewPath().c_str(), &before), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot return into the test framework and run the
            // remaining tests a second time.
            for (int turn = 0;; ++turn) {
                SaveReview(StateFolderPath(), turn % 2 == 0 ? second : first);
            }
        }
        // Once it has replaced the file, and has made its next new file, at a moment after that.
        const std::string fresh =
            StateFolderPath() + "/" + NewReviewFileName(ReviewFileName(recordings), child, child);
        // Bounds the polling, so a writer that never replaces the file fails the round instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool replaced = false;
        bool making = false;
        while (!making && std::chrono::steady_clock::now() < deadline) {
            struct stat now {};
            // Once seen, the replacement is remembered: a later file may reuse the freed inode
            // number and look like the first one again.
            replaced = replaced ||
                       (::stat(ReviewPath().c_str(), &now) == 0 && now.st_ino != before.st_ino);
            // The child has a single thread, whose id equals its process id, hence the same number
            // twice in the name.
            making = replaced && ::access(fresh.c_str(), F_OK) == 0;
            if (!making) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        // The moment of the kill, not a wait for anything.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Checked only after the child is killed and reaped, so a failure here leaves no writer
        // running.
        ASSERT_TRUE(making) << "the writer never replaced the review and began the next";

        // Leave keeps the unfinished file in place, so that it can still be counted below.
        const ReviewLoad load = Load(UnreadableReview::Leave);
        ASSERT_TRUE(load.Read) << "round " << round << ": " << load.Note;
        EXPECT_TRUE(load.State == first || load.State == second) << "round " << round;
        // Adds 1 if the kill left a new file behind and 0 if it fell between a rename and the next
        // file's making.
        killedMidWrite += static_cast<int>(
            Entries().count(NewReviewFileName(ReviewFileName(recordings), child, child)));
        // The window's load sweeps what the dead writer left, and reads the same review.
        const ReviewLoad sweeping = Load(UnreadableReview::SetAside);
        EXPECT_TRUE(sweeping.Read && sweeping.State == load.State) << sweeping.Note;
        EXPECT_EQ(Entries(), std::set<std::string>{ReviewFileName(recordings)});
    }
    // Some kills must have come between a new file's making and its rename, or this showed
    // nothing.
    EXPECT_GT(killedMidWrite, 0) << "of " << rounds << " kills";
    std::printf("%d of %d kills left a new file unfinished\n", killedMidWrite, rounds);
}

// A null pointer stands for a variable that is not set, as distinct from one set to the empty
// string.
struct StateHomeCase {
    const char *stateHome;
    const char *home;
    const char *expected;
};

// Only an absolute state home is used; an unset, empty or relative one falls back to the home
// folder. If that is unset or relative too, the answer is empty, which loading and saving treat as
// having no state folder.
TEST(StateFolderTest, FollowsTheBaseDirectories) {
    for (const StateHomeCase &each : std::vector<StateHomeCase>{
             {"/var/state", "/home/op", "/var/state/orvanta"},
             {nullptr, "/home/op", "/home/op/.local/state/orvanta"},
             {"", "/home/op", "/home/op/.local/state/orvanta"},
             {"relative/state", "/home/op", "/home/op/.local/state/orvanta"},
             {"./state", nullptr, ""},
             {nullptr, "home/op", ""},
             {nullptr, nullptr, ""},
         }) {
        EXPECT_EQ(StateFolderFor(each.stateHome, each.home), each.expected)
            << (each.stateHome ? each.stateHome : "(none)") << " "
            << (each.home ? each.home : "(none)");
    }
}

TEST(StateFolderTest, FileNamesAreStableAndKeyedByTheFolder) {
    EXPECT_EQ(ReviewFileName("/srv/recordings"), ReviewFileName("/srv/recordings/"));
    EXPECT_NE(ReviewFileName("/srv/recordings/"), ReviewFileName("/srv/recording/"));
    const std::string name = ReviewFileName("/");
    // 16 hexadecimal digits and the 7 characters of ".review" make 23.
    EXPECT_EQ(name.size(), 16 + std::string(".review").size());
    // Index 16 is the dot, so all the characters before it are lowercase hexadecimal digits.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u);
    // FNV-1a of "/": the same on every machine and build.
    EXPECT_EQ(name, "af63a24c860189fe.review");
}

} // namespace
