#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/readout.h"

namespace fixture {

// A Readout that keeps everything it is told, in order, so that a test can assert the whole
// sequence of status texts in one go.
class RecordingReadout : public pixolan::Readout {
 public:
  void set_text(pixolan::TextArea area, std::string_view text) override;
  void set_range(std::uint16_t max) override;
  void set_step(int step) override { step_size = step; }
  void set_position(int value) override;
  void step() override;
  void step_by(std::uint32_t count) override;

  // Every text set in area, in order.
  std::vector<std::string> texts(pixolan::TextArea area) const;
  // The text area shows now ("" when nothing was set).
  std::string text(pixolan::TextArea area) const;
  // Every text of every area, in the order they were set.
  std::vector<std::string> all_texts;

  std::vector<std::uint16_t> ranges;  // every range set, in order
  int step_size = 0;
  int position = 0;
  int steps = 0;  // steps in all, one by one or in batches
  // Every position the bar took, in order: after each set_position, step and step_by.
  std::vector<int> positions;

 private:
  std::vector<std::pair<pixolan::TextArea, std::string>> history_;
};

}  // namespace fixture
