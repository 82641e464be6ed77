#pragma once
// Paths read from content files (song files, courses, scripts) were written on
// systems with "\" separators and case-insensitive names. These helpers turn
// them into paths that open here.
#include <string>
#include <string_view>

namespace kv {

struct ShippedFolders;

// Every "\" becomes "/".
std::string ContentPath(std::string_view path);

// ContentPath, then: when the path does not exist with its exact case, each
// component is looked up in its folder ignoring ASCII case (exact matches
// first, then the first case-insensitive match in name order). Returns the
// path that exists. A relative path found nowhere in the game folder is looked
// up the same way in the shipped folders (platform/shipped_content.h) and
// their path is returned when it exists there. Otherwise the ContentPath form
// comes back unchanged.
std::string ResolvePath(std::string_view path);
// The same with the shipped folders given (the game's own are the program's).
std::string ResolvePath(std::string_view path, const ShippedFolders& shipped);

// True when the name's extension (after its last ".") equals ext, ignoring
// ASCII case. ext is given without the dot ("kvr").
bool ExtensionIs(std::string_view name, std::string_view ext);

// ASCII case-insensitive equality.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv
