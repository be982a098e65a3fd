#include "TForm1.h"

#include "ActionButton.h"
#include "Artwork.h"
#include "Dialogs.h"
#include "FailureText.h"
#include "Image.h"
#include "MediaPlayer.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "RadioGroup.h"
#include "ResizeRule.h"
#include "StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QRadioButton>
#include <QResizeEvent>

#include <new>

namespace {
const int StatusBarHeight = 19;
const char *const StatusBarFixedText = "Orvanta 1.0";
} // namespace

TForm1::TForm1(Dialogs *paDialogs, QWidget *paParent)
    : QWidget(paParent), fOwnDialogs(paDialogs ? nullptr : std::make_unique<QtDialogs>()),
      fDialogs(paDialogs ? paDialogs : fOwnDialogs.get()), OpenDialog1(this, fDialogs) {
    CreateComponents();
    FormCreate(this);
}

TForm1::~TForm1() {
    // No notice may reach a window that is going away.
    MediaPlayer1->OnNotify = nullptr;
    MediaPlayer1->OnClick = nullptr;
    FormDestroy(this);
}

// Every component of the window, with its design settings, in one place.
void TForm1::CreateComponents() {
    setWindowTitle(QStringLiteral("Orvanta"));
    setWindowIcon(MainIcon());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    resize(738, 644);

    for (int index = 0; index < 10; ++index)
        ImageList1.append(ImageListImage(index));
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
    BitBtn6->SetGlyph(LastGlyph());

    MediaPlayer1 = new MediaPlayer(this);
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
    MediaPlayer1->SetDisplay(Panel1);

    StatusBar1 = new StatusBar({110, 485, 50}, this);
    QFont statusFont(QStringLiteral("Segoe UI"));
    statusFont.setPointSize(9);
    StatusBar1->setFont(statusFont);
    StatusBar1->SetPanelText(2, QString::fromUtf8(StatusBarFixedText));
    PlaceStatusBar();

    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, MediaPlayer1->PlayButton());
    setTabOrder(MediaPlayer1->PlayButton(), RadioGroup1->Button(0));
    setTabOrder(RadioGroup1->Button(0), RadioGroup1->Button(1));
    setTabOrder(RadioGroup1->Button(1), BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    BitBtn4->setFocus();

    connect(RadioGroup1, &RadioGroup::Clicked, this,
            [this] { RunCommand([this] { SetImageExecute(RadioGroup1); }); });
    MediaPlayer1->OnClick = [this](bool &DoDefault) {
        RunCommand([this, &DoDefault] { MediaPlayer1Click(MediaPlayer1, 0, DoDefault); });
    };
    MediaPlayer1->OnNotify = [this] { RunCommand([this] { MediaPlayer1Notify(MediaPlayer1); }); };
}

void TForm1::CreateActions() {
    OpenFiles = AddAction(QStringLiteral("Open files"), 7, &TForm1::OpenFilesExecute);
    FirstGroup = AddAction(QStringLiteral("First      "), 8, &TForm1::FirstGroupExecute);
    PrevGroup = AddAction(QStringLiteral("Previous"), 4, &TForm1::PrevGroupExecute);
    DelGroup = AddAction(QStringLiteral("Delete   "), 5, &TForm1::DelGroupExecute);
    NextGroup = AddAction(QStringLiteral("Next      "), 6, &TForm1::NextGroupExecute);
    LastGroup = AddAction(QStringLiteral("Last      "), 9, &TForm1::LastGroupExecute);
    // Del without modifiers, wherever the focus is in the window.
    DelGroup->setShortcut(QKeySequence(Qt::Key_Delete));
    DelGroup->setShortcutContext(Qt::WindowShortcut);
}

QAction *TForm1::AddAction(const QString &paCaption, int paImageIndex,
                           void (TForm1::*paHandler)(QObject *)) {
    auto *action = new QAction(QIcon(ImageList1.value(paImageIndex)), paCaption, this);
    connect(action, &QAction::triggered, this, [this, action, paHandler] {
        RunCommand([this, action, paHandler] { (this->*paHandler)(action); });
    });
    addAction(action);
    ActionList1.append(action);
    return action;
}

void TForm1::FormCreate(QObject *) {
    ListOfGroups = std::make_unique<GroupCollection>();
    EnableComponents(false);
}

void TForm1::FormDestroy(QObject *) {
    ActiveGroup = nullptr;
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
    RadioGroup1->setEnabled(paMode);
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

template <class Command> void TForm1::RunCommand(Command &&paCommand) {
    QString failure;
    try {
        paCommand();
    } catch (const PlatformError &error) {
        failure = error.Message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!fUndeleted.empty()) {
        const std::vector<UndeletedFile> files = std::move(fUndeleted);
        fUndeleted.clear();
        fDialogs->ShowError(this, ErrorBoxTitle(), UndeletedFilesText(files));
    }
    if (!failure.isNull())
        fDialogs->ShowError(this, ErrorBoxTitle(), ErrorBoxText(failure));
}

void TForm1::NoteUndeleted(const std::vector<UndeletedFile> &paFiles) {
    fUndeleted.insert(fUndeleted.end(), paFiles.begin(), paFiles.end());
}
