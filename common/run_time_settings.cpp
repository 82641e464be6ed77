/*
 * Hands out one shared RunTimeSettings record, built on first use.
 */
#include "common/run_time_settings.h"

namespace kv {

RunTimeSettings& GameRunTimeSettings() {
  static RunTimeSettings settings;
  return settings;
}

}  // namespace kv
