#pragma once

#include "FileDeletion.h"
#include "Group.h"
#include "WorkerThreads.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Deletes the files of sets taken out of the collection on a thread of its own, one batch after
// another in the order given, and hands back on the thread that owns it the files each batch
// left on disk.
class SetDeleter : public QObject {
    Q_OBJECT
public:
    explicit SetDeleter(QObject *paParent = nullptr);
    // Effects: waits up to StopDeadline for the batches under way; what is left then finishes on
    // its own, unreported.
    ~SetDeleter() override;

    // Effects: the sets' files are deleted in the order of the sets, each set's as the set deletes
    // them. The deleter owns the sets from now on. Returns the batch's number.
    quint64 Delete(std::vector<std::unique_ptr<tGroup>> paSets);
    // Returns the files batch paBatch left on disk when it ends within paPatience; otherwise none,
    // and Deleted reports them later.
    std::optional<std::vector<UndeletedFile>> Wait(quint64 paBatch,
                                                   std::chrono::milliseconds paPatience);
    // True while a batch has not yet been handed back.
    bool IsBusy() const;
    // How far the deleting has come since the deleter was last idle: the files already handled
    // (deleted or left) of all the files of the batches given since.
    struct Progress {
        quint64 Handled = 0;
        quint64 Total = 0;
    };
    Progress Progression() const;

    static constexpr std::chrono::seconds StopDeadline{10};

signals:
    // A batch has been handed over to the deleting thread.
    void Began();
    // A batch nobody waited for has ended, leaving paLeft on disk (maybe nothing).
    void Deleted(const std::vector<UndeletedFile> &paLeft);
    // Every batch has been handed back.
    void Idle();

public:
    // What the worker threads share with the owner; opaque outside the implementation.
    struct State;

private:
    void Deliver(quint64 paBatch);

    std::shared_ptr<State> fState; // shared with the deleting thread, which may outlive the deleter
    WorkerThreads fThread;
};
