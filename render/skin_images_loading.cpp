// The common images decoded on demand: which sprite belongs to which image,
// what each image's loading does, and the record of what is decoded.
#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/log.h"
#include "render/arrow_set.h"
#include "render/image_loading.h"
#include "render/sheet_prefetch.h"
#include "render/skin_config.h"
#include "render/skin_images.h"

namespace kv {
namespace {

constexpr int kSheetCount = static_cast<int>(SkinSheet::kCount);
constexpr int kFirstCutSheet = static_cast<int>(SkinSheet::kProfileFrame);

struct LoadState {
  std::array<bool, kSheetCount> ready{};  // decoded or tried since the last skin change
  int testMode = 0;
  std::vector<std::string> late;
};

LoadState& State() {
  static LoadState state;
  return state;
}

int Index(SkinSheet sheet) { return static_cast<int>(sheet); }

// The arrow set counts as decoded once a set is recorded (LoadArrowSet
// records it even when its sheet is missing), whoever loaded it.
bool IsReady(int index) {
  if (index == Index(SkinSheet::kArrows)) return LoadedArrowSet() != kArrowSetNone;
  return State().ready[static_cast<std::size_t>(index)];
}

bool IsCutSheet(int index) { return index >= kFirstCutSheet && index < Index(SkinSheet::kArrows); }

// The sheet specs in SkinSheet order from kProfileFrame on.
const std::vector<SheetSpec>& CutSpecs() {
  static const std::vector<SheetSpec> specs = CommonSheetSpecs(CommonImages());
  return specs;
}

const SheetSpec& CutSpec(int index) { return CutSpecs()[static_cast<std::size_t>(index - kFirstCutSheet)]; }

// Every sprite of the common table with its image (the arrow cells are
// found by their address range).
const std::unordered_map<const Sprite*, int>& SpriteOwners() {
  static const std::unordered_map<const Sprite*, int> owners = [] {
    std::unordered_map<const Sprite*, int> map;
    SkinImages& s = CommonImages();
    map[&s.stages] = Index(SkinSheet::kStages);
    map[&s.defaultBanner] = Index(SkinSheet::kDefaultBanner);
    map[&s.defaultProfilePicture] = Index(SkinSheet::kProfilePicture);
    map[&s.defaultBackground] = Index(SkinSheet::kDefaultBackground);
    for (const Sprite& radar : s.radar) map[&radar] = Index(SkinSheet::kRadars);
    map[&s.overlay] = Index(SkinSheet::kOverlay);
    const std::vector<SheetSpec>& specs = CutSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
      for (const SheetCut& cut : specs[i].cuts) map[cut.sprite] = kFirstCutSheet + static_cast<int>(i);
    }
    return map;
  }();
  return owners;
}

int OwnerOf(const Sprite& sprite) {
  const auto& arrows = ArrowImages();
  if (&sprite >= arrows.data() && &sprite < arrows.data() + arrows.size()) return Index(SkinSheet::kArrows);
  const auto it = SpriteOwners().find(&sprite);
  return it == SpriteOwners().end() ? -1 : it->second;
}

// Cuts a sheet decoded by SheetPrefetch; the log line is the one
// LoadPNGtoFI writes.
void CutSheet(const SheetSpec& spec, BitmapPtr sheet) {
  LogPrintf("Loading '%s'... (LoadPNGtoFI)\n", spec.file.c_str());
  if (!sheet) return;
  const int sheetWidth = static_cast<int>(FreeImage_GetWidth(sheet.get()));
  const int sheetHeight = static_cast<int>(FreeImage_GetHeight(sheet.get()));
  for (const SheetCut& cut : spec.cuts) {
    const int w = cut.w == kWholeSheet ? sheetWidth : cut.w;
    const int h = cut.w == kWholeSheet ? sheetHeight : cut.h;
    cut.sprite->LoadFromBitmap(sheet.get(), cut.x, cut.y, w, h, 1, spec.colourKey);
  }
}

// Images loaded whole or created blank, on the calling thread.
void LoadSingle(SkinSheet sheet) {
  SkinImages& s = CommonImages();
  switch (sheet) {
    case SkinSheet::kStages: LoadPNG("kvr2-stages.png", s.stages, 1, 1); break;
    case SkinSheet::kDefaultBanner:
      LoadPNG("def-banner.png", s.defaultBanner, 0, 0);
      if (s.defaultBanner.Loaded()) {
        s.defaultBanner.SetPosition(30, 127);
        s.defaultBanner.SetSize(254, 79, 0);
        s.defaultBanner.SetRotation(0.0f);
        s.defaultBanner.SetAlpha(255);
      }
      break;
    case SkinSheet::kProfilePicture: LoadPNG("kvr2-profile-default.png", s.defaultProfilePicture, 1, 1); break;
    case SkinSheet::kDefaultBackground:
      LoadPNG("def-background.png", s.defaultBackground, 0, 0);
      s.defaultBackground.SetSize(320, 240, 1);
      break;
    case SkinSheet::kRadars:
      LogWrite("Creating radars...\n");
      for (Sprite& radar : s.radar) {
        radar.Create(kRadarSize, kRadarSize, kCreateArgb32);
        radar.ClearPixels();
      }
      break;
    case SkinSheet::kOverlay:
      LogWrite("Creating overlay...\n");
      s.overlay.Create(kScreenWidth, kScreenHeight, kCreateArgb32);
      break;
    case SkinSheet::kArrows:
      if (LoadedArrowSet() == kArrowSetNone) LoadArrowSet(State().testMode ? kArrowSetClassic : kArrowSetNote);
      break;
    default: break;
  }
}

// The steps that follow a sheet's cutting.
void AfterCut(SkinSheet sheet) {
  if (sheet == SkinSheet::kFeet) {
    for (Sprite& foot : CommonImages().feet) foot.SetSize(12, 18, 0);
  }
}

void EnsureIndexes(const std::vector<int>& wanted) {
  LoadState& state = State();
  std::vector<int> singles, cuts;
  for (int index : wanted) {
    if (index < 0 || index >= kSheetCount || IsReady(index)) continue;
    if (std::find(singles.begin(), singles.end(), index) != singles.end()) continue;
    if (std::find(cuts.begin(), cuts.end(), index) != cuts.end()) continue;
    // Marked before loading: a sprite step inside the loading does not come back here.
    state.ready[static_cast<std::size_t>(index)] = true;
    (IsCutSheet(index) ? cuts : singles).push_back(index);
  }
  std::sort(cuts.begin(), cuts.end());
  std::sort(singles.begin(), singles.end());
  std::vector<std::string> files;
  for (int index : cuts) files.push_back(CutSpec(index).file);
  // The workers decode the sheets while this thread loads the singles.
  SheetPrefetch prefetch(files);
  for (int index : singles) LoadSingle(static_cast<SkinSheet>(index));
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const SkinSheet sheet = static_cast<SkinSheet>(cuts[i]);
    if (sheet == SkinSheet::kHolds) LogWrite("Creating hold arrows...\n");
    CutSheet(CutSpec(cuts[i]), prefetch.Take(i));
    AfterCut(sheet);
  }
}

// The safety net: a sprite of an image no screen ensured.
bool LoadOnFirstUse(Sprite& sprite) {
  const int owner = OwnerOf(sprite);
  if (owner < 0 || IsReady(owner)) return false;
  const std::string name = SkinSheetName(static_cast<SkinSheet>(owner));
  LogPrintf("Skin image '%s' was not loaded ahead of its first use: loading it now\n", name.c_str());
  State().late.push_back(name);
  EnsureIndexes({owner});
  return sprite.Loaded();
}

void InstallDemandHook() {
  static const bool installed = [] {
    SetSpriteDemandHook(&LoadOnFirstUse);
    return true;
  }();
  (void)installed;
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
  return IsCutSheet(index) ? CutSpec(index).file : std::string();
}

void EnsureSkinSheets(SkinSheets sheets) {
  InstallDemandHook();
  std::vector<int> wanted;
  for (SkinSheet sheet : sheets) wanted.push_back(Index(sheet));
  EnsureIndexes(wanted);
}

void EnsureAllSkinSheets() {
  InstallDemandHook();
  std::vector<int> wanted;
  for (int i = 0; i < kSheetCount; ++i) wanted.push_back(i);
  EnsureIndexes(wanted);
}

bool SkinSheetReady(SkinSheet sheet) {
  const int index = Index(sheet);
  return index >= 0 && index < kSheetCount && IsReady(index);
}

const std::vector<std::string>& LateSkinSheetLoads() { return State().late; }

void ClearLateSkinSheetLoads() { State().late.clear(); }

int LoadImages(int testMode) {
  InstallDemandHook();
  // A new skin: whatever the last one left is decoded again from this one.
  FreeSkinImages();
  State().testMode = testMode;
  CurrentSkin().author = "(Unknown)";
  ReadSkinConfig();
  HoldColours() = ComputeHoldColourTables(CurrentSkin().freezeMin, CurrentSkin().freezeMax);
  return 1;
}

void FreeSkinImages() {
  ForEachSkinSprite([](const std::string&, Sprite& sprite) { sprite.Free(); });
  FreeArrowSet();
  State().ready.fill(false);
}

}  // namespace kv
