#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

// The one way back from worker threads to the object that owns them: a worker tells the owner
// through the link, and the call runs on the owner's thread, unless the owner has gone by then.
// The owner keeps the link in what it shares with its jobs, which may outlive it, and cuts it
// first thing when it goes.
template <class Owner> class OwnerLink {
public:
    // Effects: a link to paOwner.
    explicit OwnerLink(Owner *paOwner) : fOwner(paOwner) {}
    OwnerLink(const OwnerLink &) = delete;
    OwnerLink &operator=(const OwnerLink &) = delete;

    // Effects: paCall(owner) runs on the owner's thread, unless the link is cut by then.
    template <class Call> void Tell(Call paCall) {
        std::lock_guard lock(fMutex);
        if (fOwner != nullptr)
            QMetaObject::invokeMethod(
                fOwner, [owner = fOwner, call = std::move(paCall)]() mutable { call(*owner); },
                Qt::QueuedConnection);
    }
    // Requires: on the owner's thread, as it goes. Effects: nothing told from now on reaches it;
    // returns once no Tell is under way.
    void Cut() {
        std::lock_guard lock(fMutex);
        fOwner = nullptr;
    }

private:
    std::mutex fMutex;
    Owner *fOwner; // none once cut
};
