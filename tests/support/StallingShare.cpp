#define FUSE_USE_VERSION 314
#include "StallingShare.h"

#include "ShareHolds.h"
#include "ShareMirror.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fuse_lowlevel.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// How long unmounting waits for files the test still has open through the share; past it the
// share is detached and those files fail.
constexpr std::chrono::seconds UnmountDeadline(10);
constexpr std::chrono::milliseconds UnmountRetry(10);
constexpr char Device[] = "/dev/fuse";
constexpr char Mounter[] = "fusermount3";

std::string Bytes(const QString &paName) {
    return QFile::encodeName(paName).toStdString();
}

QString SystemReason(int paError) {
    return qt_error_string(paError);
}

// A folder for temporary mount points whose path holds no underscore, so that the sets filed
// beneath it take their prefixes from the names the test chooses.
QString MountBase() {
    const QString temporary = QDir::tempPath();
    return temporary.contains(u'_') ? QStringLiteral("/tmp") : temporary;
}

} // namespace

StallingShare::StallingShare(const QString &paBacking) : fHolds(std::make_unique<ShareHolds>()) {
    if (!Mount(paBacking))
        Unmount();
}

StallingShare::~StallingShare() {
    Unmount();
}

bool StallingShare::Mount(const QString &paBacking) {
    fBacking = ::open(QFile::encodeName(paBacking).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fBacking < 0) {
        fReason = QStringLiteral("Cannot open the folder \"%1\" to share: %2")
                      .arg(paBacking, SystemReason(errno));
        return false;
    }
    std::string pattern = Bytes(MountBase()) + "/orvanta-share-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        fReason = QStringLiteral("Cannot make a mount folder under \"%1\": %2")
                      .arg(MountBase(), SystemReason(errno));
        return false;
    }
    fMountPoint = pattern;
    // libfuse only prints its reasons; these are the usual ones, told before it is asked.
    if (const int device = ::open(Device, O_RDWR | O_CLOEXEC); device >= 0) {
        ::close(device);
    } else {
        fReason = QStringLiteral("Cannot open %1: %2").arg(Device, SystemReason(errno));
        return false;
    }
    if (::geteuid() != 0 && QStandardPaths::findExecutable(Mounter).isEmpty()) {
        fReason = QStringLiteral("%1 is not installed (Debian package fuse3)").arg(Mounter);
        return false;
    }
    fWake = ::eventfd(0, EFD_CLOEXEC);
    if (fWake < 0) {
        fReason = QStringLiteral("Cannot make an event descriptor: %1").arg(SystemReason(errno));
        return false;
    }

    fMirror = std::make_unique<ShareMirror>(fBacking, *fHolds);
    char program[] = "orvanta-share";
    char option[] = "-o";
    char names[] = "fsname=orvanta-share,subtype=orvanta-share";
    char *arguments[] = {program, option, names, nullptr};
    fuse_args parsed = FUSE_ARGS_INIT(3, arguments);
    fuse_session *session = fuse_session_new(&parsed, &ShareMirror::Operations(),
                                             sizeof(fuse_lowlevel_ops), fMirror.get());
    fuse_opt_free_args(&parsed);
    if (session == nullptr) {
        fReason = QStringLiteral("libfuse refused to make a session (see the standard error)");
        return false;
    }
    if (fuse_session_mount(session, fMountPoint.c_str()) != 0) {
        fuse_session_destroy(session);
        fReason = QStringLiteral("libfuse could not mount at \"%1\" (see the standard error)")
                      .arg(MountPoint());
        return false;
    }
    fSession = session;
    fServer = std::thread(&StallingShare::Serve, this);
    return true;
}

// Held requests are answered later by whoever releases them, so one thread serves all others.
void StallingShare::Serve() {
    fuse_buf buffer{};
    pollfd watched[] = {{fuse_session_fd(fSession), POLLIN, 0}, {fWake, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0)
            break;
        const int received = fuse_session_receive_buf(fSession, &buffer);
        if (received == -EINTR || received == -EAGAIN)
            continue;
        // -ENODEV: the share was unmounted.
        if (received <= 0)
            break;
        fuse_session_process_buf(fSession, &buffer);
    }
    std::free(buffer.mem);
}

void StallingShare::Unmount() {
    if (fSession != nullptr) {
        fHolds->ReleaseAll();
        // Only root may unmount directly; the rest go through fusermount3, which detaches.
        if (::geteuid() == 0) {
            const auto deadline = std::chrono::steady_clock::now() + UnmountDeadline;
            while (::umount2(fMountPoint.c_str(), 0) != 0 && errno == EBUSY &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(UnmountRetry);
        }
        const std::uint64_t stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(fWake, &stop, sizeof stop);
        fServer.join();
        // Closes the device first, which fails whatever the kernel still asks of the share, then
        // detaches it if it is still mounted.
        fuse_session_unmount(fSession);
        fuse_session_destroy(fSession);
        fSession = nullptr;
    }
    fMirror.reset();
    if (fWake >= 0)
        ::close(fWake);
    fWake = -1;
    if (fBacking >= 0)
        ::close(fBacking);
    fBacking = -1;
    if (!fMountPoint.empty())
        ::rmdir(fMountPoint.c_str());
    fMountPoint.clear();
}

QString StallingShare::MountPoint() const {
    return QFile::decodeName(fMountPoint.c_str());
}

QString StallingShare::Path(const QString &paName) const {
    return MountPoint() + u'/' + paName;
}

void StallingShare::HoldReads(const QString &paName) {
    fHolds->Hold(Bytes(paName), ShareOperation::Read);
}

void StallingShare::HoldDeletions(const QString &paName) {
    fHolds->Hold(Bytes(paName), ShareOperation::Deletion);
}

void StallingShare::Release(const QString &paName) {
    fHolds->Release(Bytes(paName));
}

void StallingShare::ReleaseAll() {
    fHolds->ReleaseAll();
}

int StallingShare::Waiting(const QString &paName) const {
    return fHolds->Waiting(Bytes(paName));
}

int StallingShare::Deletions(const QString &paName) const {
    return fHolds->Deletions(Bytes(paName));
}
