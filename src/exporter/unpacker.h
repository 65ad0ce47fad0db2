#pragma once

namespace pixolan {

struct ExportJob;
// Writes the unpacker into the output folder in the run's syntax: pixolan_unpack.asm (RGBDS),
// pixolan_unpack.c and .h (C), or pixolan_unpack.s (sdcc's assembler, for the ISAS text and
// binary outputs), its routine named pixolan_unpack after the label prefix.
void ExportUnpacker(const ExportJob& job);

}  // namespace pixolan
