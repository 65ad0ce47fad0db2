#pragma once

#include <string>
#include <string_view>

#include "files/progress.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// Whether a tileset that ClassifyFile finds is loaded into the Workspace. The scan classifies
// its maps with kKeep, so that a tileset saved under a map's name cannot replace the folder's.
enum class TilesetLoad { kLoad, kKeep };

// Tells what the file `name` of the working folder is. A tileset is loaded into the Workspace
// (tile size, count, pixels, tile palettes); a valid map marks the tiles it uses in tile_used.
// Nothing else is loaded from a file, whatever it holds. A map is valid only if it names
// ws.tileset_name, which must already hold the tileset's name in lower case. Drives the progress
// bar; shows no text.
FileKind ClassifyFile(const Folder& folder, std::string_view name, Workspace& ws,
                      Progress& progress, TilesetLoad load = TilesetLoad::kLoad);

// Why the file `name` is no valid map of ws.tileset_name, in words: for a scan asked to say
// what it passed over.
std::string WhyNoMap(const Folder& folder, std::string_view name, const Workspace& ws);

}  // namespace pixolan
