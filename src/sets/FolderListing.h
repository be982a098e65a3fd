#pragma once

#include "FileIdentity.h"

#include <string>
#include <vector>

// Effects: the full paths of the regular files directly in paFolder, not recursively; folders,
// symbolic links and special files are left out, as `find -type f` leaves them out. Sorted by the
// bytes of their names; each name is decoded with Utf8ToUtf16, so it names exactly its file.
// paError becomes 0, or the errno value that says why the folder cannot be listed (the result
// is then empty). Memory grows with the total length of the paths, time with n log n.
std::vector<std::u16string> FilesInFolder(const std::u16string &paFolder, int &paError);

// Effects: the files of FilesInFolder whose path is of one of the kinds (KindOfPath), in the same
// order; a folder's other files (markers, notes) belong to no recording. paError as FilesInFolder.
// With paIdentities, each file's identity as listed follows there, one a path (unknown where the
// listing does not tell it).
std::vector<std::u16string>
RecordingFilesInFolder(const std::u16string &paFolder, int &paError,
                       std::vector<FileIdentity> *paIdentities = nullptr);

// Effects: whether the entry paName of the folder open as paFolderDescriptor is a regular file,
// taken from paType (the entry's d_type) when the file system says it and otherwise from lstat.
// paError becomes the errno value of a failed lstat (an entry that vanished meanwhile counts as
// no regular file and no error), else 0.
bool IsRegularFileEntry(int paFolderDescriptor, const char *paName, unsigned char paType,
                        int &paError);
