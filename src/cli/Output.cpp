/*
 * Gathers text and passes it to a C stream in blocks, remembering any failure until Finish reports
 * it.
 */
#include "Output.h"

namespace {

constexpr std::size_t blockSize = 1 << 16;

} // namespace

void Output::WriteWhenFull() {
    if (fText.size() >= blockSize) {
        Write();
    }
}

bool Output::Finish() {
    Write();
    if (std::fflush(fStream) != 0) {
        fFailed = true;
    }
    return !fFailed;
}

void Output::Write() {
    if (!fText.empty() && std::fwrite(fText.data(), 1, fText.size(), fStream) != fText.size()) {
        fFailed = true;
    }
    // Dropped even after a failed write, so no text repeats.
    fText.clear();
}
