#pragma once

#include "ReviewState.h"

#include <string>

// Where reviews are kept: one file a folder in the state folder, named by a hash of the folder's
// path; the file holds the path itself, so that two folders of one hash just find no review.

// Effects: the state folder for the given values of XDG_STATE_HOME and HOME (none: null):
// paStateHome + "/orvanta" when it is an absolute path (a relative one is ignored, as the XDG
// base directories say), else paHome + "/.local/state/orvanta" when that is absolute, else empty:
// nowhere to keep reviews.
std::string StateFolderFor(const char *paStateHome, const char *paHome);

// Effects: StateFolderFor this process's XDG_STATE_HOME and HOME.
std::string StateFolder();

// Effects: the name within the state folder of the review of paFolder (taken as FolderKey takes
// it): 16 hexadecimal digits of its hash and ".review".
std::string ReviewFileName(const std::string &paFolder);

// Effects: the name of the new file that a save of the review file paName writes in process
// paProcess on thread paThread: a name of its own, so that writers never share one.
std::string NewReviewFileName(const std::string &paName, long paProcess, long paThread);

// What is done with a review file that cannot be taken: the window sets it aside so that the next
// save starts afresh and the file stays for a look; orvanta-sets, which only reads, leaves it.
enum class UnreadableReview { SetAside, Leave };

struct ReviewLoad {
    ReviewState State; // the review read, or an empty one of the folder
    bool Read = false; // a review of the folder was read
    std::string Note;  // empty, or why the file there was not taken, and what became of it
};

// Requires: paFolder a full path. Effects: reads paFolder's review from paStateFolder. No file,
// or the review of another folder: an empty review and no note. A file that is damaged, larger
// than MaxReviewStateBytes, of another version or not a regular file (a symbolic link is never
// followed) gives an empty review and a note, and with SetAside is renamed to "NAME.damaged-N"
// or "NAME.old-version-N" beside it; a file that cannot be opened or read gives an empty review
// and a note and stays. SetAside also removes the new files of saves whose process has ended
// (killed mid-write). Nothing is created. Throws nothing but bad_alloc.
ReviewLoad LoadReview(const std::string &paStateFolder, const std::string &paFolder,
                      UnreadableReview paUnreadable);

// Effects: writes paState as its folder's review in paStateFolder, making the state folder and
// the folders on its way (0700) as needed: into a new file beside it, synced, renamed over the old
// one, the folder synced, so that a reader or a crash finds the old review or the new one, whole.
// Touches no memory but its own: call it on any thread with a snapshot. Returns 0, or the errno
// value that says why the old review stays (EFBIG: the review would be too large to read back).
int SaveReview(const std::string &paStateFolder, const ReviewState &paState);
