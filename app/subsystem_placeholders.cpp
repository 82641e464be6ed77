// Hooks of app/subsystems.h whose work has no owner in this program: each is
// a step of the main flow that nothing reads back, so an empty body is the
// whole behaviour.
#include "app/subsystems.h"

namespace kv::subsystem {

// Style select returns the player count with the players' setups, and the
// stage and results go by each player's joined flag; no copy is kept.
void SetPlayerCount(int) {}
// No course label exists: course select shows the course's own data.
void ClearCourseLabels() {}
// Course select starts from its own cursor; the number is not read back.
void SetNonstopCourseNumber(int) {}
// Course banners belong to the course select view and go with it.
void ReleaseCourseBanners() {}

}  // namespace kv::subsystem
