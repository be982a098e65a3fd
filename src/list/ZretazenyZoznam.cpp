#include "ZretazenyZoznam.h"

#include <cassert>

// The precondition checks below walk the ring, so they cost a pass over the list; they exist only
// in debug builds, where a broken precondition should stop the program before it corrupts links
// that later code would follow into freed memory.

namespace {

// Only compares addresses: a lone item's links may name items long since disposed of.
[[maybe_unused]] bool RingHolds(const tBaseItem *paHead, const tBaseItem *paItem) {
    if (paHead == nullptr || paItem == nullptr) {
        return false;
    }
    const tBaseItem *item = paHead;
    do {
        if (item == paItem) {
            return true;
        }
        item = item->Succ();
    } while (item != paHead);
    return false;
}

void Link(tBaseItem *paFirst, tBaseItem *paSecond) {
    paFirst->SetSucc(paSecond);
    paSecond->SetPred(paFirst);
}

} // namespace

tBaseItem::tBaseItem() : fPred(this), fSucc(this) {}

void tCList::InsertOnFirstPlace(tBaseItem *paItem) {
    InsertOnLastPlace(paItem);
    fHead = paItem;
}

void tCList::InsertOnLastPlace(tBaseItem *paItem) {
    assert(paItem != nullptr && !RingHolds(fHead, paItem));
    if (fHead == nullptr) {
        paItem->SetPred(paItem);
        paItem->SetSucc(paItem);
        fHead = paItem;
        return;
    }
    Link(fHead->Pred(), paItem);
    Link(paItem, fHead);
}

void tCList::Insert(tBaseItem *paItemPlace, tBaseItem *paItem) {
    assert(RingHolds(fHead, paItemPlace));
    assert(paItem != nullptr && !RingHolds(fHead, paItem));
    tBaseItem *next = paItemPlace->Succ();
    Link(paItemPlace, paItem);
    Link(paItem, next);
}

void tCList::Replace(tBaseItem *paOriginItem, tBaseItem *paNewItem) {
    assert(RingHolds(fHead, paOriginItem));
    assert(paNewItem != nullptr && !RingHolds(fHead, paNewItem));
    if (paOriginItem->Succ() == paOriginItem) {
        paNewItem->SetPred(paNewItem);
        paNewItem->SetSucc(paNewItem);
    } else {
        tBaseItem *previous = paOriginItem->Pred();
        tBaseItem *next = paOriginItem->Succ();
        Link(previous, paNewItem);
        Link(paNewItem, next);
    }
    if (IsHead(paOriginItem)) {
        fHead = paNewItem;
    } else {
        delete paOriginItem;
    }
}

void tCList::Swap(tBaseItem *paItemFirst, tBaseItem *paItemSecond) {
    assert(RingHolds(fHead, paItemFirst) && paItemFirst->Succ() == paItemSecond);
    // One item swaps with itself; two items form the same ring in either order.
    if (paItemFirst == paItemSecond || paItemSecond->Succ() == paItemFirst) {
        return;
    }
    tBaseItem *previous = paItemFirst->Pred();
    tBaseItem *next = paItemSecond->Succ();
    Link(previous, paItemSecond);
    Link(paItemSecond, paItemFirst);
    Link(paItemFirst, next);
}

void tCList::GetOut(tBaseItem *paItem) {
    assert(RingHolds(fHead, paItem));
    if (IsHead(paItem)) {
        if (paItem->Succ() == paItem) {
            fHead = nullptr;
            return;
        }
        fHead = paItem->Succ();
    }
    Link(paItem->Pred(), paItem->Succ());
}

void tCList::StickListTogetherWith(std::unique_ptr<tCList> paCList) {
    assert(paCList != nullptr && paCList.get() != this);
    assert(fHead != nullptr && !paCList->IsEmpty());
    // Rings are either disjoint or the same ring, so one head is enough to tell them apart.
    assert(!RingHolds(fHead, paCList->Head()));
    tBaseItem *lastHere = fHead->Pred();
    tBaseItem *otherHead = paCList->Head();
    tBaseItem *otherLast = otherHead->Pred();
    Link(lastHere, otherHead);
    Link(otherLast, fHead);
    // The other list object goes with paCList; its items now stand in this ring.
}

int tCList::GetCount() const {
    if (fHead == nullptr) {
        return 0;
    }
    int count = 0;
    const tBaseItem *item = fHead;
    do {
        ++count;
        item = item->Succ();
    } while (item != fHead);
    return count;
}
