#pragma once
// The recorded command kinds and the fixed layout of each payload in a command stream. A command is its kind
// (uint32, 4-byte aligned) followed by its payload at the payload's own alignment; the variable kinds carry a
// count and repeat one element after a fixed head.
#include <cstddef>
#include <cstdint>

enum class CommandKind : uint32_t
{
    DrawRenderer = 0,
    DrawMesh = 1,
    DrawProcedural = 2,
    DrawProceduralIndirect = 3,
    DrawMeshInstanced = 4,
    DrawMeshInstancedIndirect = 5,
    SetComputeValueParam = 6,
    SetComputeTextureParam = 7,
    SetComputeBufferParam = 8,
    DispatchCompute = 9,
    CopyCounterValue = 10,
    SetRenderTarget = 11,
    SetRenderTargetMulti = 12,
    SetRandomWriteTarget = 13,
    SetRandomWriteTargetBuffer = 14,
    ClearRandomWriteTargets = 15,
    SetViewport = 16,
    EnableScissorRect = 17,
    DisableScissorRect = 18,
    CopyTexture = 19,
    ConvertTexture = 20,
    Blit = 21,
    ClearRenderTarget = 22,
    GetTemporaryRT = 23,
    ReleaseTemporaryRT = 24,
    SetGlobalFloat = 25,
    SetGlobalVector = 26,
    SetGlobalMatrix = 27,
    SetGlobalTexture = 28,
    SetGlobalBuffer = 29,
    SetGlobalFloatArray = 30,
    SetGlobalVectorArray = 31,
    SetGlobalMatrixArray = 32,
    SetGlobalShaderKeyword = 33,
    SetViewProjectionMatrices = 34,
    SetGlobalDepthBias = 35,
    SetShadowSamplingMode = 36,
    IssuePluginCallback = 37,
    Reserved38 = 38,
    Reserved39 = 39,
    InsertGPUFence = 40,
    WaitOnGPUFence = 41,
    GenerateMips = 42,
    ResolveAntiAliasedSurface = 43,
    IssuePluginEventAndData = 44,
    IssuePluginCustomBlit = 45,
    IssuePluginCustomTextureUpdate = 46,
    SetInvertCulling = 47,
    RequestAsyncReadbackBuffer = 48,
    RequestAsyncReadbackTexture = 49,
};

constexpr uint32_t kCommandKindCount = 50;

struct CommandPayloadLayout
{
    uint32_t alignment;
    // The fixed part; for the variable kinds the head before the elements.
    uint32_t fixedBytes;
    // Bytes per counted element, 0 for fixed-size kinds.
    uint32_t elementBytes;
};

// Layout of a known kind; kind must be below kCommandKindCount.
const CommandPayloadLayout& GetCommandPayloadLayout(uint32_t kind);

// Whether a kind carries a count of trailing elements.
inline bool IsVariableCommandKind(uint32_t kind)
{
    return GetCommandPayloadLayout(kind).elementBytes != 0;
}
