// The baseline for the first still: the least a Qt Widgets program does to show one JPEG, a
// QLabel the size of the real window's picture area in a window of the real one's size, put where
// the real window puts that area so that the same pixel shows the same part of the still.
//
//   least_still_window still.jpg left top
#include "PictureArea.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    QWidget window;
    window.resize(738, 644);
    QLabel label(&window);
    label.setGeometry(QRect(QPoint(std::atoi(argv[2]), std::atoi(argv[3])), PictureArea::Size));
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    window.show();
    return application.exec();
}
