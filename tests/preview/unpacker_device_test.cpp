// The unpackers, as the export writes them and built by Debian's sdcc, unpack on the emulated
// Game Boy Color what the packer packed: for the rle form the C one, byte runs, pair runs and
// literals, each at their longest and beyond; for the lz form the C one and the assembly one,
// every kind of block. (The device check proves the assembly ones with the packed exports.)

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/c_source.h"
#include "formats/packed.h"
#include "formats/packed_lz.h"
#include "formats/syntax.h"
#include "platform/process.h"
#include "platform/scratch_folder.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "support/lz_unpack.h"
#include "support/object_builder.h"

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A start of our own in place of GBDK's: the header's jump, the stack in high RAM, main, and a
// halt for good.
constexpr const char* kStart = R"(
	.module	start
	.globl	_main
	.area	_HEADER (ABS)
	.org	0x100
	nop
	jp	start
	.org	0x150
start:
	di
	ld	sp, #0xfffe
	call	_main
1$:
	halt
	nop
	jr	1$
)";

std::string CArray(const char* name, const Bytes& bytes) {
  std::string text = std::string("const unsigned char ") + name + "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += (i % 16 == 0 ? "\n  " : " ") + std::to_string(bytes[i]) + ",";
  }
  return text + "\n};\n";
}

// main unpacks the packed bytes into RAM and leaves 0x42 at $FF80 when every byte and the end
// it returns are as they should be, 0x13 when not.
std::string MainSource(const Bytes& packed, const Bytes& expected,
                       const std::string& name = "pixolan_unpack") {
  return "#include \"" + name + ".h\"\n" + CArray("packed", packed) + CArray("expected", expected) +
         "unsigned char room[" + std::to_string(expected.size()) +
         "];\n"
         "void main(void) {\n"
         "  unsigned char *end = " +
         name +
         "(room, packed);\n"
         "  unsigned char ok = end == room + sizeof room;\n"
         "  unsigned int i;\n"
         "  for (i = 0; i < sizeof room; ++i) {\n"
         "    if (room[i] != expected[i]) ok = 0;\n"
         "  }\n"
         "  *(volatile unsigned char *)0xff80 = ok ? 0x42 : 0x13;\n"
         "}\n";
}

bool RunTool(const Folder& scratch, const std::string& tool, const std::vector<std::string>& args) {
  const std::optional<std::string> path = FindProgram(tool, ProgramSearch::kPathOnly);
  return path && RunProgram(*path, args, false, scratch.path()) == 0;
}

// The assembly unpacker called as the exports' comment says, HL the packed data and DE the room
// at $C000; the same verdict at $FF80.
std::string AssemblyMain(const Bytes& packed, const Bytes& expected, const std::string& name) {
  const auto data = [](const Bytes& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      text += (i % 16 == 0 ? "\n\t.db\t" : ", ") + std::to_string(bytes[i]);
    }
    return text + "\n";
  };
  const std::string end = std::to_string(0xc000 + expected.size());
  return "\t.module\tmain\n\t.globl\t_main\n\t.globl\t" + name + "\n\t.area\t_CODE\n_main::\n" +
         "\tld\thl, #packed\n\tld\tde, #0xc000\n\tcall\t" + name + "\n" +
         "\tld\ta, e\n\tcp\ta, #<(" + end + ")\n\tjr\tnz, bad\n" + "\tld\ta, d\n\tcp\ta, #>(" +
         end + ")\n\tjr\tnz, bad\n" + "\tld\thl, #0xc000\n\tld\tde, #expected\n\tld\tbc, #" +
         std::to_string(expected.size()) + "\n" +
         "next:\n\tld\ta, b\n\tor\ta, c\n\tjr\tz, good\n\tld\ta, (de)\n\tcp\ta, (hl)\n"
         "\tjr\tnz, bad\n\tinc\thl\n\tinc\tde\n\tdec\tbc\n\tjr\tnext\n"
         "good:\n\tld\ta, #0x42\n\tldh\t(0x80), a\n\tret\n"
         "bad:\n\tld\ta, #0x13\n\tldh\t(0x80), a\n\tret\npacked:" +
         data(packed) + "expected:" + data(expected) + "\t.area\t_DATA\n";
}

// What the ROM of the start, main (C or assembly) and the unpacker left at $FF80; nothing when
// it could not be built or run.
std::optional<std::uint8_t> Verdict(const std::string& name, const std::string& unpacker,
                                    bool c_unpacker, const std::string& main_source, bool c_main) {
  std::optional<ScratchFolder> made = ScratchFolder::Create();
  if (!made) return std::nullopt;
  const Folder& scratch = made->folder();
  const std::filesystem::path at = scratch.path();
  const auto write = [&](const std::string& file, const std::string& text) {
    fixture::WriteBytes(at / file, Bytes(text.begin(), text.end()));
  };
  write(name + (c_unpacker ? ".c" : ".s"), unpacker);
  write(name + ".h", CUnpackerHeader(name));
  write(c_main ? "main.c" : "main.s", main_source);
  write("start.s", kStart);
  const bool built =
      RunTool(scratch, "sdasgb", {"-o", "start.rel", "start.s"}) &&
      (c_unpacker ? RunTool(scratch, "sdcc", {"-msm83", "-c", name + ".c"})
                  : RunTool(scratch, "sdasgb", {"-o", name + ".rel", name + ".s"})) &&
      (c_main ? RunTool(scratch, "sdcc", {"-msm83", "-c", "main.c"})
              : RunTool(scratch, "sdasgb", {"-o", "main.rel", "main.s"})) &&
      RunTool(scratch, "sdcc",
              {"-msm83", "--no-std-crt0", "--code-loc", "0x200", "--data-loc", "0xc000",
               "start.rel", "main.rel", name + ".rel", "-o", "rom.ihx"}) &&
      RunTool(scratch, "makebin", {"-s", "32768", "rom.ihx", "rom.gb"});
  if (!built) return std::nullopt;
  Bytes rom = fixture::ReadBytes(at / "rom.gb");
  WriteCartridgeHeader(rom);
  std::vector<std::uint8_t> high;
  if (!RunOnDevice(rom, DeviceModel::kColor, &high) || high.empty()) return std::nullopt;
  return high[0];
}

TEST(UnpackerOnTheDevice, TheLzUnpackersUnpackEveryBlock) {
  if (!CanRunRoms() || MissingRomTool() || !FindProgram("sdcc", ProgramSearch::kPathOnly)) {
    GTEST_SKIP() << "needs Debian's sdcc and libmgba";
  }
  const Bytes data = fixture::EveryLzBlock();
  const Bytes packed = PackLz(data);
  const std::string name = "pixolan_unlz";
  // The C one unpacks into C's own room; the assembly one into $C000, past C's data.
  EXPECT_EQ(Verdict(name, UnpackerSource(OutputKind::kC, name, PackForm::kLz), true,
                    MainSource(packed, data, name), true),
            0x42);
  EXPECT_EQ(Verdict(name, UnpackerSource(OutputKind::kIsas, name, PackForm::kLz), false,
                    AssemblyMain(packed, data, name), false),
            0x42);
}

TEST(UnpackerOnTheDevice, TheCUnpackerUnpacksWhatWasPacked) {
  if (!CanRunRoms() || MissingRomTool() || !FindProgram("sdcc", ProgramSearch::kPathOnly)) {
    GTEST_SKIP() << "needs Debian's sdcc and libmgba";
  }
  std::mt19937 random(1);
  Bytes data(200, 7);  // byte runs, one over the longest
  for (int i = 0; i < 70; ++i) data.insert(data.end(), {0x3c, 0x7e});                 // pair runs
  for (int i = 0; i < 300; ++i) data.push_back(static_cast<std::uint8_t>(random()));  // literals
  data.insert(data.end(), {1, 1, 2, 3, 3, 3});
  const Bytes packed = Pack(data);

  std::optional<ScratchFolder> made = ScratchFolder::Create();
  ASSERT_TRUE(made);
  const Folder& scratch = made->folder();
  const std::filesystem::path at = scratch.path();
  const auto write = [&](const char* name, const std::string& text) {
    fixture::WriteBytes(at / name, Bytes(text.begin(), text.end()));
  };
  write("pixolan_unpack.c", UnpackerSource(OutputKind::kC, "pixolan_unpack"));
  write("pixolan_unpack.h", CUnpackerHeader("pixolan_unpack"));
  write("main.c", MainSource(packed, data));
  write("start.s", kStart);
  ASSERT_TRUE(RunTool(scratch, "sdasgb", {"-o", "start.rel", "start.s"}));
  ASSERT_TRUE(RunTool(scratch, "sdcc", {"-msm83", "-c", "pixolan_unpack.c"}));
  ASSERT_TRUE(RunTool(scratch, "sdcc", {"-msm83", "-c", "main.c"}));
  ASSERT_TRUE(RunTool(scratch, "sdcc",
                      {"-msm83", "--no-std-crt0", "--code-loc", "0x200", "--data-loc", "0xc000",
                       "start.rel", "main.rel", "pixolan_unpack.rel", "-o", "rom.ihx"}));
  ASSERT_TRUE(RunTool(scratch, "makebin", {"-s", "32768", "rom.ihx", "rom.gb"}));
  Bytes rom = fixture::ReadBytes(at / "rom.gb");
  WriteCartridgeHeader(rom);
  std::vector<std::uint8_t> high;
  ASSERT_TRUE(RunOnDevice(rom, DeviceModel::kColor, &high));
  ASSERT_FALSE(high.empty());
  EXPECT_EQ(high[0], 0x42);
}

}  // namespace
}  // namespace pixolan
