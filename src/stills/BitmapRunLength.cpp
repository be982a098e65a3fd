#include "BitmapRunLength.h"

#include <algorithm>
#include <cstdint>

namespace {

// Escape codes that follow a zero count.
constexpr int EndOfLine = 0;
constexpr int EndOfBitmap = 1;
constexpr int Delta = 2;

// The write position of a run-length decoder; rows count from the bottom of the image.
class RunCursor {
public:
    RunCursor(QImage &paImage, int paWidth, int paHeight)
        : fImage(paImage), fWidth(paWidth), fHeight(paHeight) {}

    bool PastLastRow() const { return fRow >= fHeight; }

    // How many of the next paCount pixels fall inside the current row.
    int Visible(int paCount) const {
        if (PastLastRow() || fColumn >= fWidth) {
            return 0;
        }
        return static_cast<int>(std::min<std::int64_t>(paCount, fWidth - fColumn));
    }

    // The current pixel; only while Visible() is above zero.
    QRgb *Line() {
        return reinterpret_cast<QRgb *>(fImage.scanLine(fHeight - 1 - static_cast<int>(fRow))) +
               fColumn;
    }

    void Advance(int paCount) { fColumn += paCount; }
    void NextLine() {
        fColumn = 0;
        ++fRow;
    }
    void Move(int paRight, int paUp) {
        fColumn += paRight;
        fRow += paUp;
    }

private:
    QImage &fImage;
    std::int64_t fWidth;
    std::int64_t fHeight;
    std::int64_t fColumn = 0; // may run past the width: such pixels are dropped
    std::int64_t fRow = 0;
};

// Pixel values of one run-length flavour.
class RunSource {
public:
    RunSource(const unsigned char *paBytes, const BitmapLayout &paLayout)
        : fBytes(paBytes), fLayout(paLayout) {}

    // Bytes after the count that a repeated run takes.
    int RunValueSize() const { return fLayout.Encoding == BitmapEncoding::RunLength24 ? 3 : 1; }

    // Bytes the values of an absolute run of paCount pixels take, without the padding to a
    // 16-bit boundary that follows them.
    std::int64_t AbsoluteSize(int paCount) const {
        switch (fLayout.Encoding) {
        case BitmapEncoding::RunLength4:
            return (paCount + 1) / 2;
        case BitmapEncoding::RunLength24:
            return 3 * paCount;
        default:
            return paCount;
        }
    }

    void WriteRun(std::int64_t paPosition, int paVisible, QRgb *paTarget) const {
        const unsigned char *value = fBytes + paPosition;
        switch (fLayout.Encoding) {
        case BitmapEncoding::RunLength24:
            std::fill_n(paTarget, paVisible, qRgb(value[2], value[1], value[0]));
            break;
        case BitmapEncoding::RunLength4: {
            // The two nibbles take turns, the high one first.
            const QRgb colours[2] = {fLayout.Palette[value[0] >> 4],
                                     fLayout.Palette[value[0] & 0x0F]};
            for (int index = 0; index < paVisible; ++index) {
                paTarget[index] = colours[index % 2];
            }
            break;
        }
        default:
            std::fill_n(paTarget, paVisible, fLayout.Palette[value[0]]);
            break;
        }
    }

    void WriteAbsolute(std::int64_t paPosition, int paVisible, QRgb *paTarget) const {
        const unsigned char *values = fBytes + paPosition;
        for (int index = 0; index < paVisible; ++index) {
            switch (fLayout.Encoding) {
            case BitmapEncoding::RunLength24: {
                const unsigned char *pixel = values + 3 * index;
                paTarget[index] = qRgb(pixel[2], pixel[1], pixel[0]);
                break;
            }
            case BitmapEncoding::RunLength4: {
                const unsigned char pair = values[index / 2];
                paTarget[index] = fLayout.Palette[index % 2 == 0 ? pair >> 4 : pair & 0x0F];
                break;
            }
            default:
                paTarget[index] = fLayout.Palette[values[index]];
                break;
            }
        }
    }

private:
    const unsigned char *fBytes;
    const BitmapLayout &fLayout;
};

} // namespace

void DecodeRunLength(const QByteArray &paData, const BitmapLayout &paLayout, QImage &paImage) {
    paImage.fill(paLayout.Encoding == BitmapEncoding::RunLength24 ? qRgb(0, 0, 0)
                                                                  : paLayout.Palette[0]);
    const auto *bytes = reinterpret_cast<const unsigned char *>(paData.constData());
    const std::int64_t end = paData.size();
    std::int64_t position = paLayout.PixelOffset;
    const RunSource source(bytes, paLayout);
    RunCursor cursor(paImage, paLayout.Width, paLayout.Height);

    // Every step consumes at least two bytes and writes at most one row's worth of pixels.
    while (!cursor.PastLastRow()) {
        if (position + 2 > end) {
            RejectBitmap();
        }
        const int count = bytes[position];
        if (count > 0) {
            const int valueSize = source.RunValueSize();
            if (position + 1 + valueSize > end) {
                RejectBitmap();
            }
            const int visible = cursor.Visible(count);
            if (visible > 0) {
                source.WriteRun(position + 1, visible, cursor.Line());
            }
            cursor.Advance(count);
            position += 1 + valueSize;
            continue;
        }
        const int code = bytes[position + 1];
        position += 2;
        if (code == EndOfLine) {
            cursor.NextLine();
        } else if (code == EndOfBitmap) {
            return;
        } else if (code == Delta) {
            if (position + 2 > end) {
                RejectBitmap();
            }
            cursor.Move(bytes[position], bytes[position + 1]);
            position += 2;
        } else {
            const std::int64_t size = source.AbsoluteSize(code);
            if (position + size > end) {
                RejectBitmap();
            }
            const int visible = cursor.Visible(code);
            if (visible > 0) {
                source.WriteAbsolute(position, visible, cursor.Line());
            }
            cursor.Advance(code);
            position += (size + 1) / 2 * 2;
        }
    }
}
