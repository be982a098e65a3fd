// Showing a set's still, the placeholder and the status bar notes.
#include "TForm1.h"

#include "Canvas.h"
#include "FileNames.h"
#include "Image.h"
#include "JpegReader.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StatusBar.h"

namespace {
const QColor White(255, 255, 255);
const QColor PlaceholderGrey(215, 215, 215);
const QColor FrameRed(255, 0, 0);
const char *const NoPictureText = "No picture found.";
const char *const IncompleteNote = "Set is not complete.";
} // namespace

void TForm1::ShowImage(tGroup *paGroup) {
    if (paGroup == nullptr) {
        NoPicture();
        StatusBar1->SetPanelText(0, QString());
        return;
    }
    if (RadioGroup1->ItemIndex() == PictureArea::JpegKind) {
        if (paGroup->JpgFile.empty()) {
            NoPicture();
            FillStatusBar(paGroup);
        } else {
            // Read and decoded before anything on screen changes. The decoded image is released
            // before the frame is drawn, so drawing does not copy the pixels.
            QImage decoded = ReadJpegFile(ToQString(paGroup->JpgFile), PictureArea::Size);
            StatusBar1->SetPanelText(1, DisplayPath(paGroup->JpgFile));
            FillStatusBar(paGroup);
            Image1->AssignBitmap(decoded);
        }
    } else {
        if (paGroup->BmpFile.empty()) {
            NoPicture();
            FillStatusBar(paGroup);
        } else {
            StatusBar1->SetPanelText(1, DisplayPath(paGroup->BmpFile));
            FillStatusBar(paGroup);
            Image1->LoadBitmapFromFile(ToQString(paGroup->BmpFile));
        }
    }
    if (!paGroup->IsComplete()) {
        Canvas &canvas = Image1->GetCanvas();
        canvas.SetPenWidth(3);
        canvas.SetPenColor(FrameRed);
        const int right = PictureArea::Width - 2;
        const int bottom = PictureArea::Height - 2;
        canvas.MoveTo(1, 1);
        canvas.LineTo(1, bottom);
        canvas.LineTo(right, bottom);
        canvas.LineTo(right, 1);
        canvas.LineTo(1, 1);
    }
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
    StatusBar1->SetPanelText(1, QString::fromUtf8(NoPictureText));
}

void TForm1::FillStatusBar(tGroup *paGroup) {
    StatusBar1->SetPanelText(0,
                             paGroup->IsComplete() ? QString() : QString::fromUtf8(IncompleteNote));
}

void TForm1::SetImageExecute(QObject *) {
    ShowImage(ActiveGroup);
}
