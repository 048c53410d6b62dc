#pragma once
// The sprite atlas asset: where sprites packed into shared textures find their pixels, keyed by
// each sprite's render-data key. It also stores its packed sprites, a list of names, its tag (the
// key under which the late-binding manager registers it) and a variant flag.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/NamedObject.h"

// The hash of a render-data key: the 128-bit hash of its 24 bytes (seeds 0), folded to 32 bits.
struct SpriteRenderDataKeyHash
{
    size_t operator()(const SpriteRenderDataKey& key) const;
};
struct SpriteRenderDataKeyEqual
{
    bool operator()(const SpriteRenderDataKey& a, const SpriteRenderDataKey& b) const;
};

class SpriteAtlas : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(SpriteAtlas)
public:
    using RenderDataMap = std::unordered_map<SpriteRenderDataKey, SpriteAtlasRenderData, SpriteRenderDataKeyHash, SpriteRenderDataKeyEqual>;

    SpriteAtlas(MemLabelId label, ObjectCreationMode mode);
    ~SpriteAtlas() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Null when the atlas holds nothing for the sprite's key.
    const SpriteAtlasRenderData* GetRenderDataForSprite(const Sprite& sprite) const;
    bool CanBindTo(const Sprite& sprite) const { return GetRenderDataForSprite(sprite) != nullptr; }

    // Inserting a key already present keeps the record stored first.
    bool AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasRenderData& data);
    const RenderDataMap& GetRenderDataMap() const { return m_RenderDataMap; }

    const core::string& GetTag() const { return m_Tag; }
    void SetTag(const char* tag) { m_Tag = tag; }

    dynamic_array<int32_t> m_PackedSprites{kMemDynamicArray};
    dynamic_array<core::string> m_PackedSpriteNamesToIndex{kMemDynamicArray};
    bool m_IsVariant = false;

private:
    RenderDataMap m_RenderDataMap;
    core::string m_Tag;
};

// Fills the sprites' atlas seam: render data comes from live atlases; finding atlases by tag goes to
// the late-binding manager.
void InstallSpriteAtlasServices();
