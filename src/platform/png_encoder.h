#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pixolan {

struct PngColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A PNG file made row by row, top row first, its bytes handed to a sink as they are made, so
// that a picture of any height costs the memory of a row: indexed when a palette (at most 256
// colours) is given, a byte a pixel, written in the fewest bits its colours take (1, 2, 4 or
// 8); else 8-bit RGB, three bytes a pixel. No interlace.
// On POSIX systems its chunks are made here, the rows deflated by libdeflate (a picture of a
// few megabytes, whole) or by zlib on several threads (a larger one, streamed); on Windows the
// Windows Imaging Component makes it (and keeps the compressed bytes until finish), so no
// image library ships with the Windows programs.
class PngWriter {
 public:
  // Takes the next bytes of the file; false when they could not be kept (the writing stops).
  using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t n)>;

  // Nothing when a side is 0 or larger than the format takes, the palette holds more than 256
  // colours, or the encoder refuses.
  static std::unique_ptr<PngWriter> Start(std::uint32_t width, std::uint32_t height,
                                          std::span<const PngColour> palette, Sink sink);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The next row: width bytes (indexed) or width x 3 (RGB). False when the encoder or the sink
  // failed, or every row is written already.
  bool write_row(const std::uint8_t* row);
  // After the last row: the end of the file. False when a row is missing or anything failed.
  bool finish();

  struct State;

 private:
  explicit PngWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The bytes of a PNG file (8-bit RGB) of a picture of width x height pixels given as rows of
// R, G, B bytes, top row first. Nothing when the sizes do not fit the bytes or the encoder
// refuses.
std::optional<std::vector<std::uint8_t>> EncodePng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgb);

}  // namespace pixolan
