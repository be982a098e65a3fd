/*
 * Builds a recording's file paths on demand from one shared prefix and a single string of packed
 * endings, and deletes those files from disk. The lengths by kind are the only map into the packed
 * string: a file's start is the sum of the lengths held before it, so string and lengths must
 * change together. SetFile and ClearFile do that, and the queries and DeleteFiles read through the
 * same map.
 */
#include "Group.h"

#include "FileDeletion.h"
#include "Utf16ToUtf8.h"

#include <algorithm>
#include <cassert>
#include <utility>

tGroup::tGroup(std::u16string paPrefix) : fPrefix(std::move(paPrefix)) {}

std::size_t tGroup::EndingStart(Kind paKind) const {
    std::size_t start = 0;
    // With lengths 4, NoFile and 5 for the first three kinds, the third starts at 4 and a fourth
    // would start at 9.
    for (std::size_t kind = 0; kind < static_cast<std::size_t>(paKind); ++kind) {
        if (fLengths[kind] != NoFile) {
            start += fLengths[kind];
        }
    }
    return start;
}

std::u16string_view tGroup::Ending(Kind paKind) const {
    // Callers check HasFile first: NoFile as a length would make substr run on into the endings of
    // later kinds.
    return std::u16string_view(fEndings).substr(EndingStart(paKind), Length(paKind));
}

std::u16string tGroup::File(Kind paKind) const {
    if (!HasFile(paKind)) {
        return {};
    }
    const std::u16string_view ending = Ending(paKind);
    std::u16string path;
    path.reserve(fPrefix.size() + ending.size());
    path += fPrefix;
    path += ending;
    return path;
}

bool tGroup::HoldsFile(Kind paKind, std::u16string_view paPath) const {
    // The size test comes before the substr calls, so a path shorter than the prefix never reaches
    // the one that would throw.
    return HasFile(paKind) && paPath.size() == fPrefix.size() + Length(paKind) &&
           paPath.substr(0, fPrefix.size()) == fPrefix &&
           paPath.substr(fPrefix.size()) == Ending(paKind);
}

void tGroup::SetFile(Kind paKind, std::u16string_view paPath, FileIdentity paIdentity) {
    assert(!paPath.empty() && paPath.substr(0, fPrefix.size()) == fPrefix);
    // The old ending must go first, or the insertion would leave it behind the new one, shifting
    // every later kind.
    ClearFile(paKind);
    const std::u16string_view ending = paPath.substr(fPrefix.size());
    fEndings.insert(EndingStart(paKind), ending.data(), ending.size());
    // A path equal to the prefix gives length 0, which still counts as a held file.
    fLengths[static_cast<std::size_t>(paKind)] = static_cast<std::uint32_t>(ending.size());
    fIdentities[static_cast<std::size_t>(paKind)] = paIdentity;
}

void tGroup::ClearFile(Kind paKind) {
    if (HasFile(paKind)) {
        // Erased while the length is still known; NoFile overwrites it next.
        fEndings.erase(EndingStart(paKind), Length(paKind));
        fLengths[static_cast<std::size_t>(paKind)] = NoFile;
        fIdentities[static_cast<std::size_t>(paKind)] = {};
    }
}

bool tGroup::IsComplete() const {
    return std::all_of(Kinds.begin(), Kinds.end(),
                       [this](const KindInfo &paKind) { return HasFile(paKind.Value); });
}

bool tGroup::HasNoFile() const {
    return std::none_of(Kinds.begin(), Kinds.end(),
                        [this](const KindInfo &paKind) { return HasFile(paKind.Value); });
}

int tGroup::FileCount() const {
    return static_cast<int>(
        std::count_if(Kinds.begin(), Kinds.end(),
                      [this](const KindInfo &paKind) { return HasFile(paKind.Value); }));
}

std::vector<UndeletedFile> tGroup::DeleteFiles() const {
    std::vector<UndeletedFile> remaining;
    for (const KindInfo &kind : Kinds) {
        if (!HasFile(kind.Value)) {
            continue;
        }
        std::u16string path = File(kind.Value);
        const std::string bytes = Utf16ToUtf8(path);
        // For "/a/c/x.avi" the slash is at 4, so "/a/c/" must equal the held folder's whole path;
        // a held "/a/" does not match.
        const std::size_t slash = bytes.rfind('/');
        // Every file of a set filed together lies in its held folder; one that does not (or a set
        // whose folder could not be held) is looked up in the folder its path names now.
        const bool inFolder = fFolder != nullptr && slash != std::string::npos &&
                              bytes.compare(0, slash + 1, fFolder->Path()) == 0;
        const int error = inFolder ? DeleteFileIn(fFolder->Descriptor(), bytes.substr(slash + 1),
                                                  Identity(kind.Value))
                                   : DeleteFile(path, Identity(kind.Value));
        if (error != 0) {
            remaining.push_back({std::move(path), error});
        }
    }
    return remaining;
}
