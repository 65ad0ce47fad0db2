#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "render/map_picture.h"

namespace pixolan {

// The two devices a ROM is built for and run on.
enum class DeviceModel {
  kColor,     // the Game Boy Color: the 16-bit exports, palettes and attributes
  kOriginal,  // the original Game Boy: 8-bit tile numbers, four shades, no flips
  // The Super Game Boy, its border shown: the screen is the whole 256 x 224 frame, the Game
  // Boy's 160 x 144 at (48, 40) in it.
  kSuperGameBoy,
};

// Whether this build can run a ROM (it was built with Debian's libmgba-dev).
bool CanRunRoms();

// Where a ROM says that its screen is ready: it writes kScreenReady to the two bytes of high RAM
// at $FF80 after it has turned the screen on, and the run then draws one frame more.
inline constexpr std::uint16_t kScreenReadyAddress = 0xff80;
inline constexpr std::uint8_t kScreenReady[2] = {0x50, 0x58};

// The mGBA emulation library, loaded once for any number of ROMs (loading it is most of a
// check's cost: it pulls in some two hundred shared libraries).
class Emulator {
 public:
  // Nothing when the library is not built in or cannot be loaded.
  static std::optional<Emulator> Load();
  Emulator(Emulator&&) noexcept;
  Emulator& operator=(Emulator&&) noexcept;
  ~Emulator();

  // Runs the ROM headless (the model forced to CGB, no colour correction, or to DMG, the
  // original Game Boy, or to SGB with its borders shown) until it says its screen is ready and
  // a frame after, or for 40 frames (the Super Game Boy's transfers: 120) when it never says
  // so, and returns its screen, 160 x 144 (256 x 224 on the Super Game Boy); nothing when the
  // library refuses the ROM. high_ram, when given, receives the bytes of $FF80-$FFFE as the ROM left them
  // (where a measuring ROM leaves its counts).
  std::optional<ColourPicture> run(const std::vector<std::uint8_t>& rom,
                                   DeviceModel model = DeviceModel::kColor,
                                   std::vector<std::uint8_t>* high_ram = nullptr) const;

 private:
  struct Library;
  explicit Emulator(std::unique_ptr<Library> library);
  std::unique_ptr<Library> library_;
};

// A ROM run by an emulator loaded for it alone.
std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>& rom,
                                         DeviceModel model = DeviceModel::kColor,
                                         std::vector<std::uint8_t>* high_ram = nullptr);

// The colour index a shade of the original Game Boy's screen shows, with the background
// palette register in identity order: white 0 to black 3.
std::uint8_t ShadeIndex(const std::uint8_t* rgb);

}  // namespace pixolan
