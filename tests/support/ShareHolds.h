#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The operations of a share that can be held on chosen files.
enum class ShareOperation { Read, Deletion };

// Which operations on which files of a share wait, and the answers kept for them meanwhile.
// Files are named by their bytes within the shared folder. Safe to use from any thread.
class ShareHolds {
public:
    using Answer = std::function<void()>;

    // Effects: from now on paOperation on paName waits until paName is released.
    void Hold(const std::string &paName, ShareOperation paOperation);
    // Effects: stops holding paName and runs its kept answers, in the order they arrived.
    void Release(const std::string &paName);
    // Effects: stops every hold and runs every kept answer.
    void ReleaseAll();

    // Effects: counts a deletion of paName; runs paAnswer now, or keeps it until paName is
    // released when paOperation is held on it.
    void Pass(const std::string &paName, ShareOperation paOperation, Answer paAnswer);

    // The answers kept for paName right now.
    int Waiting(const std::string &paName) const;
    // The deletions of paName that reached the share, held or not.
    int Deletions(const std::string &paName) const;

private:
    static void Run(std::vector<Answer> &paAnswers);

    mutable std::mutex fMutex;
    std::set<std::pair<std::string, ShareOperation>> fHeld;
    std::map<std::string, std::vector<Answer>> fKept;
    std::map<std::string, int> fDeletions;
};
