#pragma once

#include <QByteArray>
#include <QString>

// A path as the window holds it, as the bytes the file system knows: the raw-byte units of a name
// that is not valid UTF-8 (U+DC80..U+DCFF, see Utf8ToUtf16.h) become those bytes again, the rest
// UTF-8. Qt's own encoding would turn them into U+FFFD and name another file.
QByteArray FileNameBytes(const QString &paPath);

// The same path for people to read: raw-byte units show as U+FFFD.
QString DisplayFileName(const QString &paPath);
