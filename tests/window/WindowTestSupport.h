#pragma once

// The window tests' fixture: a fresh window with dialogs answered from a script, and a folder of
// recordings made on disk.

#include "Pixels.h"
#include "RecordingFolder.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"

#include <QtTest>

// Gives each test a fresh window, shown and active, with scripted dialogs and an empty folder.
class WindowTestBase : public QObject {
protected:
    ScriptedDialogs fDialogs;
    RecordingFolder *fFolder = nullptr; // owned, made anew for every test
    TForm1 *fForm = nullptr;            // owned, made anew for every test

    void OpenWindow() {
        fDialogs = ScriptedDialogs();
        fFolder = new RecordingFolder;
        fForm = new TForm1(&fDialogs);
        fForm->show();
        QVERIFY(QTest::qWaitForWindowActive(fForm));
    }
    void CloseWindow() {
        delete fForm;
        fForm = nullptr;
        delete fFolder;
        fFolder = nullptr;
    }
};
