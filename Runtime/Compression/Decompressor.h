#pragma once
// One interface for every codec of compressed engine data. Decompressor objects hold no state, so
// one object may decode on several threads at once; incremental decoding keeps its state in a
// stream state that belongs to one caller at a time.
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

enum CompressionKind : int
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3,
    // Kinds from here on are refused.
    kCompressionKindCount = 4,
};

// Bytes of the LZMA properties that begin every LZMA stream.
constexpr uint64_t kLzmaPropertiesSize = 5;

// The decoder state of one incremental decode; what it holds is the codec's business.
struct DecompressorStreamState;

class IDecompressor
{
public:
    IDecompressor() = default;
    IDecompressor(const IDecompressor&) = delete;
    IDecompressor& operator=(const IDecompressor&) = delete;
    virtual ~IDecompressor() = default;

    virtual int KindOf() const = 0;
    // Decodes one whole compressed buffer. On entry destinationLength is the room available, on
    // return the bytes produced; sourceLength returns the bytes consumed.
    virtual bool DecodeAll(const void* source, uint64_t& sourceLength, void* destination, uint64_t& destinationLength) = 0;
    // Makes a stream state (state null) or resets the given one for a new stream.
    virtual bool OpenStreamState(DecompressorStreamState*& state) = 0;
    // Null is allowed.
    virtual void FreeStreamState(DecompressorStreamState* state) = 0;
    // The stream opened in state produces at most this many bytes. A codec that keeps a history
    // of its output sizes it from this rather than from what the stream's own header claims.
    virtual void LimitStreamOutput(DecompressorStreamState*, uint64_t) {}
    // Decodes as much as fits; both lengths return what was consumed and produced. finish says
    // the source holds the stream's last bytes and the destination reaches its end.
    virtual bool DecodeStreamChunk(DecompressorStreamState* state, const void* source, uint64_t& sourceLength, void* destination,
        uint64_t& destinationLength, bool finish) = 0;
};

// The decompressor of a kind, allocated with label (destroy it with ORVAN_DELETE and the same
// label). Null for kind 0 (nothing to decode) and, with a logged error, for a kind not supported.
IDecompressor* DecompressorForKind(int kind, MemLabelId label);
