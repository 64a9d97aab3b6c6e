// The file that a path of an overlay mount's merged view is in one of the
// overlay's folders (its upper folder once copied up, else a lower one).
#pragma once

#include <sys/stat.h>

#include <string>

namespace quillet {

// Fills `real` with the status of the regular file `path` (whose status is
// `info`) is through an overlay mount; false when `path` is on no overlay or
// its file cannot be found.
bool OverlayUnderlyingFile(const std::string& path, const struct stat& info, struct stat& real);

}  // namespace quillet
