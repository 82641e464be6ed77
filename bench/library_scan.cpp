// Measures the song library on a generated library of 2000 songs in 40
// groups (a song file of 4 charts, a music file stub and two images each):
// a cold scan, a warm scan, a scan after touching 10 songs, loadTable plus
// the collections build, and reading every file of the library once (the
// bound a cold scan is measured against).
#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/settings.h"
#include "library/collections.h"
#include "library/records.h"
#include "library/song_database.h"
#include "library/song_scan.h"
#include "library/song_table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGroups = 40;
constexpr int kSongsPerGroup = 50;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void SaveImage(const fs::path& path, int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  RGBQUAD colour{90, 40, 200, 0};
  FreeImage_FillBackground(bitmap, &colour);
  FreeImage_Save(FIF_PNG, bitmap, path.string().c_str());
  FreeImage_Unload(bitmap);
}

std::string SongText(int group, int song) {
  std::string steps;
  for (int i = 0; i < 256; ++i) steps += "2468"[(i + song) % 4];
  std::string text = "#TITLE:Song " + std::to_string(group) + "-" + std::to_string(song) +
                     ";\n#ARTIST:Artist " + std::to_string(song % 97) + ";\n#GAP:120;\n#BPM:140;\n"
                     "#CHANGEBPM:64=150,128=140;\n#GENRE:Bench;\n";
  const char* charts[] = {"#SINGLE:BASIC:3:", "#SINGLE:ANOTHER:5:", "#SINGLE:MANIAC:8:", "#DOUBLE:BASIC:4:"};
  for (int c = 0; c < 4; ++c) text += std::string(charts[c]) + steps + (c == 3 ? ":" + steps : "") + ";\n";
  return text;
}

void MakeLibrary(const fs::path& root) {
  const fs::path banner = root / "banner-template.png", background = root / "bg-template.png";
  SaveImage(banner, 256, 80);
  SaveImage(background, 640, 480);
  for (int g = 0; g < kGroups; ++g) {
    for (int s = 0; s < kSongsPerGroup; ++s) {
      const fs::path folder = root / "Songs" / ("Group " + std::to_string(100 + g)) / ("Song " + std::to_string(1000 + s));
      fs::create_directories(folder);
      std::ofstream(folder / "song.kvr") << SongText(g, s);
      std::ofstream(folder / "music.ogg") << "stub";
      fs::copy_file(banner, folder / "banner.png");
      fs::copy_file(background, folder / "bg.png");
    }
  }
}

double ReadEveryFile(const fs::path& songs) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(songs)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).size();
  }
  const double t = Seconds(start);
  std::fprintf(stderr, "read every file once: %.3f s (%zu bytes)\n", t, bytes);
  return t;
}

double Scan(const char* label) {
  kv::ScanStatus status;
  status.waitForFrames = false;
  const auto start = std::chrono::steady_clock::now();
  kv::RunSongScan(kv::kSongsFolder, kv::kSongDatabaseFile, status);
  const double t = Seconds(start);
  std::fprintf(stderr, "%s: %.3f s (added %d, updated %d, deleted %d)\n", label, t, status.added, status.updated,
               status.deleted);
  return t;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / "kv_library_bench";
  fs::remove_all(root);
  fs::create_directories(root);
  fs::current_path(root);
  MakeLibrary(root);
  // The scan writes its progress lines to standard output; keep the figures
  // on standard error readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  const double read = ReadEveryFile(root / "Songs");
  const double cold = Scan("cold scan (empty database)");
  const double warm = Scan("warm scan (nothing changed)");
  for (int i = 0; i < 10; ++i) {
    const fs::path song = root / "Songs" / ("Group " + std::to_string(100 + i)) / "Song 1000" / "song.kvr";
    fs::last_write_time(song, fs::file_time_type::clock::now() + std::chrono::minutes(1));
  }
  const double touched = Scan("scan after touching 10 songs");

  kv::Settings settings;
  settings.sortBy = 1;
  kv::SongTable table;
  kv::CollectionList list;
  kv::CollectionContext context;
  context.table = &table;
  kv::RunTimeSettings runTime;
  context.settings = &settings;
  context.runTime = &runTime;
  context.systemRecords = &kv::SystemRecords();
  const auto start = std::chrono::steady_clock::now();
  kv::loadTable(table, [&] { kv::BuildCollections(list, context, kv::BuildRequest{}); });
  kv::BuildRequest stage;
  stage.mode = 1;
  stage.stage = 1;
  runTime.currentSortMethod = 1;
  kv::BuildCollections(list, context, stage);
  const double load = Seconds(start);
  std::fprintf(stderr, "loadTable + collections build: %.1f ms (%d songs, %d collections)\n", load * 1000,
               table.Count(), list.Count());
  std::fprintf(stderr, "ratios: cold/read %.1f, warm/read %.2f, touched/read %.2f\n", cold / read, warm / read,
               touched / read);
  std::fprintf(stderr, "goals: cold < 2 s, warm < 0.1 s, loadTable + build < 50 ms\n");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(root);
  return 0;
}
