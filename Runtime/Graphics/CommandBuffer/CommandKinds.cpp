#include "Runtime/Graphics/CommandBuffer/CommandKinds.h"

namespace
{
// Index = kind. Pointer-holding payloads align to 8; payloads without fields use alignment 1.
constexpr CommandPayloadLayout kCommandPayloadLayouts[kCommandKindCount] = {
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
}

const CommandPayloadLayout& GetCommandPayloadLayout(uint32_t kind)
{
    return kCommandPayloadLayouts[kind];
}
