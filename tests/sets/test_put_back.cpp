// Sets taken out of the collection and put back: each at its old place, whatever else left or
// joined the ring meanwhile.
#include "GroupCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::u16string Path(const std::string &paStem, const char16_t *paKind) {
    const std::string stem = "/rec/" + paStem + "_0301_1.";
    return std::u16string(stem.begin(), stem.end()) + paKind;
}

std::string NameOf(const tGroup &paGroup) {
    // "/rec/x_0301" -> "x"
    const std::u16string &prefix = paGroup.Prefix();
    return std::string(prefix.begin() + 5, prefix.end() - 5);
}

class PutBackTest : public testing::Test {
protected:
    GroupCollection collection;

    void Fill(const std::string &paNames) {
        std::vector<std::u16string> paths;
        for (const char name : paNames)
            for (const char16_t *kind : {u"avi", u"xml", u"bmp", u"jpg"})
                paths.push_back(Path(std::string(1, name), kind));
        collection.AddFilesToGroups(paths);
    }
    std::string Ring() const {
        std::string ring;
        const tGroup *head = collection.Head();
        for (const tGroup *set = head; set != nullptr;
             set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set)) {
            EXPECT_EQ(collection.GetGroup(set->Prefix()), set);
            ring += NameOf(*set);
        }
        return ring;
    }
    tGroup *Set(char paName) const {
        return collection.GetGroup(Path(std::string(1, paName), u"avi").substr(0, 11));
    }
    // Takes the named sets out in ring order, with the places they stood at.
    std::vector<std::unique_ptr<tGroup>> Take(const std::string &paNames,
                                              std::vector<RingPlace> &paPlaces) {
        std::vector<tGroup *> sets;
        for (const char name : Ring())
            if (paNames.find(name) != std::string::npos)
                sets.push_back(Set(name));
        paPlaces = collection.PlacesOf(sets);
        std::vector<std::unique_ptr<tGroup>> taken;
        for (tGroup *set : sets)
            taken.push_back(collection.TakeGroup(set));
        return taken;
    }
    static std::string Names(const std::vector<tGroup *> &paSets) {
        std::string names;
        for (const tGroup *set : paSets)
            names += NameOf(*set);
        return names;
    }
};

struct PutBackCase {
    const char *ring;    // the ring before
    const char *taken;   // the sets taken out together
    const char *leaving; // sets that leave the ring meanwhile, for good
    const char *after;   // the ring once they are back
};

class PutBackCases : public PutBackTest, public testing::WithParamInterface<PutBackCase> {};

TEST_P(PutBackCases, SetsStandWhereTheyStood) {
    const PutBackCase &test = GetParam();
    Fill(test.ring);
    std::vector<RingPlace> positions;
    auto taken = Take(test.taken, positions);
    std::vector<RingPlace> ignored;
    Take(test.leaving, ignored);
    const std::vector<tGroup *> back = collection.PutBack(std::move(taken), positions);
    EXPECT_EQ(Ring(), test.after);
    EXPECT_EQ(Names(back), test.taken);
    for (const tGroup *set : back)
        EXPECT_TRUE(set->IsComplete());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutBackCases,
    testing::Values(PutBackCase{"abcde", "bd", "", "abcde"},
                    PutBackCase{"abcde", "ae", "", "abcde"},
                    PutBackCase{"abcde", "abcde", "", "abcde"}, PutBackCase{"a", "a", "", "a"},
                    // Others left meanwhile: the taken sets keep their order, held within the ring.
                    PutBackCase{"abcde", "c", "de", "abc"}, PutBackCase{"abcde", "bd", "a", "bcde"},
                    PutBackCase{"abcde", "de", "abc", "de"},
                    PutBackCase{"abcdef", "bcf", "ae", "bcdf"}));

// Undone in the reverse order of taking, every set is back exactly where it stood.
TEST_F(PutBackTest, TakenInTurnAndPutBackInReverse) {
    Fill("abcdef");
    std::vector<RingPlace> first, second;
    auto one = Take("be", first);
    auto two = Take("af", second);
    EXPECT_EQ(Ring(), "cd");
    collection.PutBack(std::move(two), second);
    EXPECT_EQ(Ring(), "acdf");
    collection.PutBack(std::move(one), first);
    EXPECT_EQ(Ring(), "abcdef");
}

// A set that lost every file stays away; one whose prefix has arrived again fills the newcomer's
// empty fields, keeping the newcomer's own files and place.
TEST_F(PutBackTest, EmptySetsStayAwayAndArrivalsKeepTheirPlace) {
    Fill("abc");
    std::vector<RingPlace> positions;
    auto taken = Take("ab", positions);
    for (const KindInfo &kind : Kinds) {
        taken[0]->ClearFile(kind.Value);
    }
    taken[1]->ClearFile(Kind::Jpg); // deleted by someone else meanwhile
    const std::u16string arrivedXml = Path("b", u"xml");
    collection.AddFilesToGroups({arrivedXml});
    const std::vector<tGroup *> back = collection.PutBack(std::move(taken), positions);
    EXPECT_EQ(Ring(), "cb");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->XmlFile(), arrivedXml);
    EXPECT_EQ(back[0]->AviFile(), Path("b", u"avi"));
    EXPECT_EQ(back[0]->JpgFile(), u"");
}

} // namespace
