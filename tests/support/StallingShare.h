#pragma once

#include <QString>

#include <memory>
#include <string>
#include <thread>

// In a Qt test: skips the test, saying why, when paShare could not be mounted.
#define REQUIRE_MOUNTED(paShare)                                                                   \
    do {                                                                                           \
        if (!(paShare).Mounted())                                                                  \
            QSKIP(qPrintable((paShare).Reason()));                                                 \
    } while (false)

class ShareHolds;
class ShareMirror;
struct fuse_session;

// A flat folder mirrored through a FUSE file system served on a thread of this process, whose
// reads and deletions of chosen files wait until the test releases them: a network share that
// hangs, on demand. A held request never stops the others, except where the kernel itself waits:
// while a deletion is held it locks the folder, so only names it has already looked up resolve
// meanwhile. Files are named by their names in the folder. Owns the mount, its folder and the
// serving thread.
class StallingShare {
public:
    // Effects: mounts a mirror of the folder paBacking at a fresh empty folder. When that cannot
    // be done, Mounted() is false and Reason() says why.
    explicit StallingShare(const QString &paBacking);
    // Effects: releases every hold, unmounts (lazily when files stay open past a deadline, which
    // then fail) and removes the mount folder; never waits on a held request.
    ~StallingShare();
    StallingShare(const StallingShare &) = delete;
    StallingShare &operator=(const StallingShare &) = delete;

    bool Mounted() const { return fSession != nullptr; }
    // Why the share is not mounted, for QSKIP; empty when it is.
    const QString &Reason() const { return fReason; }
    QString MountPoint() const;
    // The path of paName through the share.
    QString Path(const QString &paName) const;

    // Effects: from now on opening and reading paName wait until it is released.
    void HoldReads(const QString &paName);
    // Effects: from now on deleting paName waits until it is released.
    void HoldDeletions(const QString &paName);
    // Effects: stops holding paName and answers what waits for it, in order of arrival.
    void Release(const QString &paName);
    void ReleaseAll();

    // The opens, reads and deletions of paName waiting right now.
    int Waiting(const QString &paName) const;
    // The deletions of paName that reached the share, held or not: a second deletion of a file
    // that is gone never reaches it.
    int Deletions(const QString &paName) const;

private:
    bool Mount(const QString &paBacking);
    void Serve();
    void Unmount();

    std::unique_ptr<ShareHolds> fHolds;
    std::unique_ptr<ShareMirror> fMirror;
    fuse_session *fSession = nullptr;
    std::thread fServer;
    std::string fMountPoint;
    QString fReason;
    int fBacking = -1;
    int fWake = -1; // tells the serving thread to stop
};
