#pragma once

#include "StillLoader.h"
#include "WorkerThreads.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A still made small, as read; or that it could not be read.
struct Thumbnail {
    StillKey Still;
    // RGB32, fitted to the box, at its key's device pixel ratio; null when unreadable.
    QImage Image;
    bool Unreadable = false; // the reader refused the file; why is the full-size reader's to say
};

// Reads thumbnails on threads of its own and hands them back on the thread that owns it, in the
// order asked for. Keeps the most recent ones, each with its file's signature: a kept thumbnail is
// read again once its file has changed on disk.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Requires: paBox non-empty; thumbnails fit it, or the area their key names.
    explicit ThumbnailLoader(QSize paBox, QObject *paParent = nullptr);
    // Effects: thumbnails not yet handed back are dropped; reads stalled in the file system finish
    // on their own.
    ~ThumbnailLoader() override;

    // The kept thumbnail of paStill as it was last read, without looking at the disk; none when
    // none is kept.
    std::optional<Thumbnail> Kept(const StillKey &paStill) const;
    // Effects: paStills are looked at in order, replacing those asked for before and not yet
    // started; each not kept as its file now is on disk is read and handed back by
    // ThumbnailReady.
    void Want(const std::vector<StillKey> &paStills);
    // Effects: every kept thumbnail is dropped, and so is every read asked for.
    void ForgetAll();

    // Thumbnails kept at most: three pages of the overview and a few pages more, some 10 MB.
    static constexpr int Capacity = 96;
    // The number of files read so far (kept thumbnails found unchanged not counted).
    int FileReads() const;

signals:
    // A thumbnail asked for by Want was read.
    void ThumbnailReady(const Thumbnail &paThumbnail);

public:
    // What the worker threads share with the owner; opaque outside the implementation.
    struct State;

private:
    // Effects: reads thumbnails on a worker thread until none is left to take.
    static void Serve(const std::shared_ptr<State> &paState);

    std::shared_ptr<State> fState; // shared with the reading threads, which may outlive the loader
    WorkerThreads fThreads;
};
