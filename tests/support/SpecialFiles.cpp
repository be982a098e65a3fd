/*
 * Puts a pipe, a socket or a device link where an ordinary file would be. Each maker first removes
 * the entry at the path, because the call that follows fails on an existing name, and reports
 * failure through Made() or its result instead of throwing.
 */
#include "SpecialFiles.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

NamedPipe::NamedPipe(QString paPath) : fPath(std::move(paPath)) {
    QFile::remove(fPath);
    fMade = ::mkfifo(QFile::encodeName(fPath).constData(), 0600) == 0;
}

NamedPipe::~NamedPipe() {
    // Succeeds only when a reader has it open or waits to; that reader then reads its end.
    const int writer = ::open(QFile::encodeName(fPath).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
}

BoundSocket::BoundSocket(const QString &paPath) {
    QFile::remove(paPath);
    const QByteArray name = QFile::encodeName(paPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing an equal length keeps room for the closing zero: a 108-byte sun_path takes names up
    // to 107 bytes. Made() then stays false.
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    fSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fSocket >= 0 &&
        ::bind(fSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fSocket);
        // Marks the descriptor as gone, so that Made() is false and the destructor does not close
        // it again.
        fSocket = -1;
    }
}

BoundSocket::~BoundSocket() {
    if (fSocket >= 0)
        ::close(fSocket);
}

bool LinkToNullDevice(const QString &paPath) {
    QFile::remove(paPath);
    return QFile::link(QStringLiteral("/dev/null"), paPath);
}
