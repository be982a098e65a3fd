#pragma once

#include "GroupCollection.h"
#include "OpenDialog.h"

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
#include <string>
#include <vector>

class ActionButton;
class Dialogs;
struct ExactPaths;
class FolderWatcher;
class Image;
class MediaPlayer;
class Notebook;
class OverviewGrid;
class OverviewState;
class PendingDeletes;
class QAction;
class QKeyEvent;
class QTimer;
class QDragEnterEvent;
class QDropEvent;
class RadioGroup;
class SetDeleter;
class StatusBar;
class StillLoader;
class StoryboardLoader;
struct Storyboard;
class ThumbnailLoader;
struct StillKey;
struct StillResult;
struct Thumbnail;
enum class TMPModes;
namespace KeyTable {
enum class Command;
}

// The files a command's deletions left on disk, handed back to whoever runs the command.
using UndeletedFiles = std::vector<UndeletedFile>;

// The main window: the set browser with its buttons, picture area and status bar.
class TForm1 : public QWidget {
    Q_OBJECT

    // Declared first: the open dialog below is built on them.
    std::unique_ptr<Dialogs> fOwnDialogs; // the real dialogs, when none were given
    Dialogs *fDialogs;                    // not owned when given

public:
    // paDialogs answers the modal dialogs; none means the real Qt dialogs. It is not owned.
    explicit TForm1(Dialogs *paDialogs = nullptr, QWidget *paParent = nullptr);
    ~TForm1() override;

    // Components, owned by the window through Qt's parent chain.
    ActionButton *BitBtn1; // Next
    ActionButton *BitBtn2; // Delete
    ActionButton *BitBtn3; // Previous
    ActionButton *BitBtn4; // Open files
    ActionButton *BitBtn5; // First
    ActionButton *BitBtn6; // Last
    MediaPlayer *MediaPlayer1;
    RadioGroup *RadioGroup1;
    Notebook *Notebook1;
    Image *Image1;
    QWidget *Panel1;
    StatusBar *StatusBar1;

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
    // Watches the folders named on the command line or dropped while their sets are open; owned
    // by the window.
    FolderWatcher *Watcher;
    // How long a command waits for a still or a deletion before it goes on without it: a file on
    // a local disk is there well within it, one on a stalled share is shown or reported later.
    static constexpr std::chrono::milliseconds DefaultFilePatience{50};
    std::chrono::milliseconds FilePatience = DefaultFilePatience;
    // A set shown within this time of the one before comes faster than a large still decodes, as
    // while a key is held down: the window does not wait for its still at all, or it would fall
    // behind the keys.
    static constexpr std::chrono::milliseconds DefaultRushInterval{100};
    std::chrono::milliseconds RushInterval = DefaultRushInterval;
    // How many sets after the shown one, in the direction of travel, have their stills read ahead.
    static constexpr std::size_t SetsReadAhead = 4;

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

    // The overview (Overview.cpp): a page of the ring's sets at a glance, the cursor on
    // ActiveGroup, many marked and deleted at once.
    OverviewGrid *Grid1;           // owned by the window through Qt's parent chain
    QAction *ToggleOverview;       // G and the picture area's menu; owned by the window
    QList<QAction *> OverviewKeys; // the overview's own keys; owned by the window
    ThumbnailLoader *Thumbnails;   // owned by the window
    QTimer *OverviewAhead; // the single view's rest before reading ahead; owned by the window
    bool IsOverviewShown() const { return fView == PictureView::Overview; }
    void ToggleOverviewExecute(QObject *Sender);

    // Fit (Fit.cpp): F and the picture area's menu switch between stills and clips at their own
    // size and scaled down whole into the area; owned by the window. Checked means fit.
    QAction *FitPicture;
    // Effects: the shown set is shown again at the size FitPicture chooses; so is a clip.
    void FitPictureExecute(QObject *Sender);

    // Look closer (LookCloser.cpp): while Z or the middle button is held over the picture, the
    // shown still at its own size around the pointer.
    StillLoader *Closer;     // reads whole stills and keeps none; owned by the window
    StillLoader *CloserPart; // reads the part around the pointer first; owned by the window
    bool IsLookingCloser() const { return fLookingCloser; }

    // The storyboard (Storyboard.cpp): the shown set's clip as sixteen frames over the picture
    // area, walked set by set, a frame played from its moment.
    OverviewGrid *Grid2;             // owned by the window through Qt's parent chain
    QAction *ToggleStoryboard;       // S and the picture area's menu; owned by the window
    QList<QAction *> StoryboardKeys; // the storyboard's own keys; owned by the window
    StoryboardLoader *Storyboards;   // owned by the window
    QTimer
        *StoryboardAhead; // the rest on a storyboard before the next is read; owned by the window
    bool IsStoryboardShown() const { return fView == PictureView::Storyboard; }
    void ToggleStoryboardExecute(QObject *Sender);

    // What the picture area shows; the window alone changes it, through SetView.
    enum class PictureView { Single, Overview, Storyboard };
    PictureView View() const { return fView; }

protected:
    void keyPressEvent(QKeyEvent *paEvent) override;
    void keyReleaseEvent(QKeyEvent *paEvent) override;
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;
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
    void CreateUndo();
    // Requires: paSets in the ring, in ring order. Effects: they leave it as Delete takes them,
    // and their files wait the grace before they are deleted.
    void PendDelete(std::vector<tGroup *> paSets);
    void EnableUndo();
    // Effects: the status bar's third panel tells of a waiting delete, else the overview's marks,
    // else shows its fixed text.
    void FillThirdPanel();
    void CreateDeletionProgress();
    void CreateFit();
    void CreateLookCloser();
    // The key of paFile's still of the chosen kind, at the size FitPicture chooses.
    StillKey ShownKey(const std::u16string &paFile) const;
    // Effects: when a still is shown in the single view, reads it whole and shows it at its own
    // size around the pointer until StopLookingCloser; the same for a paused clip's frame.
    void StartLookingCloser();
    // Effects: the whole still, or the part read first, arrived; shown around the pointer while
    // still looked at closer.
    void CloserArrived(const StillResult &paResult);
    // Effects: the part of the still around paPointer (in the picture area) is shown, as far as
    // what has arrived holds it.
    void ShowCloserAt(QPoint paPointer);
    // Effects: when the clip is paused, shows its frame at its own size around the pointer until
    // StopLookingCloser; fitted, the frame is decoded again at its own size meanwhile.
    void StartLookingCloserAtClip();
    // Effects: the part of the paused frame around paPointer (in the picture area) is shown.
    void ShowClipCloserAt(QPoint paPointer);
    // The point of the shown still under paPointer, a point of the picture area.
    QPoint StillPointAt(QPoint paPointer) const;
    // Effects: the picture is shown as before looking closer, and the whole still let go.
    void StopLookingCloser();
    // Effects: the status bar's path panel shows paText, at once or once no note covers it.
    void SetPathPanel(const QString &paText);
    // Effects: the path panel shows how far a large deletion has come, else the closing note
    // while closing waits, else the path last set; the progress timer runs only while deleting.
    void FillPathPanel();
    void EnableClipCommands();
    // Effects: the action of paCommand's keys in one view, disabled until that view enables it,
    // added to paKeys; it runs paHandler as a command.
    QAction *AddViewKey(QList<QAction *> &paKeys, KeyTable::Command paCommand,
                        std::function<void()> paHandler);
    QAction *AddAction(const QString &paCaption, int paImageIndex,
                       std::function<void(UndeletedFiles &)> paHandler);
    void ForgetGroups();
    void OpenGivenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted);
    void OpenChosenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted);
    bool TakesDrop(const QDropEvent *paEvent) const;
    // True while a clip plays: every command is locked until it ends.
    bool IsLockedOut() const;
    void PlaceStatusBar();
    void HoldSizeIfAsked();
    void LeaveLockOut();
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
    // Effects: the stills of the SetsReadAhead sets after paGroup in the direction of travel are
    // read ahead, and unless paRushing the one before it; while paRushing, RushedReadsAtOnce side
    // by side. While the window has not been shown, from the event loop.
    void ReadAheadAround(const tGroup *paGroup, bool paRushing);
    static constexpr int RushedReadsAtOnce = 2;
    // Effects: shows the still that arrived after its command stopped waiting, when it is still
    // the shown set's; a failure is passed on.
    void StillArrived(const StillResult &paResult);
    // Effects: the sets' files are deleted off the window's thread, and their stills forgotten.
    // Returns the batch to collect.
    quint64 DeleteSets(std::vector<std::unique_ptr<tGroup>> paSets);
    // Effects: adds to paUndeleted what batch paBatch left on disk when it ends within the
    // patience; otherwise it is reported when it ends.
    void CollectDeleted(quint64 paBatch, UndeletedFiles &paUndeleted);
    // Effects: ShowActiveGroup, then CollectDeleted(paBatch), also when showing fails.
    void ShowActiveGroupAfterDeleting(quint64 paBatch, UndeletedFiles &paUndeleted);
    // Effects: the window closes once the last deletion has ended and been reported.
    void CloseAfterDeletions();
    // Requires: paGroup in the ring. Returns the set to show once paGroup leaves it, as after
    // Delete: the next one, or the one before when paGroup is the last; none when it is the only
    // one. Effects: fTravel follows that choice.
    tGroup *SetAfterLeaving(tGroup *paGroup);

    // Live folders (LiveFolders.cpp).
    // The shown set and its files, to tell whether the disk changed what is shown.
    struct ShownSet {
        const tGroup *Group;
        std::array<std::u16string, 4> Files;
        bool Rewritten = false; // a file of it was written again: its still may have changed
    };
    ShownSet NoteShownSet() const;
    // Effects: paFolders are watched from now on, and the folders that cannot be are reported.
    void WatchFolders(const std::vector<std::u16string> &paFolders);
    // Effects: files complete in a watched folder are filed as an opening would file them.
    void FolderFilesArrived(const std::vector<std::u16string> &paPaths);
    // Effects: files gone from a watched folder empty their fields; emptied sets leave the ring.
    void FolderFilesLeft(const std::vector<std::u16string> &paPaths);
    // Effects: the ring follows a new listing of every watched folder.
    void FolderEventsLost();
    // Effects: paFolder is watched no more, and its files leave their sets.
    void WatchedFolderGone(const std::u16string &paFolder);
    // Effects: the fields that hold paPaths are emptied and sets left with no file leave the ring,
    // the shown one followed by SetAfterLeaving; no file is deleted.
    void ForgetFiles(const std::vector<std::u16string> &paPaths);
    // paPaths but those of deletes waiting or under way, which no listing may bring back.
    std::vector<std::u16string> NotHeld(const std::vector<std::u16string> &paPaths) const;
    // Effects: the shown set is shown again when the disk changed it, or the first set when none
    // was shown; the walking controls follow the ring, unless a clip plays.
    void FollowDisk(const ShownSet &paBefore);

    // The overview (Overview.cpp).
    void CreateOverview();

    // Effects: the page of paGroup with paGroup as the cursor, the status bar saying what the
    // single view would of it, and the thumbnails of this page and the pages around it asked for.
    void ShowOverview(tGroup *paGroup);
    // Effects: the single view's picture and the third panel's fixed text come back; nothing is
    // shown anew.
    void CloseOverview();
    // Effects: the picture area shows paView's widgets and no other's, and the clip's and views'
    // keys follow; the storyboard's own grid shows once it is filled.
    void SetView(PictureView paView);
    // Effects: the cursor goes to the set paSteps positions away, stopping at the first and last.
    void MoveCursor(int paSteps);
    // Requires: 0 <= paPosition < the number of sets. Effects: the cursor goes there.
    void PlaceCursor(int paPosition);
    void OverviewCellClicked(int paCell, Qt::KeyboardModifiers paModifiers);
    void OverviewCellDoubleClicked(int paCell);
    void ThumbnailArrived(const Thumbnail &paThumbnail);
    // Effects: the stills of the page from paFirst, of the kind chosen, added to paStills in
    // reading order; a page before the first set adds its sets from the first on.
    void AddPageStills(int paFirst, std::vector<StillKey> &paStills);
    // Effects: thumbnails read ahead for the overview are left; once the single view has rested
    // on paGroup and read what it wants, those of paGroup's page are read. None for no set.
    void RestBeforeOverviewAhead(const tGroup *paGroup);
    void ReadOverviewAhead();
    // Effects: the marked sets, or the cursor's when none is, leave the ring as Delete takes one
    // set; more than one set only once the question is answered Yes, and then those still marked.
    void DeleteMarkedSets();

    // The storyboard (Storyboard.cpp).
    void CreateStoryboard();
    // Effects: the overview, or else the single view, comes back; nothing is shown anew.
    void CloseStoryboard();
    // Effects: paGroup's storyboard as far as it is read, the rest asked for.
    void ShowStoryboard(tGroup *paGroup);
    // Effects: the crossed placeholder instead of the storyboard, paReason in the path panel.
    void ShowStoryboardPlaceholder(const QString &paReason);
    // Requires: ActiveGroup. Effects: the cells show paBoard, the path panel its clip and length.
    void FillStoryboard(const Storyboard &paBoard);
    void StoryboardArrived(const QString &paClip, int paFrame);
    // Effects: once the shown storyboard is whole, the next set's is read, in the direction of
    // travel.
    void ReadStoryboardAhead();
    void MoveStoryboardCursor(int paSteps);
    void PlaceStoryboardCursor(int paCell);
    // Effects: the shown set's clip plays from cell paCell's frame.
    void PlayFromStoryboard(int paCell);
    // Effects: the shown set's clip plays from paFromMs, every command but the clip's locked.
    void PlayShownClip(qint64 paFromMs);

    // Runs one command, giving it a list for the files its deletions leave on disk; those
    // files, and a failure it raises, end in error boxes instead of leaving the handler.
    template <class Command> void RunCommand(Command &&paCommand);

    bool fSizeHeld = false;
    QSize fHeldSize;
    bool fStillPending = false;
    bool fFollowingDisk = false;  // showing what the disk changed, not what a command asked for
    bool fPendingQuietly = false; // the pending still was asked for by the disk
    int fTravel = 1; // the direction of the last walk: 1 towards the last set, -1 towards the first
    // Reads ahead asked for before the window was first shown, handed on from the event loop.
    std::vector<StillKey> fReadAheadLater;
    bool fReadAheadPosted = false;
    bool fClosing = false;        // asked to close, waiting for deletions to end
    bool fClosingNoteDue = false; // closing has waited long enough to say so
    QString fPathText;            // what the path panel shows when no note covers it
    // Above this many files, a deletion shows its progress, at this interval.
    static constexpr quint64 LargeDeletionFiles = 1000;
    static constexpr std::chrono::milliseconds ProgressInterval{100};
    QTimer *ProgressTimer = nullptr; // owned by the window
    bool fLookingCloser = false;
    QImage fCloser;      // the still, or a part of it, looked at closer at its own size; or null
    QPoint fCloserPlace; // where fCloser's top-left corner lies in the still
    QSize fCloserSize;   // the whole still's size
    bool fCloserWhole = false; // fCloser is the whole still, not a part
    bool fCloserClip = false;  // the paused frame of a clip is looked at closer, not a still
    QSize fCloserShown;        // the size the clip's frame was shown at when Z was pressed
    QElapsedTimer fSinceShown; // since the single view last went to another set; invalid once a
                               // command has shown the same set again
    const tGroup *fLastShown = nullptr; // that set, only compared, never followed
    QSize fShownWhole;                  // the shown still's own size; empty when none is shown
    QPoint fPointer{-1, -1};            // the pointer's last place over the picture area, or none
    std::vector<std::u16string>
        fWatchedFolders;                      // the named folders watched now, as Watcher has them
    std::unique_ptr<OverviewState> fOverview; // owned by the window from FormCreate to FormDestroy
    PictureView fView = PictureView::Single;
    bool fLockedOut = false;              // a clip is open, or the window closes
    bool fStoryboardOverOverview = false; // S was pressed in the overview, which comes back
    int fStoryboardCursor = 0;            // kept from set to set
};
