/*
 * Unpacks a colour picture for the platform's PNG encoder.
 */
#include "preview/png_image.h"

#include "platform/png_encoder.h"

namespace pixolan {

// Three arguments select another overload, so this does not recurse.
std::optional<std::vector<std::uint8_t>> EncodePng(const ColourPicture& picture) {
  return EncodePng(picture.width, picture.height, picture.rgb);
}

}  // namespace pixolan
