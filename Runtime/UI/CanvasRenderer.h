#pragma once
// The component through which a drawable UI element hands its mesh, materials, textures, colour,
// clip rectangle and cull flag to the canvas that draws it. Setters only record what changed and
// register the renderer as dirty; the copy into the canvas's element happens once per update.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/UI/CanvasElementStore.h"

class Material;
class Mesh;
class SharedMeshData;
class Texture;
class Transform;

namespace UI
{
class Canvas;

enum CanvasRendererDirtyBits : uint16_t
{
    kDirtyCanvasBounds = 0x001,
    kDirtyCanvasMatrix = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClip = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyInheritedAlpha = 0x080,
    kDirtyElementIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyEvenWhileInactive = 0x400,
    kDirtyRebuild = 0x800,

    kDirtyOnClear = 0xc6d,
    kDirtyOnAttach = 0xbff,
    kDirtyOnMove = 0x813,
    kDirtyOnAwake = 0xc02,
    kDirtyOnGroupChange = 0x880,
};

class CanvasRenderer : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(CanvasRenderer)
public:
    CanvasRenderer(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    ~CanvasRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void NotifyDestroying() override;
    void Deactivate(DeactivateReason reason) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Setters.
    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int count);
    int GetMaterialCount() const { return static_cast<int>(m_Materials.size()); }
    void SetPopMaterialCount(int count);
    int GetPopMaterialCount() const { return static_cast<int>(m_PopMaterials.size()); }
    void SetMaterial(Material* material, int index);
    void SetPopMaterial(Material* material, int index);
    int32_t GetMaterialID(int index) const { return index >= 0 && index < GetMaterialCount() ? m_Materials[index] : 0; }
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull != 0; }
    bool GetCullTransparentMesh() const { return m_CullTransparentMesh; }
    void SetCullTransparentMesh(bool value) { m_CullTransparentMesh = value; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    void Clear();
    int32_t GetAbsoluteDepth() const { return m_MainHandle.IsAttached() ? m_MainHandle.depth : -1; }
    bool HasMoved();

    // Canvas side.
    Canvas* GetCanvas() const { return m_Canvas; }
    // The geometry this renderer holds, or null.
    const SharedMeshData* GetSharedMeshData() const { return m_MeshData; }
    void SetCanvas(Canvas* canvas);
    void AttachToCanvas(Canvas& canvas, bool pop);
    void SyncToElement();
    // True when the renderer found no canvas and no element of its own (the caller marks it).
    bool RefreshCanvasBinding();
    void ReparentRenderer();
    void OnRendererMoved();
    // The handle leaves its store: mesh reference dropped, slot nulled, both store flags set.
    void ReleaseElement(CanvasElementHandle& handle);
    // Marks bits and registers as dirty with the canvas manager.
    void MarkDirty(uint16_t bits);
    // Sets orderChanged on the canvas's parents upward, stopping after the first non-empty store.
    static void MarkParentsOrderChanged(Canvas* canvas);

    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    const CanvasElementHandle& GetMainHandle() const { return m_MainHandle; }
    const CanvasElementHandle& GetPopHandle() const { return m_PopHandle; }
    uint32_t GetVertexContribution() const { return m_VertexContribution; }
    uint32_t GetIndexContribution() const { return m_IndexContribution; }
    const MinMaxBox& GetLocalBounds() const { return m_LocalBounds; }
    int32_t GetTextureID() const { return m_TextureId; }
    bool IsRegistered() const { return m_Registered != 0; }
    // Kept by the canvas manager: whether a canvas's dirty list holds the renderer.
    bool IsDirtyListed() const { return m_DirtyListed != 0; }
    void SetDirtyListed(bool listed) { m_DirtyListed = listed ? 1 : 0; }

private:
    void WriteElement(CanvasRenderElement& element, CanvasElementStore& store, bool pop);
    void UpdateContributions();
    // The first kMaxCanvasSubMeshes sub-meshes of the mesh data, each as drawn (broken ones empty).
    CanvasSubMeshRange DrawnRange(int32_t subMesh) const;
    void RegisterWithChangeSystems(bool on);
    Transform* GetRendererTransform() const;

    // What every setter and every copy touches comes first, so marking and copying a renderer
    // reads as few cache lines as it can.
    ColorRGBAf m_Color{1, 1, 1, 1};
    uint16_t m_DirtyFlags = 0;
    uint8_t m_Registered = 0;
    uint8_t m_DirtyListed = 0;
    uint8_t m_Cull = 0;
    uint8_t m_HasPopInstruction = 0;
    // Bit s: the mesh's sub-mesh s lies outside its vertices or indices and is not drawn.
    uint8_t m_BrokenSubMeshes = 0;
    Canvas* m_Canvas = nullptr;
    CanvasElementHandle m_MainHandle;
    CanvasElementHandle m_PopHandle;
    SharedMeshData* m_MeshData = nullptr;
    MinMaxBox m_LocalBounds = MinMaxBox::Empty();
    dynamic_array<int32_t> m_Materials{kMemDynamicArray};
    dynamic_array<int32_t> m_PopMaterials{kMemDynamicArray};
    int32_t m_TextureId = 0;
    int32_t m_AlphaTextureId = 0;
    Vector4f m_TexelSize{0, 0, 0, 0};
    uint8_t m_AlphaOnlyTexture = 0;
    bool m_CullTransparentMesh = false;
    uint8_t m_ClipEnabled = 0;
    Rectf m_ClipRect{0, 0, 0, 0};
    uint32_t m_VertexContribution = 0;
    uint32_t m_IndexContribution = 0;
};
}
