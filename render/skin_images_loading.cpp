// The common images decoded on demand: which sprite belongs to which image,
// what each image's loading does, and the record of what is decoded.
#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/log.h"
#include "render/arrow_set.h"
#include "render/image_loading.h"
#include "render/sheet_prefetch.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"

namespace kv {
namespace {

constexpr int kSheetCount = kSkinSheetCount;
constexpr int kFirstCutSheet = static_cast<int>(SkinSheet::kProfileFrame);

int Index(SkinSheet sheet) { return static_cast<int>(sheet); }

// The arrow set counts as decoded once a set is recorded (LoadArrowSet
// records it even when its sheet is missing), whoever loaded it.
bool IsReady(const Skin& skin, int index) {
  if (index == Index(SkinSheet::kArrows)) return skin.arrows.type != kArrowSetNone;
  return skin.sheets.ready[static_cast<std::size_t>(index)];
}

bool IsCutSheet(int index) { return index >= kFirstCutSheet && index < Index(SkinSheet::kArrows); }

const SheetSpec& CutSpec(const Skin& skin, int index) {
  return skin.sheets.cutSpecs[static_cast<std::size_t>(index - kFirstCutSheet)];
}

// Every sprite of the common table with its image (the arrow cells are
// found by their address range).
std::unordered_map<const Sprite*, int> SpriteOwners(SkinImages& s, const std::vector<SheetSpec>& specs) {
  std::unordered_map<const Sprite*, int> map;
  map[&s.stages] = Index(SkinSheet::kStages);
  map[&s.defaultBanner] = Index(SkinSheet::kDefaultBanner);
  map[&s.defaultProfilePicture] = Index(SkinSheet::kProfilePicture);
  map[&s.defaultBackground] = Index(SkinSheet::kDefaultBackground);
  for (const Sprite& radar : s.radar) map[&radar] = Index(SkinSheet::kRadars);
  map[&s.overlay] = Index(SkinSheet::kOverlay);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    for (const SheetCut& cut : specs[i].cuts) map[cut.sprite] = kFirstCutSheet + static_cast<int>(i);
  }
  return map;
}

int OwnerOf(const Skin& skin, const Sprite& sprite) {
  const auto& arrows = skin.arrows.images;
  if (&sprite >= arrows.data() && &sprite < arrows.data() + arrows.size()) return Index(SkinSheet::kArrows);
  const auto it = skin.sheets.owners.find(&sprite);
  return it == skin.sheets.owners.end() ? -1 : it->second;
}

// Cuts a sheet decoded by SheetPrefetch; the log line is the one
// LoadPNGtoFI writes.
void CutSheet(Video* video, const SheetSpec& spec, BitmapPtr sheet) {
  LogPrintf("Loading '%s'... (LoadPNGtoFI)\n", spec.file.c_str());
  if (!sheet) return;
  const int sheetWidth = static_cast<int>(FreeImage_GetWidth(sheet.get()));
  const int sheetHeight = static_cast<int>(FreeImage_GetHeight(sheet.get()));
  for (const SheetCut& cut : spec.cuts) {
    const int w = cut.w == kWholeSheet ? sheetWidth : cut.w;
    const int h = cut.w == kWholeSheet ? sheetHeight : cut.h;
    cut.sprite->LoadFromBitmap(video, sheet.get(), cut.x, cut.y, w, h, 1, spec.colourKey);
  }
}

// Images loaded whole or created blank, on the calling thread.
void LoadSingle(Skin& skin, SkinSheet sheet) {
  SkinImages& s = skin.images;
  const std::string& name = skin.Name();
  switch (sheet) {
    case SkinSheet::kStages: LoadPNG(skin.video, name, "kvr2-stages.png", s.stages, 1, 1); break;
    case SkinSheet::kDefaultBanner:
      LoadPNG(skin.video, name, "def-banner.png", s.defaultBanner, 0, 0);
      if (s.defaultBanner.Loaded()) {
        s.defaultBanner.SetPosition(30, 127);
        s.defaultBanner.SetSize(254, 79, 0);
        s.defaultBanner.SetRotation(0.0f);
        s.defaultBanner.SetAlpha(255);
      }
      break;
    case SkinSheet::kProfilePicture: LoadPNG(skin.video, name, "kvr2-profile-default.png", s.defaultProfilePicture, 1, 1); break;
    case SkinSheet::kDefaultBackground:
      LoadPNG(skin.video, name, "def-background.png", s.defaultBackground, 0, 0);
      s.defaultBackground.SetSize(320, 240, 1);
      break;
    case SkinSheet::kRadars:
      LogWrite("Creating radars...\n");
      for (Sprite& radar : s.radar) {
        radar.Create(skin.video, kRadarSize, kRadarSize, kCreateArgb32);
        radar.ClearPixels();
      }
      break;
    case SkinSheet::kOverlay:
      LogWrite("Creating overlay...\n");
      s.overlay.Create(skin.video, kScreenWidth, kScreenHeight, kCreateArgb32);
      break;
    case SkinSheet::kArrows:
      if (skin.arrows.type == kArrowSetNone) {
        LoadArrowSet(skin.video, skin.arrows, name, skin.sheets.testMode ? kArrowSetClassic : kArrowSetNote);
      }
      break;
    default: break;
  }
}

// The steps that follow a sheet's cutting.
void AfterCut(Skin& skin, SkinSheet sheet) {
  if (sheet == SkinSheet::kFeet) {
    for (Sprite& foot : skin.images.feet) foot.SetSize(12, 18, 0);
  }
}

void EnsureIndexes(Skin& skin, const std::vector<int>& wanted) {
  SkinSheetState& state = skin.sheets;
  std::vector<int> singles, cuts;
  for (int index : wanted) {
    if (index < 0 || index >= kSheetCount || IsReady(skin, index)) continue;
    if (std::find(singles.begin(), singles.end(), index) != singles.end()) continue;
    if (std::find(cuts.begin(), cuts.end(), index) != cuts.end()) continue;
    // Marked before loading: a sprite step inside the loading does not come back here.
    state.ready[static_cast<std::size_t>(index)] = true;
    (IsCutSheet(index) ? cuts : singles).push_back(index);
  }
  std::sort(cuts.begin(), cuts.end());
  std::sort(singles.begin(), singles.end());
  std::vector<std::string> files;
  for (int index : cuts) files.push_back(CutSpec(skin, index).file);
  // The workers decode the sheets while this thread loads the singles.
  SheetPrefetch prefetch(skin.Name(), files);
  for (int index : singles) LoadSingle(skin, static_cast<SkinSheet>(index));
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const SkinSheet sheet = static_cast<SkinSheet>(cuts[i]);
    if (sheet == SkinSheet::kHolds) LogWrite("Creating hold arrows...\n");
    CutSheet(skin.video, CutSpec(skin, cuts[i]), prefetch.Take(i));
    AfterCut(skin, sheet);
  }
}

// From the first ensure on, a sprite of an image no screen ensured loads
// itself when it is drawn.
void StartFirstUseLoading(Skin& skin) {
  if (skin.sheets.firstUseLoading) return;
  skin.sheets.firstUseLoading = true;
  ForEachSkinSprite(skin, [&skin](const std::string&, Sprite& sprite) { sprite.SetDemand(&skin); });
  for (Sprite& sprite : skin.arrows.images) sprite.SetDemand(&skin);
}

// The cut sheets' file names in SkinSheet order from kProfileFrame on.
const std::vector<std::string>& CutSheetFiles() {
  static const std::vector<std::string> files = [] {
    const auto images = std::make_unique<SkinImages>();
    std::vector<std::string> names;
    for (const SheetSpec& spec : CommonSheetSpecs(*images)) names.push_back(spec.file);
    return names;
  }();
  return files;
}

}  // namespace

std::string SkinSheetName(SkinSheet sheet) {
  switch (sheet) {
    case SkinSheet::kStages: return "kvr2-stages.png";
    case SkinSheet::kDefaultBanner: return "def-banner.png";
    case SkinSheet::kProfilePicture: return "kvr2-profile-default.png";
    case SkinSheet::kDefaultBackground: return "def-background.png";
    case SkinSheet::kRadars: return "radars";
    case SkinSheet::kOverlay: return "overlay";
    case SkinSheet::kArrows: return "step arrows";
    default: break;
  }
  const int index = Index(sheet);
  return IsCutSheet(index) ? CutSheetFiles()[static_cast<std::size_t>(index - kFirstCutSheet)] : std::string();
}

Skin::Skin() {
  sheets.cutSpecs = CommonSheetSpecs(images);
  sheets.owners = SpriteOwners(images, sheets.cutSpecs);
}

bool Skin::LoadOnFirstUse(Sprite& sprite) {
  const int owner = OwnerOf(*this, sprite);
  if (owner < 0 || IsReady(*this, owner)) return false;
  const std::string name = SkinSheetName(static_cast<SkinSheet>(owner));
  LogPrintf("Skin image '%s' was not loaded ahead of its first use: loading it now\n", name.c_str());
  sheets.late.push_back(name);
  EnsureIndexes(*this, {owner});
  return sprite.Loaded();
}

void UseSkin(Skin& skin, std::string_view name) { skin.record.name = std::string(name); }

void EnsureSkinSheets(Skin& skin, SkinSheets sheets) {
  StartFirstUseLoading(skin);
  std::vector<int> wanted;
  for (SkinSheet sheet : sheets) wanted.push_back(Index(sheet));
  EnsureIndexes(skin, wanted);
}

void EnsureAllSkinSheets(Skin& skin) {
  StartFirstUseLoading(skin);
  std::vector<int> wanted;
  for (int i = 0; i < kSheetCount; ++i) wanted.push_back(i);
  EnsureIndexes(skin, wanted);
}

bool SkinSheetReady(const Skin& skin, SkinSheet sheet) {
  const int index = Index(sheet);
  return index >= 0 && index < kSheetCount && IsReady(skin, index);
}

const std::vector<std::string>& LateSkinSheetLoads(const Skin& skin) { return skin.sheets.late; }

void ClearLateSkinSheetLoads(Skin& skin) { skin.sheets.late.clear(); }

int LoadImages(Skin& skin, int testMode) {
  StartFirstUseLoading(skin);
  // A new skin: whatever the last one left is decoded again from this one.
  FreeSkinImages(skin);
  skin.sheets.testMode = testMode;
  skin.record.author = "(Unknown)";
  ReadSkinConfig(skin.record);
  skin.holdColours = ComputeHoldColourTables(skin.record.freezeMin, skin.record.freezeMax);
  return 1;
}

void FreeSkinImages(Skin& skin) {
  ForEachSkinSprite(skin, [](const std::string&, Sprite& sprite) { sprite.Free(); });
  FreeArrowSet(skin.arrows);
  skin.sheets.ready.fill(false);
}

}  // namespace kv
