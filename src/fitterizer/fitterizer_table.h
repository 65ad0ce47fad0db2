#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixolan {

// The Fitterizer's list of found files: each path relative to the working folder with a leading
// separator, and the bytes of ROM it takes. Sizes are kept whole, not taken to 16 bits, so that
// a file larger than a bank is never planned into one; the list grows with the folder tree.
struct FitterizerTable {
  struct Entry {
    std::string path;
    std::uint64_t size = 0;
  };
  std::vector<Entry> entries;
};

}  // namespace pixolan
