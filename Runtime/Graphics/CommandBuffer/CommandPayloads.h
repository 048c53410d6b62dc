#pragma once
// Payloads of the kinds the command buffer records, in stream layout. A payload names scene objects by indices
// into the buffer's side lists, resolved afresh at every execution; only the read-back kinds carry pointers.
#include <cstdint>

#include "Runtime/Graphics/CommandBuffer/CommandKinds.h"

constexpr int32_t kMaxCommandColorTargets = 8;
// Target type written into slots that name neither a property nor an object.
constexpr int32_t kUnusedTargetType = 20;

struct RecordedTarget
{
    int32_t type;
    int32_t nameID;
    int32_t listIndex;
};

struct DrawMeshPayload
{
    float matrix[16];
    int32_t materialIndex;
    int16_t submesh;
    int16_t shaderPass;
    int32_t sheetIndex;
    int32_t drawRecordIndex;
};

// Kind 0: a renderer's own node drawn with a material; pass -1 draws every pass.
struct DrawRendererPayload
{
    int32_t materialIndex;
    int16_t submesh;
    int16_t shaderPass;
    int32_t drawRecordIndex;
};

// Kind 4: the sheet holds the instances (always a stored sheet).
struct DrawMeshInstancedPayload
{
    int32_t materialIndex;
    int16_t submesh;
    int16_t shaderPass;
    int32_t sheetIndex;
    int32_t drawRecordIndex;
};

// Kind 5: the instance count and draw range come from the argument buffer at the byte offset.
struct DrawMeshInstancedIndirectPayload
{
    int32_t materialIndex;
    int16_t submesh;
    int16_t shaderPass;
    uint32_t argumentBuffer;
    uint32_t argumentOffset;
    int32_t sheetIndex;
    int32_t drawRecordIndex;
};

// Kinds 2 and 3: the third and fourth words after the pass are the vertex and instance counts for a direct
// draw, the argument buffer handle and byte offset for an indirect one.
struct DrawProceduralPayload
{
    float matrix[16];
    int32_t materialIndex;
    int32_t shaderPass;
    int32_t topology;
    int32_t vertexCountOrBuffer;
    int32_t instanceCountOrOffset;
    int32_t sheetIndex;
};
static_assert(sizeof(DrawProceduralPayload) == 88, "both procedural kinds have their stream size");

// Kind 19. variant: 1 whole texture, 2 one element, 3 one element's mip, 4 a region of it.
struct CopyTexturePayload
{
    int32_t sourceListIndex;
    int32_t sourceType;
    int32_t sourceNameID;
    int32_t sourceElement;
    int32_t sourceMip;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
    int32_t destinationListIndex;
    int32_t destinationType;
    int32_t destinationNameID;
    int32_t destinationElement;
    int32_t destinationMip;
    int32_t destinationX;
    int32_t destinationY;
    int32_t variant;
};

struct ConvertTexturePayload
{
    int32_t sourceListIndex;
    int32_t sourceElement;
    int32_t destinationListIndex;
    int32_t destinationElement;
};

struct SetRenderTargetMultiPayload
{
    int32_t colorCount;
    int32_t colorListIndex[kMaxCommandColorTargets];
    int32_t colorType[kMaxCommandColorTargets];
    int32_t colorNameID[kMaxCommandColorTargets];
    int32_t depthListIndex;
    int32_t depthType;
    int32_t depthNameID;
    int32_t mipLevel;
    int32_t cubemapFace;
    int32_t depthSlice;
    uint8_t colorLoad[kMaxCommandColorTargets];
    uint8_t colorStore[kMaxCommandColorTargets];
    uint8_t depthLoad;
    uint8_t depthStore;
    uint8_t padding[2];
};

struct BlitPayload
{
    RecordedTarget source;
    RecordedTarget destination;
    int32_t materialIndex;
    int16_t shaderPass;
    int16_t padding;
    float scale[2];
    float offset[2];
};

// The render texture description of a temporary target, in recorded order.
struct RecordedTextureDesc
{
    int32_t width;
    int32_t height;
    int32_t antiAliasing;
    int32_t volumeDepth;
    int32_t colorFormat;
    int32_t depthClass;
    int32_t dimension;
    int32_t shadowSamplingMode;
    int32_t stereoUsage;
    int32_t flags;
    int32_t memoryless;
};

struct GetTemporaryRTPayload
{
    int32_t nameID;
    RecordedTextureDesc desc;
    int32_t filterMode;
    uint8_t useDeviceStereo;
    uint8_t padding[3];
};

struct ReleaseTemporaryRTPayload
{
    int32_t nameID;
};

struct SetGlobalFloatPayload
{
    int32_t nameID;
    float value;
};

struct SetGlobalVectorPayload
{
    int32_t nameID;
    float value[4];
};

struct SetGlobalTexturePayload
{
    int32_t nameID;
    int32_t textureListIndex;
    int32_t type;
    int32_t targetNameID;
};

class ComputeBuffer;
class Texture;

// Kinds 48 and 49: a read-back started when the command runs; the callback is a managed delegate the buffer
// keeps alive with a handle of its own.
struct RequestBufferReadbackPayload
{
    const ComputeBuffer* buffer;
    uint32_t size;
    uint32_t offset;
    void* callback;
};

// Every field at its natural alignment: the callback follows the format directly, in 48 bytes.
struct RequestTextureReadbackPayload
{
    const Texture* texture;
    int32_t mip;
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t destinationFormat;
    void* callback;
};

// Each payload type with the kind it belongs to; the sizes are checked against the stream layout table.
template<class Payload>
struct CommandKindOf;
#define ORVAN_COMMAND_PAYLOAD(PayloadType, Kind, Bytes)                                                    \
    template<>                                                                                             \
    struct CommandKindOf<PayloadType>                                                                      \
    {                                                                                                      \
        static constexpr CommandKind kind = CommandKind::Kind;                                             \
    };                                                                                                     \
    static_assert(sizeof(PayloadType) == (Bytes), #PayloadType " has its stream size");
ORVAN_COMMAND_PAYLOAD(DrawRendererPayload, DrawRenderer, 12)
ORVAN_COMMAND_PAYLOAD(DrawMeshPayload, DrawMesh, 80)
ORVAN_COMMAND_PAYLOAD(DrawMeshInstancedPayload, DrawMeshInstanced, 16)
ORVAN_COMMAND_PAYLOAD(DrawMeshInstancedIndirectPayload, DrawMeshInstancedIndirect, 24)
ORVAN_COMMAND_PAYLOAD(CopyTexturePayload, CopyTexture, 68)
ORVAN_COMMAND_PAYLOAD(ConvertTexturePayload, ConvertTexture, 16)
ORVAN_COMMAND_PAYLOAD(SetRenderTargetMultiPayload, SetRenderTargetMulti, 144)
ORVAN_COMMAND_PAYLOAD(BlitPayload, Blit, 48)
ORVAN_COMMAND_PAYLOAD(GetTemporaryRTPayload, GetTemporaryRT, 56)
ORVAN_COMMAND_PAYLOAD(ReleaseTemporaryRTPayload, ReleaseTemporaryRT, 4)
ORVAN_COMMAND_PAYLOAD(SetGlobalFloatPayload, SetGlobalFloat, 8)
ORVAN_COMMAND_PAYLOAD(SetGlobalVectorPayload, SetGlobalVector, 20)
ORVAN_COMMAND_PAYLOAD(SetGlobalTexturePayload, SetGlobalTexture, 16)
ORVAN_COMMAND_PAYLOAD(RequestBufferReadbackPayload, RequestAsyncReadbackBuffer, 24)
ORVAN_COMMAND_PAYLOAD(RequestTextureReadbackPayload, RequestAsyncReadbackTexture, 48)
#undef ORVAN_COMMAND_PAYLOAD

// Flags of a recorded temporary-target description.
constexpr int32_t kRecordedDescBaseFlags = 0x2 | 0x20 | 0x80;
constexpr int32_t kRecordedDescSRGB = 0x4;
constexpr int32_t kRecordedDescRandomWrite = 0x10;
constexpr int32_t kRecordedDescDynamicScale = 0x400;
