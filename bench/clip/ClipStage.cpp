#include "ClipStage.h"

#include "EventLoopWait.h"

#include "ActionButton.h"
#include "MediaBackend.h"
#include "MediaPlayer.h"
#include "MediaSurface.h"
#include "Notebook.h"
#include "PictureArea.h"

#include <QTest>

ClipStage::ClipStage(const QString &paClip, bool paActive) {
    dialogs.OpenAnswers = {QStringList{paClip}};
    dialogs.QuestionAnswers = {mrNo};
    form.OpenFiles->trigger();
    PrepareMediaAfterFirstPaint(form);
    form.show();
    if (paActive)
        form.activateWindow();
    Ready = (paActive ? QTest::qWaitForWindowActive(&form) : QTest::qWaitForWindowExposed(&form)) &&
            WaitFor([this] { return form.MediaPlayer1->IsPrepared(); });
}

void ClipStage::Press(QKeyCombination paKey) {
    QTest::keyClick(&form, paKey.key(), paKey.keyboardModifiers());
}

bool ClipStage::Idle() const {
    return form.BitBtn4->isEnabled() && !form.MediaPlayer1->IsOpen() &&
           form.Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
}

bool ClipStage::PlayingFrom(qint64 paMs) const {
    return form.MediaPlayer1->Mode() == TMPModes::mpPlaying &&
           form.MediaPlayer1->Surface()->CurrentTime() >= paMs;
}
