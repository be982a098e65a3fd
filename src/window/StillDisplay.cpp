// Showing a set's still, the placeholders and the status bar notes.
#include "TForm1.h"

#include "Canvas.h"
#include "ChosenStill.h"
#include "FileNames.h"
#include "Image.h"
#include "LookCloser.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "ReadAhead.h"
#include "StatusBar.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "Verdicts.h"
#include "WindowPart.h"
#include "WindowText.h"
#include "WindowView.h"

#include <QAction>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace {
const QColor White(255, 255, 255);
const QColor PlaceholderGrey(215, 215, 215);
const QColor ReadingInk(96, 96, 96);
const QColor FrameRed(255, 0, 0);

// White, with a note in the middle: unlike the crossed placeholder, nothing is missing.
QImage NotePicture(QSize paArea, const QFont &paFont, const char *paNote) {
    QImage picture(paArea, QImage::Format_RGB32);
    picture.fill(White);
    QPainter painter(&picture);
    painter.setFont(paFont);
    painter.setPen(ReadingInk);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(paNote));
    return picture;
}

} // namespace

void TForm1::ShowImage(tGroup *paGroup) {
    Closer->StopLookingCloser();
    fStillPending = false;
    fShownWhole = QSize();
    for (WindowPart *part : fParts)
        part->ShownSetChanged(paGroup);
    // With no set left, the views close down to the single view, which says so.
    while (paGroup == nullptr && fView != nullptr)
        CloseView();
    if (fView != nullptr) {
        // The single view's still is not waited for any more.
        Stills->WantNone();
        return fView->Show(*paGroup);
    }
    for (WindowView *view : fViews)
        view->RestingOn(paGroup);
    if (paGroup == nullptr) {
        Stills->WantNone();
        NoPicture();
        ShowNoSets();
        Status->ShowCompleteness(nullptr);
        return;
    }
    // Only a walk rushes: the same set shown again (a live folder, a kind chosen, F) waits as
    // ever. A command between two steps ends a held key, so the step after it waits too; a live
    // folder's change, which comes of itself, does not.
    const bool rushing = paGroup != fLastShown && fSinceShown.isValid() &&
                         fSinceShown.elapsed() < RushInterval.count();
    if (paGroup != fLastShown) {
        fSinceShown.start();
        fLastShown = paGroup;
    } else if (!fFollowingDisk) {
        fSinceShown.invalidate();
    }
    const std::u16string file = ChosenStill(*paGroup);
    if (file.empty()) {
        Stills->WantNone();
        Ahead->Around(paGroup, rushing, isVisible());
        NoPicture();
        FillStatusBar(paGroup);
        if (!paGroup->IsComplete())
            DrawIncompleteFrame();
        return;
    }
    std::optional<StillResult> result =
        Stills->Want(KeyOf(file, true), rushing ? std::chrono::milliseconds(0) : FilePatience);
    Ahead->Around(paGroup, rushing, isVisible());
    if (result)
        ShowStill(paGroup, std::move(*result));
    else
        ShowReading(paGroup, file);
}

void TForm1::ShowStill(tGroup *paGroup, StillResult paResult) {
    fStillPending = false;
    const std::u16string file = paResult.Still.Path.toStdU16String();
    // A JPEG still that cannot be read changes nothing on screen; a bitmap has named its file.
    if (paResult.Failure && paResult.Still.Format == StillFormat::Jpeg)
        std::rethrow_exception(paResult.Failure);
    Status->SetPath(DisplayPath(file));
    FillStatusBar(paGroup);
    if (paResult.Failure)
        std::rethrow_exception(paResult.Failure);
    // The frame is drawn into the shown pixels: when nothing else holds them, not even the
    // loader's kept copy, it is drawn in place instead of into a copy of the whole still.
    const bool framed = !paGroup->IsComplete();
    if (framed)
        Stills->Release(paResult.Still);
    fShownWhole = paResult.WholeSize;
    Image1->AssignBitmap(std::exchange(paResult.Image, QImage()));
    if (framed)
        DrawIncompleteFrame();
}

void TForm1::ShowReading(tGroup *paGroup, const std::u16string &paFile) {
    fStillPending = true;
    fPendingQuietly = fFollowingDisk;
    Status->SetPath(DisplayPath(paFile));
    FillStatusBar(paGroup);
    Image1->AssignBitmap(NotePicture(AreaSize(), font(), PictureArea::ReadingText));
    if (!paGroup->IsComplete())
        DrawIncompleteFrame();
}

void TForm1::StillArrived(const StillResult &paResult) {
    if (!fStillPending || ActiveGroup == nullptr)
        return;
    const bool quiet = fPendingQuietly;
    try {
        ShowStill(ActiveGroup, paResult);
    } catch (...) {
        // Nothing is being read any more; the error box says why there is no still.
        ShowUnreadable();
        if (!quiet)
            throw;
    }
}

void TForm1::ShowUnreadable() {
    fStillPending = false;
    NoPicture();
    if (ActiveGroup == nullptr)
        return;
    const std::u16string file = ChosenStill(*ActiveGroup);
    if (!file.empty())
        Status->SetPath(DisplayPath(file));
    FillStatusBar(ActiveGroup);
    if (!ActiveGroup->IsComplete())
        DrawIncompleteFrame();
}

void TForm1::DrawIncompleteFrame() {
    Canvas &canvas = Image1->GetCanvas();
    canvas.SetPenWidth(3);
    canvas.SetPenColor(FrameRed);
    // At its own size a still is framed along the area's edges, as ever; fitted or full screen,
    // where it stands centred, along its own.
    QSize framed = AreaSize();
    if (IsFitted() || Image1->IsCentred())
        framed = framed.boundedTo(Image1->Bitmap().deviceIndependentSize().toSize());
    const int right = framed.width() - 2;
    const int bottom = framed.height() - 2;
    canvas.MoveTo(1, 1);
    canvas.LineTo(1, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, 1);
    canvas.LineTo(1, 1);
}

void TForm1::NoPicture() {
    const QSize area = AreaSize();
    // In the window it is drawn into the shown bitmap, as ever; full screen, it covers the whole
    // screen, whatever was shown before it.
    if (Image1->IsCentred() && Image1->Bitmap().deviceIndependentSize().toSize() != area)
        Image1->AssignBitmap(QImage());
    Canvas &canvas = Image1->GetCanvas();
    canvas.SetPenColor(White);
    canvas.SetBrushColor(White);
    canvas.Rectangle(0, 0, area.width(), area.height());
    canvas.SetPenColor(PlaceholderGrey);
    canvas.SetBrushColor(PlaceholderGrey);
    canvas.SetPenWidth(4);
    canvas.MoveTo(0, 0);
    canvas.LineTo(area.width(), area.height());
    canvas.MoveTo(0, area.height());
    canvas.LineTo(area.width(), 0);
    Status->SetPath(QString::fromUtf8(WindowText::NoPictureText));
}

void TForm1::ShowNoSets() {
    Image1->AssignBitmap(NotePicture(AreaSize(), font(), WindowText::EmptyHint));
}

void TForm1::ShowPlace() {
    if (ActiveGroup == nullptr) {
        setWindowTitle(QLatin1String(WindowText::Title));
        return;
    }
    // The ring's positions find the place without a walk from the head.
    const QString name = WindowText::SetName(ActiveGroup->Prefix());
    const int place = fPositions->PositionOf(ActiveGroup) + 1;
    const int seen = Verdict->SeenCount();
    if (fPositions->IsFiltered())
        setWindowTitle(WindowText::TitleFound(name, place, fPositions->Count(),
                                              ListOfGroups->GetCount(), seen));
    else
        setWindowTitle(WindowText::TitleFor(name, place, fPositions->Count(), seen));
}

void TForm1::FillStatusBar(tGroup *paGroup) {
    Status->ShowCompleteness(paGroup);
}

void TForm1::SetImageExecute(QObject *) {
    // The kept stills are of the other kind now.
    Stills->ForgetAll();
    ShowImage(ActiveGroup);
}

void TForm1::SetView(WindowView *paView) {
    if (fView != nullptr && fView != paView)
        fView->Leave();
    fView = paView;
    if (fView != nullptr)
        fView->Enter();
    // A view's widgets show once it has something to show; the single view's picture is hidden
    // beneath them meanwhile.
    CoverPicture(fView != nullptr && fView->CoversPicture());
    Status->FillThird();
    EnableClipCommands();
}
