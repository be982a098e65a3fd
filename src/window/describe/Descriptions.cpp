/*
 * Keeps track of each description file from request to arrival, and of what is held of it
 * afterwards. Want and IndexAll record a file as asked for and hand it to the loader; Take accepts
 * only files still recorded, adds them to the find's index and keeps a limited number whole.
 * Forgetting a file clears its records, which also makes a late result for it count for nothing.
 */
#include "Descriptions.h"

#include "DescriptionLoader.h"
#include "GroupCollection.h"
#include "RingOrder.h"
#include "Utf16ToUtf8.h"
#include "ViewHost.h"

#include <algorithm>

namespace {
// The name the find matches a set by, as the index holds it: the prefix's last part.
std::string NameOf(const tGroup &paSet) {
    // "a/b/c" gives "c"; a prefix without a slash is taken entire.
    const std::u16string &prefix = paSet.Prefix();
    const std::size_t slash = prefix.rfind(u'/');
    return Utf16ToUtf8(slash == std::u16string::npos ? prefix : prefix.substr(slash + 1));
}
} // namespace

Descriptions::Descriptions(ViewHost &paHost, QObject *paParent)
    : QObject(paParent), Loader(new DescriptionLoader(this)), fHost(paHost) {
    connect(Loader, &DescriptionLoader::DescriptionsRead, this,
            [this](const std::vector<ReadDescriptionResult> &paBatch) { Take(paBatch); });
}

// Null does not tell why: the file may be unread, on its way, or read and since pushed out by
// newer ones.
std::shared_ptr<const Description> Descriptions::Of(const tGroup &paSet) const {
    const auto found = fWhole.find(paSet.XmlFile());
    return found != fWhole.end() ? found->second : nullptr;
}

bool Descriptions::IsReading(const tGroup &paSet) const {
    return paSet.HasFile(Kind::Xml) && fAsked.count(paSet.XmlFile()) != 0;
}

void Descriptions::Want(const std::vector<const tGroup *> &paSets) {
    std::vector<std::u16string> files;
    for (const tGroup *set : paSets) {
        if (set == nullptr || !set->HasFile(Kind::Xml))
            continue;
        std::u16string file = set->XmlFile();
        // Only whole copies count here: a file indexed but no longer kept is read again for the
        // panel.
        if (fWhole.count(file) != 0)
            continue;
        // Overwrites a request made for the index alone, so that the result is kept whole when it
        // comes.
        fAsked[file] = {true, NameOf(*set)};
        files.push_back(std::move(file));
    }
    if (!files.empty())
        Loader->ReadFirst(files);
}

void Descriptions::IndexAll() {
    std::vector<std::u16string> files;
    const tGroup *head = fHost.Ring().Head();
    // The ring closes on itself, so the walk stops when the successor is the head again; an empty
    // ring has no head.
    for (const tGroup *set = head; set != nullptr;
         set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set)) {
        if (!set->HasFile(Kind::Xml))
            continue;
        std::u16string file = set->XmlFile();
        // Passing over files already asked for also keeps a wanted one from being marked as for
        // the index alone.
        if (fIndexed.count(file) != 0 || fAsked.count(file) != 0)
            continue;
        fAsked[file] = {false, NameOf(*set)};
        files.push_back(std::move(file));
    }
    if (!files.empty())
        Loader->Queue(files);
}

std::size_t Descriptions::Left() const {
    return fAsked.size();
}

bool Descriptions::Matches(const tGroup &paSet, const FindQuery &paQuery,
                           const FindMatcher &paMatcher) const {
    if (paSet.HasFile(Kind::Xml))
        if (const auto found = fIndexed.find(paSet.XmlFile()); found != fIndexed.end())
            return paMatcher.Matches(found->second);
    static const Description none;
    return MatchesSet(paQuery, NameOf(paSet), none);
}

void Descriptions::Take(const std::vector<ReadDescriptionResult> &paBatch) {
    for (const ReadDescriptionResult &result : paBatch) {
        const auto asked = fAsked.find(result.File);
        // Forgotten meanwhile: the set left the ring, or its file was written again.
        if (asked == fAsked.end())
            continue;
        // Moved out first, since the erase destroys the entry.
        const Asked asking = std::move(asked->second);
        fAsked.erase(asked);
        const std::u16string &file = result.File;
        if (fIndexed.count(file) == 0) {
            // The count before adding is the new entry's place: with 5 held, this file gets 5. A
            // file read a second time keeps its first place.
            fIndexed[file] = fIndex.Count();
            fIndex.Add(asking.Name, *result.Read);
        }
        const bool wanted = asking.Wanted;
        // Reads for the index alone fill free room but push nothing out.
        if (!wanted && fWhole.size() >= KeptWhole)
            continue;
        // Queued only when newly inserted, so each kept file stands in the order once and the
        // eviction below stays in step with the map.
        if (fWhole.emplace(file, result.Read).second)
            fWholeOrder.push_back(file);
        while (fWhole.size() > KeptWhole) {
            fWhole.erase(fWholeOrder.front());
            fWholeOrder.pop_front();
        }
    }
    // Sent once a batch, after the requests are erased, so that listeners see the right number
    // from Left.
    emit Arrived();
}

void Descriptions::Drop(const std::u16string &paFile) {
    // The index entry itself stays, but no file leads to it any more; a later read adds a new one.
    fIndexed.erase(paFile);
    fAsked.erase(paFile);
    if (fWhole.erase(paFile) != 0)
        fWholeOrder.erase(std::find(fWholeOrder.begin(), fWholeOrder.end(), paFile));
}

void Descriptions::FilesLeaving(const std::vector<std::u16string> &paFiles) {
    for (const std::u16string &file : paFiles)
        if (fIndexed.count(file) != 0 || fAsked.count(file) != 0 || fWhole.count(file) != 0)
            Drop(file);
}

void Descriptions::FilesRewritten(const std::vector<std::u16string> &paFiles) {
    // Forgetting is enough: the next Want or IndexAll finds no record and reads the file anew.
    FilesLeaving(paFiles);
}

void Descriptions::RingCleared() {
    Loader->Clear();
    fIndex.Clear();
    fIndexed.clear();
    fAsked.clear();
    fWhole.clear();
    fWholeOrder.clear();
}
