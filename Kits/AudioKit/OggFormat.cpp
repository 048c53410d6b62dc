/*
 * Feeds Ogg Vorbis data to libvorbisfile through read, seek and tell callbacks, and hands back
 * interleaved float samples. DecodeOggVorbis decodes a block of memory in one go. For streaming,
 * OpenOggStream sets up a decoder over a byte range of a file, ReadOggStream takes windows of
 * frames from it, and CloseOggStream frees it. Neither path gives the library a close callback, so
 * the memory or file stays with the caller. Streaming keeps its place in two counters, the byte
 * position for the callbacks and nextFrame for the decoder.
 */
#include "Kits/AudioKit/OggFormat.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace audiokit::detail
{
namespace
{
// The read cursor over the caller's bytes. `position` stays between 0 and `size`, which the
// unsigned subtraction in the read relies on.
struct MemoryStream
{
    const uint8_t* bytes;
    size_t size;
    size_t position;
};

size_t ReadOggMemory(void* into, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0)
        return 0;
    // Like fread, it deals in whole items and returns their number; 0 tells the library that the
    // data is at its end.
    const size_t wanted = std::min(count, (stream->size - stream->position) / size);
    std::memcpy(into, stream->bytes + stream->position, wanted * size);
    stream->position += wanted * size;
    return wanted;
}

int SeekOggMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(stream->position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(stream->size);
    const ogg_int64_t target = base + offset;
    // A target equal to the size is allowed, since the library seeks to the end to learn the
    // length. A refused seek leaves the cursor where it was.
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->size))
        return -1;
    stream->position = static_cast<size_t>(target);
    return 0;
}

long TellOggMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}
}

bool LooksLikeOgg(const uint8_t* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

Result DecodeOggVorbis(const uint8_t* bytes, size_t size, WavLayout* layout, uint32_t* frames,
                       KitVector<float, MEMORY_SAMPLEDATA>* samples)
{
    MemoryStream stream{bytes, size, 0};
    const ov_callbacks callbacks{&ReadOggMemory, &SeekOggMemory, nullptr, &TellOggMemory};
    OggVorbis_File file;
    // A failed open has already released what the library set up, so ov_clear is needed only on
    // the later exits.
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return ERR_FORMAT;
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8)
    {
        ov_clear(&file);
        return ERR_FORMAT;
    }
    const int channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    // The total serves only to reserve memory up front and may be an error code below 0. The frame
    // count returned comes from the samples really decoded.
    if (total > 0 && static_cast<uint64_t>(total) <= std::numeric_limits<uint32_t>::max())
        samples->reserve(static_cast<size_t>(total) * static_cast<size_t>(channels));
    samples->clear();
    int section = 0;
    Result result = OK;
    for (;;)
    {
        float** pcm = nullptr;
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0)
            break;
        if (got < 0)
        {
            // A hole in the data is skipped; anything worse ends the sound with what was decoded.
            if (got == OV_HOLE)
                continue;
            result = ERR_FILE_BAD;
            break;
        }
        // The library gives one array per channel, valid until the next read, so the samples are
        // copied out here frame by frame: left 0, right 0, left 1, right 1 for stereo.
        for (long frame = 0; frame < got; ++frame)
            for (int channel = 0; channel < channels; ++channel)
                samples->push_back(pcm[channel][frame]);
    }
    layout->channels = channels;
    layout->sampleRate = static_cast<int>(info->rate);
    layout->bitsPerSample = 32;
    layout->isFloat = true;
    layout->dataOffset = 0;
    *frames = static_cast<uint32_t>(samples->size() / static_cast<size_t>(channels));
    layout->dataBytes = *frames * static_cast<uint32_t>(layout->BytesPerFrame());
    ov_clear(&file);
    // A stream that breaks off after some frames still counts as a success, with those frames
    // kept. The error is returned only when nothing was decoded.
    if (result != OK && *frames == 0)
        return result;
    return OK;
}

// Lives on the heap at a fixed address, because the library keeps a pointer to it as its data
// source. It holds its own copy of the range, but the file handle inside still belongs to the
// caller.
struct OggStream
{
    OggFileRange range;
    uint32_t position = 0;    // byte position inside the range
    OggVorbis_File file{};
    int channels = 0;
    uint32_t nextFrame = 0;    // the frame the decoder gives next
};

namespace
{
// Reads on from the file's current place without seeking, so nothing else may move that file
// handle between calls, or `position` and the file would disagree.
size_t ReadOggFile(void* into, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<OggStream*>(source);
    if (size == 0 || stream->position >= stream->range.size)
        return 0;
    // Cut off at the end of the range, so the decoder does not run into whatever follows it in the
    // file.
    const size_t wanted = std::min(count * size, static_cast<size_t>(stream->range.size - stream->position));
    unsigned int read = 0;
    const Result r = stream->range.read(stream->range.file, into, static_cast<unsigned int>(wanted), &read,
                                        stream->range.userData);
    // An end-of-file result can still bring some bytes, so it is handled as a short read; other
    // errors give none.
    if (r != OK && r != ERR_FILE_EOF)
        return 0;
    stream->position += read;
    return read / size;
}

int SeekOggFile(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<OggStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream->position;
    else if (whence == SEEK_END)
        base = stream->range.size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->range.size))
        return -1;
    // The library counts from the start of the range and the file from its own start: with an
    // offset of 1000, target 50 seeks to 1050.
    if (stream->range.seek(stream->range.file, stream->range.offset + static_cast<unsigned int>(target), stream->range.userData)
        != OK)
        return -1;
    // Updated only after the file has really moved, so a failed seek keeps both in step.
    stream->position = static_cast<uint32_t>(target);
    return 0;
}

long TellOggFile(void* source)
{
    return static_cast<long>(static_cast<OggStream*>(source)->position);
}
}

Result OpenOggStream(const OggFileRange& range, OggStream** out, WavLayout* layout, uint32_t* frames)
{
    *out = nullptr;
    auto* stream = KitNew<OggStream>();
    if (!stream)
        return ERR_MEMORY;
    stream->range = range;
    // The open below starts reading at once, so the file must already stand at the range's start,
    // matching position 0.
    if (range.seek(range.file, range.offset, range.userData) != OK)
    {
        KitDelete(stream);
        return ERR_FILE_BAD;
    }
    const ov_callbacks callbacks{&ReadOggFile, &SeekOggFile, nullptr, &TellOggFile};
    if (ov_open_callbacks(stream, &stream->file, nullptr, 0, callbacks) != 0)
    {
        // The library has cleaned up after its own failed open, so only the struct is freed. Once
        // the open has succeeded, CloseOggStream has to be used instead.
        KitDelete(stream);
        return ERR_FORMAT;
    }
    const vorbis_info* info = ov_info(&stream->file, -1);
    const ogg_int64_t total = ov_pcm_total(&stream->file, -1);
    // A stream's frame count is the total the library reports, not a count of decoded frames, so a
    // negative or too large total is refused here.
    if (info == nullptr || info->channels < 1 || info->channels > 8 || total < 0
        || static_cast<uint64_t>(total) > std::numeric_limits<uint32_t>::max())
    {
        CloseOggStream(stream);
        return ERR_FORMAT;
    }
    stream->channels = info->channels;
    layout->channels = info->channels;
    layout->sampleRate = static_cast<int>(info->rate);
    layout->bitsPerSample = 32;
    layout->isFloat = true;
    layout->dataOffset = 0;
    *frames = static_cast<uint32_t>(total);
    layout->dataBytes = *frames * static_cast<uint32_t>(layout->BytesPerFrame());
    *out = stream;
    return OK;
}

uint32_t ReadOggStream(OggStream* stream, uint32_t first, uint32_t count, float* out)
{
    // Reading straight on needs no seek, which matters because a Vorbis seek is costly. Only a
    // jump, such as a loop back, pays for one; a failed seek returns 0 frames.
    if (first != stream->nextFrame)
    {
        if (ov_pcm_seek(&stream->file, first) != 0)
            return 0;
        stream->nextFrame = first;
    }
    uint32_t done = 0;
    int section = 0;
    while (done < count)
    {
        float** pcm = nullptr;
        // A read often gives fewer frames than asked for, so the loop goes on until the window is
        // full. Asking for no more than what is left keeps `out` from overflowing.
        const long got = ov_read_float(&stream->file, &pcm, static_cast<int>(std::min<uint32_t>(count - done, 4096)), &section);
        if (got == OV_HOLE)
            continue;
        // The end of the stream or an error stops the window early, and the caller sees it as a
        // smaller count.
        if (got <= 0)
            break;
        for (long frame = 0; frame < got; ++frame)
            for (int channel = 0; channel < stream->channels; ++channel)
                out[(done + frame) * stream->channels + channel] = pcm[channel][frame];
        done += static_cast<uint32_t>(got);
    }
    stream->nextFrame += done;
    return done;
}

void CloseOggStream(OggStream* stream)
{
    if (!stream)
        return;
    // Must come before the delete, as the decoder state is stored inside the stream.
    ov_clear(&stream->file);
    KitDelete(stream);
}
}
