// Today's cameras record far more than the 720 x 576 area shows: fit scales the whole picture
// down into it, and the choice holds for every set until F again.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Image.h"
#include "KeyTable.h"
#include "MediaPlayer.h"
#include "OverviewGrid.h"
#include "PictureKeys.h"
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
    Image1->addAction(FitPicture);
}

StillKey TForm1::ShownKey(const std::u16string &paFile) const {
    StillKey key = KeyOf(paFile, *RadioGroup1);
    key.Fit = FitPicture->isChecked();
    return key;
}

void TForm1::FitPictureExecute(QObject *) {
    MediaPlayer1->SetFit(FitPicture->isChecked());
    // The overview's cells always fit; the single view shows the choice once it is back.
    if (IsOverviewShown() || MediaPlayer1->IsOpen())
        return;
    ShowImage(ActiveGroup);
}
