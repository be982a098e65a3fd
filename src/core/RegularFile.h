#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A file of a recording opened for reading, kept only when it is a regular file. The recorder's
// folder is outside input: a named pipe, a socket or a device in a file's place must never hold a
// reading thread, so the file is opened without waiting for a writer and looked at before it is
// read. Owns its descriptor and closes it when it goes.
class RegularFile {
public:
    // Why there is no descriptor.
    enum class Refusal { None, CannotOpen, Folder, Pipe, Socket, Device, Other };

    // Effects: opens the file whose name is the bytes paName read-only and close-on-exec, never as
    // a controlling terminal, without waiting on a pipe or a device; keeps it only when it is a
    // regular file. May wait as long as the file system holds the opening.
    explicit RegularFile(const QByteArray &paName);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    // The open regular file's descriptor; -1 when refused.
    int Descriptor() const { return fDescriptor; }
    // The file's size when it was opened; 0 when refused.
    qint64 Size() const { return fSize; }
    Refusal Why() const { return fRefusal; }
    // The system's error number, for Refusal::CannotOpen.
    int Error() const { return fError; }

private:
    int fDescriptor = -1;
    qint64 fSize = 0;
    Refusal fRefusal = Refusal::None;
    int fError = 0;
};

// Requires: paRefusal is neither None nor CannotOpen. What stands in the file's place, in the
// program's words: "it is a named pipe, not a regular file".
QString NotRegularText(RegularFile::Refusal paRefusal);
