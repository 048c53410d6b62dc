#pragma once
// The sprite asset: a rectangle of a texture with a pivot, a nine-slice border, a pixels-per-unit
// scale, optional physics outlines and bones, and the render data renderers draw. A sprite packed
// into an atlas takes its render data from the atlas when it loads. Objects drawing a sprite
// register as its users and are told when its render data changes or it goes away.
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RecycledIdAllocator.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

class Sprite;

// An object that draws a sprite. It links its node into the sprite's user list.
class SpriteUser
{
public:
    SpriteUser() : m_SpriteUserNode(this) {}
    virtual ~SpriteUser() = default;
    // Slot 0: the sprite is being destroyed (the node is unlinked right after).
    virtual void OnSpriteDestroyed(Sprite& sprite) = 0;
    // Slot 1: the sprite's render data changed (a new atlas).
    virtual void OnSpriteRenderDataChanged(Sprite& sprite) = 0;

    ListNode<SpriteUser>& GetSpriteUserNode() { return m_SpriteUserNode; }

private:
    ListNode<SpriteUser> m_SpriteUserNode;
};

// A sprite's entry in its atlas: the atlas's GUID and the sprite's 64-bit key.
struct SpriteRenderDataKey
{
    uint32_t guid[4] = {0, 0, 0, 0};
    int64_t id = 0;
};

struct SpriteBone
{
    core::string name{kMemString};
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 0};
    float length = 0.0f;
    int32_t parentId = 0;
};

// The render data an atlas keeps for one of its sprites.
struct SpriteAtlasRenderData
{
    int32_t texture = 0;
    int32_t alphaTexture = 0;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{0, 0};
    Vector4f uvTransform{0, 0, 0, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
};

// What sprites need of atlases, installed by the atlas module; without it no sprite is packed.
struct SpriteAtlasServices
{
    // The atlas (instance ID) that packs the sprite by one of its tags, or 0.
    int32_t (*findAtlasForSprite)(const Sprite& sprite) = nullptr;
    // False when the atlas does not resolve or holds nothing for the key.
    bool (*getRenderData)(int32_t atlas, const SpriteRenderDataKey& key, SpriteAtlasRenderData& out) = nullptr;
    // Hands a script-supplied atlas (instance ID, 0 for none) to the late-binding manager.
    void (*registerAtlas)(int32_t atlas) = nullptr;
};
SpriteAtlasServices& GetSpriteAtlasServices();

class Sprite : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Sprite)
public:
    Sprite(MemLabelId label, ObjectCreationMode mode);
    ~Sprite() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    AABB CalculateBounds(bool flipX, bool flipY, bool ignoreOffset) const;
    // In pixels: left, bottom, right, top.
    Vector4f GetPadding() const;
    // (x min, y min, x max, y max) in texture space; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;

    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    void SetRenderDataKey(const SpriteRenderDataKey& key) { m_RenderDataKey = key; }
    void SetAtlas(int32_t atlas);
    int32_t GetAtlas() const { return m_SpriteAtlas; }
    // Copies the atlas's render data for this sprite; with searchByTags an unset atlas is looked
    // for among those the sprite's tags name.
    void LoadAtlasRenderData(bool searchByTags);

    // The render data's two update flags are its UVs-dirty and upload-dirty bytes: set means the
    // UVs and the device buffers must be made again.
    // With a texture that resolves, or settings that allow drawing without one: the UVs are made
    // for m_Pivot and m_Rect when dirty and, with apply, the device buffers rebuilt. False, and
    // nothing done, otherwise.
    bool UpdateRenderData(bool apply);
    // True while UVs have been made but the device buffers were not rebuilt from them.
    bool NeedsRenderDataUpdate() const { return m_RD.IsUVsDirty() == 0 && m_RD.IsUploadDirty() != 0; }
    // After new mesh data was put into the render data: both flags set, so the next preparation
    // makes its UVs and buffers.
    void MarkRenderDataApplied() { m_RD.MarkForRefresh(); }

    void AddUser(SpriteUser& user) { m_Users.push_back(user.GetSpriteUserNode()); }
    static void RemoveUser(SpriteUser& user) { user.GetSpriteUserNode().RemoveFromList(); }

    // The physics outline in local units: a polygon sprite's mesh boundary (one path), else the
    // outlines of its texture pixels whose alpha is above alphaThreshold (a negative extrude
    // takes m_Extrude); see GenerateSpriteOutlineFromPixels.
    void GenerateOutline(float alphaThreshold, bool detectHoles, std::vector<dynamic_array<Vector2f>>& paths, int extrude, float detail) const;

    // 0 until awakened; from the "SpriteIDGenerator".
    uint32_t GetSpriteID() const { return m_SpriteID; }

    Rectf m_Rect{0, 0, 0, 0};
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    Vector2f m_Pivot{0, 0};
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    dynamic_array<core::string> m_AtlasTags;
    std::vector<dynamic_array<Vector2f>> m_PhysicsShape;
    dynamic_array<SpriteBone> m_Bones{kMemDynamicArray};

private:
    // A scale of zero or less cannot place the sprite: the load is refused with an error.
    void CheckPixelsToUnits();

    SpriteRenderData m_RD;
    List<SpriteUser> m_Users;
    SpriteRenderDataKey m_RenderDataKey;
    int32_t m_SpriteAtlas = 0;
    uint32_t m_SpriteID = 0;
};

// The run-time static "SpriteIDGenerator" of area "Rendering" (label "Resource").
RecycledIdAllocator& GetSpriteIDGenerator();
