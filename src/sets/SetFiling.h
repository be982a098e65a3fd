#pragma once

#include "Kind.h"
#include "PathBatch.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The sets that a batch of paths files into, by the rules that GroupCollection::AddFilesToGroups
// follows for the same paths, with the same sets in the same order and the same files passed
// over. A set is a handful of numbers into the batch, so a million files cost no allocation each;
// the batch must outlive the filing. For scripts that only read the sets: the window's ring
// stays GroupCollection.
class SetFiling {
public:
    static constexpr std::uint32_t NoFile = std::numeric_limits<std::uint32_t>::max();

    struct Set {
        std::array<std::uint32_t, Kinds.size()> Files; // the file of each kind, by Kind, or NoFile
        std::uint32_t First;        // the file that made the set: the prefix is cut from its path
        std::uint32_t PrefixLength; // how many bytes of First's name the prefix keeps
        std::uint32_t Hash;         // the prefix's, kept so that the index grows without the names

        bool IsComplete() const;
    };

    // A file that a later file of its set's prefix and kind replaced, with the file its set holds
    // in its place once the batch is filed.
    struct PassedOver {
        std::uint32_t File;
        std::uint32_t Replacement;
    };

    // Effects: files every path of paBatch, in order.
    explicit SetFiling(const PathBatch &paBatch);

    const PathBatch &Batch() const { return fBatch; }
    // The sets in the order in which their prefixes were first met.
    const std::vector<Set> &Sets() const { return fSets; }
    // Each file that no set holds because a later one replaced it, once, in the order replaced.
    const std::vector<PassedOver> &PassedOverFiles() const { return fPassedOver; }
    // Effects: appends paSet's prefix.
    void AppendPrefix(std::string &paOut, const Set &paSet) const;

private:
    // Effects: the number of the set of paFile's prefix, made at the end when there is none.
    // paPrevious is the set of the file before, or NoFile. With paFresh (see Freshness), a
    // prefix that is not paPrevious's is known to have no set yet, and the index is not asked.
    std::uint32_t SetOf(std::uint32_t paFile, std::uint32_t paPrevious, bool paFresh);
    // Effects: every set made since the index was last asked joins it.
    void IndexWaitingSets();
    bool HasPrefix(const Set &paSet, const PathBatch::File &paFile, std::size_t paLength) const;
    std::uint32_t PrefixHash(const PathBatch::File &paFile, std::size_t paLength) const;
    void Index(std::uint32_t paSet);
    void ListPassedOver(const std::vector<std::array<std::uint32_t, 3>> &paNotes);

    const PathBatch &fBatch;
    std::vector<Set> fSets;
    // Prefix -> set: open addressing, each slot a set's number plus one, or zero when free. Sets
    // [0, fIndexed) stand in it; the others join it when it is next asked.
    std::vector<std::uint32_t> fSlots;
    std::uint32_t fIndexed = 0;
    std::vector<bool> fFolderHasSets; // by folder number
    std::vector<PassedOver> fPassedOver;
};
