// Measures the song library on a generated library (2000 songs by default,
// 50 to a group; a song file of 4 charts, a music file and two images each):
// a cold scan, a warm scan, a scan after touching 10 songs, loadTable plus
// the collections build, a sort change, and reading every song file once
// (the bound every figure is given as a ratio to, measured in the same run).
//
//   bench_library_scan [SONGS]
//   bench_library_scan SONGS --make GAMEFOLDER   (only writes the songs into
//       GAMEFOLDER/Songs, with the demo song's music, for the start-up script)
#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// The same song as a song pack's .sm file: the same tempos and charts (eighth
// notes, eight rows to the measure), so both scans read the same note counts.
std::string PackSongText(int group, int song) {
  std::string rows;
  for (int i = 0; i < 256; ++i) {
    rows += std::string("1000\n0100\n0010\n0001\n").substr(static_cast<std::size_t>(((i + song) % 4) * 5), 5);
    if (i % 8 == 7 && i != 255) rows += ",\n";
  }
  std::string doubleRows;
  for (std::size_t at = 0; at < rows.size(); at = rows.find('\n', at) + 1) {
    const std::string line = rows.substr(at, rows.find('\n', at) - at);
    doubleRows += line == "," ? ",\n" : line + line + "\n";
  }
  std::string text = "#TITLE:Song " + std::to_string(group) + "-" + std::to_string(song) + ";\n#ARTIST:Artist " +
                     std::to_string(song % 97) + ";\n#OFFSET:-0.120;\n#BPMS:0=140,16=150,32=140;\n#GENRE:Bench;\n"
                     "#MUSIC:music.ogg;\n";
  const char* charts[] = {"dance-single::Easy:3", "dance-single::Medium:5", "dance-single::Hard:8", "dance-double::Easy:4"};
  for (int c = 0; c < 4; ++c) text += "#NOTES:" + std::string(charts[c]) + "::\n" + (c == 3 ? doubleRows : rows) + ";\n";
  return text;
}

fs::path GroupFolder(const fs::path& root, int group) { return root / "Songs" / ("Group " + std::to_string(100 + group)); }

// music: a real music file to link into every song, or empty for a stub.
void MakeLibrary(const fs::path& root, int songs, const fs::path& music, bool pack = false) {
  const fs::path banner = root / "banner-template.png", background = root / "bg-template.png";
  SaveImage(banner, 256, 80);
  SaveImage(background, 640, 480);
  for (int i = 0; i < songs; ++i) {
    const int g = i / kSongsPerGroup, s = i % kSongsPerGroup;
    const fs::path folder = GroupFolder(root, g) / ("Song " + std::to_string(1000 + s));
    fs::create_directories(folder);
    if (pack) {
      std::ofstream(folder / "song.sm") << PackSongText(g, s);
    } else {
      std::ofstream(folder / "song.kvr") << SongText(g, s);
    }
    if (music.empty()) {
      std::ofstream(folder / "music.ogg") << "stub";
    } else {
      fs::create_hard_link(music, folder / "music.ogg");
    }
    fs::create_hard_link(banner, folder / "banner.png");
    fs::create_hard_link(background, folder / "bg.png");
  }
  fs::remove(banner);
  fs::remove(background);
}

// Reads every song file (".kvr") once: the least any scan has to do.
double ReadEverySongFile(const fs::path& songs) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0, files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(songs)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".kvr") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).size();
    ++files;
  }
  const double t = Seconds(start);
  std::fprintf(stderr, "read every song file once: %.3f s (%zu files, %zu bytes)\n", t, files, bytes);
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

int main(int argc, char** argv) {
  const int songs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  if (argc > 3 && std::string(argv[2]) == "--make") {
    const fs::path game = argv[3];
    const fs::path music = fs::path(KELVARA_SOURCE_DIR) / "data/Songs/Kelvara Demo/First Steps/first-steps.ogg";
    fs::create_directories(game);
    MakeLibrary(fs::absolute(game), songs, music);
    std::fprintf(stderr, "%d songs written under %s/Songs\n", songs, game.c_str());
    return 0;
  }
  const fs::path root = fs::temp_directory_path() / ("kv_library_bench_" + std::to_string(songs));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::current_path(root);
  MakeLibrary(root, songs, {});
  // The scan writes its progress lines to standard output; keep the figures
  // on standard error readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  const double read = ReadEverySongFile(root / "Songs");
  const double cold = Scan("cold scan (empty database)");
  const double warm = Scan("warm scan (nothing changed)");
  for (int i = 0; i < 10; ++i) {
    const fs::path song = GroupFolder(root, i * (songs / kSongsPerGroup) / 10) / "Song 1000" / "song.kvr";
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
  kv::RecordsSet records;
  context.systemRecords = &records;
  const auto start = std::chrono::steady_clock::now();
  kv::loadTable(table, records, [&] { kv::BuildCollections(list, context, kv::BuildRequest{}); });
  kv::BuildRequest stage;
  stage.mode = 1;
  stage.stage = 1;
  runTime.currentSortMethod = 1;
  kv::BuildCollections(list, context, stage);
  const double load = Seconds(start);
  std::fprintf(stderr, "loadTable + collections build: %.1f ms (%d songs, %d collections)\n", load * 1000,
               table.Count(), list.Count());
  // A sort change on song select: a rebuild keeping the open folder, for
  // each method in turn (the slowest is the one a player waits for).
  double slowest = 0.0;
  std::string slowestName;
  for (int method = 0; method <= 6; ++method) {
    runTime.currentSortMethod = static_cast<std::uint8_t>(method);
    kv::BuildRequest change;
    change.mode = 2;
    change.stage = 1;
    const auto at = std::chrono::steady_clock::now();
    kv::BuildCollections(list, context, change);
    const double t = Seconds(at);
    std::fprintf(stderr, "sort change to method %d: %.2f ms (%d collections, %d entries)\n", method, t * 1000,
                 list.Count(), list.totalEntries);
    if (t > slowest) {
      slowest = t;
      slowestName = std::to_string(method);
    }
  }
  std::fprintf(stderr, "ratios to reading every song file once: cold %.2f, warm %.3f, touched %.3f, "
               "load+build %.3f, slowest sort change (method %s) %.4f\n",
               cold / read, warm / read, touched / read, load / read, slowestName.c_str(), slowest / read);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(root);

  // The same library as song packs' .sm files, against the .kvr one again in
  // this run, both from an empty database. The warm scans of the two take
  // turns, so a machine whose speed drifts slows both alike.
  struct Library {
    bool pack;
    fs::path root;
    double cold = 0.0;
    std::vector<double> warm;
  };
  std::vector<Library> libraries = {{false, fs::temp_directory_path() / ("kv_library_bench_kvr_" + std::to_string(songs))},
                                    {true, fs::temp_directory_path() / ("kv_library_bench_pack_" + std::to_string(songs))}};
  for (Library& library : libraries) {
    fs::remove_all(library.root);
    fs::create_directories(library.root);
    fs::current_path(library.root);
    MakeLibrary(library.root, songs, {}, library.pack);
    library.cold = Scan(library.pack ? "cold scan, .sm songs" : "cold scan, .kvr songs");
  }
  const int warmScans = 9;
  for (int i = 0; i < warmScans; ++i) {
    for (Library& library : libraries) {
      fs::current_path(library.root);
      library.warm.push_back(Scan(library.pack ? "warm scan, .sm songs" : "warm scan, .kvr songs"));
    }
  }
  fs::current_path(fs::temp_directory_path());
  double warmMedian[2] = {};
  for (Library& library : libraries) {
    fs::remove_all(library.root);
    std::sort(library.warm.begin(), library.warm.end());
    warmMedian[library.pack ? 1 : 0] = library.warm[library.warm.size() / 2];
    std::fprintf(stderr, "warm scan, %s songs: median of %d %.4f s\n", library.pack ? ".sm" : ".kvr", warmScans,
                 warmMedian[library.pack ? 1 : 0]);
  }
  std::fprintf(stderr, ".sm songs against .kvr songs: cold %.2f, warm %.2f\n", libraries[1].cold / libraries[0].cold,
               warmMedian[1] / warmMedian[0]);
  return 0;
}
