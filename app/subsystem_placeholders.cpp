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

// Stands in until profile select is built: the players go on without a
// profile (the screen that lets them choose one is still to come).
int ProfileSelect(Players&, int) { return 1; }
// Stands in until records are wired in.
void SaveProfileRecords(PlayerSetup&) {}
// Stands in until records and profiles are wired in.
void ReleaseProfileData(PlayerSetup&) {}

// Stand in until their subsystems are wired in: nothing to release.
void ReleaseCourseBanners() {}

}  // namespace kv::subsystem
