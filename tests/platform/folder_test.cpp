/*
 * Covers the folder layer: wildcard matching, listing order, names outside ASCII, creating and
 * entering subfolders, and joining paths. The tests work in temporary folders through a Folder
 * object, and outputs are written by way of create_output and commit before they are looked for on
 * the disk.
 */
#include "platform/folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::TempFolder;

// The pattern has to cover the whole name, so "map.gbm.bak" fails "*.gbm". A star may stand for
// nothing, as in ".gbm", while "?" needs one character, so "a" fails "a?".
TEST(MatchesWildcard, MatchesLikeTheWindowsListing) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case kCases[] = {
      {"map.gbm", "*.gbm", true},
      {"MAP.GBM", "*.gbm", true},
      {"map.GbM", "*.gbm", true},
      {"map.gbm.bak", "*.gbm", false},
      {"mapgbm", "*.gbm", false},
      {".gbm", "*.gbm", true},
      {"a.b.gbm", "*.gbm", true},
      {"x.z80", "*", true},
      {"", "*", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"tiles.gbr", "*.gbm", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

TEST(Folder, ListsMatchesInOneOrderWhateverTheDisk) {
  TempFolder dir;
  // The names tell orders apart: by raw bytes "Zeta.gbm" would come before "_x.gbm", and by
  // upper-case form "_x.gbm" would come last. "c.txt" must be filtered out.
  for (const char* name : {"b.gbm", "A.GBM", "a.gbm", "c.txt", "Zeta.gbm", "_x.gbm"}) {
    dir.write_text(name, "x");
  }
  // A folder whose name fits the pattern is listed as well, marked by is_folder.
  std::filesystem::create_directory(dir / "sub.gbm");
  const Folder folder = dir.folder();
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const FolderEntry& e : folder.list("*.gbm")) {
    names.push_back(e.name);
    folders.push_back(e.is_folder);
  }
  // Sorted by lower-case form ('_' comes before the lower-case letters), ties by the raw bytes.
#if defined(_WIN32)
  // Names that differ only in case are one file there: a.gbm was written into A.GBM.
  EXPECT_EQ(names, (std::vector<std::string>{"_x.gbm", "A.GBM", "b.gbm", "sub.gbm", "Zeta.gbm"}));
  EXPECT_EQ(folders, (std::vector<bool>{false, false, false, true, false}));
#else
  EXPECT_EQ(names,
            (std::vector<std::string>{"_x.gbm", "A.GBM", "a.gbm", "b.gbm", "sub.gbm", "Zeta.gbm"}));
  // Runs parallel to names: the one true stands at the place of "sub.gbm".
  EXPECT_EQ(folders, (std::vector<bool>{false, false, false, false, true, false}));
#endif
}

TEST(Folder, NamesOutsideAsciiAreUtf8Throughout) {
  // On Windows the file system's names are wide: none of these letters is in its ANSI page.
  TempFolder dir;
  const std::filesystem::path sub = dir.path() / std::filesystem::path(u8"Ünïcødé ✓");
  std::filesystem::create_directory(sub);
  fixture::WriteBytes(sub / std::filesystem::path(u8"tïles.gbr"), {1, 2, 3});
  // From C++20 on u8 literals consist of char8_t, which std::string does not accept, hence the
  // cast; the bytes stay the same.
  const std::string utf8 = reinterpret_cast<const char*>(u8"Ünïcødé ✓");
  const std::optional<Folder> folder = dir.folder().enter(utf8);
  ASSERT_TRUE(folder);
  EXPECT_EQ(PathName(folder->path()), utf8);
  const std::vector<FolderEntry> found = folder->list("*.gbr");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, reinterpret_cast<const char*>(u8"tïles.gbr"));
  EXPECT_TRUE(folder->open_for_reading(found[0].name));
  std::optional<OutputFile> out =
      folder->create_output(reinterpret_cast<const char*>(u8"ausgäbe.bin"));
  ASSERT_TRUE(out);
  const std::uint8_t b[] = {7};
  ASSERT_EQ(out->file().write_at(0, b, 1), 1u);
  ASSERT_TRUE(out->commit());
  EXPECT_EQ(fixture::ReadBytes(sub / std::filesystem::path(u8"ausgäbe.bin")), (Bytes{7}));
}

TEST(Folder, ResolvesNamesWithoutTouchingTheCurrentFolder) {
  TempFolder dir;
  // Compared again after the folder, the output and the read have gone through relative names, to
  // show that none of them changed the process's current folder.
  const auto before = std::filesystem::current_path();
  const Folder folder = dir.folder();
  EXPECT_TRUE(folder.create_folder("optimized"));
  EXPECT_TRUE(folder.create_folder("optimized"));  // existing is fine
  {
    auto out = folder.create_output(JoinPath("optimized", "t.gbr"));
    ASSERT_TRUE(out);
    const std::uint8_t byte = 1;
    out->file().write_at(0, &byte, 1);
    EXPECT_TRUE(out->commit());
  }
  EXPECT_TRUE(dir.exists("optimized/t.gbr"));
  EXPECT_TRUE(folder.open_for_reading("optimized/t.gbr"));
  EXPECT_EQ(std::filesystem::current_path(), before);

  auto sub = folder.enter("optimized");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->path(), folder.path() + kPathSeparator + "optimized");
}

TEST(Folder, OpensOnlyFolders) {
  TempFolder dir;
  dir.write_text("file.txt", "x");
  EXPECT_FALSE(Folder::Open((dir / "file.txt").string()));
  EXPECT_FALSE(Folder::Open((dir / "missing").string()));
  // An empty path is refused, not taken to mean the current folder.
  EXPECT_FALSE(Folder::Open(""));
  auto with_slash = Folder::Open(dir.path().string() + "/");
  ASSERT_TRUE(with_slash);
  // The trailing slash is dropped, so both spellings give one path and later joins do not double
  // the separator.
  EXPECT_EQ(with_slash->path(), dir.folder().path());
  EXPECT_TRUE(with_slash->list("*.gbm").empty());
}

TEST(JoinPath, PutsOneSeparatorBetween) {
  EXPECT_EQ(JoinPath("exported", "castle_tileset.z80"),
            std::string("exported") + kPathSeparator + "castle_tileset.z80");
  EXPECT_EQ(JoinPath("", "a"), "a");
  // A separator already at the end is not repeated, and an empty first part adds none, since "/a"
  // would name something in the root.
  EXPECT_EQ(JoinPath("/", "a"), "/a");
}

}  // namespace
}  // namespace pixolan
