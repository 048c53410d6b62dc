// The decompressors. Input: one byte choosing the codec (LZMA, LZ4, LZ4HC) and the decoding (whole
// buffer or a stream in small chunks), four bytes of destination room (little-endian, at most
// 1 MB), then the compressed bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

namespace
{
constexpr uint32_t kMaxDestination = 1u << 20;

void DecodeInChunks(IDecompressor& decompressor, const uint8_t* source, size_t sourceSize, std::vector<uint8_t>& destination, size_t chunk)
{
    DecompressorStreamState* state = nullptr;
    if (!decompressor.OpenStreamState(state))
        return;
    // As the archive's block cache does: a stream never needs more history than its output.
    decompressor.LimitStreamOutput(state, destination.size());
    size_t in = 0, out = 0;
    while (true)
    {
        uint64_t sourceLength = std::min(chunk, sourceSize - in);
        uint64_t destinationLength = std::min(chunk, destination.size() - out);
        const bool finish = in + sourceLength == sourceSize;
        if (!decompressor.DecodeStreamChunk(state, source + in, sourceLength, destination.data() + out, destinationLength, finish))
            break;
        if (sourceLength == 0 && destinationLength == 0)
            break;
        in += sourceLength;
        out += destinationLength;
    }
    decompressor.FreeStreamState(state);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    if (size < 5)
        return 0;
    const int kind = 1 + data[0] % 3;
    const bool streamed = (data[0] & 0x80) != 0;
    uint32_t room = 0;
    std::memcpy(&room, data + 1, 4);
    room %= kMaxDestination + 1;
    const uint8_t* source = data + 5;
    const size_t sourceSize = size - 5;

    orvan::fuzz::QuietLog quiet;
    IDecompressor* decompressor = DecompressorForKind(kind, kMemTempAlloc);
    if (decompressor == nullptr)
        return 0;
    // An exact-size heap copy, so a read past the source's end is caught.
    std::vector<uint8_t> input(source, source + sourceSize);
    std::vector<uint8_t> destination(room);
    if (streamed)
    {
        DecodeInChunks(*decompressor, input.data(), input.size(), destination, 1 + data[1] % 64);
    }
    else
    {
        uint64_t sourceLength = input.size();
        uint64_t destinationLength = destination.size();
        decompressor->DecodeAll(input.data(), sourceLength, destination.data(), destinationLength);
    }
    ORVAN_DELETE(decompressor, kMemTempAlloc);
    return 0;
}
