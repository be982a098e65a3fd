#include "TForm1.h"

#include "ActionButton.h"
#include "Artwork.h"
#include "Dialogs.h"
#include "FailureText.h"
#include "Image.h"
#include "KeyTable.h"
#include "LiveFolders.h"
#include "LookCloser.h"
#include "NamedPaths.h"
#include "Notebook.h"
#include "OverviewView.h"
#include "PendingDeletes.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "ReadAhead.h"
#include "ResizeRule.h"
#include "ReviewKeeper.h"
#include "SetDeleter.h"
#include "StatusBar.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "StoryboardView.h"
#include "WindowFont.h"
#include "WindowPart.h"
#include "WindowText.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>

#include <cstdio>
#include <new>

namespace {
const int StatusBarHeight = 19;
// Closing waits this long for deletions before it says that it waits.
constexpr int ClosingNoteDelayMs = 300;

// The command's key runs the action wherever the focus is in the window, and only while the
// action is enabled; the button's tooltip names it.
void GiveShortcut(QAction *paAction, KeyTable::Command paCommand) {
    KeyTable::GiveKeys(*paAction, paCommand);
    paAction->setToolTip(QStringLiteral("%1 (%2)").arg(
        paAction->text().trimmed(),
        QKeySequence(KeyTable::KeyOf(paCommand)).toString(QKeySequence::NativeText)));
}
} // namespace

TForm1::TForm1(Dialogs *paDialogs, QWidget *paParent)
    : QWidget(paParent), fOwnDialogs(paDialogs ? nullptr : std::make_unique<QtDialogs>()),
      fDialogs(paDialogs ? paDialogs : fOwnDialogs.get()), OpenDialog1(this, fDialogs) {
    CreateComponents();
    FormCreate(this);
}

TForm1::~TForm1() {
    // No notice may reach a window that is going away; what the operator deleted goes all the
    // same.
    Pending->disconnect(this);
    Pending->CarryOutAll();
    MediaPlayer1->disconnect(this);
    Clip->disconnect(this);
    Stills->disconnect(this);
    Deleter->disconnect(this);
    Live->StopFollowing();
    // Written while the sets still stand.
    Review->SaveNow();
    // It watches the picture's widgets, which go before it would.
    delete Closer;
    FormDestroy(this);
}

// Every component of the window, with its design settings, in one place.
void TForm1::CreateComponents() {
    setWindowTitle(QLatin1String(WindowText::Title));
    setWindowIcon(MainIcon());
    // Every control inherits it, the status bar too: there is no Segoe UI on Linux, and Tahoma
    // at 9 points fills the completeness note's 110-pixel panel to its last pixel, and runs past
    // it where fonts are fully hinted.
    setFont(WindowFont());
    resize(738, 644);
    setAcceptDrops(true);

    for (int index = 0; index < 10; ++index)
        ImageList1.append(ImageListIcon(index));
    CreateActions();

    BitBtn4 = new ActionButton(OpenFiles, this);
    BitBtn4->setGeometry(8, 8, 92, 25);
    BitBtn5 = new ActionButton(FirstGroup, this);
    BitBtn5->setGeometry(110, 8, 92, 25);
    BitBtn3 = new ActionButton(PrevGroup, this);
    BitBtn3->setGeometry(207, 8, 92, 25);
    BitBtn2 = new ActionButton(DelGroup, this);
    BitBtn2->setGeometry(304, 8, 92, 25);
    BitBtn1 = new ActionButton(NextGroup, this);
    BitBtn1->setGeometry(401, 8, 92, 25);
    BitBtn6 = new ActionButton(LastGroup, this);
    BitBtn6->setGeometry(498, 8, 92, 25);
    BitBtn6->SetGlyph(LastGlyphIcon(), LastGlyphSize);

    Clip = new PlayedClip(this);
    MediaPlayer1 = new PlayButton(this);
    MediaPlayer1->Follow(Clip);
    MediaPlayer1->setGeometry(595, 8, 29, 25);
    MediaPlayer1->setEnabled(false);

    RadioGroup1 = new RadioGroup(QStringLiteral(" Image"),
                                 {QLatin1String(PictureArea::BitmapKindCaption),
                                  QLatin1String(PictureArea::JpegKindCaption)},
                                 2, this);
    RadioGroup1->setGeometry(636, 2, 92, 31);
    RadioGroup1->SetItemIndex(PictureArea::JpegKind);
    RadioGroup1->setEnabled(false);

    Notebook1 = new Notebook(this);
    Notebook1->setGeometry(QRect(QPoint(8, 39), PictureArea::Size));
    QWidget *imagePage = Notebook1->AddPage(QLatin1String(PictureArea::ImagePage));
    QWidget *videoPage = Notebook1->AddPage(QLatin1String(PictureArea::VideoPage));
    Notebook1->SetActivePage(QLatin1String(PictureArea::ImagePage));
    Image1 = new Image(imagePage);
    Image1->setGeometry(QRect(QPoint(0, 0), PictureArea::Size));
    Panel1 = new QWidget(videoPage);
    Panel1->setGeometry(QRect(QPoint(0, 0), PictureArea::Size));
    Panel1->setAccessibleName(QLatin1String(PictureArea::VideoPage));
    Clip->SetDisplay(Panel1);
    CreateClipActions();

    Stills = new StillLoader(PictureArea::Size, this);
    Deleter = new SetDeleter(this);

    StatusBar1 = new StatusBar({110, 485, 50}, this);
    PlaceStatusBar();

    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, MediaPlayer1);
    setTabOrder(MediaPlayer1, RadioGroup1->Button(0));
    setTabOrder(RadioGroup1->Button(0), RadioGroup1->Button(1));
    setTabOrder(RadioGroup1->Button(1), BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    // A click leaves the focus where it was, so Space presses a button only once the operator has
    // tabbed to it; the picture area holds the focus otherwise, and takes it from a click.
    for (QWidget *control : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2),
                             static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn4),
                             static_cast<QWidget *>(BitBtn5), static_cast<QWidget *>(BitBtn6),
                             static_cast<QWidget *>(MediaPlayer1),
                             static_cast<QWidget *>(RadioGroup1->Button(PictureArea::BitmapKind)),
                             static_cast<QWidget *>(RadioGroup1->Button(PictureArea::JpegKind))})
        control->setFocusPolicy(Qt::TabFocus);
    Notebook1->setFocusPolicy(Qt::ClickFocus);
    BitBtn4->setFocus();
    CreateUndo();
    CreateViews();
    CreateFit();

    connect(RadioGroup1, &RadioGroup::Clicked, this,
            [this] { RunCommand([this](UndeletedFiles &) { SetImageExecute(RadioGroup1); }); });
    connect(MediaPlayer1, &PlayButton::Click, this,
            [this] { RunCommand([this](UndeletedFiles &) { MediaPlayer1Click(MediaPlayer1); }); });
    connect(MediaPlayer1, &PlayButton::StopClick, this, &TForm1::StopClipExecute);
    connect(Clip, &PlayedClip::Notify, this,
            [this] { RunCommand([this](UndeletedFiles &) { MediaPlayer1Notify(Clip); }); });
    connect(Stills, &StillLoader::StillReady, this, [this](const StillResult &paResult) {
        RunCommand([this, &paResult](UndeletedFiles &) { StillArrived(paResult); });
    });
    connect(Deleter, &SetDeleter::Deleted, this, [this](const UndeletedFiles &paLeft) {
        RunCommand([&paLeft](UndeletedFiles &paUndeleted) { paUndeleted = paLeft; });
    });
}

void TForm1::CreateActions() {
    OpenFiles = AddAction(QStringLiteral("Open files"), 7, [this](UndeletedFiles &paUndeleted) {
        OpenFilesExecute(OpenFiles, paUndeleted);
    });
    FirstGroup = AddAction(QStringLiteral("First      "), 8,
                           [this](UndeletedFiles &) { FirstGroupExecute(FirstGroup); });
    PrevGroup = AddAction(QStringLiteral("Previous"), 4,
                          [this](UndeletedFiles &) { PrevGroupExecute(PrevGroup); });
    DelGroup = AddAction(QStringLiteral("Delete   "), 5, [this](UndeletedFiles &paUndeleted) {
        DelGroupExecute(DelGroup, paUndeleted);
    });
    NextGroup = AddAction(QStringLiteral("Next      "), 6,
                          [this](UndeletedFiles &) { NextGroupExecute(NextGroup); });
    LastGroup = AddAction(QStringLiteral("Last      "), 9,
                          [this](UndeletedFiles &) { LastGroupExecute(LastGroup); });
    using KeyTable::Command;
    GiveShortcut(FirstGroup, Command::First);
    GiveShortcut(PrevGroup, Command::Previous);
    GiveShortcut(DelGroup, Command::Delete);
    GiveShortcut(NextGroup, Command::Next);
    GiveShortcut(LastGroup, Command::Last);
}

QAction *TForm1::AddAction(const QString &paCaption, int paImageIndex,
                           std::function<void(UndeletedFiles &)> paHandler) {
    auto *action = new QAction(QIcon(ImageList1.value(paImageIndex)), paCaption, this);
    connect(action, &QAction::triggered, this,
            [this, paHandler = std::move(paHandler)] { RunCommand(paHandler); });
    addAction(action);
    ActionList1.append(action);
    return action;
}

void TForm1::FormCreate(QObject *) {
    ListOfGroups = std::make_unique<GroupCollection>();
    fPositions = std::make_unique<RingOrder>(*ListOfGroups);
    EnableComponents(false);
    ShowNoSets();
}

void TForm1::FormDestroy(QObject *) {
    ActiveGroup = nullptr;
    fPositions.reset();
    ListOfGroups.reset();
}

void TForm1::FormCanResize(QObject *, int &, int &, bool &Resize) {
    const QSize outer = frameGeometry().size();
    Resize = SizeMayChange(outer.width(), outer.height());
}

void TForm1::EnableComponents(bool paMode) {
    FirstGroup->setEnabled(paMode);
    PrevGroup->setEnabled(paMode);
    NextGroup->setEnabled(paMode);
    LastGroup->setEnabled(paMode);
    DelGroup->setEnabled(paMode);
    MediaPlayer1->setEnabled(paMode);
    // The still choice's items lose the focus with their group without passing it on.
    if (!paMode && RadioGroup1->isAncestorOf(focusWidget()))
        Notebook1->setFocus(Qt::OtherFocusReason);
    RadioGroup1->setEnabled(paMode);
    EnableUndo();
    for (WindowView *view : fViews)
        view->EnableKeys(paMode, fView);
    for (WindowPart *part : fParts)
        part->EnableKeys(ActiveGroup != nullptr, IsLockedOut());
}

// Qt hands the focus of a control that turns disabled to the next one in the tab order, where a
// Space meant for a clip would press it; the picture area takes it instead.
bool TForm1::focusNextPrevChild(bool paNext) {
    const QWidget *focus = focusWidget();
    if (focus != nullptr && !focus->isEnabled()) {
        Notebook1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(paNext);
}

void TForm1::resizeEvent(QResizeEvent *paEvent) {
    QWidget::resizeEvent(paEvent);
    PlaceStatusBar();
    HoldSizeIfAsked();
}

void TForm1::moveEvent(QMoveEvent *paEvent) {
    QWidget::moveEvent(paEvent);
    // The frame is known only once the window is mapped; it may complete the outer size.
    HoldSizeIfAsked();
}

void TForm1::changeEvent(QEvent *paEvent) {
    QWidget::changeEvent(paEvent);
    if (fSizeHeld && paEvent->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

// No deletion is cut short: the window stays, locked, until the last one has ended and been
// reported, then closes by itself.
void TForm1::closeEvent(QCloseEvent *paEvent) {
    // Nothing the operator deleted is left behind for a later session.
    Pending->CarryOutAll();
    Review->SaveNow();
    if (!Deleter->IsBusy()) {
        QWidget::closeEvent(paEvent);
        return;
    }
    paEvent->ignore();
    if (!fClosing)
        CloseAfterDeletions();
}

void TForm1::CloseAfterDeletions() {
    fClosing = true;
    EnableComponents(false);
    fLockedOut = true;
    BitBtn4->setEnabled(false);
    Live->StopFollowing();
    QTimer::singleShot(ClosingNoteDelayMs, Status, &StatusPanels::SayClosingWaits);
    // Queued behind the report of the last batch, which comes first.
    connect(Deleter, &SetDeleter::Idle, this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::PlaceStatusBar() {
    StatusBar1->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

// Qt asks nobody before a resize, so the rule is applied by holding the size once the window
// stands at the size from which no change is allowed: its size is fixed, and a change that the
// window system makes all the same is undone.
void TForm1::HoldSizeIfAsked() {
    if (fSizeHeld) {
        if (size() != fHeldSize)
            QMetaObject::invokeMethod(
                this, [this] { resize(fHeldSize); }, Qt::QueuedConnection);
        return;
    }
    int newWidth = width();
    int newHeight = height();
    bool resize = true;
    FormCanResize(this, newWidth, newHeight, resize);
    if (!resize) {
        fHeldSize = size();
        fSizeHeld = true;
        setFixedSize(fHeldSize);
    }
}

void TForm1::OpenNamedPaths(const QStringList &paNames, const QString &paWorkingFolder) {
    bool watchedEarly = false;
    // Watched before they are listed, so that a file completed in between is not missed.
    NamedFiles named =
        ExpandNamedPaths(paNames, paWorkingFolder, [this, &watchedEarly](const auto &paFolders) {
            watchedEarly = !paFolders.empty();
            if (watchedEarly)
                Live->Watcher->Watch(paFolders);
        });
    // A folder opens even when it holds no recording yet: its sets are the ones still to come.
    // Told before the files are handed on.
    const bool namedNoFile = named.Files.IsEmpty();
    const bool opens = !namedNoFile || !named.Folders.empty();
    if (opens || watchedEarly)
        Live->WatchFolders(opens ? named.Folders : Live->WatchedFolders());
    if (opens)
        RunCommand([this, &named](UndeletedFiles &paUndeleted) {
            OpenGivenFiles(std::move(named.Files), paUndeleted);
        });
    // Only folders were named, and they hold nothing yet: say which, so the empty window explains
    // itself.
    if (namedNoFile && !named.Folders.empty() && ListOfGroups->IsEmpty())
        Status->SetPath(WindowText::NoRecordingsIn(named.Folders));
    if (!named.Refused.empty()) {
        // Also where a terminal or a log reads it, as command-line programs report.
        for (const RefusedPath &refused : named.Refused)
            std::fprintf(stderr, "orvanta: %s\n",
                         RefusedPathLine(refused).toLocal8Bit().constData());
        fDialogs->ShowError(this, ErrorBoxTitle(), RefusedPathsText(named.Refused));
    }
}

template <class Command> void TForm1::RunCommand(Command &&paCommand) {
    UndeletedFiles undeleted;
    QString failure;
    try {
        paCommand(undeleted);
    } catch (const PlatformError &error) {
        failure = error.Message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Deletions done before a failure are reported all the same.
    if (!undeleted.empty())
        fDialogs->ShowError(&Window(), ErrorBoxTitle(), UndeletedFilesText(undeleted));
    if (!failure.isNull())
        fDialogs->ShowError(&Window(), ErrorBoxTitle(), ErrorBoxText(failure));
}

// The window's other files hand their commands over as functions.
template void TForm1::RunCommand<const std::function<void(UndeletedFiles &)> &>(
    const std::function<void(UndeletedFiles &)> &);
