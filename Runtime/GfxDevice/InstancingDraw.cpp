/*
 * Works out how many instances a pass can draw at once and feeds them to the device in chunks of
 * at most that size. UpdateInstancingCaps publishes the device's limits in atomics, and
 * SetupInstancingFromSheets reads them while it turns a pass's program parameters into a record,
 * so the limits must be set before records are built. DrawInstancedChunks then repeats map, pack,
 * commit and draw through InstancingChunkBuffers, which carries the bound buffer keys from one
 * chunk to the next. With run-time sizing those keys change with the chunk's size, so the record's
 * own keys are bound again at the end.
 */
#include "Runtime/GfxDevice/InstancingDraw.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"

namespace
{
std::atomic<uint32_t> s_Flags{0};
std::atomic<uint32_t> s_MaxBufferSize{0};
// Negative means no limit on array elements; SetupInstancingFromSheets then starts from
// UINT32_MAX.
std::atomic<int32_t> s_MaxArraySize{-1};

// The multiple must not be 0 and value + multiple - 1 must stay within 32 bits. RoundUp(33, 32) is
// 64 / 32 * 32 = 64, while RoundUp(32, 32) stays 32.
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Bytes a buffer needs for count instances: up to the end of its furthest member.
uint32_t BufferBytesFor(const InstancedPropertyInfo& last, uint32_t count)
{
    // The last instance needs no full stride, just the bytes up to the member's end. A stride of
    // 80, an end of 76 and 3 instances give 80 * 2 + 76 = 236; a count of 0 is sized like 1.
    return uint32_t(last.stride) * (count > 0 ? count - 1 : 0) + last.End();
}
}

void UpdateInstancingCaps(GraphicsApiKind renderer)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t flags = 0;
    s_MaxBufferSize.store(0);
    s_MaxArraySize.store(-1);
    if (caps.hasInstancing)
    {
        flags |= kInstancingEnabled;
        // A negative capability becomes 0 before the cast, which would otherwise turn it into a
        // huge unsigned limit.
        const uint32_t maxSize = std::min<uint32_t>(kMaxInstancingBufferSize, uint32_t(std::max(caps.maxConstantBufferSize, 0)));
        s_MaxBufferSize.store(maxSize);
        // Run-time sizing needs one of these three renderers and a non-zero buffer limit;
        // otherwise the array sizes declared in the program set the maximum.
        const bool sized = renderer == ApiKindGLES3 || renderer == ApiKindMetal || renderer == ApiKindDesktopGL;
        if (maxSize != 0 && sized)
            flags |= kInstancingRuntimeSized;
        if (renderer == ApiKindMetal)
            flags |= kInstancingExactSizes;
        else if (renderer == ApiKindGLES3 || renderer == ApiKindDesktopGL)
        {
            flags |= kInstancingRoundTo32;
            s_MaxArraySize.store(caps.maxInstancingArraySize);
        }
    }
    s_Flags.store(flags);
}

uint32_t GetInstancingCapsFlags() { return s_Flags.load(); }
uint32_t GetMaxInstancingBufferSize() { return s_MaxBufferSize.load(); }
int32_t GetMaxInstancingArraySize() { return s_MaxArraySize.load(); }
bool IsInstancingArrayEnabled() { return (s_Flags.load() & kInstancingEnabled) != 0; }
bool InstancingSingleFillEnabled()
{
    // Both bits are tested because the rounding bit is set for the GL renderers even when the
    // buffer limit is 0 and run-time sizing is off.
    const uint32_t both = kInstancingRuntimeSized | kInstancingRoundTo32;
    return (s_Flags.load() & both) == both;
}

uint64_t SetRenderLoopStereoBits(uint64_t flags, int kind)
{
    // Clearing both bits first keeps them mutually exclusive; a kind other than 1 or 2 leaves both
    // clear.
    flags &= ~((uint64_t(1) << 25) | (uint64_t(1) << 26));
    if (kind == 1)
        flags |= uint64_t(1) << 25;
    else if (kind == 2)
        flags |= uint64_t(1) << 26;
    return flags;
}

void InitInstancingDrawParams(InstancingDrawParams& params)
{
    params.runtimeSized = false;
    // UINT32_MAX marks a record without instanced arrays, which is what HasInstancedBuffers tests.
    params.maxInstances = UINT32_MAX;
    params.builtinMask = 0;
    // Setup starts with this reset, so a caller has to set the fallback sheet after
    // SetupInstancingFromSheets, not before.
    params.fallbackSheet = nullptr;
    params.propertyUses.clear();
    params.buffers.clear();
    params.lastMembers.clear();
    params.layout.Clear();
}

void SetupInstancingFromSheets(InstancingDrawParams& params, const ProgramParameterSet* const stages[6])
{
    InitInstancingDrawParams(params);
    params.runtimeSized = (GetInstancingCapsFlags() & kInstancingRuntimeSized) != 0;
    char message[512];

    for (int stage = 0; stage < 6; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const ProgramConstantBufferInfo& buffer : stages[stage]->constantBuffers)
        {
            if (buffer.kind != kConstantBufferInstancing)
                continue;
            char bufferName[64];
            if (!buffer.values.empty())
            {
                std::snprintf(message, sizeof(message), "Instancing: CB '%s' has non-struct arrays. Ignoring.", InstancedPropertyNameText(buffer.name, bufferName));
                PostInstancingWarning(message);
                continue;
            }
            if (buffer.structs.empty())
                continue;
            // Run-time sizing holds for the whole record or not at all: one instancing buffer with
            // a second struct array, or with an array not declared with exactly 2 elements, turns
            // it off.
            if (params.runtimeSized && (buffer.structs.size() > 1 || buffer.structs[0].arraySize != 2))
                params.runtimeSized = false;

            // A buffer that several stages declare is found by its identity and keeps one index,
            // so it is mapped and uploaded once per chunk.
            const uint64_t identity = buffer.Identity();
            size_t bufferIndex = 0;
            while (bufferIndex < params.buffers.size() && params.buffers[bufferIndex] != identity)
                ++bufferIndex;
            if (bufferIndex == params.buffers.size())
                params.buffers.push_back(identity);

            for (const StructParameter& array : buffer.structs)
            {
                if (array.arraySize <= 0)
                {
                    char structText[64];
                    std::snprintf(message, sizeof(message), "Instancing: Ignore non-array property '%s' declared in CB '%s'.",
                        InstancedPropertyNameText(array.name, structText), InstancedPropertyNameText(buffer.name, bufferName));
                    PostInstancingWarning(message);
                    continue;
                }
                // The smallest declared array bounds a draw: arrays of 500 and 250 elements leave
                // a maximum of 250.
                params.maxInstances = std::min(params.maxInstances, uint32_t(array.arraySize));
                for (const ProgramStructMember& member : array.members)
                {
                    const InstancedPropertyInfo* added = AddInstancedProperty(params.layout, member.name, uint8_t(bufferIndex), member.typeCode, member.rows,
                        member.columns, uint32_t(array.structSize), uint32_t(member.index + array.index));
                    if (added == nullptr)
                        continue;
                    // Built-ins are recorded as a bit in the mask; other properties go into the
                    // use list under their lookup kind.
                    if (added->builtinIndex != kNotBuiltinInstanced)
                        params.builtinMask |= 1u << added->builtinIndex;
                    else
                        params.propertyUses.push_back({added->name, uint8_t(added->LookupKind())});
                }
            }
        }
    }
    // Still UINT32_MAX means that no array was taken. Returning here leaves lastMembers empty and
    // the use list without plain values.
    if (!params.HasInstancedBuffers())
        return;
    if (params.builtinMask != 0)
        FindContiguousBuiltinGroups(params.layout);

    for (size_t b = 0; b < params.buffers.size(); ++b)
    {
        // Finds the member that ends furthest into the buffer, since its end and stride decide the
        // buffer's size. An index is pushed for each buffer, keeping lastMembers parallel to
        // buffers.
        uint32_t last = 0;
        uint32_t furthest = 0;
        bool found = false;
        for (size_t e = 0; e < params.layout.entries.size(); ++e)
        {
            const InstancedPropertyInfo& entry = params.layout.entries[e];
            if (entry.bufferIndex != b || (found && entry.End() <= furthest))
                continue;
            last = uint32_t(e);
            furthest = entry.End();
            found = true;
        }
        params.lastMembers.push_back(last);
    }

    if (params.runtimeSized)
    {
        const int32_t arrayLimit = GetMaxInstancingArraySize();
        // The declared sizes gathered above are dropped here, as the buffers are sized for each
        // chunk; the array limit and the buffer limit take their place.
        params.maxInstances = arrayLimit < 0 ? UINT32_MAX : uint32_t(arrayLimit);
        for (size_t b = 0; b < params.buffers.size() && b < params.lastMembers.size(); ++b)
        {
            if (params.layout.entries.empty())
                break;
            const InstancedPropertyInfo& last = params.layout.entries[params.lastMembers[b]];
            const uint32_t maxSize = GetMaxInstancingBufferSize();
            // With a limit of 65536, a stride of 128 and an offset of 64, (65536 - 64) / 128 gives
            // 511 instances. The first two tests avoid a division by zero and an unsigned
            // underflow; the 0 they yield is caught by InstancesFitInOneDraw.
            const uint32_t fit = last.stride == 0 || last.offset > maxSize ? 0 : (maxSize - last.offset) / last.stride;
            params.maxInstances = std::min(params.maxInstances, fit);
        }
    }

    for (int stage = 0; stage < 6; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const ProgramValueParam& value : stages[stage]->values)
            params.propertyUses.push_back({value.name, kInstancedUsePlain});
        for (const ProgramConstantBufferInfo& buffer : stages[stage]->constantBuffers)
        {
            if (buffer.kind == kConstantBufferInstancing)
                continue;
            for (const ProgramValueParam& value : buffer.values)
                params.propertyUses.push_back({value.name, kInstancedUsePlain});
        }
    }
    // The sort must be stable: instanced uses were pushed before plain ones, and the pass below
    // keeps the first entry of a name. {7, vector}, {3, plain}, {7, plain} becomes {3, plain}, {7,
    // vector}.
    std::stable_sort(params.propertyUses.begin(), params.propertyUses.end(),
        [](const InstancedPropertyUse& a, const InstancedPropertyUse& b) { return a.name < b.name; });
    size_t kept = 0;
    for (size_t i = 0; i < params.propertyUses.size(); ++i)
    {
        if (kept == 0 || params.propertyUses[kept - 1].name != params.propertyUses[i].name)
            params.propertyUses[kept++] = params.propertyUses[i];
    }
    params.propertyUses.resize_uninitialized(kept);
}

void MapInstancingConstantBuffers(const InstancingDrawParams& params, GfxDevice& device, void** outPointers, uint64_t* entries, int* outSizes, uint32_t instances)
{
    const uint32_t flags = GetInstancingCapsFlags();
    uint32_t sizeCount = instances;
    // The count is rounded up so that nearby chunk sizes share one key, but never past the
    // record's maximum: 33 instances are sized as 64, or as 50 if the maximum is 50.
    if (params.runtimeSized && (flags & kInstancingRoundTo32) != 0)
        sizeCount = std::min(RoundUp(instances, 32), params.maxInstances);
    const size_t count = params.buffers.size();
    // The keys bound now: the record's own before the first chunk, the previous chunk's after it.
    dynamic_array<uint64_t> previous(kMemTempAlloc);
    // A copy is needed because the loop overwrites entries, while the rebind below wants the old
    // and the new keys side by side.
    previous.assign(entries, entries + count);
    for (size_t k = 0; k < count; ++k)
    {
        entries[k] = params.buffers[k];
        const InstancedPropertyInfo& last = params.layout.entries[params.lastMembers[k]];
        outSizes[k] = int(BufferBytesFor(last, instances));
        if (params.runtimeSized)
        {
            // The upload size stays exact and the key's size may be larger. With a stride and end
            // of 64 and 33 instances, 2112 bytes are uploaded; rounding the count to 64 makes the
            // key's size 4096.
            const uint32_t size = (flags & kInstancingExactSizes) != 0 ? uint32_t(outSizes[k])
                                                                       : RoundUp(BufferBytesFor(last, sizeCount), kInstancingBufferSizeGranularity);
            // The low half keeps the buffer name and the high half takes the new size.
            entries[k] = (entries[k] & 0xFFFFFFFFu) | (uint64_t(size) << 32);
        }
    }
    if (params.runtimeSized)
        device.RebindConstantBuffers(previous.data(), entries, int(count), 0);
    device.ReserveConstantUploads(outPointers, outSizes, int(count));
}

bool InstancesFitInOneDraw(const InstancingDrawParams& params)
{
    // A maximum of 0 (a zero stride, an array limit of 0, or a member beyond the buffer limit)
    // would never advance through the instances.
    if (params.maxInstances != 0)
        return true;
    PostInstancingWarning("Instancing: No instances fit in one draw. Drawing each instance on its own.");
    return false;
}

InstancingChunkBuffers::InstancingChunkBuffers(const InstancingDrawParams& params)
    : mapped(kMemTempAlloc), entries(kMemTempAlloc), sizes(kMemTempAlloc), names(kMemTempAlloc)
{
    const size_t count = params.buffers.size();
    mapped.resize_initialized(count);
    // Starting from the record's own keys makes the first Map rebind from what the pass has bound.
    entries.assign(params.buffers.begin(), params.buffers.end());
    sizes.resize_initialized(count);
    names.resize_initialized(count);
}

void InstancingChunkBuffers::Map(const InstancingDrawParams& params, GfxDevice& device, uint32_t instances)
{
    MapInstancingConstantBuffers(params, device, mapped.data(), entries.data(), sizes.data(), instances);
    // Commit uploads by name, so the size half of the key is cut off.
    for (size_t k = 0; k < entries.size(); ++k)
        names[k] = int(uint32_t(entries[k] & 0xFFFFFFFFu));
}

void InstancingChunkBuffers::Commit(GfxDevice& device, const JobGroupHandle* fence)
{
    device.CommitConstantUploads(fence, mapped.data(), names.data(), sizes.data(), int(mapped.size()));
}

void InstancingChunkBuffers::RestoreBindings(const InstancingDrawParams& params, GfxDevice& device)
{
    if (params.runtimeSized)
        device.RebindConstantBuffers(entries.data(), params.buffers.data(), int(entries.size()), 0);
}

bool DrawInstancedChunks(const InstancingDrawParams& params, GfxDevice& device, uint32_t instanceCount, const InstancePackFunction& pack,
    const InstanceDrawFunction& draw)
{
    if (!InstancesFitInOneDraw(params))
        return false;
    device.SetMirroredTransform(false);
    InstancingChunkBuffers chunk(params);
    // 600 instances with a maximum of 250 go out as 250, 250 and 100. Advancing by the clamped
    // count keeps first from wrapping when the maximum is close to UINT32_MAX. With 0 instances
    // nothing is mapped and the result is still true.
    for (uint32_t first = 0; first < instanceCount; first += std::min(params.maxInstances, instanceCount - first))
    {
        const uint32_t n = std::min(instanceCount - first, params.maxInstances);
        chunk.Map(params, device, n);
        const JobGroupHandle fence = pack ? pack(chunk.mapped.data(), first, n) : JobGroupHandle{};
        // The upload gets the packing job's fence, because that job may still be writing to the
        // mapped memory when pack returns.
        chunk.Commit(device, &fence);
        if (draw)
            draw(first, n);
    }
    chunk.RestoreBindings(params, device);
    return true;
}
