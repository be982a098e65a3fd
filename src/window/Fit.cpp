// Today's cameras record far more than the 720 x 576 area shows: fit scales the whole picture
// down into it, and the choice holds for every set until F again.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Image.h"
#include "KeyTable.h"
#include "PictureKeys.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "StillLoader.h"

#include <QAction>

namespace {
// As RunCommand takes a command from outside TForm1.cpp.
using Command = std::function<void(UndeletedFiles &)>;
} // namespace

void TForm1::CreateFit() {
    FitPicture = new QAction(QString::fromUtf8(PictureKeys::FitMenuText), this);
    FitPicture->setCheckable(true);
    KeyTable::GiveKeys(*FitPicture, KeyTable::Command::Fit);
    connect(FitPicture, &QAction::triggered, this, [this] {
        const Command command = [this](UndeletedFiles &) { FitPictureExecute(this); };
        RunCommand(command);
    });
    addAction(FitPicture);
    AddToMenu(*FitPicture);
}

void TForm1::FitPictureExecute(QObject *) {
    Clip->SetFit(FitPicture->isChecked());
    // A clip shows the choice at once; the overview's cells always fit.
    if (Clip->IsOpen())
        return;
    ShowImage(ActiveGroup);
}
