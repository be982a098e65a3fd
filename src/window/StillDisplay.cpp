// Showing a set's still, the placeholders and the status bar notes.
#include "TForm1.h"

#include "Canvas.h"
#include "ChosenStill.h"
#include "FileNames.h"
#include "Image.h"
#include "OverviewState.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "WindowText.h"

#include <QAction>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace {
const QColor White(255, 255, 255);
const QColor PlaceholderGrey(215, 215, 215);
const QColor ReadingInk(96, 96, 96);
const QColor FrameRed(255, 0, 0);
const char *const NoPictureText = "No picture found.";
const char *const IncompleteNote = "Set is not complete.";

// The set paSteps away towards the last set (or the first, for -1), without going round.
const tGroup *Neighbour(const tGroup *paGroup, int paStep, const tGroup *paHead) {
    if (paGroup == nullptr)
        return nullptr;
    const tGroup *neighbour =
        paStep > 0 ? GroupCollection::Succ(paGroup) : GroupCollection::Pred(paGroup);
    return (paStep > 0 ? neighbour == paHead : paGroup == paHead) ? nullptr : neighbour;
}

// White, with a note in the middle: unlike the crossed placeholder, nothing is missing.
QImage NotePicture(const QFont &paFont, const char *paNote) {
    QImage picture(PictureArea::Size, QImage::Format_RGB32);
    picture.fill(White);
    QPainter painter(&picture);
    painter.setFont(paFont);
    painter.setPen(ReadingInk);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(paNote));
    return picture;
}
} // namespace

void TForm1::ShowImage(tGroup *paGroup) {
    StopLookingCloser();
    fStillPending = false;
    fShownWhole = QSize();
    if (IsStoryboardShown()) {
        if (paGroup != nullptr)
            return ShowStoryboard(paGroup);
        CloseStoryboard();
    }
    if (IsOverviewShown()) {
        if (paGroup != nullptr)
            return ShowOverview(paGroup);
        CloseOverview();
    }
    RestBeforeOverviewAhead(paGroup);
    if (paGroup == nullptr) {
        Stills->WantNone();
        NoPicture();
        ShowNoSets();
        StatusBar1->SetPanelText(0, QString());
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
    const std::u16string file = StillOf(*paGroup, *RadioGroup1);
    if (file.empty()) {
        Stills->WantNone();
        ReadAheadAround(paGroup, rushing);
        NoPicture();
        FillStatusBar(paGroup);
        if (!paGroup->IsComplete())
            DrawIncompleteFrame();
        return;
    }
    std::optional<StillResult> result =
        Stills->Want(ShownKey(file), rushing ? std::chrono::milliseconds(0) : FilePatience);
    ReadAheadAround(paGroup, rushing);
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
    SetPathPanel(DisplayPath(file));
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
    SetPathPanel(DisplayPath(paFile));
    FillStatusBar(paGroup);
    Image1->AssignBitmap(NotePicture(font(), PictureArea::ReadingText));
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
    const std::u16string file = StillOf(*ActiveGroup, *RadioGroup1);
    if (!file.empty())
        SetPathPanel(DisplayPath(file));
    FillStatusBar(ActiveGroup);
    if (!ActiveGroup->IsComplete())
        DrawIncompleteFrame();
}

void TForm1::ReadAheadAround(const tGroup *paGroup, bool paRushing) {
    const tGroup *head = ListOfGroups->Head();
    // A held key reaches the next sets faster than a decoder reads them: several are read ahead,
    // in the order the walk reaches them, from the moment the walk begins.
    std::vector<const tGroup *> groups;
    for (const tGroup *group = Neighbour(paGroup, fTravel, head);
         group != nullptr && groups.size() < SetsReadAhead; group = Neighbour(group, fTravel, head))
        groups.push_back(group);
    // At rest the set behind comes second, for a step back; a held key passes it for good.
    if (!paRushing)
        groups.insert(groups.begin() + (groups.empty() ? 0 : 1),
                      Neighbour(paGroup, -fTravel, head));
    std::vector<StillKey> stills;
    for (const tGroup *group : groups) {
        if (group == nullptr)
            continue;
        const std::u16string file = StillOf(*group, *RadioGroup1);
        if (!file.empty())
            stills.push_back(ShownKey(file));
    }
    if (isVisible()) {
        fReadAheadPosted = false;
        // At rest one at a time is soon enough, and leaves the window and the screen a processor.
        Stills->ReadAhead(stills, paRushing ? RushedReadsAtOnce : 1);
        return;
    }
    // Not shown yet: the first frame has the processor to itself, and the reads ahead follow.
    fReadAheadLater = std::move(stills);
    if (!fReadAheadPosted) {
        fReadAheadPosted = true;
        QTimer::singleShot(0, this, [this] {
            if (fReadAheadPosted)
                Stills->ReadAhead(fReadAheadLater);
            fReadAheadPosted = false;
        });
    }
}

void TForm1::DrawIncompleteFrame() {
    Canvas &canvas = Image1->GetCanvas();
    canvas.SetPenWidth(3);
    canvas.SetPenColor(FrameRed);
    // At its own size a still is framed along the area's edges, as ever; fitted, along its own.
    QSize framed = PictureArea::Size;
    if (FitPicture->isChecked())
        framed = framed.boundedTo(Image1->Bitmap().size());
    const int right = framed.width() - 2;
    const int bottom = framed.height() - 2;
    canvas.MoveTo(1, 1);
    canvas.LineTo(1, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, 1);
    canvas.LineTo(1, 1);
}

void TForm1::NoPicture() {
    Canvas &canvas = Image1->GetCanvas();
    canvas.SetPenColor(White);
    canvas.SetBrushColor(White);
    canvas.Rectangle(0, 0, PictureArea::Width, PictureArea::Height);
    canvas.SetPenColor(PlaceholderGrey);
    canvas.SetBrushColor(PlaceholderGrey);
    canvas.SetPenWidth(4);
    canvas.MoveTo(0, 0);
    canvas.LineTo(PictureArea::Width, PictureArea::Height);
    canvas.MoveTo(0, PictureArea::Height);
    canvas.LineTo(PictureArea::Width, 0);
    SetPathPanel(QString::fromUtf8(NoPictureText));
}

void TForm1::ShowNoSets() {
    Image1->AssignBitmap(NotePicture(font(), WindowText::EmptyHint));
}

void TForm1::ShowPlace() {
    if (ActiveGroup == nullptr) {
        setWindowTitle(QLatin1String(WindowText::Title));
        return;
    }
    // The overview's copy of the ring's order finds the place without a walk from the head.
    setWindowTitle(WindowText::TitleFor(WindowText::SetName(ActiveGroup->Prefix()),
                                        fOverview->PositionOf(ActiveGroup) + 1,
                                        fOverview->Count()));
}

void TForm1::FillStatusBar(tGroup *paGroup) {
    StatusBar1->SetPanelText(0,
                             paGroup->IsComplete() ? QString() : QString::fromUtf8(IncompleteNote));
}

void TForm1::SetImageExecute(QObject *) {
    // The kept stills are of the other kind now.
    Stills->ForgetAll();
    ShowImage(ActiveGroup);
}
