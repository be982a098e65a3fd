// A large deletion runs off the window's thread for as long as the disk takes; the path panel
// counts its files meanwhile, so that the window is seen to work and closing is seen to wait.
#include "TForm1.h"

#include "SetDeleter.h"
#include "StatusBar.h"
#include "WindowText.h"

#include <QTimer>

void TForm1::CreateDeletionProgress() {
    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(ProgressInterval);
    connect(ProgressTimer, &QTimer::timeout, this, &TForm1::FillPathPanel);
    connect(Deleter, &SetDeleter::Began, this, [this] {
        if (!ProgressTimer->isActive())
            ProgressTimer->start();
    });
    connect(Deleter, &SetDeleter::Idle, this, &TForm1::FillPathPanel);
}

void TForm1::SetPathPanel(const QString &paText) {
    fPathText = paText;
    FillPathPanel();
}

void TForm1::FillPathPanel() {
    const bool deleting = Deleter->IsBusy();
    if (!deleting)
        ProgressTimer->stop();
    const SetDeleter::Progress progress = Deleter->Progression();
    QString text = fPathText;
    if (deleting && progress.Total > LargeDeletionFiles)
        text = WindowText::DeletingFiles(progress.Handled, progress.Total);
    else if (deleting && fClosingNoteDue)
        text = QString::fromUtf8(WindowText::ClosingNote);
    StatusBar1->SetPanelText(1, text);
}
