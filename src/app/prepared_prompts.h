#pragma once

#include <functional>
#include <utility>

#include "app/prompts.h"

namespace pixolan {

// Prompts that run a step of their own before every question and message box, then hand it on:
// the windows show the state of the run that asks before the dialog stands over them.
class PreparedPrompts : public Prompts {
 public:
  PreparedPrompts(Prompts& prompts, std::function<void()> prepare)
      : prompts_(prompts), prepare_(std::move(prepare)) {}

  void message_box(std::string_view caption, std::string_view text) override {
    prepare_();
    prompts_.message_box(caption, text);
  }
  BatchExportChoice ask_batch_export() override {
    prepare_();
    return prompts_.ask_batch_export();
  }
  SampleOptions ask_sample_options() override {
    prepare_();
    return prompts_.ask_sample_options();
  }
  std::optional<std::string> ask_text(std::string_view caption, std::string_view question,
                                      std::string_view initial) override {
    prepare_();
    return prompts_.ask_text(caption, question, initial);
  }

 private:
  Prompts& prompts_;
  std::function<void()> prepare_;
};

}  // namespace pixolan
