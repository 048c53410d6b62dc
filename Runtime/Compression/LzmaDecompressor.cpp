#include "Runtime/Compression/LzmaDecompressor.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

extern "C"
{
#include <lzma/LzmaDec.h>
}

struct DecompressorStreamState
{
    CLzmaDec decoder;
    bool initialized;
    uint64_t outputLimit;
    // The dictionary the stream may grow to (decoder.dic holds decoder.dicBufSize bytes so far).
    SizeT dictionaryCap;
};

namespace
{
void* SdkAlloc(void*, size_t size)
{
    // Sizes come from stream properties: a refused allocation is a decode failure, not a crash.
    return AllocateWithLabelAndOptions(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void SdkFree(void*, void* address)
{
    if (address != nullptr)
        FreeWithLabel(address, kMemFile);
}

ISzAlloc s_SdkAllocator = {&SdkAlloc, &SdkFree};

// The dictionary starts at this size and doubles as output arrives, so a stream claiming a large
// dictionary costs only what it actually produces.
constexpr SizeT kInitialDictionarySize = 64 * 1024;

void FreeDecoderTables(DecompressorStreamState& state)
{
    // Also frees what a failed allocation left half made.
    LzmaDec_FreeProbs(&state.decoder, &s_SdkAllocator);
    SdkFree(nullptr, state.decoder.dic);
    LzmaDec_Construct(&state.decoder);
    state.decoder.dicBufSize = 0;
    state.initialized = false;
    state.dictionaryCap = 0;
}

// Called when the decoder has filled the dictionary: grows it towards the cap, keeping the
// bytes produced so far (nothing has wrapped yet, so they lie at its start). False when the
// allocation is refused.
bool GrowDictionary(DecompressorStreamState& state)
{
    CLzmaDec& decoder = state.decoder;
    const SizeT grown = std::min<SizeT>(decoder.dicBufSize * 2, state.dictionaryCap);
    Byte* bigger = static_cast<Byte*>(SdkAlloc(nullptr, grown));
    if (bigger == nullptr)
        return false;
    std::memcpy(bigger, decoder.dic, decoder.dicPos);
    SdkFree(nullptr, decoder.dic);
    decoder.dic = bigger;
    decoder.dicBufSize = grown;
    return true;
}
}

bool LzmaDecompressor::DecodeAll(const void* source, uint64_t& sourceLength, void* destination, uint64_t& destinationLength)
{
    if (sourceLength < kLzmaPropertiesSize)
    {
        sourceLength = 0;
        destinationLength = 0;
        return false;
    }
    const Byte* bytes = static_cast<const Byte*>(source);
    SizeT produced = static_cast<SizeT>(destinationLength);
    SizeT consumed = static_cast<SizeT>(sourceLength - kLzmaPropertiesSize);
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // Finishing at the destination's end makes the decoder look for an end mark once the output is
    // full: a stream that ends exactly there is complete, one that goes on fails as a data error.
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, bytes + kLzmaPropertiesSize, &consumed, bytes,
        static_cast<unsigned>(kLzmaPropertiesSize), LZMA_FINISH_END, &status, &s_SdkAllocator);
    // Output full before the stream ended: the whole buffer does not fit the destination.
    const bool outOfRoom = status == LZMA_STATUS_NOT_FINISHED && produced == static_cast<SizeT>(destinationLength);
    if (result != SZ_OK || outOfRoom)
    {
        sourceLength = 0;
        destinationLength = 0;
        return false;
    }
    sourceLength = consumed + kLzmaPropertiesSize;
    destinationLength = produced;
    return true;
}

bool LzmaDecompressor::OpenStreamState(DecompressorStreamState*& state)
{
    if (state == nullptr)
    {
        state = static_cast<DecompressorStreamState*>(
            AllocateWithLabelAndOptions(sizeof(DecompressorStreamState), 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        if (state == nullptr)
            return false;
        LzmaDec_Construct(&state->decoder);
        state->decoder.dicBufSize = 0;
        state->initialized = false;
        state->outputLimit = UINT64_MAX;
        state->dictionaryCap = 0;
        return true;
    }
    FreeDecoderTables(*state);
    state->outputLimit = UINT64_MAX;
    return true;
}

void LzmaDecompressor::LimitStreamOutput(DecompressorStreamState* state, uint64_t bytes)
{
    if (state != nullptr)
        state->outputLimit = bytes;
}

void LzmaDecompressor::FreeStreamState(DecompressorStreamState* state)
{
    if (state == nullptr)
        return;
    FreeDecoderTables(*state);
    FreeWithLabel(state, kMemFile);
}

bool LzmaDecompressor::DecodeStreamChunk(DecompressorStreamState* state, const void* source, uint64_t& sourceLength, void* destination,
    uint64_t& destinationLength, bool finish)
{
    const uint64_t sourceRoom = sourceLength;
    const uint64_t destinationRoom = destinationLength;
    sourceLength = 0;
    destinationLength = 0;
    if (state == nullptr)
        return false;

    const Byte* input = static_cast<const Byte*>(source);
    uint64_t consumed = 0;
    if (!state->initialized)
    {
        if (sourceRoom < kLzmaPropertiesSize)
            return false;
        // Properties: one byte of literal and position bits, then the little-endian dictionary size.
        Byte properties[kLzmaPropertiesSize];
        std::memcpy(properties, input, kLzmaPropertiesSize);
        uint32_t dictionary = 0;
        for (int i = 4; i >= 1; --i)
            dictionary = (dictionary << 8) | properties[i];
        if (dictionary > state->outputLimit)
        {
            const uint32_t capped = static_cast<uint32_t>(state->outputLimit);
            for (int i = 1; i <= 4; ++i)
                properties[i] = static_cast<Byte>(capped >> (8 * (i - 1)));
        }
        if (LzmaDec_AllocateProbs(&state->decoder, properties, static_cast<unsigned>(kLzmaPropertiesSize), &s_SdkAllocator) != SZ_OK)
            return false;
        state->dictionaryCap = state->decoder.prop.dicSize;
        const SizeT initial = std::min(kInitialDictionarySize, state->dictionaryCap);
        state->decoder.dic = static_cast<Byte*>(SdkAlloc(nullptr, initial));
        if (state->decoder.dic == nullptr)
            return false;
        state->decoder.dicBufSize = initial;
        LzmaDec_Init(&state->decoder);
        state->initialized = true;
        consumed = kLzmaPropertiesSize;
    }

    CLzmaDec& decoder = state->decoder;
    Byte* output = static_cast<Byte*>(destination);
    uint64_t produced = 0;
    while (produced < destinationRoom)
    {
        // A full dictionary grows until it reaches the cap, then wraps as a ring.
        if (decoder.dicPos == decoder.dicBufSize)
        {
            if (decoder.dicBufSize < state->dictionaryCap)
            {
                if (!GrowDictionary(*state))
                    return false;
            }
            else
                decoder.dicPos = 0;
        }
        const SizeT start = decoder.dicPos;
        const uint64_t wanted = destinationRoom - produced;
        SizeT limit = decoder.dicBufSize;
        ELzmaFinishMode mode = LZMA_FINISH_ANY;
        if (wanted <= decoder.dicBufSize - start)
        {
            limit = start + static_cast<SizeT>(wanted);
            mode = finish ? LZMA_FINISH_END : LZMA_FINISH_ANY;
        }
        SizeT inLength = static_cast<SizeT>(sourceRoom - consumed);
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SRes result = LzmaDec_DecodeToDic(&decoder, limit, input + consumed, &inLength, mode, &status);
        const SizeT outLength = decoder.dicPos - start;
        std::memcpy(output + produced, decoder.dic + start, outLength);
        consumed += inLength;
        produced += outLength;
        if (result != SZ_OK)
            return false;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // No progress with room left on both sides cannot change on another try.
        if (inLength == 0 && outLength == 0)
            break;
    }
    sourceLength = consumed;
    destinationLength = produced;
    return true;
}
