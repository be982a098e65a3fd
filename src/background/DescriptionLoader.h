#pragma once

#include "Description.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

// A description as read, with the file it was read from.
struct ReadDescriptionResult {
    std::u16string File;
    std::shared_ptr<const Description> Read;
};

// Reads recordings' descriptions on a thread of its own and hands them back on the thread that
// owns it, in batches, so that a folder of thousands costs the window a few turns of its loop.
// Files asked for first are read first.
class DescriptionLoader : public QObject {
    Q_OBJECT
public:
    explicit DescriptionLoader(QObject *paParent = nullptr);
    // Effects: files not yet read are dropped; a read under way finishes on its own.
    ~DescriptionLoader() override;

    // Effects: paFiles are read before every file asked for by Queue, in their order.
    void ReadFirst(const std::vector<std::u16string> &paFiles);
    // Effects: paFiles are read after those asked for before, in their order.
    void Queue(const std::vector<std::u16string> &paFiles);
    // Effects: no file waiting is read any more; a read under way is still handed back.
    void Clear();
    // The files asked for and not yet handed back.
    std::size_t Waiting() const;

signals:
    // Descriptions read since the last batch, in the order read.
    void DescriptionsRead(const std::vector<ReadDescriptionResult> &paBatch);

public:
    // What the reading thread shares with the owner; opaque outside the implementation.
    struct State;

private:
    // Effects: reads the files waiting until none is left, handing them back in batches.
    static void Serve(const std::shared_ptr<State> &paState);
    void Deliver(std::vector<ReadDescriptionResult> paBatch);

    std::shared_ptr<State> fState; // shared with the reading thread, which may outlive the loader
};
