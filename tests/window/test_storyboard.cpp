// The storyboard through the real window: S shows sixteen frames of the shown set's clip, the
// walking keys walk it, Return plays from a cell's moment and Esc or the clip's end bring it back;
// sets without a clip, or with one that cannot be read, show the placeholder and say why.
#include "ClipControl.h"
#include "ClipKeys.h"
#include "ColourClip.h"
#include "FailureText.h"
#include "FileNames.h"
#include "Image.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "PictureKeys.h"
#include "StallingShare.h"
#include "StatusBar.h"
#include "StoryboardLoader.h"
#include "StoryboardText.h"
#include "StoryboardView.h"
#include "WindowTestSupport.h"

#include <QFileInfo>

#include <cstdio>

namespace {
// Bounds for waits on a shared, possibly sanitized machine; they only cap a failure.
constexpr int kTimeoutMs = 30000;
constexpr int kCells = PictureArea::OverviewPageSize;
// A clip of a flat colour a frame, every frame a key frame: 90 frames at 8 a second.
const ColourClip::Shape kLong{ColourClip::Codec::Mjpeg, 90, 8, 1, QSize(64, 48)};
// Two seconds of H.264, a key frame every second, wider than a cell: its cells are its sixteen
// frames, decoded forward from their key frames; played from its last cell it ends at once.
const ColourClip::Shape kShort{ColourClip::Codec::H264, 16, 8, 8, QSize(360, 180)};
// The status bar's path panel.
constexpr int kPathPanel = 1;
} // namespace

class StoryboardTest : public WindowTestBase {
    Q_OBJECT

    QString fLongClip;  // cam_1_1200's clip
    QString fShortClip; // cam_2_1200's clip

    // The frame cell paCell shows of paShape's clip at paClip.
    static int FrameOfCell(const ColourClip::Shape &paShape, const QString &paClip, int paCell) {
        return ColourClip::StoryboardFrame(paShape, ColourClip::KeyFrames(paClip), paCell, kCells);
    }
    int LongFrame(int paCell) const { return FrameOfCell(kLong, fLongClip, paCell); }
    int ShortFrame(int paCell) const { return FrameOfCell(kShort, fShortClip, paCell); }

    // Opens cam_1_1200 (the long clip), cam_2_1200 (the short one), cam_3_1200 with no clip and
    // cam_4_1200 with a file that is no clip, all complete but the third.
    void OpenSets() {
        QStringList files;
        for (int set = 1; set <= 4; ++set) {
            const QStringList made =
                fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(set), Qt::gray);
            files << made;
            if (set == 3)
                QVERIFY(QFile::remove(made.first()));
        }
        fLongClip = fFolder->Path(QStringLiteral("cam_1_1200.avi"));
        fShortClip = fFolder->Path(QStringLiteral("cam_2_1200.avi"));
        for (const auto &[clip, shape] :
             {std::pair{fLongClip, kLong}, std::pair{fShortClip, kShort}}) {
            QFile::remove(clip);
            const QString failure = ColourClip::Make(clip, shape);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        files.removeAll(fFolder->Path(QStringLiteral("cam_3_1200.avi")));
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->ActiveGroup != nullptr);
    }
    void Press(QKeyCombination paKey) {
        QTest::keyClick(fForm, paKey.key(), paKey.keyboardModifiers());
    }
    bool AllCellsRead() const {
        for (int cell = 0; cell < kCells; ++cell)
            if (fForm->Storyboard->Grid2->Cell(cell).Shows != GridCell::Content::Picture)
                return false;
        return fForm->Storyboard->Grid2->isVisible();
    }
    // The frame of paShape that cell paCell shows on screen.
    int FrameOnScreen(const ColourClip::Shape &paShape, int paCell) const {
        const QImage shown = fForm->Storyboard->Grid2->grab().toImage();
        const QPoint middle = fForm->Storyboard->Grid2->CellRect(paCell).center();
        return ColourClip::FrameOf(shown.pixel(middle), paShape.Frames);
    }
    QString PathPanel() const { return fForm->StatusBar1->PanelText(kPathPanel); }
    bool ShowsPlaceholder() const {
        return !fForm->Storyboard->Grid2->isVisible() && fForm->Image1->isVisible() &&
               fForm->IsStoryboardShown();
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void sShowsTheClipsFramesAtTheirMoments() {
        OpenSets();
        Press(PictureKeys::Storyboard);
        QVERIFY(fForm->IsStoryboardShown());
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        for (int cell = 0; cell < kCells; ++cell) {
            const int frame = LongFrame(cell);
            QCOMPARE(FrameOnScreen(kLong, cell), frame);
            QCOMPARE(fForm->Storyboard->Grid2->Cell(cell).Label,
                     StoryboardText::CellLabel(qint64(frame) * 1000 / kLong.Rate,
                                               kLong.Frames * 1000 / kLong.Rate, kCells));
        }
        // 11.25 s: to the tenth.
        QCOMPARE(fForm->Storyboard->Grid2->Cell(0).Label, QStringLiteral("0:00.2"));
        QCOMPARE(fForm->Storyboard->Grid2->Cell(kCells - 1).Label, QStringLiteral("0:10.8"));
        QCOMPARE(PathPanel(), StoryboardText::PathAndLength(
                                  DisplayPath(fLongClip.toStdU16String()),
                                  ClipControl::ClockText(kLong.Frames * 1000 / kLong.Rate)));
        // S again shows the still.
        Press(PictureKeys::Storyboard);
        QVERIFY(!fForm->IsStoryboardShown());
        QVERIFY(fForm->Image1->isVisible() && !fForm->Storyboard->Grid2->isVisible());
        QCOMPARE(PathPanel(), DisplayPath(fFolder->Path("cam_1_1200.jpg").toStdU16String()));
    }

    void cellLabelsTellCellsApart_data() {
        QTest::addColumn<qint64>("timeMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("label");
        QTest::newRow("16 s: seconds") << qint64(8750) << qint64(16000) << "0:08";
        QTest::newRow("an hour: seconds") << qint64(3599999) << qint64(3600000) << "59:59";
        QTest::newRow("just under 16 s: tenths") << qint64(8799) << qint64(15999) << "0:08.7";
        QTest::newRow("4 s: tenths") << qint64(3875) << qint64(4000) << "0:03.8";
        QTest::newRow("1.6 s: tenths") << qint64(50) << qint64(1600) << "0:00.0";
        QTest::newRow("1.5 s: hundredths") << qint64(1406) << qint64(1500) << "0:01.40";
    }
    void cellLabelsTellCellsApart() {
        QFETCH(qint64, timeMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, label);
        QCOMPARE(StoryboardText::CellLabel(timeMs, durationMs, kCells), label);
    }

    void walkingShowsEachSetsStoryboard() {
        OpenSets();
        Press(PictureKeys::Storyboard);
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        QCOMPARE(Controls(*fForm), QStringLiteral("0011111"));
        Press(QKeyCombination(Qt::Key_PageDown));
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        // Sixteen frames, one a cell, each labelled to the tenth: none reads the same.
        const QStringList labels{"0:00.0", "0:00.1", "0:00.2", "0:00.3", "0:00.5", "0:00.6",
                                 "0:00.7", "0:00.8", "0:01.0", "0:01.1", "0:01.2", "0:01.3",
                                 "0:01.5", "0:01.6", "0:01.7", "0:01.8"};
        for (int cell = 0; cell < kCells; ++cell) {
            QCOMPARE(FrameOnScreen(kShort, cell), cell);
            QCOMPARE(fForm->Storyboard->Grid2->Cell(cell).Label, labels[cell]);
        }
        // A set without a clip: the placeholder, and why.
        Press(QKeyCombination(Qt::Key_PageDown));
        QVERIFY(ShowsPlaceholder());
        QCOMPARE(PathPanel(), QString::fromUtf8(StoryboardText::NoClip));
        // A file that is no clip: the placeholder and the reason, without an error box.
        Press(QKeyCombination(Qt::Key_End));
        QTRY_COMPARE_WITH_TIMEOUT(
            PathPanel(),
            ClipFailureText(fFolder->Path("cam_4_1200.avi"), {ClipFault::NotPlayable, 0, {}}),
            kTimeoutMs);
        QVERIFY(ShowsPlaceholder());
        QVERIFY(fDialogs.Errors.isEmpty());
        // Back to the first, kept.
        Press(QKeyCombination(Qt::Key_Home));
        QVERIFY(AllCellsRead());
        QCOMPARE(FrameOnScreen(kLong, 3), LongFrame(3));
    }

    void deleteDeletesTheShownSet() {
        OpenSets();
        Press(PictureKeys::Storyboard);
        Press(QKeyCombination(Qt::Key_Delete));
        QCOMPARE(Prefixes(*fForm).size(), 3);
        QVERIFY(!Prefixes(*fForm).join(' ').contains("cam_1"));
        QVERIFY(fForm->IsStoryboardShown());
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        QCOMPARE(FrameOnScreen(kShort, 8), ShortFrame(8));
        CarryOutDeletes();
        QVERIFY(!QFileInfo::exists(fLongClip));
    }

    void returnPlaysFromTheCursorsCellAndEscBringsTheStoryboardBack() {
        OpenSets();
        Press(PictureKeys::Storyboard);
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        // Cell 10: down twice, right twice.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
            Press(QKeyCombination(key));
        QCOMPARE(fForm->Storyboard->Grid2->Cursor(), 10);
        const qint64 from = qint64(LongFrame(10)) * 1000 / kLong.Rate;
        Press(ClipKeys::Play);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Clip->Mode() == TMPModes::mpPlaying &&
                                     fForm->Clip->Position() >= from,
                                 kTimeoutMs);
        QVERIFY(fForm->Clip->Position() < from + 2000);
        // Every clip key works while it plays: Space pauses.
        Press(ClipKeys::Pause);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Clip->Mode(), TMPModes::mpPaused, kTimeoutMs);
        Press(ClipKeys::Stop);
        QVERIFY(!fForm->Clip->IsOpen());
        QVERIFY(fForm->IsStoryboardShown() && AllCellsRead());
        QCOMPARE(fForm->Storyboard->Grid2->Cursor(), 10);
        // Esc once more, with no clip open, shows the still.
        Press(ClipKeys::Stop);
        QVERIFY(!fForm->IsStoryboardShown());
        QVERIFY(fForm->Image1->isVisible());
    }

    void theClipsEndBringsTheStoryboardBack() {
        OpenSets();
        Press(QKeyCombination(Qt::Key_PageDown));
        Press(PictureKeys::Storyboard);
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        QSignalSpy ended(fForm->Clip, &PlayedClip::Notify);
        // A double-click plays from the last cell, a quarter of a second before the end.
        QTest::mouseDClick(fForm->Storyboard->Grid2, Qt::LeftButton, Qt::NoModifier,
                           fForm->Storyboard->Grid2->CellRect(15).center());
        QVERIFY(fForm->Clip->IsOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Clip->IsOpen(), kTimeoutMs);
        QVERIFY(!fForm->Clip->HasFailed());
        QVERIFY(fForm->IsStoryboardShown() && AllCellsRead());
        QCOMPARE(fForm->Notebook1->ActivePage(), QLatin1String(PictureArea::ImagePage));
    }

    void sInTheOverviewShowsTheCursorsSetAndGoesBack() {
        OpenSets();
        Press(QKeyCombination(Qt::Key_G));
        QVERIFY(fForm->IsOverviewShown());
        Press(QKeyCombination(Qt::Key_Right));
        Press(PictureKeys::Storyboard);
        QVERIFY(fForm->IsStoryboardShown() && !fForm->IsOverviewShown());
        QVERIFY(!fForm->Overview->Grid1->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        QCOMPARE(FrameOnScreen(kShort, 5), ShortFrame(5));
        for (const QKeyCombination back : {ClipKeys::Stop, PictureKeys::Storyboard}) {
            Press(back);
            QVERIFY(fForm->IsOverviewShown() && !fForm->IsStoryboardShown());
            QVERIFY(fForm->Overview->Grid1->isVisible() && !fForm->Storyboard->Grid2->isVisible());
            QCOMPARE(QString::fromStdU16String(fForm->ActiveGroup->Prefix()),
                     fFolder->Path("cam_2"));
            Press(PictureKeys::Storyboard);
        }
    }

    void aClipWrittenAgainInAWatchedFolderIsReadAgain() {
        OpenSets();
        fDialogs.QuestionAnswers = {mrNo};
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
        Press(PictureKeys::Storyboard);
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        QCOMPARE(FrameOnScreen(kLong, 15), LongFrame(15));
        // The recorder writes the clip anew, under another name, and moves it over the old one.
        QVERIFY(QDir().mkpath(fFolder->Path("incoming")));
        const QString anew = fFolder->Path("incoming/cam_1_1200.avi");
        QVERIFY(ColourClip::Make(anew, kShort).isEmpty());
        QVERIFY(std::rename(anew.toLocal8Bit().constData(), fLongClip.toLocal8Bit().constData()) ==
                0);
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead() && FrameOnScreen(kShort, 15) ==
                                                       FrameOfCell(kShort, fLongClip, 15),
                                 kTimeoutMs);
    }

    void aClipOnAStalledShareHoldsNothingUp() {
        const QStringList files = fFolder->CompleteSet(QStringLiteral("cam_1_1200"), Qt::gray);
        fFolder->CompleteSet(QStringLiteral("cam_2_1200"), Qt::gray);
        for (const QString &clip :
             {fFolder->Path("cam_1_1200.avi"), fFolder->Path("cam_2_1200.avi")}) {
            QFile::remove(clip);
            QVERIFY(ColourClip::Make(clip, kShort).isEmpty());
        }
        StallingShare share(fFolder->Root());
        REQUIRE_MOUNTED(share);
        QStringList shared;
        for (const QString &name : fFolder->Listing())
            shared << share.Path(name);
        fDialogs.OpenAnswers = {shared};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        share.HoldReads(QStringLiteral("cam_1_1200.avi"));
        Press(PictureKeys::Storyboard);
        // The cells say quietly that they wait; the window walks on.
        QCOMPARE(fForm->Storyboard->Grid2->Cell(0).Shows, GridCell::Content::Waiting);
        Press(QKeyCombination(Qt::Key_PageDown));
        QTRY_VERIFY_WITH_TIMEOUT(AllCellsRead(), kTimeoutMs);
        // Back on the stalled clip: in time, the reason.
        Press(QKeyCombination(Qt::Key_PageUp));
        QTRY_COMPARE_WITH_TIMEOUT(
            PathPanel(), ClipFailureText(share.Path("cam_1_1200.avi"), {ClipFault::Stalled, 0, {}}),
            kTimeoutMs);
        QVERIFY(ShowsPlaceholder());
        QVERIFY(fDialogs.Errors.isEmpty());
        share.ReleaseAll();
        Q_UNUSED(files);
    }
};

QTEST_MAIN(StoryboardTest)
#include "test_storyboard.moc"
