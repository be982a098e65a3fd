// Reads arbitrary bytes as a review's file. Whatever they hold, reading must neither crash nor
// throw; a review it reads must name only sets within its folder, and written out and read again
// it must be the same review, or the run aborts.

#include "ReviewState.h"
#include "ReviewStateText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const ReviewStateReading reading =
        ReadReviewStateText(std::string_view(reinterpret_cast<const char *>(paData), paSize));
    if (reading.What != ReviewStateReading::Outcome::Read) {
        if (reading.Reason.empty() || !reading.State.Marks().empty()) {
            std::abort();
        }
        return 0;
    }
    for (const auto &[name, marks] : reading.State.Marks()) {
        if (!IsSetName(name) || marks.IsEmpty()) {
            std::abort();
        }
    }
    const ReviewStateReading again = ReadReviewStateText(ReviewStateText(reading.State));
    if (again.What != ReviewStateReading::Outcome::Read || again.State != reading.State) {
        std::abort();
    }
    return 0;
}
