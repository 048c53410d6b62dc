#pragma once
// What a canvas draws from: one element per canvas-renderer part (main or pop) and one slot per
// nested canvas, in hierarchy order, with the handles through which renderers find their elements.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

namespace UI
{
inline constexpr int kMaxCanvasSubMeshes = 8;

inline Matrix4x4f IdentityMatrix()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

struct CanvasSubMeshRange
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// One drawable element of a canvas: the copy of a renderer's data that batching reads.
struct CanvasRenderElement
{
    int32_t elementIndex = -1;
    uint8_t isNestedCanvas = 0;
    uint8_t isFlat = 0;
    uint8_t cull = 0;
    uint8_t cullTransparentMesh = 0;
    uint8_t clipEnabled = 0;
    uint8_t alphaOnlyTexture = 0;
    int32_t drawnSubMeshCount = 0;
    Matrix4x4f canvasMatrix = IdentityMatrix();
    MinMaxBox localBounds = MinMaxBox::Empty();
    MinMaxBox canvasBounds = MinMaxBox::Empty();
    Vector4f rectLow{0, 0, 0, 0};
    Vector4f rectHigh{0, 0, 0, 0};
    SharedMeshData* meshData = nullptr;
    CanvasSubMeshRange subMeshes[kMaxCanvasSubMeshes];
    int32_t materialIds[kMaxCanvasSubMeshes] = {};
    int32_t textureId = 0;
    int32_t alphaTextureId = 0;
    Vector4f texelSize{0, 0, 0, 0};
    Rectf clipRect{0, 0, 0, 0};
    ColorRGBAf color{1, 1, 1, 1};
    float inheritedAlpha = 1.0f;

    // Drops the element's mesh-data reference.
    void ReleaseMeshData();
};

struct CanvasElementStore;

// A renderer's link to its element in a store; detached when owner is null.
struct CanvasElementHandle
{
    CanvasElementStore* owner = nullptr;
    int32_t elementIndex = -1;
    int32_t handleIndex = -1;
    int32_t depth = -1;

    bool IsAttached() const { return owner != nullptr; }
    void Detach()
    {
        owner = nullptr;
        elementIndex = -1;
        handleIndex = -1;
        depth = -1;
    }
};

struct CanvasElementStore
{
    enum : uint16_t
    {
        kElementsChanged = 2,
        kOrderChanged = 4,
        kBothFlags = kElementsChanged | kOrderChanged,
    };

    Matrix4x4f rootWorldToLocal = IdentityMatrix();
    dynamic_array<CanvasElementHandle*> handles{kMemDynamicArray};
    dynamic_array<CanvasRenderElement> elements{kMemDynamicArray};
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint16_t flags = 0;

    bool ElementsChanged() const { return (flags & kElementsChanged) != 0; }
    bool OrderChanged() const { return (flags & kOrderChanged) != 0; }
    void SetFlags(uint16_t bits) { flags = static_cast<uint16_t>(flags | bits); }
    void ClearFlags(uint16_t bits) { flags = static_cast<uint16_t>(flags & ~bits); }

    // Appends a default element and registers the handle for it.
    void Attach(CanvasElementHandle& handle);
    // Handles reset, mesh references dropped, arrays emptied, totals and flags zero; with
    // freeMemory the arrays also give their storage back.
    void Clear(bool freeMemory);
};
}
