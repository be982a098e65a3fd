#include "JpegReader.h"

#include "PlatformError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtGlobal>

#include <cstring>
#include <utility>

namespace {

// Larger stills are refused before any pixel buffer is allocated: 250 megapixels already take
// 1 GB as RGB32, and a damaged header can claim up to 65535 x 65535.
constexpr qint64 kMaximumPixels = 250'000'000;
constexpr int kMaximumMegapixels = static_cast<int>(kMaximumPixels / 1'000'000);

// Qt's JPEG plugin prints every libjpeg message, warnings and fatal errors alike, under this
// category.
constexpr char kDecoderCategory[] = "qt.gui.imageio.jpeg";

// While one file is read, keeps the decoder's messages off the terminal (damaged data is
// expected and shown as far as it decodes) and remembers the last one, which names the reason
// when decoding fails. Other messages, and messages of other threads, pass on unchanged.
class DecoderMessageTrap {
public:
    DecoderMessageTrap() {
        sTrapOfThisThread = this;
        fPrevious = qInstallMessageHandler(&Handle);
        sPrevious = fPrevious;
    }
    ~DecoderMessageTrap() {
        qInstallMessageHandler(fPrevious);
        sTrapOfThisThread = nullptr;
    }
    DecoderMessageTrap(const DecoderMessageTrap &) = delete;
    DecoderMessageTrap &operator=(const DecoderMessageTrap &) = delete;

    const QString &LastMessage() const { return fLastMessage; }

private:
    static void Handle(QtMsgType paType, const QMessageLogContext &paContext,
                       const QString &paMessage) {
        DecoderMessageTrap *trap = sTrapOfThisThread;
        if (trap != nullptr && paContext.category != nullptr &&
            std::strcmp(paContext.category, kDecoderCategory) == 0) {
            trap->fLastMessage = paMessage;
            return;
        }
        if (sPrevious != nullptr)
            sPrevious(paType, paContext, paMessage);
    }

    static thread_local DecoderMessageTrap *sTrapOfThisThread;
    static QtMessageHandler sPrevious;

    QtMessageHandler fPrevious = nullptr;
    QString fLastMessage;
};

thread_local DecoderMessageTrap *DecoderMessageTrap::sTrapOfThisThread = nullptr;
QtMessageHandler DecoderMessageTrap::sPrevious = nullptr;

// Qt's own allocation guard (128 MB by default) would refuse stills well below our limit; it is
// raised just past our limit for the read and put back afterwards.
class AllocationLimitRaise {
public:
    AllocationLimitRaise() : fPrevious(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(static_cast<int>(kMaximumPixels * 4 / (1024 * 1024)) + 1);
    }
    ~AllocationLimitRaise() { QImageReader::setAllocationLimit(fPrevious); }
    AllocationLimitRaise(const AllocationLimitRaise &) = delete;
    AllocationLimitRaise &operator=(const AllocationLimitRaise &) = delete;

private:
    int fPrevious;
};

[[noreturn]] void ThrowJpegError(const QString &paReason) {
    throw PlatformError(QStringLiteral("JPEG error: %1").arg(paReason));
}

} // namespace

QImage ReadJpegFile(const QString &paPath) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(paPath, file.errorString()));
    // libjpeg would report an empty file as one starting with an end marker.
    if (file.size() == 0)
        ThrowJpegError(QStringLiteral("The file is empty"));

    // Decoding from memory keeps libjpeg's bit reader on its fast path; fed from the file in
    // small blocks it keeps running dry.
    QBuffer content;
    content.setData(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(paPath, file.errorString()));
    file.close();
    content.open(QIODevice::ReadOnly);

    DecoderMessageTrap messages;
    AllocationLimitRaise allocationLimit;

    // The content must be JPEG whatever it looks like: a PNG named .jpg is not a JPEG still.
    QImageReader reader(&content, "jpeg");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    // The still is shown as stored, without applying an Exif orientation.
    reader.setAutoTransform(false);

    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaximumPixels)
        ThrowJpegError(QStringLiteral("The image of %1 x %2 pixels is larger than the %3 "
                                      "megapixels that can be shown")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaximumMegapixels));

    QImage image = reader.read();
    if (image.isNull())
        ThrowJpegError(messages.LastMessage().isEmpty() ? reader.errorString()
                                                        : messages.LastMessage());

    // Colour and CMYK stills already come as RGB32; greyscale ones come as Grayscale8 and are
    // widened so that colour drawn over them stays colour.
    if (image.format() != QImage::Format_RGB32)
        return std::move(image).convertToFormat(QImage::Format_RGB32);
    return image;
}
