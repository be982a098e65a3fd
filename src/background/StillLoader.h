#pragma once

#include "WorkerThreads.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Which reader a still's file is for.
enum class StillFormat { Bitmap, Jpeg };

struct StillKey {
    StillKey(QString paPath = {}, StillFormat paFormat = StillFormat::Jpeg, bool paFit = false,
             QRect paPart = {}, QSize paArea = {}, qreal paRatio = 1)
        : Path(std::move(paPath)), Format(paFormat), Fit(paFit), Part(paPart), Area(paArea),
          Ratio(paRatio) {}

    QString Path; // exact, raw-byte units and all (FileNameBytes.h)
    StillFormat Format;
    bool Fit;   // scaled down whole into the area when larger; else cut to it
    QRect Part; // when not empty: this part at the still's own size instead, cut to the still
    // In pixels of the still as read: what it is cut or fitted to; empty for the loader's area.
    // A still is kept at the size it is shown at, the screen's device pixels when fitted.
    QSize Area;
    // The screen's device pixels to a pixel of what shows the still: a fitted still scaled down
    // comes with its device pixel ratio set, standing in the area as large as fitted to Area /
    // Ratio, so that it lands on those pixels one to one.
    qreal Ratio;

    bool operator==(const StillKey &paOther) const {
        return Format == paOther.Format && Fit == paOther.Fit && Part == paOther.Part &&
               Area == paOther.Area && Ratio == paOther.Ratio && Path == paOther.Path;
    }
};

// A still as read, cut or fitted to the area, or the part asked for; or why it could not be read.
struct StillResult {
    StillKey Still;
    QImage Image;               // RGB32; null when reading failed
    QSize WholeSize;            // the whole still's own size; empty when reading failed
    std::exception_ptr Failure; // what the reader threw, for the window to report
};

// Reads and decodes stills on threads of its own and hands them back on the thread that owns it:
// the wanted still first, then the stills read ahead. Keeps the last few it read, and takes one
// from there only while its file is unchanged on disk, so a still read again is not decoded again.
class StillLoader : public QObject {
    Q_OBJECT
public:
    // Requires: paArea non-empty, paCapacity >= 0. Stills are cut or fitted to paArea; at most
    // paCapacity of them are kept (0: none, every still is read from its file).
    explicit StillLoader(QSize paArea, QObject *paParent = nullptr, int paCapacity = Capacity);
    // Effects: results not yet handed back are dropped; reads stalled in the file system finish on
    // their own.
    ~StillLoader() override;

    // Effects: paStill becomes the wanted still, abandoning the one wanted before. Returns its
    // result when it is ready within paPatience; otherwise none, and StillReady hands it back
    // later unless another still is wanted by then.
    std::optional<StillResult> Want(const StillKey &paStill, std::chrono::milliseconds paPatience);
    // Effects: no still is wanted; a result still to come is dropped.
    void WantNone();
    // Requires: paAtOnce >= 1. Effects: paStills are read into the kept stills, in order, behind
    // the wanted still, up to paAtOnce side by side where the processors allow; stills to read
    // ahead named before and not yet started are dropped.
    void ReadAhead(const std::vector<StillKey> &paStills, int paAtOnce = 1);
    // Requires: paPaths stay valid during the call. Effects: the kept stills of paPaths are
    // dropped, and so is a read of them under way.
    void Forget(const std::vector<QStringView> &paPaths);
    // Effects: every kept still is dropped, and so is every read under way.
    void ForgetAll();
    // Effects: the kept still of paStill is dropped, so that an image handed out for it holds its
    // pixels alone and can be drawn on without a copy; reads under way go on.
    void Release(const StillKey &paStill);

    // The number of stills kept at most by default: the shown one, its neighbours ahead and some
    // slack.
    static constexpr int Capacity = 6;
    // The kept stills' pixels at most, whatever their number: six full-screen stills fit, and the
    // last one read is kept whatever its size.
    static constexpr qint64 MaximumKeptBytes = qint64{64} << 20;
    // The bytes of the kept stills' pixels.
    qint64 KeptBytes() const;
    // The number of files the loader has read from disk so far (kept stills taken not counted).
    int FileReads() const;
    // The number of reads under way; once it is 0, whatever they hand back is queued.
    int ReadsUnderWay() const;
    // How long the last Want was given to wait: none while a held key walks.
    std::chrono::milliseconds LastPatience() const { return fLastPatience; }

signals:
    // The wanted still has arrived after Want stopped waiting for it.
    void StillReady(const StillResult &paResult);

public:
    // What the worker threads share with the owner; opaque outside the implementation.
    struct State;

private:
    // Effects: reads stills on a worker thread until none is left that it may take.
    static void Serve(const std::shared_ptr<State> &paState);
    // Effects: hands back the wanted still's result when it is still wanted and not yet taken.
    void Deliver(quint64 paSerial);

    std::shared_ptr<State> fState; // shared with the reading threads, which may outlive the loader
    std::chrono::milliseconds fLastPatience{0};
    WorkerThreads fThreads;
};
