#pragma once

#include "ClipDevice.h"

#include <gst/gst.h>

// Counts what a clip allocates that must go when it closes: its pipeline, until GStreamer itself
// finalizes it wherever the last reference was held, and the frames handed to the player.

// Effects: paPipeline counts as alive until it is finalized.
void CountPipeline(GstElement *paPipeline);
// Effects: one frame more made (paMade) or one fewer.
void CountFrame(bool paMade);
// Returns: the pipelines and frames alive now.
ClipObjectCounts LiveClipObjects();
