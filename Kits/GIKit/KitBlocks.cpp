/*
 * Turns a stream into a record allocated through the kit's hook, and frees such records. The
 * public block readers differ just in kind and mask and share ReadKitBlock, which checks signature
 * and version, creates the record, fills its fixed part and sections, and gives a partial record
 * to FreeKitBlock on failure. Visibility data has no signature or version and takes its own
 * shorter path. The tables here are indexed by BlockKind, so a new kind needs an entry at the same
 * position in each, plus a case in NewRecord.
 */
#include "Kits/GIKit/KitBlocks.h"

#include <new>

#include "Kits/GIKit/GeoLog.h"
#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoStream.h"
#include "Runtime/Core/StringFormat.h"

namespace Enlighten
{
namespace
{
// Mask bits have meaning only within their kind: 8 selects the third section of an input workspace
// but the second of a system core. ReadSection compares them with the stored bits, so changing one
// here makes existing blocks fail as corrupt.
const BlockLayout kLayouts[kBlockKindCount] = {
    {17, 4, {0, 2, 8, 16, 0}, "ReadInputWorkspace"},
    {37, 4, {0, 8, 4, 1, 0}, "ReadRadSystemCore"},
    {40, 5, {1, 8, 2, 4, 16}, "ReadRadProbeSetCore"},
    {12, 2, {0, 0, 0, 0, 0}, "ReadClusterAlbedoWorkspaceMaterialData"},
};

const char* const kRecordDescriptions[kBlockKindCount] = {"InputWorkspace", "RadSystemCore", "RadProbeSetCore", "ClusterAlbedoWorkspaceMaterialData"};
const char kSectionDescription[] = "GI data section";
const char kVisibilityDescription[] = "VisibilityData";

KitBlock* NewRecord(BlockKind kind)
{
    static constexpr size_t kSizes[kBlockKindCount] = {sizeof(InputWorkspace), sizeof(RadSystemCore), sizeof(RadProbeSetCore),
                                                       sizeof(ClusterAlbedoWorkspaceMaterialData)};
    void* memory = Geo::GeoAlloc(kSizes[kind], 16, kRecordDescriptions[kind]);
    if (memory == nullptr)
        return nullptr;
    KitBlock* block = nullptr;
    switch (kind)
    {
        case kBlockInputWorkspace: block = new (memory) InputWorkspace(); break;
        case kBlockRadSystemCore: block = new (memory) RadSystemCore(); break;
        case kBlockRadProbeSetCore: block = new (memory) RadProbeSetCore(); break;
        default: block = new (memory) ClusterAlbedoWorkspaceMaterialData(); break;
    }
    // The field has no initialiser and must be set before the record goes further: ReadFixedPart
    // casts by it and FreeKitBlock looks up the description with it.
    block->kind = kind;
    return block;
}

// The fixed part after the header; false on a short read or a size no output can have.
bool ReadFixedPart(Geo::IGeoInputStream& stream, KitBlock& block)
{
    // Read only to step over its two bytes; the value is not checked.
    uint16_t reserved = 0;
    if (stream.Read(block.guid.bytes, 1, 16) != 16 || !Geo::ReadValue(stream, block.platform) || !Geo::ReadValue(stream, reserved))
        return false;
    switch (block.kind)
    {
        case kBlockRadSystemCore:
        {
            RadSystemCore& core = static_cast<RadSystemCore&>(block);
            return Geo::ReadValue(stream, core.outputWidth) && Geo::ReadValue(stream, core.outputHeight) && core.outputWidth >= 0 &&
                   core.outputHeight >= 0;
        }
        case kBlockRadProbeSetCore: return Geo::ReadValue(stream, static_cast<RadProbeSetCore&>(block).probeCount);
        case kBlockClusterAlbedoWorkspaceMaterialData:
            return Geo::ReadValue(stream, static_cast<ClusterAlbedoWorkspaceMaterialData&>(block).clusterCount);
        default: return true;
    }
}

// One section in its stored place: loaded when always-loaded or its bit is in the mask, else skipped.
bool ReadSection(Geo::IGeoInputStream& stream, const BlockLayout& layout, int index, uint32_t mask, BlockSection& section)
{
    uint16_t storedIndex = 0;
    uint16_t storedBit = 0;
    uint32_t length = 0;
    if (!Geo::ReadValue(stream, storedIndex) || !Geo::ReadValue(stream, storedBit) || !Geo::ReadValue(stream, length))
        return false;
    // Section i must be stored at place i with the layout's own bit, so reordered or foreign
    // sections are refused before anything is allocated.
    if (storedIndex != index || storedBit != layout.maskBits[index] || int64_t(length) > Geo::GetBytesLeft(stream))
        return false;
    section.length = length;
    const uint16_t bit = layout.maskBits[index];
    // With mask 9 a system core loads sections 0, 1 and 3 and skips section 2, whose bit is 4. A
    // skipped section still records its length.
    if (bit != 0 && (mask & bit) == 0)
        return stream.SetPosition(stream.GetPosition() + length);
    // A zero-length section also gets a small block, so in a finished record null data means
    // skipped, not empty.
    section.data = Geo::GeoAlloc(length, 16, kSectionDescription);
    return section.data != nullptr && stream.Read(section.data, 1, length) == length;
}

KitBlock* ReadKitBlock(Geo::IGeoInputStream& stream, BlockKind kind, uint32_t mask)
{
    const BlockLayout& layout = kLayouts[kind];
    uint32_t signature = 0;
    uint32_t version = 0;
    // The results can be ignored: when the data is too short the variable keeps its 0, which
    // matches neither the signature nor a layout version.
    Geo::ReadValue(stream, signature);
    Geo::ReadValue(stream, version);
    if (signature != kBlockSignature)
    {
        Geo::LogError(FormatString("%s failed : invalid data format", layout.readerName).c_str());
        return nullptr;
    }
    // A block of another format version is refused quietly; the loader reports the file.
    if (version != layout.version)
        return nullptr;

    KitBlock* block = NewRecord(kind);
    if (block == nullptr)
        return nullptr;
    bool ok = ReadFixedPart(stream, *block);
    // Stops at the first bad section, since the place of the next header depends on this one's
    // length.
    for (int i = 0; ok && i < layout.sectionCount; ++i)
        ok = ReadSection(stream, layout, i, mask, block->sections[i]);
    if (!ok || !stream.IsOk())
    {
        // Material data has no message of its own for damaged contents; its loader reports the file.
        if (kind != kBlockClusterAlbedoWorkspaceMaterialData)
            Geo::LogError(FormatString("%s failed : corrupt data", layout.readerName).c_str());
        FreeKitBlock(block);
        return nullptr;
    }
    return block;
}
}

const BlockLayout& GetBlockLayout(BlockKind kind)
{
    return kLayouts[kind];
}

InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return static_cast<InputWorkspace*>(ReadKitBlock(stream, kBlockInputWorkspace, sectionMask));
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream)
{
    // Mask 0 still loads both sections, because their layout bits are 0.
    return static_cast<ClusterAlbedoWorkspaceMaterialData*>(ReadKitBlock(stream, kBlockClusterAlbedoWorkspaceMaterialData, 0));
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return static_cast<RadSystemCore*>(ReadKitBlock(stream, kBlockRadSystemCore, sectionMask));
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return static_cast<RadProbeSetCore*>(ReadKitBlock(stream, kBlockRadProbeSetCore, sectionMask));
}

VisibilityData* ReadVisibilityData(Geo::IGeoInputStream& stream)
{
    int32_t length = 0;
    if (!Geo::ReadValue(stream, length) || length < 0 || int64_t(length) > Geo::GetBytesLeft(stream))
        return nullptr;
    void* memory = Geo::GeoAlloc(sizeof(VisibilityData), 16, kVisibilityDescription);
    if (memory == nullptr)
        return nullptr;
    VisibilityData* data = new (memory) VisibilityData();
    data->length = uint32_t(length);
    data->data = Geo::GeoAlloc(size_t(length), 16, kVisibilityDescription);
    // A length of 0 succeeds with a small block and nothing read. On failure FreeVisibilityData
    // copes with either state, as its GeoFree call ignores null data.
    if (data->data == nullptr || stream.Read(data->data, 1, size_t(length)) != size_t(length) || !stream.IsOk())
    {
        FreeVisibilityData(data);
        return nullptr;
    }
    return data;
}

void FreeKitBlock(KitBlock* block)
{
    if (block == nullptr)
        return;
    const BlockKind kind = block->kind;
    // Walks all five slots whatever the kind: unused, skipped and not yet reached ones hold null,
    // which GeoFree ignores. That is what lets ReadKitBlock pass in a half-filled record.
    for (BlockSection& section : block->sections)
    {
        Geo::GeoFree(section.data, kSectionDescription);
        section.data = nullptr;
    }
    // No destructor call is needed, as the records hold just plain values and pointers.
    Geo::GeoFree(block, kRecordDescriptions[kind]);
}

void FreeVisibilityData(VisibilityData* data)
{
    if (data == nullptr)
        return;
    Geo::GeoFree(data->data, kVisibilityDescription);
    Geo::GeoFree(data, kVisibilityDescription);
}

void GetTextureSize(const RadSystemCore* core, int, int32_t& width, int32_t& height)
{
    // Width and height keep the caller's values here, so set them beforehand if the core may be
    // null. The output kind is ignored, and each kind gets the same size.
    if (core == nullptr)
        return;
    width = core->outputWidth;
    height = core->outputHeight;
}
}
