// Fit and look closer through the real window: F scales a large still down whole into the area
// and holds across sets; Z or the middle button shows the still at its own size around the
// pointer while held.
#include "ClipKeys.h"
#include "Image.h"
#include "LookCloser.h"
#include "MediaSurface.h"
#include "PictureKeys.h"
#include "StillBytes.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QRadioButton>

namespace {
const QColor TopLeft = QuadrantColours[0];
const QColor TopRight = QuadrantColours[1];
const QColor BottomLeft = QuadrantColours[2];
const QColor BottomRight = QuadrantColours[3];
const QColor FrameRed(255, 0, 0);
constexpr QSize HighDefinition(1920, 1080);
// 1920 x 1080 scaled whole into 720 x 576.
constexpr QSize FittedHighDefinition(720, 405);
} // namespace

class FitTest : public WindowTestBase {
    Q_OBJECT

    // Sets of quadrant stills of the given sizes, the first shown; incomplete ones lack their
    // description.
    void OpenSets(const QList<QSize> &paSizes, bool paComplete = true) {
        QStringList files;
        for (int index = 0; index < paSizes.size(); ++index) {
            const QString stem = QStringLiteral("cam_%1_1200").arg(QChar('a' + index));
            const QImage picture = QuadrantPicture(paSizes.at(index));
            files << fFolder->Plain(stem + ".avi") << fFolder->Picture(stem + ".bmp", picture)
                  << fFolder->Picture(stem + ".jpg", picture);
            if (paComplete)
                files << fFolder->Plain(stem + ".xml");
        }
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), paSizes.size());
    }
    void ChooseKind(int paKind) {
        QTest::mouseClick(fForm->RadioGroup1->Button(paKind), Qt::LeftButton);
    }
    void Key(QKeyCombination paKey) {
        QTest::keyClick(fForm, paKey.key(), paKey.keyboardModifiers());
    }
    const QImage &Shown() const { return fForm->Image1->Bitmap(); }
    bool ShownAt(QPoint paPlace, const QColor &paColour) const {
        return SameColour(Shown().pixel(paPlace), paColour, 24);
    }
    // The four quadrants' middles in a picture of paSize.
    static QList<QPoint> Middles(QSize paSize) {
        const int w = paSize.width(), h = paSize.height();
        return {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    }
    bool ShowsAllFour(QSize paSize) const {
        const QList<QColor> colours = {TopLeft, TopRight, BottomLeft, BottomRight};
        const QList<QPoint> middles = Middles(paSize);
        for (int index = 0; index < 4; ++index)
            if (!ShownAt(middles.at(index), colours.at(index)))
                return false;
        return true;
    }
    // What the picture area paints now, looking closer or not.
    QImage OnScreen() const { return fForm->Image1->grab().toImage(); }
    bool OnScreenAt(const QImage &paScreen, QPoint paPlace, const QColor &paColour) const {
        return SameColour(paScreen.pixel(paPlace), paColour, 24);
    }

    // A set whose clip is the 1280 x 720 one, shown.
    void OpenWideClip() {
        QStringList files = fFolder->CompleteSet("cam_a_1200", Qt::green);
        QFile::remove(files.first());
        QVERIFY(QFile::copy(QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/wide.avi"), files.first()));
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void fitShowsTheWholePictureAndHolds_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("JPEG") << PictureArea::JpegKind;
        QTest::newRow("bitmap") << PictureArea::BitmapKind;
    }
    // At its own size only the top-left quadrant shows; fitted, all four, for every set until F
    // again.
    void fitShowsTheWholePictureAndHolds() {
        QFETCH(int, kind);
        OpenSets({HighDefinition, QSize(1280, 720)});
        ChooseKind(kind);
        QVERIFY(!fForm->FitPicture->isChecked());
        QCOMPARE(Shown().size(), PictureArea::Size);
        QVERIFY(ShownAt({700, 530}, TopLeft));

        Key(PictureKeys::Fit);
        QVERIFY(fForm->FitPicture->isChecked());
        QCOMPARE(Shown().size(), FittedHighDefinition);
        QVERIFY(ShowsAllFour(FittedHighDefinition));

        Key(QKeyCombination(Qt::Key_PageDown));
        QCOMPARE(Shown().size(), FittedHighDefinition);
        QVERIFY(ShowsAllFour(FittedHighDefinition));
        Key(QKeyCombination(Qt::Key_PageUp));
        QVERIFY(ShowsAllFour(FittedHighDefinition));

        Key(PictureKeys::Fit);
        QVERIFY(!fForm->FitPicture->isChecked());
        QCOMPARE(Shown().size(), PictureArea::Size);
        QVERIFY(ShownAt({700, 530}, TopLeft));
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // The picture area's menu holds the same checkable entry.
    void theMenuOffersFit() {
        QVERIFY(fForm->Image1->actions().contains(fForm->FitPicture));
        QVERIFY(fForm->FitPicture->isCheckable());
        QCOMPARE(fForm->FitPicture->text(), QString(PictureKeys::FitMenuText));
    }

    // A still that already fits is shown exactly as at its own size.
    void aSmallStillIsUnchanged() {
        OpenSets({QSize(640, 480)});
        const QImage natural = Shown();
        QCOMPARE(natural.size(), QSize(640, 480));
        Key(PictureKeys::Fit);
        QCOMPARE(Shown(), natural);
    }

    // An incomplete set's frame runs along the fitted picture's edges.
    void theFrameFollowsTheFittedEdges() {
        OpenSets({HighDefinition}, false);
        Key(PictureKeys::Fit);
        QCOMPARE(Shown().size(), FittedHighDefinition);
        const int right = FittedHighDefinition.width() - 2;
        const int bottom = FittedHighDefinition.height() - 2;
        for (const QPoint place :
             {QPoint(1, 200), QPoint(right, 100), QPoint(600, bottom), QPoint(100, 1)})
            QVERIFY2(ShownAt(place, FrameRed),
                     qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
        QVERIFY(ShownAt({540, 101}, TopRight));
    }

    // Z held over the fitted picture shows the still at its own size around the pointer's place
    // in it, following the pointer; letting go shows the fitted picture again.
    void zLooksCloserWhileHeld() {
        OpenSets({HighDefinition});
        Key(PictureKeys::Fit);
        // The fitted picture's middle is the still's: the quadrants meet in the area's middle.
        QTest::mouseMove(fForm->Image1, QPoint(360, 202));
        QTest::keyPress(fForm, PictureKeys::LookCloser);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Image1->ShowsDetail(), ArrivalDeadlineMs);
        QImage screen = OnScreen();
        QVERIFY(OnScreenAt(screen, {350, 278}, TopLeft));
        QVERIFY(OnScreenAt(screen, {370, 278}, TopRight));
        QVERIFY(OnScreenAt(screen, {350, 298}, BottomLeft));
        QVERIFY(OnScreenAt(screen, {370, 298}, BottomRight));

        // Over the bottom-right corner: the detail stops at the still's edges. The part read
        // first may not reach that far; the whole still does once it is here.
        QTest::mouseMove(fForm->Image1, QPoint(715, 400));
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Image1->DetailCorner(), QPoint(1920 - 720, 1080 - 576),
                                  ArrivalDeadlineMs);
        screen = OnScreen();
        QVERIFY(OnScreenAt(screen, {5, 50}, BottomRight));
        QVERIFY(OnScreenAt(screen, {715, 570}, BottomRight));

        QTest::keyRelease(fForm, PictureKeys::LookCloser);
        QVERIFY(!fForm->Image1->ShowsDetail());
        QVERIFY(!fForm->Closer->IsLookingCloser());
        screen = OnScreen();
        QVERIFY(OnScreenAt(screen, {180, 101}, TopLeft));
        QVERIFY(OnScreenAt(screen, {540, 303}, BottomRight));
    }

    // The middle button does the same, also at the still's own size.
    void theMiddleButtonLooksCloser() {
        OpenSets({HighDefinition});
        QTest::mousePress(fForm->Image1, PictureKeys::LookCloserButton, Qt::NoModifier,
                          QPoint(700, 560));
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Image1->ShowsDetail(), ArrivalDeadlineMs);
        // At its own size the pointer stands on the still itself.
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Image1->DetailCorner(), QPoint(700 - 360, 560 - 288),
                                  ArrivalDeadlineMs);
        const QImage screen = OnScreen();
        QVERIFY(OnScreenAt(screen, {610, 260}, TopLeft));
        QVERIFY(OnScreenAt(screen, {630, 260}, TopRight));
        QVERIFY(OnScreenAt(screen, {610, 276}, BottomLeft));
        QTest::mouseRelease(fForm->Image1, PictureKeys::LookCloserButton, Qt::NoModifier,
                            QPoint(700, 560));
        QVERIFY(!fForm->Image1->ShowsDetail());
    }

    // A clip larger than the area plays fitted, scaled before it reaches the window; F while it
    // plays takes it back to its own size.
    void aWideClipPlaysFitted() {
        OpenWideClip();
        Key(PictureKeys::Fit);
        QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        const MediaSurface *surface = fForm->Clip->Surface();
        QTRY_COMPARE_WITH_TIMEOUT(surface->CurrentImage().size(), FittedHighDefinition,
                                  ArrivalDeadlineMs);
        QCOMPARE(surface->VideoRect(), QRect(QPoint(0, 0), FittedHighDefinition));
        Key(PictureKeys::Fit);
        QTRY_COMPARE_WITH_TIMEOUT(surface->CurrentImage().size(), QSize(1280, 720),
                                  ArrivalDeadlineMs);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Z over a paused fitted clip shows its frame at its own size around the pointer, decoded
    // again at that size; letting go fits it again, still paused.
    void zLooksCloserAtAPausedClip() {
        OpenWideClip();
        Key(PictureKeys::Fit);
        QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        MediaSurface *surface = fForm->Clip->Surface();
        QTRY_COMPARE_WITH_TIMEOUT(surface->CurrentImage().size(), FittedHighDefinition,
                                  ArrivalDeadlineMs);
        Key(ClipKeys::Pause);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Clip->Mode(), TMPModes::mpPaused, ArrivalDeadlineMs);
        const qint64 paused = surface->CurrentTime();

        QTest::mouseMove(surface, QPoint(715, 400));
        QTest::keyPress(fForm, PictureKeys::LookCloser);
        QTRY_COMPARE_WITH_TIMEOUT(surface->CurrentImage().size(), QSize(1280, 720),
                                  ArrivalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(surface->DetailCorner(), QPoint(1280 - 720, 720 - 576),
                                  ArrivalDeadlineMs);
        QVERIFY(surface->ShowsDetail());
        // The same frame, its own pixels on screen, unscaled.
        QCOMPARE(surface->CurrentTime(), paused);
        const QImage frame = surface->CurrentImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.copy(QRect(QPoint(0, 0), PictureArea::Size)),
                 frame.copy(QRect(QPoint(1280 - 720, 720 - 576), PictureArea::Size)));

        QTest::keyRelease(fForm, PictureKeys::LookCloser);
        QVERIFY(!surface->ShowsDetail());
        QTRY_COMPARE_WITH_TIMEOUT(surface->CurrentImage().size(), FittedHighDefinition,
                                  ArrivalDeadlineMs);
        QCOMPARE(fForm->Clip->Mode(), TMPModes::mpPaused);
        QCOMPARE(surface->CurrentTime(), paused);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Walking on while looking closer shows the next set as it is.
    void walkingEndsTheCloserLook() {
        OpenSets({HighDefinition, HighDefinition});
        QTest::mouseMove(fForm->Image1, QPoint(100, 100));
        QTest::keyPress(fForm, PictureKeys::LookCloser);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->Image1->ShowsDetail(), ArrivalDeadlineMs);
        Key(QKeyCombination(Qt::Key_PageDown));
        QVERIFY(!fForm->Image1->ShowsDetail());
        QVERIFY(!fForm->Closer->IsLookingCloser());
    }
};

QTEST_MAIN(FitTest)
#include "test_fit.moc"
