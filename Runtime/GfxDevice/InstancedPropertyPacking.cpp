/*
 * Fills instancing constant buffers with per-instance values, either from the render nodes of a
 * batch or from the arrays and vectors of an explicit instanced call. Both packers walk the sorted
 * layout with NextSlot, pick a source for each slot, gather the values as floats and store them
 * through StoreInstancedValues at the address from Destination. Properties without a dedicated
 * source are looked up by name, first in the instance or call sheet and then in a fallback sheet.
 * Source data is addressed by absolute instance number, while output always starts at element 0 of
 * the buffers.
 */
#include "Runtime/GfxDevice/InstancedPropertyPacking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// The widest slot IsSupportedInstancedWidth admits, two matrices of 16 floats. The local value
// arrays have this size, so the width check has to come before anything is gathered into them.
constexpr uint32_t kMaxPackWidth = 32;

// Indices into kBuiltinInstancedProperties, so the two must keep the same order. Rows 5, 6, 8 and
// 9 have no name here because they are reached by counting on from kRowSHAr and kRowSHBr.
enum BuiltinRow : uint8_t
{
    kRowRenderingLayer = 0,
    kRowLODFade = 1,
    kRowSpriteFlip = 2,
    kRowSpriteColor = 3,
    kRowSHAr = 4,
    kRowSHBr = 7,
    kRowSHC = 10,
    kRowProbesOcclusion = 11,
    kRowLightmapST = 12,
    kRowDynamicLightmapST = 13,
    kRowObjectToWorld = 14,
    kRowWorldToObject = 15,
};

const Vector4f kDefaultCoefficients[7] = {};

// The format must hold exactly one %s, which receives the property's name. The scratch array has
// to live until the message is formatted, since the name may have been written into it.
void WarnAboutProperty(const char* format, int32_t name)
{
    char scratch[64];
    char message[256];
    std::snprintf(message, sizeof(message), format, InstancedPropertyNameText(name, scratch));
    PostInstancingWarning(message);
}

int32_t NameOf(const char* text)
{
    int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName;
    return lookup != nullptr ? lookup(text) : -1;
}

// One entry, or a contiguous built-in group written as one block, as the packers walk the layout.
struct PackSlot
{
    const InstancedPropertyInfo* entry = nullptr;
    // Floats per instance, summed over the whole group for a block.
    uint32_t width = 0;
    bool block = false;
    // The built-in row, for a block that of its first member, or -1 for an ordinary property.
    int row = -1;
};

// Takes the entry at e (and its group's followers when the group is written as a block).
PackSlot NextSlot(const InstancedPropertyList& layout, size_t& e, uint32_t splitMask)
{
    PackSlot slot;
    slot.entry = &layout.entries[e];
    slot.width = slot.entry->components;
    slot.row = slot.entry->builtinIndex != kNotBuiltinInstanced ? slot.entry->builtinIndex : -1;
    ++e;
    // Returning here also keeps the shift below from getting a negative count.
    if (slot.row < 0)
        return slot;
    const uint32_t bit = 1u << slot.row;
    const uint32_t group = kBuiltinInstancedProperties[slot.row].groupSize;
    // With e already past the lead entry, e + group - 1 is the end of the group. A set split bit
    // makes the members come out one at a time, each with its own lookup.
    if ((layout.contiguousGroupMask & bit) == 0 || (splitMask & bit) != 0 || group < 2 || e + group - 1 > layout.entries.size())
        return slot;
    // Moves e past the followers as well, so the caller's next slot starts after the group. Three
    // vectors of 4 give one slot of width 12.
    for (uint32_t k = 1; k < group; ++k)
        slot.width += layout.entries[e++].components;
    slot.block = true;
    return slot;
}

bool SupportedOrWarn(const PackSlot& slot)
{
    if (IsSupportedInstancedWidth(slot.entry->DataType(), slot.width))
        return true;
    // The slot is then skipped, and the buffer keeps whatever it held there.
    WarnAboutProperty("Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.", slot.entry->name);
    return false;
}

void WarnUnhandled(const PackSlot& slot) { WarnAboutProperty("Instancing: Unhandled property '%s'. Values are undefined.", slot.entry->name); }

uint8_t* Destination(const PackSlot& slot, void* const* buffers, uint32_t index)
{
    // With offset 64 and stride 80, index 2 lands at byte 224. The index counts from the start of
    // this buffer fill, so callers subtract their first instance.
    return static_cast<uint8_t*>(buffers[slot.entry->bufferIndex]) + slot.entry->offset + size_t(index) * slot.entry->stride;
}

// Some items of a batch carry a raw vector in place of a draw item. Copying the bytes reads it
// without treating the item as another type.
Vector4f ItemVector(const BatchItem& item)
{
    Vector4f v;
    std::memcpy(&v, &item, sizeof(v));
    return v;
}

void CopyFloats(float* out, const void* values, uint32_t count) { std::memcpy(out, values, size_t(count) * sizeof(float)); }

void WorldToObject(const Matrix4x4f& world, float* out)
{
    // A matrix without an affine inverse packs zeros.
    Matrix4x4f inverse;
    if (!world.InvertAffine(inverse))
        inverse.SetZero();
    CopyFloats(out, inverse.GetPtr(), 16);
}

uint32_t ElementFloats(InstancedLookupKind kind) { return kind == kInstancedLookupMatrix ? 16 : kind == kInstancedLookupVector ? 4 : 1; }

// The first width floats of a stored value (zeros past the element's end).
void ReadSheetValue(const ShaderPropertySheet& sheet, uint32_t valueOffset, InstancedLookupKind kind, uint32_t width, float* out)
{
    // A slot may be narrower than the stored element: a matrix slot of 12 takes the first 12 of 16
    // floats. In the other direction the copy stops at the element's end, so it does not run into
    // the next value.
    const uint32_t available = std::min(width, ElementFloats(kind));
    std::fill(out, out + width, 0.0f);
    CopyFloats(out, GetPropertySheetServices()->ValueFloats(sheet, valueOffset), available);
}

// --- Render-node path ---------------------------------------------------------------------

const BatchItem& InstanceItem(const InstancedBatchData& batch, uint32_t instance) { return batch.items[size_t(instance) * batch.itemsPerInstance]; }

const SpriteNodeRecord& NodeSprite(const RenderNode& node)
{
    // The cast below holds only if the node's custom data is a sprite record.
    // PackInstancedPropertiesFromNodes calls CheckSpriteInstancing on the range's first instance
    // before sprite rows get here.
    static const SpriteNodeRecord kPlainSprite{};
    return node.customData != nullptr ? *static_cast<const SpriteNodeRecord*>(node.customData) : kPlainSprite;
}

// Whether the node path writes this built-in (or block) with its type and width.
bool NodePathAccepts(const PackSlot& slot)
{
    // Widths are matched exactly because NodeBuiltinValues writes a fixed number of floats for
    // most rows; a wider slot would store floats that were never set.
    const InstancedDataType type = slot.entry->DataType();
    const bool floatOnly = type == kInstancedFloat;
    const bool floatOrHalf = type == kInstancedFloat || type == kInstancedHalf;
    if (slot.block)
    {
        switch (slot.row)
        {
        // Two flip factors followed by the four colour components.
        case kRowSpriteFlip: return floatOrHalf && slot.width == 6;
        case kRowSHAr: return floatOrHalf && slot.width == 12;
        case kRowSHBr: return floatOrHalf && slot.width == 16;
        case kRowLightmapST: return floatOnly && slot.width == 8;
        case kRowObjectToWorld: return floatOnly && slot.width == 32;
        default: return false;
        }
    }
    switch (slot.row)
    {
    // Float only, since the slot carries raw mask bits that a conversion to half would change.
    case kRowRenderingLayer: return floatOnly && slot.width == 1;
    case kRowLODFade: return floatOnly && slot.width == 2;
    case kRowSpriteFlip: return floatOrHalf && slot.width == 2;
    case kRowSpriteColor: return floatOrHalf && slot.width == 4;
    case kRowLightmapST:
    case kRowDynamicLightmapST: return floatOnly && slot.width == 4;
    case kRowObjectToWorld:
    case kRowWorldToObject: return floatOnly && slot.width == 16;
    default: return floatOrHalf && slot.width == 4; // probe coefficients and occlusion
    }
}

void NodeBuiltinValues(const PackSlot& slot, const InstancedBatchData& batch, uint32_t instance, float* out)
{
    // An instance owns a run of itemsPerInstance items. The first names its node, and the batch's
    // item offsets say where in the run the probe, occlusion and lightmap vectors are.
    const BatchItem* run = &InstanceItem(batch, instance);
    const RenderNode& node = batch.nodes[run->node];
    switch (slot.row)
    {
    case kRowRenderingLayer:
        // The mask's bits travel unchanged in the float slot.
        std::memcpy(out, &node.renderingLayerMask, 4);
        return;
    case kRowLODFade: PackLODFade(node.lodFade, out); return;
    case kRowSpriteFlip:
    case kRowSpriteColor:
    {
        const SpriteNodeRecord& sprite = NodeSprite(node);
        if (slot.row == kRowSpriteFlip)
        {
            // Gives 1 for unflipped and -1 for flipped, ready to multiply with.
            out[0] = 1.0f - 2.0f * float(sprite.flipX != 0);
            out[1] = 1.0f - 2.0f * float(sprite.flipY != 0);
            if (slot.block)
                CopyFloats(out + 2, sprite.color, 4);
        }
        else
            CopyFloats(out, sprite.color, 4);
        return;
    }
    case kRowProbesOcclusion:
    {
        const Vector4f v = ItemVector(run[batch.occlusionItem]);
        CopyFloats(out, &v, 4);
        return;
    }
    case kRowLightmapST:
    case kRowDynamicLightmapST:
    {
        const uint32_t vectors = slot.block ? 2 : 1;
        for (uint32_t v = 0; v < vectors; ++v)
        {
            // The dynamic lightmap vector sits right behind the static one. Row 13 on its own thus
            // reads lightmapItem + 1, the same item a block starting at row 12 reads second.
            const Vector4f value = ItemVector(run[batch.lightmapItem + (slot.row - kRowLightmapST) + v]);
            CopyFloats(out + 4 * v, &value, 4);
        }
        return;
    }
    case kRowObjectToWorld:
        CopyFloats(out, node.worldMatrix.GetPtr(), 16);
        if (slot.block)
            WorldToObject(node.worldMatrix, out + 16);
        return;
    case kRowWorldToObject: WorldToObject(node.worldMatrix, out); return;
    default:
    {
        // Probe coefficients: rows 4-10 are the seven vectors in order.
        const uint32_t vectors = slot.width / 4;
        // A block from row 4 with width 12 reads items shItem to shItem + 2; row 7 on its own
        // reads shItem + 3.
        for (uint32_t v = 0; v < vectors; ++v)
        {
            const Vector4f value = ItemVector(run[batch.shItem + (slot.row - kRowSHAr) + v]);
            CopyFloats(out + 4 * v, &value, 4);
        }
        return;
    }
    }
}

const ShaderPropertySheet* InstanceSheet(const InstancedBatchData& batch, uint32_t instance, uint32_t* outHash)
{
    // The sheet belongs to the node and sub-mesh of the instance's first item. The hash is handed
    // out beside it so that callers can compare neighbours without another property lookup.
    const BatchItem& item = InstanceItem(batch, instance);
    const RenderNodeSheetRef& reference = NodeSheetReference(batch.nodes[item.node], item.subMesh);
    *outHash = reference.GetHash();
    return NodeSheet(reference);
}

// One lookup per run of instances whose sheets carry the same content hash.
void PackNodeGeneric(const PackSlot& slot, void* const* buffers, uint32_t first, uint32_t count, const ShaderPropertySheet* fallback,
    const InstancedBatchData& batch)
{
    const InstancedPropertyInfo& entry = *slot.entry;
    const InstancedLookupKind kind = entry.LookupKind();
    float values[kMaxPackWidth];
    const uint32_t end = first + count;
    uint32_t k = first;
    while (k < end)
    {
        uint32_t hash = 0;
        const ShaderPropertySheet* sheet = InstanceSheet(batch, k, &hash);
        int index = -1;
        uint32_t offset = 0;
        // The offset found here is reused for the whole run, on the rule that sheets with equal
        // hashes have the same layout. Instances with hashes A, A, B need two lookups.
        const InstancedValueSource source = FindInstancedPropertyValue(entry.name, kind, sheet, fallback, &index, &offset);
        // Fallback and default values do not depend on the instance, so they are gathered once,
        // ahead of the loop.
        if (source == kInstancedValueInFallbackSheet)
            ReadSheetValue(*fallback, offset, kind, slot.width, values);
        else if (source == kInstancedValueMissing)
            std::fill(values, values + slot.width, 0.0f);
        do
        {
            // Read again for each instance, from that instance's own sheet; only the offset is
            // shared.
            if (source == kInstancedValueInInstanceSheet)
                ReadSheetValue(*sheet, offset, kind, slot.width, values);
            StoreInstancedValues(Destination(slot, buffers, k - first), entry.DataType(), values, slot.width);
            ++k;
            if (k == end)
                break;
            uint32_t nextHash = 0;
            const ShaderPropertySheet* next = InstanceSheet(batch, k, &nextHash);
            // An instance without a sheet cannot be read at the offset found in another's, whatever
            // its hash says.
            if (nextHash != hash || (source == kInstancedValueInInstanceSheet && next == nullptr))
                break;
            sheet = next;
        } while (true);
    }
}

// --- Explicit-array path ------------------------------------------------------------------

uint32_t ExplicitSplitMask(const InstancingExtraData& extra)
{
    // A probe set that was not given has to come from the call's sheet, where each vector is an
    // array of its own, so its group cannot be written as one block.
    uint32_t split = extra.groupSplitMask | kExplicitSplitMask;
    if ((extra.presence & kExtraHasSHA) == 0)
        split |= kSplitSHASet;
    if ((extra.presence & kExtraHasSHB) == 0)
        split |= kSplitSHBSet;
    return split;
}

// An array property of the call's sheet, found by a built-in row's plain name.
struct CallArray
{
    const float* values = nullptr;
    uint32_t count = 0;
};

// Leaves values null and count 0 when there is no sheet, no sheet service or no such property. The
// count is in elements of the given kind, not in floats.
CallArray FindCallArray(const InstancingExtraData& extra, int row, int kind)
{
    CallArray array;
    PropertySheetServices* sheets = GetPropertySheetServices();
    if (extra.sheet == nullptr || sheets == nullptr)
        return array;
    const int index = sheets->FindProperty(*extra.sheet, NameOf(kBuiltinInstancedProperties[row].plainName), kind);
    if (index < 0)
        return array;
    const SheetProperty property = sheets->PropertyAt(*extra.sheet, kind, index);
    array.values = sheets->ValueFloats(*extra.sheet, property.valueOffset);
    array.count = property.arrayLength;
    return array;
}

// Element i of the call's matrix array is instance i's object-to-world matrix.
void PackCallMatrices(const PackSlot& slot, void* const* buffers, uint32_t first, uint32_t count, const CallArray& matrices)
{
    float values[kMaxPackWidth];
    // The index into the matrices is absolute, the one into the buffer relative: first 500 with
    // count 2 reads matrices 500 and 501 and writes elements 0 and 1.
    for (uint32_t i = first; i < first + count; ++i)
    {
        // Past the array's end both matrices are zeros.
        std::fill(values, values + kMaxPackWidth, 0.0f);
        if (i < matrices.count)
        {
            Matrix4x4f world;
            CopyFloats(world.GetPtr(), matrices.values + size_t(i) * 16, 16);
            if (slot.row == kRowObjectToWorld)
            {
                CopyFloats(values, world.GetPtr(), 16);
                if (slot.block)
                    WorldToObject(world, values + 16);
            }
            else
                WorldToObject(world, values);
        }
        StoreInstancedValues(Destination(slot, buffers, i - first), slot.entry->DataType(), values, slot.width);
    }
}

// The same value for every instance.
void PackConstant(const PackSlot& slot, void* const* buffers, uint32_t count, const float* values)
{
    for (uint32_t k = 0; k < count; ++k)
        StoreInstancedValues(Destination(slot, buffers, k), slot.entry->DataType(), values, slot.width);
}

// The probe-occlusion array whose channel replaces the constant SH term's fourth component.
struct OcclusionOverride
{
    CallArray array;
    // Stays -1 when nothing is to be replaced.
    int32_t channel = -1;
};

void PackArrayGeneric(const PackSlot& slot, void* const* buffers, uint32_t first, uint32_t count, const ShaderPropertySheet* fallback,
    const InstancingExtraData& extra, const OcclusionOverride& occlusion)
{
    const InstancedPropertyInfo& entry = *slot.entry;
    const InstancedLookupKind kind = entry.LookupKind();
    PropertySheetServices* sheets = GetPropertySheetServices();
    float values[kMaxPackWidth];
    int index = -1;
    uint32_t offset = 0;
    const InstancedValueSource source = FindInstancedPropertyValue(entry.name, kind, extra.sheet, fallback, &index, &offset);
    uint32_t i = first;
    if (source == kInstancedValueInInstanceSheet)
    {
        // The service needs no null check here, because without it the lookup cannot report the
        // instance sheet as the source.
        const SheetProperty property = sheets->PropertyAt(*extra.sheet, int(kind), index);
        const uint32_t elementBytes = ElementFloats(kind) * 4;
        // The array may end before the range does, or even before it starts. With 10 elements,
        // first 8 and count 4, instances 8 and 9 come from the array and 10 and 11 from the
        // fallback below.
        const uint32_t end = std::min(property.arrayLength, first + count);
        // Applies to the last coefficient row alone, and only if the slot is wide enough to have a
        // fourth float.
        const bool replaceOcclusion = slot.row == kRowSHC && occlusion.channel >= 0 && occlusion.channel < 4 && slot.width >= 4;
        for (; i < end; ++i)
        {
            ReadSheetValue(*extra.sheet, offset + i * elementBytes, kind, slot.width, values);
            // Instances past the end of the occlusion array keep the fourth component from their
            // own coefficients.
            if (replaceOcclusion && i < occlusion.array.count)
                values[3] = occlusion.array.values[size_t(i) * 4 + size_t(occlusion.channel)];
            StoreInstancedValues(Destination(slot, buffers, i - first), entry.DataType(), values, slot.width);
        }
    }
    if (i >= first + count)
        return;
    // The rest take the fallback sheet's value, or the default.
    int fallbackIndex = -1;
    uint32_t fallbackOffset = 0;
    // If the first lookup stopped at the call's sheet, its offset says nothing about the fallback
    // sheet. A second lookup without the call's sheet finds the offset there.
    const bool inFallback = source == kInstancedValueInFallbackSheet ||
        (source == kInstancedValueInInstanceSheet &&
            FindInstancedPropertyValue(entry.name, kind, nullptr, fallback, &fallbackIndex, &fallbackOffset) == kInstancedValueInFallbackSheet);
    // Probe occlusion defaults to 1 in every component, everything else to 0.
    if (inFallback)
        ReadSheetValue(*fallback, source == kInstancedValueInFallbackSheet ? offset : fallbackOffset, kind, slot.width, values);
    else
        std::fill(values, values + slot.width, slot.row == kRowProbesOcclusion ? 1.0f : 0.0f);
    for (; i < first + count; ++i)
        StoreInstancedValues(Destination(slot, buffers, i - first), entry.DataType(), values, slot.width);
}

OcclusionOverride FindOcclusionOverride(const InstancingExtraData& extra)
{
    OcclusionOverride occlusion;
    if (extra.occlusionChannel < 0 || extra.occlusionChannel > 3)
        return occlusion;
    // The channel is set only once the array is found, so a valid channel implies readable values.
    occlusion.array = FindCallArray(extra, kRowProbesOcclusion, kSheetKindVector);
    if (occlusion.array.values != nullptr)
        occlusion.channel = extra.occlusionChannel;
    return occlusion;
}
}

InstancingExtraData::InstancingExtraData()
{
    std::copy(kDefaultCoefficients, kDefaultCoefficients + 3, sha);
    std::copy(kDefaultCoefficients + 3, kDefaultCoefficients + 7, shb);
    occlusion = Vector4f(0, 0, 0, 0);
}

// Takes a reference on the sheet, which Release gives back. The coefficient pointers must address
// 3 and 4 vectors, whose contents are copied. A set that is not given is marked for splitting, and
// an explicit occlusion vector takes precedence over the channel.
InstancingExtraData::InstancingExtraData(const ShaderPropertySheet* callSheet, const Vector4f* shaSet, const Vector4f* shbSet, const Vector4f* occlusionVector,
    int32_t channel)
    : InstancingExtraData()
{
    sheet = callSheet;
    if (sheet != nullptr && GetPropertySheetServices() != nullptr)
        GetPropertySheetServices()->Retain(*sheet);
    if (shaSet != nullptr)
    {
        std::copy(shaSet, shaSet + 3, sha);
        presence |= kExtraHasSHA;
    }
    else
        groupSplitMask |= kSplitSHASet;
    if (shbSet != nullptr)
    {
        std::copy(shbSet, shbSet + 4, shb);
        presence |= kExtraHasSHB;
    }
    else
        groupSplitMask |= kSplitSHBSet;
    if (occlusionVector != nullptr)
    {
        occlusion = *occlusionVector;
        occlusionChannel = -1;
        presence |= kExtraHasOcclusion;
    }
    else
        occlusionChannel = channel;
}

// The assignment releases the old sheet first, so this depends on the sheet member starting out
// null.
InstancingExtraData::InstancingExtraData(const InstancingExtraData& other) { *this = other; }

InstancingExtraData& InstancingExtraData::operator=(const InstancingExtraData& other)
{
    // Without this test a self-assignment would release the sheet and then copy the null pointer
    // Release leaves behind.
    if (this == &other)
        return *this;
    Release();
    groupSplitMask = other.groupSplitMask;
    sheet = other.sheet;
    std::copy(other.sha, other.sha + 3, sha);
    std::copy(other.shb, other.shb + 4, shb);
    occlusion = other.occlusion;
    occlusionChannel = other.occlusionChannel;
    presence = other.presence;
    // The copy holds a reference of its own, so either object can be released first.
    if (sheet != nullptr && GetPropertySheetServices() != nullptr)
        GetPropertySheetServices()->Retain(*sheet);
    return *this;
}

void InstancingExtraData::Release()
{
    if (sheet != nullptr && GetPropertySheetServices() != nullptr)
        GetPropertySheetServices()->Release(*sheet);
    // Clearing the pointer makes a second call do nothing instead of giving back a reference
    // twice.
    sheet = nullptr;
}

InstancedValueSource FindInstancedPropertyValue(int32_t name, InstancedLookupKind kind, const ShaderPropertySheet* instanceSheet,
    const ShaderPropertySheet* fallbackSheet, int* outPropertyIndex, uint32_t* outValueOffset)
{
    *outPropertyIndex = -1;
    *outValueOffset = 0;
    PropertySheetServices* sheets = GetPropertySheetServices();
    if (sheets == nullptr)
        return kInstancedValueMissing;
    // The instance's own value wins over the fallback. The index and offset handed out belong to
    // whichever sheet the return value names, and must not be used with the other one.
    const ShaderPropertySheet* order[2] = {instanceSheet, fallbackSheet};
    for (int s = 0; s < 2; ++s)
    {
        if (order[s] == nullptr)
            continue;
        const int index = sheets->FindProperty(*order[s], name, int(kind));
        if (index < 0)
            continue;
        *outPropertyIndex = index;
        *outValueOffset = sheets->PropertyAt(*order[s], int(kind), index).valueOffset;
        return s == 0 ? kInstancedValueInInstanceSheet : kInstancedValueInFallbackSheet;
    }
    return kInstancedValueMissing;
}

bool CheckSpriteInstancing(const BatchItem& item, const RenderNode* nodes)
{
    const RenderNode& node = nodes[item.node];
    // A node counts as a sprite when its draw callback is the registered sprite one. If none is
    // registered, no node passes and the warning is posted.
    const auto plainSprite = GetGfxDeviceServices().plainSpriteDraw;
    if (plainSprite != nullptr && node.prepareDraw == plainSprite)
        return true;
    PostInstancingWarning("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.", node.instanceID);
    return false;
}

void PackInstancedPropertiesFromNodes(const InstancedPropertyList& layout, void* const* buffers, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancedBatchData& batch)
{
    // An empty range has no first instance, which the sprite check below would read.
    if (count == 0)
        return;
    float values[kMaxPackWidth];
    size_t e = 0;
    while (e < layout.entries.size())
    {
        // Moves e forward by itself, so the early exits below still make progress.
        const PackSlot slot = NextSlot(layout, e, batch.groupSplitMask);
        if (!SupportedOrWarn(slot))
            continue;
        if (slot.row < 0)
        {
            PackNodeGeneric(slot, buffers, first, count, fallbackSheet, batch);
            continue;
        }
        if (!NodePathAccepts(slot))
        {
            WarnUnhandled(slot);
            continue;
        }
        // Checked once per slot on the first instance, before the custom data is read as a sprite
        // record.
        if ((slot.row == kRowSpriteFlip || slot.row == kRowSpriteColor) && !CheckSpriteInstancing(InstanceItem(batch, first), batch.nodes))
            continue;
        for (uint32_t k = first; k < first + count; ++k)
        {
            NodeBuiltinValues(slot, batch, k, values);
            StoreInstancedValues(Destination(slot, buffers, k - first), slot.entry->DataType(), values, slot.width);
        }
    }
}

void PackInstancedPropertiesFromArrays(const InstancedPropertyList& layout, void* const* buffers, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancingExtraData& extra)
{
    if (count == 0)
        return;
    // The mask and both array lookups hold for the whole call, so they are made once, ahead of the
    // walk over the layout.
    const uint32_t split = ExplicitSplitMask(extra);
    const CallArray matrices = FindCallArray(extra, kRowObjectToWorld, kSheetKindMatrix);
    const OcclusionOverride occlusion = FindOcclusionOverride(extra);
    float values[kMaxPackWidth];
    size_t e = 0;
    while (e < layout.entries.size())
    {
        // Works on a copy of the cursor so that the same entry can be taken again in another way.
        size_t at = e;
        PackSlot slot = NextSlot(layout, at, split);
        // Int built-ins are looked up by name one by one, never as a block.
        if (slot.block && slot.entry->DataType() == kInstancedInt)
        {
            // With all split bits set, NextSlot returns just the lead entry. Its followers come up
            // as single slots in later rounds.
            at = e;
            slot = NextSlot(layout, at, ~0u);
        }
        e = at;
        if (!SupportedOrWarn(slot))
            continue;
        const InstancedDataType type = slot.entry->DataType();
        const bool floatOrHalf = type == kInstancedFloat || type == kInstancedHalf;
        // Nothing but the float matrix pair has a source that is 32 floats wide, so any other slot
        // of this width is refused.
        if (slot.width == 32 && !(slot.block && slot.row == kRowObjectToWorld && type == kInstancedFloat))
        {
            WarnUnhandled(slot);
            continue;
        }
        // Matrix rows of another type are not converted here; they go on to the lookup by name.
        if ((slot.row == kRowObjectToWorld || slot.row == kRowWorldToObject) && type == kInstancedFloat)
        {
            PackCallMatrices(slot, buffers, first, count, matrices);
            continue;
        }
        // Rows 4 to 6 and 7 to 10. An ordinary property has row -1 and falls in neither range.
        const bool shaRow = slot.row >= kRowSHAr && slot.row < kRowSHBr;
        const bool shbRow = slot.row >= kRowSHBr && slot.row <= kRowSHC;
        if (floatOrHalf && ((shaRow && (extra.presence & kExtraHasSHA) != 0) || (shbRow && (extra.presence & kExtraHasSHB) != 0)))
        {
            const Vector4f* set = shaRow ? extra.sha + (slot.row - kRowSHAr) : extra.shb + (slot.row - kRowSHBr);
            // Floats left in the set from this row on: 12 for row 4, 8 for row 5, 4 for row 10.
            // The copy below is limited by it and cannot run past the end of the set.
            const uint32_t available = 4 * uint32_t(shaRow ? kRowSHBr - slot.row : kRowSHC + 1 - slot.row);
            std::fill(values, values + slot.width, 0.0f);
            CopyFloats(values, set, std::min(slot.width, available));
            PackConstant(slot, buffers, count, values);
            continue;
        }
        // A vector given with the call applies to all its instances and comes before any occlusion
        // array in the sheet.
        if (floatOrHalf && slot.row == kRowProbesOcclusion && (extra.presence & kExtraHasOcclusion) != 0)
        {
            std::fill(values, values + slot.width, 0.0f);
            CopyFloats(values, &extra.occlusion, std::min(slot.width, 4u));
            PackConstant(slot, buffers, count, values);
            continue;
        }
        // Takes everything without a value of its own so far: ordinary properties, integer
        // built-ins, and probe rows whose set or vector was not given.
        PackArrayGeneric(slot, buffers, first, count, fallbackSheet, extra, occlusion);
    }
}
