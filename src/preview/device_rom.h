#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/packed.h"
#include "platform/folder.h"
#include "preview/device_screen.h"

namespace pixolan {

// What the ROM shows: the background as the exports give it.
struct DeviceScreen {
  std::vector<std::uint8_t> tiles;       // 2bpp, 16 bytes a tile, at most 512 tiles
  std::vector<std::uint8_t> palettes;    // 15-bit colours, low byte first, at most 64 bytes
  std::vector<std::uint8_t> tile_map;    // 32 x 32 tile numbers (low 8 bits)
  std::vector<std::uint8_t> attributes;  // 32 x 32 attribute bytes
  // The packed exports (the compact boxes), which the ROM unpacks with our unpacker in place of
  // the plain forms above: the tiles into RAM and from there into both banks of video memory.
  std::optional<std::vector<std::uint8_t>> packed_tiles;
  // A map's tile numbers (8-bit) and attributes, each packed: unpacked straight into video
  // memory when the map is 32 cells wide and at most 32 high, else into RAM (at most 4096
  // cells) and from there its top-left 32 x 32 cells into the background map.
  struct PackedMap {
    std::vector<std::uint8_t> tiles;
    std::vector<std::uint8_t> attributes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };
  std::optional<PackedMap> packed_map;
};

// The most cells a packed map of the device check may have when it unpacks into RAM.
inline constexpr std::uint64_t kPackedMapCells = 4096;

// What a ROM for the original Game Boy shows: the 8-bit exports as they stand.
struct OriginalScreen {
  std::vector<std::uint8_t> tiles;     // 2bpp, 16 bytes a tile, at most 256 tiles
  std::vector<std::uint8_t> tile_map;  // 32 x 32 tile numbers as the map export wrote them
  // The map's numbers have 128 added (the +$80 box): the tiles go to $8800 and the LCD reads
  // them in its signed mode, where 128 to 255 name $8800 on and 0 to 127 $9000 on.
  bool signed_numbers = false;
};

// The programs the ROM is built with, from Debian's sdcc; the first one missing, if any.
std::optional<std::string> MissingRomTool();

// The ROMs of a device check: one of each model is assembled in the scratch folder the first
// time it is asked for (our assembly source for sdasgb, linked by sdldgb, made a 32 KiB image by
// makebin), and each screen is that ROM with its exports and sizes patched into it and its
// header written anew: the tools run once a run, not once a map. Nothing when a tool fails or
// the exports do not fit the ROM's room; failure holds why.
class RomBuilder {
 public:
  // The colour ROM unpacks the packed exports of the form pack.
  explicit RomBuilder(const Folder& scratch, PackForm pack = PackForm::kRle);
  std::optional<std::vector<std::uint8_t>> build(const DeviceScreen& screen, std::string& failure);
  // The same for the original Game Boy: the tiles to $8000 (or $8800), the map to $9800, the
  // background palette register in identity order, so that each shade is the colour index.
  std::optional<std::vector<std::uint8_t>> build(const OriginalScreen& screen,
                                                 std::string& failure);

 private:
  // The ROM of model as assembled, once; null after a failure, which stays said.
  const std::vector<std::uint8_t>* base(DeviceModel model, std::string& failure);

  const Folder& scratch_;
  PackForm pack_;
  std::optional<std::vector<std::uint8_t>> colour_;
  std::optional<std::vector<std::uint8_t>> original_;
  std::string colour_failure_;
  std::string original_failure_;
};

// The assembly source of a ROM of ours (sdasgb), in the parts that are its own. Every ROM starts
// alike: the entry jumps over the header to code that takes the interrupts off, puts the stack
// in high RAM, waits for the blank after the last line and turns the screen off. Then comes
// code, which falls into a halt for good when done and may call copy (BC bytes from DE to HL)
// and its own routines; the data start at $1000. The data name their files in the scratch folder
// by plain names: the tools run there, and its path may hold a quote or anything else that a
// string of the assembler cannot.
struct RomSource {
  std::string code;
  std::string routines;
  std::string data;
  // Modules of their own (an export's routine as it was written), assembled and linked with
  // the unpacker's code.
  std::vector<std::string> modules = {};
};

// What a ROM's code ends with once its screen is on: kScreenReady written to
// kScreenReadyAddress in high RAM, where the emulator looks for it.
std::string ScreenReadyCode();

// Fills the marks of the source (each wherever it stands), writes it into scratch as rom.s, and
// assembles, links and makes it a 32 KiB ROM there with Debian's sdcc tools, its header written
// for model; the files it includes must be in scratch. With unpacker, our unpacker of that
// packed form is linked beside it (its code at $0C00, before the data) as the export writes it
// (pixolan_unpack, pixolan_unlz), for the code to call as @UNPACK@ names it.
// Nothing when a step fails; failure then says which.
std::optional<std::vector<std::uint8_t>> AssembleRom(
    const RomSource& source, const std::vector<std::pair<std::string, std::string>>& fill,
    DeviceModel model, const Folder& scratch, std::string& failure,
    std::optional<PackForm> unpacker = std::nullopt);

// The cartridge header of a ROM image: the entry jump kept, a title, Game Boy Color only (or
// for the original Game Boy), no mapper, 32 KiB, and both checksums.
void WriteCartridgeHeader(std::vector<std::uint8_t>& rom, DeviceModel model = DeviceModel::kColor);

}  // namespace pixolan
