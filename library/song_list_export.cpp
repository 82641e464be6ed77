/*
 * Builds the song list as one HTML page in memory and then writes it to a file. writeSongList
 * rebuilds the collection list from the context and hands it to SongListHtml together with the
 * context's table, because collections refer to songs by their index in the table. SongListHtml
 * writes a linked list of collection names, then one table per collection, with a picture row and
 * a spacer row for each song. Names reach the page through one of two escapers: a loose one for
 * visible text and a strict one for image paths.
 */
#include "library/song_list_export.h"

#include <cstdint>
#include <cstdio>
#include <span>

#include "common/run_time_settings.h"
#include "library/chart_index.h"
#include "library/collections.h"
#include "library/song_table.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

// Takes an unsigned char so that bytes above 127 come out as 128 to 255 and not as negative
// numbers: byte 0xE9 is written as 233.
void AppendReference(std::string& out, unsigned char byte) {
  out += "&#";
  out += std::to_string(static_cast<int>(byte));
  out += ';';
}

// An allow-list: whatever is not named here gets escaped. The apostrophe has to stay off it, since
// the image path sits inside a single-quoted attribute.
bool PathByteAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '/' || c == '+';
}

// " <B>n</B> " or " - " for each rating, "/" between them.
std::string RatingLine(const Song& song, const char* label, int panels, int ratings) {
  std::string line = label;
  for (int d = 0; d < ratings; ++d) {
    const int rating = song.feet[static_cast<std::size_t>(FeetIndex(panels, d))];
    if (d > 0) line += '/';
    // Ratings 3, 0, 7 come out as 3 / - / 7 with the numbers in bold, so a missing rating still
    // holds its place.
    line += rating >= 1 ? " <B>" + std::to_string(rating) + "</B> " : std::string(" - ");
  }
  return line;
}

int RatingSum(const Song& song, int panels, int ratings) {
  int sum = 0;
  for (int d = 0; d < ratings; ++d) sum += song.feet[static_cast<std::size_t>(FeetIndex(panels, d))];
  return sum;
}

void AppendSongRow(std::string& out, const Song& song) {
  // The path is relative, so the pictures show only when the page lies beside the Songs folder.
  out += "<TR><TD width=200 align=right valign=top><IMG src='Songs/";
  out += EscapeHtmlPath(song.group + "/" + song.folder + "/" + song.backgroundFile);
  out += "' width=128 height=96 border=1></TD>\n";
  out += "    <TD nowrap><P><B>" + EscapeHtmlText(song.title) + "<BR>\n";
  out += "        <SMALL>" + EscapeHtmlText(song.artist) + "</SMALL></B><BR>\n";
  char bpm[64];
  // The fixed text takes 33 of the 63 usable characters, which leaves 30 for the number. Widening
  // the markup here means enlarging the buffer too, or the closing tags may be cut off.
  std::snprintf(bpm, sizeof bpm, "        <SMALL>BPM: %.2f</SMALL></P>\n", song.bpm);
  out += bpm;
  out += "        <P><SMALL>";
  // A play style whose ratings add up to 0 gets no line at all.
  if (RatingSum(song, 4, 4) > 0) out += RatingLine(song, "SINGLE: ", 4, 4) + "<BR>        \n";
  if (RatingSum(song, 8, 4) > 0) out += RatingLine(song, "DOUBLE: ", 8, 4) + "<BR>        \n";
  if (RatingSum(song, 6, 3) > 0) out += RatingLine(song, "SOLO: ", 6, 3);
  out += "</SMALL></P></TD></TR>\n";
  out += "<TR><TD colspan=2><SMALL>&nbsp;</SMALL></TD></TR>\n";
}

}  // namespace

std::string EscapeHtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Quotes too: a name must not be able to end an attribute either.
    if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') {
      AppendReference(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string EscapeHtmlPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (PathByteAsIs(c)) {
      out += ch;
    } else {
      AppendReference(out, c);
    }
  }
  return out;
}

std::string SongListHtml(const SongTable& table, const CollectionList& collections) {
  std::string out =
      "<HTML>\n<HEAD>\n<TITLE>KVR2 Songlist</TITLE>\n</HEAD>\n"
      "<BODY><FONT face='verdana, geneva, arial, sans-serif'>\n"
      "<P><H3>KVR2 Songlist</H3></P>\n"
      "<P>Collections:<UL>\n";
  for (int i = 0; i < collections.Count(); ++i) {
    // Links and anchors are numbered by position, so two collections with the same name still get
    // separate targets. The "col" prefix must match the anchors written in the second loop.
    out += "<LI> <A href='#col" + std::to_string(i) + "'>" +
           EscapeHtmlText(collections.collections[static_cast<std::size_t>(i)].name) + "</A>\n";
  }
  out += "</UL></P>\n";
  out += "<P>" + std::to_string(table.Count()) + " Songs total</P>\n";
  for (int i = 0; i < collections.Count(); ++i) {
    const Collection& collection = collections.collections[static_cast<std::size_t>(i)];
    out += "<P><B><FONT size='+1'><A name='col" + std::to_string(i) + "'>" + EscapeHtmlText(collection.name) +
           "</A></FONT></B><BR><SMALL>(" + std::to_string(collection.Count()) + " songs)<BR>&nbsp;</SMALL><BR>\n";
    out += "<TABLE cellspacing=0 cellpadding=3 border=0>\n";
    for (const int index : collection.songs) {
      if (index < 0 || index >= table.Count()) continue;  // no roulette entries in this list
      AppendSongRow(out, table.songs[static_cast<std::size_t>(index)]);
    }
    out += "</TABLE></P>\n";
  }
  out += "</FONT>\n</HTML>\n";
  return out;
}

int writeSongList(const std::string& path, CollectionList& collections, CollectionContext& context) {
  // Without a table nothing has been touched yet. Past this point the sort method stays 0 and the
  // caller's collections stay rebuilt after the return.
  if (context.table == nullptr) return 0;
  if (context.runTime != nullptr) context.runTime->currentSortMethod = 0;
  BuildCollections(collections, context, BuildRequest{});
  const std::string page = SongListHtml(*context.table, collections);
  // Only a view of the page's own buffer, so the page must stay alive and unchanged until the
  // write returns.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.data());
  return WriteFileSafely(path, std::span<const std::uint8_t>(bytes, page.size())) ? 1 : 0;
}

}  // namespace kv
