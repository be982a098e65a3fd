#pragma once

#include "GroupCollection.h"
#include "SetFiling.h"

#include <string>
#include <vector>

// The sets a batch was filed into, one line each as the scripts show them: the prefix, whether
// the set is complete, and the file of each kind; then each file passed over and the file that
// replaced it. SetFiling and the window's collection describe alike when they filed alike.
std::vector<std::string> Describe(const SetFiling &paFiling);
std::vector<std::string> Describe(const GroupCollection &paCollection,
                                  const std::vector<PassedOverFile> &paPassedOver);
