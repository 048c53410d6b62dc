#pragma once
// Ogg Vorbis data through libvorbisfile: decoded whole to interleaved floats, or, for streams, decoded a window
// at a time straight from the sound's file.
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

// The decoder of a streamed sound, reading its byte range of the file through the sound's file hooks.
struct OggStream;
using OggFileRead = Result (*)(void* file, void* buffer, unsigned int bytes, unsigned int* read, void* userData);
using OggFileSeek = Result (*)(void* file, unsigned int position, void* userData);
struct OggFileRange
{
    void* file;
    void* userData;
    OggFileRead read;
    OggFileSeek seek;
    uint32_t offset;
    uint32_t size;
};
// Opens the stream at the start of the range: the layout and the frame count (ov_pcm_total). ERR_FORMAT when it
// is no Vorbis stream.
Result OpenOggStream(const OggFileRange& range, OggStream** stream, WavLayout* layout, uint32_t* frames);
// Decodes up to `count` frames from `first` into `out` (channels interleaved); the frames decoded, 0 past the end
// or on a failure.
uint32_t ReadOggStream(OggStream* stream, uint32_t first, uint32_t count, float* out);
void CloseOggStream(OggStream* stream);
}
