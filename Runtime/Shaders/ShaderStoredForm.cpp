/*
 * Unpacks the running device's program data out of the parallel platform arrays, which the
 * stored-field transfer does on a read just before it releases them, and compares two stored forms
 * by content.
 */
#include "Runtime/Shaders/ShaderStoredForm.h"

void UnpackShaderPlatformData(const ShaderPackedPlatforms& packed, dynamic_array<uint8_t>& destination)
{
    if (packed.platforms.empty())
        return;
    // LZ4 blocks; the decoder is made for this read only.
    IDecompressor* decompressor = DecompressorForKind(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    const uint32_t index = FindShaderPlatformIndex(packed.platforms, GetRealDeviceTypeForShaders());
    // The index must fit all three arrays, which may differ in length; otherwise destination is
    // left as it was.
    if (index < packed.offsets.size() && index < packed.compressedLengths.size() && index < packed.decompressedLengths.size())
    {
        DecompressShaderPlatformData(*decompressor, packed.compressedBlob, destination, packed.decompressedLengths[index],
            packed.compressedLengths[index], packed.offsets[index]);
    }
    ORVAN_DELETE(decompressor, kMemTempAlloc);
}

bool ShaderStoredForm::operator==(const ShaderStoredForm& other) const
{
    // Comparing the sizes first keeps both walks below within the other form's containers.
    if (!(parsedForm == other.parsedForm) || shaderIsBaked != other.shaderIsBaked || dependencies.size() != other.dependencies.size() ||
        nonModifiableTextures.size() != other.nonModifiableTextures.size() || !SerializedArraysEqual(decompressedProgramData, other.decompressedProgramData))
        return false;
    for (size_t i = 0; i < dependencies.size(); ++i)
    {
        if (dependencies[i].instanceID != other.dependencies[i].instanceID)
            return false;
    }
    // Both maps are sorted by name, so equal maps match entry by entry in one parallel pass.
    auto theirs = other.nonModifiableTextures.begin();
    for (const auto& [name, texture] : nonModifiableTextures)
    {
        if (!(name == theirs->first) || texture.instanceID != theirs->second.instanceID)
            return false;
        ++theirs;
    }
    return true;
}
