// Every caption and fixed status text stands whole in the room its control gives it, measured
// with the control's own font and style, on the fonts this machine has. The build runs it at every
// display scale the artwork is made for (QT_SCALE_FACTOR), as the text is laid out anew for each.
#include "ActionButton.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QFontInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Qt's push buttons put this many pixels between the icon and the caption.
const int IconSpacing = 4;

// Where a text needs to be drawn and what it may use, both in the control's coordinates.
struct Placement {
    QRect Needed;
    QRect Room;
    QString Font;
};

QString Describe(const QFont &paFont) {
    const QFontInfo info(paFont);
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

// The rows a line of paText takes when centred vertically in paArea: from the top of its highest
// glyph box to the bottom of its lowest.
QRect Line(const QFontMetrics &paMetrics, const QString &paText, const QRect &paArea, int paLeft,
           int paWidth) {
    const int baseline =
        paArea.top() + (paArea.height() - paMetrics.height()) / 2 + paMetrics.ascent();
    const QRect glyphs = paMetrics.boundingRect(paText);
    return QRect(paLeft, baseline + glyphs.top(), paWidth, glyphs.height());
}

// A push button draws its icon and caption side by side, centred together in its contents.
Placement InButton(QPushButton *paButton) {
    QStyleOptionButton option;
    option.initFrom(paButton);
    option.text = paButton->text();
    option.icon = paButton->icon();
    option.iconSize = paButton->iconSize();
    const QRect contents =
        paButton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, paButton);
    const QFontMetrics metrics(paButton->font());
    const int width =
        option.iconSize.width() + IconSpacing +
        metrics.boundingRect(contents, Qt::AlignCenter | Qt::TextShowMnemonic, option.text).width();
    const int left = contents.left() + (contents.width() - width) / 2;
    return {Line(metrics, option.text, contents, left, width), contents,
            Describe(paButton->font())};
}

// A radio button draws its caption after the indicator, centred vertically, and shows only what
// lies inside the group's frame.
Placement InRadioButton(QRadioButton *paButton) {
    QStyleOptionButton option;
    option.initFrom(paButton);
    option.text = paButton->text();
    const QRect contents =
        paButton->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, paButton);
    QWidget *group = paButton->parentWidget();
    const int frame = group->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, group);
    const QRect inside = group->rect().adjusted(frame, frame, -frame, -frame);
    const QRect visible = inside.translated(-paButton->pos()) & contents;
    const QFontMetrics metrics(paButton->font());
    return {Line(metrics, option.text, contents, contents.left(),
                 metrics.horizontalAdvance(option.text)),
            visible, Describe(paButton->font())};
}

// A framed label draws plain text inside its frame and margin, after the indent, centred
// vertically; the size grip covers the end of the last panel.
Placement InStatusPanel(QLabel *paPanel, QSizeGrip *paGrip) {
    const QFontMetrics metrics(paPanel->font());
    const int margin = paPanel->margin();
    const QRect text = paPanel->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = paPanel->indent();
    if (indent < 0)
        indent = paPanel->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    QRect room = text;
    const QRect grip(paPanel->mapFrom(paGrip->parentWidget(), paGrip->pos()), paGrip->size());
    if (grip.intersects(room))
        room.setRight(grip.left() - 1);
    return {Line(metrics, paPanel->text(), text, text.left() + indent,
                 metrics.horizontalAdvance(paPanel->text())),
            room, Describe(paPanel->font())};
}
} // namespace

class CaptionsFitTest : public WindowTestBase {
    Q_OBJECT

private slots:
    // A lone bitmap still, kept: the status bar shows the note and the placeholder's text.
    void init() {
        OpenWindow();
        fDialogs.OpenAnswers = {QStringList{fFolder->Still("lone_0301_2215.bmp", Qt::red)}};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
    }
    void cleanup() { CloseWindow(); }

    void textStandsWholeInItsRoom_data() {
        QTest::addColumn<QString>("control");
        for (const char *control : {"BitBtn4", "BitBtn5", "BitBtn3", "BitBtn2", "BitBtn1",
                                    "BitBtn6", "bmp", "jpg", "panel 0", "panel 1", "panel 2"})
            QTest::newRow(control) << QString::fromLatin1(control);
    }
    void textStandsWholeInItsRoom() {
        QFETCH(QString, control);
        QCOMPARE(fForm->StatusBar1->PanelText(0), QString("Set is not complete."));
        QCOMPARE(fForm->StatusBar1->PanelText(1), QString("No picture found."));
        const QHash<QString, ActionButton *> buttons = {
            {"BitBtn1", fForm->BitBtn1}, {"BitBtn2", fForm->BitBtn2}, {"BitBtn3", fForm->BitBtn3},
            {"BitBtn4", fForm->BitBtn4}, {"BitBtn5", fForm->BitBtn5}, {"BitBtn6", fForm->BitBtn6}};
        QSizeGrip *grip = fForm->StatusBar1->findChild<QSizeGrip *>();
        QVERIFY(grip != nullptr);

        Placement placement;
        if (buttons.contains(control))
            placement = InButton(buttons.value(control));
        else if (control == "bmp" || control == "jpg")
            placement = InRadioButton(fForm->RadioGroup1->Button(control == "bmp" ? 0 : 1));
        else
            placement = InStatusPanel(fForm->StatusBar1->Panel(control.back().digitValue()), grip);

        QVERIFY2(placement.Room.contains(placement.Needed),
                 qPrintable(QStringLiteral("text needs %1,%2 %3x%4, has %5,%6 %7x%8 in %9 at %10")
                                .arg(placement.Needed.x())
                                .arg(placement.Needed.y())
                                .arg(placement.Needed.width())
                                .arg(placement.Needed.height())
                                .arg(placement.Room.x())
                                .arg(placement.Room.y())
                                .arg(placement.Room.width())
                                .arg(placement.Room.height())
                                .arg(placement.Font)
                                .arg(fForm->devicePixelRatio())));
    }
};

QTEST_MAIN(CaptionsFitTest)
#include "test_captions_fit.moc"
