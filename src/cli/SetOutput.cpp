/*
 * Formats the sets of a SetFiling as tab-separated lines, JSON objects or a report of replaced
 * files. Everything is appended to the caller's string, and the paths are looked up in the
 * filing's batch through file indexes. The methods that build whole paths share fPath as a buffer,
 * so one object cannot serve two threads at once.
 */
#include "SetOutput.h"

#include "Escaping.h"
#include "GroupCollection.h"
#include "Kind.h"

#include <algorithm>

SetOutput::SetOutput(const SetFiling &paFiling) : fFiling(paFiling) {
    const PathBatch &batch = fFiling.Batch();
    fEscapedFolders.resize(batch.FolderCount());
    // The position in fEscapedFolders is the batch's folder number, which is how AppendLine finds
    // the text again.
    for (std::uint32_t folder = 0; folder < batch.FolderCount(); ++folder) {
        AppendEscapedText(fEscapedFolders[folder], batch.FolderPath(folder));
    }
}

void SetOutput::AppendLine(std::string &paOut, const SetFiling::Set &paSet) const {
    const PathBatch &batch = fFiling.Batch();
    const PathBatch::File &first = batch.Files()[paSet.First];
    paOut += paSet.IsComplete() ? "complete\t" : "incomplete\t";
    // The folder's path ends in '/', so escaping it apart from the name escapes the same.
    paOut += fEscapedFolders[first.Folder];
    // The prefix within the folder is the start of the first file's name: a name "cam1.xml" with a
    // PrefixLength of 4 gives "cam1".
    AppendEscapedText(paOut, batch.Name(first).substr(0, paSet.PrefixLength));
    paOut += '\t';
    bool firstKind = true;
    for (const KindInfo &kind : Kinds) {
        if (paSet.Files[static_cast<std::size_t>(kind.Value)] != SetFiling::NoFile) {
            if (!firstKind) {
                paOut += ',';
            }
            paOut += kind.Name;
            firstKind = false;
        }
    }
    paOut += '\n';
}

// Any file of the set would give the same folder, as the set's prefix includes it; First is the
// one at hand.
const std::string &SetOutput::FolderOf(const SetFiling::Set &paSet) const {
    return fFiling.Batch().FolderPath(fFiling.Batch().Files()[paSet.First].Folder);
}

std::string_view SetOutput::NameOf(const SetFiling::Set &paSet) const {
    const PathBatch &batch = fFiling.Batch();
    return batch.Name(batch.Files()[paSet.First]).substr(0, paSet.PrefixLength);
}

void SetOutput::AppendJson(std::string &paOut, const SetFiling::Set &paSet, SetMarks paMarks) {
    paOut += "{\"prefix\": ";
    // Cleared before each use, because AppendPrefix and AppendPath add to the end of the string.
    fPath.clear();
    fFiling.AppendPrefix(fPath, paSet);
    AppendJsonString(paOut, fPath);
    paOut += paSet.IsComplete() ? ", \"complete\": true" : ", \"complete\": false";
    paOut += paMarks.Seen ? ", \"seen\": true" : ", \"seen\": false";
    paOut += paMarks.Kept ? ", \"kept\": true" : ", \"kept\": false";
    // Kinds that are absent are written as null, not left out, so every object has the same
    // members in the same order.
    for (const KindInfo &kind : Kinds) {
        paOut += ", \"";
        paOut += kind.Name;
        paOut += "\": ";
        const std::uint32_t file = paSet.Files[static_cast<std::size_t>(kind.Value)];
        if (file == SetFiling::NoFile) {
            paOut += "null";
        } else {
            fPath.clear();
            fFiling.Batch().AppendPath(fPath, file);
            AppendJsonString(paOut, fPath);
        }
    }
    paOut += '}';
}

void SetOutput::AppendPassedOver(std::string &paOut) {
    const std::vector<SetFiling::PassedOver> &files = fFiling.PassedOverFiles();
    const std::size_t count = files.size();
    paOut += "orvanta-sets: " + std::to_string(count);
    if (count == 1) {
        paOut += " file is in no set: a later file of its prefix and kind took its place\n";
    } else {
        paOut += " files are in no set: a later file of its prefix and kind took the place of each";
        // The count is always the full one, and the limit is mentioned only when it cuts the list:
        // exactly PassedOverNamed files are all named, one more brings in "the first".
        paOut += count > PassedOverNamed ? "; the first " + std::to_string(PassedOverNamed) + ":\n"
                                         : "\n";
    }
    const std::size_t named = std::min(count, PassedOverNamed);
    // A replacement is printed as recorded for that file, so a file replaced in its turn can stand
    // on the right of one line and on the left of another.
    for (std::size_t index = 0; index < named; ++index) {
        fPath.clear();
        fFiling.Batch().AppendPath(fPath, files[index].File);
        AppendEscapedText(paOut, fPath);
        paOut += "\treplaced by\t";
        fPath.clear();
        fFiling.Batch().AppendPath(fPath, files[index].Replacement);
        AppendEscapedText(paOut, fPath);
        paOut += '\n';
    }
}
