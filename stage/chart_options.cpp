#include "stage/chart_options.h"

#include "render/arrow_set.h"
#include "render/skin_images.h"

namespace kv {

LoadChartOptions ChartOptionsFrom(const Settings& settings, const RunTimeSettings& runTime) {
  LoadChartOptions o;
  o.globalGap = settings.globalGap;
  o.comboTypeSetting = settings.comboType;
  o.noteArrowSet = runTime.arrowImagesLoaded == kArrowSetNote;
  o.holdImagesPerColumn = kHoldImagesPerColumn;
  return o;
}

}  // namespace kv
