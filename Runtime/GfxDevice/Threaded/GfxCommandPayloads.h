#pragma once
// Fixed-layout payload blocks that the client writes whole and the worker reads whole. Blocks of
// 32-bit words are 4-aligned in the stream; blocks holding pointers or 64-bit values 8-aligned.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Jobs/JobGroupHandle.h"

namespace gfxpayload
{
struct ClearTargets
{
    uint32_t flags;
    float color[4];
    float depth;
    uint32_t stencil;
};
static_assert(sizeof(ClearTargets) == 28);

struct Matrix
{
    float values[16];
};
static_assert(sizeof(Matrix) == 64);

struct Rect
{
    int32_t x, y, width, height;
};
static_assert(sizeof(Rect) == 16);

struct StageCount
{
    uint32_t stage;
    uint32_t count;
};

struct AttachNativeTexture
{
    uint32_t texture;
    uint64_t nativeTexture;
    uint32_t value;
};
static_assert(sizeof(AttachNativeTexture) == 24);

struct Texture2D
{
    uint32_t texture, dimension, dataSize, width, height, format, mipCount, flags, sliceSize;
};
static_assert(sizeof(Texture2D) == 36);

struct Texture2DRegion
{
    uint32_t texture, dataSize, mipLevel;
    int32_t x, y;
    uint32_t width, height, format, flags;
};
static_assert(sizeof(Texture2DRegion) == 36);

struct TextureCube
{
    uint32_t texture, dataSize, faceDataSize, width, format, mipCount, flags;
};
static_assert(sizeof(TextureCube) == 28);

struct Texture3D
{
    uint32_t texture, dataSize, width, height, depth, format, mipCount, flags;
};
static_assert(sizeof(Texture3D) == 32);

struct Texture2DArray
{
    uint32_t texture;
    uint64_t sliceDataSize;
    uint32_t width, height, sliceCount, format, mipCount, flags;
};
static_assert(sizeof(Texture2DArray) == 40);

struct TextureCubeArray
{
    uint32_t texture;
    uint64_t faceDataSize;
    uint32_t width, cubeCount, format, mipCount, flags;
};
static_assert(sizeof(TextureCubeArray) == 40);

struct Present
{
    uint8_t firstSinceWait;
    uint8_t zero;
    uint16_t zero2;
    int32_t frameId;
    uint32_t presentCount;
};
static_assert(sizeof(Present) == 12);

struct CaptureRect
{
    uint32_t left, top, right, bottom;
    uint64_t destination;
    uint8_t* result;
};
static_assert(sizeof(CaptureRect) == 32);

struct ReadPixels
{
    ImageReference* image;
    uint32_t values[6];
    uint8_t* result;
};
static_assert(sizeof(ReadPixels) == 40);

struct ReplaceBuffer
{
    GfxBuffer* buffer;
    uint32_t flags;
    uint32_t hasData;
};
static_assert(sizeof(ReplaceBuffer) == 16);

struct DrawGeometry
{
    GfxBuffer* indexBuffer;
    uint32_t indexStride;
    uint32_t streamCount;
    uint32_t rangeCount;
    VertexDeclaration* declaration;
};
static_assert(sizeof(DrawGeometry) == 32);

struct VertexStream
{
    GfxBuffer* buffer;
    int64_t stride;
};
static_assert(sizeof(VertexStream) == 16);

struct NamedObject
{
    const void* object;
    uint32_t lengthWithNul;
};
static_assert(sizeof(NamedObject) == 16);

struct NamedTexture
{
    uint32_t texture;
    uint32_t lengthWithNul;
};

struct LinkConstantBuffers
{
    uint32_t nameA, nameB, nameLinked;
    uint64_t size;
};
static_assert(sizeof(LinkConstantBuffers) == 24);

struct SurfaceFlags
{
    RenderSurfaceBase* surface;
    uint32_t flags;
};
static_assert(sizeof(SurfaceFlags) == 16);

struct BufferRanges
{
    GfxBuffer* buffer;
    uint32_t flags;
    uint32_t rangeCount;
    uint64_t firstByte;
    uint64_t endByte;
};
static_assert(sizeof(BufferRanges) == 32);

struct DrawIndirect
{
    uint64_t topology;
    uint32_t streamCount;
    VertexDeclaration* declaration;
    uint32_t value;
    uint32_t argsBuffer;
    uint32_t argsOffset;
};
static_assert(sizeof(DrawIndirect) == 40);

struct SparseTexture
{
    uint32_t texture;
    int32_t width, height, format, mipCount;
    std::pair<int32_t, int32_t>* result;
};
static_assert(sizeof(SparseTexture) == 32);

// The buffer name and size, as the device's signature has them, with the flags; the contents follow
// as a data block only when given (a write without data makes the buffer at its size).
struct ConstantBufferWrite
{
    uint64_t constantBuffer;
    uint64_t size;
    uint32_t flags;
    uint32_t hasData;
};
static_assert(sizeof(ConstantBufferWrite) == 24);

struct ConstantUploads
{
    uint8_t fence[16];
    uint64_t count;
};
static_assert(sizeof(ConstantUploads) == 24);

struct GeometryAfterJob
{
    GeometryBufferRef vertices;
    uint64_t vertexStride;
    GeometryBufferRef indices;
    uint64_t indexStride;
    int32_t fence;
    uint64_t rangeCount;
    VertexDeclaration* declaration;
};
static_assert(sizeof(GeometryAfterJob) == 104 && offsetof(GeometryAfterJob, indices) == 40 && offsetof(GeometryAfterJob, rangeCount) == 88);

// A sparse tile: the texture, the tile and its mip, the byte count of the data that follow, and a
// word this device's tiles leave at 0.
struct SparseTile
{
    uint32_t texture;
    int32_t tileX, tileY, mip;
    uint32_t dataSize;
    uint32_t reserved;
};
static_assert(sizeof(SparseTile) == 24);

// A skinning request; its stream count of 16-byte streams follows, 8-aligned.
struct GpuSkinning
{
    uint32_t streamCount;
    GPUSkinPoseBuffer* poseBuffer;
    GfxBuffer* destination;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    const VertexChannelsInfo* layout;
    uint32_t channelFlags;
    uint8_t flush;
    uint8_t zero[3];
};
static_assert(sizeof(GpuSkinning) == 48 && offsetof(GpuSkinning, layout) == 32 && offsetof(GpuSkinning, flush) == 44);

struct AsyncUploadWait
{
    AsyncUploadRequest* request;
    uint64_t data;
};
static_assert(sizeof(AsyncUploadWait) == 16);

struct GeometryReserve
{
    uint32_t target;
    uint64_t count;
    uint64_t stride;
};
static_assert(sizeof(GeometryReserve) == 24);

// Buffer-write jobs that share one job function: this header, then count records.
struct BufferWriteJobs
{
    JobFunction function;
    uint32_t count;
};
static_assert(sizeof(BufferWriteJobs) == 16);

struct BufferWriteRecord
{
    int32_t fence;
    BufferWriteJobData* jobData;
    GfxBuffer* first;
    uint32_t firstOffset, firstSize;
    GfxBuffer* second;
    uint32_t secondOffset, secondSize;
};
static_assert(sizeof(BufferWriteRecord) == 48 && offsetof(BufferWriteRecord, secondSize) == 44);

// A geometry job with copies of its two references (zeros for a missing one); the job's data
// pointer follows the block.
struct GeometryJob
{
    int32_t fence;
    JobForEachFunction itemJob;
    JobFunction combine;
    void (*scheduleHook)(JobGroupHandle&);
    GeometryJobItem* items;
    uint32_t count;
    GeometryBufferRef vertices;
    GeometryBufferRef indices;
};
static_assert(sizeof(GeometryJob) == 112 && offsetof(GeometryJob, vertices) == 48 && offsetof(GeometryJob, indices) == 80);

struct DynamicBatchOpen
{
    uint32_t valueA, valueB, vertexStride;
    VertexDeclaration* declaration;
    uint64_t maxVertices, maxIndices;
    uint32_t topology;
};
static_assert(sizeof(DynamicBatchOpen) == 48 && offsetof(DynamicBatchOpen, declaration) == 16 && offsetof(DynamicBatchOpen, topology) == 40);
}
