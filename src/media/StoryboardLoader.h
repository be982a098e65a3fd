#pragma once

#include "ClipDevice.h"
#include "OwnerLink.h"
#include "WorkerThreads.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// What is known of one clip's storyboard: its frames spread evenly over the clip.
struct Storyboard {
    enum class Frame { Waiting, Read, Unreadable };

    QString Clip;
    qint64 DurationMs = -1;             // -1 until the clip is open
    bool CutShort = false;              // its file is shorter than it says: its frames end early
    std::vector<Frame> States;          // one a frame
    std::vector<QImage> Pictures;       // RGB32 within the bound; null unless read
    std::vector<qint64> TimesMs;        // where each read frame stands in the clip
    bool Done = false;                  // every frame told, or the clip failed
    std::optional<ClipFailure> Failure; // the clip could not be read
};

// Reads storyboards through the media device on threads of its own, loading the device on first
// use, and hands them on to the thread that owns it a frame at a time: the wanted storyboard
// first, then the one read ahead. Keeps the last few read. A read that stops giving frames ends
// as stalled; its thread is left to finish on its own.
class StoryboardLoader : public QObject {
    Q_OBJECT
public:
    // Requires: paFrames >= 1, paBound non-empty.
    StoryboardLoader(int paFrames, QSize paBound, QObject *paParent = nullptr);
    // Effects: reads under way are abandoned; nothing more is told.
    ~StoryboardLoader() override;

    // Effects: paClip's storyboard is wanted: read unless kept or under way, ahead of any read
    // ahead; reads of other clips not read ahead are abandoned. Returns what is known of it now,
    // valid until the next call.
    const Storyboard &Want(const QString &paClip);
    // The wanted storyboard as far as it is known; an empty one when none is wanted.
    const Storyboard &Wanted() const { return fWanted != nullptr ? WantedBoard() : fNone; }
    // Effects: no storyboard is wanted; reads not read ahead are abandoned.
    void WantNone();
    // Effects: paClip's storyboard is read behind the wanted one and kept; one read ahead before
    // and wanted by nobody is abandoned.
    void ReadAhead(const QString &paClip);
    // Effects: the storyboards of the clips paClips are dropped, and their reads abandoned: their
    // files changed or went.
    void Forget(const std::vector<QStringView> &paClips);
    // Effects: every kept storyboard is dropped and every read abandoned.
    void ForgetAll();
    // Requires: paBound non-empty. Effects: frames are read to fit paBound from now on; a bound
    // other than the one before forgets every storyboard, read at the old one.
    void SetBound(QSize paBound);
    QSize Bound() const { return fBound; }

    // Storyboards kept at most besides those being read: some 13 MB of cells.
    static constexpr int Capacity = 8;
    // The reads started so far, kept storyboards taken not counted.
    int Reads() const { return fReads; }

signals:
    // More is known of paClip's storyboard, Wanted or Want tells what: its frame paFrame alone
    // changed, or, for -1, the rest of it.
    void StoryboardChanged(const QString &paClip, int paFrame);

public:
    // One storyboard, kept or being read; opaque outside the implementation.
    struct Entry;
    // What the reading threads share with the loader; opaque outside the implementation.
    using Link = OwnerLink<StoryboardLoader>;

private:
    std::shared_ptr<Entry> Find(const QString &paClip) const;
    const Storyboard &WantedBoard() const;
    std::shared_ptr<Entry> Start(const QString &paClip);
    void Abandon(const std::shared_ptr<Entry> &paEntry);
    // Effects: reads neither wanted nor read ahead are abandoned, and kept storyboards beyond the
    // capacity dropped, the least recently wanted first.
    void Tidy();
    void Opened(const std::shared_ptr<Entry> &paEntry, qint64 paDurationMs, bool paCutShort);
    void FrameRead(const std::shared_ptr<Entry> &paEntry, int paIndex, const QImage &paPicture,
                   qint64 paTimeMs);
    void Ended(const std::shared_ptr<Entry> &paEntry, std::optional<ClipFailure> paFailure);
    // Effects: paEntry's read is over: its storyboard is done and no longer watched or ahead.
    void Finish(const std::shared_ptr<Entry> &paEntry);
    // Effects: the wanted read, when it gave nothing for too long, ends as stalled.
    void WatchProgress();

    const int fFrames;
    QSize fBound;
    std::shared_ptr<Link> fLink;                  // shared with the reading threads
    std::vector<std::shared_ptr<Entry>> fEntries; // the most recently wanted first; owned
    std::shared_ptr<Entry> fWanted;               // one of fEntries, or none
    std::shared_ptr<Entry> fAhead;                // one of fEntries, or none
    Storyboard fNone;                             // what Want returns for an empty name
    QTimer fWatch;                                // turns while the wanted storyboard is read
    int fReads = 0;
    // Declared last, so it goes first: reads under way are left to finish on their own.
    WorkerThreads fThreads;
};
