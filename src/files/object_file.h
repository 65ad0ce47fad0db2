#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/io_buffer.h"

namespace pixolan {

// Which generation of object file a magic names.
enum class Generation { kUnknown, kGbo0, kGbo1 };

inline constexpr std::size_t kMagicSize = 4;
inline constexpr std::uint64_t kFirstRecordOffset = 4;

// The first four bytes of the file compared with "GBO0" and "GBO1"; a file shorter than that is
// of no known generation.
Generation ReadGeneration(File& file);

// Reads n bytes at offset into dst; whatever the file does not hold is zeroed, so that a
// truncated file gives defined bytes. Returns how many bytes came from the file.
std::size_t ReadZeroFilled(File& file, std::uint64_t offset, std::uint8_t* dst, std::size_t n);

// A number of the file at offset; bytes past the end of the file read as zero.
std::uint16_t ReadLe16At(File& file, std::uint64_t offset);
std::uint32_t ReadLe32At(File& file, std::uint64_t offset);

// The characters of bytes up to the first zero byte, or all size of them.
std::string TerminatedText(const std::uint8_t* bytes, std::size_t size);

// Where the type and the payload length stand in a record header of one generation.
struct RecordLayout {
  std::size_t header_size;
  std::size_t type_offset;
  std::size_t length_offset;
};
inline constexpr RecordLayout kGbo0Layout{8, 0, 4};
inline constexpr RecordLayout kGbo1Layout{20, 6, 16};
inline constexpr std::size_t kMaxHeaderSize = 20;

// One record as the walk finds it. Offsets are 64-bit so that no length from the file can make
// them wrap.
struct Record {
  std::uint16_t type = 0;
  std::array<std::uint8_t, kMaxHeaderSize> header{};  // the first header_size bytes are the header
  std::size_t header_size = 0;
  std::uint64_t header_offset = 0;
  std::uint64_t payload_offset = 0;
  std::uint32_t payload_length = 0;

  std::uint64_t end() const { return payload_offset + payload_length; }
  std::span<const std::uint8_t> header_bytes() const { return {header.data(), header_size}; }
};

// Walks the records of an object file from offset 4 in file order. The walk ends where a whole
// header can no longer be read: at the end of the file, after a payload length that reaches
// past it, or at a header cut short. Headers are read a block at a time, so that a file of many
// small records costs few reads.
//
// It also ends after kMaxRecords records, whatever follows: the files of the tile designer and
// the map builder hold some ten records and a few deleted ones, while a file that ends in a
// gigabyte of zeros is a hundred million empty records, minutes of walking. stopped_at_bound()
// tells that the walk ended there.
class RecordWalker {
 public:
  static constexpr std::uint64_t kMaxRecords = 65536;

  RecordWalker(File& file, RecordLayout layout) : file_(file), layout_(layout) {}
  std::optional<Record> next();
  bool stopped_at_bound() const { return stopped_at_bound_; }

 private:
  // The header at offset, from the block that holds it (read anew where it does not); null
  // where the file holds no whole header there.
  const std::uint8_t* header_at(std::uint64_t offset);

  static constexpr std::size_t kBlockSize = 16384;
  File& file_;
  RecordLayout layout_;
  std::uint64_t offset_ = kFirstRecordOffset;
  std::uint64_t records_ = 0;
  bool stopped_at_bound_ = false;
  std::vector<std::uint8_t> block_;
  std::uint64_t block_offset_ = 0;
  std::size_t block_size_ = 0;
};

// Where the walk of an object file's records ends: the end of the last record it reaches, at
// most the file's size. No reader takes anything after it, so a copy for another run needs no
// more.
std::uint64_t WalkedLength(File& file);

// The system copies a file's bytes several times faster into memory that stands at the same
// place within a cache line as they stand in the file: reads land at AlignedLike(buffer, offset),
// up to kCopyAlignment - 1 bytes into a buffer that starts on a cache line and has that much room
// to spare. Map cells start some bytes into their records, so their reads would all be slow.
inline constexpr std::size_t kCopyAlignment = 64;
inline std::uint8_t* AlignedLike(std::uint8_t* buffer, std::uint64_t offset) {
  return buffer + static_cast<std::size_t>(offset % kCopyAlignment);
}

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
  // Buffers of 1 MiB for a text, made of many small pieces and written by the megabyte: a
  // wave's text goes out about a twelfth faster so. A binary output's large pieces are copied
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
    if (out_ == nullptr) throw std::logic_error("an appender to memory has no file");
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

// Copies up to n bytes from in at offset to the appender, in pieces of at most kCopyPiece bytes;
// stops early at the end of the input. Returns how many bytes were copied.
inline constexpr std::size_t kCopyPiece = 2048;
std::uint64_t CopyPiecewise(File& in, std::uint64_t offset, std::uint64_t n, Appender& out);

// A record copied as it is, header and payload (as far as the file holds it).
void CopyRecord(File& in, const Record& record, Appender& out);

// A payload length for the 32-bit field of a record header. The callers check their sizes
// against the field first; a length that still does not fit is a fault of ours, not the file's.
inline std::uint32_t RecordLength(std::uint64_t length) {
  if (length > 0xffffffffu) throw std::length_error("a record length beyond 32 bits");
  return static_cast<std::uint32_t>(length);
}

// a times b, or the largest number where that does not fit in 64 bits: for sizes from a file.
inline std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > ~std::uint64_t{0} / a ? ~std::uint64_t{0} : a * b;
}

// Whether the file holds count items of size bytes from offset.
inline bool FileHolds(std::uint64_t file_size, std::uint64_t offset, std::uint64_t count,
                      std::uint64_t size) {
  return offset <= file_size && SaturatingProduct(count, size) <= file_size - offset;
}

// How many of count items of size bytes from offset the file holds whole.
inline std::uint64_t HeldItems(std::uint64_t file_size, std::uint64_t offset, std::uint64_t count,
                               std::uint64_t size) {
  const std::uint64_t room = offset < file_size ? (file_size - offset) / size : 0;
  return std::min(count, room);
}

// Data that a file claims but cannot hold: more than 16 times its own size (and 64 KiB). Such
// sizes come only from a damaged or hostile header; the runs then write no data for them,
// rather than gigabytes of zeros or files with holes of terabytes.
inline bool ClaimsTooMuch(std::uint64_t bytes, std::uint64_t file_size) {
  return bytes > 16 * file_size + 65536;
}

// Calls visit(first, cells, n) for each piece of the count cells of cell_size bytes from offset,
// in order: n cells from cell number first, their bytes at cells. Reads them in pieces; stops
// where the file ends, so that a count far beyond the file costs nothing. Returns how many cells
// were visited.
template <typename VisitPiece>
std::uint64_t ForEachPiece(File& file, std::uint64_t offset, std::uint64_t count,
                           std::size_t cell_size, VisitPiece visit) {
  constexpr std::size_t kPieceBytes = 1 << 18;
  // A piece of up to 256 KiB, no larger than the cells need: a count far beyond the file costs
  // one such piece and one read.
  const auto piece_bytes = static_cast<std::size_t>(
      std::min<std::uint64_t>(kPieceBytes, SaturatingProduct(count, cell_size)));
  if (piece_bytes < cell_size) return 0;
  IoBuffer piece(piece_bytes + kCopyAlignment);
  const std::size_t per_piece = piece_bytes / cell_size;
  std::uint64_t done = 0;
  while (done < count) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, per_piece));
    const std::uint64_t at = offset + done * cell_size;
    std::uint8_t* cells = AlignedLike(piece.data(), at);
    const std::size_t got = file.read_at(at, cells, want * cell_size) / cell_size;
    if (got > 0) visit(done, static_cast<const std::uint8_t*>(cells), got);
    done += got;
    if (got < want) break;
  }
  return done;
}

// Calls visit(index, bytes) for each of count cells of cell_size bytes from offset, in order,
// as ForEachPiece reads them.
template <typename Visit>
std::uint64_t ForEachCell(File& file, std::uint64_t offset, std::uint64_t count,
                          std::size_t cell_size, Visit visit) {
  return ForEachPiece(file, offset, count, cell_size,
                      [&](std::uint64_t first, const std::uint8_t* cells, std::size_t n) {
                        for (std::size_t k = 0; k < n; ++k) visit(first + k, cells + k * cell_size);
                      });
}

}  // namespace pixolan
