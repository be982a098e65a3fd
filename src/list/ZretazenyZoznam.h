#pragma once

#include <memory>

// A circular, doubly linked list of items with a head. The list owns no item: whoever inserts
// an item owns it, and taking it out hands it back undisposed. Only Replace (of a non-head
// item) and StickListTogetherWith dispose of anything.
//
// Broken preconditions are caught by assertions in debug builds (the checks walk the ring);
// release builds trust the caller, as the callers in this program keep every precondition.

class tBaseItem {
public:
    // Effects: a lone item whose Pred and Succ both name itself.
    tBaseItem();
    // Virtual so that Replace disposes of a derived item whole.
    virtual ~tBaseItem() = default;

    tBaseItem(const tBaseItem &) = delete;
    tBaseItem &operator=(const tBaseItem &) = delete;

    tBaseItem *Pred() const { return fPred; }
    void SetPred(tBaseItem *paItem) { fPred = paItem; }
    tBaseItem *Succ() const { return fSucc; }
    void SetSucc(tBaseItem *paItem) { fSucc = paItem; }

private:
    tBaseItem *fPred;
    tBaseItem *fSucc;
};

class tCList {
public:
    tCList() = default;
    tCList(const tCList &) = delete;
    tCList &operator=(const tCList &) = delete;

    tBaseItem *Head() const { return fHead; }
    // Effects: only the head changes; nothing is relinked.
    void SetHead(tBaseItem *paItem) { fHead = paItem; }

    // Requires: paItem in no list. Effects: paItem becomes the first item (the head).
    void InsertOnFirstPlace(tBaseItem *paItem);
    // Requires: paItem in no list. Effects: paItem becomes the last item; the head stays.
    void InsertOnLastPlace(tBaseItem *paItem);
    // Requires: paItemPlace in this list, paItem in no list.
    // Effects: paItem stands right after paItemPlace; the head stays.
    void Insert(tBaseItem *paItemPlace, tBaseItem *paItem);
    // Requires: paOriginItem in this list, paNewItem in no list.
    // Effects: paNewItem takes paOriginItem's place; a replaced head becomes the caller's again
    // (links unchanged), any other replaced item is deleted.
    void Replace(tBaseItem *paOriginItem, tBaseItem *paNewItem);
    // Requires: both in this list, paItemSecond == paItemFirst->Succ().
    // Effects: the two change places; the head stays on the same item.
    void Swap(tBaseItem *paItemFirst, tBaseItem *paItemSecond);
    // Requires: paItem in this list.
    // Effects: paItem leaves the ring keeping its old links; a head is followed by its Succ.
    void GetOut(tBaseItem *paItem);
    // Requires: both lists non-empty and distinct.
    // Effects: paCList's items follow this list's items; paCList itself is destroyed.
    void StickListTogetherWith(std::unique_ptr<tCList> paCList);
    // Effects: the number of items, counted by walking the ring.
    int GetCount() const;
    // Effects: true exactly when Head is none.
    bool IsEmpty() const { return fHead == nullptr; }
    // Effects: true exactly when paItem is the head (so for none on an empty list).
    bool IsHead(const tBaseItem *paItem) const { return paItem == fHead; }

private:
    tBaseItem *fHead = nullptr;
};
