#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace pixolan {

// One zlib stream (RFC 1950) of bytes given in order, deflated in segments on several threads
// at once: each segment is primed with the 32 KiB before it (so that it finds the repeats the
// stream would) and ended with a sync flush, which ends it on a byte, so that the segments
// joined in order are the one stream; their Adler-32 sums are joined the same way. The stream's
// bytes go to the output in order, a segment at a time, on the caller's thread. A segment and
// its deflated bytes are all the memory it holds, times the segments in flight: a few
// megabytes, whatever the length of the stream.
class ParallelDeflate {
 public:
  // Takes the next bytes of the stream; false when they could not be kept (the writing stops).
  using Output = std::function<bool(const std::uint8_t* bytes, std::size_t n)>;

  // The bytes of raw data a segment takes: each a job of about a millisecond, primed with a
  // window of a quarter of its size.
  static constexpr std::size_t kSegment = 128 * 1024;

  // Deflated at zlib's level (1 to 9) on up to `threads` threads (0 or 1: on the caller's).
  ParallelDeflate(int level, unsigned threads, Output output);
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  // The next n bytes of the data. False when deflating or the output failed.
  bool write(const std::uint8_t* bytes, std::size_t n);
  // The end of the data: the last segment and the stream's end. False when anything failed.
  bool finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The threads a parallel job of this machine takes: its processors, at most 4. Measured on the
// 8192x8192 preview: 4 threads take 0.3 of one thread's time, more gain nothing (the drawing,
// on the caller's thread, is then the bound) and cost a third of a megabyte each.
unsigned ParallelThreads();

}  // namespace pixolan
