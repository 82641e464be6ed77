#pragma once
// Course select: after NONSTOP MODE the players choose one of the courses
// playable in their style on a wheel of course plates, with the course's
// banner, kind and songs beside it. CourseSelectScreen is the state and
// input handling, driven per frame with the button mask and the ms since the
// screen started; course_select_view.h draws it; SelectCourse runs it in the
// screen loop for the main flow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "gameplay/player_choice.h"
#include "library/collections.h"
#include "library/courses.h"
#include "screens/screen_loop.h"
#include "screens/song_select.h"

namespace kv {

inline constexpr int kCourseWheelCollections = 11;
inline constexpr int kCourseWheelOpen = 5;         // the collection holding the courses
inline constexpr const char* kCourseWheelCaption = "All Courses";
inline constexpr const char* kNoCoursesMessage = "No courses available in this mode";

// The course wheel: eleven nameless collections; the fifth, open, lists the
// courses (as negative entries, so no song is read from them); the others
// are closed with one entry, the blank plates above and below.
CollectionList BuildCourseWheel(const std::vector<int>& listed);
// The course list index at a wheel position, or -1 for a blank plate.
int CourseAtWheel(const CollectionList& wheel, WheelPosition at);

struct CourseSelectSetup {
  std::array<PlayerChoice, 2>* players = nullptr;
  const CourseLibrary* courses = nullptr;
  const SongTable* table = nullptr;
  const std::vector<Profile>* profiles = nullptr;  // where the players' profile indexes point (null: none)
  std::vector<int> listed;          // playable course list indexes, in list order
  bool timeLimitOn = true;          // the settings' "Time Limit"
  int timeLimitSeconds = 60;
  RunTimeSettings* runTime = nullptr;  // F12's assist tick
  int* musicSpeed = nullptr;        // F3/F4, 1..9
};

struct CourseFrameEvents {
  std::vector<int> sounds;          // SoundEffectId, in order
  bool bannerChanged = false;       // the course under the cursor (or arriving) changed
};

class CourseSelectScreen {
 public:
  explicit CourseSelectScreen(CourseSelectSetup setup);

  CourseFrameEvents Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys = 0);
  bool Done() const { return state_ == WheelState::kChosen || state_ == WheelState::kCancelled; }
  int InputMode() const { return 0; }

  // ---- Read by the view and the tests ----
  WheelState State() const { return state_; }
  const CollectionList& Wheel() const { return wheel_; }
  WheelPosition Position() const { return {kCourseWheelOpen, cursor_}; }
  int Cursor() const { return cursor_; }
  int ScrollOffset() const { return offset_; }
  // The course under the cursor (list index), -1 when none is listed.
  int CurrentCourse() const;
  const Course* CurrentCourseRecord() const;
  // The chosen course's list index, -1 before (or when backed out).
  int Chosen() const { return state_ == WheelState::kChosen ? CurrentCourse() : -1; }
  std::int64_t RemainingMs() const { return remaining_; }
  bool TimeLimitOn() const { return setup_.timeLimitOn; }
  const std::array<PlayerChoice, 2>& Players() const { return *setup_.players; }
  const CourseSelectSetup& Setup() const { return setup_; }
  std::string MessageAt(std::uint32_t now) const { return now < messageUntil_ ? message_ : std::string(); }
  // The scroll bar's position (the wheel's entries before the cursor).
  int ScrollPosition() const { return kCourseWheelOpen + cursor_; }

 private:
  bool Active(int p) const { return (*setup_.players)[static_cast<std::size_t>(p)].joined != 0; }
  void Move(std::uint32_t now, int step, CourseFrameEvents& events);
  void HandleFunctionKeys(std::uint32_t now, std::uint32_t keys);
  void ShowMessage(std::uint32_t now, std::string text);

  CourseSelectSetup setup_;
  CollectionList wheel_;
  WheelState state_ = WheelState::kIdle;
  int cursor_ = 0;
  int offset_ = 0;
  int moveFrom_ = 0;                // the offset the move starts at (+-43)
  std::uint32_t moveStart_ = 0;
  std::int64_t remaining_ = 0;
  std::uint32_t lastFrame_ = 0;
  bool started_ = false;
  std::string message_;
  std::uint32_t messageUntil_ = 0;
  bool noCourses_ = false;
};

// Runs course select in the screen loop: loads the screen's images, plays
// "nsloop", and answers 1 with chosen set to the course list index, or 0
// when the players backed out.
int SelectCourse(const CourseSelectSetup& setup, int& chosen, ScreenDevices& devices);

}  // namespace kv
