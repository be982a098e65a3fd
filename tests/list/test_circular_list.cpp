/*
 * Exercises a circular doubly linked list whose items carry their own links, checking order, head
 * and item lifetime around its operations. Items enter their address in the fixture's fLive map
 * when built and leave it when destroyed, which shows whether an operation deleted one. A typical
 * test builds items through Fill or Make, performs an edit, then gives RingReads the names it
 * expects, starting at the head. Swapping and joining run from parameter tables, while broken
 * preconditions are tried in child processes when assertions are compiled in.
 */
#include "ZretazenyZoznam.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// An item that knows its name and tells the fixture when it is destroyed.
class NamedItem : public tBaseItem {
public:
    // The item keeps a reference to paLive, so that map must outlive it. The body registers Name
    // and not paName, which has already been moved from.
    NamedItem(std::string paName, std::map<const tBaseItem *, std::string> &paLive)
        : Name(std::move(paName)), fLive(paLive) {
        fLive[this] = Name;
    }
    // Runs through the virtual destructor of the base as well, so a delete through a tBaseItem
    // pointer still removes the map entry.
    ~NamedItem() override { fLive.erase(this); }

    const std::string Name;

private:
    std::map<const tBaseItem *, std::string> &fLive;
};

// The cast is unchecked: paItem must really be a NamedItem, which holds for items made by Make.
std::string NameOf(const tBaseItem *paItem) {
    return static_cast<const NamedItem *>(paItem)->Name;
}

// Reads the ring forwards along Succ and backwards along Pred, checking that every link is
// mirrored, that both walks come back to the head and that they meet the same items.
testing::AssertionResult RingReads(const tCList &paList, const Names &paExpected) {
    const tBaseItem *head = paList.Head();
    if (head == nullptr) {
        // Without a head, the count must be zero and IsEmpty true before the expected names are
        // even considered.
        if (paList.GetCount() != 0 || !paList.IsEmpty()) {
            return testing::AssertionFailure() << "no head, yet count or IsEmpty disagree";
        }
        return paExpected.empty() ? testing::AssertionSuccess()
                                  : testing::AssertionFailure() << "list is empty";
    }
    // Caps both walks, so a ring that never leads back to its start ends in a failure and not an
    // endless loop. With three expected names a walk stops after five, and the surplus makes the
    // comparison below fail.
    const std::size_t bound = paExpected.size() + 2;
    Names forwards;
    const tBaseItem *item = head;
    do {
        // Looks at both neighbours of the item, so a link changed on one side only is reported
        // before the names are compared.
        if (item->Succ()->Pred() != item || item->Pred()->Succ() != item) {
            return testing::AssertionFailure() << "links of " << NameOf(item) << " not mirrored";
        }
        forwards.push_back(NameOf(item));
        item = item->Succ();
    } while (item != head && forwards.size() < bound);
    Names backwards;
    item = head->Pred();
    do {
        // The walk starts at the tail, so each name goes in front of the earlier ones. For A, B, C
        // it visits C, B, A and still yields A, B, C, directly comparable with paExpected.
        backwards.insert(backwards.begin(), NameOf(item));
        item = item->Pred();
    } while (item != head->Pred() && backwards.size() < bound);

    auto joined = [](const Names &paNames) {
        std::string text;
        for (const std::string &name : paNames) {
            text += name + " ";
        }
        return text;
    };
    if (forwards != paExpected || backwards != paExpected) {
        return testing::AssertionFailure()
               << "forwards: " << joined(forwards) << "backwards: " << joined(backwards)
               << "expected: " << joined(paExpected);
    }
    if (paList.GetCount() != static_cast<int>(paExpected.size()) || paList.IsEmpty()) {
        return testing::AssertionFailure() << "GetCount " << paList.GetCount();
    }
    return testing::AssertionSuccess();
}

// Holds the register of live items and cleans up after each test. Items left over when a test body
// ends are deleted here, including those that were taken out of a list or replaced.
class CircularListTest : public testing::Test {
protected:
    ~CircularListTest() override {
        // Each delete makes the item erase its own entry, which is what ends the loop. That
        // erasure also invalidates the iterator, so begin() is fetched afresh every time. fLive
        // still exists here because members are destroyed after the destructor body.
        while (!fLive.empty()) {
            delete fLive.begin()->first;
        }
    }

    NamedItem *Make(const std::string &paName) { return new NamedItem(paName, fLive); }

    // Makes one item per name and appends each to paList; returns them by name.
    std::map<std::string, NamedItem *> Fill(tCList &paList, const Names &paNames) {
        // Names within one call should differ: a repeated name would put two items in the list but
        // leave only the later one in the map.
        std::map<std::string, NamedItem *> items;
        for (const std::string &name : paNames) {
            items[name] = Make(name);
            paList.InsertOnLastPlace(items[name]);
        }
        return items;
    }

    // Uses the pointer purely as a key and never follows it, so it may be asked about an item that
    // has already been destroyed.
    bool IsAlive(const tBaseItem *paItem) const { return fLive.count(paItem) == 1; }

    std::map<const tBaseItem *, std::string> fLive;
};

TEST_F(CircularListTest, CountEmptinessAndHeadOfEmptyAndSingleList) {
    tCList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.IsHead(nullptr));

    NamedItem *item = Make("A");
    // A new item is already a ring of one, before any list has seen it.
    EXPECT_EQ(item->Pred(), item);
    EXPECT_EQ(item->Succ(), item);
    list.InsertOnLastPlace(item);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_TRUE(list.IsHead(item));
    // A null pointer counts as the head only while the list is empty.
    EXPECT_FALSE(list.IsHead(nullptr));
}

TEST_F(CircularListTest, InsertingIntoEmptyListMakesTheItemHeadLinkedToItself) {
    for (bool first : {false, true}) {
        tCList list;
        NamedItem *item = Make(first ? "F" : "L");
        // Stale links, as a taken-out item would carry, must be overwritten.
        item->SetPred(nullptr);
        item->SetSucc(nullptr);
        if (first) {
            list.InsertOnFirstPlace(item);
        } else {
            list.InsertOnLastPlace(item);
        }
        EXPECT_EQ(list.Head(), item);
        EXPECT_EQ(item->Pred(), item);
        EXPECT_EQ(item->Succ(), item);
        EXPECT_TRUE(RingReads(list, {item->Name}));
    }
}

TEST_F(CircularListTest, InsertOnLastAndFirstPlaceGiveOppositeOrders) {
    tCList last;
    Fill(last, {"A", "B", "C"});
    EXPECT_TRUE(RingReads(last, {"A", "B", "C"}));

    tCList first;
    for (const char *name : {"A", "B", "C"}) {
        // Each item goes before the current head and becomes the new one: A, then B A, then C B A.
        first.InsertOnFirstPlace(Make(name));
    }
    EXPECT_TRUE(RingReads(first, {"C", "B", "A"}));
}

TEST_F(CircularListTest, InsertPlacesItemRightAfterItsPlaceAndKeepsTheHead) {
    tCList list;
    auto items = Fill(list, {"A", "B", "C"});
    // C is the tail, so D lands between C and the head A. The head does not move, which makes D
    // the new tail.
    list.Insert(items["C"], Make("D"));
    EXPECT_TRUE(RingReads(list, {"A", "B", "C", "D"}));
    EXPECT_EQ(list.Head(), items["A"]);
    list.Insert(items["A"], Make("X"));
    EXPECT_TRUE(RingReads(list, {"A", "X", "B", "C", "D"}));

    tCList single;
    auto lone = Fill(single, {"S"});
    single.Insert(lone["S"], Make("T"));
    EXPECT_TRUE(RingReads(single, {"S", "T"}));
}

TEST_F(CircularListTest, GetOutOfTheOnlyItemEmptiesTheList) {
    tCList list;
    auto items = Fill(list, {"A"});
    list.GetOut(items["A"]);
    EXPECT_TRUE(RingReads(list, {}));
    EXPECT_EQ(list.Head(), nullptr);
    // The only item was its own neighbour, so its links still point to itself after removal.
    EXPECT_EQ(items["A"]->Succ(), items["A"]);
    EXPECT_EQ(items["A"]->Pred(), items["A"]);
    EXPECT_TRUE(IsAlive(items["A"]));
}

TEST_F(CircularListTest, GetOutOfTheHeadMakesItsSuccessorTheHead) {
    tCList list;
    auto items = Fill(list, {"A", "B", "C"});
    list.GetOut(items["A"]);
    EXPECT_TRUE(RingReads(list, {"B", "C"}));
    // The taken-out item still names its former neighbours, and can be inserted again.
    EXPECT_EQ(items["A"]->Pred(), items["C"]);
    EXPECT_EQ(items["A"]->Succ(), items["B"]);
    // Inserting after B has to overwrite the links A kept to C and B, giving B, A, C.
    list.Insert(items["B"], items["A"]);
    EXPECT_TRUE(RingReads(list, {"B", "A", "C"}));
}

TEST_F(CircularListTest, GetOutOfOtherItemsKeepsTheHead) {
    tCList list;
    auto items = Fill(list, {"A", "B", "C", "D"});
    list.GetOut(items["D"]);
    EXPECT_TRUE(RingReads(list, {"A", "B", "C"}));
    list.GetOut(items["B"]);
    EXPECT_TRUE(RingReads(list, {"A", "C"}));
    // D was removed first, so at its own removal B stood between A and C, and those are the links
    // it keeps.
    EXPECT_EQ(items["B"]->Pred(), items["A"]);
    EXPECT_EQ(items["B"]->Succ(), items["C"]);
    EXPECT_TRUE(IsAlive(items["B"]));
    EXPECT_TRUE(IsAlive(items["D"]));
}

// Replacing the head differs from replacing another item: the old head stays alive, keeps its
// former links and is left to the caller, whereas the next test expects the replaced item to be
// deleted.
TEST_F(CircularListTest, ReplaceOfTheHeadKeepsTheReplacedItemAlive) {
    tCList list;
    auto items = Fill(list, {"A", "B", "C"});
    NamedItem *replacement = Make("N");
    list.Replace(items["A"], replacement);
    EXPECT_TRUE(RingReads(list, {"N", "B", "C"}));
    EXPECT_EQ(list.Head(), replacement);
    ASSERT_TRUE(IsAlive(items["A"]));
    EXPECT_EQ(items["A"]->Pred(), items["C"]);
    EXPECT_EQ(items["A"]->Succ(), items["B"]);
}

TEST_F(CircularListTest, ReplaceOfAnotherItemDisposesOfItThroughItsOwnClass) {
    for (const char *replaced : {"B", "C"}) {
        tCList list;
        auto items = Fill(list, {"A", "B", "C"});
        list.Replace(items[replaced], Make("N"));
        // The pointer now dangles and serves only as a map key. The new item was allocated before
        // the old one was deleted, so it cannot have taken over the same address.
        EXPECT_FALSE(IsAlive(items[replaced])) << replaced;
        // Wrapping "B" in a std::string compares the text and not the two character pointers.
        EXPECT_TRUE(RingReads(list, replaced == std::string("B") ? Names{"A", "N", "C"}
                                                                 : Names{"A", "B", "N"}));
        EXPECT_EQ(list.Head(), items["A"]);
    }
}

TEST_F(CircularListTest, ReplaceOfTheOnlyItemLeavesTheNewItemAlone) {
    tCList list;
    auto items = Fill(list, {"A"});
    NamedItem *replacement = Make("N");
    list.Replace(items["A"], replacement);
    EXPECT_TRUE(RingReads(list, {"N"}));
    EXPECT_EQ(replacement->Succ(), replacement);
    EXPECT_EQ(replacement->Pred(), replacement);
    EXPECT_TRUE(IsAlive(items["A"]));
}

// One row of the swap table. The second item must directly follow the first in the ring, which
// wraps round, so E then A qualifies in A to E. The expected names are read from the head, which
// stays on its item.
struct SwapCase {
    Names initial;
    std::string first;
    std::string second;
    Names expected;
};

// Lets GoogleTest print a readable parameter, such as "swap AB in A B C".
std::ostream &operator<<(std::ostream &paStream, const SwapCase &paCase) {
    paStream << "swap " << paCase.first << paCase.second << " in";
    for (const std::string &name : paCase.initial) {
        paStream << ' ' << name;
    }
    return paStream;
}

class SwapTest : public CircularListTest, public testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, NeighboursChangePlacesAndTheHeadStaysOnItsItem) {
    const SwapCase &swapCase = GetParam();
    tCList list;
    auto items = Fill(list, swapCase.initial);
    tBaseItem *head = list.Head();
    list.Swap(items[swapCase.first], items[swapCase.second]);
    EXPECT_TRUE(RingReads(list, swapCase.expected));
    EXPECT_EQ(list.Head(), head);
}

// Swapping A and B in A to E gives the ring B A C D E, which reads A C D E B from the unchanged
// head A. A ring of three has only two cyclic orders, so all three of its swaps read A C B. With
// two items or one, the reading does not change.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapTest,
    testing::Values(SwapCase{{"A", "B", "C", "D", "E"}, "A", "B", {"A", "C", "D", "E", "B"}},
                    SwapCase{{"A", "B", "C", "D", "E"}, "B", "C", {"A", "C", "B", "D", "E"}},
                    SwapCase{{"A", "B", "C", "D", "E"}, "E", "A", {"A", "E", "B", "C", "D"}},
                    SwapCase{{"A", "B", "C", "D", "E"}, "D", "E", {"A", "B", "C", "E", "D"}},
                    SwapCase{{"A", "B", "C"}, "A", "B", {"A", "C", "B"}},
                    SwapCase{{"A", "B", "C"}, "B", "C", {"A", "C", "B"}},
                    SwapCase{{"A", "B", "C"}, "C", "A", {"A", "C", "B"}},
                    SwapCase{{"A", "B"}, "A", "B", {"A", "B"}},
                    SwapCase{{"A", "B"}, "B", "A", {"A", "B"}}, SwapCase{{"A"}, "A", "A", {"A"}}));

struct StickCase {
    Names own;
    Names other;
};

std::ostream &operator<<(std::ostream &paStream, const StickCase &paCase) {
    return paStream << paCase.own.size() << " items then " << paCase.other.size();
}

class StickTest : public CircularListTest, public testing::WithParamInterface<StickCase> {};

TEST_P(StickTest, OtherItemsFollowAndOnlyTheOtherListGoes) {
    const StickCase &stickCase = GetParam();
    tCList list;
    auto own = Fill(list, stickCase.own);
    // Held by unique_ptr because joining takes over the list object itself, not just its items.
    auto otherList = std::make_unique<tCList>();
    auto other = Fill(*otherList, stickCase.other);
    tBaseItem *head = list.Head();

    list.StickListTogetherWith(std::move(otherList));

    Names expected = stickCase.own;
    expected.insert(expected.end(), stickCase.other.begin(), stickCase.other.end());
    EXPECT_TRUE(RingReads(list, expected));
    EXPECT_EQ(list.Head(), head);
    // Counts live items once the other list has been handed over: for A B joined with x y all four
    // must remain, so none was deleted along with it.
    EXPECT_EQ(fLive.size(), expected.size());
}

// Lists of one item matter here because their head is also their tail, on either side of the join.
INSTANTIATE_TEST_SUITE_P(Cases, StickTest,
                         testing::Values(StickCase{{"A", "B"}, {"x", "y"}},
                                         StickCase{{"A"}, {"x", "y"}}, StickCase{{"A", "B"}, {"x"}},
                                         StickCase{{"A"}, {"x"}},
                                         StickCase{{"A", "B", "C"}, {"x", "y", "z"}}));

#ifndef NDEBUG
using CircularListDeathTest = CircularListTest;

// EXPECT_DEATH runs its statement in a child process and looks for "Assertion" in the error
// output. Neither the damage nor the items made inside those statements reach this process, so the
// same list serves all the checks.
TEST_F(CircularListDeathTest, BrokenPreconditionsStopADebugBuild) {
    tCList list;
    auto items = Fill(list, {"A", "B", "C"});
    tCList otherList;
    auto other = Fill(otherList, {"x"});
    NamedItem *lone = Make("lone");

    // An item outside any list is refused, and so is one that belongs to another list, as the next
    // check shows.
    EXPECT_DEATH(list.GetOut(lone), "Assertion");
    EXPECT_DEATH(list.GetOut(other["x"]), "Assertion");
    EXPECT_DEATH(list.InsertOnLastPlace(items["B"]), "Assertion");
    EXPECT_DEATH(list.InsertOnFirstPlace(items["C"]), "Assertion");
    EXPECT_DEATH(list.Insert(lone, Make("new")), "Assertion");
    EXPECT_DEATH(list.Insert(items["A"], items["C"]), "Assertion");
    EXPECT_DEATH(list.Replace(lone, Make("new")), "Assertion");
    EXPECT_DEATH(list.Replace(items["A"], items["B"]), "Assertion");
    // In A, B, C the item C comes right before A, not after it, so this pair is refused even
    // though the two are neighbours. The order of the arguments matters.
    EXPECT_DEATH(list.Swap(items["A"], items["C"]), "Assertion");
    EXPECT_DEATH(list.Swap(items["B"], items["A"]), "Assertion");
    EXPECT_DEATH(list.StickListTogetherWith(std::make_unique<tCList>()), "Assertion");
    EXPECT_DEATH(tCList().StickListTogetherWith(std::make_unique<tCList>()), "Assertion");
    auto owned = std::make_unique<tCList>();
    owned->InsertOnLastPlace(Make("own"));
    // Taken beforehand so that the call does not go through owned in the same expression that
    // moves from it.
    tCList *self = owned.get();
    EXPECT_DEATH(self->StickListTogetherWith(std::move(owned)), "Assertion");
    // The move happened only in the dying child, so the list is still ours to empty.
    owned->GetOut(owned->Head());

    // Still intact after all of that in this process.
    EXPECT_TRUE(RingReads(list, {"A", "B", "C"}));
}
#else
// Keeps the test name present in builds with NDEBUG, reported as skipped. It needs no fixture,
// hence plain TEST.
TEST(CircularListDeathTest, BrokenPreconditionsStopADebugBuild) {
    GTEST_SKIP() << "assertions are compiled out of this build";
}
#endif

} // namespace
