/*
 * Fixes the binary contract between the host and effect code. A definition supplies the callbacks
 * and the parameter table, and each callback gets the state of the instance it works on. The
 * asserts pin the sizes and the offset of the first host-only field, so a moved field stops the
 * build instead of shifting what compiled plug-ins read.
 */
#pragma once
// The record by which a native plug-in or one of the mixer's internal units describes an effect,
// with the per-instance state its callbacks see. Layouts are fixed: plug-ins are built against them.
#include <cstddef>
#include <cstdint>

struct NativeEffectState;
struct AudioEffectHostState;

using NativeEffectCallback = int (*)(NativeEffectState* state);
using NativeEffectProcessCallback = int (*)(NativeEffectState* state, float* input, float* output, unsigned int length,
                                            int inChannels, int outChannels);
using NativeEffectSetPositionCallback = int (*)(NativeEffectState* state, unsigned int position);
using NativeEffectSetFloatCallback = int (*)(NativeEffectState* state, int index, float value);
using NativeEffectGetFloatCallback = int (*)(NativeEffectState* state, int index, float* value, char* valueText);
using NativeEffectGetBufferCallback = int (*)(NativeEffectState* state, const char* name, float* buffer, int numSamples);

struct NativeEffectParameter
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t reserved;
};
// Two 16-byte texts, an 8-byte pointer and six 4-byte fields add up to 64 with no padding, which
// holds only with 64-bit pointers.
static_assert(sizeof(NativeEffectParameter) == 64, "plug-ins are built against this layout");

enum NativeEffectDefinitionFlags : uint64_t
{
    kNativeEffectSideChainTarget = 1u << 0,
    kNativeEffectSpatializer = 1u << 1,
    kNativeEffectAmbisonicDecoder = 1u << 2,
    kNativeEffectUseSharedSpatialData = 1u << 4,
};

struct NativeEffectDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    NativeEffectCallback create;
    NativeEffectCallback release;
    NativeEffectCallback reset;
    NativeEffectProcessCallback process;
    NativeEffectSetPositionCallback setPosition;
    NativeEffectParameter* parameters;
    NativeEffectSetFloatCallback setFloatParameter;
    NativeEffectGetFloatCallback getFloatParameter;
    NativeEffectGetBufferCallback getFloatBuffer;
};
// Six 4-byte fields (24), the flags (8) and the name (32) make 64; nine 8-byte pointers add 72,
// giving 136.
static_assert(sizeof(NativeEffectDefinition) == 136, "plug-ins are built against this layout");

// A different bit set from the definition flags: the side-chain target is bit 0 there and bit 3
// here, so values can't be copied across.
enum NativeEffectStateFlags : uint32_t
{
    kNativeEffectStateUpdated = 1u << 0,
    kNativeEffectStatePaused = 1u << 1,
    kNativeEffectStateMuted = 1u << 2,
    kNativeEffectStateSideChainTarget = 1u << 3,
};

constexpr uint32_t kNativeEffectHostApiVersion = 0x00010402;
constexpr size_t kNativeEffectSpatialDataSize = 160;

struct NativeEffectKitRecord;
namespace audiokit
{
class DSP;
}

// One per unit instance; the definition's callbacks see the fields up to creatorData.
struct NativeEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    AudioEffectHostState* hostState;
    void* spatialData;
    uint32_t dspBufferSize;
    uint32_t hostApiVersion;
    void* creatorData;
    // Behind what the callbacks see.
    NativeEffectKitRecord* record;
    audiokit::DSP* unit;
    bool ownsSpatialData;
};
// The 4-byte flags at offset 40 are followed by 4 bytes of padding, so hostState starts at 48 and
// creatorData at 72, ending at 80. New host-only fields belong after record.
static_assert(offsetof(NativeEffectState, record) == 80, "the callbacks see exactly the first 80 bytes");
