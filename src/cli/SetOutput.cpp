#include "SetOutput.h"

#include "Escaping.h"
#include "Kind.h"
#include "Utf16ToUtf8.h"

#include <algorithm>

void AppendSetLine(std::string &paOut, const tGroup &paGroup) {
    paOut += paGroup.IsComplete() ? "complete\t" : "incomplete\t";
    AppendEscapedText(paOut, Utf16ToUtf8(paGroup.Prefix));
    paOut += '\t';
    bool first = true;
    for (const KindInfo &kind : Kinds) {
        if (!(paGroup.*kind.Field).empty()) {
            if (!first) {
                paOut += ',';
            }
            paOut += kind.Name;
            first = false;
        }
    }
    paOut += '\n';
}

void AppendSetJson(std::string &paOut, const tGroup &paGroup) {
    paOut += "{\"prefix\": ";
    AppendJsonString(paOut, Utf16ToUtf8(paGroup.Prefix));
    paOut += paGroup.IsComplete() ? ", \"complete\": true" : ", \"complete\": false";
    for (const KindInfo &kind : Kinds) {
        paOut += ", \"";
        paOut += kind.Name;
        paOut += "\": ";
        const std::u16string &path = paGroup.*kind.Field;
        if (path.empty()) {
            paOut += "null";
        } else {
            AppendJsonString(paOut, Utf16ToUtf8(path));
        }
    }
    paOut += '}';
}

void AppendPassedOver(std::string &paOut, const std::vector<PassedOverFile> &paFiles) {
    const std::size_t count = paFiles.size();
    paOut += "orvanta-sets: " + std::to_string(count);
    if (count == 1) {
        paOut += " file is in no set: a later file of its prefix and kind took its place\n";
    } else {
        paOut += " files are in no set: a later file of its prefix and kind took the place of each";
        paOut += count > PassedOverNamed ? "; the first " + std::to_string(PassedOverNamed) + ":\n"
                                         : "\n";
    }
    const std::size_t named = std::min(count, PassedOverNamed);
    for (std::size_t index = 0; index < named; ++index) {
        AppendEscapedText(paOut, Utf16ToUtf8(paFiles[index].Path));
        paOut += "\treplaced by\t";
        AppendEscapedText(paOut, Utf16ToUtf8(paFiles[index].Replacement));
        paOut += '\n';
    }
}
