#include "ProcessMemory.h"

#include <QFile>

namespace ProcessMemory {

std::optional<double> StatusMb(const QString &paPid, const char *paField) {
    QFile status(QStringLiteral("/proc/%1/status").arg(paPid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray field = QByteArray(paField) + ':';
    // The figures are in kilobytes.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024;
    return std::nullopt;
}

double ResidentMb() {
    return StatusMb(QStringLiteral("self"), "VmRSS").value_or(0);
}

double PeakMb() {
    return StatusMb(QStringLiteral("self"), "VmHWM").value_or(0);
}

void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace ProcessMemory
