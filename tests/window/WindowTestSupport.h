#pragma once

// The window tests' fixture: a fresh window with dialogs answered from a script, and a folder of
// recordings made on disk.

#include "ActionButton.h"
#include "Notebook.h"
#include "PendingDeletes.h"
#include "PictureArea.h"
#include "Pixels.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "RecordingFolder.h"
#include "ScriptedDialogs.h"
#include "SetDeleter.h"
#include "TForm1.h"
#include "Verdicts.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>

// The enabled states of First, Previous, Next, Last, Delete, player and still choice, as 1 and 0.
inline QString Controls(const TForm1 &paForm) {
    QString states;
    for (const QWidget *control :
         {static_cast<QWidget *>(paForm.BitBtn5), static_cast<QWidget *>(paForm.BitBtn3),
          static_cast<QWidget *>(paForm.BitBtn1), static_cast<QWidget *>(paForm.BitBtn6),
          static_cast<QWidget *>(paForm.BitBtn2), static_cast<QWidget *>(paForm.MediaPlayer1),
          static_cast<QWidget *>(paForm.RadioGroup1)})
        states += control->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// The prefixes of the window's sets, in collection order.
inline QStringList Prefixes(const TForm1 &paForm) {
    QStringList prefixes;
    const tGroup *head = paForm.ListOfGroups->Head();
    for (const tGroup *group = head; group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        prefixes.append(QString::fromStdU16String(group->Prefix()));
    return prefixes;
}

// The drop of paUrls as a file manager offers it; the caller owns it.
inline QMimeData *Urls(const QList<QUrl> &paUrls) {
    auto *data = new QMimeData;
    data->setUrls(paUrls);
    return data;
}

inline QList<QUrl> FileUrls(const QStringList &paPaths) {
    QList<QUrl> urls;
    for (const QString &path : paPaths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// Drags paData onto the middle of paForm's picture area and drops it there, as the window system
// delivers it, taking paData over; true when both the entry and the drop were taken, as a copy.
// What was dropped opens from the event loop.
inline bool Drop(TForm1 &paForm, QMimeData *paData,
                 Qt::DropActions paActions = Qt::CopyAction | Qt::MoveAction) {
    const std::unique_ptr<QMimeData> data(paData);
    const QPoint middle = paForm.Notebook1->geometry().center();
    QDragEnterEvent enter(middle, paActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&paForm, &enter);
    QDropEvent drop(middle, paActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&paForm, &drop);
    // A refused entry is never followed by a drop; the drop is sent all the same, to show it
    // would be refused too.
    return enter.isAccepted() && enter.dropAction() == Qt::CopyAction && drop.isAccepted() &&
           drop.dropAction() == Qt::CopyAction;
}

constexpr std::chrono::milliseconds TestFilePatience{10000};
// How long a test waits for what a stalled file operation brings once it is let go.
constexpr int ArrivalDeadlineMs = 10000;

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
        // Stills and deletions on the test's own disk are waited for, however busy the machine:
        // what each command shows is then checked right after it. Tests of stalls shorten it.
        fForm->FilePatience = TestFilePatience;
        fForm->RushInterval = std::chrono::milliseconds(0);
        // A set counts as seen after a rest that a busy machine may well take between two steps;
        // the tests of seen sets ask for it.
        fForm->Verdict->SeenAfter = std::chrono::hours(1);
        fForm->show();
        QVERIFY(QTest::qWaitForWindowActive(fForm));
    }
    // The files of sets made in the folder, and the JPEG still of each set.
    struct SetFiles {
        QStringList Files;
        QStringList Stills;
    };
    // Three complete sets cam_a_1200, cam_b_1200 and cam_c_1200, in red, green and blue.
    SetFiles MakeThreeSets() {
        SetFiles sets;
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
        for (int index = 0; index < 3; ++index) {
            const QString stem = QStringLiteral("cam_%1_1200").arg(QChar('a' + index));
            sets.Files << fFolder->CompleteSet(stem, colours.at(index));
            sets.Stills << fFolder->Path(stem + ".jpg");
        }
        return sets;
    }
    // Effects: the deletes waiting their grace are carried out now; returns once their files are
    // gone and what they left on disk is reported.
    void CarryOutDeletes() {
        fForm->Pending->CarryOutAll();
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Deleter->IsBusy(), ArrivalDeadlineMs);
    }
    void CloseWindow() {
        delete fForm;
        fForm = nullptr;
        delete fFolder;
        fFolder = nullptr;
    }
};
