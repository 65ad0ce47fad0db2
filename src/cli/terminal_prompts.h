#pragma once

#include <functional>
#include <ostream>

#include "app/batch_export_choice.h"
#include "app/prompts.h"
#include "app/sample_options.h"

namespace pixolan {

// The questions of a command-line run, answered by its flags; message boxes go to standard
// error as one line "CAPTION: TEXT".
class TerminalPrompts : public Prompts {
 public:
  TerminalPrompts(std::ostream& err, BatchExportChoice batch, SampleOptions samples,
                  std::function<void()> before_message)
      : err_(err), batch_(batch), samples_(samples), before_message_(std::move(before_message)) {}

  void message_box(std::string_view caption, std::string_view text) override;
  BatchExportChoice ask_batch_export() override { return batch_; }
  SampleOptions ask_sample_options() override { return samples_; }

  int message_count() const { return message_count_; }

 private:
  std::ostream& err_;
  BatchExportChoice batch_;
  SampleOptions samples_;
  std::function<void()> before_message_;
  int message_count_ = 0;
};

}  // namespace pixolan
