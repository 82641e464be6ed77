#pragma once
// The HTML song list (kvr2-songlist.html): every song of the table grouped as
// song select's "All Music" groups them (by folder, or by genre when "Sort By"
// is GENRE), so that the players can browse the library outside the game.
// Titles, artists and folder names come from song files and folder names, so
// every one of them is escaped before it reaches the page.
#include <string>
#include <string_view>

namespace kv {

struct CollectionContext;
struct CollectionList;
struct SongTable;

inline constexpr const char* kSongListFile = "kvr2-songlist.html";

// Text for the page: "&", "<", ">", quotes and control bytes as "&#%d;".
std::string EscapeHtmlText(std::string_view text);
// An image path: letters, digits and "-._/+" as they are, every other byte
// (the space included) as "&#%d;" of its value 0..255.
std::string EscapeHtmlPath(std::string_view path);

// The whole page for the table and a collection list built from it.
std::string SongListHtml(const SongTable& table, const CollectionList& collections);

// Sets the current sort method to 0, builds the collection list of every
// song (mode 0, no roulette), and replaces the file at path with the page
// (a new file renamed over the old one). Returns 1 when the file was written,
// 0 when it could not be (nothing else changes then).
int writeSongList(const std::string& path, CollectionList& collections, CollectionContext& context);

}  // namespace kv
