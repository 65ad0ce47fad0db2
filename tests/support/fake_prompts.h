#pragma once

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

  pixolan::BatchExportChoice batch;
  pixolan::SampleOptions samples;  // not accepted unless the test says so
  int batch_asked = 0;
  int samples_asked = 0;
  std::vector<std::pair<std::string, std::string>> messages;
};

}  // namespace fixture
