/*
 * Converts the window's paths to file system bytes, or to readable text: the unit U+DCE9 becomes
 * byte E9 or U+FFFD.
 */
#include "FileNameBytes.h"

#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

QByteArray FileNameBytes(const QString &paPath) {
    return QByteArray::fromStdString(Utf16ToUtf8(paPath.toStdU16String()));
}

QString DisplayFileName(const QString &paPath) {
    QString text = paPath;
    for (QChar &unit : text)
        if (unit.unicode() >= RawByteBase + 0x80 && unit.unicode() <= RawByteBase + 0xFF)
            unit = QChar(u'\xFFFD');
    return text;
}
