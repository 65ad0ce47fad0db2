#include "app/bar_position.h"

#include <gtest/gtest.h>

#include "files/progress.h"

namespace pixolan {
namespace {

// The bar both windows keep, driven as a run drives it: the counts of a map of 1024 x 1024
// cells and of a few sizes around the bar's 16 bits, a cell a step in batches. It fills once,
// from empty to full, and never wraps back meanwhile.
TEST(BarState, TheBarOfALargeMapFillsOnce) {
  struct Bar : Progress {
    void set_range(std::uint16_t max) override { state.set_range(max); }
    void set_step(int step) override { state.step = step; }
    void set_position(int position) override { state.set_position(position); }
    void step() override { step_by(1); }
    void step_by(std::uint32_t count) override {
      state.step_by(count);
      wrapped = wrapped || state.value < last;
      last = state.value;
    }
    BarState state;
    int last = 0;
    bool wrapped = false;
  };
  for (const std::uint64_t cells : {std::uint64_t{1} << 20, std::uint64_t{65536},
                                    std::uint64_t{65535}, std::uint64_t{200000}}) {
    Bar bar;
    {
      const ProgressCount counted(bar, cells);
      BatchedSteps steps(bar, counted.scale());
      for (std::uint64_t row = 0; row < cells / 1024; ++row) steps.step(1024);
      for (std::uint64_t c = 0; c < cells % 1024; ++c) steps.step();
      steps.flush();
      EXPECT_GT(bar.state.maximum, 0) << cells;
      EXPECT_EQ(bar.state.value, bar.state.maximum) << cells;
      EXPECT_FALSE(bar.wrapped) << cells;
    }
    EXPECT_EQ(bar.state.value, 0) << cells;  // empty again after the count
  }
}

}  // namespace
}  // namespace pixolan
