/*
 * Runs the course menu: a wheel built from the listed courses, a cursor moved by the buttons, a
 * time limit, and a final choice or cancel. SelectCourse builds the view and the screen and hands
 * both to the screen loop through two small adapters. In CourseSelectScreen::Frame the state
 * decides what happens: a sliding wheel first has to come to rest, and a list with courses takes
 * buttons and function keys in the idle state alone. Sounds and banner changes leave the frame as
 * events, so the screen itself neither plays nor loads anything.
 */
#include "screens/course_select.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "common/log.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "render/widgets.h"
#include "screens/course_select_view.h"

namespace kv {

CollectionList BuildCourseWheel(const std::vector<int>& listed) {
  CollectionList wheel;
  wheel.caption = kCourseWheelCaption;
  for (int c = 0; c < kCourseWheelCollections; ++c) {
    Collection collection;
    if (c == kCourseWheelOpen) {
      collection.folderState = kFolderOpen;
      // Courses are stored as -2 - index, since -1 marks a blank plate: course 0 becomes -2 and
      // course 5 becomes -7.
      for (int course : listed) collection.songs.push_back(-2 - course);
    } else {
      collection.folderState = kFolderClosed;
      collection.songs.push_back(-1);
    }
    collection.forced.resize(collection.songs.size());
    wheel.totalEntries += collection.Count();
    wheel.collections.push_back(std::move(collection));
  }
  wheel.currentItem = 0;
  return wheel;
}

int CourseAtWheel(const CollectionList& wheel, WheelPosition at) {
  if (at.collection != kCourseWheelOpen || at.collection >= wheel.Count() || at.item < 0) return -1;
  const Collection& c = wheel.collections[static_cast<std::size_t>(at.collection)];
  if (at.item >= c.Count()) return -1;
  const int entry = c.songs[static_cast<std::size_t>(at.item)];
  // Undoes the coding of BuildCourseWheel: -7 gives -2 + 7 = 5, and a blank plate's -1 stays -1.
  return entry <= -2 ? -2 - entry : -1;
}

// The wheel is built from setup_, not from the parameter, which has already been moved from;
// setup_ must therefore be initialised first.
CourseSelectScreen::CourseSelectScreen(CourseSelectSetup setup)
    : setup_(std::move(setup)), wheel_(BuildCourseWheel(setup_.listed)) {
  remaining_ = static_cast<std::int64_t>(setup_.timeLimitSeconds) * 1000;
}

int CourseSelectScreen::CurrentCourse() const { return CourseAtWheel(wheel_, Position()); }

const Course* CourseSelectScreen::CurrentCourseRecord() const {
  const int c = CurrentCourse();
  if (c < 0 || setup_.courses == nullptr || c >= static_cast<int>(setup_.courses->courses.size())) return nullptr;
  return &setup_.courses->courses[static_cast<std::size_t>(c)];
}

void CourseSelectScreen::ShowMessage(std::uint32_t now, std::string text) {
  message_ = std::move(text);
  messageUntil_ = now + kScreenMessageMs;
}

void CourseSelectScreen::Move(std::uint32_t now, int step, CourseFrameEvents& events) {
  const int target = cursor_ + step;
  // The blank plates around the list are never reached.
  if (target < 0 || target >= static_cast<int>(setup_.listed.size())) return;
  cursor_ = target;
  moveFrom_ = step > 0 ? kPlatePitch : -kPlatePitch;
  // The slide starts a full plate away and shrinks to 0, while cursor_ already stands on the new
  // course.
  offset_ = moveFrom_;
  moveStart_ = now;
  state_ = step > 0 ? WheelState::kMovingNext : WheelState::kMovingPrevious;
  events.sounds.push_back(kSfxSwitch);
  events.bannerChanged = true;
}

void CourseSelectScreen::HandleFunctionKeys(std::uint32_t now, std::uint32_t keys) {
  if ((keys & (kFunctionF3 | kFunctionF4)) && setup_.musicSpeed) {
    int& speed = *setup_.musicSpeed;
    // The speed is held between 1 and 9, so the keys stop at the ends.
    if (keys & kFunctionF3) speed = std::max(1, speed - 1);
    if (keys & kFunctionF4) speed = std::min(9, speed + 1);
    ShowMessage(now, Format("Speed = %d/5", speed));
  }
  if ((keys & kFunctionF12) && setup_.runTime) {
    RunTimeSettings& run = *setup_.runTime;
    run.assistTick = run.assistTick ? 0 : 1;
    ShowMessage(now, run.assistTick ? "Assist Ticks ON" : "Assist Ticks OFF");
  }
}

CourseFrameEvents CourseSelectScreen::Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys) {
  CourseFrameEvents events;
  if (!started_) {
    started_ = true;
    lastFrame_ = now;
    events.bannerChanged = true;
    if (setup_.listed.empty()) {
      // Nothing to choose in this style: say so, then go back.
      noCourses_ = true;
      ShowMessage(now, kNoCoursesMessage);
    }
  }
  if (noCourses_) {
    // Either way out is a cancel, so no course is chosen from an empty list.
    if (now >= messageUntil_ || (buttons & kMenuEscape)) state_ = WheelState::kCancelled;
    lastFrame_ = now;
    return events;
  }
  const bool moving = state_ == WheelState::kMovingNext || state_ == WheelState::kMovingPrevious;
  if (moving) {
    const double t = std::min(1.0, (now - moveStart_) / kNormalMovePeriod);
    offset_ = static_cast<int>(moveFrom_ * (1.0 - t));
    if (t >= 1.0) {
      offset_ = 0;
      state_ = WheelState::kIdle;
    }
  }
  if (setup_.timeLimitOn) {
    // The value of moving was taken before the slide could end above, so the clock is still held
    // on the frame that ends it and runs from the next.
    const CountdownStep step = StepMenuCountdown(remaining_, static_cast<std::int64_t>(now - lastFrame_), moving);
    if (step.playTimer) events.sounds.push_back(kSfxTimer);
    if (step.expired && state_ == WheelState::kIdle) {
      events.sounds.push_back(kSfxStart);
      state_ = WheelState::kChosen;
    }
  }
  // Stored on held frames too; otherwise the time spent sliding would be charged in one lump
  // afterwards.
  lastFrame_ = now;
  if (state_ != WheelState::kIdle) return events;
  HandleFunctionKeys(now, functionKeys);
  std::array<std::uint32_t, 2> m{buttons & 0xFFu, (buttons >> kMenuPlayer2Shift) & 0xFFu};
  if (!(Active(0) && Active(1))) {
    // With one player, either side's buttons are that player's.
    const std::uint32_t merged = m[0] | m[1];
    m = {merged, merged};
  }
  auto any = [&](std::uint32_t bit) { return (m[0] & bit) || (m[1] & bit); };
  // The order ranks buttons pressed together: Escape beats confirming, and confirming beats
  // moving.
  if (buttons & kMenuEscape) {
    state_ = WheelState::kCancelled;
  } else if (any(kMenuStart) || any(kMenuUpRight)) {
    events.sounds.push_back(kSfxStart);
    state_ = WheelState::kChosen;
  } else if (any(kMenuLeft)) {
    Move(now, -1, events);
  } else if (any(kMenuRight)) {
    Move(now, 1, events);
  }
  return events;
}

namespace {

// The screen and its view in the loop; the view follows the banner.
struct CourseSelectRun {
  CourseSelectScreen& screen;
  CourseSelectView& view;
  ScreenDevices& devices;
  CourseFrameEvents Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys) {
    CourseFrameEvents events = screen.Frame(now, buttons, functionKeys);
    // The banner is loaded on a change and not on every frame; with no current course the record
    // is null.
    if (events.bannerChanged && devices.draw) view.LoadBanner(screen.CurrentCourseRecord());
    return events;
  }
  bool Done() const { return screen.Done(); }
  int InputMode() const { return screen.InputMode(); }
};

struct CourseSelectDraw {
  CourseSelectView& view;
  void Draw(const CourseSelectRun& run, std::uint32_t now) { view.Draw(run.screen, now); }
};

}  // namespace

int SelectCourse(const CourseSelectSetup& setup, int& chosen, ScreenDevices& devices) {
  CourseSelectView view(SkinOf(devices), devices.draw);
  LogWrite("Setting up courses...\n");
  CourseSelectScreen screen(setup);
  LogWrite("Load song images...\n");
  LogWrite("Starting Course Select\n");
  ScreenSounds& sounds = SoundsOf(devices);
  // Started before the screen loop and stopped after it, so the effect spans the whole menu.
  sounds.Effect(kSfxNonstopLoop);
  CourseSelectRun run{screen, view, devices};
  CourseSelectDraw draw{view};
  RunScreenLoop(run, draw, devices);
  sounds.StopEffect(kSfxNonstopLoop);
  chosen = screen.Chosen();
  // A negative Chosen is passed on in chosen as it is, and turns into the result 0.
  return chosen >= 0 ? 1 : 0;
}

}  // namespace kv
