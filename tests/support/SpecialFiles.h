#pragma once

#include <QString>

// Files that are not regular, made where a recording's file would be, for the tests that show no
// reader waits on them or reads them.

// A named pipe at paPath, in place of whatever was there. Going, it is opened once for writing
// without waiting: a reader that a fault left waiting in its opening is let go, so that the test
// fails instead of hanging at its end.
class NamedPipe {
public:
    explicit NamedPipe(QString paPath);
    ~NamedPipe();
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool Made() const { return fMade; }

private:
    QString fPath;
    bool fMade = false;
};

// A Unix socket bound at paPath, in place of whatever was there; owns it and closes it when it
// goes. The path must be short enough for a socket's address.
class BoundSocket {
public:
    explicit BoundSocket(const QString &paPath);
    ~BoundSocket();
    BoundSocket(const BoundSocket &) = delete;
    BoundSocket &operator=(const BoundSocket &) = delete;

    bool Made() const { return fSocket >= 0; }

private:
    int fSocket = -1;
};

// Effects: puts a symbolic link to the null device at paPath, in place of whatever was there: a
// device that every system has. Returns whether it did.
bool LinkToNullDevice(const QString &paPath);
