#include "Commands.h"

#include "CommandLine.h"
#include "Escaping.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "SetFiling.h"
#include "SetOutput.h"
#include "Utf16ToUtf8.h"

#include <cstring>
#include <unordered_set>
#include <utility>

namespace {

void AppendPathLine(std::string &paOut, const std::u16string &paPath) {
    AppendEscapedText(paOut, Utf16ToUtf8(paPath));
    paOut += '\n';
}

int FinishedStatus(Output &paOut, int paStatus) {
    return paOut.Finish() ? paStatus : ExitFilesRemain;
}

} // namespace

int RunList(const PathBatch &paFiles, bool paJson, SetFinder &paFinder, Output &paOut,
            Output &paErrors) {
    const SetFiling filing(paFiles);
    SetOutput output(filing);
    std::string &text = paOut.Text();
    if (paJson) {
        text += '[';
    }
    bool first = true;
    std::string prefix;
    std::string xmlPath;
    for (const SetFiling::Set &set : filing.Sets()) {
        if (paFinder.Finds()) {
            prefix.clear();
            filing.AppendPrefix(prefix, set);
            xmlPath.clear();
            const std::uint32_t xml = set.Files[static_cast<std::size_t>(Kind::Xml)];
            if (xml != SetFiling::NoFile) {
                paFiles.AppendPath(xmlPath, xml);
            }
            if (!paFinder.Matches(prefix, xmlPath)) {
                continue;
            }
        }
        if (paJson) {
            text += first ? "\n" : ",\n";
            output.AppendJson(text, set);
        } else {
            output.AppendLine(text, set);
        }
        first = false;
        paOut.WriteWhenFull();
    }
    if (paJson) {
        text += first ? "]\n" : "\n]\n";
    }
    const int status = FinishedStatus(paOut, ExitDone);
    // A note after the listing, which is complete all the same: the status stays.
    if (!filing.PassedOverFiles().empty()) {
        output.AppendPassedOver(paErrors.Text());
    }
    paErrors.Finish();
    return status;
}

int RunDeleteIncomplete(std::vector<std::u16string> &&paFiles, bool paDryRun, SetFinder &paFinder,
                        Output &paOut, Output &paErrors) {
    GroupCollection collection;
    collection.AddFilesToGroups(std::move(paFiles));

    // Noted before the sets go: the collection disposes of them as it deletes.
    std::vector<tGroup *> chosen;
    std::vector<std::u16string> doomed;
    if (tGroup *head = collection.Head()) {
        tGroup *group = head;
        do {
            // An incomplete set without a description can only match by its name.
            if (!group->IsComplete() &&
                (!paFinder.Finds() ||
                 paFinder.Matches(Utf16ToUtf8(group->Prefix()), Utf16ToUtf8(group->XmlFile())))) {
                chosen.push_back(group);
                for (const KindInfo &kind : Kinds) {
                    if (group->HasFile(kind.Value)) {
                        doomed.push_back(group->File(kind.Value));
                    }
                }
            }
            group = GroupCollection::Succ(group);
        } while (group != head);
    }

    std::unordered_set<std::u16string> staying;
    int status = ExitDone;
    std::vector<UndeletedFile> undeleted;
    if (!paDryRun) {
        for (tGroup *group : chosen) {
            for (UndeletedFile &file : collection.DeleteGroup(group)) {
                undeleted.push_back(std::move(file));
            }
        }
        for (const UndeletedFile &file : undeleted) {
            staying.insert(file.Path);
            std::string &text = paErrors.Text();
            AppendEscapedText(text, Utf16ToUtf8(file.Path));
            text += ": ";
            text += file.Error == FileChanged ? "changed since it was listed"
                                              : std::strerror(file.Error);
            text += '\n';
            paErrors.WriteWhenFull();
            status = ExitFilesRemain;
        }
    }
    for (const std::u16string &path : doomed) {
        if (staying.count(path) == 0) {
            AppendPathLine(paOut.Text(), path);
            paOut.WriteWhenFull();
        }
    }
    paErrors.Finish();
    return FinishedStatus(paOut, status);
}
