/*
 * Turns a ReviewState into lines of text and reads such text back. The writer puts the version
 * first, then folder, shown set, fit and panel, one line for each marked set, and a closing "end".
 * The reader takes the header lines in that same order through one Lines cursor and stops at the
 * first line that does not fit. Names and paths pass through AppendEscaped on the way out and
 * Unescape on the way in, so the two must change together.
 */
#include "ReviewStateText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

bool IsControl(unsigned char paByte) {
    return paByte < 0x20 || paByte == 0x7F;
}

void AppendEscaped(std::string &paOut, std::string_view paBytes) {
    for (const char character : paBytes) {
        const auto byte = static_cast<unsigned char>(character);
        // The backslash is doubled because it starts every escape. Control bytes become four
        // characters, a newline (0x0A) "\x0a", so no name can break its line. Bytes from 0x80 up
        // pass unchanged.
        if (character == '\\') {
            paOut += "\\\\";
        } else if (IsControl(byte)) {
            paOut += "\\x";
            paOut += hexDigits[byte >> 4];
            paOut += hexDigits[byte & 0x0F];
        } else {
            paOut += character;
        }
    }
}

// Upper-case digits give -1, since AppendEscaped writes lower case only.
int HexValue(char paDigit) {
    if (paDigit >= '0' && paDigit <= '9') {
        return paDigit - '0';
    }
    if (paDigit >= 'a' && paDigit <= 'f') {
        return paDigit - 'a' + 10;
    }
    return -1;
}

// Effects: paOut becomes paText with its escapes undone; false when paText is not as
// AppendEscaped writes it (an unknown escape, a raw control byte, a lone backslash).
bool Unescape(std::string_view paText, std::string &paOut) {
    paOut.clear();
    for (std::size_t index = 0; index < paText.size(); ++index) {
        const char character = paText[index];
        if (IsControl(static_cast<unsigned char>(character))) {
            return false;
        }
        if (character != '\\') {
            paOut += character;
            continue;
        }
        if (index + 1 < paText.size() && paText[index + 1] == '\\') {
            paOut += '\\';
            index += 1;
            continue;
        }
        // An escape takes four characters, so its last digit at index + 3 must lie within the
        // text.
        if (index + 3 >= paText.size() || paText[index + 1] != 'x') {
            return false;
        }
        const int high = HexValue(paText[index + 2]);
        const int low = HexValue(paText[index + 3]);
        // The digits are checked before they are combined. An escaped byte that needed no escape
        // is refused too: "\x41" fails because 'A' is written as itself.
        if (high < 0 || low < 0 || !IsControl(static_cast<unsigned char>(high * 16 + low))) {
            return false;
        }
        paOut += static_cast<char>(high * 16 + low);
        // Three here and one from the loop step over the whole escape.
        index += 3;
    }
    return true;
}

// Reads a text line by line; each line excludes its newline.
class Lines {
public:
    explicit Lines(std::string_view paText) : fText(paText) {}

    // Effects: the next line into paLine; false at the end, or when the last line has no newline
    // (a file cut short).
    bool Next(std::string_view &paLine) {
        if (fAt >= fText.size()) {
            return false;
        }
        const void *newline = std::memchr(fText.data() + fAt, '\n', fText.size() - fAt);
        if (newline == nullptr) {
            // Moving to the end makes every later call fail as well.
            fAt = fText.size();
            return false;
        }
        const std::size_t end = static_cast<const char *>(newline) - fText.data();
        paLine = fText.substr(fAt, end - fAt);
        fAt = end + 1;
        return true;
    }
    bool AtEnd() const { return fAt >= fText.size(); }

private:
    std::string_view fText;
    std::size_t fAt = 0;
};

// Effects: the rest of paLine after paWord and one space, into paRest; false when paLine does
// not start so.
bool TakeField(std::string_view paLine, std::string_view paWord, std::string_view &paRest) {
    // The line must be longer than the word, or reading the byte after the word would run past its
    // end.
    if (paLine.size() <= paWord.size() || paLine.compare(0, paWord.size(), paWord) != 0 ||
        paLine[paWord.size()] != ' ') {
        return false;
    }
    paRest = paLine.substr(paWord.size() + 1);
    return true;
}

bool TakeFlag(std::string_view paLine, std::string_view paWord, bool &paFlag) {
    std::string_view value;
    if (!TakeField(paLine, paWord, value) || (value != "0" && value != "1")) {
        return false;
    }
    paFlag = value == "1";
    return true;
}

// Builds a fresh reading, so state parsed before the damage does not reach the caller.
ReviewStateReading Damaged(const char *paReason) {
    ReviewStateReading reading;
    reading.What = ReviewStateReading::Outcome::Damaged;
    reading.Reason = paReason;
    return reading;
}

} // namespace

std::string ReviewStateText(const ReviewState &paState) {
    // Pointers into the map let the names be sorted without copying them; they hold as long as
    // paState is not changed.
    std::vector<const std::pair<const std::string, SetMarks> *> marks;
    marks.reserve(paState.Marks().size());
    std::size_t size = 128 + paState.Folder().size() + paState.Shown().size();
    for (const auto &mark : paState.Marks()) {
        marks.push_back(&mark);
        // Eight is what a set line adds to its name: "set ", two mark characters, a space and the
        // newline. Escapes may need more, and the string then grows by itself.
        size += mark.first.size() + 8;
    }
    // The map has no defined order; sorting by name gives equal states the same text.
    std::sort(marks.begin(), marks.end(), [](const auto *paFirst, const auto *paSecond) {
        return paFirst->first < paSecond->first;
    });

    std::string text;
    text.reserve(size);
    text += ReviewStateMagic;
    text += ' ';
    text += std::to_string(ReviewStateVersion);
    text += "\nfolder ";
    AppendEscaped(text, paState.Folder());
    text += "\nshown ";
    AppendEscaped(text, paState.Shown());
    text += paState.Fit ? "\nfit 1" : "\nfit 0";
    text += paState.Panel ? "\npanel 1\n" : "\npanel 0\n";
    for (const auto *mark : marks) {
        text += "set ";
        text += mark->second.Seen ? 's' : '-';
        text += mark->second.Kept ? 'k' : '-';
        text += ' ';
        AppendEscaped(text, mark->first);
        text += '\n';
    }
    text += "end\n";
    return text;
}

ReviewStateReading ReadReviewStateText(std::string_view paText) {
    if (paText.size() > MaxReviewStateBytes) {
        return Damaged("larger than a review file can be");
    }
    Lines lines(paText);
    std::string_view line;
    std::string_view rest;
    if (!lines.Next(line) || !TakeField(line, ReviewStateMagic, rest)) {
        return Damaged("not a review file");
    }
    // Digits alone pass, at most nine, so the number quoted in the reason below is short and
    // printable.
    if (rest.empty() || rest.size() > 9 ||
        rest.find_first_not_of("0123456789") != std::string_view::npos) {
        return Damaged("no version");
    }
    // Decided before any further line is read, so another version's layout is not reported as
    // damage. The comparison is by text: a number with a leading zero added does not match.
    if (rest != std::to_string(ReviewStateVersion)) {
        ReviewStateReading reading;
        reading.What = ReviewStateReading::Outcome::OtherVersion;
        reading.Reason = "written by another version (" + std::string(rest) + ")";
        return reading;
    }

    std::string bytes;
    // The length limit and the slashes are checked on the unescaped bytes, not on the longer
    // escaped form. The closing '/' required here means FolderKey leaves the path as it is.
    if (!lines.Next(line) || !TakeField(line, "folder", rest) || !Unescape(rest, bytes) ||
        bytes.size() > MaxFolderPathBytes || bytes.empty() || bytes.front() != '/' ||
        bytes.back() != '/') {
        return Damaged("no full folder path");
    }
    ReviewStateReading reading;
    reading.State = ReviewState(bytes);

    // The shown name may be empty: its line is then "shown" and one space.
    if (!lines.Next(line) || line.compare(0, 6, "shown ") != 0 ||
        !Unescape(line.substr(6), bytes) || !reading.State.SetShown(bytes)) {
        return Damaged("no shown set");
    }
    if (!lines.Next(line) || !TakeFlag(line, "fit", reading.State.Fit) || !lines.Next(line) ||
        !TakeFlag(line, "panel", reading.State.Panel)) {
        return Damaged("no fit or panel setting");
    }
    for (;;) {
        if (!lines.Next(line)) {
            return Damaged("cut short");
        }
        if (line == "end") {
            break;
        }
        // The shortest rest is four characters, as in "sk a": two marks, a space and one name
        // byte. "--" is refused because a set without marks is never written.
        if (!TakeField(line, "set", rest) || rest.size() < 4 || rest[2] != ' ' ||
            (rest[0] != 's' && rest[0] != '-') || (rest[1] != 'k' && rest[1] != '-') ||
            (rest[0] == '-' && rest[1] == '-')) {
            return Damaged("a line that is no set");
        }
        const SetMarks marks{rest[0] == 's', rest[1] == 'k'};
        // With the name checked here, SetMarksOf below cannot refuse it, so its result is not
        // looked at.
        if (!Unescape(rest.substr(3), bytes) || !IsSetName(bytes)) {
            return Damaged("a set name that names no set of its folder");
        }
        // Works as a test for duplicates because each line accepted so far stored at least one
        // mark.
        if (!reading.State.MarksOf(bytes).IsEmpty()) {
            return Damaged("a set named twice");
        }
        reading.State.SetMarksOf(bytes, marks);
    }
    if (!lines.AtEnd()) {
        return Damaged("text after its end");
    }
    // Set only once "end" was found with nothing after it.
    reading.What = ReviewStateReading::Outcome::Read;
    return reading;
}
