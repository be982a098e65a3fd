#include "SetOutput.h"

#include "Escaping.h"
#include "Kind.h"
#include "Utf16ToUtf8.h"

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
