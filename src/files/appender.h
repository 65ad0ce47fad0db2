#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

#include "files/copy_alignment.h"
#include "files/object_file.h"
#include "platform/file.h"
#include "platform/io_buffer.h"

namespace pixolan {

// Where an appender of no file or memory hands what it gathers, in order: the output that is
// made of the bytes as they come.
struct ByteSink {
  virtual ~ByteSink() = default;
  virtual void take(const std::uint8_t* bytes, std::size_t n) = 0;
};

// Writes records one after another from a start offset, as the rewriters do. Small writes are
// gathered into large ones: a map's cells go out a few bytes at a time, and a system write
// for each would cost more than everything else the rewrite does. flush() before the file is
// closed; the destructor flushes too.
class Appender {
 public:
  Appender(File& out, std::uint64_t offset) : out_(&out), offset_(offset) { restart(); }
  // Gathered writes of 256 KiB: ext4 takes a write of 64 KiB at about 1.3 times the cost a
  // byte of one this size. Writes of a buffer's size or more go out from the caller's memory.
  static constexpr std::size_t kGather = 1 << 18;
  // Buffers of 1 MiB for a text, made of many small texts and written by the megabyte: a
  // wave's text goes out about a twelfth faster so. A binary output's large chunks are copied
  // into its buffer, which then better stays as small as the processor's cache.
  static constexpr std::size_t kTextGather = 1 << 20;
  Appender(File& out, std::uint64_t offset, std::size_t gather)
      : out_(&out),
        offset_(offset),
        gather_(std::max(kGather, gather / kPage * kPage)),
        gathered_(gather_ + kCopyAlignment) {
    restart();
  }
  // Gathers everything into memory instead, for outputs that are made of the bytes afterwards.
  explicit Appender(std::vector<std::uint8_t>& memory) : memory_(&memory), offset_(0) { restart(); }
  // Hands everything to sink, a buffer at a time (a skip is no byte of it).
  explicit Appender(ByteSink& sink) : sink_(&sink), offset_(0) { restart(); }
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  ~Appender() { flush(); }

  void write(std::span<const std::uint8_t> bytes) { write(bytes.data(), bytes.size()); }
  void write(const std::uint8_t* bytes, std::size_t n) {
    if (n == 0) return;  // an empty text may come with no bytes at all
    // The common case, a few bytes that fit what is gathered, stays inline.
    if (n < room_) {
      std::memcpy(cursor_, bytes, n);
      cursor_ += n;
      room_ -= n;
      offset_ += n;
    } else {
      write_large(bytes, n);
    }
  }
  void write_text(std::string_view text) {
    write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  void write_le16(std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                                   static_cast<std::uint8_t>(value >> 8)};
    write(bytes, 2);
  }
  void write_le32(std::uint32_t value);
  // Room for n bytes (at most kLargestRoom) at the end of what is gathered, for a caller that
  // builds its bytes in place: it writes at most n bytes there, then says how many with
  // appended(n). Nothing else may be written between the two.
  static constexpr std::size_t kLargestRoom = 4096;
  std::uint8_t* room_for(std::size_t n) {
    if (n > kLargestRoom) throw std::logic_error("more room asked for than an appender gathers");
    if (n >= room_) send_pages();
    return cursor_;
  }
  void appended(std::size_t n) {
    cursor_ += n;
    room_ -= n;
    offset_ += n;
  }
  std::uint64_t offset() const { return offset_; }
  // Goes on at offset, as after a record whose stated length the writes did not all fill.
  void skip_to(std::uint64_t offset);
  // The file, for a write of its own at an earlier offset; what was gathered goes out first.
  File& file() {
    flush();
    if (out_ == nullptr) throw std::logic_error("an appender to memory or a sink has no file");
    return *out_;
  }
  // Everything written so far is in the file (or the memory) when it returns.
  void flush();

 private:
  void write_large(const std::uint8_t* bytes, std::size_t n);
  // Writes what is gathered up to the last page boundary of the file, and keeps the rest (less
  // than a page) to go on gathering after it.
  void send_pages();
  // Starts gathering anew at offset_: the bytes stand in the buffer at the place within a cache
  // line where they will stand in the file (see AlignedLike), so that the system copies them
  // out at its full speed.
  // Each buffer goes out when it reaches a page boundary of the file, so that the writes after
  // the first start and end on one: ext4 takes a write of whole pages about a fifth faster than
  // one that begins and ends inside pages.
  void restart() {
    start_ = AlignedLike(gathered_.data(), offset_);
    cursor_ = start_;
    room_ = gather_ - static_cast<std::size_t>(offset_ % kPage);
  }
  std::size_t gathered_size() const { return static_cast<std::size_t>(cursor_ - start_); }

  static constexpr std::size_t kPage = 4096;
  static_assert(kLargestRoom < kGather - kPage && kGather % kPage == 0);
  static_assert(kTextGather >= kGather && kTextGather % kPage == 0);
  File* out_ = nullptr;
  std::vector<std::uint8_t>* memory_ = nullptr;
  ByteSink* sink_ = nullptr;
  std::uint64_t offset_;
  std::size_t gather_ = kGather;  // bytes a buffer gathers before it goes out
  IoBuffer gathered_{gather_ + kCopyAlignment};
  std::uint8_t* start_ = nullptr;   // the bytes gathered, which end at offset_
  std::uint8_t* cursor_ = nullptr;  // where the next byte goes
  std::size_t room_ = 0;            // what is left before the buffer goes out
};

// Writes a record's header as it was read but for the payload length.
void WriteHeader(Appender& out, const Record& record, RecordLayout layout,
                 std::uint32_t payload_length);

// Copies up to n bytes from in at offset to the appender, in chunks of at most kCopyChunk bytes;
// stops early at the end of the input. Returns how many bytes were copied.
inline constexpr std::size_t kCopyChunk = 2048;
std::uint64_t CopyPiecewise(File& in, std::uint64_t offset, std::uint64_t n, Appender& out);

// A record copied as it is, header and payload (as far as the file holds it).
void CopyRecord(File& in, const Record& record, Appender& out);

// A payload length for the 32-bit field of a record header. The callers check their sizes
// against the field first; a length that still does not fit is a fault of ours, not the file's.
inline std::uint32_t RecordLength(std::uint64_t length) {
  if (length > 0xffffffffu) throw std::length_error("a record length beyond 32 bits");
  return static_cast<std::uint32_t>(length);
}

}  // namespace pixolan
