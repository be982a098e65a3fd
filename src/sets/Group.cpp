#include "Group.h"

#include "FileDeletion.h"

bool tGroup::IsComplete() const {
    return !AviFile.empty() && !XmlFile.empty() && !BmpFile.empty() && !JpgFile.empty();
}

std::vector<UndeletedFile> tGroup::DeleteFiles() const {
    std::vector<UndeletedFile> remaining;
    for (const std::u16string *path : {&AviFile, &XmlFile, &BmpFile, &JpgFile}) {
        if (path->empty()) {
            continue;
        }
        if (const int error = DeleteFile(*path)) {
            remaining.push_back({*path, error});
        }
    }
    return remaining;
}
