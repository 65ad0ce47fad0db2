/*
 * Joins two texts into one symbol, byte by byte: "1-up" becomes "x1_up", and two empty texts give
 * just "x".
 */
#include "formats/symbol.h"

namespace pixolan {

std::string SymbolName(std::string_view base, std::string_view suffix) {
  std::string name(base);
  name += suffix;
  for (char& c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) c = '_';
  }
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) name.insert(0, "x");
  return name;
}

}  // namespace pixolan
