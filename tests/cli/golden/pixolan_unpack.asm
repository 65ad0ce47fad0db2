; pixolan_unpack: unpacks the packed form of a pixolan export.
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte. Uses A, B, C.
SECTION "pixolan_unpack", ROM0
pixolan_unpack::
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
	jr pixolan_unpack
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
	jr pixolan_unpack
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
	jr pixolan_unpack
