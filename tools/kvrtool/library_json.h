/*
 * Turns songs, play records and player profiles into JSON by way of the Json writer the caller
 * passes in. Each function appends one complete value at the writer's current position and closes
 * what it opens, so calls can be nested or repeated inside an open array. The song, record and
 * profile writers open their object without a key, which suits an array element or the top level;
 * directly inside an object they would get an empty key. Keys are written in the order of the
 * calls, and nothing is printed here.
 */
#pragma once
// JSON forms of the song library's records, shared by the kvrtool commands.
#include "library/pack_song_file.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song.h"
#include "tools/kvrtool/json.h"

namespace kvrtool {

// The index is the caller's own number for the song and is written unchanged.
inline void WriteSong(Json& json, const kv::Song& s, int index) {
  json.BeginObject();
  json.Value("index", index);
  json.Value("group", s.group).Value("folder", s.folder).Value("genres", s.genres);
  json.Value("title", s.title).Value("artist", s.artist).Value("cd title", s.cdTitle);
  json.Value("song file", s.songFile).Value("background", s.backgroundFile).Value("banner", s.bannerFile);
  json.Value("display title", s.displayTitle).Value("display artist", s.displayArtist);
  json.Value("music file", s.musicFile).Value("md5", s.md5);
  // The casts select the writer's int overload, so these fields come out as numbers whatever small
  // type they are stored in.
  json.Value("new", static_cast<int>(s.newMark)).Value("cd title state", static_cast<int>(s.cdTitleState));
  // Comparing with 0 selects the bool overload, giving true or false instead of a number.
  json.Value("has display title", s.hasDisplayTitle != 0).Value("has display artist", s.hasDisplayArtist != 0);
  json.Value("wide banner", s.wideBanner != 0);
  json.Value("sample start", s.sampleStart).Value("sample length", s.sampleLength).Value("song length", s.songLength);
  json.Value("bpm", s.bpm).Value("min bpm", s.minBpm).Value("max bpm", s.maxBpm);
  json.Value("title colour", s.titleColour).Value("selectable", s.selectable != 0);
  json.BeginArray("feet");
  for (int f : s.feet) json.Item(f);
  json.End();
  json.BeginArray("radar");
  // One inner array for each chart, in stored order, so a chart's values are found by position and
  // not by a key.
  for (const auto& chart : s.radar) {
    json.BeginArray();
    for (double v : chart) json.Item(v);
    json.End();
  }
  json.End();
  // Only whether a record is attached is written; the record itself is not followed.
  json.Value("has system record", s.systemRecord != nullptr);
  // The "pack" key is left out entirely for other songs, so readers must not expect it.
  if (kv::IsPackSongFile(s.songFile)) {
    // From the pack side file: what the song record has no field for.
    json.BeginObject("pack");
    json.Value("subtitle", s.pack.subtitle).Value("title translit", s.pack.titleTranslit);
    json.Value("subtitle translit", s.pack.subtitleTranslit).Value("artist translit", s.pack.artistTranslit);
    json.Value("display bpm", s.pack.displayBpm).Value("in song select", s.pack.selectable);
    json.End();
  }
  json.End();
}

inline void WriteSubRecord(Json& json, const kv::RecordSub& sub) {
  json.BeginObject();
  json.Value("style", static_cast<int>(sub.style)).Value("difficulty", static_cast<int>(sub.difficulty));
  json.Value("holder", sub.holder).Value("best score", sub.bestScore).Value("best combo", sub.bestCombo);
  json.Value("best grade", static_cast<int>(sub.bestGrade)).Value("longest time", sub.longestTime);
  json.Value("most stages", sub.mostStages);
  // Only for a best play of a chart with mines (from the records' mines file).
  if (sub.minesHit >= 0) json.Value("mines hit", sub.minesHit);
  json.End();
}

inline void WriteRecordEntry(Json& json, const kv::RecordEntry& e) {
  json.BeginObject();
  // The writer has overloads for int, unsigned and long long but none for long, which would make
  // the call ambiguous; the cast settles it and keeps large values whole.
  json.Value("key", e.key).Value("first seen", static_cast<long long>(e.firstSeen));
  json.BeginArray("play counters");
  for (auto c : e.playCounters) json.Item(static_cast<long long>(c));
  json.End();
  json.BeginArray("sub-records");
  for (const auto& sub : e.subs) WriteSubRecord(json, sub);
  json.End();
  json.End();
}

// Works for an array of any length N despite the name, and writes the elements in order under the
// given key.
template <typename T, std::size_t N>
inline void WriteTriple(Json& json, const char* key, const std::array<T, N>& values) {
  json.BeginArray(key);
  for (const T& v : values) {
    // Decided at compile time for each element type. Floating-point values keep their fraction, so
    // 87.5 is written as 87.5, where the integer branch would cut it to 87; a value that is not
    // finite becomes null.
    if constexpr (std::is_floating_point_v<T>) json.Item(static_cast<double>(v));
    else json.Item(static_cast<long long>(v));
  }
  json.End();
}

inline void WriteProfile(Json& json, const kv::Profile& p) {
  json.BeginObject();
  // Of the profile's records only the owner is written here; the entries need WriteRecordEntry.
  json.Value("new profile", p.newProfile != 0).Value("name", p.name).Value("records owner", p.records.owner);
  WriteTriple(json, "last modifiers", p.lastModifiers);
  WriteTriple(json, "best song score", p.bestSongScore);
  WriteTriple(json, "total song steps", p.totalSongSteps);
  WriteTriple(json, "total song perfects", p.totalSongPerfects);
  WriteTriple(json, "best song combo", p.bestSongCombo);
  WriteTriple(json, "songs cleared", p.songsCleared);
  WriteTriple(json, "total course steps", p.totalCourseSteps);
  WriteTriple(json, "total course perfects", p.totalCoursePerfects);
  WriteTriple(json, "best course combo", p.bestCourseCombo);
  WriteTriple(json, "highest course stage", p.highestCourseStage);
  WriteTriple(json, "longest course time", p.longestCourseTime);
  WriteTriple(json, "best course score", p.bestCourseScore);
  WriteTriple(json, "best course percentage", p.bestCoursePercentage);
  json.End();
}

}  // namespace kvrtool
