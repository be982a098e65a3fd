#include "FirstFrame.h"

#include <QBackingStore>
#include <QWidget>

void PaintBeforeShowing(QWidget &paWindow) {
    paWindow.grab();
    // The native window comes with the backing store; the window system sees neither until shown.
    paWindow.winId();
    QBackingStore *store = paWindow.backingStore();
    if (store == nullptr)
        return;
    const QRect whole(QPoint(0, 0), paWindow.size());
    store->resize(whole.size());
    store->beginPaint(whole);
    paWindow.render(store->paintDevice());
    store->endPaint();
}
