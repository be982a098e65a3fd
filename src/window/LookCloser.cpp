// A fitted still shows the whole scene but not a face or a number plate: while Z or the middle
// button is held, the still at its own size around the pointer's place in it.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Image.h"
#include "MediaPlayer.h"
#include "MediaSurface.h"
#include "PictureArea.h"
#include "PictureKeys.h"
#include "RadioGroup.h"
#include "StillLoader.h"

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
constexpr QSize PartAround(2 * PictureArea::Width, 2 * PictureArea::Height);

// paValue held within paLowest .. paHighest, paLowest winning where they cross.
int Within(int paValue, int paLowest, int paHighest) {
    return std::max(paLowest, std::min(paValue, paHighest));
}

// The corner of the area's view of a picture of paSize at its own size with paSpot in the middle,
// stopping at the picture's edges.
QPoint CornerAround(QPoint paSpot, QSize paSize) {
    return {Within(paSpot.x() - PictureArea::Width / 2, 0, paSize.width() - PictureArea::Width),
            Within(paSpot.y() - PictureArea::Height / 2, 0, paSize.height() - PictureArea::Height)};
}
} // namespace

void TForm1::CreateLookCloser() {
    Closer = new StillLoader(WholeStill, this, KeepNone);
    CloserPart = new StillLoader(WholeStill, this, KeepNone);
    for (StillLoader *loader : {Closer, CloserPart})
        connect(loader, &StillLoader::StillReady, this,
                [this](const StillResult &paResult) { CloserArrived(paResult); });
    // The pointer's place is followed while a key, not a button, is held: over a still, and over
    // a clip.
    for (QWidget *picture :
         {static_cast<QWidget *>(Image1), static_cast<QWidget *>(MediaPlayer1->Surface())}) {
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
    }
    MediaSurface *surface = MediaPlayer1->Surface();
    connect(surface, &MediaSurface::FramePainted, this, [this] {
        if (fCloserClip)
            ShowClipCloserAt(fPointer);
    });
    // A paused frame is looked at closer; once the clip plays on or closes, it is not.
    connect(MediaPlayer1, &MediaPlayer::ModeChanged, this, [this] {
        if (fCloserClip && MediaPlayer1->Mode() != TMPModes::mpPaused)
            StopLookingCloser();
    });
}

bool TForm1::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if (paWatched != Image1 && paWatched != MediaPlayer1->Surface())
        return QWidget::eventFilter(paWatched, paEvent);
    switch (paEvent->type()) {
    case QEvent::MouseMove:
        fPointer = static_cast<QMouseEvent *>(paEvent)->position().toPoint();
        if (fCloserClip)
            ShowClipCloserAt(fPointer);
        else if (fLookingCloser)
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
    return QWidget::eventFilter(paWatched, paEvent);
}

void TForm1::keyPressEvent(QKeyEvent *paEvent) {
    if (paEvent->key() != PictureKeys::LookCloser || paEvent->modifiers() != Qt::NoModifier)
        return QWidget::keyPressEvent(paEvent);
    if (!paEvent->isAutoRepeat())
        StartLookingCloser();
}

void TForm1::keyReleaseEvent(QKeyEvent *paEvent) {
    if (paEvent->key() != PictureKeys::LookCloser)
        return QWidget::keyReleaseEvent(paEvent);
    if (!paEvent->isAutoRepeat())
        StopLookingCloser();
}

void TForm1::StartLookingCloser() {
    if (fLookingCloser || IsOverviewShown())
        return;
    if (MediaPlayer1->IsOpen())
        return StartLookingCloserAtClip();
    if (ActiveGroup == nullptr || fStillPending)
        return;
    const std::u16string file = StillOf(*ActiveGroup, *RadioGroup1);
    if (file.empty())
        return;
    fLookingCloser = true;
    if (fPointer.x() < 0)
        fPointer = Image1->mapFromGlobal(QCursor::pos());
    const StillKey whole = KeyOf(file, *RadioGroup1);
    // The whole still takes a large one's full decode; the part around the pointer, read beside
    // it, shows first.
    if (std::optional<StillResult> result = Closer->Want(whole, std::chrono::milliseconds(0)))
        return CloserArrived(*result);
    if (fShownWhole.isEmpty())
        return;
    StillKey part = whole;
    part.Part = QRect(StillPointAt(fPointer) - QPoint(PartAround.width(), PartAround.height()) / 2,
                      PartAround);
    // A still that cannot be read leaves the picture as it is: it was reported when shown.
    if (std::optional<StillResult> result = CloserPart->Want(part, FilePatience))
        CloserArrived(*result);
}

void TForm1::CloserArrived(const StillResult &paResult) {
    if (!fLookingCloser || ActiveGroup == nullptr || paResult.Image.isNull() ||
        paResult.Still.Path != ToQString(StillOf(*ActiveGroup, *RadioGroup1)))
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

QPoint TForm1::StillPointAt(QPoint paPointer) const {
    const QSize shown = Image1->Bitmap().size();
    // Fitted, the pointer stands on the scaled picture; at its own size, on the still itself.
    if (!FitPicture->isChecked() || shown.isEmpty() || fShownWhole.isEmpty())
        return paPointer;
    return QPoint(int(paPointer.x() * double(fShownWhole.width()) / shown.width()),
                  int(paPointer.y() * double(fShownWhole.height()) / shown.height()));
}

void TForm1::ShowCloserAt(QPoint paPointer) {
    if (fCloser.isNull())
        return;
    QPoint corner = CornerAround(StillPointAt(paPointer), fCloserSize);
    // A part shows what it holds: the view stops at its edges until the whole still is here.
    if (!fCloserWhole) {
        const QPoint last = fCloserPlace + QPoint(fCloser.width() - PictureArea::Width,
                                                  fCloser.height() - PictureArea::Height);
        corner = QPoint(Within(corner.x(), fCloserPlace.x(), last.x()),
                        Within(corner.y(), fCloserPlace.y(), last.y()));
    }
    Image1->ShowDetail(fCloser, fCloserPlace, corner);
}

void TForm1::StartLookingCloserAtClip() {
    MediaSurface *surface = MediaPlayer1->Surface();
    if (MediaPlayer1->Mode() != TMPModes::mpPaused || surface->CurrentImage().isNull())
        return;
    fLookingCloser = true;
    fCloserClip = true;
    fCloserShown = surface->VideoRect().size();
    if (fPointer.x() < 0)
        fPointer = surface->mapFromGlobal(QCursor::pos());
    // Fitted, the paused frame is decoded again at its own size; it follows as it arrives.
    MediaPlayer1->SetFit(false);
    ShowClipCloserAt(fPointer);
}

void TForm1::ShowClipCloserAt(QPoint paPointer) {
    MediaSurface *surface = MediaPlayer1->Surface();
    const QSize frame = surface->CurrentImage().size();
    if (frame.isEmpty() || fCloserShown.isEmpty())
        return;
    // The pointer stands on the frame as it was shown when Z was pressed.
    const int x = int(paPointer.x() * double(frame.width()) / fCloserShown.width());
    const int y = int(paPointer.y() * double(frame.height()) / fCloserShown.height());
    surface->ShowDetail(CornerAround(QPoint(x, y), frame));
}

void TForm1::StopLookingCloser() {
    if (!fLookingCloser)
        return;
    fLookingCloser = false;
    if (std::exchange(fCloserClip, false)) {
        MediaPlayer1->Surface()->HideDetail();
        MediaPlayer1->SetFit(FitPicture->isChecked());
        return;
    }
    Closer->WantNone();
    CloserPart->WantNone();
    fCloser = QImage();
    fCloserWhole = false;
    Image1->HideDetail();
}
