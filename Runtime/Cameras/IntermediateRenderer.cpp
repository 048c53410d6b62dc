/*
 * Implements renderers that live for one frame and the list that owns them until it is cleared. A
 * producer initializes a renderer, optionally gives it a property sheet, and adds it to the list,
 * which copies the layer, shadow mode and world bounds into parallel arrays for culling.
 * BuildRenderNode later fills one draw node from the renderer. Once the list is marked as culled
 * it accepts nothing more.
 */
#include "Runtime/Cameras/IntermediateRenderer.h"

#include <cmath>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/MatrixTransformType.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr float kIntermediateTransformTypeTolerance = 0.00001f;
// Flag bits 6-12: shadow casting, receive shadows, bit 9, motion vectors, visible.
constexpr uint32_t kInitializedFlagBits = 0x1FC0u;

bool AllFinite(const AABB& box)
{
    const float values[6] = {box.m_Center.x, box.m_Center.y, box.m_Center.z, box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
}

IntermediateRenderer::~IntermediateRenderer()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
}

void* IntermediateRenderer::operator new(size_t size)
{
    return AllocateWithLabel(size, kMemRenderer, 16, __FILE__, __LINE__);
}

void IntermediateRenderer::operator delete(void* memory)
{
    FreeWithLabel(memory, kMemRenderer);
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int32_t layer,
    uint32_t shadowCastingMode, bool receiveShadows)
{
    m_Material = materialID;
    // The unsigned cast turns a negative layer into a huge number, so -1 becomes 0 just as 32
    // does.
    m_Layer = static_cast<uint32_t>(layer) > 31u ? 0 : layer;
    uint32_t flags = m_RendererData.flags & ~kInitializedFlagBits;
    // The mode is cut to two bits so that a larger value cannot spill into the flags beside it.
    flags |= (shadowCastingMode & 3u) << kRendererShadowCastingShift;
    if (receiveShadows)
        flags |= kRendererReceiveShadowsBit;
    flags |= kRendererVisibleBit;
    m_RendererData.flags = flags;
    TransformInfo& info = m_RendererData.transformInfo;
    info.worldMatrix = matrix;
    info.transformType = ComputeMatrixTransformType(matrix, kIntermediateTransformTypeTolerance);
    if (AllFinite(localBounds))
    {
        info.localAABB = localBounds;
        TransformAABB(localBounds, matrix, info.worldAABB);
    }
    else
    {
        info.localAABB = kInvalidAABB;
        info.worldAABB = kInvalidAABB;
    }
}

uint32_t IntermediateRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    RenderNode& node = nodes[context.nodeIndex];
    InitRenderNodeFromRenderer(*this, node, context.lodFade);
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& buffer = context.buffer != nullptr ? *context.buffer : detached;
    ShaderPropertySheet* sheet = m_CustomProperties;
    SetRenderNodePropertySheets(&sheet, 1, buffer, node);
    node.lodMask = 0;
    node.instanceID = 0;
    ClearRenderNodeProbes(node);
    SetRenderNodeMaterials(*this, buffer, node);
    // This kind of renderer draws without hooks or type data, so each field is written explicitly
    // rather than left to what the slot held.
    node.customData = nullptr;
    node.prepareDraw = nullptr;
    node.alternateDraw = nullptr;
    node.batchDraw = nullptr;
    node.cleanup = nullptr;
    node.typeWordA = 0;
    node.typeWordB = 0;
    node.typeFlags = 0;
    node.typeWordC = 0;
    return context.nodeIndex;
}

void IntermediateRenderer::SetPropertySheet(ShaderPropertySheet* sheet)
{
    // The new sheet is retained before the old one is released. If both are the same sheet,
    // releasing first could drop its last reference.
    if (sheet != nullptr)
        sheet->Retain();
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = sheet;
}

IntermediateRendererList::IntermediateRendererList()
    : m_Entries(kMemDynamicArray)
    , m_Bounds(kMemDynamicArray)
{
}

bool IntermediateRendererList::Add(IntermediateRenderer* renderer, uint64_t sceneHandle)
{
    if (renderer == nullptr)
        return false;
    if (m_Culled != 0)
    {
        ErrorString("Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, "
                    "called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in "
                    "OnPreCull, for example.");
        return false;
    }
    // Room is made in both arrays before either grows, so entry i and bounds i belong to the same
    // renderer even when memory runs out.
    if (!m_Entries.reserve(m_Entries.size() + 1, false) || !m_Bounds.reserve(m_Bounds.size() + 1, false))
        return false;
    SceneNode entry;
    entry.sceneMask = sceneHandle;
    entry.renderer = renderer;
    // Layer, shadow mode and bounds are copied here, so Initialize has to come before Add; later
    // changes to the renderer do not reach the entry.
    entry.layer = static_cast<uint32_t>(renderer->GetLayer());
    entry.flagsWord = renderer->GetShadowCastingMode() << kNodeShadowCastingShift;
    m_Entries.push_back(entry);
    m_Bounds.push_back(renderer->GetTransformInfo().worldAABB);
    return true;
}

void IntermediateRendererList::Resize(size_t n)
{
    if (n >= m_Entries.size())
        return;
    // The virtual destructor also selects the operator delete of the actual class, which lets
    // subclasses return memory to their own pools.
    for (size_t i = n; i < m_Entries.size(); ++i)
        delete static_cast<IntermediateRenderer*>(m_Entries[i].renderer);
    m_Entries.resize_uninitialized(n);
    m_Bounds.resize_uninitialized(n);
}
