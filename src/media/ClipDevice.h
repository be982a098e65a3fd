#pragma once

// The media device behind the player. It lives in a module of its own, loaded when the player is
// prepared, so a program that plays nothing never loads Qt Multimedia. Only Qt Core and Gui types
// cross between the two, and only through these abstract classes.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QObject;

// One decoded video frame; converted to an image only when it is drawn.
class ClipFrame {
public:
    virtual ~ClipFrame() = default;
    virtual QSize Size() const = 0;
    virtual QImage ToImage() const = 0;
};

// What an opened clip tells its player, always from the player's event loop.
class ClipEvents {
public:
    // Playback has stopped by itself: the clip played to its end, or a failure stopped it.
    virtual void ClipStopped() = 0;
    // The device failed after the clip was opened; paText is its error text.
    virtual void ClipFailed(const QString &paText) = 0;
    // A new frame for the display, also while the clip is being opened.
    virtual void FrameArrived(std::shared_ptr<const ClipFrame> paFrame) = 0;

protected:
    ~ClipEvents() = default;
};

enum class ClipState { Stopped, Playing, Paused };

// One opened clip. Destroying it stops and closes it, waiting, after which it tells nothing more.
class OpenedClip {
public:
    virtual ~OpenedClip() = default;
    // Plays from the current position, from the beginning when it stands at the end.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual ClipState State() const = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
};

// The device with its audio and video outputs, made once for a player.
class ClipBackend {
public:
    virtual ~ClipBackend() = default;
    // Opens the clip whose file name is the bytes paFileName and waits, taking no user input,
    // until it is ready to play or has failed. Returns the clip, or none with paError set to the
    // device's text (empty when it gives none).
    virtual std::unique_ptr<OpenedClip> Open(const QByteArray &paFileName, ClipEvents &paEvents,
                                             QString &paError) = 0;
};

// The module's entry points. The first loads the libraries the device stands on and may run on
// any thread; the second makes a backend whose media objects are children of paOwner, on paOwner's
// thread.
using LoadClipLibrariesFunction = void (*)();
inline constexpr const char *LoadClipLibrariesSymbol = "OrvantaLoadClipLibraries";
using CreateClipBackendFunction = ClipBackend *(*)(QObject *paOwner);
inline constexpr const char *CreateClipBackendSymbol = "OrvantaCreateClipBackend";
