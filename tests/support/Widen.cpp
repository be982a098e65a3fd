/*
 * Copies each char into one UTF-16 unit, which is exact for ASCII; a negative char throws instead.
 */
#include "Widen.h"

#include <stdexcept>

std::u16string Widen(const std::string &paAscii) {
    std::u16string wide;
    wide.reserve(paAscii.size());
    for (const char character : paAscii) {
        if (character < 0)
            throw std::invalid_argument("not ASCII: " + paAscii);
        wide += static_cast<char16_t>(character);
    }
    return wide;
}
