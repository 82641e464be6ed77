#pragma once
// Which output frame is being heard now. Each device buffer is stamped with
// the clock time and the index of its first frame; between buffers the
// heard frame advances with the clock at the output rate, never past what
// was handed over, and minus the frames the device still holds queued.
// It never moves backwards.
#include <cstdint>

namespace kv {

class HeardPosition {
 public:
  HeardPosition(int rate, int latencyFrames) : rate_(rate), latency_(latencyFrames) {}

  // A buffer of `frames` frames starting at output frame `first` was handed
  // to the device at `nowUs`.
  void OnBuffer(std::int64_t first, int frames, std::int64_t nowUs);
  // Heard output frame at `nowUs` (0 before anything was heard).
  std::int64_t Heard(std::int64_t nowUs);
  int LatencyFrames() const { return latency_; }
  void SetLatency(int latencyFrames) { latency_ = latencyFrames; }

 private:
  std::int64_t Raw(std::int64_t nowUs) const;

  int rate_;
  int latency_;
  std::int64_t anchorFrame_ = 0;  // frame handed (not yet heard) at anchorUs_
  std::int64_t anchorUs_ = 0;
  std::int64_t capFrame_ = 0;     // frames handed so far
  std::int64_t last_ = 0;
};

}  // namespace kv
