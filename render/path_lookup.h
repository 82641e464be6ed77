#pragma once
// Content comes from case-insensitive file systems: a path that does not
// exist as written is resolved one component at a time, ignoring case.
#include <string>

namespace kv {

// The existing path that matches ignoring case, or the path unchanged.
std::string ResolvePathIgnoringCase(const std::string& path);

}  // namespace kv
