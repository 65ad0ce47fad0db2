#pragma once

#include <span>
#include <string_view>

#include "app/control.h"

namespace pixolan {

// The kinds of control in the main window's template.
enum class ControlKind { kGroup, kButton, kProgress, kCheck, kSunken, kEdit, kStatic };

// One control of the template: its place in dialog units and its first caption (check boxes
// take theirs from the control model, CheckBoxes()).
struct ControlPlace {
  Control id;
  ControlKind kind;
  std::string_view caption;
  int x, y, w, h;
};

// The main window's size in dialog units.
inline constexpr int kWindowWidth = 311;
inline constexpr int kWindowHeight = 290;

// Every control of the main window in template order, which is also the keyboard's tab order.
// The Qt window is built from this table; the Windows window's resource script holds the same
// template, and its tests check the two against each other.
std::span<const ControlPlace> WindowTemplate();

// The window's context menu offers the text syntax, which the template has no room for; it
// holds for this run of the program only, as every setting.
struct SyntaxEntry {
  TextSyntax syntax;
  std::string_view caption;
};
inline constexpr std::string_view kSyntaxMenuCaption = "Text &syntax";
// The context menu's submenu of the export choices for a game's own layout.
inline constexpr std::string_view kExportChoicesMenuCaption = "E&xport choices";
inline constexpr std::string_view kAboutEntryCaption = "&About Pixolan...";
// The context menu's entries for what a user does next with a run's outputs: the folder of the
// last run's outputs opened in the file manager, the previews drawn (and their folder opened),
// the optimized copies scanned as the working folder.
inline constexpr std::string_view kOpenOutputFolderCaption = "Open &Output Folder";
inline constexpr std::string_view kPreviewEntryCaption = "&Preview";
inline constexpr std::string_view kScanOptimizedCaption = "Scan o&ptimized/";
// The context menu's entry that makes PNG pictures into the working folder's tileset and maps.
inline constexpr std::string_view kImportPictureCaption = "&Import Picture...";
inline constexpr std::string_view kImportPictureTitle = "Import Picture";
// The entry that makes sprite sheets into a tileset of sprites and a map a frame, in the
// working folder's sprites/ (a folder of their own, as sprites make a tileset of their own); the
// frames' size is asked.
inline constexpr std::string_view kImportSpritesCaption = "Import Sprite S&heet...";
inline constexpr std::string_view kImportSpritesTitle = "Import Sprite Sheet";
inline constexpr std::string_view kSpritesFolder = "sprites";
std::span<const SyntaxEntry> SyntaxEntries();
// Whether a syntax can be chosen: not while Binary Format is on, which writes no text.
bool SyntaxChoosable(const Options& options);

}  // namespace pixolan
