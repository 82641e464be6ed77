#pragma once
// The chart loader's options as the stage gives them: from the settings and
// the arrow set the skin has loaded.
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/chart_loader.h"

namespace kv {

LoadChartOptions ChartOptionsFrom(const Settings& settings, const RunTimeSettings& runTime);

}  // namespace kv
