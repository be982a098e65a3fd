/*
 * Puts an image into an X pixmap, through memory shared with the server where that works and by
 * PutImage requests otherwise. SharingQuestion sends its query when made and collects the reply in
 * Answer, whose result reaches the ServerPicture constructor as paShared. The constructor tries
 * MakeShared first and falls back to Send; both create the pixmap under the same id, so a failed
 * MakeShared must leave that id free.
 */
#include "ServerPicture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The bytes of a PutImage request before its pixels.
constexpr std::uint32_t kPutImageHeaderBytes = 24;

} // namespace

SharingQuestion::SharingQuestion(xcb_connection_t *paConnection) : fConnection(paConnection) {
    // Qt has asked about the extension already, so this is known without a round trip.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(fConnection, &xcb_shm_id);
    // Without the extension no query goes out and fAsked stays false, so Answer returns false
    // without waiting.
    if (extension == nullptr || extension->present == 0)
        return;
    fCookie = xcb_shm_query_version(fConnection);
    fAsked = true;
}

bool SharingQuestion::Answer() {
    if (!fAsked)
        return false;
    // A reply can be collected only once, so a second call returns false whatever the first one
    // said.
    fAsked = false;
    xcb_shm_query_version_reply_t *version =
        xcb_shm_query_version_reply(fConnection, fCookie, nullptr);
    // Memory goes to the server as a file descriptor from version 1.2 on.
    const bool shares = version != nullptr && version->shared_pixmaps != 0 &&
                        version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP &&
                        (version->major_version > 1 ||
                         (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return shares;
}

ServerPicture::ServerPicture(xcb_connection_t *paConnection, xcb_window_t paWindow,
                             std::uint8_t paDepth, const QImage &paWords, bool paShared)
    : fConnection(paConnection), fPixmap(xcb_generate_id(paConnection)) {
    if (!paShared || !MakeShared(paWindow, paDepth, paWords))
        Send(paWindow, paDepth, paWords);
}

ServerPicture::~ServerPicture() {
    xcb_free_pixmap(fConnection, fPixmap);
    if (fSegment != 0)
        xcb_shm_detach(fConnection, fSegment);
    // This drops only our own mapping; the server mapped the descriptor for itself, so the
    // requests above may still be waiting to be sent.
    if (fMemory != nullptr)
        ::munmap(fMemory, fBytes);
}

bool ServerPicture::MakeShared(xcb_window_t paWindow, std::uint8_t paDepth, const QImage &paWords) {
    const auto rowBytes = static_cast<std::size_t>(paWords.width()) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(paWords.height());
    const int file = ::memfd_create("orvanta-first-frame", MFD_CLOEXEC);
    if (file < 0)
        return false;
    // A new memory file is empty and must grow to its full size before its pages can be touched. A
    // failed resize takes the same way out as a failed mapping.
    void *memory = ::ftruncate(file, static_cast<off_t>(bytes)) == 0
                       ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        ::close(file);
        return false;
    }
    fMemory = memory;
    fBytes = bytes;
    // Rows are packed here without gaps, while the image may pad its own, so they are copied one
    // at a time.
    for (int row = 0; row < paWords.height(); ++row)
        std::memcpy(static_cast<char *>(fMemory) + rowBytes * static_cast<std::size_t>(row),
                    paWords.constScanLine(row), rowBytes);
    fSegment = xcb_generate_id(fConnection);
    // The connection closes the descriptor once it is sent. Checked, so that a server that will
    // not map the memory leaves the pixels to be sent instead.
    const xcb_void_cookie_t attached = xcb_shm_attach_fd_checked(fConnection, fSegment, file, 0);
    // Sent before the attach is checked, so that one wait serves both answers.
    const xcb_void_cookie_t made = xcb_shm_create_pixmap_checked(
        fConnection, fPixmap, paWindow, static_cast<std::uint16_t>(paWords.width()),
        static_cast<std::uint16_t>(paWords.height()), paDepth, fSegment, 0);
    xcb_generic_error_t *attachError = xcb_request_check(fConnection, attached);
    xcb_generic_error_t *makeError = xcb_request_check(fConnection, made);
    const bool isAttached = attachError == nullptr;
    const bool isMade = makeError == nullptr;
    std::free(attachError);
    std::free(makeError);
    if (isAttached && isMade)
        return true;
    // Send will create its pixmap under this same id.
    if (isMade)
        xcb_free_pixmap(fConnection, fPixmap);
    if (isAttached)
        xcb_shm_detach(fConnection, fSegment);
    // Zero makes Shared() report false and keeps the destructor from detaching; the null pointer
    // below keeps it from unmapping twice.
    fSegment = 0;
    ::munmap(fMemory, fBytes);
    fMemory = nullptr;
    return false;
}

void ServerPicture::Send(xcb_window_t paWindow, std::uint8_t paDepth, const QImage &paWords) {
    xcb_create_pixmap(fConnection, paDepth, fPixmap, paWindow,
                      static_cast<std::uint16_t>(paWords.width()),
                      static_cast<std::uint16_t>(paWords.height()));
    const xcb_gcontext_t context = xcb_generate_id(fConnection);
    xcb_create_gc(fConnection, context, fPixmap, 0, nullptr);
    // As many rows a request as the server takes.
    const std::uint64_t requestBytes =
        std::uint64_t{xcb_get_maximum_request_length(fConnection)} * 4;
    const auto stride = static_cast<std::uint64_t>(paWords.bytesPerLine());
    // With a limit of 262,140 bytes and rows of 7,680, (262,140 - 24) / 7,680 gives 34 rows. The
    // inner min keeps the unsigned subtraction from wrapping, and the lower bound of 1 keeps the
    // loop moving.
    const int rowsEach = static_cast<int>(std::clamp<std::uint64_t>(
        (requestBytes - std::min(requestBytes, std::uint64_t{kPutImageHeaderBytes})) / stride, 1,
        static_cast<std::uint64_t>(paWords.height())));
    for (int row = 0; row < paWords.height(); row += rowsEach) {
        // The last request carries what is left: 1,080 rows at 34 each make 31 full requests and
        // one of 26.
        const int rows = std::min(rowsEach, paWords.height() - row);
        xcb_put_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, fPixmap, context,
                      static_cast<std::uint16_t>(paWords.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(row), 0, paDepth,
                      static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(rows),
                      paWords.constScanLine(row));
    }
    xcb_free_gc(fConnection, context);
}
