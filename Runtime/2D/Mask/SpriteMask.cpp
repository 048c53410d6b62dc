/*
 * Keeps a mask's sprite, shader properties, local bounds and two sorting ranges in step. The
 * sprite is stored as an instance id; a new id goes through OnSpriteChanged, which fills the
 * property sheet and then moves the cached pointer, the bounds and the user registration to the
 * resolved sprite. Changes to layer, order or the custom-range flag end in UpdateSortingKey, which
 * clamps the back point and rebuilds both keys. The node code later takes key and group word
 * together through GetSortingData.
 */
#include "Runtime/2D/Mask/SpriteMask.h"

#include <algorithm>

#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Cameras/SortingGroupManager.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

ORVAN_IMPLEMENT_CLASS(SpriteMask, &SpriteMask::InitializeClass, nullptr, &SpriteMask::CleanupClass)

namespace sprite_mask_detail
{
// All 20 id bits set. The default group word 0xFFFFF000 shifted right by 12 gives this value, so a
// fresh range counts as being in no group.
constexpr uint32_t kNoSortingGroup = 0xFFFFFu;

struct SpriteMaskPropertyNames
{
    FastPropertyName mainTex;
    FastPropertyName cutoff;
};
const SpriteMaskPropertyNames& MaskNames()
{
    static const SpriteMaskPropertyNames names = [] {
        SpriteMaskPropertyNames made;
        InitFastPropertyName(made.mainTex, "_MainTex");
        InitFastPropertyName(made.cutoff, "_Cutoff");
        return made;
    }();
    return names;
}

Sprite* ResolveMaskSprite(int32_t instanceID)
{
    // Id 0 means no sprite. An id whose object is gone or is not a Sprite also ends as null, so
    // callers need one test.
    return instanceID != 0 ? dynamic_cast<Sprite*>(InstanceIdToObject(instanceID)) : nullptr;
}
}

SpriteMask::SpriteMask(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererSpriteMask)
{
    m_RendererData.transformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

SpriteMask::~SpriteMask()
{
    Sprite::RemoveUser(*this);
}

void SpriteMask::CleanupBeforeDestroy()
{
    Sprite::RemoveUser(*this);
    m_CachedSprite = nullptr;
    Renderer::CleanupBeforeDestroy();
}

void SpriteMask::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // With bit 0x20 in the mode the base awake is all that runs: no property sheet and no cached
    // sprite.
    if ((static_cast<int>(mode) & 0x20) != 0)
        return;
    UpdatePropertySheet();
    RefreshCachedSprite(true);
}

void SpriteMask::CheckConsistency()
{
    Renderer::CheckConsistency();
    m_MaskAlphaCutoff = std::min(std::max(m_MaskAlphaCutoff, 0.0f), 1.0f);
    ClampSortingRange();
}

void SpriteMask::Reset()
{
    Renderer::Reset();
    m_Sprite = 0;
    m_MaskAlphaCutoff = 0.2f;
    m_CachedSprite = nullptr;
}

void SpriteMask::ResetWithContext()
{
    Renderer::ResetWithContext();
    SetMaterialCount(1);
    SetMaterialID(GetSpriteMaskMaterialID(), 0);
    // The flag is cleared before the keys are rebuilt, so that UpdateSortingKey takes the
    // full-range branch.
    if (m_IsCustomRangeActive != 0)
    {
        m_IsCustomRangeActive = 0;
        UpdateSortingKey();
    }
    const TagManager* tags = GetTagManager();
    const int32_t defaultLayer = tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName("Default")) : 0;
    // Front goes first because of the clamp. With the front at layer -2, setting the back to 0
    // first would pull it down to -2, and raising the front afterwards would not lift it again.
    SetRangeSortingLayerID(kFrontRange, defaultLayer);
    SetRangeSortingOrder(kFrontRange, 0);
    SetRangeSortingLayerID(kBackRange, defaultLayer);
    SetRangeSortingOrder(kBackRange, 0);
    m_SpriteSortPoint = 0;
}

void SpriteMask::SetCustomRangeActive(bool active)
{
    m_IsCustomRangeActive = active ? 1 : 0;
    UpdateSortingKey();
}

void SpriteMask::ClampSortingRange()
{
    // Front layer 2 order 5 with back layer 3 order 9 becomes back layer 2 order 5. A back point
    // on a lower layer keeps its order, since the layer already puts it behind.
    m_BackSortingLayer = std::min(m_FrontSortingLayer, m_BackSortingLayer);
    if (m_BackSortingLayer == m_FrontSortingLayer)
        m_BackSortingOrder = std::min(m_FrontSortingOrder, m_BackSortingOrder);
}

void SpriteMask::UpdateSortingKey()
{
    Renderer::UpdateSortingKey();
    ClampSortingRange();
    if (m_IsCustomRangeActive != 0)
    {
        Range(kFrontRange).sortingKey = ComputeSortingKey(m_FrontSortingLayer, m_FrontSortingOrder);
        Range(kBackRange).sortingKey = ComputeSortingKey(m_BackSortingLayer, m_BackSortingOrder);
    }
    else
    {
        // Without a custom range the two keys are the ends of the unsigned 32-bit range, so any
        // other key falls between them.
        Range(kFrontRange).sortingKey = 0xFFFFFFFFu;
        Range(kBackRange).sortingKey = 0u;
    }
    // The group manager is asked again only if at least one range is already in a group.
    if (GetSortingGroupID(kBackRange) != sprite_mask_detail::kNoSortingGroup || GetSortingGroupID(kFrontRange) != sprite_mask_detail::kNoSortingGroup)
    {
        if (SortingGroupManager* groups = GetSortingGroupManager())
            groups->UpdateRendererSortingGroup(*this, GetGameObjectPtr());
    }
}

uint32_t SpriteMask::GetSortingGroupID(int32_t range) const
{
    // The group id is the upper 20 bits and the order the lower 12: word 0x00005003 is id 5, order
    // 3.
    return Range(range).sortingGroupWord >> 12;
}

void SpriteMask::SetSortingGroupID(uint32_t id, int32_t range)
{
    SortingRange& r = Range(range);
    r.sortingGroupWord = (r.sortingGroupWord & 0xFFFu) | (id << 12);
}

uint32_t SpriteMask::GetSortingGroupOrder(int32_t range) const
{
    return Range(range).sortingGroupWord & 0xFFFu;
}

void SpriteMask::SetSortingGroupOrder(uint32_t order, int32_t range)
{
    SortingRange& r = Range(range);
    // An order above 0xFFF loses its upper bits here instead of spilling into the id: 0x1001 is
    // stored as 1.
    r.sortingGroupWord = (r.sortingGroupWord & ~0xFFFu) | (order & 0xFFFu);
}

uint64_t SpriteMask::GetSortingData(int32_t range) const
{
    const SortingRange& r = Range(range);
    // The group word is the high half, so comparing whole values ranks by group id, then group
    // order, then key. FillRenderNode splits the value the same way.
    return static_cast<uint64_t>(r.sortingGroupWord) << 32 | r.sortingKey;
}

void SpriteMask::SetSortingData(uint64_t value, int32_t range)
{
    SortingRange& r = Range(range);
    r.sortingKey = static_cast<uint32_t>(value);
    r.sortingGroupWord = static_cast<uint32_t>(value >> 32);
}

void SpriteMask::SetRangeSortingLayerID(int32_t range, int32_t uniqueID)
{
    const TagManager* tags = GetTagManager();
    // An unknown id, or no tag manager, is logged and leaves the range as it was.
    if (tags == nullptr || !tags->IsValidSortingLayerID(static_cast<uint32_t>(uniqueID)))
    {
        ErrorStringObject(FormatString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the "
                                       "list). UniqueID : %d Node : %d",
                              uniqueID, range)
                              .c_str(),
            GetInstanceID());
        return;
    }
    // The stored number is the layer's sorting value, not its unique id, because ComputeSortingKey
    // works on the value.
    const int16_t value = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(uniqueID)));
    (range == kFrontRange ? m_FrontSortingLayer : m_BackSortingLayer) = value;
    ClampSortingRange();
    UpdateSortingKey();
}

void SpriteMask::SetRangeSortingOrder(int32_t range, int16_t order)
{
    int16_t& stored = range == kFrontRange ? m_FrontSortingOrder : m_BackSortingOrder;
    if (stored == order)
        return;
    // A back order can be lowered right after this: on a shared layer with front order 5, asking
    // for 9 leaves 5.
    stored = order;
    ClampSortingRange();
    UpdateSortingKey();
}

void SpriteMask::SetSprite(int32_t spriteInstanceID)
{
    if (spriteInstanceID == m_Sprite)
        return;
    m_Sprite = spriteInstanceID;
    OnSpriteChanged();
}

void SpriteMask::OnSpriteChanged()
{
    UpdatePropertySheet();
    RefreshCachedSprite(true);
}

void SpriteMask::UpdatePropertySheet()
{
    const Sprite* sprite = sprite_mask_detail::ResolveMaskSprite(m_Sprite);
    if (sprite == nullptr)
        return;
    ShaderPropertySheet* sheet = GetOrCreatePropertyBlock();
    if (sheet == nullptr)
        return;
    sheet->ReserveProperties(2);
    const sprite_mask_detail::SpriteMaskPropertyNames& names = sprite_mask_detail::MaskNames();
    const Texture* texture = ResolveSpriteTexture(sprite->GetRenderData().texture);
    // A sprite without a texture still sets the property, with texture id 0.
    sheet->SetTextureId(names.mainTex, texture != nullptr ? texture->GetTextureID() : 0, kTexDim2D, 0);
    sheet->SetFloat(names.cutoff, m_MaskAlphaCutoff);
    // Comes after both values are set, so the hash covers them.
    sheet->ComputeHash();
}

void SpriteMask::RefreshCachedSprite(bool updateBounds)
{
    Sprite* sprite = sprite_mask_detail::ResolveMaskSprite(m_Sprite);
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    // RemoveUser needs just the mask, not the former sprite, which may already be gone. It must
    // come before AddUser so that the new registration is not the one removed.
    Sprite::RemoveUser(*this);
    if (updateBounds)
    {
        m_RendererData.transformInfo.localAABB = CalculateLocalBounds();
        MarkTransformInfoDirty();
    }
    if (sprite != nullptr)
        sprite->AddUser(*this);
}

AABB SpriteMask::CalculateLocalBounds() const
{
    const Sprite* sprite = sprite_mask_detail::ResolveMaskSprite(m_Sprite);
    // No sprite gives an empty box at the local origin.
    if (sprite == nullptr)
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return sprite->CalculateBounds(false, false, false);
}

void SpriteMask::UpdateTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame)
{
    ApplyWorldMatrix(worldMatrix, transformType, frame, false);
}
