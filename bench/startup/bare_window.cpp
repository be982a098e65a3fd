// The baseline for start-up: the least a Qt 6 program does to show a window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(738, 644);
    window.show();
    return application.exec();
}
