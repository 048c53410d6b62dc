#pragma once
// The fields a shader asset stores after those of its named-object base: the parsed description,
// the packed program data of every platform, the shaders it depends on, its non-modifiable
// textures by name and the baked flag. The packed data lives only during a read: as soon as it is
// read, the running device's entry is unpacked into the decompressed program data.
#include <cstdint>
#include <map>
#include <type_traits>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Shaders/SerializedMapTransfer.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderPlatformData.h"

inline constexpr const char* kStoredShaderReferenceTypeName = "PPtr<Shader>";
inline constexpr const char* kStoredTextureReferenceTypeName = "PPtr<Texture>";
using StoredShaderReference = StoredObjectReference<kStoredShaderReferenceTypeName>;
using StoredTextureReference = StoredObjectReference<kStoredTextureReferenceTypeName>;

// The five parallel arrays of packed program data; entry i is one platform.
struct ShaderPackedPlatforms
{
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};
};

struct StoredNonModifiableTexture
{
    core::string first;
    StoredTextureReference second;

    static const char* GetTypeString() { return "pair"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct ShaderStoredForm
{
    SerializedShader parsedForm;
    dynamic_array<StoredShaderReference> dependencies;
    std::map<core::string, StoredTextureReference> nonModifiableTextures;
    bool shaderIsBaked = false;
    // The running device's entry, unpacked: {N, N x (offset, length), blocks}.
    dynamic_array<uint8_t> decompressedProgramData;

    // The fields belong to the shader asset's own stored record.
    static const char* GetTypeString() { return "Shader"; }

    // The packed data is never kept, so it is written with no entries.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        ShaderPackedPlatforms none;
        TransferWithPackedPlatforms(transfer, none);
    }

    // The same fields with the packed arrays given: a writer that has packed data writes it; a
    // read leaves them released.
    template<class TTransfer>
    void TransferWithPackedPlatforms(TTransfer& transfer, ShaderPackedPlatforms& packed);

    bool operator==(const ShaderStoredForm& other) const;
};

// Unpacks the running device's entry of the packed data into destination.
void UnpackShaderPlatformData(const ShaderPackedPlatforms& packed, dynamic_array<uint8_t>& destination);

// The stored fields over separate places, so the shader asset can keep them apart: the parsed form
// goes away after its parse while the rest stays.
template<class TTransfer>
void TransferShaderStoredFields(TTransfer& transfer, SerializedShader& parsedForm, ShaderPackedPlatforms& packed,
    dynamic_array<uint8_t>& decompressedProgramData, dynamic_array<StoredShaderReference>& dependencies,
    std::map<core::string, StoredTextureReference>& nonModifiableTextures, bool& shaderIsBaked)
{
    transfer.Transfer(parsedForm, "m_ParsedForm");
    transfer.Transfer(packed.platforms, "platforms");
    transfer.Align();
    transfer.Transfer(packed.offsets, "offsets");
    transfer.Align();
    transfer.Transfer(packed.compressedLengths, "compressedLengths");
    transfer.Align();
    transfer.Transfer(packed.decompressedLengths, "decompressedLengths");
    transfer.Align();
    transfer.Transfer(packed.compressedBlob, "compressedBlob");
    transfer.Align();
    if constexpr (TTransfer::IsReading())
    {
        UnpackShaderPlatformData(packed, decompressedProgramData);
        packed = ShaderPackedPlatforms{};
    }
    transfer.Transfer(dependencies, "m_Dependencies");
    transfer.Align();

    dynamic_array<StoredNonModifiableTexture> pairs(kMemTempAlloc);
    if constexpr (!TTransfer::IsReading())
    {
        for (const auto& [name, texture] : nonModifiableTextures)
            pairs.push_back(StoredNonModifiableTexture{name, texture});
    }
    const bool texturesFound = TransferSerializedMap(transfer, pairs, "m_NonModifiableTextures");
    if constexpr (TTransfer::IsReading())
    {
        if (texturesFound)
        {
            // A name stored twice keeps its first texture.
            nonModifiableTextures.clear();
            for (const StoredNonModifiableTexture& pair : pairs)
                nonModifiableTextures.emplace(pair.first, pair.second);
        }
    }
    else if constexpr (!TTransfer::IsWriting())
    {
        // The reference walk may have changed the references in the pairs.
        nonModifiableTextures.clear();
        for (const StoredNonModifiableTexture& pair : pairs)
            nonModifiableTextures.emplace(pair.first, pair.second);
    }
    transfer.Transfer(shaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}

template<class TTransfer>
void ShaderStoredForm::TransferWithPackedPlatforms(TTransfer& transfer, ShaderPackedPlatforms& packed)
{
    TransferShaderStoredFields(transfer, parsedForm, packed, decompressedProgramData, dependencies, nonModifiableTextures, shaderIsBaked);
}
