#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/sgb_border.h"
#include "platform/folder.h"
#include "render/map_picture.h"

namespace pixolan {

// The two greys of the checker that shows a sprite's transparent pixels, and the side of its
// squares in pixels.
inline constexpr std::uint8_t kCheckerLight = 0xee, kCheckerDark = 0xcc;
inline constexpr std::uint32_t kCheckerSquare = 4;

// A frame of sprites (a map of the sprite import) drawn through its tileset as the preview
// shows it: the pixels of colour 0, the transparent one, as a checker of two greys, the others
// in their palette's colours. Nothing when it cannot be drawn (failure says why) or is larger
// than a frame of sprites can be (256 x 256).
std::optional<ColourPicture> DrawFrame(const Folder& folder, std::string_view tileset,
                                       std::string_view map, RenderFailure* failure = nullptr);

// A Super Game Boy border as the preview shows it, 256 x 224: its transparent pixels (the middle,
// where the Game Boy's screen shows, and any other of colour 0) as the checker of two greys.
ColourPicture DrawBorderPicture(const SgbBorder& border);

// The frames side by side, left to right, their tops in line; the rest below a shorter one
// checkered too.
ColourPicture SheetOfFrames(const std::vector<ColourPicture>& frames);

}  // namespace pixolan
