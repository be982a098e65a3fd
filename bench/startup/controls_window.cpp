// A second baseline for start-up: the kinds of controls the real window shows, with their captions
// and font, in plain Qt and with nothing behind them. What it costs over a bare window is what
// any Qt window with these controls pays before it can be mapped: the font database, the
// accessibility bridge, and building and polishing the widgets. Given a JPEG, it also shows it in a
// QLabel the size of the picture area at (left, top): bench_walk's floor for the first still.
//
//   controls_window [still.jpg left top]
#include "PictureArea.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvanta"));
    window.resize(738, 644);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    window.setFont(font);

    int left = 8;
    for (const char *caption : {"Open files", "First", "Previous", "Delete", "Next", "Last"}) {
        auto *button = new QPushButton(QString::fromLatin1(caption), &window);
        button->setGeometry(left, 8, 92, 25);
        left += 97;
    }
    auto *play = new QToolButton(&window);
    play->setText(QStringLiteral("Play"));
    play->setGeometry(left, 8, 29, 25);
    auto *group = new QGroupBox(QStringLiteral(" Image"), &window);
    group->setGeometry(636, 2, 92, 31);
    auto *bitmap = new QRadioButton(QStringLiteral("bmp"), group);
    bitmap->setGeometry(3, 14, 43, 14);
    auto *jpeg = new QRadioButton(QStringLiteral("jpg"), group);
    jpeg->setGeometry(46, 14, 43, 14);
    jpeg->setChecked(true);

    auto *status = new QWidget(&window);
    status->setGeometry(0, 625, 738, 19);
    left = 0;
    for (const int width : {110, 485, 143}) {
        auto *panel = new QLabel(status);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(left, 0, width, 19);
        left += width;
    }
    auto *grip = new QSizeGrip(status);
    grip->setGeometry(720, 0, 18, 19);

    if (argc >= 4) {
        auto *still = new QLabel(&window);
        still->setGeometry(
            QRect(QPoint(std::atoi(argv[2]), std::atoi(argv[3])), PictureArea::Size));
        still->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        still->setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    }
    window.show();
    return application.exec();
}
