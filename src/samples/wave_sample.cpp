#include "samples/wave_sample.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/export_sink.h"
#include "app/output_paths.h"
#include "files/appender.h"
#include "files/bytes.h"
#include "files/file_sizes.h"
#include "files/object_file.h"
#include "formats/c_source.h"
#include "formats/syntax.h"
#include "formats/text_line.h"
#include "platform/io_buffer.h"
#include "platform/produce_ahead.h"
#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::string_view kInvalidWav = "invalid wav file";

// Serves single bytes of a file from chunks, so that a sample loop that takes one byte at a time
// still reads the file about once. A chunk of 128 KiB stays in the processor's cache while it
// is read into and served from.
class ChunkReader {
 public:
  explicit ChunkReader(File& file) : file_(file), chunk_(1 << 17), size_(file.size()) {}

  std::uint64_t size() const { return size_; }
  // The byte at offset, or absent past the end of the file: the sample loop's one access, with
  // its common case inline.
  std::uint8_t byte_or(std::uint64_t offset, std::uint8_t absent) {
    if (offset - start_ < length_) return chunk_[static_cast<std::size_t>(offset - start_)];
    return at(offset).value_or(absent);
  }
  // The most that span() serves at once: a chunk less the slack of its aligned start.
  std::size_t largest_span() const { return chunk_.size() - kAlign; }
  // The n bytes at offset, when the file holds them all; nothing otherwise.
  const std::uint8_t* span(std::uint64_t offset, std::size_t n) {
    if (offset - start_ >= length_ || length_ - (offset - start_) < n) {
      if (n > largest_span() || offset >= size_) return nullptr;
      fill(offset);
      // The chunk starts up to a page before offset: what it holds from offset on.
      if (offset - start_ >= length_ || length_ - (offset - start_) < n) return nullptr;
    }
    return chunk_.data() + (offset - start_);
  }
  // The byte at offset, or nothing past the end of the file.
  std::optional<std::uint8_t> at(std::uint64_t offset) {
    if (offset >= size_) return std::nullopt;
    if (offset < start_ || offset >= start_ + length_) {
      fill(offset);
      if (offset - start_ >= length_) return std::nullopt;  // the read fell short
    }
    return chunk_[static_cast<std::size_t>(offset - start_)];
  }
  // Whether the n bytes at offset are there and spell text.
  bool matches(std::uint64_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::optional<std::uint8_t> byte = at(offset + i);
      if (!byte || *byte != static_cast<std::uint8_t>(text[i])) return false;
    }
    return true;
  }

 private:
  void fill(std::uint64_t offset) {
    // From a page boundary: the system copies a chunk whose start in the file is not aligned
    // as the buffer is several times slower (a data chunk starts 44 bytes in, and a pack's
    // first byte a frame less one further).
    start_ = offset - offset % kAlign;
    length_ = file_.read_at(start_, chunk_.data(), chunk_.size());
  }

  static constexpr std::size_t kAlign = 4096;

  File& file_;
  IoBuffer chunk_;
  std::uint64_t size_;
  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
};

// The first offset from `from` on where text stands whole; nothing when the search reaches the
// end of the file first.
std::optional<std::uint64_t> Find(ChunkReader& reader, std::uint64_t from, std::string_view text) {
  for (std::uint64_t offset = from; reader.at(offset); ++offset) {
    if (reader.matches(offset, text)) return offset;
  }
  return std::nullopt;
}

// Where the fields stand, counted from the "WAVEfmt" that begins the form's format chunk: the
// chunk's tag ends at 8, its length fills 8 to 11, then the format tag, the channels and so on.
constexpr std::string_view kFormatTag = "WAVEfmt";
constexpr std::uint64_t kFormatFieldsOffset = 8;  // the 20 bytes read from here:
constexpr std::size_t kFormatFieldsSize = 20;
constexpr std::size_t kChannelsOffset = 6;  // u16, within those 20 bytes
constexpr std::size_t kRateOffset = 8;      // u32
constexpr std::size_t kBitsOffset = 18;     // u16
constexpr std::uint64_t kDataSearchOffset = 28;
// And from the "data" tag that begins the data chunk.
constexpr std::string_view kDataTag = "data";
constexpr std::uint64_t kDataLengthOffset = 4;  // u32
constexpr std::uint64_t kDataBytesOffset = 8;

struct WaveFormat {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
  std::uint32_t data_length = 0;
  std::uint64_t data_offset = 0;
};

// The format and the data chunk of a wave file; nothing when it is no wave file we can read.
std::optional<WaveFormat> ReadWaveHeader(File& file, ChunkReader& reader) {
  std::uint8_t first[4];
  if (file.read_at(0, first, sizeof first) == 0) return std::nullopt;
  const std::optional<std::uint64_t> form = Find(reader, 1, kFormatTag);
  if (!form) return std::nullopt;
  std::array<std::uint8_t, kFormatFieldsSize> fields{};
  ReadZeroFilled(file, *form + kFormatFieldsOffset, fields.data(), fields.size());
  WaveFormat format;
  format.channels = le16(fields.data() + kChannelsOffset);
  format.rate = le32(fields.data() + kRateOffset);
  format.bits = le16(fields.data() + kBitsOffset);
  const std::optional<std::uint64_t> data = Find(reader, *form + kDataSearchOffset, kDataTag);
  if (!data) return std::nullopt;
  format.data_length = ReadLe32At(file, *data + kDataLengthOffset);
  format.data_offset = *data + kDataBytesOffset;
  // Without whole bytes, a channel or a rate there are no frames to count.
  if (format.bits < 8 || format.channels == 0 || format.rate == 0) return std::nullopt;
  return format;
}

// A count in double precision truncated into the 32-bit field that holds it.
std::uint32_t Truncated(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// What the conversion of one wave file will do.
struct SamplePlan {
  std::uint32_t frame_size = 0;     // bytes of one frame, all channels
  std::uint32_t source_frames = 0;  // frames the data chunk claims
  double step = 1.0;                // source frames per output frame
  std::uint32_t output_frames = 0;
  std::uint32_t packs = 0;  // of 32 samples, 16 bytes
  double seconds = 0.0;
};

SamplePlan PlanSample(const WaveFormat& format, bool resample, std::uint32_t rate) {
  SamplePlan plan;
  const std::uint32_t bytes_per_sample = format.bits / 8u;
  plan.frame_size = bytes_per_sample * format.channels;
  plan.source_frames = format.data_length / format.channels / bytes_per_sample;
  plan.step = resample ? static_cast<double>(format.rate) / static_cast<double>(rate) : 1.0;
  plan.output_frames = resample ? Truncated(static_cast<double>(plan.source_frames) / plan.step)
                                : plan.source_frames;
  plan.packs = plan.output_frames / 32;
  plan.seconds = static_cast<double>(plan.source_frames) / format.rate;
  return plan;
}

// Why the sample of a wave is not made, or nothing. A data length far beyond the file is no
// cut-off recording but a broken header: it would make gigabytes of silence. So the sample is
// bounded by what the data the file holds gives, resampled as asked, since resampling a
// recording of a few hertz up to thousands rightly repeats each frame thousands of times.
std::string RefusedByBound(const WaveFormat& format, bool resample, std::uint32_t rate,
                           std::uint64_t file_size) {
  WaveFormat held = format;
  held.data_length = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      format.data_length, file_size > format.data_offset ? file_size - format.data_offset : 0));
  const std::uint64_t bytes = std::uint64_t{PlanSample(format, resample, rate).packs} * 16;
  const std::uint64_t held_bytes = std::uint64_t{PlanSample(held, resample, rate).packs} * 16;
  if (!ClaimsTooMuch(bytes, held_bytes)) return {};
  return Format("the sample would be %llu bytes, where the data the file holds gives %llu",
                static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(held_bytes));
}

// The text above the data of a text output.
std::string SampleTextHead(OutputKind kind, std::string_view prefix, const std::string& base,
                           const WaveFormat& format, const SamplePlan& plan,
                           std::uint32_t dest_rate) {
  const char* layout = format.channels > 1 ? "stereo" : "mono";
  // The label: a comment for ISAS, an exported label for RGBDS.
  std::string text = FormOf(kind).label(prefix, base, "_sample");
  text += Format("\r\n; source was a %d bit %dhz %s wave file, %f seconds long\r\n", format.bits,
                 static_cast<int>(format.rate), layout, plan.seconds);
  text += Format("; dest file is a 4 bit %dhz mono gb file, %f seconds long\r\n",
                 static_cast<int>(dest_rate), plan.seconds);
  text += Format("\r\n; size: %s\r\n\r\n; %d samples, %d sample packs \r\n\r\n",
                 FormatHexWord(plan.packs * 16).c_str(), static_cast<int>(plan.packs * 32),
                 static_cast<int>(plan.packs));
  return text;
}

// The end of a pack's text line: its number in decimal, counted up in its own digits, and
// " \r\n" after it, as one text from the first digit (converting each of a million numbers
// cost more than the rest of its line). Copied out at once, a fixed size.
class PackLineEnd {
 public:
  static constexpr std::size_t kCopied = 16;  // what copy_to writes: ten digits and " \r\n" fit

  std::size_t size() const { return digits_ + 3; }
  void copy_to(char* out) const { std::memcpy(out, text_, kCopied); }
  void next() {
    for (std::size_t i = digits_; i-- > 0;) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    // 9...9 became 0...0: one digit more, a 1 in front.
    text_[0] = '1';
    text_[digits_] = '0';
    ++digits_;
    std::memcpy(text_ + digits_, " \r\n", 3);
  }

 private:
  char text_[kCopied + 8] = {'0', ' ', '\r', '\n'};
  std::size_t digits_ = 1;
};

// The text line of a pack, "\tdb $xx,...,$xx ; N \r\n", written at out; its length.
constexpr std::size_t kPackLineRoom = 4 + 63 + 3 + PackLineEnd::kCopied;
std::size_t PutPackLine(char* out, const std::uint8_t* values, const PackLineEnd& end) {
  std::memcpy(out, "\tdb ", 4);
  char* at = PutHexBytes(out + 4, values, 16);
  std::memcpy(at, " ; ", 3);
  end.copy_to(at + 3);
  return static_cast<std::size_t>(at + 3 - out) + end.size();
}

// The packs the binary output at the source rate takes in one loop: 64 KiB of them.
constexpr std::size_t kPacksAtOnce = 4096;

// The resampler's steps: how many frames each output sample moves on from the one before, the
// phase stepped in single precision. The phase depends on nothing but the step, and for the
// common rates (steps of a few binary digits, such as 44100 / 8192) it comes back to 0 within a
// few thousand samples: from there on the steps repeat, and are taken from a table instead of
// worked out one by one (each waits for the one before, which made the resampler slow).
class ResampleSteps {
 public:
  explicit ResampleSteps(double step) : step_(step) {
    float phase = 0.0f;
    for (std::size_t i = 0; i < kLongestCycle; ++i) {
      cycle_.push_back(Advance(phase, step_));
      if (phase == 0.0f) return;
    }
    cycle_.clear();  // no cycle short enough: every step is worked out
  }

  std::uint64_t next() {
    if (cycle_.empty()) return Advance(phase_, step_);
    const std::uint64_t n = cycle_[at_];
    if (++at_ == cycle_.size()) at_ = 0;
    return n;
  }
  // Where the next n samples stand, in bytes of frames of f bytes from the first (0), as n
  // steps of next() would put them; returns how far the n steps go on in all.
  std::uint64_t places(std::uint64_t* out, std::size_t n, std::uint64_t f) {
    std::uint64_t at = 0;
    if (cycle_.empty()) {
      for (std::size_t k = 0; k < n; ++k, at += Advance(phase_, step_) * f) out[k] = at;
      return at;
    }
    std::size_t in_cycle = at_;
    for (std::size_t k = 0; k < n; ++k) {
      out[k] = at;
      at += cycle_[in_cycle] * f;
      if (++in_cycle == cycle_.size()) in_cycle = 0;
    }
    at_ = in_cycle;
    return at;
  }
  // No step is longer: the phase stays below 1, and its single precision may round it up to
  // the next whole frame.
  std::uint64_t longest() const {
    return cycle_.empty() ? static_cast<std::uint64_t>(step_) + 2
                          : *std::max_element(cycle_.begin(), cycle_.end());
  }

 private:
  static constexpr std::size_t kLongestCycle = 16384;
  static std::uint64_t Advance(float& phase, double step) {
    phase = static_cast<float>(static_cast<double>(phase) + step);
    const auto n = static_cast<std::uint64_t>(phase);
    phase = phase - static_cast<float>(n);
    return n;
  }

  double step_;
  float phase_ = 0.0f;
  std::vector<std::uint64_t> cycle_;
  std::size_t at_ = 0;
};

// The top nibble of a sample's most significant byte: a wide sample is signed, and a bias of
// 128 makes its middle 8 (the addition wraps around in 8 bits, on purpose).
inline std::uint8_t Nibble(std::uint8_t byte, std::uint8_t bias) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte + bias) >> 4);
}

#if defined(__SSE2__)
// TakePacks for frames of 4 bytes (16-bit stereo, the common recording): 32 frames, two vectors
// of 16 bytes a time, the sample byte of each frame shifted down, packed into bytes, turned
// into nibbles, and each pair of nibbles into one byte.
void TakePacksOfFourByteFrames(const std::uint8_t* frames, std::size_t count, std::uint8_t* out,
                               std::uint8_t bias) {
  const __m128i add = _mm_set1_epi8(static_cast<char>(bias));
  const __m128i high_nibble = _mm_set1_epi16(0x00f0);
  // The samples of 16 frames: the last byte of each, as a byte of its own, biased.
  const auto samples = [&](const std::uint8_t* at) {
    __m128i v[4];
    for (std::size_t i = 0; i < 4; ++i) {
      v[i] = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i)), 24);
    }
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3]));
    return _mm_add_epi8(bytes, add);
  };
  // Each pair of samples (the first in the low byte of a 16-bit lane) as one byte of their top
  // nibbles, the first one's high: 8 of them, in 16-bit lanes.
  const auto pairs = [&](__m128i s) {
    return _mm_or_si128(_mm_and_si128(s, high_nibble), _mm_srli_epi16(s, 12));
  };
  for (std::size_t p = 0; p < count; ++p, frames += 128, out += 16) {
    const __m128i packed = _mm_packus_epi16(pairs(samples(frames)), pairs(samples(frames + 64)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
  }
}
#endif

// count packs of 16 bytes from frames of f bytes that follow each other, two samples a byte:
// each sample the last byte of its frame, frames the first byte of the first frame.
void TakePacks(const std::uint8_t* frames, std::size_t f, std::size_t count, std::uint8_t* out,
               std::uint8_t bias) {
#if defined(__SSE2__)
  if (f == 4) return TakePacksOfFourByteFrames(frames, count, out, bias);
#endif
  const auto take = [&](auto stride) {
    const std::uint8_t* const samples = frames + (stride - 1);
    for (std::size_t k = 0; k < count * 16; ++k) {
      out[k] = static_cast<std::uint8_t>(Nibble(samples[2 * k * stride], bias) * 16 +
                                         Nibble(samples[(2 * k + 1) * stride], bias));
    }
  };
  // The frame sizes of common files as constants, so that the compiler can take the packs in
  // vector instructions.
  switch (f) {
    case 1:
      take(std::integral_constant<std::size_t, 1>{});
      break;
    case 2:
      take(std::integral_constant<std::size_t, 2>{});
      break;
    case 4:
      take(std::integral_constant<std::size_t, 4>{});
      break;
    default:
      take(f);
      break;
  }
}

// count packs of resampled samples from frames (the first sample's byte on), each pack's places
// worked out with its steps, 32 at a time, so that its reads do not wait for each other.
// Returns how far the packs and the step after the last go on, in bytes.
std::uint64_t TakeResampledPacks(const std::uint8_t* frames, std::size_t count,
                                 ResampleSteps& steps, std::size_t f, std::uint8_t bias,
                                 std::uint8_t* out) {
  std::uint64_t places[32];
  std::uint64_t at = 0;
  for (std::size_t k = 0; k < count; ++k, out += 16) {
    const std::uint64_t next = at + steps.places(places, 32, f);
    for (std::size_t i = 0; i < 16; ++i) {
      out[i] = static_cast<std::uint8_t>(Nibble(frames[at + places[2 * i]], bias) * 16 +
                                         Nibble(frames[at + places[2 * i + 1]], bias));
    }
    at = next;
  }
  return at;
}

// Where a conversion stands: the byte of the next sample (the most significant byte of its
// frame's last channel), the resampler's steps when it resamples, and the packs made.
struct SampleCursor {
  std::uint64_t position = 0;
  std::optional<ResampleSteps> steps;
  std::uint32_t made = 0;
};

// The rule, one sample at a time: the next pack of 16 bytes, two samples a byte, each sample
// the high nibble of its byte (past the end of the file the middle level, 8, whatever its
// width), each followed by its step: one frame at the source rate, the resampler's steps
// otherwise.
void RulePack(ChunkReader& reader, SampleCursor& at, const WaveFormat& format,
              const SamplePlan& plan, std::uint8_t* pack) {
  const std::uint8_t absent = format.bits > 8 ? 0x00 : 0x80;
  const std::uint8_t bias = format.bits > 8 ? 128 : 0;
  const std::size_t f = plan.frame_size;
  for (std::size_t i = 0; i < 16; ++i) {
    std::uint8_t samples[2];
    for (std::uint8_t& sample : samples) {
      sample = Nibble(reader.byte_or(at.position, absent), bias);
      // A step of exactly 1 leaves the phase at 0.
      at.position += (at.steps ? at.steps->next() : 1) * f;
    }
    pack[i] = static_cast<std::uint8_t>(samples[0] * 16 + samples[1]);
  }
  ++at.made;
}

// The fast forms of the rule: as many packs as one chunk of the file serves whole, taken
// straight from it into packs (room for kPacksAtOnce); 0 where the chunks serve no more (near
// the end of the file, where the rule takes over). At the source rate a pack is 32 frames that
// follow each other; resampled, a pack and the step after it reach at most 32 of the longest
// steps.
class FastPacks {
 public:
  FastPacks(ChunkReader& reader, const WaveFormat& format, const SamplePlan& plan, SampleCursor& at)
      : reader_(reader),
        plan_(plan),
        at_(at),
        f_(plan.frame_size),
        bias_(format.bits > 8 ? 128 : 0),
        reach_(at.steps ? 32 * at.steps->longest() * f_ : 32 * f_),
        at_once_(std::min<std::uint64_t>(kPacksAtOnce,
                                         reach_ > 0 ? reader.largest_span() / reach_ : 0)) {}

  // Whether the chunks serve a pack at all.
  bool serve() const { return reach_ > 0 && reach_ <= reader_.largest_span(); }

  std::size_t make(std::uint8_t* packs) {
    for (;;) {
      const std::size_t fit = std::min<std::size_t>(at_once_, plan_.packs - at_.made);
      if (fit == 0) return 0;
      // At the source rate from the first byte of the pack's first frame to its last sample;
      // resampled from the first sample.
      const std::uint64_t from = at_.steps ? at_.position : at_.position - (f_ - 1);
      const std::uint8_t* frames = reader_.span(from, static_cast<std::size_t>(fit * reach_));
      if (frames == nullptr) {
        // The last packs, which the file may not hold in full: resampled, a pack at a time.
        if (!at_.steps || at_once_ == 1) return 0;
        at_once_ = 1;
        continue;
      }
      if (at_.steps) {
        at_.position += TakeResampledPacks(frames, fit, *at_.steps, f_, bias_, packs);
      } else {
        TakePacks(frames, f_, fit, packs, bias_);
        at_.position += fit * reach_;
      }
      at_.made += static_cast<std::uint32_t>(fit);
      return fit;
    }
  }

 private:
  ChunkReader& reader_;
  const SamplePlan& plan_;
  SampleCursor& at_;
  std::size_t f_;
  std::uint8_t bias_;
  std::uint64_t reach_;  // the bytes one pack takes at most
  std::size_t at_once_;
};

// The packs going out: 16 bytes each, or a text line with its number; the progress steps once
// a pack.
class PackWriter {
 public:
  PackWriter(bool text, Appender& out, Readout& readout, std::uint64_t packs)
      : text_(text), out_(out), steps_(readout, ProgressScale(packs)) {}

  void write(const std::uint8_t* packs, std::size_t n) {
    if (!text_) {
      out_.write(packs, n * 16);
    } else {
      for (std::size_t k = 0; k < n; ++k) line(packs + 16 * k);
    }
    steps_.step(static_cast<std::uint32_t>(n));
  }

 private:
  void line(const std::uint8_t* values) {
    if (p_ <= static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
      // Built in place, where the output gathers its bytes.
      char* const at = reinterpret_cast<char*>(out_.room_for(kPackLineRoom));
      out_.appended(PutPackLine(at, values, number_));
      number_.next();
    } else {
      // Past the largest int, the number as %d writes the number taken as an int.
      line_.clear();
      line_.text("\tdb ");
      line_.hex_bytes(values, 16);
      line_.text(" ; ");
      line_.decimal(static_cast<int>(p_));
      line_.text(" \r\n");
      out_.write_text(line_.view());
    }
    ++p_;
  }

  bool text_;
  Appender& out_;
  BatchedSteps steps_;
  PackLineEnd number_;
  TextLine line_;
  std::uint32_t p_ = 0;  // the number of the next pack
};

// Writes the packs: the rule, taken by its fast forms where the file's chunks serve them whole
// (unless paths asks for the rule alone) and one sample at a time from there on.
void ConvertSamples(ChunkReader& reader, const WaveFormat& format, const SamplePlan& plan,
                    bool resample, bool text, Appender& out, Readout& readout, SamplePaths paths) {
  if (plan.output_frames < 32) return;
  SampleCursor at{format.data_offset + plan.frame_size - 1, std::nullopt, 0};
  // Made only when there are packs: a plan without any may have a step of no finite size.
  if (resample) at.steps.emplace(plan.step);
  PackWriter writer(text, out, readout, plan.packs);
  FastPacks fast(reader, format, plan, at);
  if (paths == SamplePaths::kFast && fast.serve()) {
    // Made on a thread of their own, ahead of the packs going out here, for a text: a buffer
    // takes the packs of many chunks, so that the two threads seldom wait for each other (a
    // wait and its wake-up cost tens of microseconds). Writing the packs of a binary output
    // takes a fraction of the time reading them does, and the handing over of the buffers
    // costs about what the two side by side would save.
    const bool ahead = text && plan.packs >= 64 * kPacksAtOnce;
    const std::size_t chunks = ahead ? 16 : 1;  // a buffer's
    ProduceAhead(
        chunks * kPacksAtOnce * 16, ahead,
        [&](std::uint8_t* packs) {
          std::size_t n = 0;
          for (std::size_t k = 0; k < chunks; ++k) {
            const std::size_t more = fast.make(packs + n * 16);
            if (more == 0) break;
            n += more;
          }
          return n;
        },
        [&](const std::uint8_t* packs, std::size_t n) { writer.write(packs, n); });
  }
  std::array<std::uint8_t, 16> pack;
  while (at.made < plan.packs) {
    RulePack(reader, at, format, plan, pack.data());
    writer.write(pack.data(), 1);
  }
}

// The text of the "invalid wav file" box for a wave whose sample is not made, or nothing: no
// format found, or a sample beyond the bound of what its data gives.
std::optional<std::string> Refusal(const std::optional<WaveFormat>& format, std::string_view name,
                                   bool resample, std::uint32_t rate, std::uint64_t file_size) {
  if (!format) return std::string(name);
  const std::string bound = RefusedByBound(*format, resample, rate, file_size);
  if (bound.empty()) return std::nullopt;
  return Format("%s: %s", std::string(name).c_str(), bound.c_str());
}

// Says so when the data chunk claims more than the file holds: the rest is silence.
void ReportMissingData(const WaveFormat& format, std::string_view name, std::uint64_t file_size,
                       Prompts& prompts) {
  if (format.data_offset + format.data_length <= file_size) return;
  const std::uint64_t held = file_size > format.data_offset ? file_size - format.data_offset : 0;
  prompts.message_box(
      kIncompleteFile,
      Format("%s: the data chunk claims %u bytes, the file holds %llu of them; the rest is "
             "exported as silence",
             std::string(name).c_str(), static_cast<unsigned>(format.data_length),
             static_cast<unsigned long long>(held)));
}

// The export's text once the wave is read: its path and what the wave holds.
void AnnounceWave(Readout& readout, const std::string& path, const WaveFormat& format,
                  const SamplePlan& plan) {
  readout.set_text(TextArea::kExport,
                   Format("exporting wav file: %s\r\n%d bit %dhz %s wave file, %f seconds long",
                          path.c_str(), format.bits, static_cast<int>(format.rate),
                          format.channels > 1 ? "stereo" : "mono", plan.seconds));
}

}  // namespace

void ExportWaveSample(const SampleJob& job, std::string_view name, std::string_view file) {
  Readout& readout = job.readout;
  const OutputForm& form = FormOf(job.kind);
  const bool text = form.lines;
  const bool resample = job.options.resample;
  readout.set_position(0);
  const std::string base = BaseName(name);
  const std::string path = OutputPath(job.outputs.folder_name(kExportedFolder), base, "_sample",
                                      job.kind, job.label_prefix);
  readout.set_text(TextArea::kExport, Format("exporting wav file: %s", path.c_str()));
  // Every way out empties the progress, as it found it.
  const auto done = [&readout] { readout.set_position(0); };

  if (HeaderPath(job.kind, path) && !IncludableInC(path)) {
    job.prompts.message_box(kInvalidFileName, CannotInclude(name));
    job.outputs.remove_stale(path, file);
    return done();
  }
  std::string reason;
  std::optional<File> wave = job.folder.open_for_reading(file, &reason);
  if (!wave) {
    job.prompts.message_box(kCouldNotOpen, WithReason(name, reason));
    // The earlier sample is gone, as the conversion deletes it before it opens the wave.
    job.outputs.remove_stale(path, file);
    return done();
  }
  std::optional<OutputFile> output = job.outputs.create(path, file);
  if (!output) return done();
  ChunkReader reader(*wave);
  const std::optional<WaveFormat> format = ReadWaveHeader(*wave, reader);
  if (!job.outputs.read_well(*wave, name, path, file)) return done();
  if (const std::optional<std::string> refused =
          Refusal(format, name, resample, job.options.resample_rate, reader.size())) {
    job.prompts.message_box(kInvalidWav, *refused);
    // An invalid wave leaves its output behind empty, so that no earlier sample stands for it.
    job.outputs.finish(*output, path);
    return done();
  }
  const SamplePlan plan = PlanSample(*format, resample, job.options.resample_rate);
  ReportMissingData(*format, name, reader.size(), job.prompts);

  ExportSink sink;
  OpenSink(job.kind, job.c_bank, *output, path, job.label_prefix, sink);
  Appender& out = *sink.out;
  const std::uint32_t dest_rate = resample ? job.options.resample_rate : format->rate;
  AnnounceWave(readout, path, *format, plan);
  const ProgressCount counted(readout, plan.packs);
  if (text) {
    out.write_text(SampleTextHead(job.kind, job.label_prefix, base, *format, plan, dest_rate));
  }
  ConvertSamples(reader, *format, plan, resample, text, out, readout, job.paths);
  if (!job.outputs.read_well(*wave, name, path, file)) return done();
  // A sample's ISAS text ends without a line break.
  FinishExport(job.kind, job.c_bank, job.outputs, *output, path, sink,
               {{"SIZE", std::uint64_t{plan.packs} * 16}}, file,
               form.sample_trailer, job.label_prefix);
  done();
}

}  // namespace pixolan
