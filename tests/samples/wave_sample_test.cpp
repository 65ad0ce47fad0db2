/*
 * Converts WAV files to packed 4-bit samples, as binary and as assembler text, and compares the
 * output with bytes worked out by hand, by a plain loop in the test or by the slower of two
 * conversion paths. The fixture writes a wave into a temporary folder, runs the export on it and
 * reads the resulting file back. Messages pile up in the fixture over all conversions of one test,
 * so a test that expects an exact list either starts fresh or clears them first.
 */
#include "samples/wave_sample.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/output_paths.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// Conversions in one test share the folder and, unless told otherwise, the name w.wav, so a later
// one replaces the wave and the output of an earlier one. Binary and text outputs have different
// endings and can stand side by side.
class WaveSampleTest : public ::testing::Test {
 protected:
  // Converts a wave written as name and returns the output's bytes.
  Bytes Convert(const fixture::Wave& wave, bool text, bool resample = false,
                std::uint32_t rate = 8192, const std::string& name = "w.wav") {
    dir.write(name, fixture::MakeWave(wave));
    return ConvertFile(name, text, resample, rate);
  }
  Bytes ConvertFile(const std::string& name, bool text, bool resample = false,
                    std::uint32_t rate = 8192, SamplePaths paths = SamplePaths::kFast) {
    const Folder folder = dir.folder();
    folder.create_folder("exported");
    // Each conversion gets its own RunOutputs, so nothing it holds carries over when the same
    // output is written again within a test.
    RunOutputs outputs(folder, prompts);
    SampleOptions options;
    options.resample = resample;
    options.resample_rate = rate;
    SampleJob job{folder, readout, prompts, outputs, options,
                  text ? OutputKind::kIsas : OutputKind::kBinary};
    job.paths = paths;
    ExportWaveSample(job, name, name);
    const std::string out = "exported/" + MakeName(name) + (text ? "_sample.z80" : "_sample.bin");
    // A missing output and an empty one both come back as no bytes; a test that must tell them
    // apart asks dir.exists as well.
    return dir.exists(out) ? dir.read(out) : Bytes{};
  }
  // Gives the stem the output is expected under: the last four characters go and spaces become
  // underscores, so "my beep.wav" is looked for as my_beep. The name must have at least four
  // characters, or the subtraction wraps around and resize throws.
  static std::string MakeName(std::string name) {
    name.resize(name.size() - 4);
    for (char& c : name) c = c == ' ' ? '_' : c;
    return name;
  }
  static std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

  fixture::TempFolder dir;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

std::string HexByte(std::uint8_t b) {
  const char* digits = "0123456789abcdef";
  return std::string("$") + digits[b >> 4] + digits[b & 15];
}

// Frame i holds i * 16 cut to a byte, so its high nibble is i modulo 16: frame 17 gives 272,
// stored as 16, nibble 1. Packed at the source rate, the bytes therefore run 01 23 45 67 89 ab cd
// ef and repeat every 8 bytes.
fixture::Wave Mono8(std::size_t frames, std::uint32_t rate = 8192) {
  fixture::Wave w;
  w.rate = rate;
  for (std::size_t i = 0; i < frames; ++i) w.data.push_back(static_cast<std::uint8_t>(i * 16));
  return w;
}

TEST_F(WaveSampleTest, PacksTwoSamplesAByteHighNibbleFirst) {
  const Bytes out = Convert(Mono8(64), false);
  ASSERT_EQ(out.size(), 32u);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0x23);
  EXPECT_EQ(out[7], 0xef);
  EXPECT_EQ(out[8], 0x01);
  EXPECT_EQ(readout.ranges.back(), 2);
  EXPECT_EQ(readout.position, 0);
}

TEST_F(WaveSampleTest, TakesTheRightChannelsHighByteOfWideSamples) {
  fixture::Wave w;
  w.channels = 2;
  w.bits = 16;
  for (int i = 0; i < 32; ++i) {
    // The left channel stays at its highest level, so reading it by mistake would give 0xff in
    // place of 0x0f. The right one alternates between the two extremes of a signed sample.
    const std::uint16_t left = 0x7fff, right = i % 2 == 0 ? 0x8000 : 0x7fff;
    fixture::PutLe16(w.data, left);
    fixture::PutLe16(w.data, right);
  }
  const Bytes out = Convert(w, false);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0], 0x0f);  // 0x8000 gives 0, 0x7fff gives 15
}

TEST_F(WaveSampleTest, TakesTheLastChannelsHighNibbleInEveryLayout) {
  struct Case {
    std::uint16_t channels, bits;
  };
  // Frames of 1, 2, 4 and 3, 6, 8 bytes.
  const Case kCases[] = {{1, 8}, {2, 8}, {2, 16}, {3, 8}, {1, 24}, {2, 24}, {4, 16}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.channels << " x " << c.bits << " bits");
    fixture::Wave w;
    w.channels = c.channels;
    w.bits = c.bits;
    const std::size_t frame = std::size_t{c.channels} * (c.bits / 8u);
    const std::size_t frames = 3 * 32 + 5;  // three packs and a rest that makes none
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < frames * frame; ++i) {
      // A fixed linear congruential sequence makes the same data in every run. The byte is taken
      // from bit 16 up because the lowest bits of such a sequence repeat after very few steps.
      seed = seed * 1103515245u + 12345u;
      w.data.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    // The frame's last byte is its last channel's most significant one; a wide sample is
    // signed, so 0x80 more makes its middle level 8.
    Bytes expected;
    for (std::size_t i = 0; i < 3 * 32; i += 2) {
      // Works out one frame's 4-bit level from its last byte. A top byte of 0x7f becomes 0xff and
      // gives 15 in a wide sample, but gives 7 in an 8-bit one, which is unsigned already.
      const auto nibble = [&](std::size_t f) {
        const std::uint8_t msb = w.data[f * frame + frame - 1];
        return (c.bits > 8 ? static_cast<std::uint8_t>(msb ^ 0x80) : msb) >> 4;
      };
      expected.push_back(static_cast<std::uint8_t>(nibble(i) << 4 | nibble(i + 1)));
    }
    EXPECT_EQ(Convert(w, false), expected);
  }
}

// 40 frames make one pack of 32 samples, 16 bytes or $0010; the 8 left over are not written, yet
// both durations count them: 40 / 8192 is 0.004883 seconds. The label keeps the space of the
// source's name, while the file name has an underscore.
TEST_F(WaveSampleTest, WritesTheTextLayoutByteForByte) {
  const Bytes out = Convert(Mono8(40), true, false, 8192, "my beep.wav");
  EXPECT_EQ(Text(out),
            "\r\n; my beep_sample:\r\n"
            "\r\n; source was a 8 bit 8192hz mono wave file, 0.004883 seconds long\r\n"
            "; dest file is a 4 bit 8192hz mono gb file, 0.004883 seconds long\r\n"
            "\r\n; size: $0010\r\n\r\n; 32 samples, 1 sample packs \r\n\r\n"
            "\tdb $01,$23,$45,$67,$89,$ab,$cd,$ef,$01,$23,$45,$67,$89,$ab,$cd,$ef ; 0 \r\n"
            "\r\n\tend");
  EXPECT_EQ(readout.text(TextArea::kExport),
            "exporting wav file: exported" + std::string(1, kPathSeparator) +
                "my_beep_sample.z80\r\n8 bit 8192hz mono wave file, 0.004883 seconds long");
}

TEST_F(WaveSampleTest, NumbersTheTextLinesInDecimalPastEveryCarry) {
  // 1001 packs give lines numbered 0 to 1000, which crosses the carries at 10, 100 and 1000.
  const std::string out = Text(Convert(Mono8(32 * 1001), true));
  std::vector<long> numbers;
  // The header's comments start at the beginning of a line, so a semicolon with a space on both
  // sides is found in the data lines alone. The number starts three characters further on and ends
  // before the closing space and line break.
  for (std::size_t at = out.find(" ; "); at != std::string::npos; at = out.find(" ; ", at + 1)) {
    const std::size_t end = out.find(" \r\n", at + 3);
    numbers.push_back(std::stol(out.substr(at + 3, end - at - 3)));
  }
  ASSERT_EQ(numbers.size(), 1001u);
  for (long i = 0; i <= 1000; ++i) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i);
  EXPECT_NE(out.find("$ef ; 1000 \r\n\r\n\tend"), std::string::npos);
}

// A wave long enough that its packs are made on a thread of their own, ahead of its lines, and
// that ends in a few frames past a whole block: every line as the format has it.
TEST_F(WaveSampleTest, WritesEveryLineOfALongTextWhosePacksAreMadeAhead) {
  constexpr std::size_t kPacks = 64 * 4096 + 3;
  fixture::Wave w;
  w.rate = 44100;
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < kPacks * 32 + 5; ++i) {
    seed = seed * 1103515245u + 12345u;
    w.data.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  const std::string out = Text(Convert(w, true));
  std::string expected;
  // The longest line fits: 4 characters of "\tdb ", 63 for sixteen bytes with their commas, and 12
  // for the separator, a six-digit number and the line's end, 79 in all.
  char line[96];
  for (std::size_t q = 0; q < kPacks; ++q) {
    int n = std::snprintf(line, sizeof line, "\tdb ");
    for (std::size_t k = 0; k < 16; ++k) {
      // Byte k of pack q comes from two neighbouring frames, the earlier one in the high nibble:
      // 0x3c and 0xa7 give $3a.
      const std::uint8_t* s = w.data.data() + 32 * q + 2 * k;
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                         k == 0 ? "$%02x" : ",$%02x", (s[0] >> 4) * 16 + (s[1] >> 4));
    }
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " ; %zu \r\n", q);
    expected += line;
  }
  expected += "\r\n\tend";
  // The comparison starts at the first data line and runs to the end of the text, so the header is
  // left to the other tests.
  const std::size_t first = out.find("\tdb ");
  ASSERT_NE(first, std::string::npos);
  // Compared as a plain truth value, because a failing EXPECT_EQ would print two texts of about
  // twenty megabytes each.
  EXPECT_TRUE(out.compare(first, std::string::npos, expected) == 0);
}

// 31 frames are one short of a pack: the text still gets its header and its end, the binary stays
// empty. 1000 frames give 31 packs, which is 992 samples or 496 bytes, $01f0, and the last 8
// frames are dropped.
TEST_F(WaveSampleTest, CountsWholePacksOnly) {
  EXPECT_EQ(
      Text(Convert(Mono8(31), true)),
      "\r\n; w_sample:\r\n\r\n; source was a 8 bit 8192hz mono wave file, 0.003784 seconds long\r\n"
      "; dest file is a 4 bit 8192hz mono gb file, 0.003784 seconds long\r\n"
      "\r\n; size: $0000\r\n\r\n; 0 samples, 0 sample packs \r\n\r\n\r\n\tend");
  EXPECT_TRUE(Convert(Mono8(31), false).empty());
  const std::string thousand = Text(Convert(Mono8(1000), true));
  EXPECT_NE(thousand.find("; size: $01f0\r\n\r\n; 992 samples, 31 sample packs \r\n"),
            std::string::npos);
  EXPECT_EQ(Convert(Mono8(1000), false).size(), 31u * 16);
}

TEST_F(WaveSampleTest, ResamplesByDroppingOrRepeatingFrames) {
  // One second at 22050 Hz, taken in steps of about 2.69 frames, gives 8192 samples, exactly 256
  // packs, and still lasts one second.
  const std::string down = Text(Convert(Mono8(22050, 22050), true, true, 8192));
  EXPECT_NE(down.find("; dest file is a 4 bit 8192hz mono gb file, 1.000000 seconds long\r\n"),
            std::string::npos);
  EXPECT_NE(down.find("; 8192 samples, 256 sample packs \r\n"), std::string::npos);

  fixture::Wave two = Mono8(64, 16384);  // a step of 2 takes frames 0, 2, 4, ...
  const Bytes halved = Convert(two, false, true, 8192);
  ASSERT_EQ(halved.size(), 16u);
  EXPECT_EQ(halved[0], 0x02);
  EXPECT_EQ(halved[1], 0x46);

  // A step of 0.5 moves on by one frame at every second sample, so 16 frames fill a pack of 32.
  const Bytes doubled = Convert(Mono8(16, 4096), false, true, 8192);  // frames 0, 0, 1, 1, ...
  ASSERT_EQ(doubled.size(), 16u);
  EXPECT_EQ(doubled[0], 0x00);
  EXPECT_EQ(doubled[1], 0x11);
  EXPECT_NE(Text(Convert(Mono8(16, 4096), true, true, 8192))
                .find("8192hz mono gb file, 0.003906 seconds"),
            std::string::npos);  // the source's duration

  EXPECT_TRUE(Convert(Mono8(64), false, true, 0).empty());     // rate 0: no packs
  EXPECT_EQ(Convert(Mono8(64), false, false, 0).size(), 32u);  // unticked: the source rate
}

// Every layout, at the source rate and resampled with the single-precision phase, against the
// frames the conversion's steps take, written out here from the format: the last byte of each
// frame (the right channel's high byte), 128 added to a signed 16-bit byte, its high nibble.
TEST_F(WaveSampleTest, ResamplesEveryLayoutWithTheSinglePrecisionPhaseOverMany) {
  struct Case {
    std::uint16_t channels, bits;
    std::uint32_t from, to;  // to 0: at the source rate
  };
  const Case kCases[] = {{1, 8, 44100, 8192},  {2, 8, 44100, 8192}, {1, 16, 22050, 8000},
                         {2, 16, 44100, 7919}, {2, 16, 11025, 0},   {1, 8, 8000, 0},
                         {2, 8, 4000, 8192},   {1, 16, 4096, 8192}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.from
                                    << " Hz to " << c.to);
    // Three seconds, so that a step that repeats after a second repeats twice. Every byte is
    // from a pseudo-random sequence: a frame or a byte of it taken wrongly shows.
    fixture::Wave wave;
    wave.rate = c.from;
    wave.channels = c.channels;
    wave.bits = c.bits;
    const std::size_t frame_size = std::size_t{c.channels} * c.bits / 8;
    const std::uint32_t frames = 3 * c.from;
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < frames * frame_size; ++i) {
      seed = seed * 1103515245u + 12345u;
      wave.data.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    const bool resample = c.to != 0;
    const double step = resample ? static_cast<double>(c.from) / c.to : 1.0;
    // The count is cut to a whole number: three seconds at 44100 Hz are 132300 frames, and at a
    // step of 44100 / 8192 they give 24576 samples, or 768 packs.
    const auto output_frames = resample ? static_cast<std::uint32_t>(frames / step) : frames;
    std::vector<std::uint8_t> nibbles;
    float phase = 0.0f;
    std::uint64_t frame = 0;
    for (std::uint32_t k = 0; k < output_frames / 32 * 32; ++k) {
      std::uint8_t byte = 0x80;  // past the data: the middle level
      if (frame < frames) {
        byte = wave.data[frame * frame_size + frame_size - 1];
        if (c.bits > 8) byte = static_cast<std::uint8_t>(byte + 128);
      }
      nibbles.push_back(byte >> 4);
      // The sum is made in double precision and then rounded to float, and that rounding adds up
      // from sample to sample. Changing either type can select other frames. With a step of 5.383
      // the phase goes 5.383, 5.767, 6.150, which moves on by 5, 5 and 6 frames and carries the
      // fraction each time.
      phase = static_cast<float>(static_cast<double>(phase) + step);
      const auto n = static_cast<std::uint64_t>(phase);
      phase -= static_cast<float>(n);
      frame += n;
    }
    Bytes expected;
    // The loop above stops at a multiple of 32 samples, so a nibble k + 1 is there for each k.
    for (std::size_t k = 0; k < nibbles.size(); k += 2) {
      expected.push_back(static_cast<std::uint8_t>(nibbles[k] * 16 + nibbles[k + 1]));
    }
    // Where c.to is 0, resampling is off and the rate of 0 passed along must have no effect.
    EXPECT_EQ(Convert(wave, false, resample, c.to), expected);
    // The text holds the same bytes.
    const std::string text = Text(Convert(wave, true, resample, c.to));
    if (!expected.empty()) {
      EXPECT_NE(text.find("\tdb " + HexByte(expected[0]) + "," + HexByte(expected[1]) + ","),
                std::string::npos);
    }
  }
}

// The fast forms against the rule one sample at a time, over the shapes they take apart: every
// layout, the source rate and resampling up and down, files whose blocks serve packs whole and
// files cut short inside their data, in both outputs.
TEST_F(WaveSampleTest, TheFastFormsGiveWhatTheRuleGives) {
  struct Shape {
    std::uint16_t channels, bits;
    std::uint32_t rate, to;  // to 0: the source rate
    std::uint32_t frames;
    std::uint32_t claimed;  // 0: the frames held
  };
  const Shape kShapes[] = {
      {1, 8, 8192, 0, 70000, 0},       {2, 16, 44100, 0, 300000, 0},
      {2, 8, 22050, 0, 90001, 0},      {1, 16, 11025, 0, 50000, 60000},
      {2, 16, 44100, 8192, 300000, 0}, {1, 8, 8000, 11025, 40000, 0},
      {2, 8, 4000, 48000, 9000, 9500}, {1, 16, 44100, 7919, 200000, 0},
      {3, 16, 22050, 0, 20000, 0},     {1, 8, 1000, 0, 31, 0},
  };
  for (const Shape& c : kShapes) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, "
                                    << c.rate << " Hz to " << c.to << ", " << c.frames
                                    << " frames");
    fixture::Wave wave;
    wave.channels = c.channels;
    wave.bits = c.bits;
    wave.rate = c.rate;
    std::uint32_t seed = c.frames;
    for (std::size_t i = 0; i < std::size_t{c.frames} * c.channels * c.bits / 8; ++i) {
      seed = seed * 1103515245u + 12345u;
      wave.data.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    // The header then states more than the file holds: 60000 frames of 16-bit mono are 120000
    // bytes, where 50000 frames, 100000 bytes, are present. Both paths must fill the gap alike.
    if (c.claimed != 0) wave.stated_data_length = c.claimed * c.channels * c.bits / 8;
    dir.write("w.wav", fixture::MakeWave(wave));
    for (const bool text : {false, true}) {
      // Both paths write the same output file, so the bytes of the first have to be read back
      // before the second runs; ConvertFile does so before it returns.
      const Bytes fast = ConvertFile("w.wav", text, c.to != 0, c.to, SamplePaths::kFast);
      const Bytes rule = ConvertFile("w.wav", text, c.to != 0, c.to, SamplePaths::kRuleOnly);
      // Two empty results would compare equal and prove nothing, so a shape of 64 frames or more
      // must produce output. The shape of 31 frames makes no pack and may leave the binary empty.
      EXPECT_FALSE(rule.empty() && c.frames >= 64);
      EXPECT_TRUE(fixture::SameBytes(fast, rule)) << (text ? "text" : "binary");
    }
  }
}

TEST_F(WaveSampleTest, StepsOverChunksAfterTheFormatOnly) {
  fixture::Wave w = Mono8(32);
  w.extra_chunks = {{"LIST", Bytes(10, 'x')}, {"fact", Bytes(4, 0)}};
  EXPECT_EQ(Convert(w, false).size(), 16u);
  EXPECT_TRUE(prompts.messages.empty());

  fixture::Wave bad = Mono8(32);
  // The same kind of unknown chunk is refused once it stands ahead of the format.
  bad.before_format = {{"junk", Bytes(4, 0)}};
  // No earlier sample stands for it: its output is left behind empty.
  ASSERT_TRUE(dir.exists("exported/w_sample.bin"));
  EXPECT_EQ(Convert(bad, false).size(), 0u);
  EXPECT_TRUE(dir.exists("exported/w_sample.bin"));
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{{"invalid wav file", "w.wav"}}));
}

TEST_F(WaveSampleTest, RefusesFilesWithoutFramesToCount) {
  struct Case {
    const char* what;
    std::uint16_t channels, bits;
    std::uint32_t rate;
  };
  // The first two have a frame size of zero whole bytes, 1 * 4 / 8 and 0 * 8 / 8; the third has no
  // duration that could be computed. Even the text output stays without its header.
  const Case kCases[] = {{"4 bits", 1, 4, 8192}, {"no channel", 0, 8, 8192}, {"rate 0", 1, 8, 0}};
  for (const Case& c : kCases) {
    fixture::Wave w = Mono8(64);
    w.channels = c.channels;
    w.bits = c.bits;
    w.rate = c.rate;
    // Cleared for every case, so that the count of one below belongs to this case alone.
    prompts.messages.clear();
    EXPECT_TRUE(Convert(w, true).empty()) << c.what;
    EXPECT_EQ(prompts.messages.size(), 1u) << c.what;
  }
  dir.write_text("empty.wav", "");
  EXPECT_TRUE(ConvertFile("empty.wav", false).empty());
  EXPECT_EQ(prompts.messages.back().first, "invalid wav file");
}

TEST_F(WaveSampleTest, ReadsMissingSamplesOfATruncatedFileAsTheMiddleLevel) {
  fixture::Wave w = Mono8(16);
  w.stated_data_length = 64;  // 48 frames are missing
  const Bytes out = Convert(w, false);
  // 64 stated frames give 32 bytes, of which the 16 held ones fill the first 8. The file is
  // accepted although what it holds would not make a single pack by itself.
  ASSERT_EQ(out.size(), 32u);
  EXPECT_EQ(out[7], 0xef);
  EXPECT_EQ(out[8], 0x88);
  EXPECT_EQ(out[31], 0x88);
  fixture::Wave wide;
  wide.bits = 16;
  for (int i = 0; i < 8; ++i) fixture::PutLe16(wide.data, 0x7fff);
  // 128 bytes are 64 frames of 16 bits, 8 of them held. The level for the missing ones must be 8
  // here too, although the middle of a signed sample is 0 and not 0x80.
  wide.stated_data_length = 128;
  const Bytes wide_out = Convert(wide, false);
  ASSERT_EQ(wide_out.size(), 32u);
  EXPECT_EQ(wide_out[0], 0xff);
  EXPECT_EQ(wide_out[31], 0x88);

  // A source of 100 Hz resampled to 48000 Hz repeats every frame 480 times: a sound sample of
  // what the file holds.
  prompts.messages.clear();
  // 100 frames repeated 480 times are 48000 samples, 24000 bytes. Growth that comes from
  // resampling alone is no reason to refuse a file.
  EXPECT_EQ(Convert(Mono8(100, 100), false, true, 48000).size(), 48000u / 2);
  EXPECT_TRUE(prompts.messages.empty());

  // A length of gigabytes in a file of bytes is a broken header, not a cut-off recording;
  // resampling amplifies it further.
  fixture::Wave broken = Mono8(16);
  // 4294967295 one-byte frames hold 134217727 whole packs of 16 bytes, the 2147483632 in the
  // message; the 16 frames present make no pack, hence its 0.
  broken.stated_data_length = 0xffffffffu;
  EXPECT_TRUE(Convert(broken, false).empty());
  fixture::Wave slow = Mono8(64, 100);
  // 25600 stated frames times 480 are 12288000 samples, or 6144000 bytes, while the 64 frames held
  // give 30720 samples, or 15360 bytes.
  slow.stated_data_length = 64 * 400;
  EXPECT_TRUE(Convert(slow, false, true, 48000).empty());
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"invalid wav file",
                 "w.wav: the sample would be 2147483632 bytes, where the data the file holds "
                 "gives 0"},
                {"invalid wav file",
                 "w.wav: the sample would be 6144000 bytes, where the data the file holds gives "
                 "15360"}}));
}

// Leaving a field reads the number its text begins with into the options and writes that number
// back as the field's text. The options carry over from step to step, so the order of the steps
// matters.
TEST(SampleFields, ReadTheirNumbersAsTheDialogDoes) {
  SampleOptions options;
  SampleFields fields;
  fields.rate_text = "8000hz";
  LeaveRateField(fields, options);
  EXPECT_EQ(options.resample_rate, 8000u);
  EXPECT_EQ(fields.rate_text, "8000");
  fields.rate_text = "";
  LeaveRateField(fields, options);
  EXPECT_EQ(fields.rate_text, "0");
  // A rate of 0, which an empty field gives, is still within the range.
  EXPECT_EQ(SampleFieldOutOfRange(options), std::nullopt);
  fields.rate_text = "50000";
  LeaveRateField(fields, options);
  EXPECT_EQ(SampleFieldOutOfRange(options), SampleField::kRate);
  // The minus sign must survive the way into the options and back, and the value must still count
  // as out of range.
  fields.rate_text = "-5";
  LeaveRateField(fields, options);
  EXPECT_EQ(fields.rate_text, "-5");
  EXPECT_EQ(SampleFieldOutOfRange(options), SampleField::kRate);
  // The rate is put back within its range first, so that the level is the one field left to
  // report.
  options.resample_rate = 8192;
  fields.level_text = "30x";
  LeaveLevelField(fields, options);
  EXPECT_EQ(fields.level_text, "30.000000");
  EXPECT_EQ(SampleFieldOutOfRange(options), SampleField::kLevel);
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

// 64 claimed bytes are 64 frames and give 32 bytes of output. The 32 frames held fill the first
// 16, and the middle level, nibble 8, fills the others with 0x88. Unlike an absurd length, this
// shortfall is exported, with exactly one message.
TEST_F(WaveSampleTest, SaysWhenTheDataChunkClaimsMoreThanTheFileHolds) {
  fixture::Wave w = Mono8(32);
  w.stated_data_length = 64;
  const Bytes expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45,
                          0x67, 0x89, 0xab, 0xcd, 0xef, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
                          0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
  EXPECT_EQ(Convert(w, false), expected);  // the missing half as silence...
  EXPECT_EQ(prompts.messages,              // ...and said so
            (std::vector<std::pair<std::string, std::string>>{
                {"incomplete file",
                 "w.wav: the data chunk claims 64 bytes, the file holds 32 of them; the rest is "
                 "exported as silence"}}));
}

}  // namespace
}  // namespace pixolan
