/*
 * Holds one unpacking routine written out in three syntaxes, with @NAME@ wherever the routine's
 * name belongs, and hands out the chosen text with the name put in. The three texts decode the
 * same control bytes, so a change to the packed form has to be made in each of them alike. The C
 * text includes a header named after the routine, which the second function supplies, while the
 * assembly texts stand alone.
 */
#include "formats/unpacker_source.h"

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

// A control byte of 1 to 127 copies that many literals. With bit 7 set, the low six bits hold the
// count less 3 for a byte run, or less 2 for pairs (bit 6 set too): 0x82 0x07 writes five 7s, and
// 0xC1 0x01 0x02 writes 1 2 three times. No count can be 0 here, which the do loops rely on.
constexpr const char* kCText =
    R"(/* @NAME@: unpacks the packed form of a pixolan export into destination (RAM, or video
   memory while the LCD cannot read it) and returns the end of what it wrote. */
#include "@NAME@.h"

unsigned char *@NAME@(unsigned char *destination, const unsigned char *packed) {
  for (;;) {
    unsigned char control = *packed++;
    if (control == 0) return destination;
    if (control & 0x80) {
      unsigned char n = (unsigned char)(control & 0x3f);
      unsigned char first = *packed++;
      if (control & 0x40) {
        unsigned char second = *packed++;
        n += 2;
        do {
          *destination++ = first;
          *destination++ = second;
        } while (--n);
      } else {
        n += 3;
        do {
          *destination++ = first;
        } while (--n);
      }
    } else {
      do {
        *destination++ = *packed++;
      } while (--control);
    }
  }
}
)";

constexpr const char* kCHeader = R"(/* The unpacker of pixolan's packed exports. */
#ifndef @GUARD@
#define @GUARD@

unsigned char *@NAME@(unsigned char *destination, const unsigned char *packed);

#endif
)";

}  // namespace

std::string UnpackerSource(TextSyntax syntax, std::string_view name) {
  // Any syntax other than RGBDS and C gets sdcc's assembler, the ISAS choice among them.
  const char* text = syntax == TextSyntax::kRgbds ? kRgbdsText
                     : syntax == TextSyntax::kC   ? kCText
                                                  : kSdasText;
  return Filled(text, "@NAME@", name);
}

std::string UnpackerHeader(std::string_view name) {
  // The guard comes from the name, so two unpackers in one program keep separate guards: unpack
  // gives UNPACK_H.
  const std::string guard = UpperCase(name) + "_H";
  return Filled(Filled(kCHeader, "@GUARD@", guard), "@NAME@", name);
}

}  // namespace pixolan
