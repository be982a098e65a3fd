/*
 * Reads an XML description in one forward pass, without building a tree. ReadDescriptionStart
 * decodes the bytes, turns away what is not text or is blank, and lets a Walk move fAt through
 * prolog, root element and epilog. Each parsing method takes one construct and returns false once
 * Fail has noted how, where and why, and its callers pass that false straight up. Attributes reach
 * the builder as they are read, an element's text when the element closes. Running out of input is
 * kept apart from broken markup, because a file read only in part may end anywhere and still keep
 * its fields.
 */
#include "DescriptionReader.h"

#include "DescriptionBuilder.h"
#include "DescriptionLimits.h"
#include "DescriptionText.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// The four characters XML counts as whitespace; others, such as a no-break space, stay in a value.
bool IsSpace(char paCharacter) {
    return paCharacter == ' ' || paCharacter == '\n' || paCharacter == '\t' || paCharacter == '\r';
}

// Non-ASCII bytes are taken as name characters: the text is valid UTF-8 already, and a name is
// only ever compared and shown.
bool IsNameStart(char paCharacter) {
    // Where char is signed, a byte from 0x80 up would be negative and fail the last comparison.
    const auto byte = static_cast<unsigned char>(paCharacter);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' ||
           byte == ':' || byte >= 0x80;
}

// Digits, '-' and '.' may go on a name but not begin it: "a1" is a name, "1a" is not.
bool IsNameCharacter(char paCharacter) {
    return IsNameStart(paCharacter) || (paCharacter >= '0' && paCharacter <= '9') ||
           paCharacter == '-' || paCharacter == '.';
}

// Judges character references: NUL, surrogates, U+FFFE and U+FFFF are out, so "&#0;" and
// "&#xD800;" are refused.
bool IsXmlCharacter(char32_t paCode) {
    return paCode == 0x9 || paCode == 0xA || paCode == 0xD ||
           (paCode >= 0x20 && paCode <= 0xD7FF) || (paCode >= 0xE000 && paCode <= 0xFFFD) ||
           (paCode >= 0x10000 && paCode <= 0x10FFFF);
}

// A value as it gathers: runs of whitespace become one space, none at either end, and it stops
// growing past DescriptionValueBytes.
class CollapsedValue {
public:
    void Clear() {
        fText.clear();
        fSpace = false;
        fCut = false;
    }
    void Append(std::string_view paPiece) {
        for (const char character : paPiece) {
            if (IsSpace(character)) {
                // Whitespace is only remembered here and written when a character follows, which
                // drops it at both ends: "  a \n b " becomes "a b".
                fSpace = !fText.empty();
            } else if (fText.size() < DescriptionValueBytes + 4) {
                if (fSpace) {
                    fText += ' ';
                    fSpace = false;
                }
                fText += character;
            } else {
                fCut = true;
                return;
            }
        }
    }
    // Effects: text that follows is apart from the text before.
    void Break() { fSpace = !fText.empty(); }
    // Effects: the value, cut at a character's start within the bound; paCut set when it was.
    std::string_view Finish(bool &paCut) {
        if (fText.size() > DescriptionValueBytes) {
            std::size_t end = DescriptionValueBytes;
            // With a two-byte character at 4095 and 4096, byte 4096 is a continuation byte, so the
            // end moves back to 4095 and the character is dropped whole.
            while (end > 0 && (static_cast<unsigned char>(fText[end]) & 0xC0) == 0x80) {
                --end;
            }
            fText.resize(end);
            fCut = true;
        }
        // The cut may have landed right after a space.
        while (!fText.empty() && fText.back() == ' ') {
            fText.pop_back();
        }
        // The flag is only ever raised, never lowered, so one flag can serve all the values of a
        // document.
        paCut = paCut || fCut;
        return fText;
    }

private:
    std::string fText;
    bool fSpace = false;
    bool fCut = false;
};

// How a walk stopped early.
enum class Stop { None, Broken, Refused, OutOfInput };

// Good for one Run, since nothing resets its position. Names are kept as views into the text,
// which must therefore outlive the walk.
class Walk {
public:
    Walk(std::string_view paText, DescriptionBuilder &paBuilder)
        : fText(paText), fBuilder(paBuilder) {}

    // Effects: walks the whole text into the builder; returns how it stopped.
    Stop Run();
    // Effects: the open elements' fields are filled from the text read so far.
    void CloseOpenElements();

    int StopLine() const {
        const std::size_t at = std::min(fStopAt, fText.size());
        return 1 + static_cast<int>(std::count(fText.begin(), fText.begin() + at, '\n'));
    }
    const std::string &StopWhat() const { return fStopWhat; }
    bool ValueCut() const { return fValueCut; }

private:
    struct OpenElement {
        std::string_view Name;
        std::size_t PathLength; // of the path before this element joined it
        // What Reserve returned, possibly NoField, which Fill ignores.
        std::size_t Field;
    };

    // The place noted is wherever fAt stands, so a method that wants another place reported moves
    // fAt first. The constant false lets callers return the call itself.
    bool Fail(Stop paStop, std::string paWhat) {
        fStop = paStop;
        fStopAt = fAt;
        fStopWhat = std::move(paWhat);
        return false;
    }
    bool OutOfInput(const char *paWhat) {
        return Fail(Stop::OutOfInput, std::string("the text ends inside ") + paWhat);
    }
    bool AtEnd() const { return fAt >= fText.size(); }
    // False also when fewer characters are left than paWhat has. fAt must not be past the end, or
    // compare throws.
    bool LooksAt(std::string_view paWhat) const {
        return fText.compare(fAt, paWhat.size(), paWhat) == 0;
    }
    void SkipSpace() {
        while (fAt < fText.size() && IsSpace(fText[fAt])) {
            ++fAt;
        }
    }

    bool Prolog();
    bool Content();
    bool Epilog();
    bool Name(std::string_view &paName);
    bool StartTag();
    bool EndTag();
    bool Attribute(std::vector<std::string_view> &paNames);
    bool Reference(CollapsedValue &paValue);
    bool Comment();
    bool ProcessingInstruction(bool paDeclarationAllowed);
    bool CData();
    bool DocumentType();
    bool MarkupDeclaration();
    bool Quoted(std::string_view &paValue);
    bool CharacterData();
    void CloseElement();

    std::string_view fText;
    DescriptionBuilder &fBuilder;
    std::size_t fAt = 0;
    Stop fStop = Stop::None;
    std::size_t fStopAt = 0;
    std::string fStopWhat;
    bool fValueCut = false;

    std::vector<OpenElement> fOpen;
    // It does not shrink when an element closes, so that buffers are reused. The innermost
    // element's text is therefore at fOpen.size() - 1, not at the back.
    std::vector<CollapsedValue> fTexts; // the open elements' own text, by depth
    std::string fPath;                  // the open elements' names, joined
    std::string fFieldName;             // working space for an attribute's name
    CollapsedValue fAttributeValue;
    // Names only: the replacement texts are not stored, so no declaration can make a value grow.
    std::unordered_set<std::string_view> fDeclared; // entities the internal subset declares
    std::vector<std::string_view> fAttributeNames;  // the start tag's, to find one given twice
};

// Epilog's result need not be looked at, for fStop already tells the outcome.
Stop Walk::Run() {
    if (Prolog() && Content()) {
        Epilog();
    }
    return fStop;
}

bool Walk::Prolog() {
    bool typeSeen = false;
    for (;;) {
        const bool atStart = fAt == 0;
        SkipSpace();
        if (AtEnd()) {
            return Fail(Stop::Broken, "the document holds no element");
        }
        if (LooksAt("<?")) {
            if (!ProcessingInstruction(atStart)) {
                return false;
            }
        } else if (LooksAt("<!--")) {
            if (!Comment()) {
                return false;
            }
        } else if (LooksAt("<!DOCTYPE")) {
            if (typeSeen) {
                return Fail(Stop::Broken, "a second document type declaration");
            }
            typeSeen = true;
            if (!DocumentType()) {
                return false;
            }
        } else if (fText[fAt] == '<') {
            // The '<' is left in place for Content, which begins with the root's start tag.
            return true;
        } else {
            return Fail(Stop::Broken, "text before the root element");
        }
    }
}

bool Walk::Content() {
    // StartTag would refuse these too, but only by saying that a name was expected.
    if (LooksAt("</") || LooksAt("<!")) {
        return Fail(Stop::Broken, "markup before the root element");
    }
    if (!StartTag() || fOpen.empty()) {
        return fStop == Stop::None; // an empty root element ends the content at once
    }
    // At least one element is open at the top of each pass: closing the root returns at once, and
    // a child closed in its own start tag leaves its parent open. The indexing by fOpen.size() - 1
    // below relies on this.
    while (!AtEnd()) {
        const char character = fText[fAt];
        bool ok = true;
        if (character == '<') {
            // The longer openings are tested before "<!" and the plain '<', which would match them
            // as well.
            if (LooksAt("</")) {
                ok = EndTag();
                if (ok && fOpen.empty()) {
                    return true;
                }
            } else if (LooksAt("<!--")) {
                ok = Comment();
            } else if (LooksAt("<![CDATA[")) {
                ok = CData();
            } else if (LooksAt("<?")) {
                ok = ProcessingInstruction(false);
            } else if (LooksAt("<!")) {
                // What is left may be the start of a comment or CDATA section that a cut ended.
                const std::string_view rest = fText.substr(fAt);
                // A text ending in "<!-" matches the first three characters of "<!--" and counts
                // as cut short; "<!X" matches neither opening and is broken.
                const bool cutShort = std::string_view("<!--").substr(0, rest.size()) == rest ||
                                      std::string_view("<![CDATA[").substr(0, rest.size()) == rest;
                ok = cutShort ? OutOfInput("markup")
                              : Fail(Stop::Broken, "a declaration inside an element");
            } else {
                ok = StartTag();
            }
        } else if (character == '&') {
            ok = Reference(fTexts[fOpen.size() - 1]);
        } else {
            ok = CharacterData();
        }
        if (!ok) {
            return false;
        }
    }
    // Not yet a verdict: ReadDescriptionStart forgives this in a file read only in part and
    // reports it in a whole one.
    return OutOfInput(("element '" + std::string(fOpen.back().Name) + "'").c_str());
}

bool Walk::Epilog() {
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return true;
        }
        if (LooksAt("<?")) {
            if (!ProcessingInstruction(false)) {
                return false;
            }
        } else if (LooksAt("<!--")) {
            if (!Comment()) {
                return false;
            }
        } else if (fText[fAt] == '<') {
            return Fail(Stop::Broken, "a second root element");
        } else {
            return Fail(Stop::Broken, "text after the root element");
        }
    }
}

// Leaves fAt just past the name. A name that runs up to the end of the text is accepted here, and
// the caller then finds the end.
bool Walk::Name(std::string_view &paName) {
    const std::size_t start = fAt;
    if (AtEnd()) {
        return OutOfInput("a name");
    }
    if (!IsNameStart(fText[fAt])) {
        return Fail(Stop::Broken, "a name was expected");
    }
    while (fAt < fText.size() && IsNameCharacter(fText[fAt])) {
        ++fAt;
    }
    // Counted in bytes, not characters: 256 pass, 257 are refused.
    if (fAt - start > DescriptionNameBytes) {
        fAt = start;
        return Fail(Stop::Refused,
                    "a name longer than " + std::to_string(DescriptionNameBytes) + " bytes");
    }
    paName = fText.substr(start, fAt - start);
    return true;
}

bool Walk::StartTag() {
    ++fAt; // '<'
    std::string_view name;
    if (!Name(name)) {
        return false;
    }
    // Tested before the element is pushed: with 64 open, a 65th is refused even if it is empty.
    if (fOpen.size() >= DescriptionDepth) {
        return Fail(Stop::Refused,
                    "elements nested deeper than " + std::to_string(DescriptionDepth));
    }
    if (!fOpen.empty()) {
        // A child separates its parent's text: "a<b/>c" gives the parent "a c".
        fTexts[fOpen.size() - 1].Break();
    }
    // CloseElement cuts the path back to this length. Inside "Event" it is 5, so "Event › Plate"
    // becomes "Event" again.
    const std::size_t pathLength = fPath.size();
    if (!fPath.empty()) {
        fPath += DescriptionElementJoin;
    }
    fPath += name;
    // Reserved before attributes and children are read, so the element's field stands ahead of
    // theirs, although its value is known only when it closes.
    fOpen.push_back({name, pathLength, fBuilder.Reserve(fPath)});
    if (fTexts.size() < fOpen.size()) {
        fTexts.emplace_back();
    }
    // An earlier element at the same depth may have left its text here.
    fTexts[fOpen.size() - 1].Clear();

    fAttributeNames.clear();
    for (;;) {
        const std::size_t before = fAt;
        SkipSpace();
        // If the text ends inside the name itself, the half name has been reserved, but it gets no
        // value and so leaves no field.
        if (AtEnd()) {
            return OutOfInput("a start tag");
        }
        if (fText[fAt] == '>') {
            ++fAt;
            return true;
        }
        if (LooksAt("/>")) {
            fAt += 2;
            // There is no text, so the element gets no field of its own; the fields of its
            // attributes stay.
            CloseElement();
            return true;
        }
        // No whitespace was skipped, as between the attributes of a="1"b="2".
        if (fAt == before) {
            return Fail(Stop::Broken, "a space was expected between attributes");
        }
        if (!Attribute(fAttributeNames)) {
            return false;
        }
    }
}

bool Walk::Attribute(std::vector<std::string_view> &paNames) {
    std::string_view name;
    if (!Name(name)) {
        return false;
    }
    // Names are compared as written, prefix included, for namespaces are not resolved.
    if (std::find(paNames.begin(), paNames.end(), name) != paNames.end()) {
        return Fail(Stop::Broken, "attribute '" + std::string(name) + "' given twice");
    }
    paNames.push_back(name);
    SkipSpace();
    if (AtEnd()) {
        return OutOfInput("a start tag");
    }
    if (fText[fAt] != '=') {
        return Fail(Stop::Broken, "'=' was expected after attribute '" + std::string(name) + "'");
    }
    ++fAt;
    SkipSpace();
    if (AtEnd()) {
        return OutOfInput("a start tag");
    }
    const char quote = fText[fAt];
    if (quote != '"' && quote != '\'') {
        return Fail(Stop::Broken, "a quoted value was expected");
    }
    ++fAt;
    fAttributeValue.Clear();
    // The value gathers in pieces around its references: "x&amp;y" is appended as "x", "&" and
    // "y". The other kind of quote is plain text.
    for (;;) {
        const std::size_t start = fAt;
        while (fAt < fText.size() && fText[fAt] != quote && fText[fAt] != '&' &&
               fText[fAt] != '<') {
            ++fAt;
        }
        fAttributeValue.Append(fText.substr(start, fAt - start));
        if (AtEnd()) {
            // Returns before the field is added, so an attribute cut off in its value leaves none.
            return OutOfInput("an attribute value");
        }
        if (fText[fAt] == quote) {
            ++fAt;
            break;
        }
        if (fText[fAt] == '<') {
            return Fail(Stop::Broken, "'<' in an attribute value");
        }
        if (!Reference(fAttributeValue)) {
            return false;
        }
    }
    // Namespace declarations are checked like other attributes but give no field.
    const bool declaration = name == "xmlns" || name.substr(0, 6) == "xmlns:";
    if (!declaration) {
        fFieldName = fPath;
        fFieldName += DescriptionAttributeJoin;
        fFieldName += name;
        // Add skips an empty value, so an attribute written as "" leaves no field.
        fBuilder.Add(fFieldName, fAttributeValue.Finish(fValueCut));
    }
    return true;
}

// Adds what the reference stands for to paValue and moves past its ';'. On failure fAt stays at
// the '&', the place to report.
bool Walk::Reference(CollapsedValue &paValue) {
    const std::size_t start = fAt;
    std::size_t end = start + 1;
    const bool character = end < fText.size() && fText[end] == '#';
    if (character) {
        ++end;
    }
    // Name characters include all decimal and hexadecimal digits, so one scan serves both kinds of
    // reference.
    while (end < fText.size() && IsNameCharacter(fText[end])) {
        ++end;
    }
    if (end >= fText.size()) {
        return OutOfInput("a reference");
    }
    // Catches a bare '&' followed by a space as well as "&;".
    if (fText[end] != ';' || end == start + 1) {
        return Fail(Stop::Broken, "'&' that begins no reference");
    }
    const std::string_view body = fText.substr(start + 1, end - start - 1);
    if (character) {
        // Only a small 'x' marks hexadecimal; in "&#X41;" the 'X' is taken for a digit and
        // refused.
        const bool hexadecimal = body.size() > 1 && body[1] == 'x';
        const std::string_view digits = body.substr(hexadecimal ? 2 : 1);
        char32_t code = 0;
        // Eight digits, leading zeros included, cannot overflow 32 bits in either base.
        bool valid = !digits.empty() && digits.size() <= 8;
        for (std::size_t index = 0; valid && index < digits.size(); ++index) {
            const char digit = digits[index];
            int value = -1;
            if (digit >= '0' && digit <= '9') {
                value = digit - '0';
            } else if (hexadecimal && digit >= 'a' && digit <= 'f') {
                value = digit - 'a' + 10;
            } else if (hexadecimal && digit >= 'A' && digit <= 'F') {
                value = digit - 'A' + 10;
            }
            valid = value >= 0;
            // For "&#xE9;" the code goes from 0 to 14, then to 14 * 16 + 9 = 233, U+00E9. After a
            // bad digit the result is meaningless, but the loop ends and it is not used.
            code = code * (hexadecimal ? 16 : 10) + static_cast<char32_t>(value);
        }
        if (!valid || !IsXmlCharacter(code)) {
            return Fail(Stop::Broken, "a character reference to no character XML allows");
        }
        std::string text;
        AppendUtf8(text, code);
        // Appended like any text, so a newline written as "&#10;" collapses too.
        paValue.Append(text);
        fAt = end + 1;
        return true;
    }
    static constexpr std::pair<std::string_view, std::string_view> predefined[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"apos", "'"}, {"quot", "\""}};
    for (const auto &[entity, text] : predefined) {
        if (body == entity) {
            // The text goes straight into the value and is not parsed again: "&amp;lt;" gives
            // "&lt;", not "<".
            paValue.Append(text);
            fAt = end + 1;
            return true;
        }
    }
    if (!IsNameStart(body[0])) {
        return Fail(Stop::Broken, "'&' that begins no reference");
    }
    if (fDeclared.count(body) == 0) {
        return Fail(Stop::Broken, "entity '" + std::string(body) + "' is not declared");
    }
    // Declared entities are never expanded: the reference stands as written.
    paValue.Append(fText.substr(start, end + 1 - start));
    fAt = end + 1;
    return true;
}

bool Walk::EndTag() {
    fAt += 2; // "</"
    std::string_view name;
    if (!Name(name)) {
        return false;
    }
    SkipSpace();
    if (AtEnd()) {
        return OutOfInput("an end tag");
    }
    if (fText[fAt] != '>') {
        return Fail(Stop::Broken, "'>' was expected to end the end tag");
    }
    // Compared byte for byte, so letter case counts. This check comes before CloseElement, which
    // closes the innermost element whatever its name.
    if (name != fOpen.back().Name) {
        return Fail(Stop::Broken, "end tag '" + std::string(name) + "' does not match '" +
                                      std::string(fOpen.back().Name) + "'");
    }
    ++fAt;
    CloseElement();
    return true;
}

void Walk::CloseElement() {
    const OpenElement &element = fOpen.back();
    // This must come before the pop, which ends the life of element and changes the index of its
    // text.
    fBuilder.Fill(element.Field, fTexts[fOpen.size() - 1].Finish(fValueCut));
    fPath.resize(element.PathLength);
    fOpen.pop_back();
}

// Innermost first, as end tags would do it. A file cut after "<Event><Plate>AB" still gives "Event
// › Plate" the value "AB".
void Walk::CloseOpenElements() {
    while (!fOpen.empty()) {
        CloseElement();
    }
}

// Called only where the next character is neither '<' nor '&', so it moves on by at least one and
// Content cannot stall.
bool Walk::CharacterData() {
    const std::size_t start = fAt;
    while (fAt < fText.size() && fText[fAt] != '<' && fText[fAt] != '&') {
        ++fAt;
    }
    const std::string_view text = fText.substr(start, fAt - start);
    const std::size_t close = text.find("]]>");
    if (close != std::string_view::npos) {
        // Moved back so that the line reported is that of the "]]>", not of the end of this text.
        fAt = start + close;
        return Fail(Stop::Broken, "']]>' in text");
    }
    // Without a Break, pieces join as they stand: "A&amp;B" gives "A&B", and a comment between two
    // letters does not part them.
    fTexts[fOpen.size() - 1].Append(text);
    return true;
}

bool Walk::Comment() {
    // The search starts past the opening, so its own dashes cannot end the comment.
    const std::size_t end = fText.find("--", fAt + 4);
    if (end == std::string_view::npos) {
        return OutOfInput("a comment");
    }
    // The text ends right after "--", so it cannot be told whether a '>' would have followed.
    if (end + 2 >= fText.size()) {
        return OutOfInput("a comment");
    }
    if (fText[end + 2] != '>') {
        fAt = end;
        return Fail(Stop::Broken, "'--' inside a comment");
    }
    fAt = end + 3;
    return true;
}

bool Walk::ProcessingInstruction(bool paDeclarationAllowed) {
    fAt += 2; // "<?"
    std::string_view target;
    if (!Name(target)) {
        return false;
    }
    const bool isXml = target.size() == 3 && (target[0] == 'x' || target[0] == 'X') &&
                       (target[1] == 'm' || target[1] == 'M') &&
                       (target[2] == 'l' || target[2] == 'L');
    // The name is reserved in any letter case: "<?XML" is refused everywhere, and "<?xml" wherever
    // the caller does not allow a declaration.
    if (isXml && !(paDeclarationAllowed && target == "xml")) {
        return Fail(Stop::Broken, "an XML declaration that is not at the start");
    }
    const std::size_t end = fText.find("?>", fAt);
    if (end == std::string_view::npos) {
        return OutOfInput("a processing instruction");
    }
    // "<?a?>" needs no space, for its end follows the target at once.
    if (end != fAt && !IsSpace(fText[fAt])) {
        return Fail(Stop::Broken, "a space was expected after the target");
    }
    fAt = end + 2;
    return true;
}

bool Walk::CData() {
    fAt += 9; // "<![CDATA["
    const std::size_t end = fText.find("]]>", fAt);
    // Nothing has been appended yet, so a section cut before its end adds no text.
    if (end == std::string_view::npos) {
        return OutOfInput("a CDATA section");
    }
    CollapsedValue &text = fTexts[fOpen.size() - 1];
    // '<' and '&' are plain text here, but whitespace collapses as elsewhere.
    text.Append(fText.substr(fAt, end - fAt));
    fAt = end + 3;
    return true;
}

// Requires fAt to stand on a quote, and only the same kind of quote ends the value.
bool Walk::Quoted(std::string_view &paValue) {
    const char quote = fText[fAt];
    const std::size_t end = fText.find(quote, fAt + 1);
    if (end == std::string_view::npos) {
        return OutOfInput("a quoted value");
    }
    paValue = fText.substr(fAt + 1, end - fAt - 1);
    fAt = end + 1;
    return true;
}

bool Walk::DocumentType() {
    fAt += 9; // "<!DOCTYPE"
    // The name, an external identifier that is never fetched, then perhaps the internal subset.
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return OutOfInput("the document type declaration");
        }
        const char character = fText[fAt];
        std::string_view ignored;
        if (character == '>') {
            ++fAt;
            return true;
        }
        if (character == '"' || character == '\'') {
            if (!Quoted(ignored)) {
                return false;
            }
        } else if (character == '[') {
            ++fAt;
            break;
        } else if (IsNameStart(character)) {
            if (!Name(ignored)) {
                return false;
            }
        } else {
            return Fail(Stop::Broken, "unexpected character in the document type declaration");
        }
    }
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return OutOfInput("the internal subset");
        }
        bool ok = true;
        if (fText[fAt] == ']') {
            ++fAt;
            SkipSpace();
            if (AtEnd()) {
                return OutOfInput("the document type declaration");
            }
            if (fText[fAt] != '>') {
                return Fail(Stop::Broken, "'>' was expected after the internal subset");
            }
            ++fAt;
            return true;
        }
        if (LooksAt("<!--")) {
            ok = Comment();
        } else if (LooksAt("<?")) {
            ok = ProcessingInstruction(false);
        } else if (LooksAt("<!")) {
            ok = MarkupDeclaration();
        } else if (fText[fAt] == '%') {
            // A parameter entity's reference: never expanded.
            const std::size_t end = fText.find(';', fAt);
            if (end == std::string_view::npos) {
                return OutOfInput("a reference");
            }
            fAt = end + 1;
        } else {
            return Fail(Stop::Broken, "unexpected text in the internal subset");
        }
        if (!ok) {
            return false;
        }
    }
}

bool Walk::MarkupDeclaration() {
    const bool entity = LooksAt("<!ENTITY");
    fAt += 2;
    std::string_view keyword;
    if (!Name(keyword)) {
        return false;
    }
    // Beyond the keyword, only an entity's name is looked at; the rest is stepped over.
    if (keyword != "ENTITY" && keyword != "ELEMENT" && keyword != "ATTLIST" &&
        keyword != "NOTATION") {
        return Fail(Stop::Broken, "unknown declaration '" + std::string(keyword) + "'");
    }
    if (entity) {
        SkipSpace();
        if (AtEnd()) {
            return OutOfInput("an entity declaration");
        }
        // A '%' marks a parameter entity, which no '&' reference can name, so it is not recorded.
        if (fText[fAt] != '%') {
            std::string_view name;
            if (!Name(name)) {
                return false;
            }
            fDeclared.insert(name);
        }
    }
    // The rest up to its '>', quoted values skipped whole, for they may hold '>'.
    for (;;) {
        if (AtEnd()) {
            return OutOfInput("a declaration");
        }
        const char character = fText[fAt];
        if (character == '>') {
            ++fAt;
            return true;
        }
        if (character == '"' || character == '\'') {
            std::string_view ignored;
            // In <!ENTITY a "x > y"> this passes over the inner '>', which would otherwise end the
            // declaration too early.
            if (!Quoted(ignored)) {
                return false;
            }
        } else if (character == '<') {
            return Fail(Stop::Broken, "'<' inside a declaration");
        } else {
            ++fAt;
        }
    }
}

} // namespace

Description ReadDescriptionStart(std::string_view paBytes, std::uint64_t paFileBytes) {
    const bool cut = paFileBytes > paBytes.size();
    Description description;
    DescriptionBuilder builder(description);
    // Kept until the function returns, because the walk holds views of its text.
    const DescriptionText text = DecodeDescriptionText(paBytes, cut);
    if (!text.IsText) {
        builder.Fail(DescriptionStatus::NotText, text.Line, text.What);
        return description;
    }
    const std::string_view xml = text.Text();
    // True for no characters at all as well. Tested before the walk, which would call such a text
    // broken.
    if (std::all_of(xml.begin(), xml.end(), IsSpace)) {
        builder.Fail(DescriptionStatus::Empty, 0, {});
        return description;
    }
    Walk walk(xml, builder);
    const Stop stop = walk.Run();
    // Both conditions are needed: a whole file that ends early is not well-formed, and broken
    // markup fails even in a file read in part.
    if (stop == Stop::OutOfInput && cut) {
        walk.CloseOpenElements();
    } else if (stop != Stop::None) {
        // Fail also discards the fields gathered so far.
        builder.Fail(stop == Stop::Refused ? DescriptionStatus::Refused
                                           : DescriptionStatus::NotWellFormed,
                     walk.StopLine(), walk.StopWhat());
        return description;
    }
    if (cut) {
        builder.NoteFileCut(paFileBytes);
    }
    if (walk.ValueCut()) {
        builder.NoteValueCut();
    }
    // Removes the fields that were reserved but never got a value.
    builder.Finish();
    return description;
}

Description ReadDescription(std::string_view paBytes) {
    // The full size goes along, so input beyond the bound counts as cut: of 1500000 bytes the
    // first 1048576 are read, and the note names 1500000.
    return ReadDescriptionStart(paBytes.substr(0, DescriptionFileBytes), paBytes.size());
}
