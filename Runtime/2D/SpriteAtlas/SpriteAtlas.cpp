#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"

#include <cstring>
#include <type_traits>

#include "Runtime/2D/SpriteAtlas/SpriteAtlasManager.h"
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace sprite_atlas_detail
{
void InitializeSpriteAtlasClass();
void CleanupSpriteAtlasClass();
}
ORVAN_IMPLEMENT_CLASS(SpriteAtlas, &sprite_atlas_detail::InitializeSpriteAtlasClass, nullptr, &sprite_atlas_detail::CleanupSpriteAtlasClass)

namespace sprite_atlas_detail
{
constexpr uint32_t kAtlasVectorMetaFlag = 0x200000;
const char* const kAtlasGuidFieldNames[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};
const char* const kPackedSpriteTypeName = "PPtr<Sprite>";
using PackedSpriteReference = StoredObjectReference<kPackedSpriteTypeName>;

// One stored record of the render-data map: the key pair and the sprite's packing data.
struct AtlasMapEntry
{
    SpriteRenderDataKey key;
    SpriteAtlasRenderData data;

    static const char* GetTypeString() { return "pair"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
            DescribeEntry(transfer);
        else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
            ConvertEntry(transfer);
        else
            StreamEntry(transfer);
    }

    template<class TTransfer>
    void StreamEntry(TTransfer& transfer)
    {
        for (uint32_t& word : key.guid)
            transfer.Transfer(word, "data");
        transfer.Transfer(key.id, "second");
        TransferPPtr(transfer, data.texture, "texture", "PPtr<Texture2D>");
        TransferPPtr(transfer, data.alphaTexture, "alphaTexture", "PPtr<Texture2D>");
        transfer.Transfer(data.textureRect.x, "x");
        transfer.Transfer(data.textureRect.y, "y");
        transfer.Transfer(data.textureRect.width, "width");
        transfer.Transfer(data.textureRect.height, "height");
        TransferVector2f(transfer, data.textureRectOffset, "textureRectOffset");
        TransferVector2f(transfer, data.atlasRectOffset, "atlasRectOffset");
        TransferVector4f(transfer, data.uvTransform, "uvTransform");
        transfer.Transfer(data.downscaleMultiplier, "downscaleMultiplier");
        transfer.Transfer(data.settingsRaw, "settingsRaw");
    }

    void DescribeEntry(TypeTreeBuilderTransfer& transfer)
    {
        transfer.BeginField("first", "pair", &key, 0);
        transfer.BeginField("first", "GUID", &key.guid, 0);
        for (const char* name : kAtlasGuidFieldNames)
            transfer.TransferValue(name, "unsigned int", nullptr, 4, 0);
        transfer.EndField();
        transfer.TransferValue("second", "SInt64", nullptr, 8, 0);
        transfer.EndField();
        transfer.BeginField("second", "SpriteAtlasData", &data, 0);
        TransferPPtr(transfer, data.texture, "texture", "PPtr<Texture2D>");
        TransferPPtr(transfer, data.alphaTexture, "alphaTexture", "PPtr<Texture2D>");
        transfer.BeginField("textureRect", "Rectf", &data.textureRect, 0);
        transfer.SetVersion(2);
        for (const char* name : {"x", "y", "width", "height"})
            transfer.TransferValue(name, "float", nullptr, 4, 0);
        transfer.EndField();
        TransferVector2f(transfer, data.textureRectOffset, "textureRectOffset", kAtlasVectorMetaFlag);
        TransferVector2f(transfer, data.atlasRectOffset, "atlasRectOffset", kAtlasVectorMetaFlag);
        TransferVector4f(transfer, data.uvTransform, "uvTransform", kAtlasVectorMetaFlag);
        transfer.Transfer(data.downscaleMultiplier, "downscaleMultiplier");
        transfer.Transfer(data.settingsRaw, "settingsRaw");
        transfer.EndField();
    }

    void ConvertEntry(ConvertingReadTransfer& transfer)
    {
        if (transfer.BeginField("first", "pair", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            if (transfer.BeginField("first", "GUID", true) != ConvertingReadTransfer::kFieldAbsent)
            {
                for (int i = 0; i < 4; ++i)
                    transfer_detail::ReadStoredValue(transfer, kAtlasGuidFieldNames[i], "unsigned int", key.guid[i]);
                transfer.EndField();
            }
            transfer_detail::ReadStoredValue(transfer, "second", "SInt64", key.id);
            transfer.EndField();
        }
        if (transfer.BeginField("second", "SpriteAtlasData", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        TransferPPtr(transfer, data.texture, "texture", "PPtr<Texture2D>");
        TransferPPtr(transfer, data.alphaTexture, "alphaTexture", "PPtr<Texture2D>");
        if (transfer.BeginField("textureRect", "Rectf", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            transfer_detail::ReadStoredValue(transfer, "x", "float", data.textureRect.x);
            transfer_detail::ReadStoredValue(transfer, "y", "float", data.textureRect.y);
            transfer_detail::ReadStoredValue(transfer, "width", "float", data.textureRect.width);
            transfer_detail::ReadStoredValue(transfer, "height", "float", data.textureRect.height);
            transfer.EndField();
        }
        TransferVector2f(transfer, data.textureRectOffset, "textureRectOffset");
        TransferVector2f(transfer, data.atlasRectOffset, "atlasRectOffset");
        TransferVector4f(transfer, data.uvTransform, "uvTransform");
        transfer_detail::ReadStoredValue(transfer, "downscaleMultiplier", "float", data.downscaleMultiplier);
        transfer_detail::ReadStoredValue(transfer, "settingsRaw", "unsigned int", data.settingsRaw);
        transfer.EndField();
    }
};

void ReadPackedSprites(ConvertingReadTransfer& transfer, dynamic_array<int32_t>& sprites)
{
    if (transfer.BeginField("m_PackedSprites", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ConvertingReadArray(
        transfer, sprites.size(), kPackedSpriteTypeName, 0, [&sprites](size_t n) { return sprites.resize_initialized(n, true); },
        [&sprites](int32_t i) -> void* { return &sprites[static_cast<size_t>(i)]; },
        [&sprites, &transfer](int32_t i) { ReadOpenObjectReference(transfer, sprites[static_cast<size_t>(i)]); });
    transfer.EndField();
}
}

size_t SpriteRenderDataKeyHash::operator()(const SpriteRenderDataKey& key) const
{
    uint8_t bytes[24];
    std::memcpy(bytes, key.guid, 16);
    std::memcpy(bytes + 16, &key.id, 8);
    uint64_t h1 = 0;
    uint64_t h2 = 0;
    ComputeHash128(bytes, sizeof(bytes), &h1, &h2);
    return static_cast<uint32_t>(h1) ^ static_cast<uint32_t>(h1 >> 32) ^ static_cast<uint32_t>(h2) ^ static_cast<uint32_t>(h2 >> 32);
}

bool SpriteRenderDataKeyEqual::operator()(const SpriteRenderDataKey& a, const SpriteRenderDataKey& b) const
{
    return std::memcmp(a.guid, b.guid, sizeof(a.guid)) == 0 && a.id == b.id;
}

SpriteAtlas::SpriteAtlas(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

SpriteAtlas::~SpriteAtlas() = default;

const SpriteAtlasRenderData* SpriteAtlas::GetRenderDataForSprite(const Sprite& sprite) const
{
    const auto found = m_RenderDataMap.find(sprite.GetRenderDataKey());
    return found != m_RenderDataMap.end() ? &found->second : nullptr;
}

bool SpriteAtlas::AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasRenderData& data)
{
    return m_RenderDataMap.emplace(key, data).second;
}

void SpriteAtlas::TransferWrite(StreamWriteTransfer& transfer)
{
    using namespace sprite_atlas_detail;
    NamedObject::TransferWrite(transfer);
    transfer.WriteInt32(static_cast<int32_t>(m_PackedSprites.size()));
    for (int32_t& sprite : m_PackedSprites)
        TransferPPtr(transfer, sprite, "data", kPackedSpriteTypeName);
    transfer.Align();
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    transfer.Align();
    transfer.WriteInt32(static_cast<int32_t>(m_RenderDataMap.size()));
    for (const auto& [key, data] : m_RenderDataMap)
    {
        AtlasMapEntry entry{key, data};
        entry.StreamEntry(transfer);
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant");
    transfer.Align();
}

void SpriteAtlas::TransferRead(StreamReadTransfer& transfer)
{
    using namespace sprite_atlas_detail;
    NamedObject::TransferRead(transfer);
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 12) || !m_PackedSprites.resize_initialized(static_cast<size_t>(count), true))
    {
        transfer.MarkFailed();
        return;
    }
    for (int32_t& sprite : m_PackedSprites)
        TransferPPtr(transfer, sprite, "data", kPackedSpriteTypeName);
    transfer.Align();
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    transfer.Align();
    m_RenderDataMap.clear();
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 88))
    {
        transfer.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
    {
        AtlasMapEntry entry;
        entry.StreamEntry(transfer);
        AddRenderData(entry.key, entry.data);
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant");
    transfer.Align();
}

void SpriteAtlas::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    for (int32_t& sprite : m_PackedSprites)
        transfer.TransferReference(sprite, 0, nullptr);
    for (auto& entry : m_RenderDataMap)
    {
        transfer.TransferReference(entry.second.texture, 0, nullptr);
        transfer.TransferReference(entry.second.alphaTexture, 0, nullptr);
    }
}

void SpriteAtlas::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    using namespace sprite_atlas_detail;
    NamedObject::TransferTypeTree(transfer);
    transfer.TransferContainer("m_PackedSprites", "vector", &m_PackedSprites, 0, [&transfer]() {
        PackedSpriteReference element;
        transfer.Transfer(element, "data");
    });
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    transfer.TransferContainer("m_RenderDataMap", "map", &m_RenderDataMap, 0, [&transfer]() {
        AtlasMapEntry element;
        transfer.Transfer(element, "data");
    });
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant");
    transfer.Align();
}

void SpriteAtlas::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using namespace sprite_atlas_detail;
    NamedObject::TransferConvertingRead(transfer);
    ReadPackedSprites(transfer, m_PackedSprites);
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    if (transfer.BeginField("m_RenderDataMap", "map", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        // Stored pairs go in in stream order, so of two equal keys the first wins.
        dynamic_array<AtlasMapEntry> entries(kMemTempAlloc);
        transfer_detail::ConvertingReadArray(
            transfer, 0, "pair", 0, [&entries](size_t n) { return entries.resize_initialized(n, true); },
            [&entries](int32_t i) -> void* { return &entries[static_cast<size_t>(i)]; },
            [&entries, &transfer](int32_t i) { entries[static_cast<size_t>(i)].ConvertEntry(transfer); });
        m_RenderDataMap.clear();
        for (const AtlasMapEntry& entry : entries)
            AddRenderData(entry.key, entry.data);
        transfer.EndField();
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant");
}

namespace sprite_atlas_detail
{
bool GetAtlasRenderDataForKey(int32_t atlas, const SpriteRenderDataKey& key, SpriteAtlasRenderData& out)
{
    const SpriteAtlas* found = dynamic_cast<const SpriteAtlas*>(InstanceIdToObject(atlas));
    if (found == nullptr)
        return false;
    const auto entry = found->GetRenderDataMap().find(key);
    if (entry == found->GetRenderDataMap().end())
        return false;
    out = entry->second;
    return true;
}

void RegisterLateAtlas(int32_t atlas)
{
    GetSpriteAtlasManager().Register(atlas);
}

void InitializeSpriteAtlasClass()
{
    InstallSpriteAtlasServices();
    CreateSpriteAtlasManager();
}

void CleanupSpriteAtlasClass()
{
    DestroySpriteAtlasManager();
    GetSpriteAtlasServices() = SpriteAtlasServices{};
}

int32_t FindAtlasByTags(const Sprite& sprite)
{
    const SpriteAtlas* atlas = GetSpriteAtlasManager().FindAtlasForSprite(sprite.GetInstanceID());
    return atlas != nullptr ? atlas->GetInstanceID() : 0;
}
}

void InstallSpriteAtlasServices()
{
    SpriteAtlasServices& services = GetSpriteAtlasServices();
    services.getRenderData = &sprite_atlas_detail::GetAtlasRenderDataForKey;
    services.findAtlasForSprite = &sprite_atlas_detail::FindAtlasByTags;
    services.registerAtlas = &sprite_atlas_detail::RegisterLateAtlas;
}
