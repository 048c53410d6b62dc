/*
 * Draws one sprite per component, choosing between the sprite's own mesh and a mesh generated at
 * the renderer's size. Setters and sprite notifications funnel into UpdateGeometry, which starts
 * generation under m_SlicedFence, recomputes the local box and tells sibling components about the
 * tiling. SelectRenderData then picks the mesh, and PrepareForDraw and BuildRenderNode both go
 * through it. Code that reads or replaces the generated mesh has to wait on the fence first,
 * because a job may still be filling it. A file-wide list tracks the generated render data so that
 * device clean-up can reach it without visiting the renderers.
 */
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererAnimationBinding.h"

#include <algorithm>
#include <cmath>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/2D/Renderer/SpriteNodePreparation.h"
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/2D/Renderer/SpriteRendererTransformJob.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

ORVAN_IMPLEMENT_CLASS(SpriteRenderer, &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass)

namespace
{
// A function-local static, so the list is constructed on first use and does not depend on the
// initialisation order of other globals. It holds plain pointers and owns nothing: whoever deletes
// a SpriteRenderData must take it out first.
dynamic_array<SpriteRenderData*>& NineSliceRenderDataList()
{
    static dynamic_array<SpriteRenderData*> list(kMemSprites);
    return list;
}

// The linear search keeps entries unique. RemoveNineSliceRenderData drops just one match, so a
// duplicate would outlive its data and leave a dangling pointer in the list.
void AddNineSliceRenderData(SpriteRenderData* data)
{
    dynamic_array<SpriteRenderData*>& list = NineSliceRenderDataList();
    if (std::find(list.begin(), list.end(), data) != list.end())
    {
        WarningString("Attempt to insert 9Slice RenderData twice");
        return;
    }
    list.push_back(data);
}

// Overwrites the found slot with the last entry and shrinks by one, so removal does not shift the
// tail but does change the order. With [A, B, C], removing A leaves [C, B]. A pointer that is not
// listed is ignored.
void RemoveNineSliceRenderData(SpriteRenderData* data)
{
    dynamic_array<SpriteRenderData*>& list = NineSliceRenderDataList();
    auto found = std::find(list.begin(), list.end(), data);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}

struct SpriteRendererPropertyNames
{
    FastPropertyName mainTex;
    FastPropertyName mainTexTexelSize;
    FastPropertyName maskInteractionEnabled;
    FastPropertyName alphaTex;
    FastPropertyName enableExternalAlpha;
};

// The names are initialised once, by the lambda on the first call, and the same set is returned
// afterwards, so updating a property sheet does not look the strings up again.
const SpriteRendererPropertyNames& SpriteRendererNames()
{
    static const SpriteRendererPropertyNames names = [] {
        SpriteRendererPropertyNames n;
        InitFastPropertyName(n.mainTex, "_MainTex");
        InitFastPropertyName(n.mainTexTexelSize, "_MainTex_TexelSize");
        InitFastPropertyName(n.maskInteractionEnabled, "_MaskInteractionEnabled");
        InitFastPropertyName(n.alphaTex, "_AlphaTex");
        InitFastPropertyName(n.enableExternalAlpha, "_EnableExternalAlpha");
        return n;
    }();
    return names;
}

// The sprite's rectangle converted from pixels to units: a 200 by 100 rectangle at 100 pixels per
// unit gives (2, 1). This is the size a renderer adopts when it gets its first sprite, and the old
// size reported in the tiling property.
Vector2f SpriteSizeInUnits(const Sprite& sprite)
{
    return Vector2f(sprite.m_Rect.width / sprite.m_PixelsToUnits, sprite.m_Rect.height / sprite.m_PixelsToUnits);
}

bool TextureResolves(const Sprite& sprite)
{
    return ResolveSpriteTexture(sprite.GetRenderData().texture) != nullptr;
}

// Checks all six numbers of the box. AdjustScaleForDrawMode uses it so that a NaN or infinity in
// the old bounds cannot spread into the transform's scale.
bool AllFinite(const AABB& box)
{
    const Vector3f c = box.m_Center;
    const Vector3f e = box.m_Extent;
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
}

// Tells whether a generated mesh is usable: exactly one sub-mesh and a non-empty index buffer. A
// mesh that has not been generated yet fails here, which is what sends SelectRenderData back to
// the sprite's own mesh.
bool MeshHasSingleDrawableSubMesh(const SharedMeshData& mesh)
{
    return mesh.m_SubMeshes.size() == 1 && !mesh.m_IndexBuffer.empty();
}
}

int32_t GetNineSliceRenderDataCount()
{
    return int32_t(NineSliceRenderDataList().size());
}

bool IsInNineSliceRenderDataList(const SpriteRenderData* data)
{
    const dynamic_array<SpriteRenderData*>& list = NineSliceRenderDataList();
    return std::find(list.begin(), list.end(), data) != list.end();
}

// The generated render data is allocated and listed here whatever the draw mode, so switching to a
// sliced or tiled mode later needs no allocation of its own.
SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererSprite)
{
    // Sprites neither cast nor receive shadows unless told to.
    m_RendererData.flags &= ~(kRendererShadowCastingMask | kRendererReceiveShadowsBit);
    m_RendererData.transformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_SlicedRenderData = ORVAN_NEW(SpriteRenderData, label);
    AddNineSliceRenderData(m_SlicedRenderData);
}

SpriteRenderer::~SpriteRenderer()
{
    // Leaves the sprite's user list first, so that the sprite does not call back into a renderer
    // being torn down.
    Sprite::RemoveUser(*this);
    if (m_SlicedRenderData != nullptr)
    {
        RemoveNineSliceRenderData(m_SlicedRenderData);
        // A generation job still running keeps its own reference to the mesh it fills.
        m_SlicedFence.Clear();
        ORVAN_DELETE(m_SlicedRenderData, GetMemoryLabel());
        m_SlicedRenderData = nullptr;
    }
}

// Does the same teardown as the destructor, but earlier. Setting m_SlicedRenderData to null is
// what keeps the destructor from removing and deleting it a second time.
void SpriteRenderer::CleanupBeforeDestroy()
{
    Sprite::RemoveUser(*this);
    m_CachedSprite = nullptr;
    Renderer::CleanupBeforeDestroy();
    m_SlicedFence.Clear();
    if (m_SlicedRenderData != nullptr)
    {
        RemoveNineSliceRenderData(m_SlicedRenderData);
        ORVAN_DELETE(m_SlicedRenderData, GetMemoryLabel());
        m_SlicedRenderData = nullptr;
    }
}

void SpriteRenderer::Reset()
{
    Renderer::Reset();
    m_DrawMode = kSpriteDrawModeSimple;
    m_AdaptiveModeThreshold = 0.5f;
    m_SpriteTileMode = 0;
    m_PreviousDrawMode = 0;
    m_Size = Vector2f(1.0f, 1.0f);
    m_MaskInteraction = 0;
}

// Gives the renderer a single material slot holding the default sprite material, or ID 0 when
// there are no graphics settings. Leaving a sliced or tiled mode passes true to UpdateGeometry, so
// the transform's scale absorbs the change of bounds and the sprite keeps its size in the world.
void SpriteRenderer::ResetWithContext()
{
    Renderer::ResetWithContext();
    SetMaterialCount(1);
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    SetMaterialID(settings != nullptr ? settings->GetSpritesDefaultMaterialReference() : 0, 0);
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        m_DrawMode = kSpriteDrawModeSimple;
        UpdateGeometry(true);
    }
    if (const Sprite* sprite = ResolveSpriteObject())
        m_Size = SpriteSizeInUnits(*sprite);
    m_SpriteSortPoint = 0;
}

// Restores the one-material rule after loading. BuildRenderNode refuses to emit a node for two or
// more materials.
void SpriteRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    if (GetMaterialCount() != 1)
        SetMaterialCount(1);
}

// The order matters. The cached sprite is refreshed before its size is read, and
// m_WasSpriteAssigned and m_PreviousDrawMode are read before the end of this function overwrites
// them.
void SpriteRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdatePropertySheet();
    RefreshCachedSprite(true);
    bool keepWorldSize = false;
    // Only a mode whose low three bits are clear may change the size or the scale. There, a
    // renderer that had no usable sprite before takes the sprite's natural size, and a draw mode
    // that differs from the one last seen asks UpdateGeometry to preserve the world size.
    if ((int(mode) & 7) == 0)
    {
        if (m_WasSpriteAssigned == 0 && m_CachedSprite != nullptr)
            m_Size = SpriteSizeInUnits(*m_CachedSprite);
        keepWorldSize = m_PreviousDrawMode != m_DrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    if (!m_SlicedFence.IsNull())
        SyncJobGroup(m_SlicedFence);
    UpdateGeometry(keepWorldSize);
}

Sprite* SpriteRenderer::ResolveSpriteObject() const
{
    return ResolveSprite(m_Sprite);
}

void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    if (spriteInstanceID == m_Sprite)
        return;
    // Both sprites are resolved before m_Sprite is overwritten, because ResolveSpriteObject reads
    // that field. The size is adopted only when going from no sprite to a sprite; swapping one
    // sprite for another keeps the current size.
    const Sprite* next = ResolveSprite(spriteInstanceID);
    if (ResolveSpriteObject() == nullptr && next != nullptr)
        m_Size = SpriteSizeInUnits(*next);
    m_Sprite = spriteInstanceID;
    OnSpriteChanged();
}

// Also runs when the current sprite's render data changes. RefreshCachedSprite then returns early,
// and UpdateGeometry still regenerates the mesh and bounds. The refresh has to come first because
// UpdateGeometry works from m_CachedSprite.
void SpriteRenderer::OnSpriteChanged()
{
    UpdatePropertySheet();
    RefreshCachedSprite(true);
    UpdateGeometry(false);
}

// Brings the cached pointer in line with the sprite ID. An unchanged sprite returns at once,
// leaving the bounds and the user registration alone. Otherwise the old registration is dropped
// before the new one is made, and a null sprite leaves the renderer unregistered with a zero box.
void SpriteRenderer::RefreshCachedSprite(bool updateBounds)
{
    Sprite* sprite = ResolveSpriteObject();
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    Sprite::RemoveUser(*this);
    if (updateBounds)
    {
        m_RendererData.transformInfo.localAABB = CalculateLocalBounds(m_DrawMode != kSpriteDrawModeSimple);
        ReportBoundsChanged();
    }
    if (sprite != nullptr)
        sprite->AddUser(*this);
}

// Used when the sprite is being destroyed. Only the pointer is dropped: m_Sprite keeps its ID, so
// a later refresh can find the sprite again if that ID resolves.
void SpriteRenderer::ClearCachedSprite()
{
    m_CachedSprite = nullptr;
}

// Flipping changes only the local box here. No mesh is regenerated, because the flip travels to
// the draw in the node record that FillNodeRecord writes.
void SpriteRenderer::SetFlipX(bool flip)
{
    m_FlipX = flip ? 1 : 0;
    m_RendererData.transformInfo.localAABB = CalculateLocalBounds(m_DrawMode != kSpriteDrawModeSimple);
    ReportBoundsChanged();
}

void SpriteRenderer::SetFlipY(bool flip)
{
    m_FlipY = flip ? 1 : 0;
    m_RendererData.transformInfo.localAABB = CalculateLocalBounds(m_DrawMode != kSpriteDrawModeSimple);
    ReportBoundsChanged();
}

// Passes false, so the transform's scale is untouched and the sprite may change size on screen.
// Only the awake and reset paths ask for the world size to be preserved.
void SpriteRenderer::SetDrawMode(int32_t mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    UpdateGeometry(false);
}

void SpriteRenderer::SetSize(Vector2f size)
{
    m_Size = size;
    UpdateGeometry(false);
}

// The property sheet receives just 0 or 1 for this value; the exact setting reaches the draw
// through the node record.
void SpriteRenderer::SetMaskInteraction(int32_t interaction)
{
    m_MaskInteraction = interaction;
    UpdatePropertySheet();
}

void SpriteRenderer::ReportBoundsChanged()
{
    MarkTransformInfoDirty();
}

// In sized modes the box is placed so that the pivot sits at the local origin. A size of 4 by 2
// with pivot (0, 0) gives centre (2, 1, 0) and extent (2, 1, 0.1); flipping X moves the centre to
// (-2, 1, 0). Extents use absolute values, so a negative size moves the centre but still gives a
// positive extent. Without a sprite the box is zero.
AABB SpriteRenderer::CalculateLocalBounds(bool useSize) const
{
    const Sprite* sprite = ResolveSpriteObject();
    if (sprite == nullptr)
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (!useSize)
        return sprite->CalculateBounds(m_FlipX != 0, m_FlipY != 0, false);
    const float sx = m_FlipX ? -1.0f : 1.0f;
    const float sy = m_FlipY ? -1.0f : 1.0f;
    const Vector2f pivot = sprite->m_Pivot;
    const float w = m_Size.x;
    const float h = m_Size.y;
    return AABB(Vector3f(sx * w * (0.5f - pivot.x), sy * h * (0.5f - pivot.y), 0.0f), Vector3f(std::fabs(w) * 0.5f, std::fabs(h) * 0.5f, 0.1f));
}

// Rescales the transform so that scale times extent stays the same across a change of bounds. With
// scale 2, old extent 1 and new extent 4, the scale becomes 0.5, and both products are 2. The old
// extent comes from the stored local box, so this must run before UpdateGeometry overwrites it. Z
// is not changed.
void SpriteRenderer::AdjustScaleForDrawMode()
{
    if (ResolveSpriteObject() == nullptr || !AllFinite(m_RendererData.transformInfo.localAABB))
        return;
    // Stand-in transform classes of other areas answer the transform query without being one.
    Transform* transform = GetGameObjectPtr() != nullptr ? dynamic_cast<Transform*>(GetGameObjectPtr()->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    const AABB next = CalculateLocalBounds(m_DrawMode != kSpriteDrawModeSimple);
    const Vector3f oldExtent = m_RendererData.transformInfo.localAABB.m_Extent;
    const Vector3f newExtent = next.m_Extent;
    Vector3f scale = transform->GetLocalScale();
    const float ex = scale.x * oldExtent.x;
    const float ey = scale.y * oldExtent.y;
    // An axis whose new extent is zero keeps its scale: dividing would write infinities.
    if (newExtent.x != 0.0f)
        scale.x = ex / newExtent.x;
    if (newExtent.y != 0.0f)
        scale.y = ey / newExtent.y;
    transform->SetLocalScale(scale);
}

// Rebuilds whatever depends on the sprite, size and draw mode. With a cached sprite whose texture
// resolves, it adjusts the scale if asked, starts a generation in sized modes, then stores the new
// box and notifies other components. Otherwise it discards any generated mesh.
void SpriteRenderer::UpdateGeometry(bool keepWorldSize)
{
    // The previous generation may still be writing the mesh this one would copy.
    if (!m_SlicedFence.IsNull())
        SyncJobGroup(m_SlicedFence);
    if (m_CachedSprite != nullptr && TextureResolves(*m_CachedSprite))
    {
        m_WasSpriteAssigned = 1;
        if (keepWorldSize)
            AdjustScaleForDrawMode();
        if (m_DrawMode != kSpriteDrawModeSimple && m_SlicedRenderData != nullptr)
        {
            const SpriteRenderData& own = m_CachedSprite->GetRenderData();
            m_SlicedRenderData->texture = own.texture;
            m_SlicedRenderData->alphaTexture = own.alphaTexture;
            SlicedSpriteSource source;
            source.rect = m_CachedSprite->m_Rect;
            source.border = m_CachedSprite->m_Border;
            source.pivot = m_CachedSprite->m_Pivot;
            source.pixelsToUnits = m_CachedSprite->m_PixelsToUnits;
            source.renderData = &own;
            if (const Texture* texture = ResolveSpriteTexture(own.texture))
            {
                source.textureWidth = texture->GetDataWidth();
                source.textureHeight = texture->GetDataHeight();
            }
            // The job's handle goes into m_SlicedFence, so the mesh may be incomplete when this
            // returns. Invalidate makes the new contents upload on a later draw instead of reusing
            // the old device buffers.
            GenerateSlicedMesh(m_SlicedFence, *m_SlicedRenderData, m_Size, m_DrawMode, m_SpriteTileMode == 1, source, m_AdaptiveModeThreshold);
            m_SlicedRenderData->Invalidate();
        }
        m_RendererData.transformInfo.localAABB = CalculateLocalBounds(m_DrawMode != kSpriteDrawModeSimple);
        ReportBoundsChanged();
        SendTilingPropertyChange();
        return;
    }
    // Clearing the flag lets a later AwakeAfterLoad take the size of the next sprite. The local
    // box is not touched on this path.
    m_WasSpriteAssigned = 0;
    if (m_SlicedRenderData != nullptr && m_SlicedRenderData->GetMesh().vertexData.GetVertexCount() != 0)
        ReplaceSlicedRenderData();
}

// Swaps in empty render data so that a mesh built for an earlier sprite cannot be selected. The
// old pointer leaves the list before it is deleted. The caller must already have waited on the
// fence, as UpdateGeometry does at its start.
void SpriteRenderer::ReplaceSlicedRenderData()
{
    RemoveNineSliceRenderData(m_SlicedRenderData);
    ORVAN_DELETE(m_SlicedRenderData, GetMemoryLabel());
    m_SlicedRenderData = ORVAN_NEW(SpriteRenderData, GetMemoryLabel());
    AddNineSliceRenderData(m_SlicedRenderData);
}

// Borders are converted from pixels to units, so a 20 pixel border at 100 pixels per unit becomes
// 0.2. Without a cached sprite only the draw mode is written, and the other fields keep what the
// caller put there.
void SpriteRenderer::GetTilingProperty(SpriteTilingProperty& property) const
{
    property.drawMode = m_DrawMode;
    if (m_CachedSprite == nullptr)
        return;
    const float ppu = m_CachedSprite->m_PixelsToUnits;
    const Vector4f border = m_CachedSprite->m_Border;
    property.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    property.pivot = m_CachedSprite->m_Pivot;
    property.oldSize = SpriteSizeInUnits(*m_CachedSprite);
    property.newSize = m_Size;
    property.adaptiveTiling = m_SpriteTileMode == 1;
    property.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
}

void SpriteRenderer::SendTilingPropertyChange()
{
    if (m_DrawMode != kSpriteDrawModeSimple && m_CachedSprite == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    SpriteTilingProperty property;
    GetTilingProperty(property);
    MessageData data;
    // The message carries the address of a local variable, so a receiver must copy what it needs
    // and not keep the pointer after the message returns.
    data.data = reinterpret_cast<int64_t>(&property);
    SendMessageToComponents(*gameObject, kOnSpriteTilingPropertyChange, data);
}

// Writes the sprite's texture, its texel size and the mask switch to the per-renderer sheet.
// Without a sprite the sheet keeps its earlier contents. An unresolved texture is written as ID 0
// with a zero texel size, so values from the previous texture do not linger.
void SpriteRenderer::UpdatePropertySheet()
{
    const Sprite* sprite = ResolveSpriteObject();
    if (sprite == nullptr)
        return;
    ShaderPropertySheet* sheet = GetOrCreatePropertyBlock();
    if (sheet == nullptr)
        return;
    const SpriteRendererPropertyNames& names = SpriteRendererNames();
    const Texture* texture = ResolveSpriteTexture(sprite->GetRenderData().texture);
    sheet->SetTextureId(names.mainTex, texture != nullptr ? texture->GetTextureID() : 0, kTexDim2D, 0);
    if (texture != nullptr)
    {
        const Vector2f texel = texture->GetTexelSize();
        sheet->SetVector(names.mainTexTexelSize, Vector4f(texel.x, texel.y, float(texture->GetDataWidth()), float(texture->GetDataHeight())));
    }
    else
        sheet->SetVector(names.mainTexTexelSize, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    sheet->SetFloat(names.maskInteractionEnabled, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // The hash covers the values just written, so it has to be computed after the last of them.
    sheet->ComputeHash();
}

// May block: in sized modes it waits for the generation before looking at the mesh. If that mesh
// is not drawable, the sprite's own data is returned, so the sprite is still drawn, at its natural
// size.
SpriteRenderData* SpriteRenderer::SelectRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode == kSpriteDrawModeSimple || m_SlicedRenderData == nullptr)
        return &m_CachedSprite->GetRenderData();
    if (!m_SlicedFence.IsNull())
        SyncJobGroup(m_SlicedFence);
    if (MeshHasSingleDrawableSubMesh(m_SlicedRenderData->GetMesh()))
        return m_SlicedRenderData;
    return &m_CachedSprite->GetRenderData();
}

// The query form neither waits nor uploads; it only reports. The other form may wait on the fence
// inside SelectRenderData, then uploads the generated mesh or hands the sprite to the shared
// preparation.
bool SpriteRenderer::PrepareForDraw(bool query)
{
    if (m_CachedSprite == nullptr)
        return false;
    const bool sliced = m_DrawMode != kSpriteDrawModeSimple && m_SlicedRenderData != nullptr;
    if (query)
    {
        if (!sliced)
            return m_CachedSprite->GetRenderData().IsReadyToDraw();
        // The generated mesh carries its own UVs: only its upload can be pending.
        return m_SlicedFence.IsNull() && m_SlicedRenderData->GetBuffers() != nullptr && m_SlicedRenderData->IsUploadDirty() == 0 &&
               MeshHasSingleDrawableSubMesh(m_SlicedRenderData->GetMesh());
    }
    SpriteRenderData* data = SelectRenderData();
    if (data == nullptr)
        return false;
    if (data == m_SlicedRenderData)
    {
        data->UploadIfDirty();
        return true;
    }
    return PrepareSpriteRenderingData(*m_CachedSprite, true);
}

void SpriteRenderer::UpdateTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame)
{
    // The mirrored bit is the draw's business, not the node's.
    ApplyWorldMatrix(worldMatrix, transformType, frame, false);
}

// Each transform is followed to its game object and then to its sprite renderer; a missing link at
// any step skips the entry, so the remaining entries are still updated.
void UpdateSpriteRendererTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        renderer->UpdateTransformInfo(GetLocalToWorldMatrix(*hierarchy, index), GetWorldTransformType(*hierarchy, index), frame);
    }
}

void SpriteRenderer::SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes)
{
    // Proxy volumes are not built: every renderer is without one.
    SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, -1, lightProbes, node);
}

// The reference added to the buffers belongs to the record and has to be given back when the node
// is released. Buffers can be null when nothing has been uploaded, and no reference is taken then.
void SpriteRenderer::FillNodeRecord(SpriteNodeRecord& record, SpriteRenderData& data) const
{
    record.buffers = data.GetBuffers();
    if (record.buffers != nullptr)
        record.buffers->AddRef();
    record.color[0] = m_Color.r;
    record.color[1] = m_Color.g;
    record.color[2] = m_Color.b;
    record.color[3] = m_Color.a;
    record.flipX = m_FlipX;
    record.flipY = m_FlipY;
    record.maskInteraction = m_MaskInteraction;
    record.customVertexBuffer = nullptr;
}

// Everything that can fail is checked before the common part of the node is built, and each
// failure returns kNoRenderNode. The cached sprite needs no null check of its own further down,
// since SelectRenderData returns null without one.
uint32_t SpriteRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    if (GetMaterialCount() >= 2)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        WarningStringObject(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                         "SpriteRenderer's material list.",
                                gameObject != nullptr ? gameObject->GetName() : "")
                                .c_str(),
            GetInstanceID());
        return kNoRenderNode;
    }
    SpriteRenderData* data = SelectRenderData();
    if (data == nullptr || context.buffer == nullptr)
        return kNoRenderNode;
    // This reference keeps the mesh alive for as long as the node uses it. The early exits below
    // must release it; on success it passes to the record.
    SharedMeshData* mesh = data->AddMeshReference();
    if (mesh->m_SubMeshes.size() != 1 || mesh->vertexData.GetVertexCount() == 0 || mesh->GetIndexCount() == 0)
    {
        mesh->Release();
        return kNoRenderNode;
    }
    auto* record = static_cast<SpriteRenderNodeData*>(AllocateFromNodeBuffer(*context.buffer, sizeof(SpriteRenderNodeData)));
    if (record == nullptr)
    {
        mesh->Release();
        return kNoRenderNode;
    }
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    RenderNode& node = nodes[index];
    node.typeWordA = uint32_t(m_CachedSprite->GetSpriteID());
    // The common part may have set probe usage, so the flags and the probe data are cleared after
    // it has run. Nodes from this path carry no probes.
    node.flags &= ~(kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
    ClearRenderNodeProbes(node);
    // The buffer hands out raw memory, so the record is constructed in place before its fields are
    // set; constructing it later would reset them.
    new (record) SpriteRenderNodeData();
    record->mesh = mesh;
    FillNodeRecord(*record, *data);
    node.customData = record;
    node.prepareDraw = &DrawSpriteDynamic;
    node.batchDraw = &DrawSpriteBatch;
    node.cleanup = &ReleaseSpriteNode;
    node.typeFlags = 1;
    return index;
}

void SpriteRenderer::InitializeClass()
{
    RegisterSpriteRendererGraphicsCallbacks();
    RegisterSpriteNodePreparation();
    RegisterRendererUpdateType(kRendererSprite, 0, GetSpriteRendererUpdateCallbacks());
    // The instanced packing tells sprite nodes by this draw before it writes sprite colours.
    GetGfxDeviceServices().plainSpriteDraw = &DrawSpriteDynamic;
    RegisterSpriteRendererAnimationBinding();
}

// The draw callback is cleared only if it is still the one installed by InitializeClass, so a
// replacement set by other code survives.
void SpriteRenderer::CleanupClass()
{
    UnregisterSpriteRendererGraphicsCallbacks();
    UnregisterSpriteRendererAnimationBinding();
    if (GetGfxDeviceServices().plainSpriteDraw == &DrawSpriteDynamic)
        GetGfxDeviceServices().plainSpriteDraw = nullptr;
}

// Relies on the list holding only live pointers, which is why each deletion of generated data in
// this class is preceded by its removal from the list.
void SpriteRenderer::ReleaseAllGeneratedBuffers()
{
    for (SpriteRenderData* data : NineSliceRenderDataList())
        data->Invalidate();
}
