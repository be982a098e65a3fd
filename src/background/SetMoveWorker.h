#pragma once

#include "SetMover.h"
#include "WorkerThreads.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Moves sets into a folder, and a moved batch back, on a thread of its own, one batch after
// another in the order given, and hands each batch's outcome back on the thread that owns it.
class SetMoveWorker : public QObject {
    Q_OBJECT
public:
    explicit SetMoveWorker(QObject *paParent = nullptr);
    // Effects: waits up to StopDeadline for the batch under way; what is left then finishes on
    // its own, unreported, by the mover's rules (every file whole in one folder or both).
    ~SetMoveWorker() override;

    // Effects: the sets move into paTarget (a path's bytes) by MoveSets' rules; the worker owns
    // them until the batch is handed back. Returns the batch's number.
    quint64 Move(std::vector<std::unique_ptr<tGroup>> paSets, std::string paTarget);
    // Effects: paBatch's moved sets move back by UndoMove's rules. Returns the batch's number.
    quint64 MoveBack(std::vector<SetMove> paBatch);
    // Returns batch paBatch's outcome when it ends within paPatience; otherwise none, and
    // Finished hands it over later.
    std::optional<std::vector<SetMove>> Wait(quint64 paBatch, std::chrono::milliseconds paPatience);
    // True while a batch has not yet been handed back.
    bool IsBusy() const;
    // The files handled of the batches given since the worker was last idle.
    struct Progress {
        quint64 Handled = 0;
        quint64 Total = 0;
    };
    Progress Progression() const;

    // Called on the owner's thread with the outcome of each batch nobody waited for.
    std::function<void(quint64 paBatch, std::vector<SetMove> paOutcome)> Finished;

    static constexpr std::chrono::seconds StopDeadline{10};

signals:
    // A batch has been handed over to the moving thread.
    void Began();
    // Every batch has been handed back.
    void Idle();

public:
    // What the moving thread shares with the owner; opaque outside the implementation.
    struct State;

private:
    // Effects: the batch's job is posted; paWork runs on the moving thread.
    quint64 Post(std::size_t paFiles,
                 std::function<std::vector<SetMove>(const MoveOptions &)> paWork);
    void Deliver(quint64 paBatch);

    std::shared_ptr<State> fState; // shared with the moving thread, which may outlive the worker
    WorkerThreads fThread;
};
