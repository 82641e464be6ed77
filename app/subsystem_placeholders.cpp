// Placeholders for the subsystem hooks of app/subsystems.h. Each body stands
// in until its subsystem is wired in: it succeeds and shows nothing. They are
// not the subsystems' behaviour.
#include "app/subsystems.h"

namespace kv::subsystem {
namespace {

// Values the run-time setters keep until their owners take them over.
int g_runTimeSortBy = 1;

}  // namespace

// Stands in until profiles are wired in.
void ClearCurrentProfileName() {}

// Stands in until collections own the run-time sort-by value.
void SetRunTimeSortBy(int sortBy) { g_runTimeSortBy = sortBy; }
int RunTimeSortBy() { return g_runTimeSortBy; }
// Stands in until the stage owns the player count.
void SetPlayerCount(int) {}
// Stands in until courses own the course labels.
void ClearCourseLabels() {}
// Stands in until courses own the course number.
void SetNonstopCourseNumber(int) {}

// Stand in until their subsystems are wired in: nothing to release.
void ReleaseCourseBanners() {}

}  // namespace kv::subsystem
