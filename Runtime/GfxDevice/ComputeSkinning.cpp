/*
 * Runs skinning and blend shapes as compute dispatches. Each path finds its built-in shader
 * through an installed service, picks a kernel from the channel mask, binds values and buffers by
 * integer name, and dispatches enough groups for the vertex count. If the shader or the kernel is
 * not available, the path returns without dispatching. Bone matrices reach their compute buffer
 * through a separate upload, which also gives up the record that carried them.
 */
#include "Runtime/GfxDevice/ComputeSkinning.h"

#include <atomic>
#include <mutex>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct SkinningNames
{
    int32_t vertCount, bones, sourceVBO, sourceSkin, meshVertsOut;
};
struct BlendShapeNames
{
    int32_t firstVert, vertCount, weight, vertices, shapeVertices;
};

// Gives -1 when no lookup is installed, so callers get a number either way.
int32_t PropertyName(const char* name)
{
    int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName;
    return lookup != nullptr ? lookup(name) : -1;
}

const SkinningNames& GetSkinningNames()
{
    // Resolved on the first call and kept for the life of the process, so the name lookup must be
    // installed before the first dispatch; a -1 stored here would stay.
    static const SkinningNames names{PropertyName("g_VertCount"), PropertyName("g_mBones"), PropertyName("g_SourceVBO"), PropertyName("g_SourceSkin"),
        PropertyName("g_MeshVertsOut")};
    return names;
}

const BlendShapeNames& GetBlendShapeNames()
{
    static const BlendShapeNames names{PropertyName("g_FirstVert"), PropertyName("g_VertCount"), PropertyName("g_Weight"), PropertyName("inOutMeshVertices"),
        PropertyName("inBlendShapeVertices")};
    return names;
}

// Found once and kept; a failed lookup is tried again next time.
BuiltinComputeShader* FindShader(std::atomic<BuiltinComputeShader*>& cache, const char* name)
{
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees everything written before it was stored.
    if (BuiltinComputeShader* shader = cache.load(std::memory_order_acquire))
        return shader;
    BuiltinComputeShader* (*find)(const char*) = GetComputeShaderServices().findBuiltinComputeShader;
    BuiltinComputeShader* shader = find != nullptr ? find(name) : nullptr;
    if (shader != nullptr)
        cache.store(shader, std::memory_order_release);
    return shader;
}

// One cache per shader for the whole process, shared by all devices.
std::atomic<BuiltinComputeShader*> s_SkinningShader{nullptr};
std::atomic<BuiltinComputeShader*> s_BlendShapeShader{nullptr};

// Bit 0 is required and only bits 1 and 2 may join it, so 0, 2, 4, 6 and anything above 7 are
// rejected.
bool IsValidChannelMask(uint32_t mask) { return mask == 1 || mask == 3 || mask == 5 || mask == 7; }
}

ComputeShaderServices& GetComputeShaderServices()
{
    // The single table for the process. Its lookup starts null and is installed by writing through
    // the returned reference.
    static ComputeShaderServices services;
    return services;
}

int SkinningKernel(int bonesPerVertex, uint32_t channelMask)
{
    // Only 1, 2 and 4 bones have kernels (0, 4 and 8 start their groups); other counts would
    // select a missing kernel or the wrong one.
    if (!IsValidChannelMask(channelMask) || (bonesPerVertex != 1 && bonesPerVertex != 2 && bonesPerVertex != 4))
        return -1;
    // One bone gives 2 & ~3 = 0, two give 4 and four give 8. Four bones with mask 7 select 8 + 1 +
    // 2 = 11, the highest kernel.
    return ((bonesPerVertex * 2) & ~3) + ((channelMask & 2) != 0 ? 1 : 0) + ((channelMask & 4) != 0 ? 2 : 0);
}

int BlendShapeKernel(uint32_t channelMask)
{
    if (!IsValidChannelMask(channelMask))
        return -1;
    // Kernel 2 needs bits 1 and 2 together. Mask 3 gives kernel 1, while masks 1 and 5 give kernel
    // 0.
    if ((channelMask & 6) == 6)
        return 2;
    return (channelMask & 2) != 0 ? 1 : 0;
}

// Groups of 64 vertices, rounded up: 64 vertices take one group, 65 take two and 0 take none.
int ComputeThreadGroups(int vertexCount) { return (vertexCount + 63) / 64; }

void GfxDevice::RunComputeSkinning(GfxBuffer* const* sourceStreams, GfxBuffer* boneBuffer, GfxBuffer* outputBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask)
{
    BuiltinComputeShader* shader = FindShader(s_SkinningShader, kSkinningComputeShaderName);
    if (shader == nullptr)
        return;
    const SkinningNames& names = GetSkinningNames();
    const int kernel = SkinningKernel(bonesPerVertex, channelMask);
    if (kernel < 0)
        return;
    const int32_t count = vertexCount;
    // Whole groups can cover more than the mesh, so the exact vertex count is passed along as
    // well.
    shader->SetValueParam(names.vertCount, &count, 4);
    shader->SetBufferParam(kernel, names.bones, boneBuffer);
    // sourceStreams must hold at least two entries; the second is bound as the skin data.
    shader->SetBufferParam(kernel, names.sourceVBO, sourceStreams[0]);
    shader->SetBufferParam(kernel, names.sourceSkin, sourceStreams[1]);
    shader->SetBufferParam(kernel, names.meshVertsOut, outputBuffer);
    shader->Dispatch(kernel, ComputeThreadGroups(vertexCount), 1, 1);
}

void GfxDevice::RunComputeBlendShapes(GfxBuffer* vertexBuffer, GfxBuffer* blendShapeBuffer, int firstVertex, int vertexCount, uint32_t channelMask, float weight)
{
    BuiltinComputeShader* shader = FindShader(s_BlendShapeShader, kBlendShapeComputeShaderName);
    if (shader == nullptr)
        return;
    const BlendShapeNames& names = GetBlendShapeNames();
    const int kernel = BlendShapeKernel(channelMask);
    if (kernel < 0)
        return;
    // The first vertex travels only as a parameter; the number of groups depends on vertexCount
    // alone.
    const int32_t first = firstVertex;
    const int32_t count = vertexCount;
    shader->SetValueParam(names.firstVert, &first, 4);
    shader->SetValueParam(names.vertCount, &count, 4);
    shader->SetValueParam(names.weight, &weight, 4);
    shader->SetBufferParam(kernel, names.vertices, vertexBuffer);
    shader->SetBufferParam(kernel, names.shapeVertices, blendShapeBuffer);
    shader->Dispatch(kernel, ComputeThreadGroups(vertexCount), 1, 1);
}

void GfxDevice::UploadBonesToComputeBuffer(GfxBuffer* computeBuffer, BoneMatrixRecord* bones)
{
    if (bones == nullptr)
        return;
    // The job has to finish before its matrices are read and before the record is freed.
    if (!bones->job.IsNull())
        SyncJobGroup(bones->job);
    // Without a buffer the upload is skipped, but the record is still given up below, so the
    // caller must not use it after this call.
    if (computeBuffer != nullptr)
        WriteComputeBuffer(computeBuffer->GetDesc().bufferID, bones->bones, bones->boneCount * int(sizeof(Matrix4x4f)), 0);
    DropAndFreeRecord(bones);
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data) { DropAndFreeRecord(data); }
void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data) { DropAndFreeRecord(data); }
void GfxDevice::DropAsyncCommandArg(GfxDeviceAsyncCommandArg* arg) { DropAndFreeRecord(arg); }
