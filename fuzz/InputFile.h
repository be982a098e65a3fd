#pragma once

#include <QByteArray>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

// A file in memory that holds the current input, for readers that take a file's name. Each
// fuzzer owns one for its whole run.
class InputFile {
public:
    explicit InputFile(const char *paName) : fDescriptor(memfd_create(paName, 0)) {
        if (fDescriptor < 0) {
            std::abort();
        }
        fPath = QStringLiteral("/proc/self/fd/%1").arg(fDescriptor);
        fNameBytes = fPath.toUtf8();
    }

    // Effects: the file holds exactly paBytes. Returns its name.
    const QString &Hold(const QByteArray &paBytes) {
        if (ftruncate(fDescriptor, 0) != 0 ||
            pwrite(fDescriptor, paBytes.constData(), static_cast<std::size_t>(paBytes.size()), 0) !=
                paBytes.size()) {
            std::abort();
        }
        return fPath;
    }
    // The name as the bytes that the system is given.
    const QByteArray &NameBytes() const { return fNameBytes; }

private:
    int fDescriptor;
    QString fPath;
    QByteArray fNameBytes;
};
