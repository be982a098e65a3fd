#pragma once

#include <QString>

// The find line's texts, shared by the window and its tests.
namespace FindText {

// What the empty line says.
constexpr char Placeholder[] = "Find: words of the name or description, or name:value";
// What the line's end says of the find.
inline QString Found(int paFound, int paOf) {
    return QStringLiteral("%1 of %2 sets").arg(paFound).arg(paOf);
}
inline QString NoneFound() {
    return QStringLiteral("No set matches");
}
inline QString LeftToRead(int paLeft) {
    return QStringLiteral("%1 descriptions left to read").arg(paLeft);
}

} // namespace FindText
