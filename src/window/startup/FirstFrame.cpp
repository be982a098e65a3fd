#include "FirstFrame.h"
#include "PictureAtMap.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>

void PaintBeforeShowing(QWidget &paWindow) {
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
    // Where the store paints into an image in memory, the server gets a copy of it.
    if (const auto *frame = dynamic_cast<const QImage *>(store->paintDevice()))
        ShowAtMap(*paWindow.windowHandle(), *frame);
}
