#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace pixolan {

// The warnings of one run: each a line on standard error, also under -q (which silences the
// status lines only); --strict fails a run that printed any.
class Warnings {
 public:
  explicit Warnings(std::ostream& err) : err_(err) {}
  void say(std::string_view text) {
    err_ << "pixolan: warning: " << Escaped(text) << '\n';
    ++count_;
  }
  void no_effect(std::string_view flag, std::string_view why) {
    say(std::string(flag) + " has no effect: " + std::string(why));
  }
  std::size_t count() const { return count_; }

 private:
  std::ostream& err_;
  std::size_t count_ = 0;
};

}  // namespace pixolan
