/*
 * Turns a Tiled map into one RGBA picture for each tile layer, with the integer properties of its
 * tiles laid out cell by cell. ReadTiledMap hands the path to a Reader, whose read() parses the
 * XML, then loads the tilesets with their PNG images, then draws the layers from them. That order
 * matters: the map's tile size is needed to check the tilesets, and the layers look their tiles up
 * in the finished tilesets. Without pugixml a pair of stand-alone functions takes the place of all
 * this and reads nothing.
 */
#include "importer/tiled_map.h"

#include "platform/file.h"
#include "platform/folder.h"
#include "platform/png_decoder.h"
#include "platform/text.h"

#if defined(PIXOLAN_HAS_PUGIXML)
#include <zlib.h>

#include <algorithm>
#include <pugixml.hpp>
#include <string_view>
#endif

namespace pixolan {

#if !defined(PIXOLAN_HAS_PUGIXML)

bool ReadsTiledMaps() { return false; }

// The path is not opened here: each call adds one line to problems and returns nothing.
std::optional<TiledMap> ReadTiledMap(const std::string& path, std::vector<std::string>& problems) {
  problems.push_back(
      Format("%s: this build reads no Tiled maps (the Linux programs do)", Escaped(path).c_str()));
  return std::nullopt;
}

#else

namespace {

// 64 MiB, which holds for the map, the external tilesets and the images alike, since ReadFile
// reads them all.
constexpr std::uint64_t kMostFile = std::uint64_t{64} << 20;
// A cell's number carries its flips in the top four bits and the tile's id in the 28 below:
// 0x80000005 is tile 5 mirrored left to right.
constexpr std::uint32_t kHflip = 0x80000000u, kVflip = 0x40000000u, kDiagonal = 0x20000000u,
                        kHexagonal = 0x10000000u, kGidMask = 0x0fffffffu;
constexpr std::uint32_t kMostSide = 1024;  // cells a side of a layer
// The most pixels a layer is drawn in: as many as the largest picture the import decodes.
constexpr std::uint64_t kMostLayerPixels = kMaxDecodedPixels;

// The folder of a path, "" for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Names inside a Tiled file are relative to that file, not to the working directory, so they are
// joined to its folder. A name that starts with a slash or backslash is kept as it is.
std::string Beside(const std::string& of, const std::string& name) {
  const std::string folder = FolderOf(of);
  return folder.empty() || (!name.empty() && (name[0] == '/' || name[0] == '\\'))
             ? name
             : JoinPath(folder, name);
}

std::optional<std::vector<std::uint8_t> > ReadFile(const std::string& path, std::string& why) {
  std::optional<File> file = File::OpenForReading(path, &why);
  if (!file) return std::nullopt;
  // The size is checked before the buffer is allocated, so a huge file costs no memory.
  if (file->size() > kMostFile) {
    why = "larger than a Tiled file is read to";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
  // The buffer is cut to the count that read_at returns, so that a short read leaves no padding of
  // zeros behind the data.
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  if (file->read_error() != 0) {
    why = SystemReason(file->read_error());
    return std::nullopt;
  }
  return bytes;
}

// One tileset with its decoded image. The map numbers tiles across all tilesets: first is the
// number of this one's tile 0, and the ids in properties are local, counted from 0. With first 65,
// the map's tile 70 is local tile 5.
struct Tileset {
  std::uint32_t first = 0;
  std::uint32_t width = 0, height = 0, columns = 0, count = 0, margin = 0, spacing = 0;
  DecodedPng image;
  std::map<std::string, std::map<std::uint32_t, std::uint32_t> > properties;  // name: id: value
};

class Reader {
 public:
  Reader(std::string path, std::vector<std::string>& problems)
      : path_(std::move(path)), problems_(problems) {}
  std::optional<TiledMap> read();

 private:
  // Returns false so that a bool method can report and leave in one statement; read() returns an
  // optional and adds std::nullopt after a comma. Each line starts with the map's path, also when
  // the trouble is in a tileset or an image.
  bool refuse(const std::string& why) {
    problems_.push_back(Escaped(path_) + ": " + why);
    return false;
  }
  bool parse(const std::string& path, pugi::xml_document& doc);
  bool read_tileset(pugi::xml_node element, const std::string& file, std::uint32_t first);
  bool read_layer(pugi::xml_node layer, TiledMap& map);
  bool decode(pugi::xml_node data, std::vector<std::uint32_t>& gids);
  bool draw(std::uint32_t gid, std::uint32_t cx, std::uint32_t cy, TiledLayer& layer);

  std::string path_;
  // Held by reference: the caller's vector must outlive the Reader.
  std::vector<std::string>& problems_;
  std::vector<Tileset> tilesets_;
  // The map's tile size in pixels. read() sets it, and checks that it is not 0, before any other
  // method uses it.
  std::uint32_t tw_ = 0, th_ = 0;
};

bool Reader::parse(const std::string& path, pugi::xml_document& doc) {
  std::string why;
  const std::optional<std::vector<std::uint8_t> > bytes = ReadFile(path, why);
  if (!bytes) return refuse(Escaped(path) + ": " + why);
  // load_buffer parses a copy of its own, so doc stays valid when bytes is freed on return.
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
  if (!parsed) {
    return refuse(Format("%s is no XML: %s at byte %s", Escaped(path).c_str(), parsed.description(),
                         std::to_string(parsed.offset).c_str()));
  }
  return true;
}

bool Reader::read_tileset(pugi::xml_node e, const std::string& file, std::uint32_t first) {
  Tileset t;
  t.first = first;
  t.width = e.attribute("tilewidth").as_uint();
  t.height = e.attribute("tileheight").as_uint();
  t.columns = e.attribute("columns").as_uint();
  t.count = e.attribute("tilecount").as_uint();
  t.margin = e.attribute("margin").as_uint();
  t.spacing = e.attribute("spacing").as_uint();
  // Cells are drawn on a grid of the map's tile size, so a tileset of another size is refused. As
  // the map's size is not 0, this also makes the division by t.width below valid.
  if (t.width != tw_ || t.height != th_) {
    return refuse(Format("the tileset of gid %u has tiles of %ux%u, and the map's are %ux%u", first,
                         t.width, t.height, tw_, th_));
  }
  const pugi::xml_attribute source = e.child("image").attribute("source");
  if (!source) return refuse(Format("the tileset of gid %u has no image", first));
  std::string why;
  // file is the one that holds the tileset element: the external tileset file, or the map itself
  // for an embedded tileset.
  const std::string png = Beside(file, source.value());
  const std::optional<std::vector<std::uint8_t> > bytes = ReadFile(png, why);
  // why holds the reason of whichever step failed, the reading or the decoding.
  std::optional<DecodedPng> decoded = bytes ? DecodePng(*bytes, why) : std::nullopt;
  if (!decoded) return refuse(Escaped(png) + ": " + why);
  t.image = std::move(*decoded);
  // Without a column count it is worked out from the image: 128 pixels and tiles of 16 give 8. The
  // least is 1, because draw() divides by it.
  if (t.columns == 0) t.columns = std::max<std::uint32_t>(1, t.image.width / t.width);
  for (const pugi::xml_node tile : e.children("tile")) {
    for (const pugi::xml_node p : tile.child("properties").children("property")) {
      if (std::string_view(p.attribute("type").value()) != "int" || !p.attribute("name")) {
        continue;  // only integer properties become the map's location properties
      }
      // Negative values become 0, and a value that is missing reads as 0 too.
      t.properties[p.attribute("name").value()][tile.attribute("id").as_uint()] =
          static_cast<std::uint32_t>(std::max(0, p.attribute("value").as_int()));
    }
  }
  tilesets_.push_back(std::move(t));
  return true;
}

// Collects 6 bits a character and gives out a byte as soon as 8 are held. "TW" is 19 and 22, so
// bits is 19 * 64 + 22 = 1238 with 12 held, and 1238 >> 4 is 77, the first byte. Bits already
// given out stay above the held ones, and the cast to 8 bits cuts them off.
std::vector<std::uint8_t> Base64(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    // Skips what is not in the alphabet: the line breaks and blanks around the data as well as the
    // closing "=". Fewer than 8 bits left at the end are dropped.
    if (v < 0) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

// zlib or gzip data inflated to at most most bytes; nothing when it is neither.
std::optional<std::vector<std::uint8_t> > Inflate(const std::vector<std::uint8_t>& in,
                                                  std::size_t most) {
  z_stream z{};
  // 15 is the largest window, and the added 32 makes zlib tell a zlib header from a gzip one by
  // itself.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out(most);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // One call has to finish the stream. Data that would inflate to more than most bytes does not
  // reach Z_STREAM_END and is refused like damaged data.
  const int status = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // Frees zlib's state before the status is looked at, so that both ways out release it.
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

// Appends the layer's cell numbers to gids, flip bits included, from any of three forms: tile
// elements, comma-separated text or base64. The count is not checked here; read_layer compares it
// with the layer's size.
bool Reader::decode(pugi::xml_node data, std::vector<std::uint32_t>& gids) {
  const pugi::xml_attribute encoding_attribute = data.attribute("encoding");
  const std::string_view encoding = encoding_attribute.value();
  const std::string_view compression = data.attribute("compression").value();
  const char* text = data.child_value();
  // No encoding attribute at all means one tile element a cell.
  if (!encoding_attribute) {
    for (const pugi::xml_node t : data.children("tile"))
      gids.push_back(t.attribute("gid").as_uint());
    return true;
  }
  if (encoding == "csv") {
    std::uint64_t v = 0;
    bool any = false;
    for (const char* c = text;; ++c) {
      if (*c >= '0' && *c <= '9') {
        // Held at the largest 32-bit value after every digit, so that a long run of digits cannot
        // overflow v.
        v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(*c - '0'), 0xffffffffu);
        any = true;
      } else {
        // any tells a number from a mere gap: in "1,\n2" the line break follows the comma and adds
        // nothing. The closing zero byte also passes through here before the loop ends, which
        // stores the last number.
        if (any) gids.push_back(static_cast<std::uint32_t>(v));
        v = 0;
        any = false;
        if (*c == '\0') break;
      }
    }
    return true;
  }
  if (encoding != "base64") {
    return refuse(Format("an encoding %s", Escaped(std::string(encoding)).c_str()));
  }
  std::vector<std::uint8_t> bytes = Base64(text);
  if (!compression.empty()) {
    if (compression != "zlib" && compression != "gzip") {
      return refuse(Format("a layer compressed with %s: give zlib, gzip or none",
                           Escaped(std::string(compression)).c_str()));
    }
    // 4 bytes a cell for 1024 by 1024 cells, 4194304 bytes: the largest layer that read_layer
    // accepts.
    std::optional<std::vector<std::uint8_t> > inflated =
        Inflate(bytes, std::size_t{4} * kMostSide * kMostSide);
    if (!inflated) return refuse("a layer's compressed data could not be inflated");
    bytes = std::move(*inflated);
  }
  // Numbers are stored lowest byte first and put together by shifts, so the host's byte order does
  // not matter: 05 00 00 80 gives 0x80000005. A rest of fewer than 4 bytes is ignored.
  for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4) {
    gids.push_back(bytes[k] | std::uint32_t{bytes[k + 1]} << 8 | std::uint32_t{bytes[k + 2]} << 16 |
                   std::uint32_t{bytes[k + 3]} << 24);
  }
  return true;
}

// Copies one tile into its cell of the layer's picture and notes the tile's properties there.
// read_layer must have sized the picture and the property lists before.
bool Reader::draw(std::uint32_t gid, std::uint32_t cx, std::uint32_t cy, TiledLayer& layer) {
  if ((gid & (kDiagonal | kHexagonal)) != 0) {
    return refuse(
        Format("the tile at cell (%u, %u) of layer %s is rotated, which a map "
               "builder's cell cannot be (flips only)",
               cx, cy, Escaped(layer.name).c_str()));
  }
  const std::uint32_t id = gid & kGidMask;
  if (id == 0) return true;  // an empty cell: fully transparent
  const Tileset* set = nullptr;
  // The tile belongs to the tileset with the highest first number not above the id, whatever the
  // tilesets' order in the map. With tilesets from 1 and 65, tile 70 is local tile 5 of the
  // second.
  for (const Tileset& t : tilesets_) {
    if (t.first <= id && (set == nullptr || t.first > set->first)) set = &t;
  }
  const std::uint32_t local = set != nullptr ? id - set->first : 0;
  if (set == nullptr || local >= set->count) {
    return refuse(Format("cell (%u, %u) of layer %s names tile %u, which is in no tileset", cx, cy,
                         Escaped(layer.name).c_str(), id));
  }
  // The margin lies once before the first tile, the spacing after each. With margin 1, spacing 2,
  // tiles of 16 and 8 columns, local tile 10 is in column 2 of row 1: sx = 1 + 2 * 18 = 37 and sy
  // = 1 + 18 = 19.
  const std::uint32_t sx = set->margin + (local % set->columns) * (tw_ + set->spacing);
  const std::uint32_t sy = set->margin + (local / set->columns) * (th_ + set->spacing);
  if (sx + tw_ > set->image.width || sy + th_ > set->image.height) {
    return refuse(Format("tile %u lies outside its tileset's image", id));
  }
  for (std::uint32_t y = 0; y < th_; ++y) {
    for (std::uint32_t x = 0; x < tw_; ++x) {
      // A flip mirrors the place read from, not the place written to: in a tile 16 wide, x 0 takes
      // source column 15.
      const std::uint32_t fx = (gid & kHflip) ? tw_ - 1 - x : x;
      const std::uint32_t fy = (gid & kVflip) ? th_ - 1 - y : y;
      const std::uint8_t* from =
          set->image.rgba.data() + (std::size_t{sy + fy} * set->image.width + sx + fx) * 4;
      std::uint8_t* to = layer.picture.rgba.data() +
                         (std::size_t{cy * th_ + y} * layer.picture.width + cx * tw_ + x) * 4;
      std::copy_n(from, 4, to);
    }
  }
  for (const auto& [name, values] : set->properties) {
    const auto v = values.find(local);
    // A tile without this property leaves the cell at the 0 that read_layer put there.
    if (v != values.end()) layer.properties[name][std::size_t{cy} * layer.width + cx] = v->second;
  }
  return true;
}

bool Reader::read_layer(pugi::xml_node e, TiledMap& map) {
  TiledLayer layer;
  layer.name = e.attribute("name") ? e.attribute("name").value() : "layer";
  layer.width = e.attribute("width").as_uint();
  layer.height = e.attribute("height").as_uint();
  // The sides are tested first, which keeps the 64-bit product small: at most 1024 * 256 * 1024 *
  // 256, or 2 to the 36th. The cell count can therefore pass while the pixels do not.
  if (layer.width == 0 || layer.height == 0 || layer.width > kMostSide ||
      layer.height > kMostSide ||
      std::uint64_t{layer.width} * tw_ * layer.height * th_ > kMostLayerPixels) {
    return refuse(Format("layer %s is %ux%u cells of %ux%u, more than a picture the import takes",
                         Escaped(layer.name).c_str(), layer.width, layer.height, tw_, th_));
  }
  std::vector<std::uint32_t> gids;
  const pugi::xml_node data = e.child("data");
  if (!data || !decode(data, gids)) return data || refuse("a layer without data");
  const std::size_t cells = std::size_t{layer.width} * layer.height;
  // The count must match exactly, as the loop below takes one number for every cell.
  if (gids.size() != cells) {
    return refuse(Format("layer %s holds %s cells, and is %ux%u", Escaped(layer.name).c_str(),
                         std::to_string(gids.size()).c_str(), layer.width, layer.height));
  }
  // The picture starts out all zero, thus fully transparent, and draw() leaves empty cells
  // untouched.
  layer.picture = {path_ + ", layer " + layer.name, layer.width * tw_, layer.height * th_,
                   std::vector<std::uint8_t>(cells * tw_ * th_ * 4, 0)};
  // Every layer gets every property name of all the tilesets, with a 0 for each cell, even when it
  // draws none of their tiles. draw() then only has to write at the cell's index.
  for (const Tileset& t : tilesets_) {
    for (const auto& [name, values] : t.properties) layer.properties[name].assign(cells, 0);
  }
  for (std::size_t k = 0; k < cells; ++k) {
    // Cells run row by row: in a layer 10 wide, cell 25 is column 5 of row 2.
    const auto cx = static_cast<std::uint32_t>(k % layer.width);
    const auto cy = static_cast<std::uint32_t>(k / layer.width);
    if (!draw(gids[k], cx, cy, layer)) return false;
  }
  map.layers.push_back(std::move(layer));
  return true;
}

std::optional<TiledMap> Reader::read() {
  pugi::xml_document doc;
  if (!parse(path_, doc)) return std::nullopt;
  const pugi::xml_node root = doc.child("map");
  if (!root) return refuse("no Tiled map"), std::nullopt;
  const pugi::xml_attribute orientation = root.attribute("orientation");
  if (std::string_view(orientation.value()) != "orthogonal") {
    return refuse(Format("a map of %s orientation: only orthogonal maps are a map builder's",
                         orientation ? Escaped(orientation.value()).c_str() : "no")),
           std::nullopt;
  }
  // Only maps with one fixed block of cells a layer are read, which is the shape read_layer
  // expects.
  if (root.attribute("infinite").as_int() != 0) return refuse("an infinite map"), std::nullopt;
  tw_ = root.attribute("tilewidth").as_uint();
  th_ = root.attribute("tileheight").as_uint();
  // Multiples of 8 let each map tile split into whole 8 by 8 tiles. The upper limit of 256 also
  // bounds the pixel count in read_layer.
  if (tw_ == 0 || th_ == 0 || tw_ % 8 != 0 || th_ % 8 != 0 || tw_ > 256 || th_ > 256) {
    return refuse(Format("tiles of %ux%u, not multiples of 8", tw_, th_)), std::nullopt;
  }
  for (const pugi::xml_node e : root.children("tileset")) {
    // The first number stands in the map's own element even when the tileset is external, so it is
    // taken here and passed on.
    const std::uint32_t first = e.attribute("firstgid").as_uint();
    if (const pugi::xml_attribute source = e.attribute("source")) {
      const std::string tsx = Beside(path_, source.value());
      // The nodes only point into this document, so it has to live until read_tileset has copied
      // what it needs.
      pugi::xml_document external;
      if (!parse(tsx, external)) return std::nullopt;
      const pugi::xml_node t = external.child("tileset");
      if (!t) return refuse(Escaped(tsx) + " holds no tileset"), std::nullopt;
      if (!read_tileset(t, tsx, first)) return std::nullopt;
    } else if (!read_tileset(e, path_, first)) {
      return std::nullopt;
    }
  }
  TiledMap map{tw_, th_, {}};
  for (const pugi::xml_node e : root.children("layer")) {
    if (!read_layer(e, map)) return std::nullopt;
  }
  if (map.layers.empty()) return refuse("no tile layer"), std::nullopt;
  return map;
}

}  // namespace

bool ReadsTiledMaps() { return true; }

std::optional<TiledMap> ReadTiledMap(const std::string& path, std::vector<std::string>& problems) {
  // Each call has a Reader of its own, so no tilesets or sizes carry over from one map to the
  // next.
  return Reader(path, problems).read();
}

#endif

}  // namespace pixolan
