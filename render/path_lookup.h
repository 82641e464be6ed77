#pragma once
// Content comes from case-insensitive file systems: a path that does not
// exist as written is resolved one component at a time, ignoring case.
// (Kept for callers of the renderer's earlier name; the platform layer does
// the work.)
#include <string>

#include "platform/path_resolve.h"

namespace kv {

// The existing path that matches ignoring case, or the path unchanged.
inline std::string ResolvePathIgnoringCase(const std::string& path) { return ResolvePath(path); }

}  // namespace kv
