#pragma once

#include "ClipDevice.h"

// Effects: reads paRequest's frames from a pipeline of its own, seeking to each in turn, or, where
// the clip's key frames lie further apart than the frames, decoding forward to each; see
// ReadStoryboardFunction. Waits on the file as long as it takes.
bool ReadStoryboard(const StoryboardRequest &paRequest, ClipFailure &paFailure);
