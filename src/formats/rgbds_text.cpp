/*
 * Builds the RGBDS side of an export as strings with CR LF line ends: the label, the constants and
 * the unpacker's source.
 */
#include "formats/rgbds_text.h"

#include "formats/symbol.h"
#include "formats/unlz_text.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// RGBDS, translated line for line from the text above.
constexpr const char* kRgbdsText = R"(; @NAME@: unpacks the packed form of a pixolan export.
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte. Uses A, B, C.
SECTION "@NAME@", ROM0
@NAME@::
	ld a, [hl+]
	or a
	ret z
	bit 7, a
	jr nz, .run
	ld c, a
.literal:
	ld a, [hl+]
	ld [de], a
	inc de
	dec c
	jr nz, .literal
	jr @NAME@
.run:
	bit 6, a
	jr nz, .pairs
	and a, $3F
	add a, 3
	ld c, a
	ld a, [hl+]
.repeat:
	ld [de], a
	inc de
	dec c
	jr nz, .repeat
	jr @NAME@
.pairs:
	and a, $3F
	add a, 2
	ld c, a
	ld a, [hl+]
	ld b, a
	ld a, [hl+]
	push hl
	ld l, a
.pair:
	ld a, b
	ld [de], a
	inc de
	ld a, l
	ld [de], a
	inc de
	dec c
	jr nz, .pair
	pop hl
	jr @NAME@
)";

}  // namespace

// Only base and suffix pass through SymbolName; the prefix is used as it comes and must be valid
// already. The "x" goes in after it: "gfx_" and "1up" give "gfx_x1up".
std::string RgbdsLabel(std::string_view prefix, std::string_view base, std::string_view suffix) {
  return "\r\n" + std::string(prefix) + SymbolName(base, suffix) + "::\r\n";
}

std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint64_t value) {
  const std::string name = std::string(symbol) + "_" + std::string(what);
  return Format("DEF %s EQU $%04llx\r\nEXPORT %s\r\n", name.c_str(),
                static_cast<unsigned long long>(value), name.c_str());
}

// Forms other than kLz get the text above, where control 0x85 repeats a byte 5 + 3 = 8 times and
// 0xc1 writes a pair 1 + 2 = 3 times.
std::string RgbdsUnpacker(std::string_view name, PackForm form) {
  return form == PackForm::kLz ? RgbdsUnlz(name) : Filled(kRgbdsText, "@NAME@", name);
}

}  // namespace pixolan
