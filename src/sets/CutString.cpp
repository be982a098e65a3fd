#include "CutString.h"

void CutString(const std::u16string &paString, std::u16string &sname, std::u16string &ssuffix) {
    constexpr std::size_t suffixLength = 3;
    if (paString.size() < suffixLength) {
        ssuffix = paString;
    } else {
        ssuffix.assign(paString, paString.size() - suffixLength, suffixLength);
    }

    const std::size_t first = paString.find(u'_');
    const std::size_t second =
        first == std::u16string::npos ? std::u16string::npos : paString.find(u'_', first + 1);
    if (second == std::u16string::npos) {
        sname = paString;
    } else {
        sname.assign(paString, 0, second);
    }
}
