/*
 * Brings the window up with one clip open by scripting the dialogs, and gives benchmarks a few
 * questions to poll between key presses. The constructor's order matters: the answers are queued
 * before OpenFiles is triggered, and the media preparation is arranged before the window is shown.
 */
#include "ClipStage.h"

#include "EventLoopWait.h"

#include "ActionButton.h"
#include "MediaBackend.h"
#include "MediaSurface.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayedClip.h"

#include <QTest>

ClipStage::ClipStage(const QString &paClip, bool paActive) {
    dialogs.OpenAnswers = {QStringList{paClip}};
    dialogs.QuestionAnswers = {mrNo};
    form.OpenFiles->trigger();
    PrepareMediaAfterFirstPaint(form);
    form.show();
    if (paActive)
        form.activateWindow();
    // The device is waited for only if the window came up.
    Ready = (paActive ? QTest::qWaitForWindowActive(&form) : QTest::qWaitForWindowExposed(&form)) &&
            WaitFor([this] { return form.Clip->IsPrepared(); });
}

void ClipStage::Press(QKeyCombination paKey) {
    QTest::keyClick(&form, paKey.key(), paKey.keyboardModifiers());
}

bool ClipStage::Idle() const {
    return form.BitBtn4->isEnabled() && !form.Clip->IsOpen() &&
           form.Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
}

bool ClipStage::PlayingFrom(qint64 paMs) const {
    // Asks the surface for its time, so it follows the frame shown.
    return form.Clip->Mode() == TMPModes::mpPlaying && form.Clip->Surface()->CurrentTime() >= paMs;
}
