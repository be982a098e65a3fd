/*
 * Renders two representations of filed sets, SetFiling and the linked GroupCollection, as text
 * lines of one format, so that a test can compare them directly. Each overload writes the sets
 * first and the passed over files after them, in the order its source holds them.
 */
#include "FiledSets.h"

#include "Kind.h"
#include "Utf16ToUtf8.h"

#include <cstdint>

std::vector<std::string> Describe(const SetFiling &paFiling) {
    std::vector<std::string> lines;
    for (const SetFiling::Set &set : paFiling.Sets()) {
        std::string line;
        paFiling.AppendPrefix(line, set);
        line += set.IsComplete() ? " complete" : " incomplete";
        // The separator is written even for NoFile, so a file's position in the line still tells
        // its kind. The lines match the other overload's only if Files follows the order of Kinds.
        for (const std::uint32_t file : set.Files) {
            line += " | ";
            if (file != SetFiling::NoFile) {
                paFiling.Batch().AppendPath(line, file);
            }
        }
        lines.push_back(line);
    }
    for (const SetFiling::PassedOver &passed : paFiling.PassedOverFiles()) {
        std::string line = "passed over ";
        paFiling.Batch().AppendPath(line, passed.File);
        line += " by ";
        paFiling.Batch().AppendPath(line, passed.Replacement);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Describe(const GroupCollection &paCollection,
                                  const std::vector<PassedOverFile> &paPassedOver) {
    std::vector<std::string> lines;
    // The groups form a ring: Head is null when there are none, and otherwise the walk ends on
    // coming back to it.
    if (const tGroup *head = paCollection.Head()) {
        const tGroup *group = head;
        do {
            std::string line = Utf16ToUtf8(group->Prefix());
            line += group->IsComplete() ? " complete" : " incomplete";
            for (const KindInfo &kind : Kinds) {
                line += " | " + Utf16ToUtf8(group->File(kind.Value));
            }
            lines.push_back(line);
            group = GroupCollection::Succ(group);
        } while (group != head);
    }
    for (const PassedOverFile &passed : paPassedOver) {
        lines.push_back("passed over " + Utf16ToUtf8(passed.Path) + " by " +
                        Utf16ToUtf8(passed.Replacement));
    }
    return lines;
}
