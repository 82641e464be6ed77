#pragma once
// The skin in use: its record and hold colours, the common images and what
// of them is decoded, the step-arrow set and the main font. The game owns one
// (made and released by app/'s start-up and shutdown) and hands it to what
// draws; tools and tests make their own.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/arrow_set.h"
#include "render/font.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/sprite.h"
#include "render/video.h"

namespace kv {

inline constexpr int kSkinSheetCount = static_cast<int>(SkinSheet::kCount);

// What of a skin's images is decoded since the last skin change.
struct SkinSheetState {
  std::array<bool, kSkinSheetCount> ready{};  // decoded or tried
  int testMode = 0;                            // the classic arrows are the set to load
  std::vector<std::string> late;               // decoded at their first use, in that order
  bool firstUseLoading = false;                // the sprites load themselves when drawn unloaded
  std::vector<SheetSpec> cutSpecs;             // the cut sheets from kProfileFrame on
  std::unordered_map<const Sprite*, int> owners;  // sprite -> SkinSheet index
};

struct Skin final : SpriteDemand {
  Skin();
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;
  ~Skin() = default;

  // The name is the folder under Skins whose files are loaded.
  const std::string& Name() const { return record.name; }
  // A sprite of an image no screen ensured: decoded now, with a log line.
  bool LoadOnFirstUse(Sprite& sprite) override;

  // The screen its images are drawn on (null: none, nothing is drawn).
  Video* video = nullptr;
  SkinRecord record;
  HoldColourTables holdColours = ComputeHoldColourTables(0, 0);
  SkinImages images;
  ArrowSet arrows;
  Font font;
  SkinSheetState sheets;
  // Whether the menu timer drew its digits since the screen loop last asked
  // (the frame-rate text keeps clear of them).
  bool menuTimerShown = false;
};

// The skin whose files are loaded from now on: the game takes it from its
// settings when it lists the skins and when the skin changes.
void UseSkin(Skin& skin, std::string_view name);

// Decodes those not decoded since the last skin change, the cut sheets on the
// prefetch workers; each writes its "Loading '...'" line as it is cut.
void EnsureSkinSheets(Skin& skin, SkinSheets sheets);
// Every image: the contact sheet and tools that draw anything.
void EnsureAllSkinSheets(Skin& skin);
// Decoded (or tried, when neither skin has it) since the last skin change.
bool SkinSheetReady(const Skin& skin, SkinSheet sheet);
// The images decoded at their first use because no screen had ensured them,
// in that order, since the last ClearLateSkinSheetLoads.
const std::vector<std::string>& LateSkinSheetLoads(const Skin& skin);
void ClearLateSkinSheetLoads(Skin& skin);

// Resets the author and reads the skin configuration; decodes nothing (each
// image comes at its first EnsureSkinSheets or use). In test mode the
// classic step arrows are the set to load, the note arrows otherwise. Returns 1.
int LoadImages(Skin& skin, int testMode);
// Releases every sprite of the common table and the arrow set; the next
// ensure or use decodes them again (from the skin then chosen).
void FreeSkinImages(Skin& skin);

// Every sprite of the common table and the arrow set, with a name, for the
// contact sheet and the tests.
void ForEachSkinSprite(Skin& skin, const std::function<void(const std::string& name, Sprite& sprite)>& visit);

}  // namespace kv
