#pragma once

#include "ReviewState.h"

#include <string>

// Effects: a review of paFolder with paCount marked sets named as a recorder names them
// ("cam07_20261214-083000"), seen, kept or both by turns, the shown set among them, and fit and
// the panel on when paVariant is odd; another paVariant marks the same names otherwise.
ReviewState ManySetsReview(const std::string &paFolder, int paCount, int paVariant = 0);
