// Runs the built orvanta-sets on folders made here and checks what it prints and deletes against
// the sets layer's own filing of the same paths.

#include "DescriptionLimits.h"
#include "FolderListing.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "ReviewState.h"
#include "ReviewStateText.h"
#include "StateFolder.h"
#include "TemporaryFolder.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Tests a built command-line program from the outside: each run starts it as a child process,
// captures its exit status, stdout and stderr, and compares them with expectations. For listings,
// a test files the same paths into a GroupCollection and walks its sets in step with the program's
// lines or JSON objects, so a difference in grouping or order shows up. Small parsers here undo
// the text escapes and read the JSON back before comparing. The fixture holds two temporary
// folders, one for recordings and one for saved reviews, and the child finds the second through
// the environment, which must therefore be set before the run. Deletion tests compare folder
// snapshots taken before and after. The last test reads the executables' ELF data instead of
// running them.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// A child that could not be started or waited for leaves the defaults, and status -1 equals none
// of the statuses 0, 1 and 2 that the tests expect. out also stays empty when the caller sent
// stdout elsewhere.
struct Result {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Opens in binary mode so that raw bytes survive. A file that cannot be opened gives an empty
// string, not a failure, so a caller that needs the file has to notice the missing content itself.
std::string ReadWholeFile(const std::string &paPath) {
    std::ifstream stream(paPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Runs orvanta-sets with paArguments in paWorkingFolder; its output goes to files in a folder
// of its own, so that it never lands in a folder being listed.
Result RunSets(const std::vector<std::string> &paArguments, const std::string &paWorkingFolder,
               const char *paStandardOutput = nullptr) {
    // Must live until both output files have been read back at the end, so it is declared before
    // anything that uses its path.
    const TemporaryFolder capture;
    const std::string outPath = paStandardOutput ? paStandardOutput : capture.Path() + "/out";
    const std::string errPath = capture.Path() + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so both output files are opened
    // before the working folder changes. The program is executed after all of them, which means a
    // relative ORVANTA_SETS_EXECUTABLE would be looked up in paWorkingFolder.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Changing folder only in the child leaves the test process where it is, so relative arguments
    // can be tried without touching state shared by other tests. The call is a non-portable
    // extension, as its _np suffix marks.
    posix_spawn_file_actions_addchdir_np(&actions, paWorkingFolder.c_str());

    std::vector<std::string> words{ORVANTA_SETS_EXECUTABLE};
    words.insert(words.end(), paArguments.begin(), paArguments.end());
    // The pointers lead into the strings of words, so words must not grow or change after this
    // loop. Word 0 is the program's own path, as argv expects, and the null pointer added below
    // ends the array.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    Result result;
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawnError)
    // below. Passing environ hands the child whatever setenv has changed in this process, which is
    // how it learns XDG_STATE_HOME and HOME.
    const int spawnError =
        ::posix_spawn(&child, ORVANTA_SETS_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    // Released before the error check so that the early return does not leak it.
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << ORVANTA_SETS_EXECUTABLE << ": "
                      << std::strerror(spawnError);
        return result;
    }
    int status = 0;
    // The files are read only after the child has ended; read earlier, they could hold just part
    // of the output.
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "lost the child: " << std::strerror(errno);
        return result;
    }
    // A child killed by a signal has no exit status. It is mapped to -1, so a crash cannot pass
    // for one of the program's own statuses.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A caller's own target is not read back. /dev/full, for example, supplies zero bytes without
    // end when read, so reading it whole would never finish.
    if (paStandardOutput == nullptr) {
        result.out = ReadWholeFile(outPath);
    }
    result.err = ReadWholeFile(errPath);
    return result;
}

// Splits at newlines and requires the last line to end with one: "a\nb\n" gives a and b, and empty
// text gives no lines at all. An unended last line fails the test but is still returned, so the
// later comparisons can show it.
std::vector<std::string> Lines(const std::string &paText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < paText.size()) {
        std::size_t end = paText.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "the last line has no newline";
        if (end == std::string::npos) {
            end = paText.size();
        }
        lines.push_back(paText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Splits at tabs and keeps empty fields, so there is at least one field even for an empty line.
// "incomplete\t/x/notes.txt\t" gives three, the last one empty. A tab inside a path does not split
// it, because the program prints that one as a backslash and a t.
std::vector<std::string> Fields(const std::string &paLine) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = paLine.find('\t', start);
        // At the last field end is npos, and end - start is then still larger than what remains,
        // so substr takes the rest of the line.
        fields.push_back(paLine.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// Steps from one sequence to the next. A length of 0 marks bytes that form no valid sequence and
// must be caught here, since adding 0 would keep the loop on the same byte for ever.
bool IsValidUtf8(const std::string &paText) {
    std::size_t index = 0;
    while (index < paText.size()) {
        const std::size_t length = Utf8SequenceLength(std::string_view(paText).substr(index));
        if (length == 0) {
            return false;
        }
        index += length;
    }
    return true;
}

// Reverses the text escapes: \\ \t \n and \xNN. Anything else after a backslash, or a control
// character left in the text, fails the test.
std::string Unescape(const std::string &paText) {
    std::string bytes;
    for (std::size_t index = 0; index < paText.size(); ++index) {
        const char character = paText[index];
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // count as less than 0x20. Bytes from 0x80 up pass through unchanged, as UTF-8 text is
        // printed without escapes.
        EXPECT_FALSE(static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
            << "unescaped control character in " << testing::PrintToString(paText);
        if (character != '\\') {
            bytes += character;
            continue;
        }
        // A backslash at the very end gives the null character here, which matches no escape and
        // so ends in the failure branch.
        const char next = index + 1 < paText.size() ? paText[index + 1] : '\0';
        if (next == '\\' || next == 't' || next == 'n') {
            bytes += next == '\\' ? '\\' : next == 't' ? '\t' : '\n';
            ++index;
        } else if (next == 'x' && index + 3 < paText.size() &&
                   std::isxdigit(static_cast<unsigned char>(paText[index + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(paText[index + 3]))) {
            // For "\xff" the two digits after the x give 255 and so the byte 0xFF. The index moves
            // on by 3 here and by 1 in the loop, past all four characters. The checks above ensure
            // that both digits exist, so stoi has something to convert.
            bytes += static_cast<char>(std::stoi(paText.substr(index + 2, 2), nullptr, 16));
            index += 3;
        } else {
            ADD_FAILURE() << "unknown escape in " << testing::PrintToString(paText);
        }
    }
    return bytes;
}

// A JSON value as far as the program's output needs: null, true, false, strings (as the UTF-16
// units they stand for), arrays and objects (members in their order).
struct Json {
    // There is no type for numbers, so a number in the output makes the reader fail with "no
    // value".
    enum class Type { Null, Boolean, String, Array, Object } type = Type::Null;
    bool boolean = false;
    std::u16string string;
    std::vector<Json> items;
    // A vector and not a map, so that tests can check the position of a member, and so that a name
    // given twice shows up as an extra member.
    std::vector<std::pair<std::u16string, Json>> members;
};

// A recursive-descent reader: ReadValue calls itself for the items of arrays and objects, and all
// methods advance the one position fIndex. It keeps a reference to the text, which must outlive
// it. After a failure the caller gets the part read so far, and the test is already marked as
// failed.
class JsonReader {
public:
    explicit JsonReader(const std::string &paText) : fText(paText) {}

    // Effects: the one value that the whole text holds; a test failure when it holds other.
    Json ReadDocument() {
        Json value = ReadValue();
        SkipSpace();
        if (fIndex != fText.size()) {
            Fail("text after the value");
        }
        return value;
    }

private:
    // Only the first failure is reported, as later ones would merely follow from it. Moving the
    // position to the end makes each following Take fail, so the comma loops stop and the
    // recursion unwinds without throwing.
    void Fail(const std::string &paWhat) {
        if (!fFailed) {
            ADD_FAILURE() << "JSON: " << paWhat << " at byte " << fIndex;
        }
        fFailed = true;
        fIndex = fText.size();
    }
    void SkipSpace() {
        while (fIndex < fText.size() && std::strchr(" \t\r\n", fText[fIndex]) != nullptr) {
            ++fIndex;
        }
    }
    // Skips white space before looking, so the grammar code need not care about spacing. That is
    // why the inside of a string is read directly and not through Take.
    bool Take(char paCharacter) {
        SkipSpace();
        if (fIndex < fText.size() && fText[fIndex] == paCharacter) {
            ++fIndex;
            return true;
        }
        return false;
    }
    void Expect(char paCharacter) {
        if (!Take(paCharacter)) {
            Fail(std::string("expected '") + paCharacter + "'");
        }
    }
    // Compares only the word's own length. For "nullx" it takes "null", and the x left over fails
    // at the caller, which expects a comma, a bracket or the end.
    bool TakeWord(const char *paWord) {
        SkipSpace();
        if (fText.compare(fIndex, std::strlen(paWord), paWord) == 0) {
            fIndex += std::strlen(paWord);
            return true;
        }
        return false;
    }

    Json ReadValue() {
        Json value;
        SkipSpace();
        if (TakeWord("null")) {
            value.type = Json::Type::Null;
        } else if (TakeWord("true")) {
            value.type = Json::Type::Boolean;
            value.boolean = true;
        } else if (TakeWord("false")) {
            value.type = Json::Type::Boolean;
        } else if (Take('"')) {
            value.type = Json::Type::String;
            value.string = ReadStringRest();
        } else if (Take('[')) {
            value.type = Json::Type::Array;
            // The closing bracket is tried first because an empty array has no value to read. Once
            // inside the loop each comma must be followed by a value, so a trailing comma as in
            // [null,] fails. Objects below work the same way.
            if (!Take(']')) {
                do {
                    value.items.push_back(ReadValue());
                } while (Take(','));
                Expect(']');
            }
        } else if (Take('{')) {
            value.type = Json::Type::Object;
            if (!Take('}')) {
                do {
                    Expect('"');
                    // The name is read in a statement of its own, before the colon and the value,
                    // since all three advance the same position and must do so in text order.
                    std::u16string name = ReadStringRest();
                    Expect(':');
                    value.members.emplace_back(std::move(name), ReadValue());
                } while (Take(','));
                Expect('}');
            }
        } else {
            Fail("no value");
        }
        return value;
    }

    // After the opening quote: the string's units, up to and past the closing quote.
    std::u16string ReadStringRest() {
        std::u16string units;
        std::string raw; // UTF-8 bytes not yet decoded
        // Plain bytes are gathered and decoded together, because a character such as \xC3\xA1
        // spans two bytes and cannot be decoded one byte at a time. Flushing before each escape
        // and at the closing quote keeps the units in text order.
        const auto flush = [&] {
            units += Utf8ToUtf16(raw);
            raw.clear();
        };
        while (fIndex < fText.size()) {
            const char character = fText[fIndex++];
            if (character == '"') {
                flush();
                return units;
            }
            // JSON allows no bare control characters in strings, so a tab or newline the program
            // forgot to escape is caught here.
            if (static_cast<unsigned char>(character) < 0x20) {
                Fail("control character in a string");
                return units;
            }
            if (character != '\\') {
                raw += character;
                continue;
            }
            flush();
            const char escape = fIndex < fText.size() ? fText[fIndex++] : '\0';
            // Pairs of characters: the letter after the backslash, then the character it stands
            // for. The n is followed by a newline, for example, so found[1] is the result. The
            // loop stops at the terminator, so the null character used at the end of the text
            // matches no pair.
            const char *const simple = "\"\"\\\\//b\bf\fn\nr\rt\t";
            const char *found = nullptr;
            for (const char *pair = simple; *pair != '\0'; pair += 2) {
                if (*pair == escape) {
                    found = pair;
                }
            }
            if (found != nullptr) {
                units += static_cast<char16_t>(found[1]);
            } else if (escape == 'u' && fIndex + 4 <= fText.size()) {
                units += static_cast<char16_t>(std::stoi(fText.substr(fIndex, 4), nullptr, 16));
                fIndex += 4;
            } else {
                Fail("bad escape");
                return units;
            }
        }
        Fail("unterminated string");
        return units;
    }

    const std::string &fText;
    std::size_t fIndex = 0;
    bool fFailed = false;
};

// The groups form a ring in which the last one's successor is the head again, hence the loop that
// tests after its body. A null head means an empty collection. The pointers still belong to
// paCollection and must not be used after it is gone.
std::vector<const tGroup *> SetsOf(const GroupCollection &paCollection) {
    std::vector<const tGroup *> sets;
    if (const tGroup *head = paCollection.Head()) {
        const tGroup *group = head;
        do {
            sets.push_back(group);
            group = GroupCollection::Succ(group);
        } while (group != head);
    }
    return sets;
}

// Joins the names in the order of Kinds, whatever order the files were added in: a set with a jpg,
// an avi and an xml gives "avi,xml,jpg". A set without a file of any kind gives an empty string,
// as for a notes.txt named on the command line.
std::string KindsPresent(const tGroup &paGroup) {
    std::string kinds;
    for (const KindInfo &kind : Kinds) {
        if (paGroup.HasFile(kind.Value)) {
            kinds += (kinds.empty() ? "" : ",") + std::string(kind.Name);
        }
    }
    return kinds;
}

// Every line of a text listing, checked against the sets in order.
void ExpectTextListing(const std::string &paOutput, const GroupCollection &paCollection) {
    EXPECT_TRUE(IsValidUtf8(paOutput));
    const std::vector<std::string> lines = Lines(paOutput);
    const std::vector<const tGroup *> sets = SetsOf(paCollection);
    // The sizes must agree before lines and sets are indexed together. An ASSERT here returns from
    // this helper only, so the calling test carries on after the failure.
    ASSERT_EQ(lines.size(), sets.size()) << paOutput;
    for (std::size_t index = 0; index < sets.size(); ++index) {
        SCOPED_TRACE("line " + std::to_string(index) + ": " + lines[index]);
        const std::vector<std::string> fields = Fields(lines[index]);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[0], sets[index]->IsComplete() ? "complete" : "incomplete");
        // Both sides are compared as raw bytes: the printed field with its escapes undone, and the
        // collection's UTF-16 prefix turned back into the bytes of the path.
        EXPECT_EQ(Unescape(fields[1]), Utf16ToUtf8(sets[index]->Prefix()));
        EXPECT_EQ(fields[2], KindsPresent(*sets[index]));
    }
}

// The JSON listing, parsed back, checked against the sets in order, unit for unit, and their
// marks against paReview's for the sets of its folder (none for the others).
void ExpectJsonListing(const std::string &paOutput, const GroupCollection &paCollection,
                       const ReviewState &paReview = ReviewState()) {
    EXPECT_TRUE(IsValidUtf8(paOutput));
    const Json document = JsonReader(paOutput).ReadDocument();
    ASSERT_EQ(document.type, Json::Type::Array);
    const std::vector<const tGroup *> sets = SetsOf(paCollection);
    ASSERT_EQ(document.items.size(), sets.size());
    for (std::size_t index = 0; index < sets.size(); ++index) {
        SCOPED_TRACE("set " + std::to_string(index) + ": " + Utf16ToUtf8(sets[index]->Prefix()));
        const Json &object = document.items[index];
        ASSERT_EQ(object.type, Json::Type::Object);
        // Four fixed members, prefix, complete, seen and kept, then one for each kind even when
        // the set has no such file. The expectations below address them by position, so this count
        // has to hold first.
        ASSERT_EQ(object.members.size(), 4 + Kinds.size());
        EXPECT_EQ(object.members[0].first, u"prefix");
        EXPECT_EQ(object.members[0].second.type, Json::Type::String);
        EXPECT_EQ(object.members[0].second.string, sets[index]->Prefix());
        EXPECT_EQ(object.members[1].first, u"complete");
        EXPECT_EQ(object.members[1].second.type, Json::Type::Boolean);
        EXPECT_EQ(object.members[1].second.boolean, sets[index]->IsComplete());
        // Splits the prefix into its folder and the name that marks are saved under, such as
        // "north_0301". The folder comparison matters because two folders can hold sets of the
        // same name, and a review speaks only for its own.
        const SetPlace place = PlaceOfPrefix(Utf16ToUtf8(sets[index]->Prefix()));
        const SetMarks marks =
            place.Folder == paReview.Folder() ? paReview.MarksOf(place.Name) : SetMarks{};
        EXPECT_EQ(object.members[2].first, u"seen");
        EXPECT_EQ(object.members[2].second.type, Json::Type::Boolean);
        EXPECT_EQ(object.members[2].second.boolean, marks.Seen);
        EXPECT_EQ(object.members[3].first, u"kept");
        EXPECT_EQ(object.members[3].second.type, Json::Type::Boolean);
        EXPECT_EQ(object.members[3].second.boolean, marks.Kept);
        for (std::size_t kind = 0; kind < Kinds.size(); ++kind) {
            const auto &[name, value] = object.members[4 + kind];
            EXPECT_EQ(Utf16ToUtf8(name), Kinds[kind].Name);
            const std::u16string path = sets[index]->File(Kinds[kind].Value);
            // An empty path means that the set has no file of this kind, which the output must
            // show as null and not as an empty string.
            if (path.empty()) {
                EXPECT_EQ(value.type, Json::Type::Null) << Kinds[kind].Name;
            } else {
                EXPECT_EQ(value.type, Json::Type::String) << Kinds[kind].Name;
                EXPECT_EQ(value.string, path) << Kinds[kind].Name;
            }
        }
    }
}

// The files of the incomplete sets, in set order and kind order: what deleting them removes.
std::vector<std::string> FilesOfIncompleteSets(const GroupCollection &paCollection) {
    std::vector<std::string> files;
    for (const tGroup *group : SetsOf(paCollection)) {
        if (!group->IsComplete()) {
            for (const KindInfo &kind : Kinds) {
                if (group->HasFile(kind.Value)) {
                    files.push_back(Utf16ToUtf8(group->File(kind.Value)));
                }
            }
        }
    }
    return files;
}

// Takes lines that are already split. Undoing the escapes first would turn an escaped newline in a
// file name into a real one and break that name in two.
std::vector<std::string> Unescaped(const std::vector<std::string> &paLines) {
    std::vector<std::string> bytes;
    for (const std::string &line : paLines) {
        bytes.push_back(Unescape(line));
    }
    return bytes;
}

// The state folder is separate from the recordings' folder, so listings of one are not disturbed
// by the other, and each can be checked for changes on its own. The environment variable is set in
// this process and reaches the program because RunSets passes the environment on.
class SetsProgramTest : public testing::Test {
protected:
    // Every run reads the reviews of this test's own state folder, empty unless a test fills it.
    void SetUp() override { ::setenv("XDG_STATE_HOME", stateHome.Path().c_str(), 1); }
    // Leaves the variable unset rather than putting back an earlier value, so tests after this one
    // must not count on what it held before.
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }
    std::string StateFolderPath() const { return stateHome.Path() + "/orvanta"; }

    // The recordings' folder; its name holds underscores, which must not count.
    std::string Recordings() const { return folder.Path() + "/site_a_2024"; }

    // Fills the recordings' folder with names that test every rule and every escape.
    void MakeRecordings() const {
        // A prefix runs up to the second underscore of the file name, so "north_0301_2215.avi"
        // belongs to "north_0301", and the four north files in lower case make that set complete.
        const std::string names[] = {
            // One complete set; an upper-case suffix of the same prefix counts for nothing.
            "north_0301_2215.avi", "north_0301_2215.xml", "north_0301_2215.bmp",
            "north_0301_2215.jpg", "north_0301_2215.AVI",
            // Incomplete, and the earlier of two stills of one kind belongs to no set.
            "south_0301_2230.avi", "south_0301_2230.xml", "south_0301_2230_a.jpg",
            "south_0301_2230_b.jpg",
            // Files of no kind in a folder belong to no set.
            "notes.txt", "Cam_1_2.JPG", "north_0301.jpeg",
            // Names that would break a line or a JSON string, or are not UTF-8.
            "night shift_1_2.jpg", "q\"uote 'x'_1_2.bmp", "tab\tname_1_2.avi", "new\nline_1_2.xml",
            "back\\slash_1_2.jpg", "raw\xFF\xFE_1_2.avi", "raw\xFF\xFE_1_2.jpg",
            "latin\xE9_1_2.bmp", "bell\x07_1_2.xml", "c1\xC2\x85_1_2.jpg", "del\x7F_1_2.avi",
            "z\xC3\xA1znam_1_2.avi", "\xF0\x9F\x8E\xA5_1_2.jpg", "-dash_1_2.xml"};
        for (const std::string &name : names) {
            folder.MakeFile("site_a_2024/" + name);
        }
        // Neither a folder's files nor symbolic links are listed.
        folder.MakeFile("site_a_2024/deeper/north_0301_2215.jpg");
        // The link's name would make a set "link_1" with a bmp, and the file in the folder beneath
        // carries the name of a north file. Either being listed would change the sets found.
        fs::create_symlink(Recordings() + "/south_0301_2230.avi", Recordings() + "/link_1_2.bmp");
    }

    // The collection's own filing of the recordings' folder, as the window files them.
    void FileRecordingsInto(GroupCollection &paCollection) const {
        // Starts at a value other than 0 so that the check below proves the call really reported
        // success.
        int error = -1;
        paCollection.AddFilesToGroups(RecordingFilesInFolder(Utf8ToUtf16(Recordings()), error));
        ASSERT_EQ(error, 0);
    }

    // A review of the recordings' folder as the window saves it: north complete and kept, south
    // kept, raw seen and kept, tab seen, and a set no longer there.
    ReviewState SaveRecordingsReview() const {
        // The marks are given as seen, then kept. The entry gone_0302 has no files, so it must
        // neither appear in a listing nor disturb one.
        ReviewState review(Recordings());
        review.SetMarksOf("north_0301", {true, true});
        review.SetMarksOf("south_0301", {false, true});
        review.SetMarksOf("raw\xFF\xFE_1", {true, true});
        review.SetMarksOf("tab\tname_1", {true, false});
        review.SetMarksOf("gone_0302", {true, true});
        review.SetShown("south_0301");
        EXPECT_EQ(SaveReview(StateFolderPath(), review), 0);
        return review;
    }
    // The file's name is derived from the folder's path, so each test's review is found by the
    // same rule the saving code uses.
    std::string ReviewPath() const {
        return StateFolderPath() + "/" + ReviewFileName(Recordings());
    }

    TemporaryFolder folder;
    TemporaryFolder stateHome;
};

TEST_F(SetsProgramTest, ListsAFolderAsTheCollectionFilesIt) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    // north, south and thirteen sets from the names that need escapes or care. The upper-case
    // suffixes, the files of no kind, the folder beneath and the link add none; if one of them
    // did, this count would change before the program is even run.
    ASSERT_EQ(collection.GetCount(), 15);

    const Result text = RunSets({"list", Recordings()}, "/");
    EXPECT_EQ(text.status, 0) << text.err;
    ExpectTextListing(text.out, collection);

    const Result json = RunSets({"list", "--json", Recordings()}, "/");
    EXPECT_EQ(json.status, 0) << json.err;
    ExpectJsonListing(json.out, collection);

    // The documented forms, spelled out.
    const std::string at = Recordings() + "/";
    // The earlier of south's two stills is in no set.
    const std::string passedOver =
        "orvanta-sets: 1 file is in no set: a later file of its prefix and kind took its place\n" +
        at + "south_0301_2230_a.jpg\treplaced by\t" + at + "south_0301_2230_b.jpg\n";
    EXPECT_EQ(text.err, passedOver);
    EXPECT_EQ(json.err, passedOver);
    // Order has already been checked against the collection, so these spelled-out lines are looked
    // up in a set. They pin the exact escapes, which the comparison above cannot do because it
    // undoes them first.
    const std::vector<std::string> lines = Lines(text.out);
    const std::set<std::string> textLines(lines.begin(), lines.end());
    for (const std::string &line :
         {"complete\t" + at + "north_0301\tavi,xml,bmp,jpg",
          "incomplete\t" + at + "south_0301\tavi,xml,jpg",
          "incomplete\t" + at + "tab\\tname_1\tavi", "incomplete\t" + at + "new\\nline_1\txml",
          "incomplete\t" + at + "back\\\\slash_1\tjpg",
          "incomplete\t" + at + "raw\\xff\\xfe_1\tavi,jpg",
          "incomplete\t" + at + "bell\\x07_1\txml", "incomplete\t" + at + "c1\\xc2\\x85_1\tjpg",
          "incomplete\t" + at + "del\\x7f_1\tavi", "incomplete\t" + at + "night shift_1\tjpg",
          "incomplete\t" + at + "z\xC3\xA1znam_1\tavi"}) {
        EXPECT_EQ(textLines.count(line), 1u) << testing::PrintToString(line);
    }
    // Cam_1_2.JPG would give the prefix Cam_1 if upper-case suffixes counted, so it is the prefix
    // that is searched for here.
    for (const char *noKind : {"notes.txt", "Cam_1", "north_0301.jpeg"}) {
        EXPECT_EQ(text.out.find(at + noKind), std::string::npos) << noKind;
    }
    for (const std::string &fragment :
         {"{\"prefix\": \"" + at +
              "raw\\udcff\\udcfe_1\", \"complete\": false, \"seen\": false, \"kept\": false, "
              "\"avi\": \"" +
              at + "raw\\udcff\\udcfe_1_2.avi\", \"xml\": null, \"bmp\": null, \"jpg\": \"" + at +
              "raw\\udcff\\udcfe_1_2.jpg\"}",
          "\"prefix\": \"" + at + "q\\\"uote 'x'_1\"", "\"prefix\": \"" + at + "bell\\u0007_1\"",
          "\"prefix\": \"" + at + "new\\nline_1\""}) {
        EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment;
    }
}

// Files passed over go to stderr after the listing: how many, and the first ten in the order
// they were replaced, each with its replacement, escaped; stdout and the status stay as they
// are. A folder named twice passes each over once.
TEST_F(SetsProgramTest, NamesTheFilesPassedOverOnStderr) {
    // A tab sorts before the letters, so these two are filed first.
    folder.MakeFile("rec/\tfirst_1_a.avi");
    folder.MakeFile("rec/\tfirst_1_b.avi");
    // A recorder that puts only the camera and day before the second underscore.
    for (int minute = 0; minute < 13; ++minute) {
        folder.MakeFile("rec/cam_1214_08" + std::string(minute < 10 ? "0" : "") +
                        std::to_string(minute) + ".jpg");
    }
    const std::string rec = folder.Path() + "/rec";
    GroupCollection collection;
    int error = -1;
    const std::vector<PassedOverFile> passed =
        collection.AddFilesToGroups(RecordingFilesInFolder(Utf8ToUtf16(rec), error));
    ASSERT_EQ(error, 0);
    ASSERT_EQ(passed.size(), 13u);

    // Ten files are named out of 13: the one avi and the first nine stills. Each still is shown
    // with 0812, the file that holds the place in the end, and not with the one filed right after
    // it.
    std::string expected = "orvanta-sets: 13 files are in no set: a later file of its prefix and "
                           "kind took the place of each; the first 10:\n" +
                           rec + "/\\tfirst_1_a.avi\treplaced by\t" + rec + "/\\tfirst_1_b.avi\n";
    for (int minute = 0; minute < 9; ++minute) {
        expected += rec + "/cam_1214_080" + std::to_string(minute) + ".jpg\treplaced by\t" + rec +
                    "/cam_1214_0812.jpg\n";
    }
    const Result text = RunSets({"list", rec}, "/");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, expected);
    ExpectTextListing(text.out, collection);
    const Result json = RunSets({"list", "--json", rec}, "/");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, expected);
    ExpectJsonListing(json.out, collection);

    // Filing the folder again puts the same files through the same replacements, yet the message
    // and the listing must equal those of a single run.
    const Result twice = RunSets({"list", rec, rec}, "/");
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.err, expected);
    EXPECT_EQ(twice.out, text.out);

    // Without files passed over, stderr stays empty.
    const Result one =
        RunSets({"list", rec + "/cam_1214_0800.jpg", rec + "/cam_1214_0800.jpg"}, "/");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, "incomplete\t" + rec + "/cam_1214\tjpg\n");
}

TEST_F(SetsProgramTest, FilesPathsInTheOrderGivenAndFoldersInByteOrder) {
    MakeRecordings();
    const std::string late = folder.MakeFile("later/zulu_1_2.avi");
    const std::string early = folder.MakeFile("later/alpha_1_2.jpg");
    // The three calls mirror the arguments of the run below. zulu is given before alpha, the
    // reverse of byte order, so sorting the named paths would show. late comes twice, to check
    // that filing a path again gives the same result on both sides.
    GroupCollection collection;
    collection.AddFilesToGroups({Utf8ToUtf16(late)});
    FileRecordingsInto(collection);
    collection.AddFilesToGroups({Utf8ToUtf16(early), Utf8ToUtf16(late)});

    const Result result = RunSets({"list", late, Recordings(), early, late}, "/");
    EXPECT_EQ(result.status, 0) << result.err;
    ExpectTextListing(result.out, collection);
}

// A folder whose own path needs escapes, named twice and beside one of its files; in it a whole
// name with one underscore, whose set the names continuing it share across other sets.
TEST_F(SetsProgramTest, AFolderOfOddBytesNamedTwiceListsAsTheCollectionFilesIt) {
    // The name holds a tab, a byte that is not UTF-8 and a backslash, which need three different
    // escapes, and an underscore that must not count towards the prefix of the files inside.
    const std::string odd = "odd\t\xFF\\_x";
    for (const char *name :
         {"a_b.avi", "a_b.avi0_x.jpg", "a_b.avi_c.jpg", "a_b.avi_d.xml", "cam_1_clip.avi",
          "cam_1_info.xml", "cam_1_s.bmp", "cam_1_s.jpg", "cam_1_t.jpg", "raw\xC3_1_x.bmp"}) {
        folder.MakeFile(odd + "/" + name);
    }
    const std::string path = folder.Path() + "/" + odd;
    const std::string lone = path + "/cam_1_s.jpg";
    GroupCollection collection;
    // cam_1_t.jpg takes the place of this still when the folder is filed. Naming the still by
    // itself afterwards files it again, and the second pass over the folder follows, in the same
    // order as the arguments below.
    int error = -1;
    collection.AddFilesToGroups(RecordingFilesInFolder(Utf8ToUtf16(path), error));
    ASSERT_EQ(error, 0);
    collection.AddFilesToGroups({Utf8ToUtf16(lone)});
    collection.AddFilesToGroups(RecordingFilesInFolder(Utf8ToUtf16(path), error));

    // The second mention has a trailing slash, which must not make it a different folder with sets
    // of its own.
    const Result text = RunSets({"list", path, lone, path + "/"}, "/");
    EXPECT_EQ(text.status, 0) << text.err;
    ExpectTextListing(text.out, collection);
    const Result json = RunSets({"list", "--json", path, lone, path + "/"}, "/");
    EXPECT_EQ(json.status, 0) << json.err;
    ExpectJsonListing(json.out, collection);
    EXPECT_EQ(json.err, text.err);
    // Checks the escaped folder name and that this still is reported, and leaves open which file
    // is named as its replacement.
    EXPECT_NE(text.err.find("odd\\t\\xff\\\\_x/cam_1_s.jpg\treplaced by\t"), std::string::npos)
        << text.err;
}

TEST_F(SetsProgramTest, RelativePathsAreMadeAbsolute) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    // A file of no kind is passed over when a folder is read, but named on its own it makes an
    // incomplete set without kinds, so it is added to the expectation separately.
    collection.AddFilesToGroups({Utf8ToUtf16(Recordings() + "/notes.txt")});
    // The second spelling adds "./", a doubled slash, "/./" and a trailing slash. Both must print
    // the same absolute paths as the collection built from the full ones.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"list", "site_a_2024", "site_a_2024/notes.txt"},
          std::vector<std::string>{"list", "./site_a_2024/", ".//site_a_2024/./notes.txt"}}) {
        const Result result = RunSets(arguments, folder.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        ExpectTextListing(result.out, collection);
    }
}

TEST_F(SetsProgramTest, DotDotLeavesAPlainPath) {
    // The path listed is full and plain; NamedPathCases has the links before "..".
    MakeRecordings();
    const Result result = RunSets({"list", "site_a_2024/deeper/../notes.txt"}, folder.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    // The line ends in a tab because the kinds field is there but empty, which keeps three fields
    // on the line.
    EXPECT_EQ(result.out, "incomplete\t" + Recordings() + "/notes.txt\t\n");
}

TEST_F(SetsProgramTest, AnEmptyFolderListsNoSet) {
    fs::create_directory(Recordings());
    const Result text = RunSets({"list", Recordings()}, "/");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "");
    const Result json = RunSets({"list", "--json", Recordings()}, "/");
    EXPECT_EQ(json.status, 0);
    // Even without sets the JSON output is a complete document, so a reader need not treat empty
    // output as a special case.
    EXPECT_EQ(json.out, "[]\n");
}

TEST_F(SetsProgramTest, DryRunNamesTheIncompleteSetsFilesAndDeletesNothing) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    const std::set<std::string> before = folder.Listing();

    const Result result = RunSets({"delete-incomplete", "--dry-run", Recordings()}, "/");
    EXPECT_EQ(result.status, 0) << result.err;
    // Unlike list, this command says nothing of the south still that lost its place, although the
    // same folder is filed.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Unescaped(Lines(result.out)), FilesOfIncompleteSets(collection));
    EXPECT_EQ(folder.Listing(), before);
}

TEST_F(SetsProgramTest, DeletesExactlyTheIncompleteSetsFiles) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    const std::vector<std::string> doomed = FilesOfIncompleteSets(collection);
    std::set<std::string> expected = folder.Listing();
    for (const std::string &path : doomed) {
        // Listing entries are a type word and a path relative to the temporary folder, so the
        // folder's path and the slash after it are cut off. Requiring that exactly one entry is
        // erased shows that the file was there before; otherwise its absence afterwards would
        // prove nothing.
        ASSERT_EQ(expected.erase("file " + path.substr(folder.Path().size() + 1)), 1u) << path;
    }

    const Result result = RunSets({"delete-incomplete", Recordings()}, "/");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Unescaped(Lines(result.out)), doomed);
    EXPECT_EQ(folder.Listing(), expected);
    // What stays: the complete set, files of no kind, the still that lost its place, the
    // folder beneath and the link.
    for (const char *kept :
         {"north_0301_2215.jpg", "north_0301_2215.AVI", "notes.txt", "Cam_1_2.JPG",
          "north_0301.jpeg", "south_0301_2230_a.jpg", "deeper/north_0301_2215.jpg"}) {
        EXPECT_EQ(expected.count("file site_a_2024/" + std::string(kept)), 1u) << kept;
    }
    EXPECT_EQ(expected.count("link site_a_2024/link_1_2.bmp"), 1u);

    // The still that lost its place now makes an incomplete set of its own.
    const Result again = RunSets({"delete-incomplete", Recordings()}, "/");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, Recordings() + "/south_0301_2230_a.jpg\n");
}

TEST_F(SetsProgramTest, FilesThatStayAreNamedWithTheReasonAndTheStatusIsOne) {
    const std::string locked = folder.Path() + "/locked";
    folder.MakeFile("locked/cam_1_2.avi");
    folder.MakeFile("locked/cam_1_2.jpg");
    folder.MakeFile("locked/full_1_2.avi");
    folder.MakeFile("locked/full_1_2.xml");
    folder.MakeFile("locked/full_1_2.bmp");
    folder.MakeFile("locked/full_1_2.jpg");
    const std::string open = folder.MakeFile("open/cam_1_3.avi");
    // The lock has to be held while the program runs and is released when the test ends. The full
    // set inside is complete, so the program must neither try to delete it nor name it.
    const FolderLock lock(locked);
    if (!lock.Locked()) {
        GTEST_SKIP() << "running as root where this file system refuses the immutable "
                        "attribute, so no folder here can keep a file from being unlinked";
    }
    // An ordinary user is refused by the folder's permissions, which gives EACCES. Root is not
    // bound by those, so the immutable attribute is what stops it, and that gives EPERM.
    const char *reason = std::strerror(::geteuid() != 0 ? EACCES : EPERM);

    const Result result = RunSets({"delete-incomplete", "open", "locked"}, folder.Path());
    EXPECT_EQ(result.status, 1);
    // A failure in one folder does not stop the rest: the file that can go is deleted and printed
    // on stdout, while those that stay go to stderr with their reason. The emptied folder itself
    // remains, as the listing below shows.
    EXPECT_EQ(result.out, open + "\n");
    EXPECT_EQ(result.err, locked + "/cam_1_2.avi: " + reason + "\n" + locked +
                              "/cam_1_2.jpg: " + reason + "\n");
    EXPECT_FALSE(fs::exists(open));
    EXPECT_EQ(folder.Listing(),
              (std::set<std::string>{"dir  locked", "file locked/cam_1_2.avi",
                                     "file locked/cam_1_2.jpg", "file locked/full_1_2.avi",
                                     "file locked/full_1_2.xml", "file locked/full_1_2.bmp",
                                     "file locked/full_1_2.jpg", "dir  open"}));
}

TEST_F(SetsProgramTest, OutputThatCannotBeWrittenGivesStatusOne) {
    MakeRecordings();
    // Writes to /dev/full fail for lack of space. With buffered output that may come to light only
    // at the final flush, so a program that does not check it would still exit with 0.
    const Result result = RunSets({"list", Recordings()}, "/", "/dev/full");
    EXPECT_EQ(result.status, 1);
}

struct UsageCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must be unique
    // among the cases.
    const char *name;
    std::vector<std::string> arguments; // "@" stands for the recordings' folder
    const char *message;                // a line the program must print on stderr
};

class UsageErrorTest : public SetsProgramTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndChangesNothing) {
    MakeRecordings();
    // A named pipe exists but is neither a regular file nor a folder. It is made for each case,
    // before the snapshot, so that it counts as part of the unchanged state.
    ASSERT_EQ(::mkfifo((folder.Path() + "/pipe").c_str(), 0600), 0);
    const std::set<std::string> before = folder.Listing();
    std::vector<std::string> arguments;
    for (const std::string &argument : GetParam().arguments) {
        // The temporary folder does not exist yet when the cases are set up, so its path can be
        // filled in only here.
        arguments.push_back(argument == "@" ? Recordings() : argument);
    }

    const Result result = RunSets(arguments, folder.Path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = Lines(result.err);
    // Looks for the message as one whole line, since other lines, such as the usage text, may
    // stand beside it. The unchanged listing below is what shows that a bad path anywhere among
    // the arguments stops the command before it deletes from the good ones.
    EXPECT_NE(std::find(lines.begin(), lines.end(), GetParam().message), lines.end()) << result.err;
    EXPECT_EQ(folder.Listing(), before);
}

// Several cases put a bad path or option beside the real folder in delete-incomplete, before or
// after it. Its incomplete sets would be deleted if the arguments were acted on one by one instead
// of being checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    testing::Values(
        UsageCase{"NoArguments", {}, "orvanta-sets: missing command"},
        UsageCase{"UnknownCommand", {"remove", "@"}, "orvanta-sets: unknown command 'remove'"},
        UsageCase{"OptionForNoCommand", {"--json", "@"}, "orvanta-sets: unknown option '--json'"},
        UsageCase{"NoPath", {"delete-incomplete"}, "orvanta-sets: missing PATH"},
        UsageCase{"NoPathAfterOption", {"list", "--json"}, "orvanta-sets: missing PATH"},
        UsageCase{"UnknownOption",
                  {"delete-incomplete", "--force", "@"},
                  "orvanta-sets: unknown option '--force' for delete-incomplete"},
        UsageCase{"OptionOfTheOtherCommand",
                  {"delete-incomplete", "--json", "@"},
                  "orvanta-sets: unknown option '--json' for delete-incomplete"},
        UsageCase{"FreshIsForListingOnly",
                  {"delete-incomplete", "--fresh", "@"},
                  "orvanta-sets: unknown option '--fresh' for delete-incomplete"},
        UsageCase{"ShortOption", {"list", "-x", "@"}, "orvanta-sets: unknown option '-x' for list"},
        UsageCase{"MissingPathBeforeDeleting",
                  {"delete-incomplete", "@", "missing"},
                  "orvanta-sets: missing: No such file or directory"},
        UsageCase{"SecondBadPathNamedToo",
                  {"delete-incomplete", "missing", "@", "pipe"},
                  "orvanta-sets: pipe: not a regular file or folder"},
        UsageCase{"DeviceIsNoFile",
                  {"delete-incomplete", "/dev/null", "@"},
                  "orvanta-sets: /dev/null: not a regular file or folder"},
        UsageCase{"FolderUnderAFile",
                  {"list", "site_a_2024/notes.txt/x"},
                  "orvanta-sets: site_a_2024/notes.txt/x: Not a directory"},
        UsageCase{"FindWithoutWords",
                  {"list", "@", "--find"},
                  "orvanta-sets: option '--find' needs WORDS"},
        UsageCase{"EscapedInMessages",
                  {"list", "bad\nname"},
                  "orvanta-sets: bad\\nname: No such file or directory"}),
    [](const testing::TestParamInfo<UsageCase> &paInfo) { return paInfo.param.name; });

TEST_F(SetsProgramTest, EveryUsageErrorShowsTheSynopsis) {
    const Result result = RunSets({"list", "--nope", "x"}, "/");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find("Usage: orvanta-sets list [--json] [--fresh] [--find WORDS] PATH...\n"),
        std::string::npos)
        << result.err;
}

TEST_F(SetsProgramTest, HelpAndVersion) {
    const Result help = RunSets({"--help"}, "/");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the synopsis and not just whether it contains it.
    EXPECT_EQ(
        help.out.rfind("Usage: orvanta-sets list [--json] [--fresh] [--find WORDS] PATH...\n", 0),
        0u)
        << help.out;
    EXPECT_NE(help.out.find("delete-incomplete [--dry-run] [--find WORDS]"), std::string::npos);
    EXPECT_NE(help.out.find("  --find WORDS "), std::string::npos);
    EXPECT_NE(help.out.find("    --fresh "), std::string::npos);
    // --help wins after a command too, and the missing path is then not looked at, so the output
    // is the same as for --help alone.
    EXPECT_EQ(RunSets({"list", "--help", "missing"}, "/").out, help.out);

    const Result version = RunSets({"--version"}, "/");
    EXPECT_EQ(version.status, 0);
    // The three string literals are joined by the compiler, so ORVANTA_VERSION has to be defined
    // as a quoted string.
    EXPECT_EQ(version.out, "orvanta-sets " ORVANTA_VERSION "\n");
}

TEST_F(SetsProgramTest, PathsAfterTwoDashesMayBeginWithADash) {
    const std::string file = folder.MakeFile("-cam_1_2.avi");
    const Result result = RunSets({"list", "--", "-cam_1_2.avi", "--json"}, folder.Path());
    EXPECT_EQ(result.status, 2); // "--json" is a path now, and there is none of that name
    EXPECT_EQ(result.err, "orvanta-sets: --json: No such file or directory\n");
    const Result listed = RunSets({"list", "--", "-cam_1_2.avi"}, folder.Path());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "incomplete\t" + folder.Path() + "/-cam_1\tavi\n");
}

// Sets with descriptions to find: what --find lists and deletes.
class SetsFindTest : public SetsProgramTest {
protected:
    std::string Site() const { return folder.Path() + "/site"; }
    std::string GateXml() const { return Site() + "/gate_0302_0200.xml"; }
    std::string WestXml() const { return Site() + "/west_0302_0100.xml"; }

    // Two complete sets and four incomplete ones: one without a description, one whose
    // description is not well-formed, one whose description is over the bound.
    void MakeFindSets() const {
        for (const char *name :
             {"north_0301_2215.avi", "north_0301_2215.bmp", "north_0301_2215.jpg",
              "south_0301_2230.avi", "south_0301_2230.bmp", "south_0301_2230.jpg",
              "east_0301_2300.avi", "east_0301_2300.jpg", "west_0302_0100.avi",
              "gate_0302_0200.avi", "yard_0302_0300.jpg"}) {
            folder.MakeFile("site/" + std::string(name));
        }
        // An ofstream creates no folders, so the files above, which bring the site folder into
        // being, must come first. Each stream is a temporary that closes at the end of its
        // statement, so the program finds the whole text on disk.
        std::ofstream(Site() + "/north_0301_2215.xml")
            << "<Event><Camera id='2'>North gate</Camera><Trigger>plate</Trigger>"
               "<Plate>TJ-501</Plate></Event>";
        std::ofstream(Site() + "/south_0301_2230.xml")
            << "<Event><Camera id='12'>South</Camera><Trigger>motion</Trigger></Event>";
        // The Trigger element is closed by the wrong tag, on the second line. The word plate
        // stands in the text all the same, so a search for it shows whether a broken description
        // is wrongly used.
        std::ofstream(WestXml()) << "<Event>\n<Trigger>plate</Event>";
        // Only its first megabyte is read, and the plate stands in it.
        std::ofstream(GateXml()) << "<Event><Trigger>plate</Trigger><Log>"
                                 << std::string(DescriptionFileBytes, 'x') << "</Log></Event>";
        // The note begins with a capital Z with caron, and the search below uses the small letter,
        // so matching has to ignore case beyond ASCII.
        std::ofstream(Site() + "/yard_0302_0300.xml")
            << "<Event><Trigger>Line crossing</Trigger><Note>\xC5\xBDIL</Note></Event>";
    }

    // Effects: the sets that `list` with paOptions lists, as their prefixes' names, sorted.
    std::vector<std::string> Listed(const std::vector<std::string> &paOptions,
                                    std::string *paErrors = nullptr) {
        std::vector<std::string> arguments{"list"};
        arguments.insert(arguments.end(), paOptions.begin(), paOptions.end());
        // The folder goes last so that the words of a --find stay next to their option.
        arguments.push_back(Site());
        const Result result = RunSets(arguments, "/");
        EXPECT_EQ(result.status, 0) << result.err;
        if (paErrors != nullptr) {
            *paErrors = result.err;
        }
        std::vector<std::string> names;
        for (const std::string &line : Lines(result.out)) {
            const std::vector<std::string> fields = Fields(line);
            EXPECT_EQ(fields.size(), 3u) << line;
            // The expectation above does not stop the helper, so the index is guarded here as
            // well.
            if (fields.size() == 3) {
                // Cuts off the site folder and the slash after it, leaving names such as
                // "gate_0302".
                names.push_back(fields[1].substr(Site().size() + 1));
            }
        }
        // Sorted so that the expected tables can be written alphabetically. The order of the sets
        // themselves is checked by other tests.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SetsFindTest, ListKeepsToTheSetsThatMatch) {
    MakeFindSets();
    // Words match as parts of the text: camera:2 finds the ids 2 and 12, so both north and south.
    // Words in one --find must all hold, so "Camera:2 MOTION" leaves only south. A blank argument
    // holds no word and therefore limits nothing. west is missing from the plate rows because its
    // broken description does not count.
    const struct {
        std::vector<std::string> Options;
        std::vector<std::string> Listed;
    } cases[] = {
        {{"--find", "trigger:plate"}, {"gate_0302", "north_0301"}},
        {{"--find", "plate"}, {"gate_0302", "north_0301"}},
        {{"--find", "camera:2"}, {"north_0301", "south_0301"}},
        {{"--find", "Camera:2 MOTION"}, {"south_0301"}},
        {{"--find", "tj-501"}, {"north_0301"}},
        // A set without a description matches by its name alone, as does one not well-formed.
        {{"--find", "EAST"}, {"east_0301"}},
        {{"--find", "west"}, {"west_0302"}},
        {{"--find", "\xC5\xBEil crossing"}, {"yard_0302"}},
        {{"--find=0302"}, {"gate_0302", "west_0302", "yard_0302"}},
        // Words of every --find must all hold.
        {{"--find", "north", "--find", "motion"}, {}},
        {{"--find", "nothing"}, {}},
        {{"--find", " "},
         {"east_0301", "gate_0302", "north_0301", "south_0301", "west_0302", "yard_0302"}},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(testing::PrintToString(item.Options));
        EXPECT_EQ(Listed(item.Options), item.Listed);
    }
}

TEST_F(SetsFindTest, DescriptionsReadInPartOrNotAtAllAreNamed) {
    MakeFindSets();
    std::string errors;
    EXPECT_EQ(Listed({"--find", "plate"}, &errors),
              (std::vector<std::string>{"gate_0302", "north_0301"}));
    const std::vector<std::string> lines = Lines(errors);
    // One line for gate, read in part, and one for west, not readable as XML. east has no
    // description, which is ordinary and not reported.
    EXPECT_EQ(lines.size(), 2u) << errors;
    // Taken from the file on disk, so the expected message keeps up with changes to the bound or
    // to the text around the filler.
    const std::string gateBytes = std::to_string(fs::file_size(GateXml()));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "orvanta-sets: " + GateXml() + ": only the first 1 MB of " + gateBytes +
                            " bytes read; values cut to 4096 bytes"),
              lines.end())
        << errors;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "orvanta-sets: " + WestXml() +
                            ": not well-formed at line 2: end tag 'Event' does not match "
                            "'Trigger'; matched by name alone"),
              lines.end())
        << errors;
    // Without --find no description is read, and nothing is said of them.
    Listed({}, &errors);
    EXPECT_EQ(errors, "");
}

TEST_F(SetsFindTest, JsonListsTheMatchingSetsOnly) {
    MakeFindSets();
    const Result none = RunSets({"list", "--json", "--find", "nothing", Site()}, "/");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "[]\n");
    const Result one = RunSets({"list", "--json", "--find", "motion", Site()}, "/");
    EXPECT_EQ(one.status, 0);
    const Json listed = JsonReader(one.out).ReadDocument();
    // An unreadable document also ends here, since it has no items, before the first item is used
    // below.
    ASSERT_EQ(listed.items.size(), 1u) << one.out;
    ASSERT_FALSE(listed.items[0].members.empty());
    EXPECT_EQ(listed.items[0].members[0].second.string, Utf8ToUtf16(Site() + "/south_0301"));
}

TEST_F(SetsFindTest, DeleteIncompleteKeepsToTheSetsThatMatch) {
    MakeFindSets();
    // Complete sets never go, whatever matches; the incomplete ones that match do.
    const Result dry = RunSets({"delete-incomplete", "--dry-run", "--find", "plate", Site()}, "/");
    EXPECT_EQ(dry.status, 0) << dry.err;
    // north matches plate too but is complete, and west holds the word only in a description that
    // cannot be used, so gate is the only set named.
    EXPECT_EQ(dry.out, Site() + "/gate_0302_0200.avi\n" + GateXml() + "\n");

    const std::set<std::string> before = folder.Listing();
    const Result result = RunSets({"delete-incomplete", "--find", "0301", Site()}, "/");
    EXPECT_EQ(result.status, 0) << result.err;
    // Only east_0301 is incomplete among the sets of 0301; it has no description.
    EXPECT_EQ(result.out, Site() + "/east_0301_2300.avi\n" + Site() + "/east_0301_2300.jpg\n");
    // The snapshot minus the two printed files must equal the folder afterwards, which shows that
    // what was printed is exactly what was deleted.
    std::set<std::string> expected = before;
    expected.erase("file site/east_0301_2300.avi");
    expected.erase("file site/east_0301_2300.jpg");
    EXPECT_EQ(folder.Listing(), expected);
}

// --find with the window's review: the listing gives the matching sets' marks, and deleting
// takes only the matching incomplete sets that are not kept, naming only matching sets as kept.
TEST_F(SetsFindTest, FindingKeepsToTheReviewsMarks) {
    MakeFindSets();
    ReviewState review(Site());
    review.SetMarksOf("north_0301", {true, true});
    review.SetMarksOf("gate_0302", {false, true});
    review.SetMarksOf("yard_0302", {true, false});
    review.SetMarksOf("east_0301", {false, true}); // kept, and matches none of the words below
    ASSERT_EQ(SaveReview(StateFolderPath(), review), 0);

    const Result json = RunSets({"list", "--json", "--find", "plate", Site()}, "/");
    EXPECT_EQ(json.status, 0) << json.err;
    const Json listed = JsonReader(json.out).ReadDocument();
    // Only these two sets match plate. They differ in the seen mark, so a listing that gave both
    // the same marks, or swapped seen and kept, would not pass.
    const struct {
        const char *Name;
        bool Seen;
        bool Kept;
    } marked[] = {{"gate_0302", false, true}, {"north_0301", true, true}};
    ASSERT_EQ(listed.items.size(), std::size(marked)) << json.out;
    for (std::size_t index = 0; index < std::size(marked); ++index) {
        SCOPED_TRACE(marked[index].Name);
        const Json &object = listed.items[index];
        ASSERT_GE(object.members.size(), 4u);
        EXPECT_EQ(object.members[0].second.string, Utf8ToUtf16(Site() + "/" + marked[index].Name));
        EXPECT_EQ(object.members[2].first, u"seen");
        EXPECT_EQ(object.members[2].second.boolean, marked[index].Seen);
        EXPECT_EQ(object.members[3].first, u"kept");
        EXPECT_EQ(object.members[3].second.boolean, marked[index].Kept);
    }

    // Of the incomplete sets of 0302, gate is kept; west and yard go; east, kept, is not named.
    std::set<std::string> expected = folder.Listing();
    for (const char *name :
         {"west_0302_0100.avi", "west_0302_0100.xml", "yard_0302_0300.jpg", "yard_0302_0300.xml"}) {
        ASSERT_EQ(expected.erase("file site/" + std::string(name)), 1u) << name;
    }
    const Result deleting = RunSets({"delete-incomplete", "--find", "0302", Site()}, "/");
    EXPECT_EQ(deleting.status, 0) << deleting.err;
    // In set order, and within a set in kind order: avi, xml, bmp, jpg.
    EXPECT_EQ(deleting.out, Site() + "/west_0302_0100.avi\n" + WestXml() + "\n" + Site() +
                                "/yard_0302_0300.xml\n" + Site() + "/yard_0302_0300.jpg\n");
    // Searched for rather than compared whole, because the same run also reports the descriptions
    // of gate and west.
    EXPECT_NE(deleting.err.find(Site() + "/gate_0302 is kept\n"), std::string::npos)
        << deleting.err;
    EXPECT_EQ(deleting.err.find("east_0301"), std::string::npos) << deleting.err;
    EXPECT_EQ(folder.Listing(), expected);

    // A review that cannot be read leaves the matching incomplete sets, and names only those.
    const std::string reviewPath = StateFolderPath() + "/" + ReviewFileName(Site());
    // The review is cut to its first 20 bytes below. The braces around that write close the stream
    // before the program starts, so it meets the damaged file and not an empty or unfinished one.
    const std::string text = ReadWholeFile(reviewPath);
    { std::ofstream(reviewPath, std::ios::binary | std::ios::trunc) << text.substr(0, 20); }
    const Result unknown = RunSets({"delete-incomplete", "--find", "plate", Site()}, "/");
    // gate would match and is incomplete, but whether it is kept can no longer be told. Leaving it
    // counts as work not done, hence status 1 and not 0.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(
        unknown.err.find(Site() + "/gate_0302 may be kept: its folder's review cannot be read\n"),
        std::string::npos)
        << unknown.err;
    EXPECT_EQ(unknown.err.find("east_0301"), std::string::npos) << unknown.err;
    EXPECT_EQ(folder.Listing(), expected);
}

// The listing shows the window's marks, reads the review without changing it, and --fresh
// reads none; the text listing has no marks.
TEST_F(SetsProgramTest, ListingShowsTheMarksOfTheWindowsReview) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    const ReviewState review = SaveRecordingsReview();
    // The content of the review and the listing of the state folder are both kept, so a rewritten
    // file shows up as well as one added, such as a lock or temporary file left behind.
    const std::string saved = ReadWholeFile(ReviewPath());
    const std::set<std::string> stateBefore = stateHome.Listing();

    const Result json = RunSets({"list", "--json", Recordings()}, "/");
    EXPECT_EQ(json.status, 0) << json.err;
    ExpectJsonListing(json.out, collection, review);
    EXPECT_NE(json.out.find("{\"prefix\": \"" + Recordings() +
                            "/north_0301\", \"complete\": true, \"seen\": true, \"kept\": true, "),
              std::string::npos)
        << json.out;

    const Result fresh = RunSets({"list", "--fresh", "--json", Recordings()}, "/");
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    ExpectJsonListing(fresh.out, collection);
    // Both runs give the same messages, so leaving the review out with --fresh is not itself
    // remarked on.
    EXPECT_EQ(fresh.err, json.err);

    const Result text = RunSets({"list", Recordings()}, "/");
    ExpectTextListing(text.out, collection);
    EXPECT_EQ(ReadWholeFile(ReviewPath()), saved);
    EXPECT_EQ(stateHome.Listing(), stateBefore);
}

// A review that cannot be read is noted and left as it is: the listing shows no marks, and
// delete-incomplete leaves every incomplete set of that folder, for it cannot tell which are kept.
TEST_F(SetsProgramTest, AReviewThatCannotBeReadIsNotedAndLeft) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    const std::string other = folder.MakeFile("other/cam_1_2.avi");
    SaveRecordingsReview();
    const std::string text = ReadWholeFile(ReviewPath());
    // Two kinds of damage: a text that lacks its last four bytes, and one that is whole but begins
    // with a different first line. Both have to be handled alike.
    for (const std::string &damaged : {text.substr(0, text.size() - 4),
                                       "orvanta-review 2\n" + text.substr(text.find('\n') + 1)}) {
        SCOPED_TRACE(damaged.substr(0, 16));
        { std::ofstream(ReviewPath(), std::ios::binary | std::ios::trunc) << damaged; }
        const std::set<std::string> stateBefore = stateHome.Listing();
        const std::set<std::string> filesBefore = folder.Listing();

        const Result json = RunSets({"list", "--json", Recordings()}, "/");
        EXPECT_EQ(json.status, 0);
        ExpectJsonListing(json.out, collection);
        const std::string note = "orvanta-sets: " + ReviewPath() + ": ";
        // rfind with position 0 requires the note to come first in stderr, before the messages
        // about passed-over files.
        EXPECT_EQ(json.err.rfind(note, 0), 0u) << json.err;
        EXPECT_NE(json.err.find("; ignored\n"), std::string::npos) << json.err;

        const Result deleting = RunSets({"delete-incomplete", Recordings(), other}, "/");
        EXPECT_EQ(deleting.status, 1);
        // The folder with the damaged review does not hold up the other one, whose incomplete set
        // is deleted as usual. The status is still 1, because sets were left.
        EXPECT_EQ(deleting.out, other + "\n");
        EXPECT_EQ(deleting.err.rfind(note, 0), 0u) << deleting.err;
        EXPECT_NE(
            deleting.err.find(Recordings() +
                              "/south_0301 may be kept: its folder's review cannot be read\n"),
            std::string::npos)
            << deleting.err;
        std::set<std::string> filesAfter = filesBefore;
        filesAfter.erase("file other/cam_1_2.avi");
        EXPECT_EQ(folder.Listing(), filesAfter);
        EXPECT_EQ(stateHome.Listing(), stateBefore);
        // The damaged file must keep its bytes, so that whatever it still holds is not lost by a
        // run of the program.
        EXPECT_EQ(ReadWholeFile(ReviewPath()), damaged);
        // This round deleted the file, so it is put back for the next one, which expects to delete
        // it again.
        folder.MakeFile("other/cam_1_2.avi");
    }
}

TEST_F(SetsProgramTest, DeletingNeverTakesAKeptSet) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    SaveRecordingsReview();
    // Kept: raw and south, both incomplete, named in set order (north is complete, and complete
    // sets stay anyway).
    std::vector<std::string> doomed;
    // The expected files are those of all incomplete sets without the two that are kept. The
    // comparison with rfind at position 0 asks whether the file name begins with the set's name.
    for (const std::string &path : FilesOfIncompleteSets(collection)) {
        const std::string name = path.substr(Recordings().size() + 1);
        if (name.rfind("south_0301", 0) != 0 && name.rfind("raw\xFF\xFE_1", 0) != 0) {
            doomed.push_back(path);
        }
    }
    // The raw set comes before south, in set order, and its name is escaped here as in a listing.
    const std::string keptLines =
        Recordings() + "/raw\\xff\\xfe_1 is kept\n" + Recordings() + "/south_0301 is kept\n";

    const Result dry = RunSets({"delete-incomplete", "--dry-run", Recordings()}, "/");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(Unescaped(Lines(dry.out)), doomed);
    EXPECT_NE(dry.err.find(keptLines), std::string::npos) << dry.err;

    // Taken after the dry run, so the ASSERT below, which needs each doomed file to be present,
    // also shows that the dry run deleted none.
    std::set<std::string> expected = folder.Listing();
    for (const std::string &path : doomed) {
        ASSERT_EQ(expected.erase("file " + path.substr(folder.Path().size() + 1)), 1u) << path;
    }
    const Result result = RunSets({"delete-incomplete", Recordings()}, "/");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Unescaped(Lines(result.out)), doomed);
    EXPECT_EQ(result.err, keptLines);
    EXPECT_EQ(folder.Listing(), expected);
    for (const char *kept : {"south_0301_2230.avi", "south_0301_2230.xml", "south_0301_2230_b.jpg",
                             "raw\xFF\xFE_1_2.avi", "raw\xFF\xFE_1_2.jpg"}) {
        EXPECT_TRUE(fs::exists(Recordings() + "/" + kept)) << kept;
    }
}

// XDG_STATE_HOME counts only when it is an absolute path; otherwise the review is read from
// HOME's.
TEST_F(SetsProgramTest, ARelativeStateHomeIsIgnored) {
    MakeRecordings();
    GroupCollection collection;
    FileRecordingsInto(collection);
    const ReviewState review = SaveRecordingsReview();
    const char *home = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedHome = home != nullptr ? home : "";
    fs::create_directories(folder.Path() + "/home/.local/state");
    // Moves the saved review to the default place beneath HOME. Nothing is left in the old place,
    // so marks in the listing can have come only from the new one.
    fs::rename(StateFolderPath(), folder.Path() + "/home/.local/state/orvanta");
    ::setenv("HOME", (folder.Path() + "/home").c_str(), 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    // Runs in a working folder where the relative state path could be resolved if the program
    // accepted it.
    const Result json = RunSets({"list", "--json", Recordings()}, stateHome.Path());
    // HOME is put back straight after the run and before the checks, since the later tests in this
    // process share the environment. A variable that was not set is removed again, not left empty.
    if (home != nullptr) {
        ::setenv("HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err.find("review"), std::string::npos) << json.err;
    ExpectJsonListing(json.out, collection, review);
}

// The shared libraries an executable names in its dynamic section (DT_NEEDED).
std::vector<std::string> NeededLibraries(const std::string &paExecutable) {
    const std::string image = ReadWholeFile(paExecutable);
    std::vector<std::string> needed;
    Elf64_Ehdr header{};
    if (image.size() < sizeof header) {
        ADD_FAILURE() << paExecutable << " is too short for an ELF file";
        return needed;
    }
    // Headers are copied out rather than read through a cast pointer, because the bytes of a
    // string need not be aligned for these structures.
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) > image.size()) {
        ADD_FAILURE() << paExecutable << " is no 64-bit ELF file with section headers";
        return needed;
    }
    // The caller must pass an index below e_shnum; the check above has made sure that a table of
    // that many entries lies within the file.
    const auto section = [&](std::size_t paIndex) {
        Elf64_Shdr entry{};
        std::memcpy(&entry, image.data() + header.e_shoff + paIndex * sizeof entry, sizeof entry);
        return entry;
    };
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr dynamic = section(index);
        // sh_link is tested before it is used as an index for the string table.
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum) {
            continue;
        }
        const Elf64_Shdr strings = section(dynamic.sh_link);
        // Goes by the size of the section and not by the closing DT_NULL entry; entries with any
        // other tag than DT_NEEDED are simply passed over.
        for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic.sh_size;
             offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            std::memcpy(&entry, image.data() + dynamic.sh_offset + offset, sizeof entry);
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < image.size()) {
                // d_val is an offset into the string table, not into the file, so the table's own
                // offset is added. The name ends at its null byte.
                needed.emplace_back(image.c_str() + strings.sh_offset + entry.d_un.d_val);
            }
        }
    }
    return needed;
}

// Looks for "Qt" with this exact case anywhere in a name, so libQt6Core.so.6 counts.
bool NamesQt(const std::vector<std::string> &paLibraries) {
    for (const std::string &library : paLibraries) {
        if (library.find("Qt") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(SetsProgramLinkTest, NeedsNoQtLibrary) {
    const std::vector<std::string> needed = NeededLibraries(ORVANTA_SETS_EXECUTABLE);
    // An empty list would also hold no Qt, so finding the C library first shows that the names
    // were really read. The check on the window program at the end serves the same purpose for
    // NamesQt.
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end())
        << testing::PrintToString(needed);
    EXPECT_FALSE(NamesQt(needed)) << testing::PrintToString(needed);
    // The same reading finds Qt where it is linked.
    EXPECT_TRUE(NamesQt(NeededLibraries(ORVANTA_WINDOW_EXECUTABLE)));
}

} // namespace
