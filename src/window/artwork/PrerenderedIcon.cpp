/*
 * Draws an icon from pixel files in a resource folder, loading them on demand. Painting turns the
 * rectangle into device pixels and goes through scaledPixmap, where ReadFor first adds the file
 * that suits the longer side to fPixmaps, and that icon then supplies the pixmap. The folder
 * listing and the widths already tried are kept in the engine, so a request can change its state.
 * The sizes it reports come from fSizes alone, without a look at the files.
 */
#include "PrerenderedIcon.h"

#include "ArtworkPixels.h"

#include <QDir>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <utility>

namespace {

const char *const PixelFileSuffix = ".argb";

QImage ReadPixelFile(const QString &paPath) {
    const QResource resource(paPath);
    if (!resource.isValid())
        return {};
    // Stored uncompressed, so this is the resource's own memory, not a copy.
    const QByteArray data = resource.uncompressedData();
    return ArtworkPixelsImage(reinterpret_cast<const uchar *>(data.constData()), data.size());
}

} // namespace

PrerenderedIconEngine::PrerenderedIconEngine(const QString &paFolder, const QList<QSize> &paSizes,
                                             Finish paFinish)
    : fFolder(paFolder), fSizes(paSizes), fFinish(std::move(paFinish)) {}

const QList<int> &PrerenderedIconEngine::Widths() {
    if (!fListed) {
        fListed = true;
        const QString suffix = QLatin1String(PixelFileSuffix);
        for (const QString &name : QDir(fFolder).entryList(QDir::Files)) {
            bool isNumber = false;
            const int width =
                name.endsWith(suffix) ? name.chopped(suffix.size()).toInt(&isNumber) : 0;
            if (isNumber && width > 0)
                fWidths.append(width);
        }
        // ReadFor's binary search needs ascending numbers; a listing by name puts 128 before 16.
        std::sort(fWidths.begin(), fWidths.end());
    }
    return fWidths;
}

void PrerenderedIconEngine::ReadFor(int paWidth) {
    const QList<int> &widths = Widths();
    if (widths.isEmpty())
        return;
    // As Qt's pixmap icon chooses: the smallest that is large enough, else the largest.
    const auto large = std::lower_bound(widths.begin(), widths.end(), paWidth);
    // With widths 16, 24 and 32, a request for 20 reads 24 and one for 40 reads 32.
    const int width = large != widths.end() ? *large : widths.last();
    if (fRead.contains(width))
        return;
    // Noted before the read, so that a file that fails is not tried again at every paint.
    fRead.append(width);
    QImage image = ReadPixelFile(fFolder + QLatin1Char('/') + QString::number(width) +
                                 QLatin1String(PixelFileSuffix));
    if (image.isNull())
        return;
    // Finish may be empty, as for the main icon, and calling an empty std::function throws.
    if (fFinish)
        fFinish(image);
    fPixmaps.addPixmap(QPixmap::fromImage(std::move(image)));
}

QPixmap PrerenderedIconEngine::pixmap(const QSize &paSize, QIcon::Mode paMode,
                                      QIcon::State paState) {
    return scaledPixmap(paSize, paMode, paState, 1.0);
}

QPixmap PrerenderedIconEngine::scaledPixmap(const QSize &paSize, QIcon::Mode paMode,
                                            QIcon::State paState, qreal paScale) {
    Q_UNUSED(paScale); // paSize is in device pixels already
    ReadFor(std::max(paSize.width(), paSize.height()));
    return fPixmaps.pixmap(paSize, 1.0, paMode, paState);
}

void PrerenderedIconEngine::paint(QPainter *paPainter, const QRect &paRect, QIcon::Mode paMode,
                                  QIcon::State paState) {
    const qreal scale = paPainter->device()->devicePixelRatio();
    // At a scale of 1.5, a 16 by 16 rectangle asks for 24 by 24 pixels.
    QPixmap picture = scaledPixmap(paRect.size() * scale, paMode, paState, scale);
    picture.setDevicePixelRatio(scale);
    paPainter->drawPixmap(paRect, picture);
}

QSize PrerenderedIconEngine::actualSize(const QSize &paSize, QIcon::Mode, QIcon::State) {
    // Like the files: the smallest size that is large enough, else the largest, shrunk to fit.
    const auto area = [](const QSize &paOne) { return paOne.width() * paOne.height(); };
    // A default QSize is empty, so the first size offered is always taken as the starting best.
    QSize best;
    for (const QSize &size : std::as_const(fSizes)) {
        const bool fits = size.width() >= paSize.width() && size.height() >= paSize.height();
        const bool bestFits = best.width() >= paSize.width() && best.height() >= paSize.height();
        if (best.isEmpty() || (fits && (!bestFits || area(size) < area(best))) ||
            (!fits && !bestFits && area(size) > area(best)))
            best = size;
    }
    // With square sizes 16, 24 and 32, a request for 20 picks 24 and shrinks it to 20; one for 40
    // gets 32, never enlarged.
    const bool tooLarge = best.width() > paSize.width() || best.height() > paSize.height();
    return tooLarge ? best.scaled(paSize, Qt::KeepAspectRatio) : best;
}

QList<QSize> PrerenderedIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return fSizes;
}

bool PrerenderedIconEngine::isNull() {
    return Widths().isEmpty();
}

QString PrerenderedIconEngine::key() const {
    return QStringLiteral("orvanta-prerendered");
}

QIconEngine *PrerenderedIconEngine::clone() const {
    // The copy takes along the listing and the pixmaps read so far; later reads by either stay its
    // own.
    return new PrerenderedIconEngine(*this);
}
