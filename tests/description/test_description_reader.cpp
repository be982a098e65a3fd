// The description reader on a table of descriptions, the bounds that keep outside input small,
// and reading from files.

#include "DescriptionLimits.h"
#include "DescriptionReader.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Copies the fields out in the order the reader gives them, so one comparison of two lists checks
// names, values, order and count together. A field that is right but out of place fails as well.
Fields FieldsOf(const Description &paDescription) {
    Fields fields;
    for (std::size_t index = 0; index < paDescription.FieldCount(); ++index) {
        const Description::Field field = paDescription.FieldAt(index);
        // The pair builds its own strings from the field, so the list does not depend on the
        // description once it is returned.
        fields.emplace_back(field.Name, field.Value);
    }
    return fields;
}

struct Case {
    const char *Title;
    // A std::string rather than a C string, because some rows hold NUL bytes. Those rows must pass
    // the length by hand, as a plain literal would end at the first NUL: "<a>\n\0</a>" is 3 + 1 +
    // 1 + 4 = 9 bytes.
    std::string Bytes;
    DescriptionStatus Status;
    Fields Expected;       // Read: the fields
    int Line = 0;          // not Read: the line where it stopped (0: no line)
    const char *What = ""; // not Read: words the problem holds
};

// The declaration follows the opening parenthesis directly, since XML allows it only at the very
// start of a document and a line break there would come before it. The Trigger text runs over a
// line end on purpose, so that collapsing must handle line breaks as well as spaces. The file test
// at the end reads the same text from disk.
const std::string Sample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by the recorder -->
<Event type="plate">
  <Camera id="2">North gate</Camera>
  <Start>2026-12-14T22:15:00</Start>
  <Trigger>plate   read
  </Trigger>
  <Plate confidence="0.93">TJ-501</Plate>
  <Object><Kind>car</Kind><Speed unit="km/h">42</Speed></Object>
</Event>
)";

// Built on the first call and kept for the rest of the run, so the reference stays valid. An
// element's text comes before its attributes, and both before its children. In the mixed text row,
// a is listed ahead of its child b although its text ends later: "one", a space where b stood,
// then "three" and "four" joined directly across the comment, giving "one threefour".
const std::vector<Case> &Cases() {
    static const std::vector<Case> cases = {
        {"nested, attributes, whitespace collapsed",
         Sample,
         DescriptionStatus::Read,
         {{"Event @type", "plate"},
          {"Event \u203a Camera", "North gate"},
          {"Event \u203a Camera @id", "2"},
          {"Event \u203a Start", "2026-12-14T22:15:00"},
          {"Event \u203a Trigger", "plate read"},
          {"Event \u203a Plate", "TJ-501"},
          {"Event \u203a Plate @confidence", "0.93"},
          {"Event \u203a Object \u203a Kind", "car"},
          {"Event \u203a Object \u203a Speed", "42"},
          {"Event \u203a Object \u203a Speed @unit", "km/h"}}},
        {"mixed text joins around a child with a space",
         "<a>one<b>two</b>three<!-- c -->four</a>",
         DescriptionStatus::Read,
         {{"a", "one threefour"}, {"a \u203a b", "two"}}},
        {"namespaces: prefixes kept, declarations no fields",
         "<ev:Event xmlns:ev=\"urn:x\" xmlns=\"urn:y\"><ev:Plate ev:read=\"yes\">AB 1</ev:Plate>"
         "</ev:Event>",
         DescriptionStatus::Read,
         {{"ev:Event \u203a ev:Plate", "AB 1"}, {"ev:Event \u203a ev:Plate @ev:read", "yes"}}},
        {"CDATA is text, markup in it too",
         "<a><![CDATA[ <b>&amp; ]]>  x</a>",
         DescriptionStatus::Read,
         {{"a", "<b>&amp; x"}}},
        {"predefined entities and character references",
         "<a t='&apos;&quot;&#x41;&#66;'>&lt;&gt;&amp; &#x20AC;&#10;&#x1F600;</a>",
         DescriptionStatus::Read,
         {{"a", "<>& \u20ac \U0001F600"}, {"a @t", "'\"AB"}}},
        {"comments and processing instructions left out",
         "<?xml version='1.0'?><?style x?><a><?pi data?>x<!-- y --></a><!-- after --><?end?>",
         DescriptionStatus::Read,
         {{"a", "x"}}},
        {"elements of whitespace alone make no field",
         "<a>\n  <b>  </b>\t<c/>\r\n</a>",
         DescriptionStatus::Read,
         {}},
        {"UTF-8 byte order mark",
         "\xEF\xBB\xBF<a>\xC3\xA9t\xC3\xA9</a>",
         DescriptionStatus::Read,
         {{"a", "\xC3\xA9t\xC3\xA9"}}},
        {"UTF-16 little-endian with its mark",
         std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18),
         DescriptionStatus::Read,
         {{"a", "\xC3\xA9"}}},
        {"UTF-16 big-endian with its mark, a pair of surrogates",
         std::string("\xFE\xFF\0<\0a\0>\xD8\x3D\xDE\x00\0<\0/\0a\0>", 20),
         DescriptionStatus::Read,
         {{"a", "\U0001F600"}}},
        {"ISO-8859-1 as declared",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Z\xFCrich</a>",
         DescriptionStatus::Read,
         {{"a", "Z\xC3\xBCrich"}}},
        {"windows-1252 as declared",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 5</a>",
         DescriptionStatus::Read,
         {{"a", "\xE2\x82\xAC 5"}}},
        {"a declared entity stays as written",
         "<!DOCTYPE a [<!ENTITY site \"North\">]><a>&site; gate</a>",
         DescriptionStatus::Read,
         {{"a", "&site; gate"}}},
        {"an external entity naming a local file is never read",
         "<!DOCTYPE a [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><a>&secret;</a>",
         DescriptionStatus::Read,
         {{"a", "&secret;"}}},
        {"an external DTD is never fetched",
         "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a x='1'/>",
         DescriptionStatus::Read,
         {{"a @x", "1"}}},
        {"empty", "", DescriptionStatus::Empty, {}},
        {"whitespace alone is empty", " \n\t\r\n", DescriptionStatus::Empty, {}},
        {"NUL bytes", std::string("<a>\n\0</a>", 9), DescriptionStatus::NotText, {}, 2, "NUL"},
        {"binary garbage", "\x89PNG\r\n\x1A\n\x00\x01", DescriptionStatus::NotText, {}, 1, ""},
        {"invalid UTF-8", "<a>\n\n\xC3\x28</a>", DescriptionStatus::NotText, {}, 3, "UTF-8"},
        {"an overlong UTF-8 form", "<a>\xC0\xBC</a>", DescriptionStatus::NotText, {}, 1, "UTF-8"},
        {"a control character", "<a>\x07</a>", DescriptionStatus::NotText, {}, 1, "U+0007"},
        {"an encoding not read",
         "<?xml version='1.0' encoding='EBCDIC-US'?><a/>",
         DescriptionStatus::NotText,
         {},
         1,
         "ebcdic-us"},
        {"a lone UTF-16 surrogate",
         std::string("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18),
         DescriptionStatus::NotText,
         {},
         1,
         "surrogate"},
        {"end tag that does not match",
         "<a>\n<b>\n</c>\n</a>",
         DescriptionStatus::NotWellFormed,
         {},
         3,
         "does not match"},
        {"element never closed",
         "<a>\n<b>x</b>\n",
         DescriptionStatus::NotWellFormed,
         {},
         3,
         "ends inside element 'a'"},
        {"attribute twice", "<a x='1' x='2'/>", DescriptionStatus::NotWellFormed, {}, 1, "twice"},
        {"attribute without quotes", "<a x=1/>", DescriptionStatus::NotWellFormed, {}, 1, "quoted"},
        {"'<' in an attribute", "<a x='<'/>", DescriptionStatus::NotWellFormed, {}, 1, "'<'"},
        {"undeclared entity",
         "<a>\n&nbsp;</a>",
         DescriptionStatus::NotWellFormed,
         {},
         2,
         "'nbsp' is not declared"},
        {"a bare ampersand", "<a>R&D</a>", DescriptionStatus::NotWellFormed, {}, 1, ""},
        {"a reference to no character",
         "<a>&#0;</a>",
         DescriptionStatus::NotWellFormed,
         {},
         1,
         "character reference"},
        {"text after the root",
         "<a/>\nmore",
         DescriptionStatus::NotWellFormed,
         {},
         2,
         "after the root"},
        {"two roots", "<a/><b/>", DescriptionStatus::NotWellFormed, {}, 1, "second root"},
        {"text before the root",
         "hello <a/>",
         DescriptionStatus::NotWellFormed,
         {},
         1,
         "before the root"},
        {"no element", "<!-- nothing -->", DescriptionStatus::NotWellFormed, {}, 1, "no element"},
        {"a late XML declaration",
         "<a><?xml version='1.0'?></a>",
         DescriptionStatus::NotWellFormed,
         {},
         1,
         "declaration"},
        {"']]>' in text", "<a>x]]>y</a>", DescriptionStatus::NotWellFormed, {}, 1, "']]>'"},
        {"'--' in a comment",
         "<a><!-- x -- y --></a>",
         DescriptionStatus::NotWellFormed,
         {},
         1,
         "'--'"},
        {"an unclosed CDATA",
         "<a><![CDATA[x</a>",
         DescriptionStatus::NotWellFormed,
         {},
         1,
         "CDATA"},
        {"a name too long",
         "<a" + std::string(DescriptionNameBytes, 'n') + "/>",
         DescriptionStatus::Refused,
         {},
         1,
         "longer than"},
    };
    return cases;
}

// Runs each row through ReadDescription. A row that is Read must come without a problem or a note,
// so none of the rows may reach a bound that trims. Any other row must give no fields at all, even
// where elements before the break were complete, as b is in "<a>\n<b>x</b>\n".
TEST(DescriptionReader, ReadsTheTable) {
    for (const Case &item : Cases()) {
        // Adds the row's title to each failure inside this pass of the loop. The checks are EXPECT
        // and not ASSERT, so one bad row does not hide those after it.
        SCOPED_TRACE(item.Title);
        const Description description = ReadDescription(item.Bytes);
        EXPECT_EQ(description.Status(), item.Status) << description.Problem();
        if (item.Status == DescriptionStatus::Read) {
            EXPECT_EQ(FieldsOf(description), item.Expected);
            EXPECT_EQ(description.Problem(), "");
            EXPECT_EQ(description.Notes(), "");
        } else {
            EXPECT_EQ(description.FieldCount(), 0u);
            EXPECT_EQ(description.Line(), item.Line) << description.Problem();
            // Looks for a few words within the problem, so most wording can change without
            // touching the table. The next test holds two messages to their exact text.
            EXPECT_NE(description.Problem().find(item.What), std::string::npos)
                << description.Problem();
        }
    }
}

TEST(DescriptionReader, SaysWhereItStoppedAsAPersonReadsIt) {
    EXPECT_EQ(ReadDescription("<a>\n</b>").Problem(),
              "not well-formed at line 2: end tag 'b' does not match 'a'");
    EXPECT_EQ(ReadDescription("").Problem(), "empty");
}

// Makes paDepth elements inside one another with a single "x" in the innermost; Nested(2) is
// "<e><e>x</e></e>". The outer elements have no text or attributes, so however deep it goes there
// is one field at most.
std::string Nested(std::size_t paDepth) {
    std::string xml;
    for (std::size_t level = 0; level < paDepth; ++level) {
        xml += "<e>";
    }
    xml += "x";
    for (std::size_t level = 0; level < paDepth; ++level) {
        xml += "</e>";
    }
    return xml;
}

// Checks both sides of the bound: DescriptionDepth levels are read and one more is refused. Too
// much depth refuses the whole description, unlike too many fields or too long a value, which are
// trimmed and noted. At 200000 levels the start tags take 600,000 bytes, so the depth bound is met
// before the cut at the first megabyte could end the reading.
TEST(DescriptionReader, NestingIsBounded) {
    const Description deepest = ReadDescription(Nested(DescriptionDepth));
    ASSERT_EQ(deepest.Status(), DescriptionStatus::Read) << deepest.Problem();
    ASSERT_EQ(deepest.FieldCount(), 1u);
    EXPECT_EQ(deepest.FieldAt(0).Value, "x");

    const Description deeper = ReadDescription(Nested(DescriptionDepth + 1));
    EXPECT_EQ(deeper.Status(), DescriptionStatus::Refused);
    EXPECT_NE(deeper.Problem().find("deeper than"), std::string::npos);
    // Far deeper is refused as soon, without a stack that grows with it.
    EXPECT_EQ(ReadDescription(Nested(200000)).Status(), DescriptionStatus::Refused);
}

// Each f element has one attribute and no text, so it makes exactly one field, whose value is its
// own number. The last field kept must therefore hold DescriptionFields - 1, which shows that the
// first fields are kept and the ones at the end dropped.
TEST(DescriptionReader, FieldsAreBoundedWithANote) {
    std::string xml = "<a>";
    for (std::size_t field = 0; field < DescriptionFields + 500; ++field) {
        xml += "<f n='" + std::to_string(field) + "'/>";
    }
    xml += "</a>";
    const Description description = ReadDescription(xml);
    ASSERT_EQ(description.Status(), DescriptionStatus::Read);
    EXPECT_EQ(description.FieldCount(), DescriptionFields);
    EXPECT_EQ(description.FieldAt(DescriptionFields - 1).Value,
              std::to_string(DescriptionFields - 1));
    EXPECT_TRUE(description.FieldsDropped());
    EXPECT_NE(description.Notes().find("fields kept"), std::string::npos);
}

TEST(DescriptionReader, ValuesAreCutAtACharacterWithANote) {
    // Two-byte characters, placed so that the bound falls inside one.
    std::string text = "x";
    // After the leading "x" each character ends at an odd offset: 1, 3, 5 and so on. An even bound
    // therefore falls inside a character, and the cut must step back one byte: with a bound of 10,
    // "x" and four characters make 9 bytes and the fifth would end at 11. The expected size of
    // DescriptionValueBytes - 1 holds only while that bound is even.
    while (text.size() < DescriptionValueBytes * 2) {
        text += "\xC3\xA9";
    }
    // The same long text serves as attribute and as element text, because both kinds of value must
    // be cut by the same rule.
    const Description description = ReadDescription("<a v='" + text + "'>" + text + "</a>");
    ASSERT_EQ(description.Status(), DescriptionStatus::Read);
    ASSERT_EQ(description.FieldCount(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        const std::string_view value = description.FieldAt(index).Value;
        EXPECT_EQ(value.size(), DescriptionValueBytes - 1);
        EXPECT_EQ(value, std::string_view(text).substr(0, DescriptionValueBytes - 1));
    }
    EXPECT_TRUE(description.ValuesCut());
    EXPECT_NE(description.Notes().find("values cut"), std::string::npos);
}

// Each entity names the one below it ten times, so the size grows tenfold a level: lol is 3 bytes,
// lol1 would be 30, lol2 300 and lol9 3,000,000,000. The reader leaves references to declared
// entities as written, in text and in attributes alike, so none of this growth takes place.
TEST(DescriptionReader, BillionLaughsCostsNothing) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        xml += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) {
            // Level 1 refers to the plain "lol", which has no number; level 2 refers to lol1, and
            // so on up.
            xml += "&lol" + (level == 1 ? std::string() : std::to_string(level - 1)) + ";";
        }
        xml += "\">\n";
    }
    xml += "]>\n<lolz a='&lol9;'>&lol9;</lolz>\n";

    const Description description = ReadDescription(xml);
    ASSERT_EQ(description.Status(), DescriptionStatus::Read) << description.Problem();
    EXPECT_EQ(FieldsOf(description), (Fields{{"lolz", "&lol9;"}, {"lolz @a", "&lol9;"}}));
    // Expanded, it would be 3 GB and take minutes; read, it keeps a few bytes of its own, and
    // nothing was expanded for it to take long.
    EXPECT_LT(description.MemoryBytes(), 4 * xml.size());
}

TEST(DescriptionReader, AnExternalEntityNamingAFileNeverShowsIt) {
    const TemporaryFolder folder;
    const std::string secretPath = folder.Path() + "/secret.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before anything reads it.
    std::ofstream(secretPath) << "the secret words";
    const std::string xml = "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secretPath +
                            "\">\n"
                            "<!ENTITY u SYSTEM \"file://" +
                            secretPath +
                            "\">]>\n"
                            "<a x='&u;'>&s; and &u;<b>&s;</b></a>";
    std::ofstream(folder.Path() + "/d.xml") << xml;
    // Runs the same checks on the text given directly and on the text read from a file beside the
    // secret one, where a relative name could also be found.
    for (const Description &description :
         {ReadDescription(xml), ReadDescriptionFile(folder.Path() + "/d.xml")}) {
        ASSERT_EQ(description.Status(), DescriptionStatus::Read) << description.Problem();
        ASSERT_EQ(description.FieldCount(), 3u);
        for (std::size_t index = 0; index < description.FieldCount(); ++index) {
            EXPECT_EQ(description.FieldAt(index).Value.find("secret"), std::string::npos);
        }
    }
}

TEST(DescriptionReader, ALargeFileIsReadToItsFirstMegabyte) {
    const TemporaryFolder folder;
    const std::string path = folder.Path() + "/large.xml";
    // 50 MB of plates, made here so that no such file stays about.
    std::size_t written = 0;
    std::size_t platesInFirst = 0;
    {
        // The block around the stream closes it before the file is read; otherwise its last bytes
        // could still be in the buffer and the size in the note would not match.
        std::ofstream file(path, std::ios::binary);
        const std::string head = "<Event>\n";
        file << head;
        written = head.size();
        const std::string plate = "  <Plate>TJ-501</Plate>\n";
        while (written < 50u * 1024 * 1024) {
            file << plate;
            written += plate.size();
            // Counts a plate only if it lies wholly within the bound, so one cut in two is left
            // out.
            if (written <= DescriptionFileBytes) {
                ++platesInFirst;
            }
        }
        file << "</Event>\n";
        // The length of the closing line just written, 8 characters and the line feed. The two
        // must change together, because the note is compared with the exact file size: 8 +
        // 2,184,533 plates of 24 bytes + 9 = 52,428,809.
        written += 9;
    }
    const Description description = ReadDescriptionFile(path);
    ASSERT_EQ(description.Status(), DescriptionStatus::Read) << description.Problem();
    EXPECT_TRUE(description.FileCut());
    // Both notes are expected, joined by a semicolon, the file's before the fields'. So the first
    // megabyte must hold more plates than DescriptionFields, or the second note would be absent.
    EXPECT_EQ(description.Notes(), "only the first 1 MB of " + std::to_string(written) +
                                       " bytes read; only the first " +
                                       std::to_string(DescriptionFields) + " fields kept");
    EXPECT_EQ(description.FieldCount(), std::min(platesInFirst, DescriptionFields));
    // Measured against the bound and not the file, so holding the 50 MB in the description would
    // fail.
    EXPECT_LT(description.MemoryBytes(), 2 * DescriptionFileBytes);
}

TEST(DescriptionReader, ACutInsideACharacterOrTagEndsTheFieldsCleanly) {
    // The bound falls inside a two-byte character, within an element's text.
    std::string xml = "<a><b>x</b><c>";
    // Fills up to one byte short of the bound, so the first byte of the next character is the last
    // one inside and its second byte falls outside. The element c is still open there, yet what
    // was read of its text counts as a field.
    while (xml.size() < DescriptionFileBytes - 1) {
        xml += 'y';
    }
    xml += "\xC3\xA9\xC3\xA9</c></a>";
    const Description description = ReadDescription(xml);
    ASSERT_EQ(description.Status(), DescriptionStatus::Read) << description.Problem();
    ASSERT_EQ(description.FieldCount(), 2u);
    EXPECT_EQ(description.FieldAt(0).Value, "x");
    EXPECT_EQ(description.FieldAt(1).Value, std::string(DescriptionValueBytes, 'y'));
    EXPECT_TRUE(description.FileCut());

    // The bound may fall inside any markup; whatever it cuts short ends the fields.
    for (const std::string tail : {"<c", "<!-", "<![CDA", "<c d='e", "&am", "&#x4", "</a", "<?p"}) {
        SCOPED_TRACE(tail);
        std::string cut = "<a><b>x</b>";
        // Pads with spaces so that the tail's last byte is the last one within the bound. The
        // start is 11 bytes, so "<c" gets DescriptionFileBytes - 13 spaces. Whitespace alone makes
        // no field, so the padding adds nothing to the result.
        cut += std::string(DescriptionFileBytes - cut.size() - tail.size(), ' ');
        cut += tail + "more beyond the bound</a>";
        const Description ended = ReadDescription(cut);
        ASSERT_EQ(ended.Status(), DescriptionStatus::Read) << ended.Problem();
        ASSERT_GE(ended.FieldCount(), 1u);
        // Text of a would be listed before its child b, so finding "x" first also shows that the
        // broken tail was not taken as text of a.
        EXPECT_EQ(ended.FieldAt(0).Value, "x");
        EXPECT_TRUE(ended.FileCut());
    }

    // Within the bound, the same break is not well-formed.
    EXPECT_EQ(ReadDescription("<a><b>x</b><c>yy").Status(), DescriptionStatus::NotWellFormed);
}

// A file that cannot be read gives a Description like any other, with its own status and a problem
// made of a fixed start and the reason. For a missing or locked file the reason is the system's
// own error text.
TEST(DescriptionReader, FilesThatCannotBeReadSayWhy) {
    const TemporaryFolder folder;
    const Description missing = ReadDescriptionFile(folder.Path() + "/missing.xml");
    EXPECT_EQ(missing.Status(), DescriptionStatus::Unreadable);
    EXPECT_EQ(missing.Problem(), "cannot be read: No such file or directory");

    // A FIFO is never opened for reading, so nothing waits on a writer.
    const std::string fifo = folder.Path() + "/fifo.xml";
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // here does, so a reader that opened it first and checked its kind later would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadDescriptionFile(fifo).Problem(), "cannot be read: not a regular file");
    EXPECT_EQ(ReadDescriptionFile(folder.Path()).Problem(), "cannot be read: not a regular file");

    // Root may read a file whatever its mode, so under root the locked file would open and this
    // check would fail.
    if (::geteuid() != 0) {
        const std::string locked = folder.Path() + "/locked.xml";
        std::ofstream(locked) << "<a/>";
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(ReadDescriptionFile(locked).Problem(), "cannot be read: Permission denied");
    }

    const std::string good = folder.Path() + "/good.xml";
    std::ofstream(good) << Sample;
    const Description read = ReadDescriptionFile(good);
    // Reading from disk must give the same fields as reading the same bytes from memory.
    EXPECT_EQ(FieldsOf(read), FieldsOf(ReadDescription(Sample)));
    EXPECT_FALSE(read.FileCut());
}

TEST(DescriptionReader, KeepsAboutItsTextInMemory) {
    // Many fields with short values and long shared names: each name is kept once.
    std::string xml = "<Recording><Detections>";
    for (int index = 0; index < 200; ++index) {
        xml += "<Detection kind='car' confidence='0.9'>" + std::to_string(index) + "</Detection>";
    }
    xml += "</Detections></Recording>";
    const Description description = ReadDescription(xml);
    ASSERT_EQ(description.Status(), DescriptionStatus::Read);
    EXPECT_EQ(description.FieldCount(), 600u);
    // Each detection gives three fields, its text and two attributes, hence 600. Their full names
    // are 38, 44 and 50 bytes, so a copy for each field would take 200 * 132 = 26,400 bytes for
    // names alone. The text is 10,738 bytes and the limit 21,476, so the check fails if names are
    // not shared.
    EXPECT_LE(description.MemoryBytes(), 2 * xml.size());
}

} // namespace
