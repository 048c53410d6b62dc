#pragma once
// The program data a stored shader carries for several platforms, each packed separately with LZ4:
// which platform the running device needs, unpacking that one entry, and finding a program block
// in the unpacked data {N, N x (offset, length), blocks}.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class IDecompressor;

constexpr int kShaderDeviceTypeCount = 24;
// Device types the table does not map to a platform of their own.
constexpr uint32_t kShaderPlatformUnknown = 21;
// The device type with no real graphics device behind it.
constexpr int kShaderNullDeviceType = 4;

uint32_t GetShaderPlatformForDeviceType(int deviceType);
// The device type of the real graphics device (the null device type when there is none).
int GetRealDeviceTypeForShaders();

// The entry to unpack for the device type: the first entry of its platform; the first entry,
// silently, on the null device; otherwise the first entry after logging
// "Desired shader compiler platform %u is not available in shader blob".
uint32_t FindShaderPlatformIndex(const dynamic_array<uint32_t>& platforms, int deviceType);

// Unpacks one entry into destination. Nothing changes when a length is 0 or the packed range is
// not inside blob. The unpacked size is capped at what LZ4 can produce from the packed bytes; a
// failed or short decode, or data whose block table does not fit, empties destination and logs.
void DecompressShaderPlatformData(IDecompressor& decompressor, const dynamic_array<uint8_t>& blob, dynamic_array<uint8_t>& destination,
    uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset);

// True when the data holds a block table whose entries all lie inside it.
bool IsShaderProgramDataWellFormed(const uint8_t* data, size_t size);
// Block k of unpacked program data; false when the data is empty or k is not below N.
bool GetShaderProgramDataBlock(const dynamic_array<uint8_t>& data, uint32_t index, const uint8_t** outStart, size_t* outLength);
