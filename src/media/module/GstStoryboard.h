#pragma once

#include "ClipDevice.h"

// Effects: reads paRequest's frames from a pipeline of its own, seeking to each in turn; see
// ReadStoryboardFunction. Waits on the file as long as it takes.
bool ReadStoryboard(const StoryboardRequest &paRequest, ClipFailure &paFailure);
