/*
 * Carries out the two commands that work on recording sets. RunList files a batch of paths and
 * writes each matching set as it comes to it, while RunDeleteIncomplete first chooses the sets,
 * then deletes them, and only then prints the paths that went. Both ask the SetFinder which sets
 * count and FolderReviews which are marked, and both gather results and complaints in separate
 * Output buffers. The exit status comes from the work done and from whether the results could be
 * written.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "Escaping.h"
#include "FolderReviews.h"
#include "GroupCollection.h"
#include "Kind.h"
#include "SetFiling.h"
#include "SetOutput.h"
#include "Utf16ToUtf8.h"

#include <cstring>
#include <unordered_set>
#include <utility>

namespace {

// Escaping keeps a path with a newline in its name on one line, so a line of output is one path.
void AppendPathLine(std::string &paOut, const std::u16string &paPath) {
    AppendEscapedText(paOut, Utf16ToUtf8(paPath));
    paOut += '\n';
}

// A failed write replaces whatever status the work had earned, since a reader of the output would
// otherwise take a cut listing for a whole one.
int FinishedStatus(Output &paOut, int paStatus) {
    return paOut.Finish() ? paStatus : ExitFilesRemain;
}

} // namespace

int RunList(const PathBatch &paFiles, bool paJson, const std::string &paStateFolder,
            SetFinder &paFinder, Output &paOut, Output &paErrors) {
    // SetOutput keeps a reference to filing, so filing has to be declared before it.
    const SetFiling filing(paFiles);
    SetOutput output(filing);
    FolderReviews reviews(paStateFolder);
    std::string name; // working space for one set's name
    std::string &text = paOut.Text();
    if (paJson) {
        text += '[';
    }
    bool first = true;
    std::string prefix;
    std::string xmlPath;
    for (const SetFiling::Set &set : filing.Sets()) {
        // Prefix and path are put together only when there are words to match. The strings are
        // cleared for each set because the append calls add to what is there.
        if (paFinder.Finds()) {
            prefix.clear();
            filing.AppendPrefix(prefix, set);
            xmlPath.clear();
            // Files is indexed by kind. Without a description xmlPath stays empty, which Matches
            // takes to mean that there is no file to read.
            const std::uint32_t xml = set.Files[static_cast<std::size_t>(Kind::Xml)];
            if (xml != SetFiling::NoFile) {
                paFiles.AppendPath(xmlPath, xml);
            }
            if (!paFinder.Matches(prefix, xmlPath)) {
                continue;
            }
        }
        if (paJson) {
            // The separator goes before an object, not after it, so sets passed over by the finder
            // leave no stray comma. Two sets give "[", a newline, the objects parted by a comma
            // and a newline, then "]" on its own line; no sets give "[]".
            text += first ? "\n" : ",\n";
            // Reviews are asked for only here, so the plain text listing reads none.
            name.assign(output.NameOf(set));
            output.AppendJson(text, set, reviews.MarksOf(output.FolderOf(set), name));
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
    // Notes after the listing, which is complete all the same: the status stays.
    reviews.TakeNotes(paErrors.Text());
    if (!filing.PassedOverFiles().empty()) {
        output.AppendPassedOver(paErrors.Text());
    }
    // The result is not used: failing to write the notes does not change the status of the
    // listing.
    paErrors.Finish();
    return status;
}

int RunDeleteIncomplete(std::vector<std::u16string> &&paFiles, bool paDryRun,
                        const std::string &paStateFolder, SetFinder &paFinder, Output &paOut,
                        Output &paErrors) {
    GroupCollection collection;
    collection.AddFilesToGroups(std::move(paFiles));

    // Of the incomplete sets paFinder matches, those the user keeps stay, and so do those of a
    // folder whose review cannot tell; the files of the others are noted before the sets go, for
    // the collection disposes of them as it deletes.
    FolderReviews reviews(paStateFolder);
    std::string spareLines;
    std::vector<tGroup *> chosen; // the sets to delete; the collection owns them
    std::vector<std::u16string> doomed;
    int status = ExitDone;
    std::vector<tGroup *> sets; // every set, in collection order; the collection owns them
    // The sets form a ring, so the walk ends when it is back at the head; an empty collection has
    // no head and leaves the list empty.
    if (tGroup *head = collection.Head()) {
        tGroup *group = head;
        do {
            sets.push_back(group);
            group = GroupCollection::Succ(group);
        } while (group != head);
    }
    for (tGroup *group : sets) {
        if (group->IsComplete()) {
            continue;
        }
        const std::string prefix = Utf16ToUtf8(group->Prefix());
        // An incomplete set without a description can only match by its name.
        if (paFinder.Finds() && !paFinder.Matches(prefix, Utf16ToUtf8(group->XmlFile()))) {
            continue;
        }
        const SetPlace place = PlaceOfPrefix(prefix);
        // Has to be asked apart from the marks: an unreadable review yields no marks, so Kept
        // alone would be false and the set would be deleted.
        const bool unknown = reviews.IsUnknown(place.Folder);
        if (unknown || reviews.MarksOf(place.Folder, place.Name).Kept) {
            AppendEscapedText(spareLines, prefix);
            spareLines +=
                unknown ? " may be kept: its folder's review cannot be read\n" : " is kept\n";
            // A kept set is spared as the user wished and leaves the status alone; one spared for
            // want of a readable review makes it ExitFilesRemain, with paDryRun too.
            if (unknown) {
                status = ExitFilesRemain;
            }
            continue;
        }
        chosen.push_back(group);
        for (const KindInfo &kind : Kinds) {
            if (group->HasFile(kind.Value)) {
                doomed.push_back(group->File(kind.Value));
            }
        }
    }
    // The notes saying which reviews failed come before the lines about the sets spared because of
    // them.
    reviews.TakeNotes(paErrors.Text());
    paErrors.Text() += spareLines;

    std::unordered_set<std::u16string> staying;
    std::vector<UndeletedFile> undeleted;
    // With paDryRun staying remains empty, so the loop at the end prints every doomed path as one
    // that would be deleted.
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
            // FileChanged gets words of its own; any other Error is handed to strerror as a system
            // error number.
            text += file.Error == FileChanged ? "changed since it was listed"
                                              : std::strerror(file.Error);
            text += '\n';
            paErrors.WriteWhenFull();
            status = ExitFilesRemain;
        }
    }
    for (const std::u16string &path : doomed) {
        // Of two doomed paths with one in staying, only the other is printed, so paOut never names
        // a file that was reported as undeleted.
        if (staying.count(path) == 0) {
            AppendPathLine(paOut.Text(), path);
            paOut.WriteWhenFull();
        }
    }
    paErrors.Finish();
    return FinishedStatus(paOut, status);
}
