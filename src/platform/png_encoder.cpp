#include "platform/png_encoder.h"

#include <algorithm>
#include <type_traits>

#if defined(_WIN32)
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include "platform/com_interface.h"
#else
#include <libdeflate.h>

#include "platform/parallel_deflate.h"
#endif

namespace pixolan {

namespace {

// Whether PNG holds a picture of this size and palette: sides of 1 to 2^31 - 1, 256 colours at
// the most.
bool Writable(std::uint32_t width, std::uint32_t height, std::span<const PngColour> palette) {
  constexpr std::uint32_t kMaxSide = 0x7fffffff;
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         palette.size() <= 256;
}

// The fewest bits a pixel that the palette's indices take: 1, 2, 4 or 8.
int BitsFor(std::size_t colours) {
  return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// A row of width indices, a byte each, packed bits to a pixel, the leftmost pixel in the
// highest bits of its byte, as PNG and the imaging component keep rows of fewer bits. Returns
// the packed row (row itself at 8 bits).
const std::uint8_t* PackRow(const std::uint8_t* row, std::uint32_t width, int bits,
                            std::vector<std::uint8_t>& packed) {
  if (bits == 8) return row;
  const std::size_t per_byte = 8u / static_cast<std::size_t>(bits);
  const std::size_t whole = width / per_byte;  // bytes of per_byte pixels each
  packed.resize((width + per_byte - 1) / per_byte);
  std::uint8_t* out = packed.data();
  const auto pack = [&](auto n) {
    // A byte at a time, its pixels a constant count: the compiler unrolls it.
    constexpr std::size_t kPer = decltype(n)::value;
    constexpr unsigned kBits = 8 / kPer;
    constexpr unsigned kMask = (1u << kBits) - 1;
    for (std::size_t i = 0; i < whole; ++i) {
      unsigned byte = 0;
      for (std::size_t k = 0; k < kPer; ++k) byte = byte << kBits | (row[i * kPer + k] & kMask);
      out[i] = static_cast<std::uint8_t>(byte);
    }
    if (whole * kPer < width) {
      unsigned byte = 0;
      for (std::size_t k = 0; k < kPer; ++k) {
        const std::size_t x = whole * kPer + k;
        byte = byte << kBits | (x < width ? (row[x] & kMask) : 0u);
      }
      out[whole] = static_cast<std::uint8_t>(byte);
    }
  };
  if (bits == 4) pack(std::integral_constant<std::size_t, 2>{});
  if (bits == 2) pack(std::integral_constant<std::size_t, 4>{});
  if (bits == 1) pack(std::integral_constant<std::size_t, 8>{});
  return packed.data();
}

}  // namespace

#if defined(_WIN32)

struct PngWriter::State {
  std::uint32_t width = 0, height = 0, rows = 0;
  bool indexed = false;
  int bits = 8;  // of an indexed pixel
  bool failed = false;
  Sink sink;
  HRESULT com = E_FAIL;
  std::vector<std::uint8_t> packed;  // a row of fewer bits than 8
  // Declared after com: released before COM is left.
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  Com<IWICPalette> palette;
  std::vector<BYTE> bgr;  // a row in the encoder's B, G, R order
};

namespace {

bool StartWic(PngWriter::State& s, std::span<const PngColour> colours) {
  const WICPixelFormatGUID indexed = s.bits == 1   ? GUID_WICPixelFormat1bppIndexed
                                     : s.bits == 2 ? GUID_WICPixelFormat2bppIndexed
                                     : s.bits == 4 ? GUID_WICPixelFormat4bppIndexed
                                                   : GUID_WICPixelFormat8bppIndexed;
  WICPixelFormatGUID format = s.indexed ? indexed : GUID_WICPixelFormat24bppBGR;
  const WICPixelFormatGUID wanted = format;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(s.factory.out()))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, s.stream.out())) ||
      FAILED(s.factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, s.encoder.out())) ||
      FAILED(s.encoder->Initialize(s.stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(s.encoder->CreateNewFrame(s.frame.out(), s.properties.out())) ||
      FAILED(s.frame->Initialize(s.properties.get())) ||
      FAILED(s.frame->SetSize(s.width, s.height)) || FAILED(s.frame->SetPixelFormat(&format)) ||
      format != wanted) {
    return false;
  }
  if (!s.indexed) return true;
  std::vector<WICColor> table;
  for (const PngColour& c : colours) {
    table.push_back(0xff000000u | (WICColor{c.red} << 16) | (WICColor{c.green} << 8) | c.blue);
  }
  return SUCCEEDED(s.factory->CreatePalette(s.palette.out())) &&
         SUCCEEDED(s.palette->InitializeCustom(table.data(), static_cast<UINT>(table.size()))) &&
         SUCCEEDED(s.frame->SetPalette(s.palette.get()));
}

// The stream's bytes, handed to the sink a chunk at a time.
bool DrainStream(PngWriter::State& s) {
  STATSTG stat{};
  const LARGE_INTEGER start{};
  if (FAILED(s.stream->Stat(&stat, STATFLAG_NONAME)) ||
      FAILED(s.stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
    return false;
  }
  std::vector<std::uint8_t> chunk(1 << 20);
  for (ULONGLONG left = stat.cbSize.QuadPart; left > 0;) {
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(left, chunk.size()));
    ULONG got = 0;
    if (FAILED(s.stream->Read(chunk.data(), n, &got)) || got != n || !s.sink(chunk.data(), n)) {
      return false;
    }
    left -= n;
  }
  return true;
}

}  // namespace

std::unique_ptr<PngWriter> PngWriter::Start(std::uint32_t width, std::uint32_t height,
                                            std::span<const PngColour> palette, Sink sink) {
  if (!Writable(width, height, palette)) return nullptr;
  auto state = std::make_unique<State>();
  state->width = width;
  state->height = height;
  state->indexed = !palette.empty();
  state->bits = BitsFor(palette.size());
  state->sink = std::move(sink);
  // COM is needed on this thread; a thread that has it already keeps its own model.
  state->com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (!StartWic(*state, palette)) return nullptr;
  return std::unique_ptr<PngWriter>(new PngWriter(std::move(state)));
}

bool PngWriter::write_row(const std::uint8_t* row) {
  State& s = *state_;
  if (s.failed || s.rows >= s.height) return false;
  std::size_t bytes = std::size_t{s.width} * (s.indexed ? 1 : 3);
  const BYTE* pixels = row;
  if (s.indexed) {
    pixels = PackRow(row, s.width, s.bits, s.packed);
    bytes = (std::size_t{s.width} * static_cast<std::size_t>(s.bits) + 7) / 8;
  } else {
    s.bgr.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 3) {
      s.bgr[i] = row[i + 2];
      s.bgr[i + 1] = row[i + 1];
      s.bgr[i + 2] = row[i];
    }
    pixels = s.bgr.data();
  }
  if (FAILED(s.frame->WritePixels(1, static_cast<UINT>(bytes), static_cast<UINT>(bytes),
                                  const_cast<BYTE*>(pixels)))) {
    s.failed = true;
    return false;
  }
  ++s.rows;
  return true;
}

bool PngWriter::finish() {
  State& s = *state_;
  // The order matters: the frame is committed before the encoder that contains it, and the stream
  // is complete only after both. A missing row stops the chain before either commit.
  if (s.failed || s.rows != s.height || FAILED(s.frame->Commit()) || FAILED(s.encoder->Commit()) ||
      !DrainStream(s)) {
    s.failed = true;
    return false;
  }
  return true;
}

PngWriter::~PngWriter() {
  if (!state_) return;
  // Read before the reset destroys it. The reset releases the interfaces, which must happen while
  // COM is still there.
  const bool leave_com = SUCCEEDED(state_->com);
  state_.reset();
  if (leave_com) CoUninitialize();
}

#else

struct PngWriter::State {
  std::uint32_t width = 0, height = 0, rows = 0;
  int bits = 8;  // of a pixel: fewer for an indexed picture of few colours
  bool failed = false;
  Sink sink;
  std::vector<PngColour> palette;
  std::vector<std::uint8_t> packed;  // a row of fewer bits than 8
  // The rows as the image data holds them, each after its filter byte: a picture of few bytes
  // gathered whole, deflated at once by libdeflate at the end (it takes a picture's rows in well
  // under half of zlib's time and into fewer bytes, but only whole); a larger one a row at a
  // time, streamed through zlib in segments deflated on several threads at once, so that no
  // picture of any size costs more than a few segments' memory.
  bool whole = false;
  std::vector<std::uint8_t> filtered;
  std::unique_ptr<ParallelDeflate> stream;
  std::vector<std::uint8_t> chunk;  // an IDAT chunk being made of the stream's bytes
};

namespace {

// The most bytes of rows that a picture is written whole with, by libdeflate on one thread:
// 512 KiB where several threads stream a larger one through zlib (measured on the 2048x2048
// preview, 2 MiB of rows: 0.8 of libdeflate's time, in 1.14 times its bytes, fewer than zlib
// alone made of the previews before libdeflate); 4 MiB where one thread would (2048 x 2048
// pixels of up to 16 colours, a quarter of that in RGB).
std::uint64_t WholeBytes() { return ParallelThreads() > 1 ? 512u << 10 : 4u << 20; }

// Previews are written for speed: pixel art is runs and repeats, which zlib's fastest level
// finds as well as its default one does for a fraction of the time.
constexpr int kStreamedLevel = 1;

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk of the file: its length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t n) {
  PutBe32(out, static_cast<std::uint32_t>(n));
  const auto* name = reinterpret_cast<const std::uint8_t*>(type);
  out.insert(out.end(), name, name + 4);
  out.insert(out.end(), data, data + n);
  const std::uint32_t crc = libdeflate_crc32(libdeflate_crc32(0, name, 4), data, n);
  PutBe32(out, crc);
}

// The file's head: its signature, IHDR and, indexed, PLTE.
std::vector<std::uint8_t> Head(const PngWriter::State& s) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  PutBe32(header, s.width);
  PutBe32(header, s.height);
  const bool indexed = !s.palette.empty();
  header.insert(header.end(), {static_cast<std::uint8_t>(s.bits),
                               static_cast<std::uint8_t>(indexed ? 3 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", header.data(), header.size());
  if (indexed) {
    std::vector<std::uint8_t> colours;
    for (const PngColour& c : s.palette) colours.insert(colours.end(), {c.red, c.green, c.blue});
    PutChunk(out, "PLTE", colours.data(), colours.size());
  }
  return out;
}

// A chunk to the sink in three pieces (its length and type, its data, its CRC), its data
// never copied: false when the sink failed.
bool SinkChunk(PngWriter::State& s, const char* type, const std::uint8_t* data, std::size_t n) {
  std::uint8_t head[8];
  std::uint8_t crc[4];
  const auto length = static_cast<std::uint32_t>(n);
  for (int i = 0; i < 4; ++i) {
    head[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    head[4 + i] = static_cast<std::uint8_t>(type[i]);
  }
  const std::uint32_t sum = libdeflate_crc32(libdeflate_crc32(0, head + 4, 4), data, n);
  for (int i = 0; i < 4; ++i) crc[i] = static_cast<std::uint8_t>(sum >> (24 - 8 * i));
  return s.sink(head, sizeof head) && (n == 0 || s.sink(data, n)) && s.sink(crc, sizeof crc);
}

// The whole file of the rows gathered, to the sink: false when the deflate or the sink failed.
bool FinishWhole(PngWriter::State& s) {
  const std::vector<std::uint8_t> head = Head(s);
  // Measured on the benchmark's previews against zlib's fastest level, which the streamed
  // pictures take: a drawn map's 4-bit rows at level 1 in 0.44 of zlib's time and 0.84 of its
  // bytes; the tiles' RGB rows at level 1 would be 1.12 times zlib's bytes, at level 2 they are
  // 0.87 at the same time.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(s.palette.empty() ? 2 : 1);
  if (compressor == nullptr) return false;
  // Room for the deflated bytes, left as it is: of the bound, only what they take is touched.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor, s.filtered.size());
  const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bound]);
  const std::size_t n =
      libdeflate_zlib_compress(compressor, s.filtered.data(), s.filtered.size(), data.get(), bound);
  libdeflate_free_compressor(compressor);
  if (n == 0) return false;
  std::vector<std::uint8_t>().swap(s.filtered);
  return s.sink(head.data(), head.size()) && SinkChunk(s, "IDAT", data.get(), n) &&
         SinkChunk(s, "IEND", nullptr, 0);
}

// A row appended to out as the image data holds it: its filter byte and its bytes, indexed as
// they are (a filter of palette numbers finds nothing), RGB by the Sub filter (each byte less
// the one a pixel before).
void FilterRow(PngWriter::State& s, const std::uint8_t* row, std::vector<std::uint8_t>& out) {
  if (!s.palette.empty()) {
    const std::uint8_t* packed = PackRow(row, s.width, s.bits, s.packed);
    out.push_back(0);
    out.insert(out.end(), packed,
               packed + (std::size_t{s.width} * static_cast<std::size_t>(s.bits) + 7) / 8);
    return;
  }
  out.push_back(1);
  const std::size_t bytes = std::size_t{s.width} * 3;
  for (std::size_t i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0)));
  }
}

// The streamed picture's head to the sink, and its stream begun: each segment's deflated bytes
// become an IDAT chunk of their own.
bool StartStream(PngWriter::State& s) {
  const std::vector<std::uint8_t> head = Head(s);
  if (!s.sink(head.data(), head.size())) return false;
  s.stream = std::make_unique<ParallelDeflate>(kStreamedLevel, ParallelThreads(),
                                               [&s](const std::uint8_t* bytes, std::size_t n) {
                                                 s.chunk.clear();
                                                 PutChunk(s.chunk, "IDAT", bytes, n);
                                                 return s.sink(s.chunk.data(), s.chunk.size());
                                               });
  return true;
}

bool FinishStream(PngWriter::State& s) {
  if (!s.stream->finish()) return false;
  s.chunk.clear();
  PutChunk(s.chunk, "IEND", nullptr, 0);
  return s.sink(s.chunk.data(), s.chunk.size());
}

}  // namespace

std::unique_ptr<PngWriter> PngWriter::Start(std::uint32_t width, std::uint32_t height,
                                            std::span<const PngColour> palette, Sink sink) {
  if (!Writable(width, height, palette)) return nullptr;
  auto state = std::make_unique<State>();
  state->width = width;
  state->height = height;
  state->sink = std::move(sink);
  state->palette.assign(palette.begin(), palette.end());
  const bool indexed = !palette.empty();
  state->bits = indexed ? BitsFor(palette.size()) : 8;
  const std::uint64_t row_bytes =
      indexed ? (std::uint64_t{width} * static_cast<std::uint64_t>(state->bits) + 7) / 8
              : std::uint64_t{width} * 3;
  if (std::uint64_t{height} * (1 + row_bytes) <= WholeBytes()) {
    state->whole = true;
    state->filtered.reserve(static_cast<std::size_t>(std::uint64_t{height} * (1 + row_bytes)));
  } else if (!StartStream(*state)) {
    return nullptr;
  }
  return std::unique_ptr<PngWriter>(new PngWriter(std::move(state)));
}

bool PngWriter::write_row(const std::uint8_t* row) {
  State& s = *state_;
  if (s.failed || s.rows >= s.height) return false;
  if (s.whole) {
    FilterRow(s, row, s.filtered);
  } else {
    s.filtered.clear();
    FilterRow(s, row, s.filtered);
    if (!s.stream->write(s.filtered.data(), s.filtered.size())) {
      s.failed = true;
      return false;
    }
  }
  ++s.rows;
  return true;
}

bool PngWriter::finish() {
  State& s = *state_;
  if (s.failed || s.rows != s.height || !(s.whole ? FinishWhole(s) : FinishStream(s))) {
    s.failed = true;
    return false;
  }
  return true;
}

// Defaulted here because deleting the state needs its complete type, which this file defines.
PngWriter::~PngWriter() = default;

#endif

PngWriter::PngWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Encodes a whole RGB picture in memory. The size must match exactly, so 2 x 2 pixels need 12
// bytes; a zero side, a mismatch or a failed step returns nothing.
std::optional<std::vector<std::uint8_t>> EncodePng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgb) {
  if (width == 0 || height == 0 || rgb.size() != std::size_t{width} * height * 3) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  // The sink appends to out by reference, so out is declared first and outlives the writer.
  const std::unique_ptr<PngWriter> writer =
      PngWriter::Start(width, height, {}, [&out](const std::uint8_t* bytes, std::size_t n) {
        out.insert(out.end(), bytes, bytes + n);
        return true;
      });
  if (!writer) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are packed without padding: at width 100, row 3 starts at byte 900. The offset is
    // widened to size_t before multiplying.
    if (!writer->write_row(rgb.data() + std::size_t{y} * width * 3)) return std::nullopt;
  }
  if (!writer->finish()) return std::nullopt;
  return out;
}

}  // namespace pixolan
