#pragma once
// The chart loader's options as the stage gives them: from the settings and
// the arrow set the skin has loaded (render/arrow_set.h).
#include "common/settings.h"
#include "gameplay/chart_loader.h"

namespace kv {

LoadChartOptions ChartOptionsFrom(const Settings& settings, int arrowSet);

}  // namespace kv
