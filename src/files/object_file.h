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
// past it, or at a header cut short. Headers are read a chunk at a time, so that a file of many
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
  // The header at offset, from the chunk that holds it (read anew where it does not); null
  // where the file holds no whole header there.
  const std::uint8_t* header_at(std::uint64_t offset);

  static constexpr std::size_t kChunkSize = 16384;
  File& file_;
  RecordLayout layout_;
  std::uint64_t offset_ = kFirstRecordOffset;
  std::uint64_t records_ = 0;
  bool stopped_at_bound_ = false;
  std::vector<std::uint8_t> chunk_;
  std::uint64_t chunk_offset_ = 0;
  std::size_t chunk_size_ = 0;
};

// Where the walk of an object file's records ends: the end of the last record it reaches, at
// most the file's size. No reader takes anything after it, so a copy for another run needs no
// more.
std::uint64_t WalkedLength(File& file);

}  // namespace pixolan
