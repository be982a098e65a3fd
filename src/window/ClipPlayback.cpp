// Playing the shown set's clip in the picture area, with every command locked meanwhile.
#include "TForm1.h"

#include "ActionButton.h"
#include "FileNames.h"
#include "MediaPlayer.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlatformError.h"

void TForm1::MediaPlayer1Click(QObject *) {
    if (ActiveGroup == nullptr || ActiveGroup->AviFile.empty())
        return;
    EnableComponents(false);
    BitBtn4->setEnabled(false);
    Notebook1->SetActivePage(QLatin1String(PictureArea::VideoPage));
    MediaPlayer1->FileName = ToQString(ActiveGroup->AviFile);
    try {
        MediaPlayer1->Open();
        MediaPlayer1->Play();
    } catch (...) {
        // No stopped notice will come for a clip that did not open or that the device refused.
        LeaveLockOut();
        throw;
    }
}

void TForm1::MediaPlayer1Notify(QObject *) {
    if (MediaPlayer1->Mode() != TMPModes::mpStopped)
        return;
    const QString error = MediaPlayer1->ErrorText();
    LeaveLockOut();
    if (!error.isEmpty())
        throw PlatformError(error);
}

// Open files stays enabled except while a clip plays (and while the window closes).
bool TForm1::IsLockedOut() const {
    return !BitBtn4->isEnabled();
}

void TForm1::LeaveLockOut() {
    UpdateLastAndFirstComponent();
    BitBtn4->setEnabled(true);
    Notebook1->SetActivePage(QLatin1String(PictureArea::ImagePage));
    MediaPlayer1->Close();
}
