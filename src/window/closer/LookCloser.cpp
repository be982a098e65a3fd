// A fitted still shows the whole scene but not a face or a number plate: while Z or the middle
// button is held, the still at its own size around the pointer's place in it.
#include "LookCloser.h"

#include "ChosenStill.h"
#include "Image.h"
#include "MediaSurface.h"
#include "PictureKeys.h"
#include "PlayedClip.h"
#include "StillLoader.h"
#include "ViewHost.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {
// Looking closer reads the whole still, however large; the readers refuse the absurd ones.
constexpr QSize WholeStill(1 << 15, 1 << 15);
// The whole still is held only while looked at, never kept for later.
constexpr int KeepNone = 0;
// The part read first reaches this far around the pointer's place: half an area beyond what the
// area shows, so that the pointer can wander a little before the whole still is needed.
constexpr int PartAroundAreas = 2;

// paValue held within paLowest .. paHighest, paLowest winning where they cross.
int Within(int paValue, int paLowest, int paHighest) {
    return std::max(paLowest, std::min(paValue, paHighest));
}

} // namespace

QPoint LookCloser::CornerAround(QPoint paSpot, QSize paSize, QSize paArea) {
    return {Within(paSpot.x() - paArea.width() / 2, 0, paSize.width() - paArea.width()),
            Within(paSpot.y() - paArea.height() / 2, 0, paSize.height() - paArea.height())};
}

LookCloser::LookCloser(ViewHost &paHost, Image &paImage, PlayedClip &paPlayer, QWidget &paWindow)
    : QObject(&paWindow), Closer(new StillLoader(WholeStill, this, KeepNone)),
      CloserPart(new StillLoader(WholeStill, this, KeepNone)), fHost(paHost), fImage(paImage),
      fPlayer(paPlayer), fSurface(paPlayer.Surface()), fWindow(paWindow) {
    for (StillLoader *loader : {Closer, CloserPart})
        connect(loader, &StillLoader::StillReady, this,
                [this](const StillResult &paResult) { CloserArrived(paResult); });
    // The pointer's place is followed while a key, not a button, is held: over a still, and over
    // a clip.
    for (QWidget *picture :
         {static_cast<QWidget *>(&fImage), static_cast<QWidget *>(fPlayer.Surface())}) {
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
    }
    // Z reaches the window wherever the focus is, as keys no control takes do.
    fWindow.installEventFilter(this);
    MediaSurface *surface = fPlayer.Surface();
    connect(surface, &MediaSurface::FramePainted, this, [this] {
        if (fCloserClip)
            ShowClipCloserAt(fPointer);
    });
    // A paused frame is looked at closer; once the clip plays on or closes, it is not.
    connect(&fPlayer, &PlayedClip::ModeChanged, this, [this] {
        if (fCloserClip && fPlayer.Mode() != TMPModes::mpPaused)
            StopLookingCloser();
    });
}

bool LookCloser::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if (paWatched == &fWindow)
        return WindowEvent(paEvent);
    if (paWatched != &fImage && paWatched != fSurface)
        return false;
    switch (paEvent->type()) {
    case QEvent::MouseMove:
        fPointer = static_cast<QMouseEvent *>(paEvent)->position().toPoint();
        if (fCloserClip)
            ShowClipCloserAt(fPointer);
        else if (fLooking)
            ShowCloserAt(fPointer);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(paEvent)->button() == PictureKeys::LookCloserButton) {
            fPointer = static_cast<QMouseEvent *>(paEvent)->position().toPoint();
            StartLookingCloser();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(paEvent)->button() == PictureKeys::LookCloserButton) {
            StopLookingCloser();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool LookCloser::WindowEvent(QEvent *paEvent) {
    switch (paEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(paEvent);
        if (key->key() != PictureKeys::LookCloser)
            return false;
        if (paEvent->type() == QEvent::KeyPress && key->modifiers() != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat()) {
            if (paEvent->type() == QEvent::KeyPress)
                StartLookingCloser();
            else
                StopLookingCloser();
        }
        return true;
    }
    case QEvent::ActivationChange:
        // A key or button let go elsewhere never reaches the window.
        if (!fWindow.isActiveWindow())
            StopLookingCloser();
        return false;
    default:
        return false;
    }
}

void LookCloser::StartLookingCloser() {
    if (fLooking || fHost.ViewUp() != nullptr)
        return;
    if (fPlayer.IsOpen())
        return StartLookingCloserAtClip();
    // Nothing is looked at closer while the still is being read, or could not be.
    if (fHost.ShownSet() == nullptr || fHost.ShownStillSize().isEmpty())
        return;
    const std::u16string file = fHost.ChosenStill(*fHost.ShownSet());
    if (file.empty())
        return;
    fLooking = true;
    if (fPointer.x() < 0)
        fPointer = fImage.mapFromGlobal(QCursor::pos());
    const StillKey whole = fHost.KeyOf(file, false);
    // The whole still takes a large one's full decode; the part around the pointer, read beside
    // it, shows first.
    if (std::optional<StillResult> result = Closer->Want(whole, std::chrono::milliseconds(0)))
        return CloserArrived(*result);
    StillKey part = whole;
    const QSize around = fHost.AreaSize() * PartAroundAreas;
    part.Part = QRect(StillPointAt(fPointer) - QPoint(around.width(), around.height()) / 2, around);
    // A still that cannot be read leaves the picture as it is: it was reported when shown.
    if (std::optional<StillResult> result = CloserPart->Want(part, fHost.Patience()))
        CloserArrived(*result);
}

void LookCloser::CloserArrived(const StillResult &paResult) {
    if (!fLooking || fHost.ShownSet() == nullptr || paResult.Image.isNull() ||
        paResult.Still.Path != ToQString(fHost.ChosenStill(*fHost.ShownSet())))
        return;
    const bool whole = paResult.Still.Part.isEmpty();
    // The part comes too late once the whole still is here.
    if (!whole && fCloserWhole)
        return;
    fCloserWhole = whole;
    if (whole)
        CloserPart->WantNone();
    fCloser = paResult.Image;
    const QPoint asked = paResult.Still.Part.topLeft();
    fCloserPlace = whole ? QPoint(0, 0) : QPoint(std::max(0, asked.x()), std::max(0, asked.y()));
    fCloserSize = paResult.WholeSize;
    ShowCloserAt(fPointer);
}

QPoint LookCloser::StillPointAt(QPoint paPointer) const {
    const QSize shown = fImage.Bitmap().deviceIndependentSize().toSize();
    const QSize whole = fHost.ShownStillSize();
    // Full screen the picture stands centred.
    const QPoint onPicture = paPointer - fImage.BitmapOrigin();
    // Fitted, the pointer stands on the scaled picture; at its own size, on the still itself.
    if (!fHost.IsFitted() || shown.isEmpty() || whole.isEmpty())
        return onPicture;
    return QPoint(int(onPicture.x() * double(whole.width()) / shown.width()),
                  int(onPicture.y() * double(whole.height()) / shown.height()));
}

void LookCloser::ShowCloserAt(QPoint paPointer) {
    if (fCloser.isNull())
        return;
    const QSize area = fHost.AreaSize();
    QPoint corner = CornerAround(StillPointAt(paPointer), fCloserSize, area);
    // A part shows what it holds: the view stops at its edges until the whole still is here.
    if (!fCloserWhole) {
        const QPoint last =
            fCloserPlace + QPoint(fCloser.width() - area.width(), fCloser.height() - area.height());
        corner = QPoint(Within(corner.x(), fCloserPlace.x(), last.x()),
                        Within(corner.y(), fCloserPlace.y(), last.y()));
    }
    fImage.ShowDetail(fCloser, fCloserPlace, corner);
}

void LookCloser::StartLookingCloserAtClip() {
    MediaSurface *surface = fPlayer.Surface();
    if (fPlayer.Mode() != TMPModes::mpPaused || surface->CurrentImage().isNull())
        return;
    fLooking = true;
    fCloserClip = true;
    fCloserShown = surface->VideoRect().size();
    fCloserOrigin = surface->VideoRect().topLeft();
    if (fPointer.x() < 0)
        fPointer = surface->mapFromGlobal(QCursor::pos());
    // Fitted, the paused frame is decoded again at its own size; it follows as it arrives.
    fPlayer.SetFit(false);
    ShowClipCloserAt(fPointer);
}

void LookCloser::ShowClipCloserAt(QPoint paPointer) {
    MediaSurface *surface = fPlayer.Surface();
    const QSize frame = surface->CurrentImage().size();
    if (frame.isEmpty() || fCloserShown.isEmpty())
        return;
    // The pointer stands on the frame as it was shown when Z was pressed.
    const QPoint onFrame = paPointer - fCloserOrigin;
    const int x = int(onFrame.x() * double(frame.width()) / fCloserShown.width());
    const int y = int(onFrame.y() * double(frame.height()) / fCloserShown.height());
    surface->ShowDetail(CornerAround(QPoint(x, y), frame, fHost.AreaSize()));
}

void LookCloser::StopLookingCloser() {
    if (!fLooking)
        return;
    fLooking = false;
    if (std::exchange(fCloserClip, false)) {
        fPlayer.Surface()->HideDetail();
        fPlayer.SetFit(fHost.IsFitted());
        return;
    }
    Closer->WantNone();
    CloserPart->WantNone();
    fCloser = QImage();
    fCloserWhole = false;
    fImage.HideDetail();
}
