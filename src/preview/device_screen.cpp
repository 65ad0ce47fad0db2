#include "preview/device_screen.h"

#if defined(PIXOLAN_HAS_MGBA)
extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/gb/core.h>
}
#endif

namespace pixolan {

#if defined(PIXOLAN_HAS_MGBA)

bool CanRunRoms() { return true; }

std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>& rom) {
  mCore* core = GBCoreCreate();
  if (core == nullptr) return std::nullopt;
  if (!core->init(core)) return std::nullopt;
  mCoreInitConfig(core, nullptr);
  mCoreConfigSetOverrideValue(&core->config, "gb.model", "CGB");
  mCoreConfigSetOverrideValue(&core->config, "cgb.model", "CGB");
  core->loadConfig(core, &core->config);
  std::optional<ColourPicture> screen;
  VFile* vf = VFileFromConstMemory(rom.data(), rom.size());
  if (vf != nullptr && core->loadROM(core, vf)) {
    unsigned width = 0, height = 0;
    core->desiredVideoDimensions(core, &width, &height);
    std::vector<color_t> buffer(std::size_t{width} * height);
    core->setVideoBuffer(core, buffer.data(), width);
    core->reset(core);
    // The first frames show the screen before the ROM has turned it on: ten are safe.
    for (int frame = 0; frame < 10; ++frame) core->runFrame(core);
    constexpr std::uint32_t kWidth = 160, kHeight = 144;
    if (width >= kWidth && height >= kHeight) {
      screen = ColourPicture{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
      for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
          // The library's colour: red in the low byte, then green, then blue.
          const auto c = static_cast<std::uint32_t>(buffer[std::size_t{y} * width + x]);
          std::uint8_t* out = screen->rgb.data() + (std::size_t{y} * kWidth + x) * 3;
          out[0] = static_cast<std::uint8_t>(c);
          out[1] = static_cast<std::uint8_t>(c >> 8);
          out[2] = static_cast<std::uint8_t>(c >> 16);
        }
      }
    }
  }
  mCoreConfigDeinit(&core->config);
  core->deinit(core);
  return screen;
}

#else

bool CanRunRoms() { return false; }

std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>&) { return std::nullopt; }

#endif

}  // namespace pixolan
