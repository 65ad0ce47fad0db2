#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/prompts.h"

namespace fixture {

// Prompts that answer with what the test set and keep every message box.
struct FakePrompts : pixolan::Prompts {
  void message_box(std::string_view caption, std::string_view text) override {
    messages.emplace_back(std::string(caption), std::string(text));
  }
  pixolan::BatchExportChoice ask_batch_export() override {
    ++batch_asked;
    return batch;
  }
  pixolan::SampleOptions ask_sample_options() override {
    ++samples_asked;
    return samples;
  }

  std::optional<std::string> ask_text(std::string_view caption, std::string_view question,
                                      std::string_view initial) override {
    questions.emplace_back(std::string(caption), std::string(question));
    asked_with.emplace_back(initial);
    return answer;
  }

  pixolan::BatchExportChoice batch;
  std::optional<std::string> answer;  // to every ask_text; nothing: cancelled
  std::vector<std::pair<std::string, std::string>> questions;
  std::vector<std::string> asked_with;
  pixolan::SampleOptions samples;  // not accepted unless the test says so
  int batch_asked = 0;
  int samples_asked = 0;
  std::vector<std::pair<std::string, std::string>> messages;
};

}  // namespace fixture
