/*
 * Turns a shader's packed per-platform data into program blocks that can be read by index. A
 * device type is first mapped to a platform number, which picks an entry of the shader's platform
 * list. That entry's byte range is then unpacked with LZ4 and its block table is checked before
 * the data is kept. Lengths and offsets come from stored data, so they are compared in 64 bits
 * before memory is touched.
 */
#include "Runtime/Shaders/ShaderPlatformData.h"

#include <cstring>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Compression/Lz4Decompressor.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Indexed by device type, so the order of the entries matters. Types 2 and 18 share platform 4;
// type 11 gives 9.
constexpr uint32_t kPlatformByDeviceType[kShaderDeviceTypeCount] = {
    21, 21, 4, 21, 21, 21, 21, 21, 5, 21, 21, 9, 21, 11, 12, 21, 14, 15, 4, 21, 21, 18, 19, 20,
};

// LZ4 never expands a packed byte into more than 255 bytes.
constexpr uint64_t kLz4MaxExpansion = 255;

// Copying the bytes allows a word to start at an unaligned address; the value is read in the
// machine's own byte order.
uint32_t ReadWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
}

uint32_t GetShaderPlatformForDeviceType(int deviceType)
{
    // Both ends are tested because the type is a signed int used as an array index.
    if (deviceType < 0 || deviceType >= kShaderDeviceTypeCount)
        return kShaderPlatformUnknown;
    return kPlatformByDeviceType[deviceType];
}

int GetRealDeviceTypeForShaders()
{
    const GfxDevice* device = GetBackendDevicePointer();
    return device != nullptr ? static_cast<int>(device->GetRenderer()) : kShaderNullDeviceType;
}

uint32_t FindShaderPlatformIndex(const dynamic_array<uint32_t>& platforms, int deviceType)
{
    // The table would give 21 for this type, so without the early return a null device would
    // search for that platform and log an error.
    if (deviceType == kShaderNullDeviceType)
        return 0;
    const uint32_t platform = GetShaderPlatformForDeviceType(deviceType);
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == platform)
            return static_cast<uint32_t>(i);
    }
    // Index 0 is also the answer for an empty list, so callers can't take the result as proof that
    // an entry exists.
    ErrorString(FormatString("Desired shader compiler platform %u is not available in shader blob", platform).c_str());
    return 0;
}

bool IsShaderProgramDataWellFormed(const uint8_t* data, size_t size)
{
    if (size < 4)
        return false;
    // Widened to 64 bits so that 8 * count can't wrap for a huge stored count.
    const uint64_t count = ReadWord(data);
    if (4 + 8 * count > size)
        return false;
    for (uint64_t k = 0; k < count; ++k)
    {
        const uint64_t start = ReadWord(data + 4 + 8 * k);
        const uint64_t length = ReadWord(data + 8 + 8 * k);
        // Offsets count from the start of the data, not from the end of the table. With 20 bytes
        // and two entries the table fills everything, and an entry (20, 0) still passes as an
        // empty block.
        if (start + length > size)
            return false;
    }
    return true;
}

void DecompressShaderPlatformData(IDecompressor& decompressor, const dynamic_array<uint8_t>& blob, dynamic_array<uint8_t>& destination,
    uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset)
{
    if (compressedLength == 0 || decompressedLength == 0)
        return;
    if (static_cast<uint64_t>(offset) + compressedLength > blob.size())
        return;
    // The product is 64-bit because the constant is. Ten packed bytes may claim at most 2550
    // unpacked ones; the test comes before the allocation, so a damaged length can't request a
    // huge buffer.
    if (decompressedLength > kLz4MaxDecodeLength || decompressedLength > compressedLength * kLz4MaxExpansion)
    {
        ErrorString(FormatString("Shader program data claims %u bytes from %u packed bytes; it is not unpacked", decompressedLength, compressedLength).c_str());
        destination.clear_dealloc();
        return;
    }
    if (destination.capacity() < decompressedLength)
        destination.reserve(decompressedLength);
    destination.resize_uninitialized(decompressedLength);
    uint64_t sourceLength = compressedLength;
    uint64_t written = decompressedLength;
    const bool decoded = decompressor.DecodeAll(blob.data() + offset, sourceLength, destination.data(), written);
    // A decode that succeeds but yields fewer bytes is rejected too, since the rest of the
    // uninitialized buffer would hold garbage.
    if (!decoded || written != decompressedLength)
    {
        ErrorString(FormatString("Shader program data could not be unpacked (%llu of %u bytes)", static_cast<unsigned long long>(decoded ? written : 0),
            decompressedLength).c_str());
        destination.clear_dealloc();
        return;
    }
    if (!IsShaderProgramDataWellFormed(destination.data(), destination.size()))
    {
        ErrorString("Shader program data has a damaged block table; it is dropped");
        destination.clear_dealloc();
    }
}

bool GetShaderProgramDataBlock(const dynamic_array<uint8_t>& data, uint32_t index, const uint8_t** outStart, size_t* outLength)
{
    if (data.size() < 4)
        return false;
    const uint64_t count = ReadWord(data.data());
    // Entry k ends at byte 4 + 8 * (k + 1), so index 2 needs at least 28 bytes. The outputs are
    // written only on success.
    if (index >= count || 4 + 8 * (static_cast<uint64_t>(index) + 1) > data.size())
        return false;
    const uint64_t start = ReadWord(data.data() + 4 + 8 * static_cast<uint64_t>(index));
    const uint64_t length = ReadWord(data.data() + 8 + 8 * static_cast<uint64_t>(index));
    if (start + length > data.size())
        return false;
    *outStart = data.data() + start;
    *outLength = static_cast<size_t>(length);
    return true;
}
