/*
 * Fills a render node from a renderer in separate steps and later gives back the references those
 * steps took. The common fill comes first, because the light-probe step reads the flags and world
 * bounds it copies. Sheets and materials are each acquired with a reference, and their arrays are
 * carved from a paged buffer that this code never frees piecemeal. All material work goes through
 * one process-wide source pointer, read both when a node is filled and when it is released. Once
 * filled, a node's probe usage, lightmap indices and LOD mask decide its lighting mode.
 */
#include "Runtime/Cameras/RenderNode.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/RenderNodeMaterials.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
RenderNodeMaterialSource* s_MaterialSource = nullptr;

// Both usage fields together, so that clearing a node's probes is a single mask operation on its
// flags.
constexpr uint32_t kRenderNodeProbeFlags = kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask;

RenderNodeSheetRef SingleSheetRef(ShaderPropertySheet* sheet)
{
    RenderNodeSheetRef ref;
    if (sheet == nullptr)
        return ref;
    sheet->Retain();
    ref.sheet = sheet;
    // The shift leaves the low bit clear, so a single sheet's word can't be mistaken for the array
    // form, which stores 1. A hash of 5 becomes 10.
    ref.word = sheet->GetHash() << 1;
    ref.layoutHash = sheet->GetLayoutHash();
    return ref;
}

void ReleaseSheet(const void* sheet)
{
    if (sheet != nullptr)
        const_cast<ShaderPropertySheet*>(static_cast<const ShaderPropertySheet*>(sheet))->Release();
}

template<class TAcquire>
void FillMaterials(BaseRenderer& renderer, PagedLinearBuffer& buffer, RenderNode& node, TAcquire&& acquire)
{
    // The node gets its array and count only at the end, so a renderer without materials or a
    // failed allocation leaves null and 0 rather than a count with nothing behind it.
    node.materials = nullptr;
    node.materialCount = 0;
    const int32_t count = renderer.GetMaterialCount();
    if (count < 1)
        return;
    auto* entries = static_cast<RenderNodeMaterial*>(AllocateFromNodeBuffer(buffer, static_cast<size_t>(count) * sizeof(RenderNodeMaterial)));
    if (entries == nullptr)
        return;
    RenderNodeMaterialSource* source = s_MaterialSource;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderNodeMaterial& entry = entries[i];
        // Buffer bytes arrive uninitialised, so the entry is reset before use. With no source set
        // it stays at these defaults.
        entry = RenderNodeMaterial();
        if (source != nullptr)
            acquire(*source, renderer.GetMaterialID(i), entry);
    }
    node.materials = entries;
    node.materialCount = count;
}
}

RenderNodeMaterialSource* GetRenderNodeMaterialSource()
{
    return s_MaterialSource;
}

// The pointer is not owned. Nodes hand their material records back to whichever source is set when
// they are released, so release the nodes filled from one source before replacing it.
void SetRenderNodeMaterialSource(RenderNodeMaterialSource* source)
{
    s_MaterialSource = source;
}

void* AllocateFromNodeBuffer(PagedLinearBuffer& buffer, size_t size)
{
    // Keep every block 16-byte aligned within its page.
    const size_t rounded = (size + 15) & ~size_t(15);
    // Sizes round up to a multiple of 16: 40 becomes 55 & ~15 = 48. When the rest of the page is
    // too small it is left unused and the block starts a new page, which grows beyond the standard
    // size for a larger request.
    if (buffer.page == nullptr || static_cast<size_t>(buffer.capacity - buffer.used) < rounded)
    {
        if (buffer.allocator == nullptr)
            return nullptr;
        buffer.NewPage(std::max(rounded, PageAllocator::kPageSize));
        if (buffer.page == nullptr)
            return nullptr;
    }
    void* block = buffer.page + buffer.used;
    buffer.used += static_cast<int32_t>(rounded);
    return block;
}

// Sheets, materials and the light-probe sample are not touched here. The probe usage arrives
// inside the copied flags, so this has to run before the probe setup or clearing, otherwise their
// changes would be overwritten.
void InitRenderNodeFromRenderer(BaseRenderer& renderer, RenderNode& node, float lodFade)
{
    node.kind = kRenderNodeRenderer;
    node.typeWordA = 0;
    node.typeWordB = 0;
    node.lodMask = 0;
    node.typeFlags = 0;
    node.typeWordC = 0;
    node.lightProbeProxyVolumeIndex = 0xFFFF;
    node.anchorProbeIndex = static_cast<int16_t>(-1);
    node.mesh = nullptr;
    node.additionalStreams = nullptr;

    const RendererData& data = renderer.GetRendererData();
    const TransformInfo& transform = data.transformInfo;
    node.worldMatrix = transform.worldMatrix;
    node.previousWorldMatrix = transform.previousWorldMatrix;
    node.worldAABB = transform.worldAABB;
    node.localAABB = transform.localAABB;
    node.transformType = transform.transformType;
    node.lastMatrixUpdateFrame = transform.lastMatrixUpdateFrame;
    node.sortKeys.staticBatchFirstSubMesh = data.staticBatchInfo.firstSubMesh;
    node.sortKeys.staticBatchSubMeshCount = data.staticBatchInfo.subMeshCount;
    node.sortKeys.meshID = 0;
    // Lightmap index in the low half, realtime index in the high half: 3 and 5 pack to 0x00050003.
    node.sortKeys.lightmapIndices = static_cast<uint32_t>(data.lightmapIndex) | static_cast<uint32_t>(data.realtimeLightmapIndex) << 16;
    node.sortKeys.batchOrder = 0;
    node.sortingKey = data.sortingKey;
    node.sortingGroupWord = data.sortingGroupWord;
    node.lightmapScaleOffset = data.lightmapScaleOffset;
    node.realtimeLightmapScaleOffset = data.realtimeLightmapScaleOffset;
    node.flags = data.flags;
    node.renderingLayerMask = data.renderingLayerMask;
    node.rendererPriority = data.rendererPriority;

    node.lodFade = lodFade;
    node.layer = renderer.GetLayer();
    node.renderer = &renderer;
}

bool SetRenderNodePropertySheets(ShaderPropertySheet* const* sheets, int32_t count, PagedLinearBuffer& buffer, RenderNode& node)
{
    // Whatever the node held is overwritten without a release, so it must not hold sheet
    // references on entry.
    node.sheets = RenderNodeSheetRef();
    node.sheetCount = 0;
    if (count <= 0)
        return true;
    if (count == 1)
    {
        node.sheets = SingleSheetRef(sheets[0]);
        node.sheetCount = 1;
        return true;
    }
    // Allocated before any sheet is retained, so failing here leaves no reference to undo.
    auto* entries = static_cast<RenderNodeSheetRef*>(AllocateFromNodeBuffer(buffer, static_cast<size_t>(count) * sizeof(RenderNodeSheetRef)));
    if (entries == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
        entries[i] = SingleSheetRef(sheets[i]);
    node.sheets.sheet = entries;
    // The low bit marks the array form. The release code needs it to know whether the pointer is a
    // sheet or a list of references.
    node.sheets.word = 1;
    node.sheets.layoutHash = 0;
    node.sheetCount = static_cast<uint32_t>(count);
    return true;
}

void SetupRenderNodeLightProbes(int32_t anchorInstanceID, std::atomic<int32_t>& cachedTetrahedron, int32_t proxyVolumeIndex,
    const LightProbeContext* lightProbes, RenderNode& node)
{
    // Anchors are counted but not yet placed, and no anchor is a reflection probe: the
    // selection bounds are the node's bounds and the sample sits at their centre.
    (void)anchorInstanceID;
    node.probeSelectionBounds = node.worldAABB;
    node.anchorProbeIndex = -1;
    node.anchorProbeImportance = -1;
    node.lightProbeProxyVolumeIndex = static_cast<uint16_t>(proxyVolumeIndex);

    // With usage 0 or above 4 the node keeps its present sample and the cached tetrahedron stays
    // as it was.
    uint32_t usage = node.GetLightProbeUsage();
    if (usage == 0 || usage > 4)
        return;
    // Proxy volume usage without a volume falls back to usage 1. The flags are rewritten too,
    // because the lighting mode is later chosen from them and not from this local.
    if (usage == 2 && proxyVolumeIndex == -1)
    {
        usage = 1;
        node.flags = (node.flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
    }
    LightProbeSample sample;
    // Usage 3 only passes on the cached tetrahedron; nothing is interpolated or written back.
    if (usage == 3)
    {
        sample.tetrahedronIndex = cachedTetrahedron.load(std::memory_order_relaxed);
        node.lightProbeSample = sample;
        return;
    }
    // Without light probes the default sample is stored, and its tetrahedron index replaces the
    // cached one.
    if (lightProbes != nullptr)
        lightProbes->Interpolate(node.worldAABB.m_Center, cachedTetrahedron.load(std::memory_order_relaxed), sample);
    node.lightProbeSample = sample;
    cachedTetrahedron.store(sample.tetrahedronIndex, std::memory_order_relaxed);
}

void ClearRenderNodeProbes(RenderNode& node)
{
    node.flags &= ~kRenderNodeProbeFlags;
    node.lightProbeProxyVolumeIndex = 0xFFFF;
    node.anchorProbeIndex = static_cast<int16_t>(-1);
}

void SetRenderNodeMaterials(BaseRenderer& renderer, PagedLinearBuffer& buffer, RenderNode& node)
{
    FillMaterials(renderer, buffer, node, [](RenderNodeMaterialSource& source, int32_t id, RenderNodeMaterial& entry) {
        int32_t queue = -1;
        // ID 0 skips the lookup. A null result counts as missing here, unlike in the threaded
        // form, where the source reports that separately.
        SharedMaterialData* data = id != 0 ? source.AcquireMaterial(id, queue) : nullptr;
        if (data != nullptr)
        {
            entry.sharedData = data;
            entry.customRenderQueue = queue;
        }
        else
        {
            entry.sharedData = source.AcquireFallbackMaterial();
            entry.customRenderQueue = -1;
        }
    });
}

void SetRenderNodeMaterialsThreaded(BaseRenderer& renderer, PagedLinearBuffer& buffer, RenderNode& node)
{
    FillMaterials(renderer, buffer, node, [](RenderNodeMaterialSource& source, int32_t id, RenderNodeMaterial& entry) {
        int32_t queue = -1;
        bool missing = id == 0;
        SharedMaterialData* data = missing ? nullptr : source.AcquireMaterialThreaded(id, queue, missing);
        if (missing)
        {
            entry.sharedData = source.AcquireFallbackMaterial();
            entry.customRenderQueue = -1;
        }
        else
        {
            // The record can still be null when the source doesn't report the material missing;
            // the release loop skips such entries.
            entry.sharedData = data;
            entry.customRenderQueue = queue;
        }
    });
}

bool AreRenderNodeMaterialsReady(const BaseRenderer& renderer)
{
    RenderNodeMaterialSource* source = s_MaterialSource;
    const int32_t count = renderer.GetMaterialCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = renderer.GetMaterialID(i);
        // ID 0 needs only the fallback, so it never holds a renderer back. Any other ID is not
        // ready while no source is set.
        if (id != 0 && (source == nullptr || !source->IsMaterialReady(id)))
            return false;
    }
    return true;
}

void ReleaseRenderNodeReferences(RenderNode& node)
{
    if (node.sheets.IsArray())
    {
        const auto* entries = static_cast<const RenderNodeSheetRef*>(node.sheets.sheet);
        for (uint32_t i = 0; i < node.sheetCount; ++i)
            ReleaseSheet(entries[i].sheet);
    }
    else
    {
        ReleaseSheet(node.sheets.sheet);
    }
    // Resetting the sheets and the material pointer makes a second call release nothing. The
    // arrays themselves stay in the paged buffer.
    node.sheets = RenderNodeSheetRef();
    node.sheetCount = 0;
    if (node.materials != nullptr && s_MaterialSource != nullptr)
        for (int32_t i = 0; i < node.materialCount; ++i)
            if (node.materials[i].sharedData != nullptr)
                s_MaterialSource->ReleaseMaterial(node.materials[i].sharedData);
    node.materials = nullptr;
}

// A realtime lightmap wins over everything, then usage 4. For usage 1 with context bits 2, LOD
// allowed and lightmap index 3, a LOD mask of 4 gives mode 3, while a mask of 1 falls through to
// mode 0. Without any lightmap the result is 4 with probes and 1 without.
int GetRenderNodeLightingMode(uint32_t contextProbeBits, const RenderNode& node, bool allowProbeLOD)
{
    const uint32_t usage = node.GetLightProbeUsage();
    bool probes = false;
    if (usage == 1 || usage == 2)
        probes = (contextProbeBits & 2u) != 0;
    else if (usage == 3)
        probes = (contextProbeBits & 1u) != 0;
    if (node.GetRealtimeLightmapIndex() < 0xFFFE)
        return 0;
    if (usage == 4)
        return 5;
    if (probes && allowProbeLOD && node.lodMask >= 2)
        return node.GetLightmapIndex() < 0xFFFE ? 3 : 4;
    if (node.GetLightmapIndex() < 0xFFFE)
        return 0;
    return probes ? 4 : 1;
}
