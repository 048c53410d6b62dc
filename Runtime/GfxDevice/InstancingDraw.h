#pragma once
// Instanced draws: how instancing constant buffers are sized on this device, the per-pass record
// built from the pass's program parameters, buffer sizing and mapping for a number of instances,
// and draws of an explicit instance count in chunks.
#include <cstdint>
#include <functional>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/Jobs/JobGroupHandle.h"

class GfxDevice;
class ProgramParameterSet;
class ShaderPropertySheet;

enum InstancingCapsFlags : uint32_t
{
    kInstancingEnabled = 1u << 0,
    kInstancingRuntimeSized = 1u << 1,
    kInstancingRoundTo32 = 1u << 2,
    kInstancingExactSizes = 1u << 3,
};

constexpr uint32_t kMaxInstancingBufferSize = 65536;
constexpr uint32_t kInstancingBufferSizeGranularity = 2048;

// Recomputes the flags and both maxima from the capabilities and the renderer.
void UpdateInstancingCaps(GraphicsApiKind renderer);
uint32_t GetInstancingCapsFlags();
uint32_t GetMaxInstancingBufferSize();
int32_t GetMaxInstancingArraySize();
bool IsInstancingArrayEnabled();
bool InstancingSingleFillEnabled();

// Clears bits 25 and 26, then sets 25 for kind 1 and 26 for kind 2.
uint64_t SetRenderLoopStereoBits(uint64_t flags, int kind);

enum InstancedPropertyUseKind : uint8_t
{
    kInstancedUseFloat = 0,
    kInstancedUseVector = 1,
    kInstancedUseMatrix = 2,
    kInstancedUsePlain = 3,
};

struct InstancedPropertyUse
{
    int32_t name;
    uint8_t kind;
};

struct InstancingDrawParams
{
    InstancingDrawParams() : propertyUses(kMemTempAlloc), buffers(kMemTempAlloc), lastMembers(kMemTempAlloc) {}

    bool runtimeSized = false;
    uint32_t maxInstances = UINT32_MAX;
    uint32_t builtinMask = 0;
    // Values no renderer sheet has (normally the material's); set by the caller.
    const ShaderPropertySheet* fallbackSheet = nullptr;
    dynamic_array<InstancedPropertyUse> propertyUses;
    // Low half the buffer name, high half its size in bytes.
    dynamic_array<uint64_t> buffers;
    dynamic_array<uint32_t> lastMembers;
    InstancedPropertyList layout;

    bool HasInstancedBuffers() const { return maxInstances != UINT32_MAX; }
};

void InitInstancingDrawParams(InstancingDrawParams& params);
// Builds the record from up to six program parameter sets of a pass (null where a stage has none).
void SetupInstancingFromSheets(InstancingDrawParams& params, const ProgramParameterSet* const stages[6]);
// Sizes the instanced buffers for n instances and maps them through the device. entries holds the
// keys bound now (the record's own before the first chunk); when run-time sized they are rebound
// to keys of the new sizes, which entries holds afterwards.
void MapInstancingConstantBuffers(const InstancingDrawParams& params, GfxDevice& device, void** outPointers, uint64_t* entries, int* outSizes, uint32_t instances);

// False, with a warning, when no instance fits in one draw (the record's maximum is 0).
bool InstancesFitInOneDraw(const InstancingDrawParams& params);

// The instanced buffers of the chunk being drawn: mapped pointers, the keys bound (the record's
// own until the first chunk is mapped), sizes and names for the upload.
struct InstancingChunkBuffers
{
    explicit InstancingChunkBuffers(const InstancingDrawParams& params);
    void Map(const InstancingDrawParams& params, GfxDevice& device, uint32_t instances);
    // Uploads once the fence (null for none) has passed.
    void Commit(GfxDevice& device, const JobGroupHandle* fence);
    // Binds the record's own keys again after run-time-sized chunks.
    void RestoreBindings(const InstancingDrawParams& params, GfxDevice& device);

    dynamic_array<void*> mapped;
    dynamic_array<uint64_t> entries;
    dynamic_array<int> sizes;
    dynamic_array<int> names;
};

// Packing of one chunk (first instance, count) into the mapped buffers; returns the job to wait for.
using InstancePackFunction = std::function<JobGroupHandle(void* const* mapped, uint32_t first, uint32_t count)>;
using InstanceDrawFunction = std::function<void(uint32_t first, uint32_t count)>;
// False, with a warning, when the record cannot draw instanced (its maximum is 0); the caller then
// draws per node.
bool DrawInstancedChunks(const InstancingDrawParams& params, GfxDevice& device, uint32_t instanceCount, const InstancePackFunction& pack,
    const InstanceDrawFunction& draw);
