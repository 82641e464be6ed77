// What each kind of background content does when its event fires (its
// start time, KEEPPOS and KEEPTIME, the layer emptied by OFF), which kinds
// make frames or run a plug-in, and the stage view presenting its frame
// under the mutexes its layers hand it.
#include "backgrounds/background_content.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backgrounds/stage_layer.h"

namespace kv::test {
namespace {

struct FireCase {
  const char* label;
  std::shared_ptr<BackgroundContent> content;
  bool keepPosition;
  bool keepTime;
  bool firstActivationPending;
  EventAction action;
  std::int32_t startTime;  // after the event at 2000 ms (started at 500 before)
  double x;                // the live layer stands at x 30, the definition at 7
  bool pendingAfter;
};

TEST(BackgroundContent, EachKindFiresItsOwnWay) {
  const FireCase cases[] = {
      {"picture", std::make_shared<PictureContent>(), false, false, false, EventAction::kActivate, 2000, 7, false},
      {"picture KEEPPOS", std::make_shared<PictureContent>(), true, false, false, EventAction::kActivate, 2000, 30,
       false},
      {"strip KEEPPOS", std::make_shared<StripContent>(), true, false, false, EventAction::kActivate, 2000, 30, false},
      // KEEPTIME means nothing to a still picture.
      {"strip KEEPTIME", std::make_shared<StripContent>(), false, true, false, EventAction::kActivate, 2000, 7, false},
      {"movie", std::make_shared<MovieContent>(), false, false, false, EventAction::kActivate, 2000, 7, false},
      {"movie KEEPTIME, first", std::make_shared<MovieContent>(), false, true, true, EventAction::kActivate, 2000, 7,
       false},
      {"movie KEEPTIME, again", std::make_shared<MovieContent>(), false, true, false, EventAction::kActivate, 500, 7,
       false},
      // A movie or plug-in never takes over its layer's position.
      {"movie KEEPPOS", std::make_shared<MovieContent>(), true, false, false, EventAction::kActivate, 2000, 7, false},
      {"plug-in, first", std::make_shared<PluginContent>(), true, false, true, EventAction::kActivate, 2000, 7, false},
      {"plug-in KEEPTIME, again", std::make_shared<PluginContent>(), false, true, false, EventAction::kActivate, 500,
       7, false},
      {"layer off", std::make_shared<LayerOffContent>(), true, true, true, EventAction::kClearLayer, 500, 7, true},
  };
  for (const FireCase& c : cases) {
    BackgroundSlot d;
    d.content = c.content;
    d.keepPosition = c.keepPosition;
    d.keepTime = c.keepTime;
    d.firstActivationPending = c.firstActivationPending;
    d.startTime = 500;
    d.lastUpdateTime = 500;
    d.x = 7;
    BackgroundSlot live;
    live.x = 30;
    live.y = -4;
    EXPECT_EQ(c.content->Fire(d, live, 2000), c.action) << c.label;
    EXPECT_EQ(d.startTime, c.startTime) << c.label;
    EXPECT_EQ(d.x, c.x) << c.label;
    EXPECT_EQ(d.y, c.x == 30 ? -4 : 0) << c.label;
    EXPECT_EQ(d.firstActivationPending, c.pendingAfter) << c.label;
    // A still layer moves from its start; the others keep their move step.
    const bool still = c.content->Kind() == kBackgroundPicture || c.content->Kind() == kBackgroundStrip;
    EXPECT_EQ(d.lastUpdateTime, still ? 2000 : 500) << c.label;
  }
}

TEST(BackgroundContent, KindsAndWhatTheyRun) {
  struct Case {
    std::shared_ptr<BackgroundContent> content;
    BackgroundKind kind;
    bool plugin;
  } cases[] = {
      {std::make_shared<PictureContent>(), kBackgroundPicture, false},
      {std::make_shared<StripContent>(), kBackgroundStrip, false},
      {std::make_shared<MovieContent>(), kBackgroundMovie, false},
      {std::make_shared<PluginContent>(), kBackgroundPlugin, true},
      {std::make_shared<LayerOffContent>(), kBackgroundLayerOff, false},
  };
  for (const Case& c : cases) {
    BackgroundSlot slot;
    slot.content = c.content;
    EXPECT_EQ(KindOf(slot), c.kind);
    EXPECT_EQ(c.content->Plugin() != nullptr, c.plugin) << c.kind;
    // A movie makes frames only once the loader gave it some; nothing
    // else ever does. Nothing unloaded moves.
    EXPECT_EQ(c.content->Frames(), nullptr) << c.kind;
    EXPECT_FALSE(c.content->Moves()) << c.kind;
  }
  EXPECT_EQ(KindOf(BackgroundSlot{}), kBackgroundNone);
}

// A layer that hands the view a mutex, and one that hands none.
class LockingLayer final : public StageLayer {
 public:
  explicit LockingLayer(std::timed_mutex* mutex) : mutex_(mutex) {}
  void Draw(const StagePlay&) override {}
  std::timed_mutex* PresentMutex() override { return mutex_; }

 private:
  std::timed_mutex* mutex_;
};

// Whether another thread finds the mutex free.
bool FreeElsewhere(std::timed_mutex& mutex) {
  return std::async(std::launch::async, [&] {
           if (!mutex.try_lock()) return false;
           mutex.unlock();
           return true;
         })
      .get();
}

TEST(StageViewPresent, PresentsHoldingEveryLayersMutex) {
  std::timed_mutex background, overlay;
  StageView view;
  view.Add(StageLayerSlot::Background, std::make_unique<LockingLayer>(&background));
  view.Add(StageLayerSlot::Playfield, std::make_unique<LockingLayer>(nullptr));
  view.Add(StageLayerSlot::Overlay, std::make_unique<LockingLayer>(&overlay));
  int presented = 0;
  std::vector<bool> freeWhilePresenting;
  view.Present([&] {
    ++presented;
    freeWhilePresenting = {FreeElsewhere(background), FreeElsewhere(overlay)};
  });
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(freeWhilePresenting, (std::vector<bool>{false, false}));
  EXPECT_TRUE(FreeElsewhere(background)) << "released after presenting";
  EXPECT_TRUE(FreeElsewhere(overlay));
  // Without a present function nothing happens, and nothing stays held.
  view.Present({});
  EXPECT_TRUE(FreeElsewhere(background));
}

TEST(StageViewPresent, SaysWhenALayerKeepsItsMutex) {
  std::timed_mutex background;
  StageView view;
  view.Add(StageLayerSlot::Background, std::make_unique<LockingLayer>(&background));
  int presented = 0;
  EXPECT_TRUE(view.Present([&] { ++presented; }));
  std::promise<void> held, release;
  std::thread holder([&] {
    std::lock_guard lock(background);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  EXPECT_FALSE(view.Present([&] { ++presented; })) << "skipped: the caller signals the frame clock";
  release.set_value();
  holder.join();
  EXPECT_EQ(presented, 1);
}

}  // namespace
}  // namespace kv::test
