#pragma once
// What a song, script or skin names may only be read from inside the game
// folder (or the shipped folders of an installed game): a song folder shared
// by someone else must not reach the player's other files through "../", an
// absolute name or a symbolic link, and must not stall a load by naming a
// pipe or a device that never gives an end of file.
#include <string>
#include <string_view>

namespace kv {

struct ShippedFolders;

// The name with "\" as "/"; "" when it is absolute (also "C:..." and a
// leading "\") or any of its components is "..".
std::string RelativeContentPath(std::string_view name);

// True when the real path (links already followed) lies in the folder or is
// it; the folder's own real path is taken. False for "" and a missing folder.
bool RealPathInside(const std::string& real, const std::string& folder);

enum class ContentKind { kFile, kFolder, kFileOrFolder };

// Why the path may not be opened as that kind, or "" when it may: "not
// found", "outside the game folder" (its real path, links followed, lies
// outside the working folder and the shipped folders), "not a regular file"
// (a pipe, a device, a socket, or a folder where a file is wanted), "not a
// folder".
// namedFolder, when given, is one more folder whose files count as inside:
// the song folder a person named to kvrtool from elsewhere.
std::string ContentRefusal(const std::string& path, ContentKind kind, const std::string& namedFolder = {});
std::string ContentRefusal(const std::string& path, ContentKind kind, const ShippedFolders& shipped,
                           const std::string& namedFolder = {});

// The kind check alone, for a path a person named (kvrtool's files, a song
// given for test play): "not found", "not a regular file", "not a folder".
std::string FileKindRefusal(const std::string& path, ContentKind kind);

// ContentRefusal of the program's own folders; a refusal is logged as
// "Refused <what> '<path>': <reason>" and gives false.
bool ContentMayOpen(const std::string& path, ContentKind kind, std::string_view what);
// The same for a path that may be missing: true (and logged) only when it is
// there and refused; a missing one is left to its opener to tell.
bool ContentRefused(const std::string& path, ContentKind kind, std::string_view what,
                    const std::string& namedFolder = {});

}  // namespace kv
