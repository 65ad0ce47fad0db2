#include "formats/isas_text.h"

#include "formats/unlz_text.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// sdcc's assembler. bench/run measures it on the emulated device: 33.5 cycles of the 4 MiHz
// clock a byte of byte runs, 29.0 of pair runs, 40.5 of literals.
constexpr const char* kSdasText = R"(; @NAME@: unpacks the packed form of a pixolan export.
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte. Uses A, B, C.
	.module	@NAME@
	.globl	@NAME@
	.area	_CODE
@NAME@::
	ld	a, (hl+)
	or	a
	ret	z
	bit	7, a
	jr	nz, 2$
	ld	c, a
1$:
	ld	a, (hl+)
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 1$
	jr	@NAME@
2$:
	bit	6, a
	jr	nz, 4$
	and	a, #0x3f
	add	a, #3
	ld	c, a
	ld	a, (hl+)
3$:
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 3$
	jr	@NAME@
4$:
	and	a, #0x3f
	add	a, #2
	ld	c, a
	ld	a, (hl+)
	ld	b, a
	ld	a, (hl+)
	push	hl
	ld	l, a
5$:
	ld	a, b
	ld	(de), a
	inc	de
	ld	a, l
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 5$
	pop	hl
	jr	@NAME@
)";

}  // namespace

std::string IsasLabel(std::string_view, std::string_view base, std::string_view suffix) {
  std::string line = "\r\n; ";
  line += base;
  line += suffix;
  line += ":\r\n";
  return line;
}

std::string IsasUnpacker(std::string_view name, PackForm form) {
  return form == PackForm::kLz ? SdasUnlz(name) : Filled(kSdasText, "@NAME@", name);
}

}  // namespace pixolan
