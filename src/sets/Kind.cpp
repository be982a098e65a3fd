#include "Kind.h"

const KindInfo *KindOfSuffix(std::u16string_view paSuffix) {
    for (const KindInfo &kind : Kinds) {
        if (kind.Suffix == paSuffix) {
            return &kind;
        }
    }
    return nullptr;
}
