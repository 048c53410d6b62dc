// The stored form of Renderer in every transfer kind: the 21 renderer fields after the
// component's. Flag fields are stored as bytes and live in bit ranges of the renderer flags.
#include "Runtime/Cameras/Renderer.h"

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
constexpr uint32_t kRendererHiddenMeta = 0x1;
constexpr uint32_t kRendererToggleMeta = 0x100;
// Includes the 0x1 bit of kRendererHiddenMeta.
constexpr uint32_t kRendererHiddenReferenceMeta = 0x800001;
// A stored reference is a 4-byte file index and an 8-byte identifier within the file.
constexpr size_t kStoredReferenceBytes = 12;

// One stored flag field: its bit range in the renderer flags.
struct RendererFlagField
{
    const char* name;
    // Position of the field's lowest bit.
    uint32_t shift;
    uint32_t width;
    uint32_t metaFlags;
};

// In stored order; the last one is followed by an alignment.
constexpr RendererFlagField kRendererFlagFields[] = {
    {"m_CastShadows", kRendererShadowCastingShift, 2, 0},
    {"m_ReceiveShadows", 8, 1, kRendererToggleMeta},
    {"m_DynamicOccludee", 18, 1, kRendererToggleMeta},
    {"m_MotionVectors", kRendererMotionVectorsShift, 2, 0},
    {"m_LightProbeUsage", kRendererLightProbeUsageShift, 3, 0},
    {"m_ReflectionProbeUsage", kRendererReflectionProbeUsageShift, 2, 0},
};

// Shifts the field down and masks it to its width: with shift 8 and width 1, flags 0x300 give 1,
// because bit 9 belongs to another field.
uint8_t FlagFieldValue(uint32_t flags, const RendererFlagField& field)
{
    return static_cast<uint8_t>((flags >> field.shift) & ((1u << field.width) - 1u));
}

// Replaces one field and leaves the other bits alone. The value is masked too, so an oversized
// stored byte cannot spill into its neighbours: 5 in a field of width 2 is kept as 1.
uint32_t WithFlagField(uint32_t flags, const RendererFlagField& field, uint8_t value)
{
    const uint32_t mask = ((1u << field.width) - 1u) << field.shift;
    return (flags & ~mask) | ((static_cast<uint32_t>(value) << field.shift) & mask);
}

// A reference whose stored field the array read has already opened.
void ReadOpenReference(ConvertingReadTransfer& transfer, int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    // Outside serialized files the stored file index is already the instance ID.
    instanceID = stored.localSerializedFileIndex;
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        // Zeroed first so that without a persistent manager the reference ends up null rather than
        // holding a file index.
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
}

// The binary body shared by writing and reading; reading goes into a copy that the caller commits.
struct RendererStoredFields
{
    // The raw stored byte; Commit turns any nonzero value into 1.
    uint8_t enabled;
    // One byte per row of kRendererFlagFields, in the same order.
    uint8_t flagBytes[std::size(kRendererFlagFields)];
    uint32_t renderingLayerMask;
    int32_t rendererPriority;
    uint16_t lightmapIndex;
    uint16_t realtimeLightmapIndex;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
    uint16_t firstSubMesh;
    uint16_t subMeshCount;
    int32_t staticBatchRoot;
    int32_t probeAnchor;
    int32_t lightProbeVolumeOverride;
    int32_t sortingLayerID;
    int16_t sortingLayer;
    int16_t sortingOrder;
};

// The order of these calls is the binary layout. Writing and reading share it, so the two cannot
// drift apart, but TransferTypeTree and TransferConvertingRead repeat the fields by hand: a new
// field must go into those two, the struct, Gather and Commit as well.
template<class TTransfer>
void TransferStoredFieldsBeforeMaterials(TTransfer& transfer, RendererStoredFields& f)
{
    transfer.Transfer(f.enabled, "m_Enabled");
    for (size_t i = 0; i < std::size(kRendererFlagFields); ++i)
        transfer.Transfer(f.flagBytes[i], kRendererFlagFields[i].name);
    // Seven single bytes come before this, the enabled byte and six flag bytes, so padding is
    // needed ahead of the 32-bit mask.
    transfer.Align();
    transfer.Transfer(f.renderingLayerMask, "m_RenderingLayerMask");
    transfer.Transfer(f.rendererPriority, "m_RendererPriority");
    transfer.Transfer(f.lightmapIndex, "m_LightmapIndex");
    transfer.Transfer(f.realtimeLightmapIndex, "m_LightmapIndexDynamic");
    TransferVector4f(transfer, f.lightmapScaleOffset, "m_LightmapTilingOffset");
    TransferVector4f(transfer, f.realtimeLightmapScaleOffset, "m_LightmapTilingOffsetDynamic");
}

// The part of the layout that follows the material list. previousProbeAnchor is an output that
// only a reading transfer sets.
template<class TTransfer>
void TransferStoredFieldsAfterMaterials(TTransfer& transfer, RendererStoredFields& f, int32_t& previousProbeAnchor)
{
    transfer.Transfer(f.firstSubMesh, "firstSubMesh");
    transfer.Transfer(f.subMeshCount, "subMeshCount");
    TransferPPtr(transfer, f.staticBatchRoot, "m_StaticBatchRoot", "PPtr<Transform>");
    // Must come before the anchor is transferred: f still holds the value gathered from the
    // renderer, and the next call overwrites it.
    if constexpr (TTransfer::IsReading())
        previousProbeAnchor = f.probeAnchor;
    TransferPPtr(transfer, f.probeAnchor, "m_ProbeAnchor", "PPtr<Transform>");
    TransferPPtr(transfer, f.lightProbeVolumeOverride, "m_LightProbeVolumeOverride", "PPtr<GameObject>");
    transfer.Align();
    transfer.Transfer(f.sortingLayerID, "m_SortingLayerID");
    transfer.Transfer(f.sortingLayer, "m_SortingLayer");
    transfer.Transfer(f.sortingOrder, "m_SortingOrder");
    transfer.Align();
}
}

// Copies the stored fields between a renderer and the flat struct. The material list and the
// previous probe anchor are not part of it, so each transfer handles those itself.
struct RendererTransferAccess
{
    // Gives writing its values, and gives reading a starting copy that holds the renderer's
    // current state.
    static RendererStoredFields Gather(const Renderer& r)
    {
        RendererStoredFields f{};
        const RendererData& data = r.m_RendererData;
        f.enabled = r.m_Enabled;
        // Unpacks each bit range into its own byte, the form in which the flags are stored.
        for (size_t i = 0; i < std::size(kRendererFlagFields); ++i)
            f.flagBytes[i] = FlagFieldValue(data.flags, kRendererFlagFields[i]);
        f.renderingLayerMask = data.renderingLayerMask;
        f.rendererPriority = data.rendererPriority;
        f.lightmapIndex = data.lightmapIndex;
        f.realtimeLightmapIndex = data.realtimeLightmapIndex;
        f.lightmapScaleOffset = data.lightmapScaleOffset;
        f.realtimeLightmapScaleOffset = data.realtimeLightmapScaleOffset;
        f.firstSubMesh = data.staticBatchInfo.firstSubMesh;
        f.subMeshCount = data.staticBatchInfo.subMeshCount;
        f.staticBatchRoot = r.m_StaticBatchRoot;
        f.probeAnchor = r.m_ProbeAnchor;
        f.lightProbeVolumeOverride = r.m_LightProbeVolumeOverride;
        f.sortingLayerID = r.m_SortingLayerID;
        f.sortingLayer = r.m_SortingLayer;
        f.sortingOrder = r.m_SortingOrder;
        return f;
    }

    // The reverse of Gather, made of plain assignments, so it cannot stop halfway.
    static void Commit(Renderer& r, const RendererStoredFields& f)
    {
        RendererData& data = r.m_RendererData;
        r.m_Enabled = f.enabled != 0 ? 1 : 0;
        // Fields are merged into the existing word one by one, so flag bits outside the six ranges
        // survive a load.
        for (size_t i = 0; i < std::size(kRendererFlagFields); ++i)
            data.flags = WithFlagField(data.flags, kRendererFlagFields[i], f.flagBytes[i]);
        data.renderingLayerMask = f.renderingLayerMask;
        data.rendererPriority = f.rendererPriority;
        data.lightmapIndex = f.lightmapIndex;
        data.realtimeLightmapIndex = f.realtimeLightmapIndex;
        data.lightmapScaleOffset = f.lightmapScaleOffset;
        data.realtimeLightmapScaleOffset = f.realtimeLightmapScaleOffset;
        data.staticBatchInfo.firstSubMesh = f.firstSubMesh;
        data.staticBatchInfo.subMeshCount = f.subMeshCount;
        r.m_StaticBatchRoot = f.staticBatchRoot;
        r.m_ProbeAnchor = f.probeAnchor;
        r.m_LightProbeVolumeOverride = f.lightProbeVolumeOverride;
        r.m_SortingLayerID = f.sortingLayerID;
        r.m_SortingLayer = f.sortingLayer;
        r.m_SortingOrder = f.sortingOrder;
    }
};

// Writes the component's part, the fields before the materials, a 32-bit count with the
// references, then the remaining fields. TransferRead depends on exactly this sequence.
void Renderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    // The shared functions take their fields by non-const reference, so writing works on a copy
    // too.
    RendererStoredFields f = RendererTransferAccess::Gather(*this);
    TransferStoredFieldsBeforeMaterials(transfer, f);
    transfer.WriteInt32(static_cast<int32_t>(m_Materials.size()));
    // id is a copy, so the transfer cannot alter the renderer's own list.
    for (int32_t id : m_Materials)
        TransferPPtr(transfer, id, "data", "PPtr<Material>");
    transfer.Align();
    // Only there to satisfy the shared signature; a writing transfer does not touch it.
    int32_t unused = 0;
    TransferStoredFieldsAfterMaterials(transfer, f, unused);
}

// Reads everything into locals and commits at the end, so a failed read leaves the renderer's own
// fields and materials as they were. The component's part is read first and is not covered by
// this.
void Renderer::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    RendererStoredFields f = RendererTransferAccess::Gather(*this);
    TransferStoredFieldsBeforeMaterials(transfer, f);
    int32_t count = 0;
    // The count sizes the array below, so it is checked first against 12 bytes per reference: 3
    // materials need 36 bytes. A rejected count also marks the whole transfer as failed.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredReferenceBytes))
    {
        transfer.MarkFailed();
        return;
    }
    // Uses the renderer's memory label because the swap at the end makes this the renderer's
    // material list.
    dynamic_array<int32_t> materials(GetMemoryLabel());
    materials.resize_initialized(static_cast<size_t>(count), 0);
    for (int32_t& id : materials)
        TransferPPtr(transfer, id, "data", "PPtr<Material>");
    transfer.Align();
    int32_t previousProbeAnchor = m_PreviousProbeAnchor;
    TransferStoredFieldsAfterMaterials(transfer, f, previousProbeAnchor);
    // Single check for errors in any of the reads above; nothing of the renderer's own has been
    // changed up to here.
    if (transfer.HadError())
        return;
    RendererTransferAccess::Commit(*this, f);
    // Keeps the anchor from before this load, next to the new one that Commit has just stored.
    m_PreviousProbeAnchor = previousProbeAnchor;
    // The old list leaves with the local array.
    m_Materials.swap(materials);
}

// Visits the object references only, in stored order: materials, batch root, probe anchor, volume
// override. Each is passed with the class it is expected to point to.
void Renderer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    const TypeDescriptor* materialType = GetClassType(kClassRow_Material);
    const TypeDescriptor* transformType = GetClassType(kClassRow_Transform);
    // Taken by reference, unlike in TransferWrite, so that a remapped ID lands in the list itself.
    for (int32_t& id : m_Materials)
        transfer.TransferReference(id, 0, materialType);
    // Only the references of the current renderer change; the remapping writes them in place
    // when it writes back.
    transfer.TransferReference(m_StaticBatchRoot, kRendererHiddenMeta, transformType);
    transfer.TransferReference(m_ProbeAnchor, 0, transformType);
    transfer.TransferReference(m_LightProbeVolumeOverride, 0, GetClassType(kClassRow_GameObject));
}

// Describes the layout that TransferWrite produces, with names, types and meta flags. Fields and
// alignments must stay in step with the two shared functions, or the description no longer matches
// the bytes.
void Renderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    RendererData& data = m_RendererData;
    transfer.TransferValue("m_Enabled", "bool", &m_Enabled, 1, kRendererHiddenMeta);
    // No data address is given because these fields are bit ranges inside the flags word and have
    // no byte of their own.
    for (const RendererFlagField& field : kRendererFlagFields)
        transfer.TransferValue(field.name, "UInt8", nullptr, 1, field.metaFlags);
    transfer.Align();
    transfer.Transfer(data.renderingLayerMask, "m_RenderingLayerMask");
    transfer.Transfer(data.rendererPriority, "m_RendererPriority");
    transfer.Transfer(data.lightmapIndex, "m_LightmapIndex", kRendererHiddenReferenceMeta);
    transfer.Transfer(data.realtimeLightmapIndex, "m_LightmapIndexDynamic", kRendererHiddenReferenceMeta);
    TransferVector4f(transfer, data.lightmapScaleOffset, "m_LightmapTilingOffset", kRendererHiddenReferenceMeta);
    TransferVector4f(transfer, data.realtimeLightmapScaleOffset, "m_LightmapTilingOffsetDynamic", kRendererHiddenReferenceMeta);
    // The callback describes one element; its local id is only something for the reference
    // transfer to work on.
    transfer.TransferContainer("m_Materials", "vector", &m_Materials, 0, [&transfer]() {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", "PPtr<Material>");
    });
    // The binary functions transfer these two values without a wrapper. Here they are grouped
    // under a name, the one TransferConvertingRead opens.
    transfer.BeginField("m_StaticBatchInfo", "StaticBatchInfo", &data.staticBatchInfo, kRendererHiddenMeta);
    transfer.Transfer(data.staticBatchInfo.firstSubMesh, "firstSubMesh");
    transfer.Transfer(data.staticBatchInfo.subMeshCount, "subMeshCount");
    transfer.EndField();
    TransferPPtr(transfer, m_StaticBatchRoot, "m_StaticBatchRoot", "PPtr<Transform>", kRendererHiddenMeta);
    TransferPPtr(transfer, m_ProbeAnchor, "m_ProbeAnchor", "PPtr<Transform>");
    TransferPPtr(transfer, m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride", "PPtr<GameObject>");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kRendererHiddenReferenceMeta);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kRendererHiddenMeta);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kRendererHiddenMeta);
    transfer.Align();
}

// Finds fields by name and type instead of relying on the binary order, and therefore needs none
// of the alignments.
void Renderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    // Starting from the current values means that a field left untouched below is committed back
    // unchanged.
    RendererStoredFields f = RendererTransferAccess::Gather(*this);
    transfer.TransferValue(f.enabled, "m_Enabled", "bool");
    for (size_t i = 0; i < std::size(kRendererFlagFields); ++i)
        transfer.TransferValue(f.flagBytes[i], kRendererFlagFields[i].name, "UInt8");
    transfer.Transfer(f.renderingLayerMask, "m_RenderingLayerMask");
    transfer.Transfer(f.rendererPriority, "m_RendererPriority");
    transfer.Transfer(f.lightmapIndex, "m_LightmapIndex");
    transfer.Transfer(f.realtimeLightmapIndex, "m_LightmapIndexDynamic");
    TransferVector4f(transfer, f.lightmapScaleOffset, "m_LightmapTilingOffset");
    TransferVector4f(transfer, f.realtimeLightmapScaleOffset, "m_LightmapTilingOffsetDynamic");
    // When the stored data has no material list, the renderer keeps the one it has.
    if (transfer.BeginField("m_Materials", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        dynamic_array<int32_t> materials(GetMemoryLabel());
        // The three callbacks size the list, give an element's address and read one element. The
        // last one uses ReadOpenReference because the element's field is already open at that
        // point.
        const bool read = transfer_detail::ConvertingReadArray(
            transfer, 0, "PPtr<Material>", 0, [&materials](size_t n) { return materials.resize_initialized(n, true); },
            [&materials](int32_t i) -> void* { return &materials[i]; },
            [&materials, &transfer](int32_t i) { ReadOpenReference(transfer, materials[i]); });
        // Closes the field before the result is looked at, so the begin and end calls stay paired
        // when the array read fails.
        transfer.EndField();
        // Only a complete read replaces the materials; otherwise the partial list is dropped.
        if (read)
            m_Materials.swap(materials);
    }
    // Without this group the batch range keeps its gathered values.
    if (transfer.BeginField("m_StaticBatchInfo", "StaticBatchInfo", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        transfer.Transfer(f.firstSubMesh, "firstSubMesh");
        transfer.Transfer(f.subMeshCount, "subMeshCount");
        transfer.EndField();
    }
    TransferPPtr(transfer, f.staticBatchRoot, "m_StaticBatchRoot", "PPtr<Transform>");
    // Same rule as in the shared function: the old anchor is saved before the next line replaces
    // it in f.
    m_PreviousProbeAnchor = f.probeAnchor;
    TransferPPtr(transfer, f.probeAnchor, "m_ProbeAnchor", "PPtr<Transform>");
    TransferPPtr(transfer, f.lightProbeVolumeOverride, "m_LightProbeVolumeOverride", "PPtr<GameObject>");
    transfer.Transfer(f.sortingLayerID, "m_SortingLayerID");
    transfer.Transfer(f.sortingLayer, "m_SortingLayer");
    transfer.Transfer(f.sortingOrder, "m_SortingOrder");
    // The gathered fields reach the renderer here in one step; the materials and the previous
    // anchor were stored earlier.
    RendererTransferAccess::Commit(*this, f);
}
