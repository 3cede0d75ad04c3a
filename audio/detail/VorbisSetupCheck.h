#pragma once
// A look at a Vorbis setup header before libvorbis decodes with it. libvorbis reads a codebook
// whose code lengths make no proper prefix code without complaint and fails only when decoding
// starts; libvorbisfile then tries again with that codebook and the ones after it left zeroed,
// and a residue reading them divides by their zero dimension. A residue book declared with zero
// dimensions divides the same way. Such setups are refused here, before libvorbis starts. Pure.

#include <cstddef>
#include <cstdint>

namespace audio::detail {

// True when the packet is a whole setup header up to its residues, every codebook's lengths
// build a complete code (or one entry of length 1), and every book a residue names has dimensions.
bool vorbisSetupDecodable(const uint8_t* packet, size_t size);

}  // namespace audio::detail
