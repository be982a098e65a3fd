// Playing the shown set's clip in the picture area, with the shown set and the ring locked
// meanwhile; the clip itself answers the reviewer's keys.
#include "TForm1.h"

#include "ActionButton.h"
#include "ClipControl.h"
#include "ClipKeys.h"
#include "FailureText.h"
#include "FileNames.h"
#include "MediaPlayer.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlatformError.h"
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
    EnableComponents(false);
    // The player stays usable, as Stop.
    MediaPlayer1->setEnabled(true);
    Notebook1->SetActivePage(QLatin1String(PictureArea::VideoPage));
    MediaPlayer1->FileName = ToQString(ActiveGroup->AviFile());
    try {
        MediaPlayer1->Open(paFromMs);
        MediaPlayer1->Play();
    } catch (...) {
        // No stopped notice will come for a clip that did not open.
        LeaveLockOut();
        throw;
    }
}

void TForm1::MediaPlayer1Notify(QObject *) {
    if (MediaPlayer1->Mode() != TMPModes::mpStopped)
        return;
    const bool failed = MediaPlayer1->HasFailed();
    const ClipFailure failure = MediaPlayer1->Failure();
    LeaveLockOut();
    if (failed)
        throw PlatformError(ClipFailureText(MediaPlayer1->FileName, failure));
}

// Esc and the Stop button: the clip closes as at its end.
void TForm1::StopClipExecute() {
    if (MediaPlayer1->IsOpen())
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
    MediaPlayer1->Close();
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
    MediaPlayer *player = MediaPlayer1;
    using KeyTable::Command;
    PlayClip = add(Command::Play, [player] { player->click(); });
    StopClip = add(Command::Stop, [this] { StopClipExecute(); });
    ClipControls = {
        add(Command::Pause, [player] { player->TogglePause(); }),
        add(Command::Back, [player] { player->Skip(-ClipKeys::SkipMs); }),
        add(Command::On, [player] { player->Skip(ClipKeys::SkipMs); }),
        add(Command::ShortBack, [player] { player->Skip(-ClipKeys::ShortSkipMs); }),
        add(Command::ShortOn, [player] { player->Skip(ClipKeys::ShortSkipMs); }),
        add(Command::FrameBack, [player] { player->StepFrames(-1); }),
        add(Command::FrameOn, [player] { player->StepFrames(1); }),
        add(Command::Slower, [player] { player->SetRate(player->Rate() / ClipKeys::RateFactor); }),
        add(Command::Faster, [player] { player->SetRate(player->Rate() * ClipKeys::RateFactor); }),
        add(Command::NormalSpeed, [player] { player->SetRate(ClipControl::NormalRate); }),
    };
    MediaPlayer1->SetToolTips(tr("Play (%1)").arg(KeyName(ClipKeys::Play)),
                              tr("Stop (%1); %2 pause, %3 %4 skip, %5 %6 step, %7 %8 %9 speed")
                                  .arg(KeyName(ClipKeys::Stop), KeyName(ClipKeys::Pause),
                                       KeyName(ClipKeys::Back), KeyName(ClipKeys::On),
                                       KeyName(ClipKeys::FrameBack), KeyName(ClipKeys::FrameOn),
                                       KeyName(ClipKeys::Slower), KeyName(ClipKeys::Faster),
                                       KeyName(ClipKeys::NormalSpeed)));
    connect(MediaPlayer1, &MediaPlayer::ModeChanged, this, &TForm1::EnableClipCommands);
    EnableClipCommands();
}

// The clip's keys follow the player: Play while nothing is open in the single view (Return is the
// overview's and the storyboard's there), Stop while a clip is, and the rest while it plays or is
// paused.
void TForm1::EnableClipCommands() {
    const TMPModes mode = MediaPlayer1->Mode();
    PlayClip->setEnabled(!MediaPlayer1->IsOpen() && fView == nullptr);
    StopClip->setEnabled(MediaPlayer1->IsOpen());
    for (WindowView *view : fViews)
        view->EnableKeys(!IsLockedOut() && ActiveGroup != nullptr, fView);
    for (WindowPart *part : fParts)
        part->EnableKeys(ActiveGroup != nullptr, IsLockedOut());
    for (QAction *action : ClipControls)
        action->setEnabled(mode == TMPModes::mpPlaying || mode == TMPModes::mpPaused);
}
