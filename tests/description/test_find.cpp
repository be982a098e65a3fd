// The find rule: a table of queries over a few sets, letter case, and the index's agreement with
// the rule for one set at a time.

#include "CaseFold.h"
#include "DescriptionReader.h"
#include "FindIndex.h"
#include "FindQuery.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Set {
    std::string Name;
    std::string Xml;
};

const std::vector<Set> &Sets() {
    static const std::vector<Set> sets = {
        {"north_0301_2215",
         "<Event><Camera id='2'>North gate</Camera><Start>2026-12-14T22:15:00</Start>"
         "<Trigger>plate</Trigger><Plate confidence='0.93'>TJ-501</Plate></Event>"},
        {"south_0301_2240",
         "<Event><Camera id='12'>South yard</Camera><Trigger>line crossing</Trigger>"
         "<Object kind='person'/></Event>"},
        {"yard_0302_0110",
         "<Event><Camera id='3'>Hof M\xC3\x9CLLER</Camera><Trigger>motion</Trigger>"
         "<Speed unit='km/h'>42</Speed><Note>\xC5\xBD\xC3\x84TVA \xCE\xA3\xCE\x9F\xCE\xA6"
         "\xCE\x99\xCE\x91 \xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90</Note></Event>"},
        {"gate_0302_0930", "not xml at all"},
        {"PLATE_test", ""},
    };
    return sets;
}

struct QueryCase {
    const char *Query;
    std::vector<std::string> Matches; // the names of the sets that match, in order
};

const std::vector<QueryCase> &Queries() {
    static const std::vector<QueryCase> cases = {
        {"",
         {"north_0301_2215", "south_0301_2240", "yard_0302_0110", "gate_0302_0930", "PLATE_test"}},
        {"   \t ",
         {"north_0301_2215", "south_0301_2240", "yard_0302_0110", "gate_0302_0930", "PLATE_test"}},
        // Plain words: a set's name or a value, case ignored.
        {"plate", {"north_0301_2215", "PLATE_test"}},
        {"NORTH", {"north_0301_2215"}},
        {"0302", {"yard_0302_0110", "gate_0302_0930"}},
        {"tj-501", {"north_0301_2215"}},
        {"gate", {"north_0301_2215", "gate_0302_0930"}},
        // Every word must hold, each anywhere.
        {"north plate", {"north_0301_2215"}},
        {"north motion", {}},
        {"yard crossing", {"south_0301_2240"}},
        // Field names are not values: "camera" alone is in no value or name.
        {"camera", {}},
        {"person", {"south_0301_2240"}},
        // name:value takes one field whose name holds the one and value the other.
        {"trigger:plate", {"north_0301_2215"}},
        {"camera:2", {"north_0301_2215", "south_0301_2240"}},
        {"CAMERA:north", {"north_0301_2215"}},
        {"plate:TJ-501", {"north_0301_2215"}},
        {"trigger:yard", {}},
        {"camera:plate", {}},
        {"@id:3", {"yard_0302_0110"}},
        {"speed:42 motion", {"yard_0302_0110"}},
        {"object:", {"south_0301_2240"}},
        {":crossing", {"south_0301_2240"}},
        // A word with ':' is plain text too: a time.
        {"22:15", {"north_0301_2215"}},
        // Letters beyond ASCII fold too: Latin-1, Latin Extended-A, Greek, Cyrillic.
        {"m\xC3\xBCller", {"yard_0302_0110"}},
        {"\xC5\xBE\xC3\xA4tva", {"yard_0302_0110"}},
        {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", {"yard_0302_0110"}},
        {"\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", {"yard_0302_0110"}},
        {"note:\xD0\xBC\xD0\xBE\xD1\x81", {"yard_0302_0110"}},
        // An unreadable description matches by name alone.
        {"xml", {}},
    };
    return cases;
}

TEST(Find, TheTableOfQueriesOverSets) {
    std::vector<Description> descriptions;
    FindIndex index;
    for (const Set &set : Sets()) {
        descriptions.push_back(ReadDescription(set.Xml));
        index.Add(set.Name, descriptions.back());
    }
    ASSERT_EQ(descriptions[0].Status(), DescriptionStatus::Read);
    ASSERT_EQ(descriptions[3].Status(), DescriptionStatus::NotWellFormed);
    for (const QueryCase &item : Queries()) {
        SCOPED_TRACE(item.Query);
        const FindQuery query(item.Query);
        const FindMatcher matcher(index, query);
        std::vector<std::string> matched;
        for (std::size_t set = 0; set < Sets().size(); ++set) {
            if (matcher.Matches(set)) {
                matched.push_back(Sets()[set].Name);
            }
            // One set alone, without an index, by the same rule.
            EXPECT_EQ(MatchesSet(query, Sets()[set].Name, descriptions[set]), matcher.Matches(set));
        }
        EXPECT_EQ(matched, item.Matches);
        EXPECT_EQ(matcher.CountMatches(), item.Matches.size());
    }
}

TEST(Find, QueriesSplitIntoWordsAndFields) {
    const FindQuery query("  Trigger:Plate\tnorth\n22:15 ");
    ASSERT_EQ(query.Words().size(), 3u);
    EXPECT_TRUE(query.Words()[0].IsField);
    EXPECT_EQ(query.Words()[0].Name, "trigger");
    EXPECT_EQ(query.Words()[0].Value, "plate");
    EXPECT_FALSE(query.Words()[1].IsField);
    EXPECT_EQ(query.Words()[1].Text, "north");
    EXPECT_EQ(query.Words()[2].Name, "22");
    EXPECT_TRUE(FindQuery("").MatchesEverything());
}

TEST(Find, FoldsCapitalsItCoversAndNothingElse) {
    const struct {
        const char *Text;
        const char *Folded;
    } cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"\xC3\x80\xC3\x9E\xC3\x97\xC3\x9F", "\xC3\xA0\xC3\xBE\xC3\x97\xC3\x9F"}, // À Þ × ß
        {"\xC4\x80\xC4\xB6\xC4\xB9\xC5\x87\xC5\x8A\xC5\xB6\xC5\xB8\xC5\xBD",
         "\xC4\x81\xC4\xB7\xC4\xBA\xC5\x88\xC5\x8B\xC5\xB7\xC3\xBF\xC5\xBE"}, // Ā Ķ Ĺ Ň Ŋ Ŷ Ÿ Ž
        {"\xC4\xB0\xC4\xB1\xC4\xB8", "\xC4\xB0\xC4\xB1\xC4\xB8"},             // İ ı ĸ stay
        {"\xCE\x91\xCE\xA9\xCF\x82", "\xCE\xB1\xCF\x89\xCF\x83"},             // Α Ω ς
        {"\xD0\x80\xD0\x8F\xD0\x90\xD0\xAF", "\xD1\x90\xD1\x9F\xD0\xB0\xD1\x8F"}, // Ѐ Џ А Я
        {"\xE2\x82\xAC \xFF\xC3", "\xE2\x82\xAC \xFF\xC3"}, // others and broken bytes stay
    };
    for (const auto &item : cases) {
        EXPECT_EQ(Folded(item.Text), item.Folded) << item.Text;
    }
}

// The rule as it reads, straight from a description's fields.
bool RuleMatches(const FindQuery &paQuery, const std::string &paName,
                 const Description &paDescription) {
    const auto holds = [](const std::string &paText, const std::string &paWord) {
        return Folded(paText).find(paWord) != std::string::npos;
    };
    for (const FindQuery::Word &word : paQuery.Words()) {
        bool found = holds(paName, word.Text);
        for (std::size_t index = 0; !found && index < paDescription.FieldCount(); ++index) {
            const Description::Field field = paDescription.FieldAt(index);
            const std::string name(field.Name);
            const std::string value(field.Value);
            found = holds(value, word.Text) ||
                    (word.IsField && holds(name, word.Name) && holds(value, word.Value));
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

TEST(Find, TheIndexAgreesWithTheRuleOverManySets) {
    // Many sets sharing field names, and queries made from their words: the index's answer for
    // each set is the rule's, read straight from that set's fields.
    std::mt19937 random(7);
    const char *const words[] = {"plate", "North", "gate", "motion", "42", "TJ", "yard", "line"};
    const char *const names[] = {"Camera", "Trigger", "Plate", "Note"};
    const auto pick = [&](int paCount) {
        return std::uniform_int_distribution<int>(0, paCount - 1)(random);
    };
    std::vector<std::string> setNames;
    std::vector<Description> descriptions;
    FindIndex index;
    for (int set = 0; set < 300; ++set) {
        std::string xml = "<Event>";
        for (int field = pick(5); field > 0; --field) {
            const std::string name = names[pick(4)];
            xml += "<" + name + ">" + words[pick(8)] + " " + words[pick(8)] + "</" + name + ">";
        }
        xml += "</Event>";
        setNames.push_back(std::string(words[pick(8)]) + "_" + std::to_string(set));
        descriptions.push_back(ReadDescription(xml));
        index.Add(setNames.back(), descriptions.back());
    }
    std::size_t matchedSomewhere = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int word = pick(3) + 1; word > 0; --word) {
            text += pick(2) == 0 ? std::string(names[pick(4)]) + ":" : std::string();
            text += std::string(words[pick(8)]) + " ";
        }
        const FindQuery query(text);
        const FindMatcher matcher(index, query);
        for (std::size_t set = 0; set < setNames.size(); ++set) {
            ASSERT_EQ(matcher.Matches(set), RuleMatches(query, setNames[set], descriptions[set]))
                << text << " on set " << set;
        }
        matchedSomewhere += matcher.CountMatches() > 0 ? 1 : 0;
    }
    EXPECT_GT(matchedSomewhere, 50u);
}

} // namespace
