#include "platform/png_encoder.h"

#if defined(_WIN32)
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
#else
#include <png.h>

#include <csetjmp>
#endif

namespace pixolan {

namespace {

bool Fits(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
  return width != 0 && height != 0 && rgb.size() == std::size_t{width} * height * 3;
}

#if defined(_WIN32)

// Releases a COM interface at the end of its scope.
template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::optional<std::vector<std::uint8_t>> EncodeWithWic(std::uint32_t width, std::uint32_t height,
                                                       std::span<const std::uint8_t> rgb) {
  // WIC's PNG encoder takes 24-bit pixels in B, G, R order.
  const std::size_t stride = std::size_t{width} * 3;
  std::vector<BYTE> bgr(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    bgr[i] = rgb[i + 2];
    bgr[i + 1] = rgb[i + 1];
    bgr[i + 2] = rgb[i];
  }
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(factory.out()))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) ||
      FAILED(frame->Initialize(properties.get())) || FAILED(frame->SetSize(width, height)) ||
      FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR ||
      FAILED(frame->WritePixels(height, static_cast<UINT>(stride), static_cast<UINT>(bgr.size()),
                                bgr.data())) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
    return std::nullopt;
  }
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  ULONG got = 0;
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(out.data(), static_cast<ULONG>(out.size()), &got)) || got != out.size()) {
    return std::nullopt;
  }
  return out;
}

#else

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

#endif

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgb) {
  if (!Fits(width, height, rgb)) return std::nullopt;
#if defined(_WIN32)
  // COM is needed on this thread; a thread that has it already keeps its own model.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<std::vector<std::uint8_t>> out = EncodeWithWic(width, height, rgb);
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
#else
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> out;
  std::vector<png_const_bytep> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = rgb.data() + std::size_t{y} * width * 3;
  // libpng reports its errors by a long jump to here; nothing of ours that needs a destructor
  // is made between the setjmp and the end of the writing.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &out, Append, NoFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), height);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
#endif
}

}  // namespace pixolan
