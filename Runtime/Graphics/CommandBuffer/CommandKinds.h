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

// Index = kind. Pointer-holding payloads align to 8; payloads without fields use alignment 1.
inline constexpr CommandPayloadLayout kCommandPayloadLayouts[kCommandKindCount] = {
    {4, 12, 0},   // DrawRenderer
    {4, 80, 0},   // DrawMesh
    {4, 88, 0},   // DrawProcedural
    {4, 88, 0},   // DrawProceduralIndirect
    {4, 16, 0},   // DrawMeshInstanced
    {4, 24, 0},   // DrawMeshInstancedIndirect
    {4, 12, 1},   // SetComputeValueParam: byte count n, then n bytes
    {4, 28, 0},   // SetComputeTextureParam
    {4, 16, 0},   // SetComputeBufferParam
    {4, 28, 0},   // DispatchCompute
    {8, 24, 0},   // CopyCounterValue
    {4, 28, 0},   // SetRenderTarget
    {4, 144, 0},  // SetRenderTargetMulti
    {4, 16, 0},   // SetRandomWriteTarget
    {8, 16, 0},   // SetRandomWriteTargetBuffer
    {1, 0, 0},    // ClearRandomWriteTargets
    {4, 16, 0},   // SetViewport
    {4, 16, 0},   // EnableScissorRect
    {1, 0, 0},    // DisableScissorRect
    {4, 68, 0},   // CopyTexture
    {4, 16, 0},   // ConvertTexture
    {4, 48, 0},   // Blit
    {4, 28, 0},   // ClearRenderTarget
    {4, 56, 0},   // GetTemporaryRT
    {4, 4, 0},    // ReleaseTemporaryRT
    {4, 8, 0},    // SetGlobalFloat
    {4, 20, 0},   // SetGlobalVector
    {4, 68, 0},   // SetGlobalMatrix
    {4, 16, 0},   // SetGlobalTexture
    {4, 8, 0},    // SetGlobalBuffer
    {4, 8, 4},    // SetGlobalFloatArray
    {4, 8, 16},   // SetGlobalVectorArray
    {4, 8, 64},   // SetGlobalMatrixArray
    {4, 8, 0},    // SetGlobalShaderKeyword
    {4, 132, 0},  // SetViewProjectionMatrices
    {4, 8, 0},    // SetGlobalDepthBias
    {4, 16, 0},   // SetShadowSamplingMode
    {8, 16, 0},   // IssuePluginCallback
    {8, 8, 0},    // reserved
    {8, 8, 0},    // reserved
    {8, 16, 0},   // InsertGPUFence
    {8, 16, 0},   // WaitOnGPUFence
    {4, 4, 0},    // GenerateMips
    {4, 8, 0},    // ResolveAntiAliasedSurface
    {8, 24, 0},   // IssuePluginEventAndData
    {8, 48, 0},   // IssuePluginCustomBlit
    {8, 24, 0},   // IssuePluginCustomTextureUpdate
    {1, 1, 0},    // SetInvertCulling
    {8, 24, 0},   // RequestAsyncReadbackBuffer
    {8, 48, 0},   // RequestAsyncReadbackTexture
};

// Layout of a known kind; kind must be below kCommandKindCount.
inline const CommandPayloadLayout& GetCommandPayloadLayout(uint32_t kind)
{
    return kCommandPayloadLayouts[kind];
}

// Whether a kind carries a count of trailing elements.
inline bool IsVariableCommandKind(uint32_t kind)
{
    return GetCommandPayloadLayout(kind).elementBytes != 0;
}
