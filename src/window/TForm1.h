#pragma once

#include "GroupCollection.h"
#include "OpenDialog.h"
#include "RingOrder.h"
#include "ViewHost.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionButton;
class DescriptionPanel;
class Descriptions;
class Dialogs;
struct ExactPaths;
class FindLine;
class FullScreen;
class Image;
class LiveFolders;
class LookCloser;
class PlayButton;
class PlayedClip;
class Notebook;
class OverviewView;
class PendingDeletes;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class RadioGroup;
class ReadAhead;
class RingListener;
class SetDeleter;
class StatusBar;
class StatusPanels;
class StillLoader;
class StoryboardView;
class ReviewKeeper;
class Verdicts;
class WindowPart;
struct StillKey;
struct StillResult;
enum class TMPModes;

// The files a command's deletions left on disk, handed back to whoever runs the command.
using UndeletedFiles = std::vector<UndeletedFile>;

// The main window: the set browser with its buttons, picture area and status bar.
class TForm1 : public QWidget, private ViewHost {
    Q_OBJECT

    // Declared first: the open dialog below is built on them.
    std::unique_ptr<Dialogs> fOwnDialogs; // the real dialogs, when none were given
    Dialogs *fDialogs;                    // not owned when given

public:
    // paDialogs answers the modal dialogs; none means the real Qt dialogs. It is not owned.
    explicit TForm1(Dialogs *paDialogs = nullptr, QWidget *paParent = nullptr);
    ~TForm1() override;

    // Components, owned by the window through Qt's parent chain.
    ActionButton *BitBtn1;    // Next
    ActionButton *BitBtn2;    // Delete
    ActionButton *BitBtn3;    // Previous
    ActionButton *BitBtn4;    // Open files
    ActionButton *BitBtn5;    // First
    ActionButton *BitBtn6;    // Last
    PlayButton *MediaPlayer1; // Play, Stop while Clip is open
    RadioGroup *RadioGroup1;
    Notebook *Notebook1;
    Image *Image1;
    QWidget *Panel1;
    StatusBar *StatusBar1;
    // The clip the picture area plays, which MediaPlayer1 follows; owned by the window.
    PlayedClip *Clip;

    // Actions, owned by the window.
    QAction *OpenFiles;
    QAction *FirstGroup;
    QAction *PrevGroup;
    QAction *DelGroup;
    QAction *NextGroup;
    QAction *LastGroup;
    QList<QAction *> ActionList1;
    // The clip's keys (ClipKeys), owned by the window: Play, Stop, and the rest that move, pause
    // and pace a clip.
    QAction *PlayClip;
    QAction *StopClip;
    QList<QAction *> ClipControls;
    QList<QIcon> ImageList1;

    OpenDialog OpenDialog1;

    // Reads stills and deletes files off the window's thread; owned by the window.
    StillLoader *Stills;
    SetDeleter *Deleter;
    // The deletes whose files wait their grace, and Ctrl+Z that brings back the latest; owned by
    // the window.
    PendingDeletes *Pending;
    QAction *UndoDelete;
    // Effects: the latest waiting delete's sets stand where they stood, the first of them shown.
    void UndoDeleteExecute(QObject *Sender);
    // How long a command waits for a still or a deletion before it goes on without it: a file on
    // a local disk is there well within it, one on a stalled share is shown or reported later.
    static constexpr std::chrono::milliseconds DefaultFilePatience{50};
    std::chrono::milliseconds FilePatience = DefaultFilePatience;
    // A set shown within this time of the one before comes faster than a large still decodes, as
    // while a key is held down: the window does not wait for its still at all, or it would fall
    // behind the keys.
    static constexpr std::chrono::milliseconds DefaultRushInterval{100};
    std::chrono::milliseconds RushInterval = DefaultRushInterval;

    // The set collection, owned by the window from FormCreate to FormDestroy.
    std::unique_ptr<GroupCollection> ListOfGroups;
    // The shown set, or none; a member of ListOfGroups, not owned.
    tGroup *ActiveGroup = nullptr;

    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void FormCanResize(QObject *Sender, int &NewWidth, int &NewHeight, bool &Resize);
    void EnableComponents(bool paMode);

    // Adds to paUndeleted every file its deletions leave on disk; Delete's deletions wait their
    // grace, and what they leave is reported once they are carried out.
    void OpenFilesExecute(QObject *Sender, UndeletedFiles &paUndeleted);
    void FirstGroupExecute(QObject *Sender);
    void PrevGroupExecute(QObject *Sender);
    void NextGroupExecute(QObject *Sender);
    void LastGroupExecute(QObject *Sender);
    void DelGroupExecute(QObject *Sender, UndeletedFiles &paUndeleted);
    void UpdateLastAndFirstComponent();

    void ShowImage(tGroup *paGroup);
    // True while the shown set's still is being read and the picture area says so.
    bool IsStillPending() const { return fStillPending; }
    void NoPicture();
    // Effects: the picture area says how to begin: no set is open.
    void ShowNoSets();
    // Effects: the title names the shown set (in the overview the cursor's) and its place in the
    // ring, or the program alone when none is.
    void ShowPlace();
    void FillStatusBar(tGroup *paGroup);
    void SetImageExecute(QObject *Sender);

    void MediaPlayer1Click(QObject *Sender);
    void MediaPlayer1Notify(QObject *Sender);
    // Effects: an open clip closes and the window comes back as at the clip's end.
    void StopClipExecute();

    // Opens files and folders named on the command line or dropped as if they had been chosen
    // in the open dialog; relative names are taken from paWorkingFolder. Names that cannot be
    // opened are reported together in one error box, and the rest still open.
    void OpenNamedPaths(const QStringList &paNames, const QString &paWorkingFolder);

    // The views over the picture area and the window's other parts, each in a folder of its own;
    // owned by the window.
    StatusPanels *Status;              // the status bar's panels, each by its rule
    ReadAhead *Ahead;                  // the single view's stills read ahead of the walk
    OverviewView *Overview;            // G: a page of sets at a glance
    StoryboardView *Storyboard;        // S: the shown set's clip as sixteen frames
    LookCloser *Closer;                // Z held: the still at its own size around the pointer
    LiveFolders *Live;                 // named folders followed while their sets are open
    Descriptions *Described;           // the sets' descriptions, read and indexed
    DescriptionPanel *DescriptionPane; // I: the shown set's description beside the picture
    FindLine *Finder;                  // /: the walk narrowed to the sets found
    Verdicts *Verdict;                 // K, N, M: seen, kept and moved sets
    ReviewKeeper *Review;              // the review remembered for each folder opened
    FullScreen *Full;                  // F11: the picture area alone on the whole screen

    // Fit (Fit.cpp): F and the picture area's menu switch between stills and clips at their own
    // size and scaled down whole into the area; owned by the window. Checked means fit.
    QAction *FitPicture;
    // Effects: the shown set is shown again at the size FitPicture chooses; so is a clip.
    void FitPictureExecute(QObject *Sender);

    // The view over the picture area, or none for the single view; the window alone changes it.
    const WindowView *ViewUp() const override { return fView; }
    bool IsOverviewShown() const;
    bool IsStoryboardShown() const;

protected:
    void resizeEvent(QResizeEvent *paEvent) override;
    void dragEnterEvent(QDragEnterEvent *paEvent) override;
    void dropEvent(QDropEvent *paEvent) override;
    void moveEvent(QMoveEvent *paEvent) override;
    void changeEvent(QEvent *paEvent) override;
    void closeEvent(QCloseEvent *paEvent) override;
    bool focusNextPrevChild(bool paNext) override;

private:
    void CreateComponents();
    void CreateActions();
    void CreateClipActions();
    void CreateViews();
    void CreateUndo();
    void CreateFit();
    QAction *AddAction(const QString &paCaption, int paImageIndex,
                       std::function<void(UndeletedFiles &)> paHandler);
    // Runs one command, giving it a list for the files its deletions leave on disk; those
    // files, and a failure it raises, end in error boxes instead of leaving the handler.
    template <class Command> void RunCommand(Command &&paCommand);

    // The single view (StillDisplay.cpp).
    // Effects: ShowImage(ActiveGroup), then the enabling rules, also when showing fails; a
    // failure is passed on.
    void ShowActiveGroup();
    // Effects: the still of paResult, or its failure thrown, for paGroup.
    void ShowStill(tGroup *paGroup, StillResult paResult);
    // Effects: the picture area and status bar say that paGroup's still paFile is being read.
    void ShowReading(tGroup *paGroup, const std::u16string &paFile);
    void DrawIncompleteFrame();
    // Effects: the crossed placeholder, with the shown set's still named as one that could not be
    // read.
    void ShowUnreadable();
    // Effects: shows the still that arrived after its command stopped waiting, when it is still
    // the shown set's; a failure is passed on.
    void StillArrived(const StillResult &paResult);
    // Effects: the picture area shows paView's widgets (none: the single view's) and no other's,
    // and the keys follow.
    void SetView(WindowView *paView);
    // True while a clip plays: every command is locked until it ends.
    bool IsLockedOut() const;
    void LeaveLockOut();
    void EnableClipCommands();

    // Leaving the ring and deleting (Browsing.cpp, Undo.cpp).
    void ForgetGroups();
    void OpenGivenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted);
    void OpenChosenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted);
    // Effects: the set to show first after opening: the one the folder's review left shown when
    // it is still there (fit and the panel as the review left them), else the first.
    tGroup *FirstToShow(const std::u16string &paRemembered, std::optional<bool> paFit,
                        std::optional<bool> paPanel);
    // Requires: paSets in the ring. Effects: every listener hears of their files and they leave
    // the ring; returned in the order given.
    std::vector<std::unique_ptr<tGroup>> TakeFromRing(const std::vector<tGroup *> &paSets);
    // Effects: every listener hears of paFiles leaving the ring.
    void TellFilesLeaving(const std::vector<std::u16string> &paFiles);
    // Requires: paSets in the ring, in ring order. Effects: they leave it as Delete takes them,
    // and their files wait the grace before they are deleted.
    void PendDelete(std::vector<tGroup *> paSets);
    void EnableUndo();
    // Effects: the sets' files are deleted off the window's thread. Returns the batch to collect.
    quint64 DeleteSets(std::vector<std::unique_ptr<tGroup>> paSets);
    // Effects: adds to paUndeleted what batch paBatch left on disk when it ends within the
    // patience; otherwise it is reported when it ends.
    void CollectDeleted(quint64 paBatch, UndeletedFiles &paUndeleted);
    // Effects: ShowActiveGroup, then CollectDeleted(paBatch), also when showing fails.
    void ShowActiveGroupAfterDeleting(quint64 paBatch, UndeletedFiles &paUndeleted);
    // Requires: paGroup in the ring. Returns the set to show once paGroup leaves it, as after
    // Delete: the next one, or the one before when paGroup is the last; none when it is the only
    // one. Effects: fTravel follows that choice.
    tGroup *SetAfterLeaving(tGroup *paGroup);

    // The window's size and closing (TForm1.cpp).
    void PlaceStatusBar();
    void HoldSizeIfAsked();
    // Effects: the window closes once the last deletion has ended and been reported.
    void CloseAfterDeletions();
    bool TakesDrop(const QDropEvent *paEvent) const;

    // What the views ask of the window (ViewHost.cpp).
    GroupCollection &Ring() override { return *ListOfGroups; }
    RingOrder &Positions() override { return *fPositions; }
    tGroup *ShownSet() const override { return ActiveGroup; }
    int Travel() const override { return fTravel; }
    std::u16string ChosenStill(const tGroup &paSet) const override;
    StillKey KeyOf(const std::u16string &paFile, bool paAsShown) const override;
    bool IsFitted() const override;
    int StillsUnderWay() const override;
    QSize AreaSize() const override;
    QSize ShownStillSize() const override { return fShownWhole; }
    std::chrono::milliseconds Patience() const override { return FilePatience; }
    void ShowSet(tGroup *paSet) override;
    void CoverPicture(bool paCovered) override;
    void ShowPlaceholder(const QString &paReason) override;
    void DeleteSets(std::vector<tGroup *> paSets, tGroup *paNext) override;
    void ForgetSets(const std::vector<tGroup *> &paSets) override;
    std::vector<std::unique_ptr<tGroup>> HandOverSets(const std::vector<tGroup *> &paSets,
                                                      tGroup *paNext) override;
    void TakeBackSets(std::vector<std::unique_ptr<tGroup>> paSets,
                      const std::vector<RingPlace> &paPlaces, bool paShow) override;
    void SawSet(tGroup &paSet) override;
    void FilesLeft(const std::vector<std::u16string> &paFiles) override;
    void FilesRewritten(const std::vector<std::u16string> &paFiles) override;
    ShownSetNote NoteShownSet() const override;
    void FollowDisk(const ShownSetNote &paBefore) override;
    void PlayShownClip(qint64 paFromMs) override;
    bool IsClipOpen() const override;
    void PositionsChanged() override;
    void FocusPicture() override;
    QString CaptionOf(const tGroup &paSet) override;
    void OpenView(WindowView &paView) override;
    void CloseView() override;
    void Run(const std::function<void()> &paCommand) override;
    QAction *AddKey(KeyTable::Command paCommand, std::function<void()> paHandler) override;
    void AddToMenu(QAction &paAction) override;
    StatusPanels &Panels() override { return *Status; }
    Dialogs &Boxes() override { return *fDialogs; }
    QWidget &Window() override;

    // The ring's positions, owned by the window from FormCreate to FormDestroy.
    std::unique_ptr<RingOrder> fPositions;
    // The views over the picture area, and every view and part told of the files that leave the
    // ring; not owned.
    std::vector<WindowView *> fViews;
    std::vector<WindowPart *> fParts; // the parts beside the views with keys of their own
    std::vector<RingListener *> fListeners;
    // The picture area's menu's widgets, the single view's and each view's; not owned.
    std::vector<QWidget *> fMenuAreas;
    WindowView *fView = nullptr;    // the view up, or none for the single view; not owned
    WindowView *fBeneath = nullptr; // the view it came up over, back when it closes; not owned
    bool fLockedOut = false;        // a clip is open, or the window closes
    bool fSizeHeld = false;
    QSize fHeldSize;
    bool fStillPending = false;
    bool fFollowingDisk = false;  // showing what the disk changed, not what a command asked for
    bool fPendingQuietly = false; // the pending still was asked for by the disk
    int fTravel = 1; // the direction of the last walk: 1 towards the last set, -1 towards the first
    bool fClosing = false;     // asked to close, waiting for deletions to end
    QElapsedTimer fSinceShown; // since the single view last went to another set; invalid once a
                               // command has shown the same set again
    const tGroup *fLastShown = nullptr; // that set, only compared, never followed
    QSize fShownWhole;                  // the shown still's own size; empty when none is shown
};
