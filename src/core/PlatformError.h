#pragma once

#include <QString>

#include <stdexcept>

// A failure raised by a Qt component (a still that cannot be read, a clip that cannot be
// opened). The window catches it at the edge of the handler and shows Message() in an error box.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &paMessage)
        : std::runtime_error(paMessage.toStdString()), fMessage(paMessage) {}

    const QString &Message() const { return fMessage; }

private:
    QString fMessage;
};
