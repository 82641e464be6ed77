/*
 * Fills the chart loader's options from the settings, the loaded arrow set and the fixed number of
 * hold images.
 */
#include "stage/chart_options.h"

#include "render/arrow_set.h"
#include "render/skin_images.h"

namespace kv {

LoadChartOptions ChartOptionsFrom(const Settings& settings, int arrowSet) {
  LoadChartOptions o;
  o.globalGap = settings.globalGap;
  o.comboTypeSetting = settings.comboType;
  o.noteArrowSet = arrowSet == kArrowSetNote;
  o.holdImagesPerColumn = kHoldImagesPerColumn;
  return o;
}

}  // namespace kv
