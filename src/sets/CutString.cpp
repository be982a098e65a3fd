#include "CutString.h"

void CutString(const std::u16string &paString, std::u16string &sname, std::u16string &ssuffix) {
    if (paString.size() < SuffixLength) {
        ssuffix = paString;
    } else {
        ssuffix.assign(paString, paString.size() - SuffixLength, SuffixLength);
    }

    // Only the file name's underscores count: a folder's own would give every file in it one
    // prefix and so merge different recordings into one set.
    const std::size_t lastSlash = paString.rfind(u'/');
    const std::size_t nameStart = lastSlash == std::u16string::npos ? 0 : lastSlash + 1;
    const std::size_t first = paString.find(u'_', nameStart);
    const std::size_t second =
        first == std::u16string::npos ? std::u16string::npos : paString.find(u'_', first + 1);
    if (second == std::u16string::npos) {
        sname = paString;
    } else {
        sname.assign(paString, 0, second);
    }
}

std::size_t NamePrefixLength(std::string_view paName) {
    const std::size_t first = paName.find('_');
    const std::size_t second =
        first == std::string_view::npos ? std::string_view::npos : paName.find('_', first + 1);
    return second == std::string_view::npos ? paName.size() : second;
}
