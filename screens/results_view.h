#pragma once
// Drawing of the results screen: the background, the banner(s), the tally
// popping in, the grades, radar bars, difficulty frames, modifier icons,
// the texts and the fade-in. It reads the screen's state and changes none.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "screens/results.h"

namespace kv {

struct Skin;

// One banner of the banner area: a picture, or the texts drawn instead.
struct ResultsBanner {
  Sprite picture;
  bool useDefault = false;  // the banner failed to load: the skin's default banner
  // A picture not of a banner's shape (a square banner's song shown by its
  // background, or the square banner itself): drawn at the banner's width in
  // its own proportions, its middle band showing through the banner's place.
  bool keepShape = false;
  std::string title;        // drawn when there is no picture
  std::string artist;
};

// The images the screen loads on entry and frees on exit.
struct ResultsImages {
  Sprite background;                                     // kvr2-results.png
  std::array<std::array<Sprite, 4>, 2> difficultyFrames; // kvr2-difficulties.png [player][difficulty]
  std::vector<ResultsBanner> banners;                    // one, or one per stage (Final Tally)
  Sprite fade;                                           // black cover of the fade-in
};

// Loads the background and the difficulty frames (current skin, then Default).
void LoadResultsImages(Skin& skin, ResultsImages& images);
// A song's banner ("Songs/<group>/<song>/<banner>"), or its texts.
ResultsBanner SongBanner(Skin& skin, const Song& song);
// A course's banner ("Courses/<name>.png"), or its name.
ResultsBanner CourseBanner(Skin& skin, const std::string& courseName);
void FreeResultsImages(ResultsImages& images);

struct ResultsFrame {
  const ResultsVerdict* verdict = nullptr;
  const StageResult* results = nullptr;   // two
  const PlayerChoice* players = nullptr;   // two
  const ResultsTally* tally = nullptr;
  ResultsImages* images = nullptr;
  std::uint32_t elapsedMs = 0;            // screen time (without the skip)
  int mode = 0;
  bool finalTally = false;
  bool livesCourse = false;
  bool coursePercentShown = false;        // lives course with a dance-point total
  int songsPlayed = 0;                    // in a course
  const std::vector<Profile>* profiles = nullptr;  // the players' profiles (null: none)
};

// Draws one whole frame into the back buffer.
void DrawResultsFrame(Skin& skin, const ResultsFrame& frame);

// The glyph cell of the counter and score digit rows for a character:
// '.' 0, '0'..'9' 1..10, '/' and '%' 11; -1 for anything else.
int ResultsDigitCell(char c);
// Width of a score of this many digits: 25, or 225 / length when longer.
int ResultsScoreDigitWidth(int length);

}  // namespace kv
