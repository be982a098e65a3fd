// Files dropped onto the window, opened as if chosen in the open dialog.
#include "TForm1.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {
QStringList LocalFiles(const QMimeData *paData) {
    QStringList files;
    for (const QUrl &url : paData->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}
} // namespace

// Taken as a copy, never a move: the source must keep its files. Refused during the lock-out
// (Open files is disabled while a clip plays) and when nothing dropped is a local file.
bool TForm1::TakesDrop(const QDropEvent *paEvent) const {
    return !IsLockedOut() && (paEvent->possibleActions() & Qt::CopyAction) &&
           !LocalFiles(paEvent->mimeData()).isEmpty();
}

void TForm1::dragEnterEvent(QDragEnterEvent *paEvent) {
    if (!TakesDrop(paEvent)) {
        paEvent->ignore();
        return;
    }
    paEvent->setDropAction(Qt::CopyAction);
    paEvent->accept();
}

void TForm1::dropEvent(QDropEvent *paEvent) {
    if (!TakesDrop(paEvent)) {
        paEvent->ignore();
        return;
    }
    paEvent->setDropAction(Qt::CopyAction);
    paEvent->accept();
    // Opened once the drop is over: the question box must not hold the drag's source waiting.
    QTimer::singleShot(0, this, [this, files = LocalFiles(paEvent->mimeData())] {
        if (!IsLockedOut())
            OpenNamedPaths(files, QDir::currentPath());
    });
}
