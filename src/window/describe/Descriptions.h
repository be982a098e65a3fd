#pragma once

#include "Description.h"
#include "FindIndex.h"
#include "RingListener.h"

#include <QObject>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DescriptionLoader;
class ViewHost;
struct ReadDescriptionResult;

// The sets' descriptions as the window knows them: read off the window's thread when a set is
// shown and ahead of the walk, and every set's once a find asks; indexed for the find as they
// arrive, a few kept whole for the panel. A description written again is read again.
class Descriptions : public QObject, public RingListener {
    Q_OBJECT
public:
    // How many descriptions are kept whole, for the panel and the overview's pinned fields: a
    // page of the overview, the sets read ahead and some slack.
    static constexpr std::size_t KeptWhole = 64;

    // paHost outlives this.
    Descriptions(ViewHost &paHost, QObject *paParent);

    DescriptionLoader *Loader; // owned by this

    // paSet's description as read, or none while it is being read or paSet has none.
    std::shared_ptr<const Description> Of(const tGroup &paSet) const;
    // True while paSet's description is asked for and not yet here.
    bool IsReading(const tGroup &paSet) const;
    // Effects: the descriptions of paSets (the shown set first) are read before any other, unless
    // kept.
    void Want(const std::vector<const tGroup *> &paSets);
    // Effects: every set of the ring not yet indexed is read, after those wanted.
    void IndexAll();
    // How many descriptions asked for have not arrived yet.
    std::size_t Left() const;

    // Whether paSet matches paMatcher (made over Index()) by its description, or by its name while
    // its description is not indexed.
    bool Matches(const tGroup &paSet, const FindQuery &paQuery, const FindMatcher &paMatcher) const;
    const FindIndex &Index() const { return fIndex; }

    void FilesLeaving(const std::vector<std::u16string> &paFiles) override;
    void FilesRewritten(const std::vector<std::u16string> &paFiles) override;
    void RingCleared() override;

signals:
    // Descriptions arrived: what is shown of them, and what a find lets through, may change.
    void Arrived();

private:
    void Take(const std::vector<ReadDescriptionResult> &paBatch);
    // Effects: nothing is held for paFile any more.
    void Drop(const std::u16string &paFile);

    ViewHost &fHost;
    FindIndex fIndex;
    // The index's set for each description file indexed, and the file's set name.
    std::unordered_map<std::u16string, std::size_t> fIndexed;
    std::unordered_map<std::u16string, std::shared_ptr<const Description>> fWhole;
    std::deque<std::u16string> fWholeOrder; // oldest first
    // A file asked for and not yet arrived: for the panel (else for the index alone), and its set's
    // name, which the index holds beside its fields.
    struct Asked {
        bool Wanted = false;
        std::string Name;
    };
    std::unordered_map<std::u16string, Asked> fAsked;
};
