#include "library/song_scan.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

#include "audio/decoder.h"
#include "common/log.h"
#include "common/text.h"
#include "library/dir_walker.h"
#include "library/folder_prefetch.h"
#include "library/pack_song_file.h"
#include "library/song_format.h"
#include "library/song_pictures.h"
#include "library/song_database.h"
#include "library/step_statistics.h"
#include "platform/content_reach.h"
#include "platform/path_resolve.h"
#include "platform/shipped_content.h"
#include "render/sprite.h"

namespace kv {
namespace {

// The values are what ClassifyImage returns as plain ints to its callers, so they must keep their
// numbers.
enum ImageKind { kNoImage = 0, kSquareBanner = 1, kWideBanner = 2, kBackground = 3 };

// Why a file of a song folder may not be read ("" when it may): a pipe or
// a link out of the game folder is never opened (a pipe would stall the
// scan). A relative path missing from the game folder is looked for in the
// shipped folders, where an installed game's own songs are.
std::string FileRefusal(const std::string& path) {
  std::string why = ContentRefusal(path, ContentKind::kFile);
  if (why == "not found") {
    const std::string shipped = ShippedPath(ProgramShippedFolders(), path);
    if (!shipped.empty()) why = ContentRefusal(shipped, ContentKind::kFile);
  }
  return why;
}

bool FileOpens(const std::string& path) { return !path.empty() && FileRefusal(path).empty(); }

// FileRefusal, logged.
bool FileMayOpen(const std::string& path, const char* what) {
  const std::string why = FileRefusal(path);
  if (!why.empty()) LogPrintf("Refused %s '%s': %s\n", what, path.c_str(), why.c_str());
  return why.empty();
}

// The comparison is exact, letter case included. An empty name counts as not found, so a record
// without a banner or background never takes the early "unchanged" return in
// processListedSongFldr.
bool FolderHasFile(const DirWalker& walker, const std::string& name) {
  if (name.empty()) return false;
  for (const DirEntry& entry : walker.Entries()) {
    if (entry.name == name) return true;
  }
  return false;
}

// Why a song file's header was refused, as the scan's log and its list of
// skipped folders say it.
std::string HeaderRefusal(SongTextStatus read, const SongHeader& header) {
  if (read == SongTextStatus::kCannotOpen) return "it cannot be opened";
  if (read == SongTextStatus::kNoMemory) return "it is too large to read";
  std::string missing;
  const auto lacks = [&](std::uint8_t bit, const char* what) {
    if (header.foundTags & bit) return;
    missing += missing.empty() ? "it has no " : ", no ";
    missing += what;
  };
  lacks(kFoundTitle, "title");
  lacks(kFoundArtist, "artist");
  lacks(kFoundGap, "gap");
  lacks(kFoundBpm, "tempo above 0");
  return missing.empty() ? "its header cannot be read" : missing;
}

// Expects the extension in lower case and without its dot.
bool IsMusicExtension(const std::string& ext) { return ext == "mp3" || ext == "wav" || ext == "ogg"; }
bool IsImageExtension(const std::string& ext) { return ext == "png" || ext == "bmp" || ext == "jpg"; }

// A folder that holds a banner.* the record does not name is looked at in
// full: the name wins over the picture kept before.
bool NamedBannerIsNew(const DirWalker& walker, const std::string& recordBanner) {
  for (const DirEntry& entry : walker.Entries()) {
    const std::string& name = entry.name;
    if (name == recordBanner || !IsImageExtension(LowerExtension(name))) continue;
    std::string stem = name.substr(0, name.rfind('.'));
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (stem == "banner") return true;
  }
  return false;
}

// "Songs/Rock/Tune" gives "Rock". The path must not end in a slash: "Songs/Rock/Tune/" would give
// "Tune".
std::string ParentName(const std::string& path) {
  return std::filesystem::path(path).parent_path().filename().string();
}

// "#FILE:" names the music relative to the song folder (or, failing that,
// to the game folder); returns the path that opens, or "".
// The song file a folder plays: the best format rank; between files of one
// format the last listed, as the scan has always taken.
std::string ChosenSongFile(const DirWalker& walker) {
  std::string chosen;
  int best = -1;
  for (const DirEntry& entry : walker.Entries()) {
    const int rank = SongFileRank(entry.name);
    if (rank < 0) continue;
    if (best < 0 || rank <= best) {
      best = rank;
      chosen = entry.name;
    }
  }
  return chosen;
}

std::string MusicFromTag(const std::string& folderPath, const std::string& tag) {
  if (tag.empty()) return {};
  const std::string relative = RelativeContentPath(tag);
  if (relative.empty()) {
    LogPrintf("Refused music file '%s': outside the game folder\n", tag.c_str());
    return {};
  }
  const std::string inFolder = ResolvePath(folderPath + "/" + relative);
  if (FileOpens(inFolder)) return inFolder;
  const std::string fromGame = ResolvePath(relative);
  if (FileMayOpen(fromGame, "music file")) return fromGame;
  return {};
}

// Whether a change must be seen before the scan goes on even when no screen
// is up yet: a new song's name, shown before its file is read.
enum class Showing { kWhenOnScreen, kAlways };

// Waits until a frame showing the change just made has been presented. The
// wait is woken by ReleaseScan, and also looks again every millisecond.
void HandOver(ScanStatus& status, Showing showing = Showing::kWhenOnScreen) {
  status.state = 2;
  if (!status.waitForFrames) return;
  if (showing == Showing::kWhenOnScreen && !status.onScreen) return;
  {
    std::lock_guard lock(status.mutex);
    // Cleared under the mutex and before the notify, because this is what WaitUntilScanWaits looks
    // for. The caller must not hold the mutex, which is locked here again.
    status.frameDrawn = false;
  }
  status.frameChange.notify_all();
  // If ReleaseScan got in before this lock, frameDrawn is already true and the loop ends without
  // waiting. The short timeout is what lets the scan notice waitForFrames being cleared, which
  // needs no notify.
  std::unique_lock lock(status.mutex);
  while (!status.frameDrawn && status.waitForFrames) status.frameChange.wait_for(lock, std::chrono::milliseconds(1));
}

void SetStatusText(ScanStatus& status, const std::string& text, double progress,
                   Showing showing = Showing::kWhenOnScreen) {
  {
    std::lock_guard lock(status.mutex);
    status.text = text.substr(0, 511);
    status.progress = progress;
  }
  HandOver(status, showing);
}

struct SongFolder {
  std::string group;
  std::string song;
  std::string path;
  double progress = 0.0;
};

// Every song folder of every group, in scan order (a group that cannot be
// listed is logged and passed over).
std::vector<SongFolder> ListSongFolders(const std::string& songsFolder, DirWalker& groups, int groupCount) {
  std::vector<SongFolder> folders;
  int groupIndex = 0;
  for (; groupCount > 0 && !groups.AtEnd(); groups.Advance(), ++groupIndex) {
    const std::string groupName = groups.Current().name;
    const std::string groupPath = songsFolder + "/" + groupName;
    DirWalker songs;
    const int songCount = songs.openDir(groupPath, "*", DirWalker::kFolders);
    if (songCount < 0) {
      LogPrintf("Error opening group folder '%s'\n", groupPath.c_str());
      LogPrintf("No files in group folder '%s'\n", groupPath.c_str());
      // The loop still counts this group in groupIndex, so the progress of later groups is not
      // thrown off.
      continue;
    }
    int songIndex = 0;
    for (; !songs.AtEnd(); songs.Advance(), ++songIndex) {
      const std::string& songName = songs.Current().name;
      // Each group has an equal share of the bar, divided among its songs. With 4 groups, song
      // index 5 of 10 in group index 1 gives (1 + 0.5) / 4 = 0.375. The cast keeps the song's
      // fraction from being rounded down to 0.
      folders.push_back({groupName, songName, groupPath + "/" + songName,
                         (groupIndex + static_cast<double>(songIndex) / songCount) / groupCount});
    }
  }
  return folders;
}

// The pack side file as the scan found it, looked up by song, and the one
// it writes: an entry for every pack song the database keeps. A song kept as
// the side file had it is kept by its place there, not copied: a warm scan
// copies no pack texts.
class PackTexts {
 public:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  explicit PackTexts(std::string path) : path_(std::move(path)) {
    read_ = ReadPackFile(path_, found_);
    if (!read_) LogPrintf("Pack side file '%s' is missing or of another version: the pack songs are read again\n", path_.c_str());
    old_.reserve(found_.size());
    for (std::size_t i = 0; i < found_.size(); ++i) {
      const PackSongEntry& entry = found_[i];
      old_.emplace(PackSongKey(entry.group, entry.folder, entry.songFile), i);  // the first of a key stands
    }
    kept_.reserve(found_.size());
  }
  // Gives a stored pack song its texts: where they are in the side file, or
  // kNotFound when it has none for the song, so its song file must be read
  // again (a song that is no pack song needs none: 0).
  std::size_t Restore(Song& song) const {
    if (!IsPackSongFile(song.songFile)) return 0;
    auto it = old_.find(PackSongKey(song.group, song.folder, song.songFile));
    if (it == old_.end()) return kNotFound;
    song.pack = found_[it->second].text;
    return it->second;
  }
  // Keeps a song read from its folder.
  void Keep(const Song& song) {
    if (IsPackSongFile(song.songFile)) kept_.push_back({kNotFound, {song.group, song.folder, song.songFile, song.pack}});
  }
  // Keeps a song whose texts are the side file's entry at `place` (what
  // Restore gave, the song unchanged since).
  void KeepRestored(const Song& song, std::size_t place) {
    if (!IsPackSongFile(song.songFile)) return;
    if (place == kNotFound) return Keep(song);
    kept_.push_back({place, {}});
  }
  // A scan that changed no pack song leaves the file as it is.
  void Write() const {
    if (read_ && Unchanged()) return;
    std::vector<PackSongEntry> entries;
    entries.reserve(kept_.size());
    for (const Kept& kept : kept_) entries.push_back(kept.place == kNotFound ? kept.entry : found_[kept.place]);
    if (!WritePackFile(path_, entries)) LogPrintf("Error writing the pack side file '%s'\n", path_.c_str());
  }

 private:
  struct Kept {
    std::size_t place;    // in found_, or kNotFound for a song read again
    PackSongEntry entry;  // the texts of a song read again
  };

  // The entries to write are the ones found, in the same order.
  bool Unchanged() const {
    if (kept_.size() != found_.size()) return false;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      const Kept& kept = kept_[i];
      if (kept.place == i) continue;
      if (kept.place == kNotFound ? !(kept.entry == found_[i]) : !(found_[kept.place] == found_[i])) return false;
    }
    return true;
  }

  std::string path_;
  bool read_ = false;
  std::vector<PackSongEntry> found_;
  std::unordered_map<std::string, std::size_t> old_;  // where each song is in found_
  std::vector<Kept> kept_;
};

}  // namespace

void ScanStatus::ReleaseScan() {
  {
    // Set under the mutex so that the change cannot fall between HandOver's test and its wait.
    std::lock_guard lock(mutex);
    frameDrawn = true;
  }
  frameChange.notify_all();
}

bool ScanStatus::WaitUntilScanWaits(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  // A negative state ends the wait as well, so true can also mean that the scan has finished.
  return frameChange.wait_for(lock, limit, [this] { return !frameDrawn || state < 0; });
}

int ClassifyImage(int width, int height) {
  // Small images are refused before the division, which also keeps the height from being 0.
  if (height <= 50 || width <= 0) return kNoImage;
  const double a = static_cast<double>(width) / height;
  // 256x256 gives 1.0 and is a square banner; 256x80 gives 3.2 and is a wide one.
  if (a > 0.95 && a < 1.05) return kSquareBanner;
  if (a > 2.9 && a < 3.5) return kWideBanner;
  // Takes 16:9 (1280x720, 1.78) and 4:3 (640x480, 1.33). Ratios between the bands, such as 1.6,
  // are no kind of image.
  if ((a > 1.7 && a < 1.9) || (a > 1.3 && a < 1.4)) return kBackground;
  return kNoImage;
}

std::string ChartPastMusicWarning(double chartEndMs, double musicLengthMs) {
  const double past = (chartEndMs - musicLengthMs) / 1000.0;
  if (!(past >= 0.05) || !(musicLengthMs > 0)) return {};
  return Format("the chart runs %.1f s past the end of its music", past);
}

std::string FolderMusicFile(const std::string& folderPath, const std::string& musicTag) {
  DirWalker walker;
  std::string own;
  if (walker.openDir(folderPath, "*", DirWalker::kFiles) >= 0) {
    for (const DirEntry& entry : walker.Entries()) {
      if (IsMusicExtension(LowerExtension(entry.name))) own = folderPath + "/" + entry.name;
    }
  }
  return !own.empty() ? own : MusicFromTag(folderPath, musicTag);
}

int processSongFldr(const std::string& path, Song& record, std::filesystem::file_time_type databaseTime,
                    std::string* whyNot) {
  FolderCheck check;
  check.whyNot = whyNot;
  return processSongFldr(path, record, databaseTime, check);
}

int processSongFldr(const std::string& path, Song& record, std::filesystem::file_time_type databaseTime,
                    const FolderCheck& check) {
  DirWalker walker;
  const int count = walker.openDir(path, "*", DirWalker::kFiles);
  return processListedSongFldr(path, walker, count, record, databaseTime, check);
}

namespace {

// Whether the music must be tried: a new song, a music file other than the
// record's, or one written since the database was.
bool MusicIsNew(const std::string& music, const Song& stored, bool known, std::filesystem::file_time_type databaseTime) {
  if (!known || music != stored.musicFile) return true;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(ResolvePath(music), error);
  return error || written > databaseTime;
}

// The music's header, read (a shipped song's music from where it is
// shipped); false (after logging the file and the decoder's reason) when it
// does not open.
bool MusicOpens(const std::string& folderPath, const std::string& music, double& lengthMs, std::string& whyNot) {
  const MusicFileCheck tried = CheckMusicFile(ResolvePath(music));
  if (tried.opens) {
    lengthMs = tried.lengthMs;
    return true;
  }
  LogPrintf("'%s' - the music file '%s' cannot be played: %s\n", folderPath.c_str(), music.c_str(), tried.reason.c_str());
  whyNot = "the music file " + std::filesystem::path(music).filename().string() + " cannot be played: " + tried.reason;
  return false;
}

}  // namespace

int processListedSongFldr(const std::string& path, const DirWalker& walker, int count, Song& record,
                          std::filesystem::file_time_type databaseTime, const FolderCheck& check) {
  auto refuse = [&check](std::string reason) {
    if (check.whyNot) *check.whyNot = std::move(reason);
    return -1;
  };
  if (check.warning) check.warning->clear();
  LogPrintf("processSongFldr('%s')\n", path.c_str());
  if (count < 0) {
    LogPrintf("'%s' - Folder has no files.\n", path.c_str());
    return refuse("the folder has no files");
  }
  const bool known = databaseTime != std::filesystem::file_time_type::min();
  if (known && databaseTime >= walker.Newest() && FileOpens(record.musicFile) &&
      FolderHasFile(walker, record.songFile) && FolderHasFile(walker, record.bannerFile) &&
      FolderHasFile(walker, record.backgroundFile) && !NamedBannerIsNew(walker, record.bannerFile)) {
    double lengthMs = 0.0;
    std::string whyNot;
    if (check.everyMusic && !MusicOpens(path, record.musicFile, lengthMs, whyNot)) return refuse(whyNot);
    return 0;
  }

  const Song stored = record;
  Song fresh;
  bool songFileFound = false, songFileRead = false, musicFound = false;
  std::string songFile, ownMusic, tagMusic;
  std::vector<FolderPicture> pictures;
  SongHeader header;
  std::unique_ptr<SongFile> songText;  // read once: the header and the statistics both use it
  const std::string chosen = ChosenSongFile(walker);
  for (const DirEntry& entry : walker.Entries()) {
    const std::string ext = LowerExtension(entry.name);
    const std::string file = path + "/" + entry.name;
    if (IsSongFileName(entry.name) && entry.name != chosen) {
      LogPrintf("'%s' - %s is left for %s\n", path.c_str(), entry.name.c_str(), chosen.c_str());
    } else if (IsSongFileName(entry.name)) {
      songFile = entry.name;
      songFileFound = true;
      if (known && databaseTime >= entry.lastWrite) {
        songFileRead = false;
        musicFound = FileOpens(stored.musicFile);
        continue;
      }
      // What a pack song's reader left out or read oddly goes to the log.
      std::vector<std::string> notes;
      const bool logNotes = IsPackSongFile(entry.name) && LogEnabled();
      SongTextStatus read = SongTextStatus::kOk;
      if (const std::string why = FileRefusal(file); !why.empty()) {
        LogPrintf("Refused song file '%s': %s\n", file.c_str(), why.c_str());
        return refuse("the song file " + entry.name + " cannot be read: " + why);
      }
      if (!ReadSongHeader(file, songText, header, logNotes ? &notes : nullptr, &read)) {
        const std::string reason = HeaderRefusal(read, header);
        LogPrintf("Error parsing '%s': %s\n", file.c_str(), reason.c_str());
        return refuse("the song file " + entry.name + " cannot be read: " + reason + " (kvrtool header shows more)");
      }
      for (const std::string& note : notes) LogPrintf("'%s' - %s\n", file.c_str(), note.c_str());
      songFileRead = true;
    } else if (IsImageExtension(ext)) {
      if (!FileMayOpen(file, "picture")) continue;
      int width = 0, height = 0;
      if (GetImageFileSize(file, width, height)) pictures.push_back({entry.name, width, height});
    } else if (IsMusicExtension(ext)) {
      if (FileMayOpen(file, "music file")) ownMusic = file;
    } else {
      std::printf("Ignoring file: '%s'\n", entry.name.c_str());
    }
  }
  // The song file's music tag counts only when the folder has no music file
  // of its own (which it plays instead): looked up only then.
  if (songFileRead && ownMusic.empty()) {
    tagMusic = MusicFromTag(path, header.musicFile);
    musicFound = !tagMusic.empty();
  }
  if (!ownMusic.empty()) musicFound = true;
  if (!songFileFound || !musicFound) {
    LogPrintf("'%s' - Folder doesn't have all necessary files\n", path.c_str());
    const std::string reason = !songFileFound ? "no song file (.kvr, .ssc or .sm)"
                                              : "no music file (.ogg, .mp3 or .wav, or a #FILE: tag naming one)";
    LogPrintf("'%s' - %s%s\n", path.c_str(), reason.c_str(),
              header.musicFile.empty() ? "" : (", and its song file names '" + header.musicFile + "'").c_str());
    return refuse(reason);
  }
  // The song file says which pictures are its own; one not read again is
  // opened for that alone when the folder has pictures to tell apart.
  if (!songText && !pictures.empty()) songText = OpenSongFile(path + "/" + songFile);
  const SongPictureChoice chosenPictures = ChooseSongPictures(pictures, songText ? songText->Pictures() : SongFilePictures{});
  const std::string music = !ownMusic.empty() ? ownMusic : (songFileRead ? tagMusic : stored.musicFile);
  double musicLengthMs = 0.0;
  if (check.everyMusic || MusicIsNew(music, stored, known, databaseTime)) {
    std::string whyNot;
    if (!MusicOpens(path, music, musicLengthMs, whyNot)) return refuse(whyNot);
  }
  const std::string& banner = chosenPictures.banner;
  const std::string& background = chosenPictures.background;
  const std::uint8_t wide = chosenPictures.wideBanner;
  if (songFileRead) {
    const std::string group = ParentName(path);
    FillSongFromHeader(header, group, fresh);
    fresh.group = group;
    fresh.folder = std::filesystem::path(path).filename().string();
    fresh.songFile = songFile;
    fresh.musicFile = !ownMusic.empty() ? ownMusic : tagMusic;
    fresh.bannerFile = banner;
    fresh.backgroundFile = background;
    fresh.wideBanner = wide;
    LogWrite(path + "/" + songFile);
    LogWrite("...\n");
    std::vector<ChartStatistics> charts;
    AnalyseSongFile(*songText, fresh, &charts);
    double lastArrowMs = 0.0;
    for (const ChartStatistics& chart : charts) lastArrowMs = std::max(lastArrowMs, chart.lastArrowMs);
    const std::string past = ChartPastMusicWarning(header.gap + lastArrowMs, musicLengthMs);
    if (!past.empty()) {
      LogPrintf("'%s' - %s\n", path.c_str(), past.c_str());
      if (check.warning) *check.warning = past;
    }
    record = fresh;
    return 1;
  }
  record = stored;
  // Names that differ only in letter case are the same song: keep the
  // record's names as the folders are called now, so its paths open.
  record.group = ParentName(path);
  record.folder = std::filesystem::path(path).filename().string();
  if (!ownMusic.empty()) record.musicFile = ownMusic;
  record.bannerFile = banner;
  record.backgroundFile = background;
  record.wideBanner = banner.empty() ? stored.wideBanner : wide;
  record.scratchHasBanner = 0;
  record.scratchHasBackground = 0;
  return 1;
}

void RunSongScan(const std::string& songsFolder, const std::string& databaseName, ScanStatus& status) {
  int added = 0, updated = 0, deleted = 0;
  std::vector<ScanStatus::SkippedFolder> skipped, warnings;
  SongDatabase db;
  const bool opened = db.open(databaseName);
  if (opened) {
    PackTexts pack(PackFileFor(databaseName));
    db.first();
    SetStatusText(status, "", 0.0);
    LogPrintf("\nProcessing songs directory '%s'...\n", songsFolder.c_str());
    DirWalker groups;
    const int groupCount = groups.openDir(songsFolder, "*", DirWalker::kFolders);
    if (groupCount < 0) {
      LogWrite("Error. Could not open songs folder.\n");
    }
    auto deleteCurrent = [&] {
      LogPrintf("Deleting song %s\n", db.Current().title.c_str());
      ++deleted;
      db.remove();
    };
    const std::vector<SongFolder> folders = ListSongFolders(songsFolder, groups, groupCount);
    std::vector<std::string> paths;
    paths.reserve(folders.size());
    for (const SongFolder& f : folders) paths.push_back(f.path);
    FolderPrefetch listings(std::move(paths));
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const SongFolder& folder = folders[i];
      const std::string& groupName = folder.group;
      const std::string& songName = folder.song;
      const std::string& songPath = folder.path;
      const std::string key = SongKey(groupName, songName);
      const double progress = folder.progress;
      FolderPrefetch::Listing listing = listings.Take(i);
      while (!db.AtEnd() && CompareKeys(db.CurrentKey(), key) < 0) deleteCurrent();
      if (db.AtEnd() || CompareKeys(db.CurrentKey(), key) > 0) {
        SetStatusText(status, groupName + "/" + songName, progress, Showing::kAlways);
        Song work;
        std::string whyNot, warning;
        const FolderCheck check{&whyNot, &warning, status.checkEveryMusic};
        if (processListedSongFldr(songPath, listing.walker, listing.count, work, std::filesystem::file_time_type::min(),
                                  check) == 1) {
          LogPrintf("Adding '%s'\n", work.title.c_str());
          if (!warning.empty()) warnings.push_back({groupName + "/" + songName, warning});
          db.write(work, true);
          pack.Keep(work);
          ++added;
        } else {
          skipped.push_back({groupName + "/" + songName, whyNot});
        }
        continue;
      }
      Song work = db.Current();
      const Song reference = work;
      std::string whyNot, warning;
      const FolderCheck check{&whyNot, &warning, status.checkEveryMusic};
      // A pack song whose texts the side file lacks is read again, as if changed.
      const std::size_t packPlace = pack.Restore(work);
      const auto checkedAgainst =
          packPlace != PackTexts::kNotFound ? db.ReferenceTime() : std::filesystem::file_time_type::min();
      const int result =
          processListedSongFldr(songPath, listing.walker, listing.count, work, checkedAgainst, check);
      if (!warning.empty()) warnings.push_back({groupName + "/" + songName, warning});
      if (result < 0) {
        skipped.push_back({groupName + "/" + songName, whyNot});
        LogPrintf("Error: %s\n", songPath.c_str());
        deleteCurrent();
        continue;
      }
      if (result == 1) {
        SetStatusText(status, groupName + "/" + work.title, progress);
        if (EncodeSong(work) != EncodeSong(reference)) {
          LogPrintf("Updating '%s'\n", work.title.c_str());
          db.write(work, false);
          ++updated;
        }
      }
      // Read again, the song keeps what its file says now; else the side file's texts.
      if (result == 1) {
        pack.Keep(work);
      } else {
        pack.KeepRestored(work, packPlace);
      }
      db.next();
    }
    while (!db.AtEnd()) deleteCurrent();
    LogWrite("Done!\n");
    db.close();
    pack.Write();
  }
  LogPrintf("\n----------\nAdded  : %d\nUpdated: %d\nDeleted: %d\n\n", added, updated, deleted);
  {
    std::lock_guard lock(status.mutex);
    status.progress = 1.0;
    status.added = added;
    status.updated = updated;
    status.deleted = deleted;
    status.skipped = std::move(skipped);
    status.warnings = std::move(warnings);
    status.text = "(done)";
  }
  HandOver(status);
}

}  // namespace kv
