/*
 * Gives the source of one lz unpacker in three languages, for sdcc's assembler, for C and for
 * RGBDS, with the routine's name filled in for @NAME@. All three read a control byte, tell its
 * block by range, write the block and go back for the next control byte until a zero ends the
 * data. The long forms from 0xf0 take their count from a length byte and then join the loops of
 * the short ones. The data loops lower the count before they test it, so 0 makes 256 passes. A
 * change to a block has to be made in all three texts.
 */
#include "formats/unlz_text.h"

#include "platform/text.h"

namespace pixolan {

namespace {

// sdcc's assembler. The blocks are told apart by comparisons, the most frequent in game data
// (copies) first; each kind has one loop that the short and the long form share, with C the
// count (0 counting 256). bench/run measures it on the emulated device.
constexpr const char* kSdasText = R"(; @NAME@: unpacks the lz form of a pixolan export (docs/packed.md).
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte.
; Uses A, B, C and two bytes of stack; a copy reads what it wrote before.
	.module	@NAME@
	.globl	@NAME@
	.area	_CODE
@NAME@::
	ld	a, (hl+)
	cp	a, #0x20
	jr	nc, 2$
	or	a
	ret	z
	ld	c, a
1$:
	ld	a, (hl+)
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 1$
	jr	@NAME@
2$:
	cp	a, #0x40
	jr	nc, 4$
	sub	a, #0x1d
	ld	c, a
3$:
	ld	a, (hl+)
	push	hl
	cpl
	add	a, e
	ld	l, a
	ld	a, d
	adc	a, #0xff
	ld	h, a
10$:
	ld	a, (hl+)
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 10$
	pop	hl
	jr	@NAME@
4$:
	cp	a, #0x80
	jr	nc, 6$
	ld	b, a
	and	a, #7
	add	a, #2
	ld	c, a
	ld	a, b
	rrca
	rrca
	rrca
	and	a, #7
	inc	a
	ld	b, a
	ld	a, #0xff
	jr	12$
11$:
	add	a, a
12$:
	dec	b
	jr	nz, 11$
	push	hl
	add	a, e
	ld	l, a
	ld	a, d
	adc	a, #0xff
	ld	h, a
	jr	10$
6$:
	cp	a, #0x90
	jr	nc, 8$
	sub	a, #0x7d
	ld	c, a
7$:
	ld	a, (hl+)
	cpl
	add	a, e
	ld	b, a
	ld	a, (hl+)
	cpl
	adc	a, d
	push	hl
	ld	h, a
	ld	l, b
	jr	10$
8$:
	cp	a, #0xc0
	jr	nc, 20$
	sub	a, #0x90
	ld	b, a
	and	a, #7
	inc	a
	ld	c, a
	ld	a, b
	rrca
	rrca
	rrca
	and	a, #7
9$:
	srl	a
	ld	b, #0
	jr	nc, 13$
	dec	b
13$:
	or	a
	jr	z, 15$
	dec	a
	jr	z, 16$
14$:
	ld	a, b
	ld	(de), a
	inc	de
	ld	a, (hl+)
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 14$
	jp	@NAME@
15$:
	ld	a, (hl+)
	ld	(de), a
	inc	de
	ld	a, b
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 15$
	jp	@NAME@
16$:
	ld	a, (hl+)
	ld	(de), a
	inc	de
	xor	a, b
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 16$
	jp	@NAME@
20$:
	cp	a, #0xe0
	jr	nc, 24$
	ld	b, a
	and	a, #0x0f
	add	a, #3
	ld	c, a
	bit	4, b
	jr	nz, 22$
21$:
	ld	a, (hl+)
23$:
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 23$
	jp	@NAME@
22$:
	ld	a, (hl+)
25$:
	ld	(de), a
	inc	de
	inc	a
	dec	c
	jr	nz, 25$
	jp	@NAME@
24$:
	cp	a, #0xf0
	jr	nc, 30$
	ld	b, a
	and	a, #7
	add	a, #2
	ld	c, a
	ld	a, b
26$:
	and	a, #8
	ld	a, (hl+)
	ld	b, a
	ld	a, (hl+)
	push	hl
	ld	l, a
	jr	nz, 28$
27$:
	ld	a, b
	ld	(de), a
	inc	de
	ld	a, l
	ld	(de), a
	inc	de
	dec	c
	jr	nz, 27$
	pop	hl
	jp	@NAME@
28$:
	ld	a, b
	ld	(de), a
	inc	de
	ld	a, l
	ld	(de), a
	inc	de
	inc	l
	dec	c
	jr	nz, 28$
	pop	hl
	jp	@NAME@
30$:
	ld	b, a
	ld	a, (hl+)
	ld	c, a
	ld	a, b
	sub	a, #0xf0
	jp	z, 1$
	dec	a
	jp	z, 3$
	dec	a
	jp	z, 7$
	dec	a
	jr	z, 21$
	dec	a
	jr	z, 22$
	dec	a
	jr	z, 31$
	dec	a
	jr	z, 32$
	dec	a
	jp	9$
31$:
	xor	a, a
	jr	26$
32$:
	ld	a, #8
	jr	26$
)";

// C for GBDK, compiled by sdcc: the same blocks, read as docs/packed.md writes them.
constexpr const char* kCText =
    R"(/* @NAME@: unpacks the lz form of a pixolan export (docs/packed.md) into destination (RAM,
   or video memory while the LCD cannot read it) and returns the end of what it wrote. A copy
   reads what it wrote before. */
#include "@NAME@.h"

unsigned char *@NAME@(unsigned char *destination, const unsigned char *packed) {
  for (;;) {
    unsigned char control = *packed++;
    unsigned char n, kind, first, second;
    const unsigned char *from;
    if (control == 0) return destination;
    if (control >= 0xf0) {
      /* The long forms: a length byte (0 is 256), then the short form's bytes. */
      kind = (unsigned char)(control - 0xf0);
      n = *packed++;
    } else if (control < 0x20) {
      kind = 0;
      n = control;
    } else if (control < 0x40) {
      kind = 1;
      n = (unsigned char)(control - 0x20 + 3);
    } else if (control < 0x80) {
      n = (unsigned char)((control & 7) + 2);
      from = destination - (1u << ((control >> 3) & 7));
      do {
        *destination++ = *from++;
      } while (--n);
      continue;
    } else if (control < 0x90) {
      kind = 2;
      n = (unsigned char)(control - 0x80 + 3);
    } else if (control < 0xc0) {
      kind = (unsigned char)(7 + ((control - 0x90) >> 3));
      n = (unsigned char)((control & 7) + 1);
    } else if (control < 0xe0) {
      kind = (unsigned char)(3 + ((control >> 4) & 1));
      n = (unsigned char)((control & 0x0f) + 3);
    } else {
      kind = (unsigned char)(5 + ((control >> 3) & 1));
      n = (unsigned char)((control & 7) + 2);
    }
    switch (kind) {
      case 0:
        do {
          *destination++ = *packed++;
        } while (--n);
        break;
      case 1:
        from = destination - 1 - *packed++;
        do {
          *destination++ = *from++;
        } while (--n);
        break;
      case 2:
        from = destination - 1 - (packed[0] | (unsigned int)packed[1] << 8);
        packed += 2;
        do {
          *destination++ = *from++;
        } while (--n);
        break;
      case 3:
      case 4:
        first = *packed++;
        do {
          *destination++ = first;
          if (kind == 4) ++first;
        } while (--n);
        break;
      case 5:
      case 6:
        first = *packed++;
        second = *packed++;
        do {
          *destination++ = first;
          *destination++ = second;
          if (kind == 6) ++second;
        } while (--n);
        break;
      default:
        /* Rows of two bytes from one: 7 x,0; 8 x,ff; 9 x,x; 10 x,~x; 11 0,x; 12 ff,x. */
        do {
          first = *packed++;
          switch (kind) {
            case 7: second = 0; break;
            case 8: second = 0xff; break;
            case 9: second = first; break;
            case 10: second = (unsigned char)~first; break;
            case 11: second = first; first = 0; break;
            default: second = first; first = 0xff; break;
          }
          *destination++ = first;
          *destination++ = second;
        } while (--n);
        break;
    }
  }
}
)";

// RGBDS, translated line for line from the text above.
constexpr const char* kRgbdsText = R"(; @NAME@: unpacks the lz form of a pixolan export (docs/packed.md).
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte.
; Uses A, B, C and two bytes of stack; a copy reads what it wrote before.
SECTION "@NAME@", ROM0
@NAME@::
	ld a, [hl+]
	cp a, $20
	jr nc, .l2
	or a
	ret z
	ld c, a
.l1:
	ld a, [hl+]
	ld [de], a
	inc de
	dec c
	jr nz, .l1
	jr @NAME@
.l2:
	cp a, $40
	jr nc, .l4
	sub a, $1D
	ld c, a
.l3:
	ld a, [hl+]
	push hl
	cpl
	add a, e
	ld l, a
	ld a, d
	adc a, $FF
	ld h, a
.l10:
	ld a, [hl+]
	ld [de], a
	inc de
	dec c
	jr nz, .l10
	pop hl
	jr @NAME@
.l4:
	cp a, $80
	jr nc, .l6
	ld b, a
	and a, 7
	add a, 2
	ld c, a
	ld a, b
	rrca
	rrca
	rrca
	and a, 7
	inc a
	ld b, a
	ld a, $FF
	jr .l12
.l11:
	add a, a
.l12:
	dec b
	jr nz, .l11
	push hl
	add a, e
	ld l, a
	ld a, d
	adc a, $FF
	ld h, a
	jr .l10
.l6:
	cp a, $90
	jr nc, .l8
	sub a, $7D
	ld c, a
.l7:
	ld a, [hl+]
	cpl
	add a, e
	ld b, a
	ld a, [hl+]
	cpl
	adc a, d
	push hl
	ld h, a
	ld l, b
	jr .l10
.l8:
	cp a, $C0
	jr nc, .l20
	sub a, $90
	ld b, a
	and a, 7
	inc a
	ld c, a
	ld a, b
	rrca
	rrca
	rrca
	and a, 7
.l9:
	srl a
	ld b, 0
	jr nc, .l13
	dec b
.l13:
	or a
	jr z, .l15
	dec a
	jr z, .l16
.l14:
	ld a, b
	ld [de], a
	inc de
	ld a, [hl+]
	ld [de], a
	inc de
	dec c
	jr nz, .l14
	jp @NAME@
.l15:
	ld a, [hl+]
	ld [de], a
	inc de
	ld a, b
	ld [de], a
	inc de
	dec c
	jr nz, .l15
	jp @NAME@
.l16:
	ld a, [hl+]
	ld [de], a
	inc de
	xor a, b
	ld [de], a
	inc de
	dec c
	jr nz, .l16
	jp @NAME@
.l20:
	cp a, $E0
	jr nc, .l24
	ld b, a
	and a, $0F
	add a, 3
	ld c, a
	bit 4, b
	jr nz, .l22
.l21:
	ld a, [hl+]
.l23:
	ld [de], a
	inc de
	dec c
	jr nz, .l23
	jp @NAME@
.l22:
	ld a, [hl+]
.l25:
	ld [de], a
	inc de
	inc a
	dec c
	jr nz, .l25
	jp @NAME@
.l24:
	cp a, $F0
	jr nc, .l30
	ld b, a
	and a, 7
	add a, 2
	ld c, a
	ld a, b
.l26:
	and a, 8
	ld a, [hl+]
	ld b, a
	ld a, [hl+]
	push hl
	ld l, a
	jr nz, .l28
.l27:
	ld a, b
	ld [de], a
	inc de
	ld a, l
	ld [de], a
	inc de
	dec c
	jr nz, .l27
	pop hl
	jp @NAME@
.l28:
	ld a, b
	ld [de], a
	inc de
	ld a, l
	ld [de], a
	inc de
	inc l
	dec c
	jr nz, .l28
	pop hl
	jp @NAME@
.l30:
	ld b, a
	ld a, [hl+]
	ld c, a
	ld a, b
	sub a, $F0
	jp z, .l1
	dec a
	jp z, .l3
	dec a
	jp z, .l7
	dec a
	jr z, .l21
	dec a
	jr z, .l22
	dec a
	jr z, .l31
	dec a
	jr z, .l32
	dec a
	jp .l9
.l31:
	xor a, a
	jr .l26
.l32:
	ld a, 8
	jr .l26
)";

}  // namespace

// The name becomes both the section's name and the exported label, to which the .l labels are
// local. Copies find their source by adding a negative distance to DE: cpl turns the distance byte
// x into 255 - x, and with 0xff as the high byte the sum is DE - (x + 1), so x = 0 reads the byte
// just written. The short copy 0x5a takes 2 + 2 = 4 bytes and doubles 0xff three times to 0xf8,
// which is 8 back. HL is pushed only after the distance is read, because .l10 pops it to go on in
// the packed data.
std::string RgbdsUnlz(std::string_view name) { return Filled(kRgbdsText, "@NAME@", name); }

// The C text turns a control byte into a kind and a count n, so that one switch serves short and
// long forms; a long form's kind is control - 0xf0. For example, 0xd2 has bit 4 set, which gives
// kind 3 + 1 = 4 and n = 2 + 3 = 5, a counting run of five bytes; 0xaa gives kind 7 + 3 = 10 and n
// = 2 + 1 = 3, three rows of x, ~x. Short copies hold their distance in the control byte and have
// no long form, so they copy at once and skip the switch. The source includes a header named after
// the routine.
std::string CUnlz(std::string_view name) { return Filled(kCText, "@NAME@", name); }

// Flags carry decisions across the loads here, which leave them alone. In the far copy, the carry
// of the low byte's add must last through ld and cpl to the adc of the high byte. For rows, srl
// moves the mode's low bit into carry, which makes B 0 or 0xff, and the rest picks the loop: mode
// 3 leaves 1, so 16$ writes x, then x xor 0xff. For pairs, jr nz tests the result of and #8 after
// two loads and a push; 31$ and 32$ set A to 0 or 8 for it. Long rows reach 9$ with control -
// 0xf7, the mode, in A.
std::string SdasUnlz(std::string_view name) { return Filled(kSdasText, "@NAME@", name); }

}  // namespace pixolan
