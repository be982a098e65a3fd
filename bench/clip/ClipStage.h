#pragma once

#include "ScriptedDialogs.h"
#include "TForm1.h"

#include <QKeyCombination>
#include <QString>

// The window showing one set whose clip is paClip, its media device loaded after its first paint
// as the program loads it, before a reviewer presses a key. Owns its window and dialogs.
struct ClipStage {
    // Effects: the window opens paClip and is shown; with paActive it is also made the active
    // window, where a reviewer's keys go. Ready tells whether all that came within the deadline.
    explicit ClipStage(const QString &paClip, bool paActive = false);

    void Press(QKeyCombination paKey);
    // Whether no clip is open and the still is back.
    bool Idle() const;
    // Whether the clip plays at paMs or later.
    bool PlayingFrom(qint64 paMs) const;

    ScriptedDialogs dialogs;
    TForm1 form{&dialogs};
    bool Ready = false;
};
