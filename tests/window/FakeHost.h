#pragma once

#include "Dialogs.h"
#include "FileNames.h"
#include "GroupCollection.h"
#include "KeyTable.h"
#include "PendingDeletes.h"
#include "PictureArea.h"
#include "RingOrder.h"
#include "ScriptedDialogs.h"
#include "SetDeleter.h"
#include "StatusBar.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "ViewHost.h"
#include "WindowPart.h"
#include "WindowView.h"

#include <QAction>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A window for one view at a time: a ring of sets that name files that need not exist, the shown
// set, the view stack, and a record of what the view asked for. Keys are run by their command.
class FakeHost : public ViewHost {
public:
    // Effects: a ring of paCount sets "cam_00" ... each holding a JPEG still's name alone.
    explicit FakeHost(int paCount)
        : fStatusBar({110, 485, 50}, &fWindow), fPending(fDeleter),
          fPanels(
              fStatusBar, fDeleter, fPending, [this] { return fUp ? fUp->Note() : QString(); },
              nullptr) {
        fWindow.resize(720, 576);
        for (int index = 0; index < paCount; ++index)
            AddSet(index);
    }

    tGroup *AddSet(int paNumber) {
        const std::u16string prefix =
            u"/nowhere/cam_" +
            QStringLiteral("%1").arg(paNumber, 2, 10, QLatin1Char('0')).toStdU16String();
        fRing.AddFilesToGroups({prefix + u".jpg"});
        return fRing.GetGroup(prefix);
    }
    // The set at paPosition of the ring.
    tGroup *At(int paPosition) { return fPositions.At(paPosition); }
    int PositionOfShown() { return fPositions.PositionOf(fShown); }
    void Place(int paPosition) { fShown = fPositions.At(paPosition); }
    // Effects: paView is brought up as the window would bring it, showing the shown set.
    void BringUp(WindowView &paView) {
        OpenView(paView);
        ShowSet(fShown);
    }
    // Effects: the action given paCommand's keys runs, when it is enabled.
    bool Press(KeyTable::Command paCommand) {
        QAction *action = fKeys.at(paCommand);
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    QWidget &Area() { return fWindow; }

    // The picture area's size the views are told: the window's, or a screen's.
    QSize AreaShown = PictureArea::Size;

    // What the view asked for.
    std::vector<std::vector<std::u16string>> Deleted; // the names of each delete's sets
    const tGroup *NextAfterDelete = nullptr;
    QString Placeholder;
    std::vector<qint64> Played;
    ScriptedDialogs Answers;

    GroupCollection &Ring() override { return fRing; }
    RingOrder &Positions() override { return fPositions; }
    tGroup *ShownSet() const override { return fShown; }
    int Travel() const override { return 1; }
    std::u16string ChosenStill(const tGroup &paSet) const override { return paSet.JpgFile(); }
    StillKey KeyOf(const std::u16string &paFile, bool) const override {
        return {ToQString(paFile), StillFormat::Jpeg};
    }
    bool IsFitted() const override { return false; }
    int StillsUnderWay() const override { return 0; }
    QSize ShownStillSize() const override { return {}; }
    QSize AreaSize() const override { return AreaShown; }
    std::chrono::milliseconds Patience() const override { return std::chrono::milliseconds(0); }
    void ShowSet(tGroup *paSet) override {
        fShown = paSet;
        for (WindowPart *part : fParts)
            part->ShownSetChanged(paSet);
        if (fUp != nullptr && paSet != nullptr)
            fUp->Show(*paSet);
        EnableKeys();
    }
    void CoverPicture(bool) override {}
    void ShowPlaceholder(const QString &paReason) override { Placeholder = paReason; }
    void DeleteSets(std::vector<tGroup *> paSets, tGroup *paNext) override {
        std::vector<std::u16string> names;
        for (tGroup *set : paSets) {
            names.push_back(set->Prefix());
            fTaken.push_back(fRing.TakeGroup(set));
        }
        Deleted.push_back(std::move(names));
        NextAfterDelete = paNext;
        ShowSet(paNext);
    }
    std::vector<std::unique_ptr<tGroup>> HandOverSets(const std::vector<tGroup *> &paSets,
                                                      tGroup *paNext) override {
        std::vector<std::unique_ptr<tGroup>> taken;
        for (tGroup *set : paSets)
            taken.push_back(fRing.TakeGroup(set));
        fShown = paNext;
        return taken;
    }
    void TakeBackSets(std::vector<std::unique_ptr<tGroup>> paSets,
                      const std::vector<RingPlace> &paPlaces, bool paShow) override {
        const std::vector<tGroup *> back = fRing.PutBack(std::move(paSets), paPlaces);
        ShowSet(paShow && !back.empty() ? back.front() : fShown);
    }
    void SawSet(tGroup &paSet) override { paSet.SetSeen(true); }
    void ForgetSets(const std::vector<tGroup *> &) override {}
    void FilesLeft(const std::vector<std::u16string> &) override {}
    void FilesRewritten(const std::vector<std::u16string> &) override {}
    ShownSetNote NoteShownSet() const override { return {}; }
    void FollowDisk(const ShownSetNote &) override {}
    void PlayShownClip(qint64 paFromMs) override { Played.push_back(paFromMs); }
    bool IsClipOpen() const override { return false; }
    void PositionsChanged() override {}
    void FocusPicture() override {}
    QString CaptionOf(const tGroup &paSet) override {
        return QString::fromStdU16String(paSet.Prefix());
    }
    void OpenView(WindowView &paView) override {
        if (fUp != nullptr)
            fUp->Leave();
        fBeneath = fUp;
        fUp = &paView;
        paView.Enter();
        EnableKeys();
    }
    void CloseView() override {
        if (fUp != nullptr)
            fUp->Leave();
        fUp = std::exchange(fBeneath, nullptr);
        if (fUp != nullptr)
            fUp->Enter();
        EnableKeys();
    }
    const WindowView *ViewUp() const override { return fUp; }
    void Run(const std::function<void()> &paCommand) override { paCommand(); }
    QAction *AddKey(KeyTable::Command paCommand, std::function<void()> paHandler) override {
        auto *action = new QAction(&fWindow);
        QObject::connect(action, &QAction::triggered, action,
                         [paHandler = std::move(paHandler)] { paHandler(); });
        fKeys[paCommand] = action;
        return action;
    }
    void AddToMenu(QAction &) override {}
    StatusPanels &Panels() override { return fPanels; }
    Dialogs &Boxes() override { return Answers; }
    QWidget &Window() override { return fWindow; }

    // Effects: every view made on this host enables its keys as the window's rules would.
    void Serve(WindowView &paView) { fViews.push_back(&paView); }
    // Effects: so does every part, and it hears each set shown.
    void Serve(WindowPart &paPart) { fParts.push_back(&paPart); }

private:
    void EnableKeys() {
        for (WindowView *view : fViews)
            view->EnableKeys(fShown != nullptr, fUp);
        for (WindowPart *part : fParts)
            part->EnableKeys(fShown != nullptr, false);
    }

    QWidget fWindow;
    GroupCollection fRing;
    RingOrder fPositions{fRing};
    StatusBar fStatusBar;
    SetDeleter fDeleter;
    PendingDeletes fPending;
    StatusPanels fPanels;
    tGroup *fShown = nullptr;
    WindowView *fUp = nullptr;
    WindowView *fBeneath = nullptr;
    std::vector<WindowView *> fViews;
    std::vector<WindowPart *> fParts;
    std::map<KeyTable::Command, QAction *> fKeys;
    std::vector<std::unique_ptr<tGroup>> fTaken;
};
