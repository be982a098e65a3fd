/*
 * Delays chosen answers so a test can decide when an operation completes. Pass runs an answer at
 * once unless its name and operation are held; otherwise the answer waits in fKept until Release
 * or ReleaseAll moves it out and runs it. One mutex guards the holds, the kept answers and the
 * deletion counts.
 */
#include "ShareHolds.h"

#include <utility>

void ShareHolds::Hold(const std::string &paName, ShareOperation paOperation) {
    std::lock_guard lock(fMutex);
    fHeld.emplace(paName, paOperation);
}

void ShareHolds::Release(const std::string &paName) {
    std::vector<Answer> answers;
    {
        std::lock_guard lock(fMutex);
        // Both operations are let go, since fKept groups answers by name alone.
        fHeld.erase({paName, ShareOperation::Read});
        fHeld.erase({paName, ShareOperation::Deletion});
        if (auto kept = fKept.find(paName); kept != fKept.end()) {
            // Moving the answers out first lets them run unlocked, so one may call back into this
            // object without blocking on fMutex.
            answers = std::move(kept->second);
            fKept.erase(kept);
        }
    }
    Run(answers);
}

void ShareHolds::ReleaseAll() {
    std::vector<Answer> answers;
    {
        std::lock_guard lock(fMutex);
        fHeld.clear();
        for (auto &[name, kept] : fKept)
            for (Answer &answer : kept)
                answers.push_back(std::move(answer));
        fKept.clear();
    }
    Run(answers);
}

void ShareHolds::Pass(const std::string &paName, ShareOperation paOperation, Answer paAnswer) {
    {
        std::lock_guard lock(fMutex);
        // Counted on arrival, so a deletion still being held is included.
        if (paOperation == ShareOperation::Deletion)
            ++fDeletions[paName];
        // Checking and keeping under one lock stops a release slipping in between and leaving the
        // answer stranded.
        if (fHeld.count({paName, paOperation}) != 0) {
            fKept[paName].push_back(std::move(paAnswer));
            return;
        }
    }
    paAnswer();
}

int ShareHolds::Waiting(const std::string &paName) const {
    std::lock_guard lock(fMutex);
    const auto kept = fKept.find(paName);
    return kept == fKept.end() ? 0 : static_cast<int>(kept->second.size());
}

int ShareHolds::Deletions(const std::string &paName) const {
    std::lock_guard lock(fMutex);
    const auto counted = fDeletions.find(paName);
    return counted == fDeletions.end() ? 0 : counted->second;
}

// Answers run outside the lock: they reply to the kernel, and a reply may take a while.
void ShareHolds::Run(std::vector<Answer> &paAnswers) {
    for (Answer &answer : paAnswers)
        answer();
}
