#include "MediaBackend.h"

#include "PlayedClip.h"
#include "TForm1.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

namespace {

// Waits for the window's first paint, then has the player prepared once the painted window has
// reached the screen, and goes.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(TForm1 &paForm) : QObject(&paForm), fForm(paForm) {}

    bool eventFilter(QObject *paWatched, QEvent *paEvent) override {
        if (paWatched == &fForm && paEvent->type() == QEvent::Paint) {
            fForm.removeEventFilter(this);
            QTimer::singleShot(0, fForm.Clip, &PlayedClip::Prepare);
            deleteLater();
        }
        return false;
    }

private:
    TForm1 &fForm;
};

} // namespace

void PrepareMediaAfterFirstPaint(TForm1 &paForm) {
    paForm.installEventFilter(new FirstPaintWatch(paForm)); // owned by the window
}
