#pragma once

#include "GroupCollection.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class SetDeleter;

// One delete the operator made: the sets it took out of the ring and where they stood.
struct PendingDelete {
    std::vector<std::unique_ptr<tGroup>> Sets;  // in ring order; owned until put back or deleted
    std::vector<RingPlace> Places;              // one for each set
    std::chrono::steady_clock::time_point Made; // when it was added, to order undo's steps
};

// Deletes taken out of the ring whose files stay on disk for a grace, so that a slip can be
// undone; once its grace has passed each goes to the deleter, oldest first, as Delete did at once.
class PendingDeletes : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds DefaultGrace{10};

    // paDeleter outlives this and deletes what is carried out.
    explicit PendingDeletes(SetDeleter &paDeleter, QObject *paParent = nullptr);

    // How long a delete waits before its files are deleted.
    std::chrono::milliseconds Grace = DefaultGrace;

    // Effects: paDelete waits Grace, then goes to the deleter, unless taken back first.
    void Add(PendingDelete paDelete);
    bool IsEmpty() const { return fPending.empty(); }
    // Requires: !IsEmpty(). The latest delete, as the status bar tells of it.
    const PendingDelete &Latest() const { return fPending.back(); }
    // Requires: !IsEmpty(). Effects: the latest delete is handed back, its files untouched.
    PendingDelete TakeLatest();
    // Effects: every delete still waiting goes to the deleter now, oldest first.
    void CarryOutAll();
    // Effects: the fields of waiting sets that hold one of paPaths are emptied: someone else
    // deleted those files.
    void ForgetFiles(const std::vector<std::u16string> &paPaths);
    // The files of the sets waiting.
    std::vector<std::u16string> Files() const;
    // True when paPath is a file of a set waiting, or of one handed to the deleter that is not yet
    // done: no listing or arrival may bring it back.
    bool Holds(const std::u16string &paPath) const;

signals:
    // A delete was added, taken back or carried out.
    void Changed();

private:
    void CarryOut(PendingDelete paDelete);
    void CarryOutDue();
    void Schedule();
    // Effects: the files held follow the sets waiting, and Changed is emitted.
    void Changes();

    SetDeleter &fDeleter;
    std::deque<PendingDelete> fPending;                     // oldest first
    std::deque<std::chrono::steady_clock::time_point> fDue; // when each of fPending is carried out
    std::unordered_set<std::u16string> fHeld;               // the files of fPending's sets
    std::unordered_set<std::u16string> fDeleting; // handed to the deleter, until it is idle
    QTimer fTimer;                                // for the oldest delete's due time
};
