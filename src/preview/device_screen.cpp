#include "preview/device_screen.h"

#include "platform/shared_library.h"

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

// The library's five functions that are no members of its core; the rest are reached through
// the core's own table.
struct Emulator::Library {
  SharedLibrary library;
  decltype(&GBCoreCreate) create_core = nullptr;
  decltype(&mCoreInitConfig) init_config = nullptr;
  decltype(&mCoreConfigSetOverrideValue) set_config = nullptr;
  decltype(&mCoreConfigDeinit) deinit_config = nullptr;
  decltype(&VFileFromConstMemory) memory_file = nullptr;
};

namespace {

template <typename F>
bool Find(const SharedLibrary& library, const char* name, F& function) {
  function = reinterpret_cast<F>(library.symbol(name));
  return function != nullptr;
}

// Whether the ROM running in core has said that its screen is ready.
bool ScreenReady(mCore* core) {
  return core->busRead8(core, kScreenReadyAddress) == kScreenReady[0] &&
         core->busRead8(core, kScreenReadyAddress + 1) == kScreenReady[1];
}

// The screen of the video buffer (width pixels a row), its top-left shown x high pixels, or
// nothing for a smaller buffer.
std::optional<ColourPicture> ScreenOf(const std::vector<color_t>& buffer, unsigned width,
                                      unsigned height, std::uint32_t shown, std::uint32_t high) {
  if (width < shown || height < high) return std::nullopt;
  ColourPicture screen{shown, high, std::vector<std::uint8_t>(std::size_t{shown} * high * 3)};
  for (std::uint32_t y = 0; y < high; ++y) {
    for (std::uint32_t x = 0; x < shown; ++x) {
      // The library's colour: red in the low byte, then green, then blue.
      const auto c = static_cast<std::uint32_t>(buffer[std::size_t{y} * width + x]);
      std::uint8_t* out = screen.rgb.data() + (std::size_t{y} * shown + x) * 3;
      out[0] = static_cast<std::uint8_t>(c);
      out[1] = static_cast<std::uint8_t>(c >> 8);
      out[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return screen;
}

}  // namespace

std::optional<Emulator> Emulator::Load() {
  std::optional<SharedLibrary> library = SharedLibrary::Open({"libmgba.so.0.10", "libmgba.so"});
  if (!library) return std::nullopt;
  auto mgba = std::make_unique<Library>(Library{std::move(*library)});
  if (!Find(mgba->library, "GBCoreCreate", mgba->create_core) ||
      !Find(mgba->library, "mCoreInitConfig", mgba->init_config) ||
      !Find(mgba->library, "mCoreConfigSetOverrideValue", mgba->set_config) ||
      !Find(mgba->library, "mCoreConfigDeinit", mgba->deinit_config) ||
      !Find(mgba->library, "VFileFromConstMemory", mgba->memory_file)) {
    return std::nullopt;
  }
  return Emulator(std::move(mgba));
}

std::optional<ColourPicture> Emulator::run(const std::vector<std::uint8_t>& rom, DeviceModel model,
                                           std::vector<std::uint8_t>* high_ram) const {
  const Library& mgba = *library_;
  mCore* core = mgba.create_core();
  if (core == nullptr) return std::nullopt;
  if (!core->init(core)) return std::nullopt;
  mgba.init_config(core, nullptr);
  const bool super = model == DeviceModel::kSuperGameBoy;
  const char* name = model == DeviceModel::kColor ? "CGB" : super ? "SGB" : "DMG";
  mgba.set_config(&core->config, "gb.model", name);
  mgba.set_config(&core->config, "cgb.model", name);
  if (super) {
    mgba.set_config(&core->config, "sgb.model", name);
    mgba.set_config(&core->config, "sgb.borders", "1");
  }
  core->loadConfig(core, &core->config);
  std::optional<ColourPicture> screen;
  VFile* vf = mgba.memory_file(rom.data(), rom.size());
  if (vf != nullptr && core->loadROM(core, vf)) {
    unsigned width = 0, height = 0;
    core->desiredVideoDimensions(core, &width, &height);
    std::vector<color_t> buffer(std::size_t{width} * height);
    core->setVideoBuffer(core, buffer.data(), width);
    core->reset(core);
    // The first frames show the screen before the ROM has turned it on; once it says it has,
    // the next frame is drawn whole. A ROM that never says so (the measuring ones) runs 40
    // frames: unpacking 512 tiles and a map and copying them out takes some 15.
    // The Super Game Boy's transfers wait some frames each, as its own program reads them.
    const int frames = super ? 120 : 40;
    for (int frame = 0; frame < frames; ++frame) {
      core->runFrame(core);
      if (ScreenReady(core)) {
        core->runFrame(core);
        break;
      }
    }
    if (high_ram != nullptr) {
      high_ram->clear();
      for (std::uint32_t a = 0xff80; a < 0xffff; ++a) {
        high_ram->push_back(static_cast<std::uint8_t>(core->busRead8(core, a)));
      }
    }
    screen = super ? ScreenOf(buffer, width, height, 256, 224)
                   : ScreenOf(buffer, width, height, 160, 144);
  }
  mgba.deinit_config(&core->config);
  core->deinit(core);
  return screen;
}

bool CanRunRoms() { return Emulator::Load().has_value(); }

#else

struct Emulator::Library {};

std::optional<Emulator> Emulator::Load() { return std::nullopt; }

std::optional<ColourPicture> Emulator::run(const std::vector<std::uint8_t>&, DeviceModel,
                                           std::vector<std::uint8_t>*) const {
  return std::nullopt;
}

bool CanRunRoms() { return false; }

#endif

Emulator::Emulator(std::unique_ptr<Library> library) : library_(std::move(library)) {}
Emulator::Emulator(Emulator&&) noexcept = default;
Emulator& Emulator::operator=(Emulator&&) noexcept = default;
Emulator::~Emulator() = default;

std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>& rom, DeviceModel model,
                                         std::vector<std::uint8_t>* high_ram) {
  const std::optional<Emulator> emulator = Emulator::Load();
  if (!emulator) return std::nullopt;
  return emulator->run(rom, model, high_ram);
}

std::uint8_t ShadeIndex(const std::uint8_t* rgb) {
  // The emulator's four greys, brightest first, whatever their exact values: the nearest of
  // four even steps of the green channel.
  const int step = (rgb[1] * 3 + 127) / 255;
  return static_cast<std::uint8_t>(3 - step);
}

}  // namespace pixolan
