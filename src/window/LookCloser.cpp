// A fitted still shows the whole scene but not a face or a number plate: while Z or the middle
// button is held, the still at its own size around the pointer's place in it.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Image.h"
#include "MediaPlayer.h"
#include "PictureArea.h"
#include "PictureKeys.h"
#include "RadioGroup.h"
#include "StillLoader.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Looking closer reads the whole still, however large; the readers refuse the absurd ones.
constexpr QSize WholeStill(1 << 15, 1 << 15);
// The whole still is held only while looked at, never kept for later.
constexpr int KeepNone = 0;
} // namespace

void TForm1::CreateLookCloser() {
    Closer = new StillLoader(WholeStill, this, KeepNone);
    connect(Closer, &StillLoader::StillReady, this,
            [this](const StillResult &paResult) { CloserArrived(paResult); });
    // The pointer's place is followed while a key, not a button, is held.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if (paWatched != Image1)
        return QWidget::eventFilter(paWatched, paEvent);
    switch (paEvent->type()) {
    case QEvent::MouseMove:
        fPointer = static_cast<QMouseEvent *>(paEvent)->position().toPoint();
        if (fLookingCloser)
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
    if (fLookingCloser || IsOverviewShown() || MediaPlayer1->IsOpen() || ActiveGroup == nullptr ||
        fStillPending)
        return;
    const std::u16string &file = StillOf(*ActiveGroup, *RadioGroup1);
    if (file.empty())
        return;
    fLookingCloser = true;
    if (fPointer.x() < 0)
        fPointer = Image1->mapFromGlobal(QCursor::pos());
    // A still that cannot be read whole leaves the picture as it is: it was reported when shown.
    if (std::optional<StillResult> result = Closer->Want(KeyOf(file, *RadioGroup1), FilePatience))
        CloserArrived(*result);
}

void TForm1::CloserArrived(const StillResult &paResult) {
    if (!fLookingCloser || ActiveGroup == nullptr || paResult.Image.isNull() ||
        paResult.Still.Path != ToQString(StillOf(*ActiveGroup, *RadioGroup1)))
        return;
    fCloser = paResult.Image;
    ShowCloserAt(fPointer);
}

void TForm1::ShowCloserAt(QPoint paPointer) {
    if (fCloser.isNull())
        return;
    const QSize whole = fCloser.size();
    const QSize shown = Image1->Bitmap().size();
    // Fitted, the pointer stands on the scaled picture; at its own size, on the still itself.
    double scaleX = 1, scaleY = 1;
    if (FitPicture->isChecked() && !shown.isEmpty()) {
        scaleX = double(whole.width()) / shown.width();
        scaleY = double(whole.height()) / shown.height();
    }
    const int x = int(paPointer.x() * scaleX) - PictureArea::Width / 2;
    const int y = int(paPointer.y() * scaleY) - PictureArea::Height / 2;
    Image1->ShowDetail(fCloser,
                       QPoint(std::clamp(x, 0, std::max(0, whole.width() - PictureArea::Width)),
                              std::clamp(y, 0, std::max(0, whole.height() - PictureArea::Height))));
}

void TForm1::StopLookingCloser() {
    if (!fLookingCloser)
        return;
    fLookingCloser = false;
    Closer->WantNone();
    fCloser = QImage();
    Image1->HideDetail();
}
