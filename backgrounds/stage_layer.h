#pragma once
// The stage's view as an ordered list of layers. Each layer loads what it
// shows when the stage starts, follows the stage each frame (Update) and
// draws (Draw), reading the stage's state and changing nothing its rules
// use. Background scripts, movies, plug-ins and lyrics are layers like the
// playfield and the heads-up display: adding one is adding a layer to the
// view, in its slot, without the stage knowing it.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gameplay/stage_play.h"
#include "render/skin_images.h"

namespace kv {

class StageLayer {
 public:
  virtual ~StageLayer() = default;
  // The stage's set-up, once the charts are loaded.
  virtual void Load(const StagePlay& /*play*/) {}
  // Each frame after the rules, before anything is drawn.
  virtual void Update(const StagePlay& /*play*/) {}
  virtual void Draw(const StagePlay& play) = 0;
  // The music is about to start: a layer that makes its frames on a thread
  // of its own starts it when `threads` allows one (headless runs and tools
  // do not).
  virtual void StartPlaying(bool /*threads*/) {}
  // The song is over: such a thread stops, before anything is unloaded.
  virtual void StopPlaying() {}
  // A mutex the frame is presented under, when the layer's thread changes
  // what the frame shows.
  virtual std::timed_mutex* PresentMutex() { return nullptr; }
  // The stage is left.
  virtual void Unload() {}
};

// Drawing order, back to front.
enum class StageLayerSlot { Background, Playfield, Lyrics, Judgement, HeadsUp, Overlay };

// The common skin images a stage draws, decoded at its load step.
inline constexpr SkinSheets kStageSkinSheets = {
    SkinSheet::kStages,    SkinSheet::kReceptors, SkinSheet::kHolds, SkinSheet::kHoldJudge, SkinSheet::kFlash,
    SkinSheet::kJudge,     SkinSheet::kCombo,     SkinSheet::kHeadlines, SkinSheet::kDanger, SkinSheet::kResults,
    SkinSheet::kGame,      SkinSheet::kWipe,      SkinSheet::kFeet,  SkinSheet::kMines, SkinSheet::kArrows};

class StageView {
 public:
  // Layers of a slot are drawn in the order they were added.
  void Add(StageLayerSlot slot, std::unique_ptr<StageLayer> layer);
  void Load(const StagePlay& play);
  void Update(const StagePlay& play);
  void Draw(const StagePlay& play);
  void StartPlaying(bool threads);
  void StopPlaying();
  // Calls `present` holding every layer's present mutex (each waited for
  // at most 50 ms; the frame is not presented when one is not had). False
  // when the present was skipped.
  bool Present(const std::function<void()>& present);
  void Unload();
  std::size_t LayerCount() const { return layers_.size(); }

  // Loads the step-arrow set the players' charts are drawn with, before
  // the charts are loaded, and says which it is.
  std::function<StageArrows(const PlayerPlay* players, bool testPlay)> loadArrows;
  // One frame of a music error screen (title first, then the lines).
  std::function<void(int error, const std::vector<std::string>& lines, const std::string& keyHint)> drawMusicError;

 private:
  struct Entry {
    StageLayerSlot slot;
    std::unique_ptr<StageLayer> layer;
  };
  std::vector<Entry> layers_;
};

}  // namespace kv
