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

// How many of a count's steps make one step of the bar: 1 while the count fits the bar's 16
// bits, as the runs step it; for a larger count the fewest that bring it within them, so that
// a map of a million cells fills the bar once instead of wrapping it (or leaving it at a range
// of 0, for a count of 65536 or 1024 x 1024).
inline std::uint32_t ProgressScale(std::uint64_t count) {
  return count <= 0xffff ? 1u : static_cast<std::uint32_t>((count + 0xfffe) / 0xffff);
}

// A count taken to the bar's 16 bits, at its scale: the steps of the bar that the count's
// steps make, so that the last of them fills it.
inline std::uint16_t ProgressRange(std::uint64_t count) {
  return static_cast<std::uint16_t>(count / ProgressScale(count));
}

// The steps of a hot loop (one a cell, one a sample pack), handed to the progress in batches:
// the bar goes through the same positions at every batch and ends where the steps one by one
// would leave it, for a fraction of the calls. flush() before the position is set again. At a
// scale above 1 (ProgressScale) each scale steps are one step of the bar.
class BatchedSteps {
 public:
  explicit BatchedSteps(Progress& progress, std::uint32_t scale = 1)
      : progress_(progress), scale_(scale) {}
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
    const std::uint64_t total = std::uint64_t{carried_} + pending_;
    pending_ = 0;
    carried_ = static_cast<std::uint32_t>(total % scale_);
    if (total >= scale_) progress_.step_by(static_cast<std::uint32_t>(total / scale_));
  }

 private:
  static constexpr std::uint32_t kBatch = 1024;
  Progress& progress_;
  std::uint32_t scale_;
  std::uint32_t pending_ = 0;
  std::uint32_t carried_ = 0;  // steps short of a step of the bar
};

// A count of steps on the bar: its range the count (taken to 16 bits at its scale), steps of 1
// from 0. When it goes, on every way out, the bar is empty again, as every run leaves it.
class ProgressCount {
 public:
  ProgressCount(Progress& progress, std::uint64_t count)
      : progress_(progress), scale_(ProgressScale(count)) {
    progress.set_range(ProgressRange(count));
    progress.set_step(1);
    progress.set_position(0);
  }
  ProgressCount(const ProgressCount&) = delete;
  ProgressCount& operator=(const ProgressCount&) = delete;
  ~ProgressCount() { progress_.set_position(0); }

  // How many steps of the count are one of the bar's: what BatchedSteps takes.
  std::uint32_t scale() const { return scale_; }

 private:
  Progress& progress_;
  std::uint32_t scale_;
};

}  // namespace pixolan
