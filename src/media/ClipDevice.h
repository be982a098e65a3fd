#pragma once

// The media device behind the player. It lives in a module of its own, loaded when the player is
// prepared, so a program that plays nothing never loads GStreamer. Only Qt Core and Gui types
// cross between the two, and only through these abstract classes.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

// One decoded video frame; converted to an image only when it is drawn.
class ClipFrame {
public:
    virtual ~ClipFrame() = default;
    virtual QSize Size() const = 0;
    // The image reads the frame's pixels where the device left them and holds them until its last
    // copy goes.
    virtual QImage ToImage() const = 0;
    // Where the frame stands in the clip, in milliseconds.
    virtual qint64 Time() const = 0;
};

// Why a clip failed, as the device tells it; the window puts it in words.
enum class ClipFault {
    NoData,      // the file is empty
    NotPlayable, // the file is no clip, or one of a kind the device has no decoder for
    Damaged,     // the clip is damaged or cut short; it played up to AtMs
    Missing,     // there is no file by the name
    Unreadable,  // the file is there but cannot be read
    NotRegular,  // a pipe, a socket, a device or a folder stands there; Detail says which
    Stalled,     // it stopped giving pictures: the player's guard tells, never the device
    NoDevice,    // the media device could not be loaded; Detail says why
    Other,       // anything else; Detail is the device's own text, empty when it gives none
};

struct ClipFailure {
    ClipFault Fault = ClipFault::Other;
    qint64 AtMs = 0; // where the clip stood when it failed, in milliseconds
    QString Detail;
};

// What an opened clip tells its player, always from the player's event loop and never from inside
// one of the clip's own calls.
class ClipEvents {
public:
    // The clip is open: its length is known and its first frame is on its way.
    virtual void ClipReady() = 0;
    // The clip played to its end.
    virtual void ClipStopped() = 0;
    // The device failed, while opening or after, for paFailure. The clip has stopped.
    virtual void ClipFailed(const ClipFailure &paFailure) = 0;
    // A new frame for the display: while playing, and after each seek or step.
    virtual void FrameArrived(std::shared_ptr<const ClipFrame> paFrame) = 0;

protected:
    ~ClipEvents() = default;
};

enum class ClipState { Opening, Stopped, Playing, Paused };

// One opened clip. Destroying it stops and closes it, waiting, after which it tells nothing more.
class OpenedClip {
public:
    virtual ~OpenedClip() = default;
    // Effects: plays from the current position, from the beginning when it stands at the end;
    // while opening, plays once open.
    virtual void Play() = 0;
    // Effects: holds the current frame on the display.
    virtual void Pause() = 0;
    // Effects: stops for good; nothing more is told.
    virtual void Stop() = 0;
    virtual ClipState State() const = 0;
    // Where the clip stands and how long it is, in milliseconds; 0 while opening. Paused, it
    // stands at the frame shown or asked for.
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
    // The clip's frames a second; 0 until its first frame tells.
    virtual double FrameRate() const = 0;
    // True when the clip's file is shorter than it says it is: a clip that stops giving pictures
    // is then damaged rather than stuck.
    virtual bool IsCutShort() const = 0;
    // Requires: the clip is open. Effects: shows the frame at paMilliseconds, held within the
    // first and the last frame, keeping the state; frame-exact, key frames or not.
    virtual void Seek(qint64 paMilliseconds) = 0;
    // Requires: the clip is open. Effects: pauses and shows the frame paFrames away from the one
    // shown (negative: back), held within the clip.
    virtual void Step(int paFrames) = 0;
    // Requires: the clip is open. Effects: plays at paRate times the clip's own speed; the sound
    // is muted at any speed but 1.
    virtual void SetRate(double paRate) = 0;
    // Effects: frames larger than paBound come scaled down whole into it by the device, their
    // proportions kept; an empty paBound has them come at their own size. A paused clip shows its
    // frame again at the new size.
    virtual void FitWithin(QSize paBound) = 0;
};

// The device with its audio and video outputs, made once for a player.
class ClipBackend {
public:
    virtual ~ClipBackend() = default;
    // Effects: starts opening the clip whose file name is the bytes paFileName and returns at
    // once; paEvents hears ClipReady or ClipFailed when opening ends. Its frames come fitted
    // within paFitBound, as OpenedClip::FitWithin says.
    virtual std::unique_ptr<OpenedClip> Open(const QByteArray &paFileName, ClipEvents &paEvents,
                                             QSize paFitBound) = 0;
};

// A clip's storyboard as the device reads it: Frames frames spread evenly over the clip, the k-th
// at (k + 1/2)/Frames of its length, read one after another on the caller's thread.
struct StoryboardRequest {
    QByteArray FileName; // the file name's bytes
    int Frames = 0;
    QSize Bound; // each frame is scaled down whole within it, its proportions kept
    // Looked at between frames: once set, the read ends early and tells nothing more.
    const std::atomic<bool> *Abandoned = nullptr;
    // The clip is open and is paDurationMs long, or as long as what is left of a clip whose file
    // is shorter than it says (paCutShort); told once, before any frame.
    std::function<void(qint64 paDurationMs, bool paCutShort)> Opened;
    // Frame paIndex was read: paPicture in RGB32, which stands at paTimeMs in the clip; a null
    // picture when that frame could not be read.
    std::function<void(int paIndex, const QImage &paPicture, qint64 paTimeMs)> FrameRead;
};

// The module's entry points. The first loads the libraries the device stands on and may run on
// any thread; the second makes a backend on paOwner's thread, which hears the device from then on.
using LoadClipLibrariesFunction = void (*)();
inline constexpr const char *LoadClipLibrariesSymbol = "OrvantaLoadClipLibraries";
using CreateClipBackendFunction = ClipBackend *(*)(QObject *paOwner);
inline constexpr const char *CreateClipBackendSymbol = "OrvantaCreateClipBackend";
// The third reads a storyboard, waiting on the file as long as it takes, on any thread once the
// libraries are loaded. Returns: true once every frame was told or the read was abandoned; false,
// with paFailure set, when the clip could not be opened.
using ReadStoryboardFunction = bool (*)(const StoryboardRequest &paRequest, ClipFailure &paFailure);
inline constexpr const char *ReadStoryboardSymbol = "OrvantaReadStoryboard";

// What the module's clips have allocated and not yet freed: a closed clip leaves none of either
// once its teardown has run. The last entry point returns it, for the tests.
struct ClipObjectCounts {
    int Pipelines = 0;
    int Frames = 0; // frames handed to the player, wherever they are held
};
using CountClipObjectsFunction = ClipObjectCounts (*)();
inline constexpr const char *CountClipObjectsSymbol = "OrvantaCountClipObjects";
