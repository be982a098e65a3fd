// Showing a set's still, the placeholder, the frame and the status bar notes.
#include "ActionButton.h"
#include "FileNames.h"
#include "Image.h"
#include "JpegReader.h"
#include "PlatformError.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "StillBytes.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QRadioButton>

namespace {
const QColor FrameRed(255, 0, 0);
const QColor Grey(215, 215, 215);
} // namespace

// The tests look at the display at two levels: Pixel, Framed and Placeholder read the bitmap
// Image1 holds, while grab() in some tests reads what the widget paints, including the part a
// small bitmap leaves uncovered. A change to drawing can alter one and not the other.
class StillDisplayTest : public WindowTestBase {
    Q_OBJECT

private:
    // Files the paths into the window's collection and shows the first set, as opening does.
    void Load(const QStringList &paPaths) {
        // Files are added to whatever the collection already holds and the head is then shown, so
        // a test that needs a single known set must start from a fresh window.
        fForm->ListOfGroups->AddFilesToGroups(ToExactPaths(paPaths).Paths);
        fForm->ActiveGroup = fForm->ListOfGroups->Head();
        fForm->ShowImage(fForm->ActiveGroup);
        fForm->UpdateLastAndFirstComponent();
    }
    QString Panel(int paIndex) const { return fForm->StatusBar1->PanelText(paIndex); }
    // Coordinates are the bitmap's own and must lie inside it. A small still gives a small bitmap,
    // so points used for a full-size picture, such as (360, 288), don't exist in a 300 by 200 one.
    QRgb Pixel(int paX, int paY) const { return fForm->Image1->Bitmap().pixel(paX, paY); }
    // Samples points about halfway along each edge: the first and third pixel at the left and top,
    // the third from the end at the right and bottom. The edges are those of the bitmap or the
    // area, whichever is smaller: a bitmap 300 wide gives right = 299 and a sample at x = 297. It
    // can't tell whether the frame is thicker than three pixels.
    bool Framed() const {
        const QImage &bitmap = fForm->Image1->Bitmap();
        const int right = qMin(bitmap.width(), PictureArea::Width) - 1;
        const int bottom = qMin(bitmap.height(), PictureArea::Height) - 1;
        for (const QPoint point :
             {QPoint(0, bottom / 2), QPoint(2, bottom / 2), QPoint(right / 2, 0),
              QPoint(right / 2, 2), QPoint(right - 2, bottom / 2), QPoint(right / 2, bottom - 2)})
            if (QColor(bitmap.pixel(point)) != FrameRed)
                return false;
        return true;
    }
    // One white point must lie among three grey ones, so neither a blank white area nor a still of
    // one colour passes. The bitmap must reach at least to x = 620 and y = 288.
    bool Placeholder() const {
        return QColor(Pixel(360, 100)) == QColor(Qt::white) && QColor(Pixel(360, 288)) == Grey &&
               QColor(Pixel(100, 80)) == Grey && QColor(Pixel(620, 80)) == Grey;
    }
    // Clicks the real button, so the window's own handling of a changed choice runs; tests that
    // only need a starting choice use SetItemIndex before loading.
    void Choose(int paIndex) {
        QTest::mouseClick(fForm->RadioGroup1->Button(paIndex), Qt::LeftButton);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // No set: no placeholder, no frame; the area says how to begin.
    void noSetSaysHowToBegin() {
        fForm->ShowImage(nullptr);
        QCOMPARE(fForm->Image1->Bitmap().size(), PictureArea::Size);
        QVERIFY(!Placeholder());
        // A frame would turn this point red, and the placeholder would turn the next one grey.
        QCOMPARE(QColor(Pixel(1, 300)), QColor(Qt::white));
        QCOMPARE(QColor(Pixel(100, 80)), QColor(Qt::white));
        QCOMPARE(Panel(1), QString("No picture found."));
        QCOMPARE(Panel(0), QString());
    }

    // Which still, note and frame each kind of set gets, under each choice of kind.
    void stillNoteAndFrame_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("shownKind"); // empty: the placeholder
        QTest::addColumn<bool>("framed");
        const QStringList all = {"avi", "xml", "bmp", "jpg"};
        const int bmp = PictureArea::BitmapKind;
        const int jpg = PictureArea::JpegKind;
        QTest::newRow("complete, jpg") << all << jpg << "jpg" << false;
        QTest::newRow("complete, bmp") << all << bmp << "bmp" << false;
        QTest::newRow("incomplete, jpg") << QStringList{"jpg", "bmp"} << jpg << "jpg" << true;
        QTest::newRow("incomplete, bmp") << QStringList{"xml", "bmp"} << bmp << "bmp" << true;
        // The frame follows completeness, not whether a still was found: this set lacks two kinds,
        // so the placeholder is framed as well.
        QTest::newRow("no bmp, bmp chosen") << QStringList{"avi", "jpg"} << bmp << "" << true;
        QTest::newRow("no jpg, jpg chosen") << QStringList{"xml", "bmp"} << jpg << "" << true;
    }
    void stillNoteAndFrame() {
        QFETCH(QStringList, kinds);
        QFETCH(int, choice);
        QFETCH(QString, shownKind);
        QFETCH(bool, framed);
        QStringList paths;
        // Only the stills need real image data. Their colours differ, blue for jpg and green for
        // bmp, so the pixel read later tells which file was decoded.
        for (const QString &kind : kinds)
            paths << (kind == "jpg" || kind == "bmp"
                          ? fFolder->Still("rec_1_2." + kind, kind == "jpg" ? Qt::blue : Qt::green)
                          : fFolder->Plain("rec_1_2." + kind));
        // The choice must be set before Load, which shows the set at once.
        fForm->RadioGroup1->SetItemIndex(choice);
        Load(paths);

        // Each row lists distinct kinds, so four of them means one of each, a complete set.
        QCOMPARE(Panel(0), kinds.size() == 4 ? QString() : QString("Set is not complete."));
        if (shownKind.isEmpty()) {
            QCOMPARE(Panel(1), QString("No picture found."));
            QVERIFY(Placeholder());
        } else {
            QCOMPARE(Panel(1), fFolder->Path("rec_1_2." + shownKind));
            QVERIFY(SameColour(Pixel(360, 288), shownKind == "jpg" ? Qt::blue : Qt::green));
        }
        QCOMPARE(Framed(), framed);
        // Columns 0 to 2 belong to the frame, so x = 3 is the first that must show the picture or
        // placeholder.
        if (framed) // the frame is three pixels wide, no more
            QVERIFY(QColor(Pixel(3, 300)) != FrameRed);
    }

    // Picking the other kind reads that file anew from disk; picking the chosen one does nothing.
    void radioGroupRereadsFromDisk() {
        // The test relies on JPEG being the choice in a new window. Were it BMP, the first click
        // below would change nothing and the yellow file would never be read.
        Load(fFolder->CompleteSet("rec_1_2", Qt::red));
        QVERIFY(SameColour(Pixel(10, 10), Qt::red));
        // Rewritten after loading, so yellow can only come from a fresh read; a picture kept from
        // Load would still be red.
        fFolder->Still("rec_1_2.bmp", Qt::yellow);
        Choose(PictureArea::BitmapKind);
        QCOMPARE(Panel(1), fFolder->Path("rec_1_2.bmp"));
        // BMP is lossless, so no tolerance is needed here, unlike for the JPEG colours.
        QVERIFY(SameColour(Pixel(10, 10), Qt::yellow, 0));
        fFolder->Still("rec_1_2.jpg", Qt::cyan);
        Choose(PictureArea::JpegKind);
        QVERIFY(SameColour(Pixel(10, 10), Qt::cyan));
        QFile::remove(fFolder->Path("rec_1_2.jpg"));
        Choose(PictureArea::JpegKind); // already chosen: nothing is read, so nothing fails
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(SameColour(Pixel(10, 10), Qt::cyan));
        QCOMPARE(fForm->ActiveGroup, fForm->ListOfGroups->Head());
    }

    // Only the part the area shows is kept as the shown bitmap.
    void largeStillIsCutAndFramedAlongTheVisibleEdges() {
        fFolder->Plain("big_1_2.xml");
        Load({fFolder->Still("big_1_2.jpg", Qt::blue, QSize(1000, 800))});
        QCOMPARE(fForm->Image1->Bitmap().size(), PictureArea::Size);
        QVERIFY(Framed());
        QVERIFY(SameColour(Pixel(PictureArea::Width - 10, PictureArea::Height - 10), Qt::blue));
        const QImage shown = fForm->Image1->grab().toImage();
        QCOMPARE(shown.size(), PictureArea::Size);
        // Framed samples the third pixel from the right and bottom; these two points check the
        // outermost ones, as painted by the widget.
        QCOMPARE(QColor(shown.pixel(PictureArea::Width - 1, 300)), FrameRed);
        QCOMPARE(QColor(shown.pixel(300, PictureArea::Height - 1)), FrameRed);
    }

    // A small still sits top-left; frame and placeholder stay within its own size.
    void smallStillKeepsDrawingWithinItself() {
        const QString jpg = fFolder->Still("small_1_2.jpg", Qt::blue, QSize(300, 200));
        Load({jpg});
        QCOMPARE(fForm->Image1->Bitmap().size(), QSize(300, 200));
        QCOMPARE(QColor(Pixel(1, 100)), FrameRed);      // left edge
        QVERIFY(SameColour(Pixel(299, 199), Qt::blue)); // the frame runs beyond: out of reach
        const QImage shown = fForm->Image1->grab().toImage();
        QVERIFY(SameColour(shown.pixel(150, 100), Qt::blue));
        // Point (500, 400) lies outside the 300 by 200 still, so the widget's background must show
        // there.
        const QColor background = fForm->Image1->palette().color(QPalette::Window);
        QCOMPARE(QColor(shown.pixel(500, 400)), background);

        fForm->NoPicture(); // the placeholder is drawn into the small bitmap
        QCOMPARE(fForm->Image1->Bitmap().size(), QSize(300, 200));
        QCOMPARE(QColor(Pixel(150, 20)), QColor(Qt::white));
        QCOMPARE(QColor(Pixel(0, 0)), Grey);
    }

    // JPEG path: the file is read before anything changes. Bitmap path: the panels already
    // show the new set when the read fails, the picture does not.
    void unreadableStillLeavesThePartsTheDisplayKeeps_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const int bmp = PictureArea::BitmapKind;
        const int jpg = PictureArea::JpegKind;
        QTest::newRow("jpg damaged") << jpg << QByteArray("not a jpeg") << "JPEG error #";
        // Empty content stands for a missing file: the test then writes nothing but still names
        // the path when opening.
        QTest::newRow("jpg missing") << jpg << QByteArray() << "Cannot open file";
        QTest::newRow("bmp damaged")
            << bmp << QByteArray("BMnot a bitmap") << "Bitmap image is not valid.";
        QTest::newRow("bmp missing") << bmp << QByteArray() << "Cannot open file";
    }
    void unreadableStillLeavesThePartsTheDisplayKeeps() {
        QFETCH(int, choice);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString kind = choice == PictureArea::JpegKind ? "jpg" : "bmp";
        // The good set is complete and is shown first, so opening succeeds and the bad file is not
        // read until Next is clicked.
        QStringList files = fFolder->CompleteSet("good_1_2", Qt::green);
        const QString bad = fFolder->Path("bad_1_2." + kind);
        if (!content.isEmpty())
            fFolder->Plain("bad_1_2." + kind, content);
        files << bad;
        fForm->RadioGroup1->SetItemIndex(choice);
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fDialogs.Errors.isEmpty());
        // Taken from the panel because the good set's shown file depends on the choice.
        const QString goodPath = Panel(1);

        QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton); // Next

        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY2(fDialogs.Errors.first().startsWith(message), qPrintable(fDialogs.Errors.first()));
        QVERIFY(fDialogs.Errors.first().endsWith('.'));
        QCOMPARE(fDialogs.ErrorTitles.first(), QCoreApplication::applicationName());
        QVERIFY(SameColour(Pixel(360, 288), Qt::green));
        // The bad set is incomplete, so a frame drawn before the failed read would make this point
        // red.
        QVERIFY(SameColour(Pixel(1, 288), Qt::green));
        if (choice == PictureArea::JpegKind) {
            QCOMPARE(Panel(1), goodPath);
            QCOMPARE(Panel(0), QString());
        } else {
            QCOMPARE(Panel(1), bad);
            QCOMPARE(Panel(0), QString("Set is not complete."));
        }
    }

    // A large still looks, framed or not and with the placeholder drawn over it afterwards,
    // exactly as a still of just the part the area shows: nothing beyond the area is ever seen.
    void largeStillLooksAsItsShownPart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("framed");
        for (const char *kind : {"jpg", "bmp"})
            for (const bool framed : {false, true})
                QTest::addRow("%s, %s", kind, framed ? "framed" : "complete")
                    << QString(kind) << framed;
    }
    // Shows the large still, then a BMP of just its visible part in a new window, and compares
    // three images from each run: the painted still, the painted area after ShowImage(nullptr),
    // and the bitmap held then.
    void largeStillLooksAsItsShownPart() {
        QFETCH(QString, kind);
        QFETCH(bool, framed);
        // Neighbouring pixels all differ, so that a shift or a seam shows.
        QImage picture(1283, 901, QImage::Format_RGB32);
        // One step right changes red by 7 and one step down changes green by 5, modulo 256: (0, 0)
        // gives (0, 0, 0), (1, 0) gives (7, 0, 3) and (0, 1) gives (0, 5, 3).
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
        const bool jpeg = kind == "jpg";
        const QByteArray still = EncodedImage(picture, jpeg ? "JPEG" : "BMP");
        // What the still holds within the area, by a decode of all of it, kept losslessly.
        const QImage whole = jpeg ? DecodeJpeg(still, picture.size()) : picture;
        // JPEG loses detail, so the reference starts from the decoded JPEG, not from the drawn
        // picture. Storing it as JPEG again would add a second loss and break the exact
        // comparison.
        const QByteArray part =
            EncodedImage(whole.copy(QRect(QPoint(0, 0), PictureArea::Size)), "BMP");

        QList<bool> framesShown;
        const auto show = [&](const QString &paKind, const QByteArray &paContent) {
            QStringList paths = {fFolder->Plain("rec_1_2." + paKind, paContent)};
            // The other three files only make the set complete. The choice below is paKind, so
            // their content is not needed as a picture.
            if (!framed)
                for (const QString other : {"avi", "xml", paKind == "jpg" ? "bmp" : "jpg"})
                    paths << fFolder->Plain("rec_1_2." + other);
            fForm->RadioGroup1->SetItemIndex(paKind == "jpg" ? PictureArea::JpegKind
                                                             : PictureArea::BitmapKind);
            Load(paths);
            const QImage shown = fForm->Image1->grab().toImage();
            // Framed reads the current bitmap, so it must run before ShowImage(nullptr) replaces
            // the picture.
            framesShown.append(Framed());
            fForm->ShowImage(nullptr);
            return QList<QImage>{shown, fForm->Image1->grab().toImage(), fForm->Image1->Bitmap()};
        };
        const QList<QImage> large = show(kind, still);
        // A new window keeps the first run's files and picture out of the second.
        CloseWindow();
        OpenWindow();
        const QList<QImage> shownPart = show("bmp", part);

        QCOMPARE(large[0].size(), PictureArea::Size);
        // Checks both runs against the row, since two pictures that both wrongly lacked a frame
        // would still compare equal.
        QCOMPARE(framesShown, QList<bool>({framed, framed}));
        QCOMPARE(large[0], shownPart[0]);
        QCOMPARE(large[1], shownPart[1]);
        QCOMPARE(large[2], shownPart[2]);
    }

    void truncatedJpegIsShownAsFarAsItDecodes() {
        const QByteArray data = EncodedStill(Qt::blue);
        // The first half keeps the header, which gives the full size, and the upper rows. Hence
        // the check at y = 10, which is also below the three-pixel frame.
        fFolder->Plain("cut_1_2.jpg", data.left(data.size() / 2));
        Load({fFolder->Path("cut_1_2.jpg")});
        QCOMPARE(fForm->Image1->Bitmap().size(), PictureArea::Size);
        QVERIFY(SameColour(Pixel(360, 10), Qt::blue));
        QCOMPARE(Panel(1), fFolder->Path("cut_1_2.jpg"));
    }
};

QTEST_MAIN(StillDisplayTest)
#include "test_still_display.moc"
