#pragma once

#include <cstdint>

namespace pixolan {

// Makes one chosen write or close of the outputs of a folder fail, as a full disk or a failing
// network drive would, or one chosen read of its inputs, as a failing disk would. The tests hand
// it to a Folder; every output created and every input opened through that folder (and its
// subfolders) counts its writes, closes and reads here, from 1, in the order they happen.
struct WriteFaults {
  std::uint64_t fail_write = 0;  // which write fails; 0 for none
  std::uint64_t fail_close = 0;  // which close fails; 0 for none
  std::uint64_t fail_read = 0;   // which read fails; 0 for none
  std::uint64_t writes = 0;
  std::uint64_t closes = 0;
  std::uint64_t reads = 0;

  bool write_fails() { return ++writes == fail_write; }
  bool close_fails() { return ++closes == fail_close; }
  bool read_fails() { return ++reads == fail_read; }
};

}  // namespace pixolan
