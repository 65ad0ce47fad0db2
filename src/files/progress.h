#pragma once

#include <cstdint>

namespace pixolan {

// The progress bar that every run drives. Its range is 0 to max with max at most 65535: callers
// pass their counts modulo 65536, as the 16-bit range of the bar takes them.
struct Progress {
  virtual ~Progress() = default;
  virtual void set_range(std::uint16_t max) = 0;
  virtual void set_step(int step) = 0;
  virtual void set_position(int position) = 0;
  virtual void step() = 0;
  // count steps at once, as count calls of step() would leave the bar; a readout that can do
  // better than the loop says so.
  virtual void step_by(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) step();
  }
};

// The steps of a hot loop (one a cell, one a sample pack), handed to the progress in batches:
// the bar goes through the same positions at every batch and ends where the steps one by one
// would leave it, for a fraction of the calls. flush() before the position is set again.
class BatchedSteps {
 public:
  explicit BatchedSteps(Progress& progress) : progress_(progress) {}
  BatchedSteps(const BatchedSteps&) = delete;
  BatchedSteps& operator=(const BatchedSteps&) = delete;
  ~BatchedSteps() { flush(); }

  void step() {
    if (++pending_ == kBatch) flush();
  }
  // count steps at once, as a row of cells takes them.
  void step(std::uint32_t count) {
    pending_ += count;
    if (pending_ >= kBatch) flush();
  }
  void flush() {
    if (pending_ == 0) return;
    progress_.step_by(pending_);
    pending_ = 0;
  }

 private:
  static constexpr std::uint32_t kBatch = 1024;
  Progress& progress_;
  std::uint32_t pending_ = 0;
};

// A count taken to the bar's 16 bits.
inline std::uint16_t ProgressRange(std::uint64_t count) {
  return static_cast<std::uint16_t>(count);
}

// A count of steps on the bar: its range the count (taken to 16 bits), steps of 1 from 0. When
// it goes, on every way out, the bar is empty again, as every run leaves it.
class ProgressCount {
 public:
  ProgressCount(Progress& progress, std::uint64_t count) : progress_(progress) {
    progress.set_range(ProgressRange(count));
    progress.set_step(1);
    progress.set_position(0);
  }
  ProgressCount(const ProgressCount&) = delete;
  ProgressCount& operator=(const ProgressCount&) = delete;
  ~ProgressCount() { progress_.set_position(0); }

 private:
  Progress& progress_;
};

}  // namespace pixolan
