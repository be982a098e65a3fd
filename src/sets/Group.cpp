#include "Group.h"

#include "FileDeletion.h"

bool tGroup::IsComplete() const {
    return !AviFile.empty() && !XmlFile.empty() && !BmpFile.empty() && !JpgFile.empty();
}

std::vector<std::u16string> tGroup::DeleteFiles() const {
    std::vector<std::u16string> remaining;
    for (const std::u16string *path : {&AviFile, &XmlFile, &BmpFile, &JpgFile}) {
        if (!path->empty() && !DeleteFile(*path)) {
            remaining.push_back(*path);
        }
    }
    return remaining;
}
