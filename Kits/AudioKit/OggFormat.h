#pragma once
// Ogg Vorbis data, decoded whole to interleaved floats through libvorbisfile.
#include <cstddef>
#include <cstdint>

#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/WavFormat.h"

namespace audiokit::detail
{
// True when the bytes start like an Ogg stream.
bool LooksLikeOgg(const uint8_t* bytes, size_t size);

// Decodes the whole stream in `bytes`: the layout (float, the stream's channels and rate), the
// frames and the samples. ERR_FORMAT when the bytes are no Vorbis stream, ERR_FILE_BAD when they
// break off.
Result DecodeOggVorbis(const uint8_t* bytes, size_t size, WavLayout* layout, uint32_t* frames,
                       KitVector<float, MEMORY_SAMPLEDATA>* samples);
}
