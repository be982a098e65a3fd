// The clip device on Qt Multimedia, built as a module the player loads on first use.
#include "ClipDevice.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <dlfcn.h>

namespace {

// Opening a local clip takes well under a second; this bound only keeps a stuck pipeline from
// hanging the window.
constexpr int kOpenTimeoutMs = 10000;

bool IsLoaded(QMediaPlayer::MediaStatus paStatus) {
    return paStatus == QMediaPlayer::LoadedMedia || paStatus == QMediaPlayer::BufferingMedia ||
           paStatus == QMediaPlayer::BufferedMedia || paStatus == QMediaPlayer::EndOfMedia;
}

class VideoClipFrame : public ClipFrame {
public:
    explicit VideoClipFrame(const QVideoFrame &paFrame) : fFrame(paFrame) {}
    QSize Size() const override { return fFrame.size(); }
    QImage ToImage() const override { return QVideoFrame(fFrame).toImage(); }

private:
    QVideoFrame fFrame;
};

// One backend player per opened clip: whatever an old clip still has queued (errors, state
// changes) dies with it and cannot reach the next one.
class GstClip : public OpenedClip {
public:
    GstClip(QObject *paOwner, QAudioOutput *paAudio, QVideoSink *paSink, ClipEvents &paEvents)
        : fEvents(paEvents), fPlayer(new QMediaPlayer(paOwner)) {
        fPlayer->setAudioOutput(paAudio);
        fPlayer->setVideoSink(paSink);
        QObject::connect(fPlayer, &QMediaPlayer::playbackStateChanged, fPlayer,
                         [this](QMediaPlayer::PlaybackState paState) {
                             if (paState == QMediaPlayer::StoppedState)
                                 fEvents.ClipStopped();
                         });
        QObject::connect(fPlayer, &QMediaPlayer::errorOccurred, fPlayer,
                         [this](QMediaPlayer::Error, const QString &paText) {
                             if (fLoading) {
                                 // The first error of a burst says most; later ones repeat it.
                                 if (fLoadError.isEmpty())
                                     fLoadError = paText;
                                 return;
                             }
                             fEvents.ClipFailed(paText);
                         });
    }
    ~GstClip() override {
        fPlayer->disconnect();
        // Deleting tears the pipeline down before it returns: nothing of it plays on.
        delete fPlayer;
    }

    bool Load(const QByteArray &paFileName, QString &paError) {
        fLoading = true;
        // Percent-encoded from the bytes themselves, so a name that is not UTF-8 stays exact.
        fPlayer->setSource(QUrl::fromEncoded("file://" + paFileName.toPercentEncoding("/")));
        auto settled = [this] {
            const QMediaPlayer::MediaStatus status = fPlayer->mediaStatus();
            return IsLoaded(status) || status == QMediaPlayer::InvalidMedia ||
                   !fLoadError.isEmpty();
        };
        if (!settled()) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(fPlayer, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
                if (settled())
                    loop.quit();
            });
            QObject::connect(fPlayer, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
            timeout.start(kOpenTimeoutMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        fLoading = false;
        if (fLoadError.isEmpty() && IsLoaded(fPlayer->mediaStatus()))
            return true;
        paError = fLoadError;
        if (paError.isEmpty() && fPlayer->mediaStatus() == QMediaPlayer::LoadingMedia)
            paError = QStringLiteral("The clip did not open within %1 seconds")
                          .arg(kOpenTimeoutMs / 1000);
        return false;
    }

    void Play() override {
        const qint64 duration = fPlayer->duration();
        if (fPlayer->mediaStatus() == QMediaPlayer::EndOfMedia ||
            (duration > 0 && fPlayer->position() >= duration))
            fPlayer->setPosition(0);
        if (fPlayer->playbackState() != QMediaPlayer::PlayingState)
            fPlayer->play();
    }
    void Stop() override { fPlayer->stop(); }
    ClipState State() const override {
        switch (fPlayer->playbackState()) {
        case QMediaPlayer::PlayingState:
            return ClipState::Playing;
        case QMediaPlayer::PausedState:
            return ClipState::Paused;
        case QMediaPlayer::StoppedState:
            break;
        }
        return ClipState::Stopped;
    }
    qint64 Position() const override { return fPlayer->position(); }
    qint64 Duration() const override { return fPlayer->duration(); }

    void ShowFrame(const QVideoFrame &paFrame) {
        if (paFrame.isValid())
            fEvents.FrameArrived(std::make_shared<VideoClipFrame>(paFrame));
    }

private:
    ClipEvents &fEvents;
    QMediaPlayer *fPlayer; // owned: deleted first thing by the destructor
    bool fLoading = false;
    QString fLoadError;
};

// The clip that frames go to, while one is open; cleared when it closes.
class CurrentClip {
public:
    GstClip *Clip = nullptr;
};

class GstClipBackend : public ClipBackend {
public:
    explicit GstClipBackend(QObject *paOwner)
        : fOwner(paOwner), fAudio(new QAudioOutput(paOwner)), fSink(new QVideoSink(paOwner)) {
        QObject::connect(fSink, &QVideoSink::videoFrameChanged, fSink,
                         [current = fCurrent](const QVideoFrame &paFrame) {
                             // Frames still queued from a closed clip are dropped.
                             if (current->Clip)
                                 current->Clip->ShowFrame(paFrame);
                         });
    }
    ~GstClipBackend() override {
        delete fSink;
        delete fAudio;
    }

    std::unique_ptr<OpenedClip> Open(const QByteArray &paFileName, ClipEvents &paEvents,
                                     QString &paError) override {
        auto clip = std::make_unique<TrackedClip>(fOwner, fAudio, fSink, paEvents, fCurrent);
        if (!clip->Load(paFileName, paError))
            return nullptr;
        return clip;
    }

private:
    // Frames reach the clip only while it is open.
    class TrackedClip : public GstClip {
    public:
        TrackedClip(QObject *paOwner, QAudioOutput *paAudio, QVideoSink *paSink,
                    ClipEvents &paEvents, std::shared_ptr<CurrentClip> paCurrent)
            : GstClip(paOwner, paAudio, paSink, paEvents), fCurrent(std::move(paCurrent)) {
            fCurrent->Clip = this;
        }
        ~TrackedClip() override {
            if (fCurrent->Clip == this)
                fCurrent->Clip = nullptr;
        }

    private:
        std::shared_ptr<CurrentClip> fCurrent;
    };

    QObject *fOwner;
    QAudioOutput *fAudio; // owned here, though a child of the owner
    QVideoSink *fSink;    // owned here, though a child of the owner
    std::shared_ptr<CurrentClip> fCurrent = std::make_shared<CurrentClip>();
};

} // namespace

// What the first media object would load, loaded ahead on the caller's thread: Qt's GStreamer
// plugin with GStreamer's libraries, and GStreamer's registry of plugins, which takes long the
// first time. Qt later finds the plugin loaded and GStreamer ready. Another backend chosen in the
// environment is left to Qt.
extern "C" Q_DECL_EXPORT void OrvantaLoadClipLibraries() {
    if (qgetenv("QT_MEDIA_BACKEND") != "gstreamer")
        return;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/multimedia/libgstreamermediaplugin.so");
    // Never closed: Qt loads the same plugin and keeps it.
    void *handle = ::dlopen(QFile::encodeName(plugin).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    using InitFunction = int (*)(int *, char ***, void **);
    if (auto init = reinterpret_cast<InitFunction>(::dlsym(handle, "gst_init_check")))
        init(nullptr, nullptr, nullptr);
}

extern "C" Q_DECL_EXPORT ClipBackend *OrvantaCreateClipBackend(QObject *paOwner) {
    return new GstClipBackend(paOwner);
}
