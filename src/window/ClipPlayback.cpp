// Playing the shown set's clip in the picture area, with the shown set and the ring locked
// meanwhile; the clip itself answers the reviewer's keys.
#include "TForm1.h"

#include "ActionButton.h"
#include "ClipControl.h"
#include "ClipKeys.h"
#include "FailureText.h"
#include "FileNames.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "WindowPart.h"
#include "WindowView.h"

#include <QAction>

namespace {
QString KeyName(QKeyCombination paKey) {
    return QKeySequence(paKey).toString(QKeySequence::NativeText);
}
} // namespace

void TForm1::MediaPlayer1Click(QObject *) {
    PlayShownClip(0);
}

void TForm1::PlayShownClip(qint64 paFromMs) {
    if (ActiveGroup == nullptr || !ActiveGroup->HasFile(Kind::Avi))
        return;
    // Locked first, so that Ctrl+Z turns disabled with the rest.
    fLockedOut = true;
    BitBtn4->setEnabled(false);
    // Every control but MediaPlayer1, which stays usable as Stop once the clip opens.
    EnableComponents(false);
    Notebook1->SetActivePage(QLatin1String(PictureArea::VideoPage));
    Clip->FileName = ToQString(ActiveGroup->AviFile());
    try {
        Clip->Open(paFromMs);
        Clip->Play();
    } catch (...) {
        // No stopped notice will come for a clip that did not open.
        LeaveLockOut();
        throw;
    }
    SawSet(*ActiveGroup);
}

void TForm1::MediaPlayer1Notify(QObject *) {
    if (Clip->Mode() != TMPModes::mpStopped)
        return;
    const bool failed = Clip->HasFailed();
    const ClipFailure failure = Clip->Failure();
    LeaveLockOut();
    if (failed)
        throw PlatformError(ClipFailureText(Clip->FileName, failure));
}

// Esc and the Stop button: the clip closes as at its end.
void TForm1::StopClipExecute() {
    if (Clip->IsOpen())
        LeaveLockOut();
}

// Locked out while a clip is open and while the window closes; Open files follows.
bool TForm1::IsLockedOut() const {
    return fLockedOut;
}

void TForm1::LeaveLockOut() {
    UpdateLastAndFirstComponent();
    fLockedOut = false;
    BitBtn4->setEnabled(true);
    Notebook1->SetActivePage(QLatin1String(PictureArea::ImagePage));
    Clip->Close();
    if (fView != nullptr)
        fView->ClipClosed();
}

void TForm1::CreateClipActions() {
    auto add = [this](KeyTable::Command paCommand, auto paHandler) {
        auto *action = new QAction(this);
        KeyTable::GiveKeys(*action, paCommand);
        connect(action, &QAction::triggered, this, paHandler);
        addAction(action);
        return action;
    };
    PlayedClip *clip = Clip;
    using KeyTable::Command;
    PlayClip = add(Command::Play, [this] { MediaPlayer1->click(); });
    StopClip = add(Command::Stop, [this] { StopClipExecute(); });
    ClipControls = {
        add(Command::Pause, [clip] { clip->TogglePause(); }),
        add(Command::Back, [clip] { clip->Skip(-ClipKeys::SkipMs); }),
        add(Command::On, [clip] { clip->Skip(ClipKeys::SkipMs); }),
        add(Command::ShortBack, [clip] { clip->Skip(-ClipKeys::ShortSkipMs); }),
        add(Command::ShortOn, [clip] { clip->Skip(ClipKeys::ShortSkipMs); }),
        add(Command::FrameBack, [clip] { clip->StepFrames(-1); }),
        add(Command::FrameOn, [clip] { clip->StepFrames(1); }),
        add(Command::Slower, [clip] { clip->SetRate(clip->Rate() / ClipKeys::RateFactor); }),
        add(Command::Faster, [clip] { clip->SetRate(clip->Rate() * ClipKeys::RateFactor); }),
        add(Command::NormalSpeed, [clip] { clip->SetRate(ClipControl::NormalRate); }),
    };
    MediaPlayer1->SetToolTips(tr("Play (%1)").arg(KeyName(ClipKeys::Play)),
                              tr("Stop (%1); %2 pause, %3 %4 skip, %5 %6 step, %7 %8 %9 speed")
                                  .arg(KeyName(ClipKeys::Stop), KeyName(ClipKeys::Pause),
                                       KeyName(ClipKeys::Back), KeyName(ClipKeys::On),
                                       KeyName(ClipKeys::FrameBack), KeyName(ClipKeys::FrameOn),
                                       KeyName(ClipKeys::Slower), KeyName(ClipKeys::Faster),
                                       KeyName(ClipKeys::NormalSpeed)));
    connect(Clip, &PlayedClip::ModeChanged, this, &TForm1::EnableClipCommands);
    EnableClipCommands();
}

// The clip's keys follow the player: Play while nothing is open in the single view (Return is the
// overview's and the storyboard's there), Stop while a clip is, and the rest while it plays or is
// paused.
void TForm1::EnableClipCommands() {
    const TMPModes mode = Clip->Mode();
    PlayClip->setEnabled(!Clip->IsOpen() && fView == nullptr);
    StopClip->setEnabled(Clip->IsOpen());
    for (WindowView *view : fViews)
        view->EnableKeys(!IsLockedOut() && ActiveGroup != nullptr, fView);
    for (WindowPart *part : fParts)
        part->EnableKeys(ActiveGroup != nullptr, IsLockedOut());
    for (QAction *action : ClipControls)
        action->setEnabled(mode == TMPModes::mpPlaying || mode == TMPModes::mpPaused);
}
