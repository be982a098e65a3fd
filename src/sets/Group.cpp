#include "Group.h"

#include "FileDeletion.h"
#include "Kind.h"

#include <algorithm>

bool tGroup::IsComplete() const {
    return std::all_of(Kinds.begin(), Kinds.end(),
                       [this](const KindInfo &paKind) { return !(this->*paKind.Field).empty(); });
}

bool tGroup::HasNoFile() const {
    return std::all_of(Kinds.begin(), Kinds.end(),
                       [this](const KindInfo &paKind) { return (this->*paKind.Field).empty(); });
}

int tGroup::FileCount() const {
    return static_cast<int>(
        std::count_if(Kinds.begin(), Kinds.end(),
                      [this](const KindInfo &paKind) { return !(this->*paKind.Field).empty(); }));
}

std::vector<UndeletedFile> tGroup::DeleteFiles() const {
    std::vector<UndeletedFile> remaining;
    for (const KindInfo &kind : Kinds) {
        const std::u16string &path = this->*kind.Field;
        if (path.empty()) {
            continue;
        }
        if (const int error = DeleteFile(path)) {
            remaining.push_back({path, error});
        }
    }
    return remaining;
}
