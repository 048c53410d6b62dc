#pragma once
// LZMA streams as the LZMA SDK writes them: 5 property bytes, then the compressed data. Every
// allocation of the SDK goes through the File label.
#include "Runtime/Compression/Decompressor.h"

class LzmaDecompressor : public IDecompressor
{
public:
    int KindOf() const override { return kCompressionLzma; }
    // A source too short to hold the properties is refused before anything is decoded.
    bool DecodeAll(const void* source, uint64_t& sourceLength, void* destination, uint64_t& destinationLength) override;
    bool OpenStreamState(DecompressorStreamState*& state) override;
    void FreeStreamState(DecompressorStreamState* state) override;
    // The dictionary is capped at the limit: the decoder never looks further back than the
    // output it has produced, so a larger one (up to 4 GiB, from the properties) is never used.
    // Below the cap it starts small and grows with the output, so a stream that claims much and
    // produces little costs little; a growth the allocator refuses fails the decode.
    void LimitStreamOutput(DecompressorStreamState* state, uint64_t bytes) override;
    // The first call of a stream must bring at least the 5 property bytes.
    bool DecodeStreamChunk(DecompressorStreamState* state, const void* source, uint64_t& sourceLength, void* destination,
        uint64_t& destinationLength, bool finish) override;
};
