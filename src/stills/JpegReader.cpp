#include "JpegReader.h"

#include "FittedSize.h"
#include "PlatformError.h"
#include "StillFailure.h"
#include "StillFile.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// After <cstdio>: the decoder's header needs FILE and size_t.
#include <jerror.h>
#include <jpeglib.h>

static_assert(JpegMaximumSide == JPEG_MAX_DIMENSION);

namespace {

// The decoder's pixel order that is QImage::Format_RGB32 in memory, its fourth byte set to 0xff.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE Rgb32Order = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE Rgb32Order = JCS_EXT_ARGB;
#endif

constexpr int BytesPerPixel = 4;

// Where the decoder's fatal errors end up. The decoder is C: an error must not unwind through
// its frames as an exception, so it jumps back to the step that called the decoder instead.
struct ErrorTrap {
    jpeg_error_mgr Manager; // first, so that the decoder's pointer to it leads back here
    std::jmp_buf Jump;
    int Code;
    char Text[JMSG_LENGTH_MAX];
};

// Keeps the error's number and text and jumps back to the start of the current step. Only the
// decoder's frames lie between here and there, so no destructor is skipped.
[[noreturn]] void JumpBackOnError(j_common_ptr paInfo) {
    auto *trap = reinterpret_cast<ErrorTrap *>(paInfo->err);
    trap->Code = paInfo->err->msg_code;
    paInfo->err->format_message(paInfo, trap->Text);
    std::longjmp(trap->Jump, 1);
}

// Warnings and traces are not shown: damaged data is expected and shown as far as it decodes.
void IgnoreMessage(j_common_ptr, int) {}

// Where the decoded rows go: Count rows from the top, Width pixels each, row y at
// First + y * Stride, except that the last row goes to LastRow where that is given.
struct RowTargets {
    unsigned char *First;
    qsizetype Stride;
    JDIMENSION Count;
    JDIMENSION Width;
    unsigned char *LastRow;
};

// One decoding; owns the decoder's memory and frees it when it goes. Each step that calls the
// decoder arms the error trap first and holds nothing with a destructor, so that a jump back
// to it skips none.
class Decompression {
public:
    // Requires: paAbandoned, where given, outlives the decoding.
    explicit Decompression(const std::atomic<bool> *paAbandoned = nullptr)
        : fAbandoned(paAbandoned) {
        fInfo.err = jpeg_std_error(&fTrap.Manager);
        fTrap.Manager.error_exit = &JumpBackOnError;
        fTrap.Manager.emit_message = &IgnoreMessage;
    }
    ~Decompression() { jpeg_destroy_decompress(&fInfo); }
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    const jpeg_decompress_struct &Info() const { return fInfo; }
    void SetOutput(J_COLOR_SPACE paSpace) { fInfo.out_color_space = paSpace; }
    // The decoder's own scaling, by paNumerator / ScaleDenominator.
    void SetScale(unsigned paNumerator) {
        fInfo.scale_num = paNumerator;
        fInfo.scale_denom = ScaleDenominator;
    }
    static constexpr unsigned ScaleDenominator = 8;

    // Reads the markers up to the first scan from paData, which must outlive the decoding.
    // False on error.
    bool ReadHeader(const QByteArray &paData) {
        if (setjmp(fTrap.Jump) != 0)
            return false;
        jpeg_create_decompress(&fInfo);
        jpeg_mem_src(&fInfo, reinterpret_cast<const unsigned char *>(paData.constData()),
                     static_cast<unsigned long>(paData.size()));
        jpeg_read_header(&fInfo, TRUE);
        return true;
    }

    // Decodes the rows paRows asks for and drops the rest of the data. False on error.
    bool DecodeRows(const RowTargets &paRows) {
        if (setjmp(fTrap.Jump) != 0)
            return false;
        if (!StartRowsFromTop(paRows.Count))
            return false;
        if (paRows.Width < fInfo.output_width) {
            JDIMENSION offset = 0;
            JDIMENSION width = paRows.Width;
            jpeg_crop_scanline(&fInfo, &offset, &width);
            // The decoder widens a crop to the left to the nearest iMCU boundary; the left edge
            // is one, so nothing may have moved, or the rows would not fit their targets.
            if (offset != 0 || fInfo.output_width != paRows.Width)
                ERREXIT(&fInfo, JERR_BAD_CROP_SPEC);
        }
        while (fInfo.output_scanline < paRows.Count) {
            if (StopsAbandoned())
                return false;
            const JDIMENSION y = fInfo.output_scanline;
            JSAMPROW row = y + 1 == paRows.Count && paRows.LastRow != nullptr
                               ? paRows.LastRow
                               : paRows.First + static_cast<qsizetype>(y) * paRows.Stride;
            // Never short with data in memory; a decoder that does stop must not leave rows
            // unwritten.
            if (jpeg_read_scanlines(&fInfo, &row, 1) != 1)
                ERREXIT(&fInfo, JERR_CANT_SUSPEND);
        }
        jpeg_abort_decompress(&fInfo);
        return true;
    }

    // Decodes the rows of paCut at 1:1, each from the decoder's nearest start at or left of the
    // cut into paRow (room for paRowWidth pixels), then the cut's columns into the row of paCut's
    // image at paFirst + y * paStride. False on error.
    bool DecodePart(QRect paCut, unsigned char *paRow, JDIMENSION paRowWidth,
                    unsigned char *paFirst, qsizetype paStride) {
        if (setjmp(fTrap.Jump) != 0)
            return false;
        if (!StartRowsFromTop(static_cast<JDIMENSION>(paCut.y() + paCut.height())))
            return false;
        // One column more than is cut, where the still has it, as for the top-left cut.
        JDIMENSION left = static_cast<JDIMENSION>(paCut.x());
        JDIMENSION width = std::min<JDIMENSION>(static_cast<JDIMENSION>(paCut.width()) + 1,
                                                fInfo.output_width - left);
        if (width < fInfo.output_width)
            jpeg_crop_scanline(&fInfo, &left, &width);
        // The decoder starts a crop at the iMCU boundary at or left of the one asked for.
        const JDIMENSION skipped = static_cast<JDIMENSION>(paCut.x()) - left;
        if (fInfo.output_width > paRowWidth || skipped + paCut.width() > fInfo.output_width)
            ERREXIT(&fInfo, JERR_BAD_CROP_SPEC);
        if (paCut.y() > 0 && jpeg_skip_scanlines(&fInfo, static_cast<JDIMENSION>(paCut.y())) !=
                                 static_cast<JDIMENSION>(paCut.y()))
            ERREXIT(&fInfo, JERR_CANT_SUSPEND);
        for (int y = 0; y < paCut.height(); ++y) {
            if (StopsAbandoned())
                return false;
            JSAMPROW row = paRow;
            if (jpeg_read_scanlines(&fInfo, &row, 1) != 1)
                ERREXIT(&fInfo, JERR_CANT_SUSPEND);
            std::copy_n(paRow + std::size_t{skipped} * BytesPerPixel,
                        static_cast<std::size_t>(paCut.width()) * BytesPerPixel,
                        paFirst + y * paStride);
        }
        jpeg_abort_decompress(&fInfo);
        return true;
    }

    // Throws what stopped the decoder; a still past the decoder's limit is too large for
    // paPath.
    [[noreturn]] void ThrowTrappedError(const QString &paPath = QString()) const {
        if (fWasAbandoned)
            throw PlatformError(QStringLiteral("The still was no longer wanted"));
        if (fTrap.Code == JERR_IMAGE_TOO_BIG && fInfo.image_width > 0 && fInfo.image_height > 0)
            ThrowTooLarge(paPath, fInfo.image_width, fInfo.image_height, JpegMaximumSide,
                          JpegMaximumPixels);
        ThrowJpegError(fTrap.Code, QString::fromLatin1(fTrap.Text));
    }

private:
    // Effects: starts the output of the rows down to paRows. Each scan of a still of several
    // covers the whole still, and all of them come before the first row: of each Huffman-coded
    // one, only the rows of blocks that these rows need are decoded, and the rest of its data is
    // passed over to the marker after it. False when the reading was abandoned. Called by a step
    // that has armed the error trap.
    bool StartRowsFromTop(JDIMENSION paRows) {
        if (!jpeg_has_multiple_scans(&fInfo) || fInfo.arith_code) {
            jpeg_start_decompress(&fInfo);
            return true;
        }
        fInfo.buffered_image = TRUE;
        jpeg_start_decompress(&fInfo);
        // Below the blocks of the rows themselves, chroma upsampling looks one row of blocks on,
        // and where the still lacks detail, smoothing two rows of blocks beyond that.
        constexpr JDIMENSION RowsBelow = 3;
        const auto rowHeight =
            static_cast<JDIMENSION>(fInfo.max_v_samp_factor * fInfo.min_DCT_scaled_size);
        const JDIMENSION needed = (paRows + rowHeight - 1) / rowHeight + RowsBelow;
        int passedScan = 0;
        for (;;) {
            if (StopsAbandoned())
                return false;
            const int status = jpeg_consume_input(&fInfo);
            if (status == JPEG_REACHED_EOI)
                break;
            if (status == JPEG_SUSPENDED)
                ERREXIT(&fInfo, JERR_CANT_SUSPEND);
            // Once the decoder has met a marker, the scan's data has ended already.
            if (status == JPEG_ROW_COMPLETED && fInfo.input_iMCU_row >= needed &&
                fInfo.input_iMCU_row < fInfo.total_iMCU_rows &&
                fInfo.input_scan_number != passedScan && fInfo.unread_marker == 0) {
                PassOverScanData();
                passedScan = fInfo.input_scan_number;
            }
        }
        jpeg_start_output(&fInfo, fInfo.input_scan_number);
        return true;
    }

    // Effects: the data goes on at the next marker other than a restart, which ends the scan: the
    // decoder, short of data, leaves the scan's remaining blocks as they are, quickly.
    void PassOverScanData() {
        jpeg_source_mgr &source = *fInfo.src;
        const JOCTET *byte = source.next_input_byte;
        const JOCTET *const end = byte + source.bytes_in_buffer;
        for (;;) {
            byte = static_cast<const JOCTET *>(std::memchr(byte, 0xFF, std::size_t(end - byte)));
            if (byte == nullptr) {
                byte = end;
                break;
            }
            if (end - byte < 2)
                break;
            // A stuffed zero, a fill byte before the marker, or a restart within the scan.
            const JOCTET next = byte[1];
            if (next != 0x00 && next != 0xFF && (next < JPEG_RST0 || next > JPEG_RST0 + 7))
                break;
            ++byte;
        }
        source.bytes_in_buffer -= std::size_t(byte - source.next_input_byte);
        source.next_input_byte = byte;
    }

    // Effects: when the reading has been abandoned, ends the decoding. Checked before each row, as
    // the decoder does its work a row of blocks at a time.
    bool StopsAbandoned() {
        if (fAbandoned == nullptr || !fAbandoned->load(std::memory_order_relaxed))
            return false;
        fWasAbandoned = true;
        jpeg_abort_decompress(&fInfo);
        return true;
    }

    const std::atomic<bool> *fAbandoned;
    bool fWasAbandoned = false;
    jpeg_decompress_struct fInfo{};
    ErrorTrap fTrap{};
};

// a * b / 255, rounded to the nearest.
inline int ScaledProduct(int paFirst, int paSecond) {
    const int product = paFirst * paSecond + 128;
    return (product + (product >> 8)) >> 8;
}

// Turns rows of C, M, Y, K bytes into RGB32 pixels in place: red is what cyan and black leave of
// white, and so on. Files with an Adobe marker store every ink inverted (255 is no ink), others
// as it is.
void InksToColours(QImage &paImage, bool paStoredInverted) {
    const int flip = paStoredInverted ? 0 : 255;
    // What a stored ink leaves of white: 255 for no ink.
    const auto left = [flip](unsigned char paStored) { return paStored ^ flip; };
    for (int y = 0; y < paImage.height(); ++y) {
        unsigned char *line = paImage.scanLine(y);
        for (int x = 0; x < paImage.width(); ++x) {
            const unsigned char *pixel = line + BytesPerPixel * x;
            const int black = left(pixel[3]);
            reinterpret_cast<QRgb *>(line)[x] =
                qRgb(ScaledProduct(left(pixel[0]), black), ScaledProduct(left(pixel[1]), black),
                     ScaledProduct(left(pixel[2]), black));
        }
    }
}

// Effects: reads paData's header into paDecompression and refuses stills of more than
// paMaximumPixels, naming paPath. Returns whether the still is stored as inks, which then come out
// as CMYK.
bool ReadHeaderWithin(Decompression &paDecompression, const QByteArray &paData,
                      qint64 paMaximumPixels, const QString &paPath) {
    if (!paDecompression.ReadHeader(paData))
        paDecompression.ThrowTrappedError(paPath);
    const jpeg_decompress_struct &info = paDecompression.Info();
    const qint64 pixels = qint64{info.image_width} * info.image_height;
    if (pixels > paMaximumPixels)
        ThrowTooLarge(paPath, info.image_width, info.image_height, JpegMaximumSide,
                      paMaximumPixels);
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // The decoder converts everything else to RGB itself; inks come as CMYK, four bytes a pixel
    // like RGB32, and are converted in place.
    paDecompression.SetOutput(inks ? JCS_CMYK : Rgb32Order);
    return inks;
}

// The decoder's output size for a still of paSize scaled by paNumerator / 8, rounded up as the
// decoder rounds it.
QSize ScaledBy(QSize paSize, unsigned paNumerator) {
    const auto scale = [paNumerator](int paLength) {
        return static_cast<int>(
            (qint64{paLength} * paNumerator + Decompression::ScaleDenominator - 1) /
            Decompression::ScaleDenominator);
    };
    return {scale(paSize.width()), scale(paSize.height())};
}

QSize WholeSizeOf(const jpeg_decompress_struct &paInfo) {
    return {static_cast<int>(paInfo.image_width), static_cast<int>(paInfo.image_height)};
}

// The part of the still whose header paDecompression has read that paArea shows, at 1:1.
QImage DecodeCut(Decompression &paDecompression, bool paInks, QSize paArea) {
    const jpeg_decompress_struct &info = paDecompression.Info();
    const int width = static_cast<int>(std::min<qint64>(info.image_width, paArea.width()));
    const int height = static_cast<int>(std::min<qint64>(info.image_height, paArea.height()));
    // One column more than is shown, where the still has it: smooth chroma upsampling treats the
    // last decoded column as the still's right edge, and no shown column may be taken for that.
    const int decodedWidth = static_cast<int>(std::min<qint64>(info.image_width, width + 1));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        ThrowJpegError(JERR_OUT_OF_MEMORY, QStringLiteral("Insufficient memory for the picture"));
    // Each row is decoded straight into the image, the extra column running into the next row's
    // first pixel until that row overwrites it; the last row has no next row to run into.
    std::vector<unsigned char> lastRow(
        decodedWidth > width ? static_cast<std::size_t>(decodedWidth) * BytesPerPixel : 0);
    const bool storedInverted = info.saw_Adobe_marker;
    const RowTargets rows{image.bits(), image.bytesPerLine(), static_cast<JDIMENSION>(height),
                          static_cast<JDIMENSION>(decodedWidth),
                          lastRow.empty() ? nullptr : lastRow.data()};
    if (!paDecompression.DecodeRows(rows))
        paDecompression.ThrowTrappedError();
    if (!lastRow.empty())
        std::copy_n(lastRow.data(), static_cast<std::size_t>(width) * BytesPerPixel,
                    image.scanLine(height - 1));
    if (paInks)
        InksToColours(image, storedInverted);
    return image;
}

// The whole still whose header paDecompression has read, scaled to paFitted: by the decoder's
// smallest factor that still gives at least that size, then smoothly the rest of the way.
QImage DecodeScaled(Decompression &paDecompression, bool paInks, QSize paFitted) {
    const jpeg_decompress_struct &info = paDecompression.Info();
    const QSize whole = WholeSizeOf(info);
    const auto covers = [&](unsigned paNumerator) {
        const QSize scaled = ScaledBy(whole, paNumerator);
        return scaled.width() >= paFitted.width() && scaled.height() >= paFitted.height();
    };
    unsigned numerator = 1;
    while (numerator < Decompression::ScaleDenominator && !covers(numerator))
        ++numerator;
    paDecompression.SetScale(numerator);
    const QSize decoded = ScaledBy(whole, numerator);
    QImage image(decoded, QImage::Format_RGB32);
    if (image.isNull())
        ThrowJpegError(JERR_OUT_OF_MEMORY, QStringLiteral("Insufficient memory for the picture"));
    const RowTargets rows{image.bits(), image.bytesPerLine(),
                          static_cast<JDIMENSION>(decoded.height()),
                          static_cast<JDIMENSION>(decoded.width()), nullptr};
    if (!paDecompression.DecodeRows(rows))
        paDecompression.ThrowTrappedError();
    if (paInks)
        InksToColours(image, info.saw_Adobe_marker);
    if (decoded == paFitted)
        return image;
    return image.scaled(paFitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The cut of the still whose header paDecompression has read that paPart covers, at 1:1.
QImage DecodePartOf(Decompression &paDecompression, bool paInks, QRect paPart) {
    const jpeg_decompress_struct &info = paDecompression.Info();
    const QRect cut = paPart & QRect(QPoint(0, 0), WholeSizeOf(info));
    if (cut.isEmpty())
        return QImage();
    QImage image(cut.size(), QImage::Format_RGB32);
    if (image.isNull())
        ThrowJpegError(JERR_OUT_OF_MEMORY, QStringLiteral("Insufficient memory for the picture"));
    // Room for the extra column and for the decoder's start moved left by up to one iMCU, at
    // most four blocks of eight.
    constexpr JDIMENSION LargestShift = 4 * DCTSIZE;
    const JDIMENSION rowWidth = static_cast<JDIMENSION>(cut.width()) + 1 + LargestShift;
    std::vector<unsigned char> row(std::size_t{rowWidth} * BytesPerPixel);
    if (!paDecompression.DecodePart(cut, row.data(), rowWidth, image.bits(), image.bytesPerLine()))
        paDecompression.ThrowTrappedError();
    if (paInks)
        InksToColours(image, info.saw_Adobe_marker);
    return image;
}

} // namespace

QImage DecodeJpeg(const QByteArray &paData, QSize paArea, qint64 paMaximumPixels) {
    Q_ASSERT(!paArea.isEmpty());
    Decompression decompression;
    const bool inks = ReadHeaderWithin(decompression, paData, paMaximumPixels, QString());
    return DecodeCut(decompression, inks, paArea);
}

QImage ReadJpegFile(const QString &paPath, QSize paArea, QSize *paWholeSize,
                    const std::atomic<bool> *paAbandoned) {
    Q_ASSERT(!paArea.isEmpty());
    // Read once, whole, and decoded from memory: the decoder's bit reader stays on its fast path,
    // and a file that its recorder cuts short meanwhile cannot take data away from under the
    // decoder, as it could from a mapping.
    const QByteArray content = StillFile(paPath).ReadAll();
    Decompression decompression(paAbandoned);
    const bool inks = ReadHeaderWithin(decompression, content, JpegMaximumPixels, paPath);
    if (paWholeSize != nullptr)
        *paWholeSize = WholeSizeOf(decompression.Info());
    return DecodeCut(decompression, inks, paArea);
}

QImage DecodeJpegToFit(const QByteArray &paData, QSize paBox, qint64 paMaximumPixels) {
    Q_ASSERT(!paBox.isEmpty());
    Decompression decompression;
    const bool inks = ReadHeaderWithin(decompression, paData, paMaximumPixels, QString());
    return DecodeScaled(decompression, inks, FittedSize(WholeSizeOf(decompression.Info()), paBox));
}

QImage DecodeJpegFitted(const QByteArray &paData, QSize paArea, QSize *paWholeSize,
                        const std::atomic<bool> *paAbandoned, const QString &paPath) {
    Q_ASSERT(!paArea.isEmpty());
    Decompression decompression(paAbandoned);
    const bool inks = ReadHeaderWithin(decompression, paData, JpegMaximumPixels, paPath);
    const QSize whole = WholeSizeOf(decompression.Info());
    if (paWholeSize != nullptr)
        *paWholeSize = whole;
    // A still that fits is never enlarged: it comes out as the natural read shows it.
    if (FitsAsItIs(whole, paArea))
        return DecodeCut(decompression, inks, paArea);
    return DecodeScaled(decompression, inks, FittedSize(whole, paArea));
}

QImage ReadJpegFileFitted(const QString &paPath, QSize paArea, QSize *paWholeSize,
                          const std::atomic<bool> *paAbandoned) {
    // Read whole, as the natural reader reads it.
    return DecodeJpegFitted(StillFile(paPath).ReadAll(), paArea, paWholeSize, paAbandoned, paPath);
}

QImage DecodeJpegPart(const QByteArray &paData, QRect paPart, QSize *paWholeSize,
                      const std::atomic<bool> *paAbandoned, const QString &paPath) {
    Q_ASSERT(!paPart.isEmpty());
    Decompression decompression(paAbandoned);
    const bool inks = ReadHeaderWithin(decompression, paData, JpegMaximumPixels, paPath);
    if (paWholeSize != nullptr)
        *paWholeSize = WholeSizeOf(decompression.Info());
    return DecodePartOf(decompression, inks, paPart);
}

QImage ReadJpegFilePart(const QString &paPath, QRect paPart, QSize *paWholeSize,
                        const std::atomic<bool> *paAbandoned) {
    // Read whole, as the natural reader reads it.
    return DecodeJpegPart(StillFile(paPath).ReadAll(), paPart, paWholeSize, paAbandoned, paPath);
}
