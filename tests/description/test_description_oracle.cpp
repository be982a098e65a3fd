// The description reader against Qt's XML reader as the oracle: for well-formed descriptions
// without a DTD, a table and many made by a seeded generator, the fields built here from
// QXmlStreamReader's tokens by the same naming rule must equal the reader's.

#include "DescriptionLimits.h"
#include "DescriptionReader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Holds a space back until the next non-blank character arrives, so leading and trailing blanks
// never reach the result and inner runs shrink to one space: "  two \n words " gives "two words".
// Only the four XML whitespace characters count, and all are ASCII, so going byte by byte cannot
// split a UTF-8 sequence.
std::string Collapsed(const std::string &paText) {
    std::string out;
    bool space = false;
    for (const char character : paText) {
        if (character == ' ' || character == '\t' || character == '\n' || character == '\r') {
            space = !out.empty();
        } else {
            if (space) {
                out += ' ';
            }
            space = false;
            out += character;
        }
    }
    return out;
}

// Effects: the fields by Qt's reader; none when it finds the XML broken.
std::optional<Fields> OracleFields(const std::string &paXml) {
    QXmlStreamReader reader(QByteArray::fromStdString(paXml));
    // An element whose end tag has not been read yet. Field is an index, not a pointer, because
    // the vector it refers to keeps growing and may move its items.
    struct Open {
        std::string Path;
        std::size_t Field;
        std::string Text;
    };
    std::vector<Open> open;
    // One slot per element, taken at its start tag, plus one for each attribute with a value. A
    // slot stays empty when its element turns out to have no text, and is then left out of the
    // result.
    std::vector<std::optional<std::pair<std::string, std::string>>> fields;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const std::string name = reader.qualifiedName().toString().toStdString();
            std::string path = name;
            if (!open.empty()) {
                path = open.back().Path + DescriptionElementJoin + name;
                // A child parts the text around it, while comments and processing instructions do
                // not: "one<b>two</b>three<!-- c -->four" gives the parent "one threefour". This
                // must come before the push below, while the back of the stack is still the
                // parent.
                open.back().Text += ' ';
            }
            // Reserving the slot here puts an element's field ahead of those of its attributes and
            // children, although its text is complete only at the end tag.
            fields.emplace_back();
            open.push_back({path, fields.size() - 1, {}});
            // Namespace declarations are Qt's namespaceDeclarations(), not attributes.
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const std::string value = Collapsed(attribute.value().toString().toStdString());
                if (!value.empty()) {
                    fields.emplace_back(
                        std::make_pair(path + DescriptionAttributeJoin +
                                           attribute.qualifiedName().toString().toStdString(),
                                       value));
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // The text of one element can arrive in several tokens, such as around a comment or
            // CDATA section, so it is appended and collapsed only once, at the end tag.
            open.back().Text += reader.text().toString().toStdString();
            break;
        case QXmlStreamReader::EndElement: {
            const std::string value = Collapsed(open.back().Text);
            if (!value.empty()) {
                fields[open.back().Field] = std::make_pair(open.back().Path, value);
            }
            open.pop_back();
            break;
        }
        default:
            break;
        }
    }
    // atEnd() also turns true on an error, so the loop can end early with fields already gathered;
    // these are dropped.
    if (reader.hasError()) {
        return std::nullopt;
    }
    Fields result;
    for (const auto &field : fields) {
        if (field) {
            result.push_back(*field);
        }
    }
    return result;
}

Fields ReaderFields(const std::string &paXml, std::string &paProblem) {
    const Description description = ReadDescription(paXml);
    paProblem = description.Problem();
    Fields fields;
    for (std::size_t index = 0; index < description.FieldCount(); ++index) {
        const Description::Field field = description.FieldAt(index);
        fields.emplace_back(field.Name, field.Value);
    }
    return fields;
}

// Effects: how many fields the oracle found.
std::size_t ExpectAsOracle(const std::string &paXml) {
    const std::optional<Fields> expected = OracleFields(paXml);
    EXPECT_TRUE(expected.has_value()) << "the oracle finds it broken:\n" << paXml;
    // The ASSERT macros need a function returning void, so the missing value is caught by hand
    // before it is dereferenced below.
    if (!expected) {
        return 0;
    }
    std::string problem;
    const Fields fields = ReaderFields(paXml, problem);
    EXPECT_EQ(problem, "") << paXml;
    EXPECT_EQ(fields, *expected) << paXml;
    return expected->size();
}

TEST(DescriptionOracle, TheTableReadsAsQtReadsIt) {
    // A \x escape takes in every hex digit that follows, so a literal has to be split where a
    // letter from a to f or a digit comes right after one.
    const char *const table[] = {
        "<Event><Camera id='2'>North</Camera><Plate>TJ-501</Plate></Event>",
        "<?xml version='1.0' encoding='UTF-8'?>\n<a>\r\n  <b x=\"1\"\ty='two  words'/>\n</a>\n",
        "<a>one<b>two</b>three<!-- c -->four<?pi x?>five</a>",
        "<a><![CDATA[<not markup> & ]]>text<![CDATA[]]></a>",
        "<a t='&lt;&gt;&amp;&apos;&quot;'>&#65;&#x42;&#x20AC;&#128512;&#9;&#xA;</a>",
        "<ev:Event xmlns:ev='urn:e' xmlns='urn:d'><ev:Plate ev:read='1' plain='p'>AB</ev:Plate>"
        "<Other>o</Other></ev:Event>",
        "<Kamera \xC5\x9Ctato='\xC3\xA9t\xC3\xA9'>Z\xC3\xBCrich \xE2\x82\xAC "
        "\xF0\x9F\x98\x80</Kamera>",
        "<a>\n\t<b/>\n\t<c></c>\n</a>",
        "<a x=''>   </a>",
        "<a><a><a>deep</a></a></a>",
        "<_x.y-z a.b='1' c-d='2'/>",
        "<!-- before --><?before?><a>x</a><!-- after -->\n",
        "<a>&#32;&#32;spaced&#32;</a>",
        "\xEF\xBB\xBF<a>marked</a>",
    };
    for (const char *xml : table) {
        ExpectAsOracle(xml);
    }
}

// Makes well-formed descriptions without a DTD from a seed: elements nested up to a few levels,
// attributes, namespaced names, text with whitespace, references, CDATA, comments and PIs.
class Generator {
public:
    explicit Generator(std::uint32_t paSeed) : fRandom(paSeed) {}

    std::string Document() {
        std::string xml;
        if (Chance(2)) {
            // XML allows the declaration only at the very start, so it goes in before any
            // whitespace or comment.
            xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
            xml += Space();
        }
        if (Chance(4)) {
            xml += "<!-- head -->\n";
        }
        // Decided before the root is written, because Name() and Element() both read it, and it
        // holds for the whole document.
        fNamespaces = Chance(3);
        Element(xml, 0, true);
        if (Chance(4)) {
            xml += "\n<?tail x?>\n";
        }
        return xml;
    }

private:
    bool Chance(int paOneIn) { return Pick(paOneIn) == 0; }
    // Both bounds are inclusive, hence the minus one: Pick(6) gives 0 to 5. The count must be at
    // least 1, or the range would be invalid.
    int Pick(int paCount) { return std::uniform_int_distribution<int>(0, paCount - 1)(fRandom); }

    std::string Name() {
        static const char *const names[] = {
            "Event",   "Camera", "Start",       "End",
            "Trigger", "Plate",  "Speed",       "a",
            "Object",  "Kind",   "Confidence",  "x_1",
            "d-e.f",   "Kamera", "\xC3\x89tat", "\xD0\x9A\xD0\xB0\xD0\xBC"};
        std::string name = names[Pick(sizeof names / sizeof *names)];
        // The prefix appears only when the root declares it, since an undeclared one is an error
        // to Qt. The root itself may carry it, as its own tag holds the declaration.
        if (fNamespaces && Chance(3)) {
            name = "ev:" + name;
        }
        return name;
    }

    std::string Space() {
        static const char *const spaces[] = {"", " ", "\n", "\t", "\r\n", "  \n  "};
        // The count must match the number of entries above.
        return spaces[Pick(6)];
    }

    // Joins up to five pieces, each harmless in any order: no bare "&" or "<", and no "]", so
    // "]]>" can never form and end a CDATA section early. Content passes 0 as the quote.
    std::string Text(bool paInAttribute, char paQuote) {
        static const char *const pieces[] = {"plate",
                                             "TJ-501",
                                             " ",
                                             "  ",
                                             "\n",
                                             "\t",
                                             "\r\n",
                                             "42",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "&amp;",
                                             "&lt;",
                                             "&gt;",
                                             "&quot;",
                                             "&apos;",
                                             "&#65;",
                                             "&#x20AC;",
                                             "&#32;",
                                             "&#10;",
                                             ">",
                                             "North gate",
                                             "0.93",
                                             "-",
                                             "/",
                                             "=",
                                             "'",
                                             "\""};
        std::string text;
        const int count = Pick(6);
        for (int piece = 0; piece < count; ++piece) {
            std::string chosen = pieces[Pick(sizeof pieces / sizeof *pieces)];
            // Only the enclosing quote would end the value, so it becomes a reference; the other
            // kind stays as it is.
            if (paInAttribute && chosen.size() == 1 && chosen[0] == paQuote) {
                chosen = paQuote == '"' ? "&quot;" : "&apos;";
            }
            text += chosen;
        }
        return text;
    }

    void Element(std::string &paXml, int paDepth, bool paRoot) {
        const std::string name = Name();
        paXml += "<" + name;
        if (paRoot && fNamespaces) {
            paXml += " xmlns:ev=\"urn:orvanta:event\"";
            if (Chance(2)) {
                paXml += " xmlns=\"urn:orvanta:default\"";
            }
        }
        static const char *const attributeNames[] = {"id", "type", "unit", "ev:read", "at"};
        const int attributes = Pick(4);
        const int firstAttribute = Pick(5);
        for (int index = 0; index < attributes; ++index) {
            // Taking neighbours from the list, wrapping at its end, keeps the names distinct, as
            // XML forbids repeated attributes: a start of 4 with three attributes gives "at",
            // "id", "type". The "read" used without namespaces is not in the list, so it cannot
            // clash either.
            std::string attribute = attributeNames[(firstAttribute + index) % 5];
            if (!fNamespaces && attribute.rfind("ev:", 0) == 0) {
                attribute = "read";
            }
            const char quote = Chance(2) ? '"' : '\'';
            paXml +=
                (Chance(3) ? "\n  " : " ") + attribute + "=" + quote + Text(true, quote) + quote;
        }
        if (Chance(6)) {
            paXml += Space() + "/>";
            return;
        }
        paXml += ">";
        const int parts = Pick(6);
        for (int part = 0; part < parts; ++part) {
            // Below depth 4 half of the draws, 3 to 5, add a child; at depth 4 only 0 to 2 are
            // possible, which ends the recursion at five levels with the root.
            switch (Pick(paDepth < 4 ? 6 : 3)) {
            case 0:
                paXml += Text(false, 0);
                break;
            case 1:
                // Inside CDATA the "<b>" and "&amp;" are plain characters, so both readers must
                // leave them undecoded.
                paXml += Chance(2) ? "<![CDATA[" + Text(false, 0) + " <b>&amp;]]>" : "<!-- c -->";
                break;
            case 2:
                paXml += Chance(2) ? "<?pi data?>" : Space();
                break;
            default:
                Element(paXml, paDepth + 1, false);
                break;
            }
        }
        paXml += "</" + name + Space() + ">";
    }

    // One sequence feeds all documents, so adding or removing a single draw changes everything
    // generated after it.
    std::mt19937 fRandom;
    bool fNamespaces = false;
};

TEST(DescriptionOracle, GeneratedDescriptionsReadAsQtReadsThem) {
    Generator generator(20270103);
    constexpr int documents = 3000;
    std::size_t fields = 0;
    for (int document = 0; document < documents; ++document) {
        fields += ExpectAsOracle(generator.Document());
        if (::testing::Test::HasFailure()) {
            return; // the first difference says enough
        }
    }
    // The generator makes descriptions worth comparing, not mostly empty ones.
    EXPECT_GT(fields, 3u * documents);
}

} // namespace
