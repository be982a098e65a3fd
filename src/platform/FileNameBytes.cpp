/*
 * Converts a path to UTF-8 bytes through Utf16ToUtf8.
 */
#include "FileNameBytes.h"

#include "Utf16ToUtf8.h"

QByteArray FileNameBytes(const QString &paPath) {
    return QByteArray::fromStdString(Utf16ToUtf8(paPath.toStdU16String()));
}
