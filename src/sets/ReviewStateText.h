#pragma once

#include "ReviewState.h"

#include <cstddef>
#include <string>
#include <string_view>

// A review's file, text in lines:
//   orvanta-review 1
//   folder /full/path/
//   shown NAME          (the name empty for none)
//   fit 0|1
//   panel 0|1
//   set FLAGS NAME      (one a marked set, by name; FLAGS "s-", "-k" or "sk": seen, kept)
//   end
// Paths and names are bytes, with '\' written "\\" and every control byte (below 0x20, and
// 0x7F) "\xNN", so that each stays on its line. The closing "end" tells a whole file from one
// cut short.

// The first line's word; a space and the version follow it.
inline constexpr std::string_view ReviewStateMagic = "orvanta-review";
// The version this program writes and reads.
inline constexpr int ReviewStateVersion = 1;
// The largest review file read; a larger one is damaged, whatever it holds.
inline constexpr std::size_t MaxReviewStateBytes = std::size_t{16} << 20;

// Effects: paState as its file holds it, the sets in byte order of their names.
std::string ReviewStateText(const ReviewState &paState);

// What reading a review's text gave.
struct ReviewStateReading {
    enum class Outcome { Read, Damaged, OtherVersion };
    Outcome What = Outcome::Damaged;
    ReviewState State;  // Read: the review; otherwise empty
    std::string Reason; // Damaged and OtherVersion: why it was not read, in a few words
};

// Effects: the review that paText holds, or why it holds none this version can take: any bytes
// are damaged unless they are exactly the form above, every name a set name (IsSetName), no set
// named twice, the folder full and at most MaxFolderPathBytes. Throws nothing but bad_alloc.
ReviewStateReading ReadReviewStateText(std::string_view paText);
