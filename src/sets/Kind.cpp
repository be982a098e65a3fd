/*
 * Matches a suffix, a UTF-16 path or a byte file name against the Kinds table. A result points
 * into that constant table, so it stays valid and is not the caller's to free.
 */
#include "Kind.h"

#include "CutString.h"

#include <algorithm>

// KindOfPath judges a path by its last SuffixLength units.
static_assert([] {
    for (const KindInfo &kind : Kinds) {
        if (kind.Suffix.size() != SuffixLength) {
            return false;
        }
    }
    return true;
}());

const KindInfo *KindOfSuffix(std::u16string_view paSuffix) {
    for (const KindInfo &kind : Kinds) {
        if (kind.Suffix == paSuffix) {
            return &kind;
        }
    }
    return nullptr;
}

// For "a.avi", 5 units long, the cut starts at 5 - 3 = 2 and leaves "avi".
const KindInfo *KindOfPath(std::u16string_view paPath) {
    // A shorter path is its own suffix, which no kind's suffix equals.
    return paPath.size() < SuffixLength ? nullptr
                                        : KindOfSuffix(paPath.substr(paPath.size() - SuffixLength));
}

const KindInfo *KindOfName(std::string_view paName) {
    if (paName.size() < SuffixLength) {
        return nullptr;
    }
    const std::string_view suffix = paName.substr(paName.size() - SuffixLength);
    for (const KindInfo &kind : Kinds) {
        // Reads as many units of the kind's suffix as the name's has; the assertion above keeps
        // that within bounds.
        if (std::equal(suffix.begin(), suffix.end(), kind.Suffix.begin(),
                       [](char paByte, char16_t paUnit) {
                           return static_cast<unsigned char>(paByte) == paUnit;
                       })) {
            return &kind;
        }
    }
    return nullptr;
}
