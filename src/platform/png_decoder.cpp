/*
 * Decodes a PNG held in memory into tightly packed RGBA rows, through WIC on Windows and libpng's
 * simplified API elsewhere. Both branches take the same path: read the header, hold the pixel
 * count against the limit, and only then allocate the buffer and convert the pixels into it. Each
 * failure sets reason and returns nothing, so a caller never sees a partly filled picture.
 */
#include "platform/png_decoder.h"

#if defined(_WIN32)
#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <windows.h>

#include "platform/com_interface.h"
#else
#include <png.h>
#endif

#include <cstdio>

namespace pixolan {

namespace {

std::string TooLarge(std::uint32_t width, std::uint32_t height) {
  char text[160];
  std::snprintf(text, sizeof text, "the picture is %u x %u pixels, more than the %llu taken", width,
                height, static_cast<unsigned long long>(kMaxDecodedPixels));
  return text;
}

#if defined(_WIN32)

// A function of its own so that its interfaces are released on return, before DecodePng leaves
// COM.
std::optional<DecodedPng> DecodeWithWic(std::span<const std::uint8_t> bytes, std::string& reason) {
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  *stream.out() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  UINT width = 0, height = 0;
  if (stream.get() == nullptr ||
      FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(factory.out()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), &GUID_ContainerFormatPng,
                                              WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height))) {
    reason = "no PNG file that can be read";
    return std::nullopt;
  }
  if (std::uint64_t{width} * height > kMaxDecodedPixels) {
    reason = TooLarge(width, height);
    return std::nullopt;
  }
  // The limit checked above keeps this at 2^28 bytes or fewer, so the buffer size passed to
  // CopyPixels fits a UINT.
  DecodedPng out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  if (FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.rgba.size()),
                                   out.rgba.data()))) {
    reason = "its pixels could not be read";
    return std::nullopt;
  }
  return out;
}

#endif

}  // namespace

std::optional<DecodedPng> DecodePng(std::span<const std::uint8_t> bytes, std::string& reason) {
#if defined(_WIN32)
  // COM is needed on this thread; a thread that has it already keeps its own model.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<DecodedPng> out = DecodeWithWic(bytes, reason);
  // Only a successful CoInitializeEx is balanced, and S_FALSE (COM already entered in the same
  // model) counts as one. A thread set to another model gets a failure code, and leaving COM then
  // would undo someone else's initialisation.
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
#else
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    reason = image.message[0] != '\0' ? image.message : "no PNG file that can be read";
    png_image_free(&image);
    return std::nullopt;
  }
  // Widened before multiplying: 65536 x 65536 is 0 in 32 bits and would pass the check.
  if (std::uint64_t{image.width} * image.height > kMaxDecodedPixels) {
    reason = TooLarge(image.width, image.height);
    png_image_free(&image);
    return std::nullopt;
  }
  // The colours as the file holds them: no gamma is applied to 8-bit samples in this format.
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on the format, so that is set first: 3 x 2 pixels of RGBA take 24
  // bytes. The row stride of 0 passed below means rows packed without gaps, top row first.
  DecodedPng out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
    reason = image.message[0] != '\0' ? image.message : "its pixels could not be read";
    png_image_free(&image);
    return std::nullopt;
  }
  // png_image_finish_read has released libpng's own state by now, so success needs no
  // png_image_free.
  return out;
#endif
}

}  // namespace pixolan
