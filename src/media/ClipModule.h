#pragma once

#include <QString>

// Returns: where the media device module stands: beside the installed program, or in the build
// tree.
QString ClipModulePath();
