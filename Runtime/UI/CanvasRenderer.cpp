/*
 * Holds what one UI element draws (mesh, materials, textures, color, clipping) and copies the
 * changed parts into the element store of its canvas. Setters keep the value here and mark bits
 * through MarkDirty, which also lists the renderer with the canvas manager. The manager's flush
 * calls SyncToElement, and WriteElement then copies the parts whose bits are set, to the main
 * element and, if attached, to the pop element. AttachToCanvas ties the renderer to those elements
 * through two handles, while activation, reparenting and hierarchy messages change which canvas it
 * is bound to. CleanupBeforeDestroy has to undo handles, mesh reference and listing.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasChangeSystems.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
constexpr uint32_t kCullTransparentMeshFlags = 0x800000;
// The 8-bit alpha-only format of a Texture2D.
constexpr int32_t kAlphaOnlyTextureFormat = 1;

// The canvas's batching reads these ranges on worker threads: a range outside the vertices or
// the index bytes (a damaged or hand-made mesh) is dropped here, with an error, rather than read there.
uint8_t FindBrokenSubMeshes(const SharedMeshData& data, const char* meshName, int32_t meshID)
{
    // Bit s stands for sub-mesh s, which is how DrawnRange reads the mask. Sub-meshes past
    // kMaxCanvasSubMeshes are not drawn, so they are not checked.
    uint8_t broken = 0;
    const size_t count = std::min<size_t>(data.m_SubMeshes.size(), kMaxCanvasSubMeshes);
    const uint64_t vertices = data.vertexData.GetVertexCount();
    const uint64_t indexBytes = data.m_IndexBuffer.size();
    for (size_t s = 0; s < count; ++s)
    {
        const SubMesh& range = data.m_SubMeshes[s];
        // Summed in 64 bits, so a large range cannot wrap round to a small number and pass. With
        // 2-byte indices, firstByte 12 and indexCount 6 end at byte 24: a buffer of 24 bytes
        // passes, one of 22 does not.
        const bool inside = uint64_t(range.firstByte) + uint64_t(range.indexCount) * data.GetIndexSize() <= indexBytes &&
            uint64_t(range.firstVertex) + range.vertexCount <= vertices;
        if (inside)
            continue;
        broken = static_cast<uint8_t>(broken | (1u << s));
        ErrorStringObject(FormatString("Mesh '%s' sub-mesh %d lies outside its vertices or indices and is not drawn.", meshName, int(s)).c_str(), meshID);
    }
    return broken;
}

void HandleRendererGroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->MarkDirty(kDirtyOnGroupChange);
}

void HandleRendererHierarchyChanged(Object* receiver, int, MessageData&)
{
    auto* renderer = static_cast<CanvasRenderer*>(receiver);
    // The walk starts from the old canvas, so it has to happen before SetCanvas(nullptr) forgets
    // it.
    CanvasRenderer::MarkParentsOrderChanged(renderer->GetCanvas());
    renderer->SetCanvas(nullptr);
}

void InitializeCanvasRendererClass()
{
    const TypeDescriptor* type = CanvasRenderer::GetClassTypeStatic();
    GetMessageHandlers().RegisterMessageHandler(type, kOnCanvasGroupChanged, &HandleRendererGroupChanged, nullptr);
    GetMessageHandlers().RegisterMessageHandler(type, kOnCanvasHierarchyChanged, &HandleRendererHierarchyChanged, nullptr);
    RegisterCanvasRendererChangeSystems();
}

// A canvas on its way out is never bound: nothing may keep pointing at it.
Canvas* FirstCanvasAbove(GameObject& gameObject)
{
    // If the canvas found is being destroyed the result is null; the search does not go on to a
    // canvas further up.
    auto* canvas = static_cast<Canvas*>(GetComponentInParents(gameObject, Canvas::GetClassTypeStatic()));
    return canvas != nullptr && !canvas->IsBeingDestroyed() ? canvas : nullptr;
}
}

ORVAN_IMPLEMENT_CLASS(CanvasRenderer, &InitializeCanvasRendererClass, nullptr, &UnregisterCanvasRendererChangeSystems)

CanvasRenderer::~CanvasRenderer()
{
    // CleanupBeforeDestroy has normally dropped the reference through Clear, leaving null here.
    // This covers a renderer deleted without that step.
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

// Beyond the component data only m_CullTransparentMesh is stored; mesh, materials, textures and
// color have to be set again after a load. The read, type tree and converting versions use the
// same name, flags and order, and have to change together with this one.
void CanvasRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    transfer.Transfer(m_CullTransparentMesh, "m_CullTransparentMesh", kCullTransparentMeshFlags);
}

void CanvasRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    transfer.Transfer(m_CullTransparentMesh, "m_CullTransparentMesh", kCullTransparentMeshFlags);
}

// The one field stored here is not an object reference, so there is nothing to remap beyond the
// base class.
void CanvasRenderer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
}

void CanvasRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    transfer.Transfer(m_CullTransparentMesh, "m_CullTransparentMesh", kCullTransparentMeshFlags);
}

void CanvasRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    transfer.Transfer(m_CullTransparentMesh, "m_CullTransparentMesh", kCullTransparentMeshFlags);
}

Transform* CanvasRenderer::GetRendererTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    // The bits are stored even without a manager or canvas, so a renderer attached later still
    // knows what changed.
    m_DirtyFlags = static_cast<uint16_t>(m_DirtyFlags | bits);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::MarkParentsOrderChanged(Canvas* canvas)
{
    // Begins at the parent, not at the given canvas. Every ancestor up to and including the first
    // one with elements is flagged; the empty ones passed on the way are flagged too.
    for (Canvas* c = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; c != nullptr; c = c->GetParentCanvas())
    {
        c->GetElementStore().SetFlags(CanvasElementStore::kOrderChanged);
        if (!c->GetElementStore().elements.empty())
            break;
    }
}

// Setters.

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_LocalBounds = MinMaxBox::Empty();
    if (mesh != nullptr)
    {
        // The acquired reference belongs to this renderer until the next SetMesh or its cleanup.
        // The bounds are a copy, so bounds that change on the mesh later show up only after
        // another SetMesh.
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetLocalAABB();
        m_LocalBounds = MinMaxBox(bounds.GetMin(), bounds.GetMax());
        if (mesh->GetSubMeshCount() > kMaxCanvasSubMeshes)
            DebugStringToFile(FormatString("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(),
                kMaxCanvasSubMeshes).c_str(), __FILE__, __LINE__, kScriptingWarning, mesh->GetInstanceID());
        m_BrokenSubMeshes = FindBrokenSubMeshes(*m_MeshData, mesh->GetName(), mesh->GetInstanceID());
    }
    else
        m_BrokenSubMeshes = 0;
    // Marked even if the same mesh is set again, as its contents may differ. Canvas bounds derive
    // from the local ones, so both bits go together.
    MarkDirty(kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds | kDirtyRebuild);
}

namespace
{
// Negative counts are treated as 0, so a bad count never resizes to something huge.
bool ResizeMaterialArray(dynamic_array<int32_t>& materials, int count)
{
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    // Asking for the present size returns false, so the setters mark nothing dirty for it.
    if (wanted == materials.size())
        return false;
    return materials.resize_initialized(wanted);
}

bool StoreMaterial(dynamic_array<int32_t>& materials, Material* material, int index)
{
    // Storing never grows the array: SetMaterialCount has to make room first. With two materials,
    // index 2 is reported as an error and the array stays as it was.
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return false;
    }
    // Kept as an instance ID, so a destroyed material leaves an ID that resolves to nothing, not a
    // dangling pointer. 0 stands for no material.
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    const bool changed = materials[index] != id;
    materials[index] = id;
    return changed;
}
}

void CanvasRenderer::SetMaterialCount(int count)
{
    if (ResizeMaterialArray(m_Materials, count))
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    if (ResizeMaterialArray(m_PopMaterials, count))
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    if (StoreMaterial(m_Materials, material, index))
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    if (StoreMaterial(m_PopMaterials, material, index))
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    int32_t id = 0;
    Vector4f texel(0, 0, 0, 0);
    uint8_t alphaOnly = 0;
    if (texture != nullptr)
    {
        id = static_cast<int32_t>(texture->GetTextureID());
        const Vector2f size = texture->GetTexelSize();
        texel = Vector4f(size.x, size.y, static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
        // The exact class is compared because the static_cast below relies on it; every other
        // texture class counts as not alpha-only.
        if (texture->GetTypeDescriptor() == Texture2D::GetClassTypeStatic())
            alphaOnly = static_cast<Texture2D*>(texture)->GetTextureFormat() == kAlphaOnlyTextureFormat ? 1 : 0;
    }
    // The alpha-only flag is compared besides the ID, so a change of format under the same ID is
    // noticed as well.
    const bool changed = id != m_TextureId || alphaOnly != m_AlphaOnlyTexture;
    m_TextureId = id;
    m_TexelSize = texel;
    m_AlphaOnlyTexture = alphaOnly;
    if (changed)
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? static_cast<int32_t>(texture->GetTextureID()) : 0;
    if (id == m_AlphaTextureId)
        return;
    m_AlphaTextureId = id;
    MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    // Unlike the cull and clip setters, this marks the renderer on every call, even for an equal
    // color.
    MarkDirty(kDirtyColor | kDirtyRebuild);
}

void CanvasRenderer::SetCull(bool cull)
{
    const uint8_t value = cull ? 1 : 0;
    if (value == m_Cull)
        return;
    m_Cull = value;
    MarkDirty(kDirtyCull | kDirtyRebuild);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // An equal rectangle may be ignored only while clipping is on. DisableRectClipping leaves
    // m_ClipRect as it is, so comparing the rectangle alone would fail to switch clipping on
    // again.
    if (m_ClipEnabled != 0 && m_ClipRect == rect)
        return;
    m_ClipEnabled = 1;
    m_ClipRect = rect;
    MarkDirty(kDirtyClip | kDirtyRebuild);
}

void CanvasRenderer::DisableRectClipping()
{
    if (m_ClipEnabled == 0)
        return;
    m_ClipEnabled = 0;
    MarkDirty(kDirtyClip | kDirtyRebuild);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    const uint8_t flag = value ? 1 : 0;
    if (flag == m_HasPopInstruction)
        return;
    m_HasPopInstruction = flag;
    // The pop instruction is an element of its own, so the canvas needs a new element order. Dirty
    // bits would not do, since they only rewrite elements that already exist.
    if (m_Canvas != nullptr)
        m_Canvas->GetElementStore().SetFlags(CanvasElementStore::kOrderChanged);
}

// Resets mesh, color, materials and both textures. Clipping, culling, the pop instruction and the
// pop materials keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    if (!(m_Color == ColorRGBAf(1, 1, 1, 1)))
        m_Color = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    MarkDirty(kDirtyOnClear);
}

bool CanvasRenderer::HasMoved()
{
    // Changes still waiting in the two queues are processed before the bits are read, or a move
    // made since the last update would go unnoticed. The answer turns false again once
    // SyncToElement has cleared the bits.
    ProcessRendererSiblingChanges();
    ProcessRendererMoves();
    return (m_DirtyFlags & (kDirtyCanvasBounds | kDirtyCanvasMatrix | kDirtyLocalBounds | kDirtyEvenWhileInactive)) != 0;
}

// Canvas side.

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    // Has to run while m_Canvas still names the old canvas, whose list may hold this renderer. The
    // dirty bits themselves stay.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    m_Canvas = canvas;
}

void CanvasRenderer::AttachToCanvas(Canvas& canvas, bool pop)
{
    SetCanvas(&canvas);
    CanvasElementStore& store = canvas.GetElementStore();
    store.Attach(pop ? m_PopHandle : m_MainHandle);
    store.SetFlags(CanvasElementStore::kBothFlags);
    // SetCanvas returns early if the canvas is the same, so the contributions are zeroed here too;
    // the next UpdateContributions then adds the full counts to the store.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    MarkDirty(kDirtyOnAttach);
}

void CanvasRenderer::ReleaseElement(CanvasElementHandle& handle)
{
    // The store comes from the handle, not from m_Canvas, which may already name another canvas or
    // none.
    CanvasElementStore* store = handle.owner;
    if (store == nullptr)
        return;
    if (handle.elementIndex >= 0 && static_cast<size_t>(handle.elementIndex) < store->elements.size())
        store->elements[handle.elementIndex].ReleaseMeshData();
    // The slot is set to null, not removed, so the indices kept by other handles stay valid. The
    // flags raised below announce that elements and order have changed.
    if (handle.handleIndex >= 0 && static_cast<size_t>(handle.handleIndex) < store->handles.size())
        store->handles[handle.handleIndex] = nullptr;
    handle.Detach();
    store->SetFlags(CanvasElementStore::kBothFlags);
}

void CanvasRenderer::UpdateContributions()
{
    if (m_Canvas == nullptr)
        return;
    // Counts only what can be drawn: a culled renderer or one without a mesh contributes 0, and a
    // broken sub-mesh adds an empty range.
    uint32_t v = 0;
    uint32_t i = 0;
    if (m_Cull == 0 && m_MeshData != nullptr)
    {
        const int32_t count = static_cast<int32_t>(std::min<size_t>(m_MeshData->m_SubMeshes.size(), kMaxCanvasSubMeshes));
        for (int32_t s = 0; s < count; ++s)
        {
            const CanvasSubMeshRange range = DrawnRange(s);
            v += range.vertexCount;
            i += range.indexCount;
        }
    }
    // The pop element draws the same mesh a second time, so a quad of 4 vertices and 6 indices
    // counts as 8 and 12.
    if (m_HasPopInstruction != 0)
    {
        v *= 2;
        i *= 2;
    }
    CanvasElementStore& store = m_Canvas->GetElementStore();
    if (v != m_VertexContribution)
    {
        // The old share goes out and the new one comes in: a total of 100 with a former share of 8
        // and a new one of 12 becomes 104. If the total is smaller than the old share it counts as
        // 0, as an unsigned subtraction would wrap.
        store.vertexCount = (store.vertexCount > m_VertexContribution ? store.vertexCount - m_VertexContribution : 0) + v;
        m_VertexContribution = v;
    }
    if (i != m_IndexContribution)
    {
        store.indexCount = (store.indexCount > m_IndexContribution ? store.indexCount - m_IndexContribution : 0) + i;
        m_IndexContribution = i;
    }
}

CanvasSubMeshRange CanvasRenderer::DrawnRange(int32_t subMesh) const
{
    // Callers need mesh data and an index below the sub-mesh count. With a mask of 2, (2 >> 1) & 1
    // is 1, so sub-mesh 1 yields an empty range while sub-mesh 0 yields its real one.
    if ((m_BrokenSubMeshes >> subMesh) & 1u)
        return CanvasSubMeshRange{};
    const SubMesh& source = m_MeshData->m_SubMeshes[subMesh];
    return CanvasSubMeshRange{source.firstByte, source.indexCount, source.baseVertex, source.firstVertex, source.vertexCount};
}

void CanvasRenderer::SyncToElement()
{
    // Without a main element the bits are kept, not cleared, so they are still there when the
    // renderer is attached.
    if (!m_MainHandle.IsAttached() || m_DirtyFlags == 0)
        return;
    // The renderer is registered exactly while its GameObject is active in the hierarchy (awoken
    // on activation, told Deactivate on deactivation), which spares the GameObject a visit.
    if ((m_DirtyFlags & kDirtyEvenWhileInactive) == 0 && m_Registered == 0)
        return;
    if (m_MainHandle.IsAttached())
        WriteElement(m_MainHandle.owner->elements[m_MainHandle.elementIndex], *m_MainHandle.owner, false);
    if (m_PopHandle.IsAttached())
        WriteElement(m_PopHandle.owner->elements[m_PopHandle.elementIndex], *m_PopHandle.owner, true);
    // Cleared only after both writes, because the pop element is written from the same bits as the
    // main one.
    m_DirtyFlags = 0;
}

// Parts whose bits are not set keep what an earlier write left there, so a field added to the
// element needs a bit that is marked whenever its source changes, and on attachment.
void CanvasRenderer::WriteElement(CanvasRenderElement& element, CanvasElementStore& store, bool pop)
{
    const uint16_t bits = m_DirtyFlags;
    const CanvasElementHandle& handle = pop ? m_PopHandle : m_MainHandle;
    const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    const auto subMeshCount = [this] {
        return m_MeshData != nullptr ? static_cast<int32_t>(std::min<size_t>(m_MeshData->m_SubMeshes.size(), kMaxCanvasSubMeshes)) : 0;
    };
    // Each drawn sub-mesh needs a material: 3 sub-meshes with 2 materials draw 2, and a renderer
    // without materials draws none.
    const auto drawn = [&] { return std::min<int32_t>(subMeshCount(), static_cast<int32_t>(std::min<size_t>(materials.size(), kMaxCanvasSubMeshes))); };
    if (bits & kDirtyElementIndex)
        element.elementIndex = handle.elementIndex;
    if (bits & kDirtyCanvasMatrix)
    {
        Transform* transform = GetRendererTransform();
        const Matrix4x4f local = transform != nullptr ? transform->GetLocalToWorldMatrix() : IdentityMatrix();
        // Takes the renderer's local points to world space and from there into the root canvas's
        // space, so elements of one store share a coordinate system.
        MultiplyMatrices4x4_NEON(&store.rootWorldToLocal, &local, &element.canvasMatrix);
    }
    if (bits & kDirtyCull)
    {
        // The totals depend on the cull flag: culling takes this renderer's vertices and indices
        // out of them, and showing it puts them back.
        UpdateContributions();
        element.cull = m_Cull;
        element.cullTransparentMesh = m_CullTransparentMesh ? 1 : 0;
    }
    if (bits & kDirtyMesh)
    {
        UpdateContributions();
        // The element gives up its old reference and takes one of its own, so its mesh data stays
        // alive even after SetMesh has released the renderer's reference.
        element.ReleaseMeshData();
        if (m_MeshData != nullptr)
            m_MeshData->AddRef();
        element.meshData = m_MeshData;
        const int32_t copied = subMeshCount();
        for (int32_t s = 0; s < copied; ++s)
            element.subMeshes[s] = DrawnRange(s);
        element.drawnSubMeshCount = drawn();
    }
    if (bits & kDirtyLocalBounds)
        element.localBounds = m_LocalBounds;
    // Uses the element's local bounds and matrix, so the blocks that write those two have to run
    // earlier in this method; otherwise the box would be built from stale values.
    if (bits & kDirtyCanvasBounds)
    {
        MinMaxBox bounds;
        TransformAABBCorners(element.localBounds, element.canvasMatrix, bounds);
        element.canvasBounds = bounds;
        // Maxima are negated so that one comparison direction serves all four components: two
        // boxes overlap if each component of one's rectLow is at most the same component of the
        // other's rectHigh. A box from (0, 0) to (10, 5) gives rectLow (0, 0, -10, -5) and
        // rectHigh (10, 5, 0, 0).
        element.rectLow = Vector4f(bounds.m_Min.x, bounds.m_Min.y, -bounds.m_Max.x, -bounds.m_Max.y);
        element.rectHigh = Vector4f(bounds.m_Max.x, bounds.m_Max.y, -bounds.m_Min.x, -bounds.m_Min.y);
        // Flat means lying in the canvas plane, not merely being thin: z from -0.0005 to 0.0005
        // passes, a box with both ends at z = 5 does not.
        element.isFlat = std::fabs(bounds.m_Min.z) <= 0.001f && std::fabs(bounds.m_Max.z) <= 0.001f ? 1 : 0;
    }
    if (bits & kDirtyClip)
    {
        element.clipEnabled = m_ClipEnabled;
        element.clipRect = m_ClipRect;
    }
    if (bits & kDirtyColor)
        element.color = m_Color;
    if (bits & kDirtyInheritedAlpha)
        element.inheritedAlpha = ComputeGroupAlpha(GetRendererTransform(), m_Canvas != nullptr ? m_Canvas->GetCanvasTransform() : nullptr, 1.0f);
    if (bits & kDirtyMaterials)
    {
        const size_t count = std::min<size_t>(materials.size(), kMaxCanvasSubMeshes);
        for (size_t m = 0; m < count; ++m)
            element.materialIds[m] = materials[m];
        // Computed here as well as with the mesh, since either count may be the smaller one and
        // they change separately.
        element.drawnSubMeshCount = drawn();
        element.textureId = m_TextureId;
        element.alphaTextureId = m_AlphaTextureId;
        element.texelSize = m_TexelSize;
        element.alphaOnlyTexture = m_AlphaOnlyTexture;
    }
    // UpdateCanvasBatches schedules new batch jobs only if this flag is set; without it the values
    // just written would not be drawn.
    store.SetFlags(CanvasElementStore::kElementsChanged);
}

// True means that neither a canvas nor an attached main element is left, and ReparentRenderer then
// marks the move itself. In the other cases a store has been flagged for a new order, and
// attaching marks the renderer again.
bool CanvasRenderer::RefreshCanvasBinding()
{
    GameObject* gameObject = GetGameObjectPtr();
    SetCanvas(gameObject != nullptr ? FirstCanvasAbove(*gameObject) : nullptr);
    if (m_Canvas != nullptr)
    {
        m_Canvas->GetElementStore().SetFlags(CanvasElementStore::kOrderChanged);
        // The store left behind still holds this renderer's element, so its order is outdated as
        // well.
        if (m_MainHandle.owner != nullptr && m_MainHandle.owner != &m_Canvas->GetElementStore())
            m_MainHandle.owner->SetFlags(CanvasElementStore::kOrderChanged);
        MarkParentsOrderChanged(m_Canvas);
        return false;
    }
    if (m_MainHandle.IsAttached())
    {
        m_MainHandle.owner->SetFlags(CanvasElementStore::kOrderChanged);
        return false;
    }
    return true;
}

void CanvasRenderer::ReparentRenderer()
{
    if (RefreshCanvasBinding())
        MarkDirty(kDirtyOnMove);
}

void CanvasRenderer::OnRendererMoved()
{
    // On a pixel-perfect canvas outside world space a move is also announced as a change of
    // dimensions, so components can fit themselves to the pixels anew.
    if (m_Canvas != nullptr && m_Canvas->GetEffectiveRenderMode() != kCanvasWorldSpace && m_Canvas->GetPixelPerfect())
    {
        MessageData data;
        SendMessage(kOnRectTransformDimensionsChange, data);
    }
    MarkDirty(kDirtyOnMove);
}

void CanvasRenderer::RegisterWithChangeSystems(bool on)
{
    if (Transform* transform = GetRendererTransform())
        SetCanvasRendererTransformInterest(*transform, on);
}

// Lifecycle.

void CanvasRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    if (!IsActive())
        return;
    // Awake can run more than once while the renderer is active; the flag lets registration and
    // the first marking happen once, until Deactivate clears it. SyncToElement relies on the same
    // flag.
    if (m_Registered == 0)
    {
        RegisterWithChangeSystems(true);
        m_Registered = 1;
        MarkDirty(kDirtyOnAwake);
    }
    // An attached main handle means the renderer already has its place in a canvas, so the search
    // up the hierarchy is skipped.
    if ((mode & 1) == 0 && !m_MainHandle.IsAttached())
    {
        SetCanvas(FirstCanvasAbove(*GetGameObjectPtr()));
        if (m_Canvas != nullptr)
        {
            m_Canvas->GetElementStore().SetFlags(CanvasElementStore::kOrderChanged);
            MarkParentsOrderChanged(m_Canvas);
        }
    }
}

void CanvasRenderer::Deactivate(DeactivateReason reason)
{
    if (m_Registered == 0)
        return;
    // From here on SyncToElement writes only if a kDirtyEvenWhileInactive bit is set.
    m_Registered = 0;
    // Changes still pending for this renderer are taken before its interest in the transform is
    // withdrawn below.
    if (reason == kNormalDeactivate)
        TakePendingRendererChanges(*this);
    RegisterWithChangeSystems(false);
}

void CanvasRenderer::NotifyDestroying()
{
    // Goes through SetCanvas, not a plain reset of the pointer, so the renderer also leaves the
    // canvas's dirty list; a later flush would otherwise call a destroyed object.
    SetCanvas(nullptr);
}

void CanvasRenderer::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    if (m_MainHandle.owner != nullptr)
        m_MainHandle.owner->SetFlags(CanvasElementStore::kOrderChanged);
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The elements give back their mesh references first, then Clear drops the renderer's own.
    ReleaseElement(m_MainHandle);
    ReleaseElement(m_PopHandle);
    Clear();
    // Has to follow Clear, whose marking can put the renderer back on the list, and has to precede
    // the reset of m_Canvas, which names that list.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = nullptr;
    Orvan::Component::CleanupBeforeDestroy();
}
}
