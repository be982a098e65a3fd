/*
 * Carries seen and kept marks between the sets of the ring and one stored review per folder.
 * ReadReviews puts stored marks on the sets and enters each folder in fWritten, which then serves
 * both as the list of folders known and as the state to compare with. Changed starts a timer that
 * leads to Save, which builds every known folder's state anew from the ring and writes those that
 * differ. Until ReadReviews has entered a folder, nothing is saved.
 */
#include "ReviewKeeper.h"

#include "GroupCollection.h"
#include "StateFolder.h"
#include "Utf16ToUtf8.h"
#include "ViewHost.h"
#include "WorkerThreads.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {
// How long closing waits for the last reviews to be written.
constexpr std::chrono::seconds WriteDeadline{5};

SetPlace PlaceOf(const tGroup &paSet) {
    return PlaceOfPrefix(Utf16ToUtf8(paSet.Prefix()));
}

// Effects: paVisit(set) for every set of paRing, in ring order; a find's narrowing aside.
template <class Visit> void ForEachSet(const GroupCollection &paRing, Visit paVisit) {
    tGroup *head = paRing.Head();
    // The sets form a circle, so coming back to the head ends the walk; an empty ring has a null
    // head and visits nothing. The successor is read after paVisit, which must therefore leave the
    // set in the ring.
    for (tGroup *set = head; set != nullptr;
         set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set))
        paVisit(*set);
}
} // namespace

ReviewKeeper::ReviewKeeper(ViewHost &paHost, std::function<bool()> paFit,
                           std::function<bool()> paPanel, QObject *paParent)
    : QObject(paParent), fHost(paHost), fFit(std::move(paFit)), fPanel(std::move(paPanel)),
      fLater(new QTimer(this)), fWriter(std::make_unique<WorkerThreads>(1)) {
    fWriter->SetStopDeadline(WriteDeadline);
    fLater->setSingleShot(true);
    fLater->setInterval(SaveDelayMs);
    connect(fLater, &QTimer::timeout, this, [this] { Save(false); });
}

ReviewKeeper::~ReviewKeeper() {
    // Destroying the writer waits for the writes under way, up to the deadline; the window saved
    // last while its sets stood.
    fWriter.reset();
}

ReviewKeeper::Restored ReviewKeeper::ReadReviews() {
    Restored restored;
    if (fStateFolder.empty())
        return restored;
    // The ring's sets by folder, named as the reviews name them.
    std::map<std::string, std::unordered_map<std::string, tGroup *>> byFolder;
    // byFolder sorts by name, so ring order is kept apart: it decides which folder's review brings
    // back the shown set, fit and panel.
    std::vector<std::string> order; // folders in the order their first set stands
    ForEachSet(fHost.Ring(), [&](tGroup &paSet) {
        SetPlace place = PlaceOf(paSet);
        auto [folder, added] = byFolder.try_emplace(place.Folder);
        if (added)
            order.push_back(place.Folder);
        folder->second.emplace(std::move(place.Name), &paSet);
    });
    bool first = true;
    for (const std::string &folder : order) {
        // A folder read before is left alone, since its sets may carry newer marks than its
        // review. It does not use up first, so the first folder newly read is the one that counts.
        if (fWritten.count(folder) != 0)
            continue;
        ReviewLoad load = LoadReview(fStateFolder, folder, UnreadableReview::SetAside);
        if (!load.Note.empty())
            restored.Notes += QString::fromStdString(load.Note) + u'\n';
        const std::unordered_map<std::string, tGroup *> &sets = byFolder[folder];
        std::unordered_set<std::string> present;
        for (const auto &[name, set] : sets)
            present.insert(name);
        // Must come before the loop below, where sets.at would throw for a name that has no set in
        // the ring.
        load.State.KeepOnlySets(present);
        for (const auto &[name, marks] : load.State.Marks()) {
            tGroup *set = sets.at(name);
            set->SetSeen(marks.Seen);
            set->SetKept(marks.Kept);
        }
        if (first && load.Read) {
            if (const auto shown = sets.find(load.State.Shown()); shown != sets.end())
                restored.Shown = shown->second->Prefix();
            restored.Fit = load.State.Fit;
            restored.Panel = load.State.Panel;
        }
        // Cleared even when no review was read, so a later folder does not stand in for the first.
        first = false;
        // Entered whether or not a review was found, for only folders in fWritten are saved.
        fWritten.emplace(folder, std::move(load.State));
    }
    return restored;
}

void ReviewKeeper::ShownSetChanged(const tGroup *) {
    Changed();
}

void ReviewKeeper::Changed() {
    // A running timer is not started again, so steady changes cannot put the write off: changes at
    // 0, 400 and 900 ms give one save at 1000 ms.
    if (!fStateFolder.empty() && !fWritten.empty() && !fLater->isActive())
        fLater->start();
}

void ReviewKeeper::SaveNow() {
    fLater->stop();
    // The writes waiting are older than this one, which goes first; the one under way ends.
    fWriter = std::make_unique<WorkerThreads>(1);
    // The deadline was set on the writer just replaced, so the new one needs it too.
    fWriter->SetStopDeadline(WriteDeadline);
    Save(true);
}

void ReviewKeeper::Save(bool paNow) {
    if (fStateFolder.empty() || fWritten.empty())
        return;
    std::map<std::string, ReviewState> now;
    for (const auto &[folder, written] : fWritten) {
        ReviewState &state = now.try_emplace(folder, folder).first->second;
        state.Fit = fFit();
        state.Panel = fPanel();
    }
    ForEachSet(fHost.Ring(), [&](const tGroup &paSet) {
        // A set with neither mark gets no entry, so unmarking a set takes it out of the review.
        if (!paSet.IsSeen() && !paSet.IsKept())
            return;
        SetPlace place = PlaceOf(paSet);
        // Sets of folders not yet read find no state and are passed over, so a review not yet read
        // is not overwritten.
        if (const auto found = now.find(place.Folder); found != now.end())
            found->second.SetMarksOf(place.Name, {paSet.IsSeen(), paSet.IsKept()});
    });
    if (const tGroup *shown = fHost.ShownSet(); shown != nullptr) {
        SetPlace place = PlaceOf(*shown);
        if (const auto found = now.find(place.Folder); found != now.end())
            found->second.SetShown(std::move(place.Name));
    }
    for (auto &[folder, state] : now) {
        ReviewState &written = fWritten[folder];
        if (state == written)
            continue;
        // Copied before the state is moved into the write below.
        written = state;
        // The write holds its own folder name and state, so on the writer's thread it touches
        // neither the sets nor this object's members.
        auto write = [folder = fStateFolder, state = std::move(state)] {
            if (const int error = SaveReview(folder, state); error != 0)
                std::fprintf(stderr, "orvanta: the review of %s could not be written: %s\n",
                             state.Folder().c_str(), std::strerror(error));
        };
        if (paNow)
            write();
        else
            fWriter->Post(std::move(write));
    }
}
