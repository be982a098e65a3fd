// A named pipe in the place of a set's still or clip, as when a recorder's folder holds one: the
// window refuses it at once, saying so, and however often such sets are shown no reading thread
// is left waiting on one, so the stills and clips of the other sets still come.
#include "ClipControl.h"
#include "ClipKeys.h"
#include "Image.h"
#include "MediaSurface.h"
#include "PictureArea.h"
#include "PictureKeys.h"
#include "Pixels.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "SpecialFiles.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QRadioButton>

#include <memory>
#include <vector>

namespace {
// Longer than the stall guard's limit for a clip still opening, whose report would differ.
const int ClipDeadlineMs = ClipControl::OpenLimitMs + 10000;
} // namespace

class PipesInSetsTest : public WindowTestBase {
    Q_OBJECT

    std::vector<std::unique_ptr<NamedPipe>> fPipes; // made by a test, gone before its window

    void PutPipe(const QString &paPath) {
        fPipes.push_back(std::make_unique<NamedPipe>(paPath));
        QVERIFY(fPipes.back()->Made());
    }
    void Press(QKeyCombination paKey) {
        QTest::keyClick(fForm, paKey.key(), paKey.keyboardModifiers());
    }
    static QString PipeStill(const QString &paPath) {
        return QStringLiteral("The still \"%1\" cannot be shown: it is a named pipe, not a regular "
                              "file.")
            .arg(paPath);
    }
    static QString PipeClip(const QString &paPath) {
        return QStringLiteral("The clip %1 cannot be played: it is a named pipe, not a regular "
                              "file")
            .arg(paPath);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        // The pipes first: a reader a fault left waiting on one is let go.
        fPipes.clear();
        CloseWindow();
    }

    // Six sets, the stills of the middle four (as many as the loader has threads) pipes, walked
    // through and back three times: each pipe is reported as it is shown, and the last set's still
    // comes every time.
    void pipesInStillsPlacesAreRefusedAndHoldNoThread_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("JPEG") << PictureArea::JpegKind;
        QTest::newRow("bitmap") << PictureArea::BitmapKind;
    }
    void pipesInStillsPlacesAreRefusedAndHoldNoThread() {
        QFETCH(int, kind);
        const QList<QColor> colours = {Qt::red,     Qt::green, Qt::blue,
                                       Qt::magenta, Qt::cyan,  Qt::yellow};
        QStringList files;
        for (int index = 0; index < colours.size(); ++index)
            files << fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(index), colours[index]);
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->RadioGroup1->Button(kind), Qt::LeftButton);
        QVERIFY(fDialogs.Errors.isEmpty());
        const QString ending = kind == PictureArea::JpegKind ? ".jpg" : ".bmp";
        QStringList pipes;
        for (int index = 1; index <= 4; ++index) {
            pipes << fFolder->Path(QStringLiteral("cam_%1_1200").arg(index) + ending);
            PutPipe(pipes.back());
        }
        fForm->Stills->ForgetAll();

        QStringList expected;
        for (int round = 0; round < 3; ++round) {
            for (int step = 1; step <= 5; ++step) {
                Press(QKeyCombination(Qt::Key_PageDown));
                if (step <= 4)
                    expected << PipeStill(pipes.at(step - 1));
                QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors, expected, ArrivalDeadlineMs);
                QVERIFY(!fForm->IsStillPending());
            }
            QTRY_VERIFY_WITH_TIMEOUT(
                !fForm->IsStillPending() &&
                    SameColour(fForm->Image1->Bitmap().pixel(360, 288), colours.last()),
                ArrivalDeadlineMs);
            for (int step = 4; step >= 0; --step) {
                Press(QKeyCombination(Qt::Key_PageUp));
                if (step >= 1)
                    expected << PipeStill(pipes.at(step - 1));
                QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors, expected, ArrivalDeadlineMs);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Stills->ReadsUnderWay(), 0, ArrivalDeadlineMs);
    }

    // A pipe in a clip's place is refused at once, again and again, in the player and in the
    // storyboard, and the next set's clip plays after it: the device is never handed the pipe.
    void aPipeInAClipsPlaceIsRefusedAndHoldsNothing() {
        QStringList files = fFolder->CompleteSet("cam_1_1200", Qt::green);
        files << fFolder->CompleteSet("cam_2_1200", Qt::blue);
        QFile clip(QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/mjpeg.avi"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        fFolder->Plain("cam_2_1200.avi", clip.readAll());
        const QString pipe = fFolder->Path("cam_1_1200.avi");
        PutPipe(pipe);
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->MediaPlayer1->isEnabled());

        for (int attempt = 1; attempt <= 3; ++attempt) {
            Press(ClipKeys::Play);
            QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors.size(), attempt, ClipDeadlineMs);
            QCOMPARE(fDialogs.Errors.last(), PipeClip(pipe) + '.');
            QTRY_VERIFY_WITH_TIMEOUT(!fForm->Clip->IsOpen(), ClipDeadlineMs);
        }
        Press(PictureKeys::Storyboard);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->StatusBar1->PanelText(1), PipeClip(pipe), ClipDeadlineMs);
        Press(PictureKeys::Storyboard);

        Press(QKeyCombination(Qt::Key_PageDown));
        Press(ClipKeys::Play);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Clip->Surface()->FramesPainted() > 0, ClipDeadlineMs);
        QCOMPARE(fDialogs.Errors.size(), 3);
    }
};

QTEST_MAIN(PipesInSetsTest)
#include "test_pipes_in_sets.moc"
