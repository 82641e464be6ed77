/*
 * Checks the HTML song list: how texts are escaped, which sections and rating lines the page
 * holds, and how it reaches the disk. Library fills a SongTable in memory, BuildCollections groups
 * its songs by the chosen sort, and SongListHtml turns the table and the collections into the page
 * text. Page runs this chain, so settings must be changed before it is called. The last test
 * compares the file left by writeSongList with a page made from the same table and list.
 */
#include "library/song_list_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/run_time_settings.h"
#include "common/settings.h"
#include "library/collections.h"
#include "library/records.h"
#include "library/song_table.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

struct EscapeCase {
  const char* input;
  const char* text;
  const char* path;
};

// Both forms turn angle brackets, ampersands and quotes into decimal references. The path form
// does the same to blanks and to bytes above 127, so 0xE9 becomes number 233, while the text form
// passes that byte through.
TEST(SongListEscape, TextAndPathForms) {
  const EscapeCase cases[] = {
      {"plain", "plain", "plain"},
      {"<b>&", "&#60;b&#62;&#38;", "&#60;b&#62;&#38;"},
      {"a b", "a b", "a&#32;b"},
      {"it's \"x\"", "it&#39;s &#34;x&#34;", "it&#39;s&#32;&#34;x&#34;"},
      {"G-1/s_2.png+", "G-1/s_2.png+", "G-1/s_2.png+"},
      {"caf\xE9", "caf\xE9", "caf&#233;"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(EscapeHtmlText(c.input), c.text) << c.input;
    EXPECT_EQ(EscapeHtmlPath(c.input), c.path) << c.input;
  }
}

struct Library {
  SongTable table;
  Settings settings;
  RunTimeSettings runTime;
  RecordsSet records;
  CollectionList list;
  CollectionContext context;
  // The context points at members of this same object. A copied Library would still point into the
  // one it was copied from, so tests make one and use it in place.
  Library() {
    context.table = &table;
    context.settings = &settings;
    context.runTime = &runTime;
    context.systemRecords = &records;
    // A constant in place of a random number keeps each build repeatable.
    context.random = [] { return 0; };
  }
  void Add(const std::string& group, const std::string& title, const std::string& genres,
           std::array<int, kFeetRatings> feet) {
    Song s;
    s.group = group;
    // The blank gives the image path of each song something to escape.
    s.folder = title + " dir";
    s.title = title;
    s.artist = "By " + title;
    s.genres = genres;
    s.backgroundFile = "bg.png";
    s.bpm = 150;
    s.feet = feet;
    table.songs.push_back(s);
    addName(table.folders, group);
    // "|Pop||Rock|" has two pieces, so one song can bring in two genre names.
    for (const auto& g : GenrePieces(genres)) addName(table.genres, g);
  }
  std::string Page() {
    runTime.currentSortMethod = 4;  // the export must not depend on the sort in use
    BuildCollections(list, context, BuildRequest{});
    // The page is made from this second build. The first one leaves the results of another sort in
    // the list, so anything left over from it would show in the page.
    runTime.currentSortMethod = 0;
    BuildCollections(list, context, BuildRequest{});
    return SongListHtml(table, list);
  }
};

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(SongListPage, EmptyTableGivesEmptyListAndNoSections) {
  Library lib;
  const std::string page = lib.Page();
  EXPECT_NE(page.find("<P>Collections:<UL>\n</UL></P>\n<P>0 Songs total</P>\n</FONT>\n</HTML>\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(Occurrences(page, "<TABLE"), 0u);
}

// SINGLE ratings start at index 0, DOUBLE at 4 and SOLO at 11. A rating of 0 prints as a dash, and
// a style with nothing but zeros gets no line: 3, 5, 7, 0 prints as 3 / 5 / 7 / -.
TEST(SongListPage, RatingLinesOnlyForRatedStyles) {
  Library lib;
  std::array<int, kFeetRatings> feet{};
  feet[0] = 3, feet[1] = 5, feet[2] = 7;      // SINGLE, no SMANIAC
  feet[11] = 2;                                // SOLO BASIC
  lib.Add("G", "Rated", "|G|", feet);
  std::array<int, kFeetRatings> couple{};
  couple[8] = 4;                               // a battle chart only
  lib.Add("G", "Couple", "|G|", couple);
  const std::string page = lib.Page();
  EXPECT_NE(page.find("SINGLE:  <B>3</B> / <B>5</B> / <B>7</B> / - <BR>        \n"), std::string::npos) << page;
  EXPECT_NE(page.find("SOLO:  <B>2</B> / - / - </SMALL>"), std::string::npos) << page;
  EXPECT_EQ(Occurrences(page, "DOUBLE:"), 0u);
  // The battle-only song has an empty rating paragraph.
  EXPECT_NE(page.find("<B>Couple<BR>\n        <SMALL>By Couple</SMALL></B><BR>\n        <SMALL>BPM: 150.00</SMALL>"
                      "</P>\n        <P><SMALL></SMALL></P></TD></TR>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<IMG src='Songs/G/Rated&#32;dir/bg.png'"), std::string::npos);
  EXPECT_NE(page.find("(2 songs)"), std::string::npos);
}

// Pop holds both songs and Rock holds one, so the sections show three entries. The total counts
// songs of the table and stays at 2.
TEST(SongListPage, GroupedByGenreListsATwoGenreSongTwiceAndCountsItOnce) {
  Library lib;
  std::array<int, kFeetRatings> feet{};
  feet[0] = 1;
  lib.Add("Folder", "Both", "|Pop||Rock|", feet);
  lib.Add("Folder", "<b>&", "|Pop|", feet);
  lib.settings.sortBy = 0;  // GENRE
  const std::string page = lib.Page();
  EXPECT_NE(page.find("<P>2 Songs total</P>"), std::string::npos) << page;
  EXPECT_EQ(Occurrences(page, "<B>Both<BR>"), 2u);
  EXPECT_EQ(Occurrences(page, "<B>&#60;b&#62;&#38;<BR>"), 1u);
  EXPECT_EQ(Occurrences(page, "<b>&"), 0u);
  EXPECT_NE(page.find("'>Pop</A>"), std::string::npos);
  EXPECT_NE(page.find("'>Rock</A>"), std::string::npos);
  EXPECT_NE(page.find("(1 songs)"), std::string::npos);
  lib.settings.sortBy = 1;  // FOLDER: one section
  // The same list is filled again. Both now appears once, so a build replaces the earlier sections
  // and does not add to them.
  const std::string byFolder = lib.Page();
  EXPECT_EQ(Occurrences(byFolder, "<B>Both<BR>"), 1u);
  EXPECT_NE(byFolder.find("'>Folder</A>"), std::string::npos);
}

TEST(SongListFile, WritesThePageAndSetsTheSortMethodToAllMusic) {
  testing::TempWorkingFolder folder;
  Library lib;
  std::array<int, kFeetRatings> feet{};
  feet[4] = 9;
  lib.Add("G", "One", "|G|", feet);
  lib.runTime.currentSortMethod = 5;
  ASSERT_EQ(writeSongList(kSongListFile, lib.list, lib.context), 1);
  EXPECT_EQ(lib.runTime.currentSortMethod, 0);
  // Binary mode keeps the line ends as they were written, so the comparison is byte for byte.
  std::ifstream in(kSongListFile, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), SongListHtml(lib.table, lib.list));
  EXPECT_NE(read.str().find("DOUBLE:  <B>9</B> / - / - / - <BR>"), std::string::npos);
  // A folder in the file's place: nothing written, no crash.
  EXPECT_EQ(writeSongList("Missing/kvr2-songlist.html", lib.list, lib.context), 0);
}

}  // namespace
}  // namespace kv
