#pragma once
// LZ4 blocks, written by the fast or the high-compression coder alike. LZ4 blocks are never
// decoded incrementally.
#include "Runtime/Compression/Decompressor.h"

// The codec takes signed 32-bit sizes.
constexpr uint64_t kLz4MaxDecodeLength = 2147483646;

class Lz4Decompressor : public IDecompressor
{
public:
    int KindOf() const override { return kCompressionLz4; }
    // The source length is left as given.
    bool DecodeAll(const void* source, uint64_t& sourceLength, void* destination, uint64_t& destinationLength) override;
    bool OpenStreamState(DecompressorStreamState*&) override { return false; }
    void FreeStreamState(DecompressorStreamState*) override {}
    bool DecodeStreamChunk(DecompressorStreamState*, const void*, uint64_t&, void*, uint64_t&, bool) override { return false; }
};
