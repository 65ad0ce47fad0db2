; pixolan_unpack: unpacks the packed form of a pixolan export.
; HL: the packed data; DE: where it goes (RAM, or video memory while the LCD cannot read it).
; Returns DE at the end of what was written, HL past the packed data's end byte. Uses A, C.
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
	and a, $7F
	add a, 3
	ld c, a
	ld a, [hl+]
.repeat:
	ld [de], a
	inc de
	dec c
	jr nz, .repeat
	jr pixolan_unpack
