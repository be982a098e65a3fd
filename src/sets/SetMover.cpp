#include "SetMover.h"

#include "FileDeletion.h"
#include "RenameNoReplace.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool IsMoveTemporary(std::string_view paName) {
    if (paName.size() <= TemporaryStart.size() + TemporaryEnd.size() ||
        paName.substr(0, TemporaryStart.size()) != TemporaryStart ||
        paName.substr(paName.size() - TemporaryEnd.size()) != TemporaryEnd) {
        return false;
    }
    const std::string_view middle = paName.substr(
        TemporaryStart.size(), paName.size() - TemporaryStart.size() - TemporaryEnd.size());
    return std::all_of(middle.begin(), middle.end(), [](char paCharacter) {
        return (paCharacter >= '0' && paCharacter <= '9') ||
               (paCharacter >= 'a' && paCharacter <= 'z') || paCharacter == '-';
    });
}

namespace {

// Bytes copied per read: a description or a still in one go, a clip in a few.
constexpr std::size_t CopyBlock = 256 * 1024;

// One file of a set on its way.
struct FileMove {
    Kind Which = Kind::Avi;
    std::string Name;      // in the source folder and, kept, in the target
    std::u16string Ending; // the path after its folder's '/'
    FileIdentity Filed;
    FileIdentity Placed;   // in the target, once there
    std::string Temporary; // across file systems: the copy's name in the target until renamed
    bool Renamed = false;  // stands at Name in the target
};

// One set on its way, and what became of it.
struct Job {
    std::unique_ptr<tGroup> Set;
    std::shared_ptr<const FolderHandle> Source;
    std::u16string SourceFolder; // the set's prefix up to its last '/'
    std::shared_ptr<const FolderHandle> Target;
    std::u16string TargetFolder; // what the prefix begins with in the target
    std::uint64_t TargetDevice = 0;
    std::vector<FileMove> Files; // those that stand, in kind order
    std::vector<UnmovedFile> Unmoved;
    std::size_t Count = 0; // files the set held when given, for the progress
    bool Stays = false;
    bool Across = false;
};

// Counts the files handled and tells the caller every so many.
class Progression {
public:
    Progression(const MoveOptions &paOptions, std::size_t paTotal)
        : fOptions(paOptions), fTotal(paTotal),
          fEvery(std::max<std::size_t>(1, paOptions.ProgressEvery)) {}

    // Effects: every file of paJob not yet counted is counted.
    void Settle(const Job &paJob) {
        fHandled += paJob.Count;
        if (!fOptions.Progress || fHandled == fReported) {
            return;
        }
        if (fHandled == fTotal || fHandled / fEvery != fReported / fEvery) {
            fReported = fHandled;
            fOptions.Progress(fHandled, fTotal);
        }
    }

private:
    const MoveOptions &fOptions;
    std::size_t fTotal;
    std::size_t fEvery;
    std::size_t fHandled = 0;
    std::size_t fReported = 0;
};

std::u16string PathIn(const std::u16string &paFolder, const FileMove &paFile) {
    return paFolder + paFile.Ending;
}

// Effects: paJob stays, with paError for the file paFile (in its source folder).
void Stay(Job &paJob, const FileMove &paFile, int paError) {
    paJob.Stays = true;
    paJob.Unmoved.push_back({PathIn(paJob.SourceFolder, paFile), paError});
}

// Effects: the folder paJob's set lies in, its files and whether each may go; paJob stays when
// one may not.
void Prepare(Job &paJob) {
    const tGroup &set = *paJob.Set;
    const std::size_t slash = set.Prefix().rfind(u'/');
    paJob.SourceFolder = slash == std::u16string::npos ? u"" : set.Prefix().substr(0, slash + 1);
    const std::size_t start = paJob.SourceFolder.size();
    for (const KindInfo &kind : Kinds) {
        if (set.HasFile(kind.Value)) {
            std::u16string ending = set.File(kind.Value).substr(start);
            FileMove file;
            file.Which = kind.Value;
            file.Name = Utf16ToUtf8(ending);
            file.Ending = std::move(ending);
            file.Filed = set.Identity(kind.Value);
            paJob.Files.push_back(std::move(file));
        }
    }
    const std::string folder = Utf16ToUtf8(paJob.SourceFolder);
    if (set.Folder() != nullptr && set.Folder()->Path() == folder) {
        paJob.Source = set.Folder();
    } else {
        int error = 0;
        paJob.Source = FolderHandle::Open(folder.empty() ? "." : folder, error);
        if (paJob.Source == nullptr) {
            for (const FileMove &file : paJob.Files) {
                Stay(paJob, file, error);
            }
            return;
        }
    }
    std::vector<FileMove> standing;
    for (FileMove &file : paJob.Files) {
        // A name with a '/' would reach into another folder, one with a NUL would be cut short.
        if (file.Name.empty() ||
            file.Name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
            Stay(paJob, file, EINVAL);
            continue;
        }
        struct stat status {};
        if (::fstatat(paJob.Source->Descriptor(), file.Name.c_str(), &status,
                      AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                // Gone since it was filed: the set goes without it.
                paJob.Unmoved.push_back({PathIn(paJob.SourceFolder, file), ENOENT});
            } else {
                Stay(paJob, file, errno);
            }
            continue;
        }
        if (!file.Filed.IsKnown() || IdentityOf(status) != file.Filed) {
            Stay(paJob, file, FileChanged);
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            Stay(paJob, file, NotRegularFile);
            continue;
        }
        struct stat taken {};
        if (::fstatat(paJob.Target->Descriptor(), file.Name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) ==
            0) {
            Stay(paJob, file, EEXIST);
            continue;
        }
        if (errno != ENOENT) {
            Stay(paJob, file, errno);
            continue;
        }
        paJob.Across =
            paJob.Across || static_cast<std::uint64_t>(status.st_dev) != paJob.TargetDevice;
        standing.push_back(std::move(file));
    }
    paJob.Files = std::move(standing);
    if (paJob.Files.empty()) {
        paJob.Stays = true;
    }
}

// Effects: a set to be copied may go only where its originals can be deleted afterwards, or it
// would end in both folders.
void CheckOriginalsDeletable(Job &paJob) {
    if (::faccessat(paJob.Source->Descriptor(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        for (const FileMove &file : paJob.Files) {
            Stay(paJob, file, error);
        }
    }
}

// Effects: renames every file of paJob back from the target to the source, as far as it got.
// A file that cannot go back stays in the target, reported, and leaves the set.
void RenameBack(Job &paJob) {
    for (FileMove &file : paJob.Files) {
        if (!file.Renamed) {
            continue;
        }
        const int error = RenameNoReplace(paJob.Target->Descriptor(), file.Name,
                                          paJob.Source->Descriptor(), file.Name);
        file.Renamed = false;
        if (error != 0) {
            paJob.Unmoved.push_back({PathIn(paJob.TargetFolder, file), error});
            paJob.Set->ClearFile(file.Which);
        }
    }
}

// Effects: within one file system, renames paJob's files into the target, all or none; a set
// whose files the kernel cannot rename there turns to copying.
void RenameWithin(Job &paJob) {
    for (FileMove &file : paJob.Files) {
        const int error = RenameNoReplace(paJob.Source->Descriptor(), file.Name,
                                          paJob.Target->Descriptor(), file.Name);
        if (error == EXDEV) {
            // Another mount of the same file system: the files are copied instead.
            RenameBack(paJob);
            paJob.Across = true;
            CheckOriginalsDeletable(paJob);
            return;
        }
        if (error != 0) {
            RenameBack(paJob);
            Stay(paJob, file, error);
            return;
        }
        file.Renamed = true;
        file.Placed = file.Filed;
    }
}

// Effects: a name for a copy under way that no other mover of this process takes.
std::string TemporaryName() {
    static std::atomic<unsigned long> counter{0};
    char middle[48];
    std::snprintf(middle, sizeof middle, "%lx-%lx", static_cast<unsigned long>(::getpid()),
                  counter.fetch_add(1, std::memory_order_relaxed));
    return std::string(TemporaryStart) + middle + std::string(TemporaryEnd);
}

// Effects: writes all of paCount bytes. Returns 0 or the errno value.
int WriteAll(WriteFunction paWrite, int paFile, const char *paBytes, std::size_t paCount) {
    while (paCount > 0) {
        const ssize_t written = paWrite(paFile, paBytes, paCount);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        paBytes += written;
        paCount -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int paDescriptor) : fDescriptor(paDescriptor) {}
    ~Descriptor() {
        if (fDescriptor >= 0) {
            ::close(fDescriptor);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fDescriptor; }
    // Effects: closes it now. Returns 0 or the errno value (a share reports late write errors).
    int Close() {
        const int result = ::close(fDescriptor);
        fDescriptor = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fDescriptor; // owned
};

// Effects: copies paFile of paJob under a temporary name into the target, with the original's
// mode and times, while the original is the file filed. Returns 0 or the reason; on failure no
// temporary is left.
int CopyToTemporary(const Job &paJob, FileMove &paFile, std::vector<char> &paBuffer,
                    WriteFunction paWrite) {
    Descriptor in(::openat(paJob.Source->Descriptor(), paFile.Name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.Get() < 0) {
        return errno == ELOOP ? NotRegularFile : errno;
    }
    struct stat original {};
    if (::fstat(in.Get(), &original) != 0) {
        return errno;
    }
    if (IdentityOf(original) != paFile.Filed) {
        return FileChanged;
    }
    if (!S_ISREG(original.st_mode)) {
        return NotRegularFile;
    }
    int created = -1;
    std::string temporary;
    do {
        temporary = TemporaryName();
        created = ::openat(paJob.Target->Descriptor(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (created < 0 && errno == EEXIST);
    if (created < 0) {
        return errno;
    }
    Descriptor out(created);
    const auto fail = [&](int paError) {
        ::unlinkat(paJob.Target->Descriptor(), temporary.c_str(), 0);
        return paError;
    };
    std::uint64_t copied = 0;
    for (;;) {
        const ssize_t read = ::read(in.Get(), paBuffer.data(), paBuffer.size());
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (read == 0) {
            break;
        }
        if (const int error =
                WriteAll(paWrite, out.Get(), paBuffer.data(), static_cast<std::size_t>(read))) {
            return fail(error);
        }
        copied += static_cast<std::uint64_t>(read);
    }
    struct stat copy {};
    if (::fstat(out.Get(), &copy) != 0) {
        return fail(errno);
    }
    // A file still being written by the recorder is not the one filed any more.
    struct stat after {};
    if (::fstat(in.Get(), &after) != 0 || after.st_size != original.st_size ||
        copied != static_cast<std::uint64_t>(original.st_size)) {
        return fail(FileChanged);
    }
    if (copy.st_size != original.st_size) {
        return fail(EIO);
    }
    const struct timespec times[2] = {original.st_atim, original.st_mtim};
    if (::fchmod(out.Get(), original.st_mode & 0777) != 0 || ::futimens(out.Get(), times) != 0) {
        return fail(errno);
    }
    if (const int error = out.Close()) {
        return fail(error);
    }
    paFile.Temporary = std::move(temporary);
    paFile.Placed = IdentityOf(copy);
    return 0;
}

// Effects: removes what paJob put into the target, copies in place and temporaries alike.
void RemoveCopies(Job &paJob) {
    for (FileMove &file : paJob.Files) {
        if (file.Renamed) {
            DeleteFileIn(paJob.Target->Descriptor(), file.Name, file.Placed);
            file.Renamed = false;
        } else if (!file.Temporary.empty()) {
            ::unlinkat(paJob.Target->Descriptor(), file.Temporary.c_str(), 0);
        }
        file.Temporary.clear();
    }
}

// Effects: paJob stays, its copies removed, with paError for every file.
void StayWithCopiesRemoved(Job &paJob, int paError) {
    RemoveCopies(paJob);
    for (const FileMove &file : paJob.Files) {
        Stay(paJob, file, paError);
    }
}

// Effects: paCall on a readable descriptor of each distinct target of paJobs that still go;
// every job of a target where it fails stays with the reason.
template <typename Call> void EachTarget(std::vector<Job *> &paJobs, Call paCall) {
    std::vector<const FolderHandle *> done;
    for (Job *job : paJobs) {
        const FolderHandle *target = job->Target.get();
        if (job->Stays || std::find(done.begin(), done.end(), target) != done.end()) {
            continue;
        }
        done.push_back(target);
        // syncfs and fsync refuse the lookup-only descriptor the handle holds.
        Descriptor folder(::openat(target->Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int error = folder.Get() < 0 ? errno : paCall(folder.Get()) != 0 ? errno : 0;
        if (error != 0) {
            for (Job *other : paJobs) {
                if (!other->Stays && other->Target.get() == target) {
                    StayWithCopiesRemoved(*other, error);
                }
            }
        }
    }
}

// Effects: the sets of paJobs, each across file systems, copied, flushed, renamed into place
// and flushed again, and only then their originals deleted.
void CopyAcross(std::vector<Job *> &paJobs, Progression &paProgress, WriteFunction paWrite) {
    std::vector<char> buffer(CopyBlock);
    for (Job *job : paJobs) {
        for (FileMove &file : job->Files) {
            if (const int error = CopyToTemporary(*job, file, buffer, paWrite)) {
                RemoveCopies(*job);
                Stay(*job, file, error);
                break;
            }
        }
        paProgress.Settle(*job);
    }
    EachTarget(paJobs, [](int paFolder) { return ::syncfs(paFolder); });
    for (Job *job : paJobs) {
        if (job->Stays) {
            continue;
        }
        for (FileMove &file : job->Files) {
            const int error = RenameNoReplace(job->Target->Descriptor(), file.Temporary,
                                              job->Target->Descriptor(), file.Name);
            if (error != 0) {
                RemoveCopies(*job);
                Stay(*job, file, error);
                break;
            }
            file.Renamed = true;
            file.Temporary.clear();
        }
    }
    EachTarget(paJobs, [](int paFolder) { return ::fsync(paFolder); });
    for (Job *job : paJobs) {
        if (job->Stays) {
            continue;
        }
        for (const FileMove &file : job->Files) {
            if (const int error = DeleteFileIn(job->Source->Descriptor(), file.Name, file.Filed)) {
                job->Unmoved.push_back({PathIn(job->SourceFolder, file), error});
            }
        }
    }
}

// Effects: moves the set of each job to its target. Returns what became of each, in order.
std::vector<SetMove> Run(std::vector<Job> paJobs, const MoveOptions &paOptions) {
    std::size_t total = 0;
    for (const Job &job : paJobs) {
        total += job.Count;
    }
    Progression progress(paOptions, total);
    std::vector<Job *> across;
    for (Job &job : paJobs) {
        if (!job.Stays) {
            Prepare(job);
        }
        if (!job.Stays && job.Across) {
            CheckOriginalsDeletable(job);
        } else if (!job.Stays) {
            RenameWithin(job);
        }
        if (!job.Stays && job.Across) {
            across.push_back(&job);
        } else {
            progress.Settle(job);
        }
    }
    CopyAcross(across, progress, paOptions.Write != nullptr ? paOptions.Write : ::write);

    std::vector<SetMove> moves;
    moves.reserve(paJobs.size());
    for (Job &job : paJobs) {
        SetMove move;
        move.Unmoved = std::move(job.Unmoved);
        if (job.Stays) {
            move.Set = std::move(job.Set);
        } else {
            const std::u16string &prefix = job.Set->Prefix();
            auto moved =
                std::make_unique<tGroup>(job.TargetFolder + prefix.substr(job.SourceFolder.size()));
            for (const FileMove &file : job.Files) {
                moved->SetFile(file.Which, PathIn(job.TargetFolder, file), file.Placed);
            }
            moved->SetFolder(job.Target);
            // The verdicts go with the set; the mark was the overview's, for the folder it left.
            moved->SetSeen(job.Set->IsSeen());
            moved->SetKept(job.Set->IsKept());
            move.Set = std::move(moved);
            move.Moved = true;
            move.From = std::move(job.Source);
            move.FromFolder = std::move(job.SourceFolder);
        }
        moves.push_back(std::move(move));
    }
    return moves;
}

// Effects: a job moving paSet to paTarget, known as paTargetFolder; none held: every file stays
// with paError.
Job MakeJob(std::unique_ptr<tGroup> paSet, std::shared_ptr<const FolderHandle> paTarget,
            std::u16string paTargetFolder, int paError) {
    Job job;
    job.Set = std::move(paSet);
    job.Count = static_cast<std::size_t>(job.Set->FileCount());
    job.TargetFolder = std::move(paTargetFolder);
    struct stat status {};
    if (paTarget != nullptr && ::fstat(paTarget->Descriptor(), &status) != 0) {
        paError = errno;
        paTarget = nullptr;
    }
    if (paTarget == nullptr) {
        job.Stays = true;
        for (const KindInfo &kind : Kinds) {
            if (job.Set->HasFile(kind.Value)) {
                job.Unmoved.push_back({job.Set->File(kind.Value), paError});
            }
        }
        return job;
    }
    job.TargetDevice = static_cast<std::uint64_t>(status.st_dev);
    job.Target = std::move(paTarget);
    return job;
}

} // namespace

std::vector<SetMove> MoveSets(std::vector<std::unique_ptr<tGroup>> paSets,
                              const std::string &paTarget, const MoveOptions &paOptions) {
    int error = 0;
    const std::shared_ptr<const FolderHandle> target = FolderHandle::Open(paTarget, error);
    const std::u16string folder = target != nullptr ? Utf8ToUtf16(target->Path()) : u"";
    std::vector<Job> jobs;
    jobs.reserve(paSets.size());
    for (std::unique_ptr<tGroup> &set : paSets) {
        jobs.push_back(MakeJob(std::move(set), target, folder, error));
    }
    return Run(std::move(jobs), paOptions);
}

std::vector<SetMove> UndoMove(std::vector<SetMove> paBatch, const MoveOptions &paOptions) {
    std::vector<Job> jobs;
    std::vector<std::size_t> moved; // the entries of paBatch that go back, by job
    for (std::size_t index = 0; index < paBatch.size(); ++index) {
        SetMove &entry = paBatch[index];
        if (entry.Moved && entry.Set != nullptr) {
            std::shared_ptr<const FolderHandle> from = entry.From;
            int error = ENOENT;
            if (from == nullptr) {
                from = FolderHandle::Open(Utf16ToUtf8(entry.FromFolder), error);
            }
            jobs.push_back(MakeJob(std::move(entry.Set), std::move(from), entry.FromFolder, error));
            moved.push_back(index);
        }
    }
    std::vector<SetMove> back = Run(std::move(jobs), paOptions);
    std::vector<SetMove> result(paBatch.size());
    for (std::size_t index = 0; index < paBatch.size(); ++index) {
        if (!paBatch[index].Moved) {
            result[index].Set = std::move(paBatch[index].Set);
        }
    }
    for (std::size_t job = 0; job < back.size(); ++job) {
        result[moved[job]] = std::move(back[job]);
    }
    return result;
}
