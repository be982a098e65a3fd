#pragma once

#include "ReviewState.h"
#include "WindowPart.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QTimer;
class ViewHost;
class WorkerThreads;

// The review remembered for each folder opened: which of its sets are seen and kept, the set shown
// last, fit and the description panel. Read when the folder's sets are opened, written off the
// window's thread a moment after each change and once more at close, each folder's review in a
// file of its own in the user's state folder. It names only sets of its folder, and is never a
// reason to delete anything; the recordings are never written.
class ReviewKeeper : public QObject, public WindowPart {
    Q_OBJECT
public:
    // How long after a change its review is written.
    static constexpr int SaveDelayMs = 1000;

    // What an opening brings back from the reviews read.
    struct Restored {
        std::u16string Shown; // the prefix of the set shown last, when it is still there
        std::optional<bool> Fit;
        std::optional<bool> Panel;
        QString Notes; // reviews that could not be read, and what became of them
    };

    // paHost outlives this. paFit and paPanel tell whether fit and the description panel are on.
    // No review is read or written until a state folder is given.
    ReviewKeeper(ViewHost &paHost, std::function<bool()> paFit, std::function<bool()> paPanel,
                 QObject *paParent);
    // Effects: waits for the writes under way, up to a deadline.
    ~ReviewKeeper() override;

    // Effects: the reviews are read from and written to paStateFolder from now on; empty: none
    // (--fresh).
    void UseStateFolder(std::string paStateFolder) { fStateFolder = std::move(paStateFolder); }
    // Effects: the reviews of the ring's folders not read before are read, their marks put on the
    // sets that are there and dropped for those that are not. Returns what the first folder's
    // review brings back.
    Restored ReadReviews();
    // Effects: the reviews are written a moment from now.
    void Changed();
    // Effects: what changed is written now, and waited for.
    void SaveNow();

    void EnableKeys(bool, bool) override {}
    void ShownSetChanged(const tGroup *paSet) override;

private:
    // Effects: the reviews of the folders known, as the ring stands, written where they changed
    // since last written: off the window's thread, or with paNow on it, at once.
    void Save(bool paNow);

    ViewHost &fHost;
    std::string fStateFolder;
    std::function<bool()> fFit;
    std::function<bool()> fPanel;
    std::map<std::string, ReviewState> fWritten; // each folder read, as last written or read
    QTimer *fLater;                              // owned by this
    std::unique_ptr<WorkerThreads> fWriter;      // the reviews' writes, one after another
};
