/*
 * Queues deletes and hands them to the deleter once they fall due. fPending and fDue grow and
 * shrink together, so the fronts always belong to the same delete. One timer serves them all,
 * armed for the front, so Schedule follows whatever alters the queue. Carrying out adds a delete's
 * paths to fDeleting before Changes drops them from fHeld, which leaves Holds no gap between
 * waiting and being deleted.
 */
#include "PendingDeletes.h"

#include "Kind.h"
#include "SetDeleter.h"

#include <algorithm>

PendingDeletes::PendingDeletes(SetDeleter &paDeleter, QObject *paParent)
    : QObject(paParent), fDeleter(paDeleter) {
    fTimer.setSingleShot(true);
    fTimer.setTimerType(Qt::CoarseTimer);
    connect(&fTimer, &QTimer::timeout, this, &PendingDeletes::CarryOutDue);
    connect(&fDeleter, &SetDeleter::Idle, this, [this] { fDeleting.clear(); });
}

void PendingDeletes::Add(PendingDelete paDelete) {
    paDelete.Made = std::chrono::steady_clock::now();
    // The due time is fixed here: a later change to Grace reaches only deletes added after it.
    fDue.push_back(paDelete.Made + Grace);
    fPending.push_back(std::move(paDelete));
    Schedule();
    Changes();
}

PendingDelete PendingDeletes::TakeLatest() {
    PendingDelete latest = std::move(fPending.back());
    fPending.pop_back();
    fDue.pop_back();
    Schedule();
    Changes();
    return latest;
}

void PendingDeletes::CarryOutAll() {
    if (fPending.empty())
        return;
    while (!fPending.empty()) {
        CarryOut(std::move(fPending.front()));
        fPending.pop_front();
        fDue.pop_front();
    }
    Schedule();
    Changes();
}

// A coarse timer may wake early. With a delete due at 10 s and a wake at 9.8 s nothing is carried
// out, Schedule asks for the remaining 200 ms, and Changed is not emitted.
void PendingDeletes::CarryOutDue() {
    const auto now = std::chrono::steady_clock::now();
    bool carried = false;
    while (!fDue.empty() && fDue.front() <= now) {
        CarryOut(std::move(fPending.front()));
        fPending.pop_front();
        fDue.pop_front();
        carried = true;
    }
    Schedule();
    if (carried)
        Changes();
}

void PendingDeletes::CarryOut(PendingDelete paDelete) {
    // The paths are copied first, since the sets are moved away to the deleter below.
    for (const std::unique_ptr<tGroup> &set : paDelete.Sets)
        for (const KindInfo &kind : Kinds)
            if (set->HasFile(kind.Value))
                fDeleting.insert(set->File(kind.Value));
    fDeleter.Delete(std::move(paDelete.Sets));
}

void PendingDeletes::Schedule() {
    if (fDue.empty()) {
        fTimer.stop();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        fDue.front() - std::chrono::steady_clock::now());
    // An overdue delete gives a negative wait, which a QTimer does not take; zero fires on the
    // next turn of the event loop.
    fTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}

void PendingDeletes::ForgetFiles(const std::vector<std::u16string> &paPaths) {
    if (fPending.empty())
        return;
    const std::unordered_set<std::u16string> gone(paPaths.begin(), paPaths.end());
    for (PendingDelete &pending : fPending)
        for (const std::unique_ptr<tGroup> &set : pending.Sets)
            for (const KindInfo &kind : Kinds)
                if (set->HasFile(kind.Value) && gone.count(set->File(kind.Value)) != 0)
                    set->ClearFile(kind.Value);
    // A set left without files still waits in its delete, so undo hands it back with its place.
    Changes();
}

std::vector<std::u16string> PendingDeletes::Files() const {
    std::vector<std::u16string> files;
    for (const PendingDelete &pending : fPending)
        for (const std::unique_ptr<tGroup> &set : pending.Sets)
            for (const KindInfo &kind : Kinds)
                if (set->HasFile(kind.Value))
                    files.push_back(set->File(kind.Value));
    return files;
}

bool PendingDeletes::Holds(const std::u16string &paPath) const {
    return fHeld.count(paPath) != 0 || fDeleting.count(paPath) != 0;
}

void PendingDeletes::Changes() {
    fHeld.clear();
    for (std::u16string &file : Files())
        fHeld.insert(std::move(file));
    // Emitted last, so that a listener asking Holds gets the new answer.
    emit Changed();
}
