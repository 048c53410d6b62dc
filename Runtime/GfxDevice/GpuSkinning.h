#pragma once
// The records of skinning on the GPU without compute: a pose buffer of bone matrices the back end
// keeps on the GPU, and one request to skin a mesh's vertex streams into a destination buffer.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxBuffer;

// Made and freed by the device that offers GPU skinning; the back end derives its own.
class GPUSkinPoseBuffer
{
public:
    GPUSkinPoseBuffer() = default;
    virtual ~GPUSkinPoseBuffer() = default;
    GPUSkinPoseBuffer(const GPUSkinPoseBuffer&) = delete;
    GPUSkinPoseBuffer& operator=(const GPUSkinPoseBuffer&) = delete;
};

// What a skinned vertex carries, besides its position, and which results are captured.
enum GpuSkinningChannelFlags : uint32_t
{
    kGpuSkinningCapturePositions = 1u << 0,
    kGpuSkinningNormals = 1u << 1,
    kGpuSkinningTangents = 1u << 2,
};

// The source layout names bone indices and weights by these channels, so that attribute
// locations follow position, normal, tangent, indices, weights.
constexpr int kGpuSkinningBoneIndexChannel = kShaderChannelTexCoord1;
constexpr int kGpuSkinningBoneWeightChannel = kShaderChannelTexCoord2;

struct GpuSkinningStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct GpuSkinningDesc
{
    static constexpr int kMaxStreams = 4;

    const GpuSkinningStream* streams = nullptr;
    int streamCount = 0;
    GPUSkinPoseBuffer* poseBuffer = nullptr;
    GfxBuffer* destination = nullptr;
    int vertexCount = 0;
    // 1, 2 or 4.
    int bonesPerVertex = 0;
    const VertexChannelsInfo* layout = nullptr;
    uint32_t channelFlags = 0;
    // Runs every queued request, this one included.
    bool flush = false;
};
