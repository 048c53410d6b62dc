#pragma once
// A list of rendering commands that scripts record once and cameras replay. Recording never touches the
// device: each command is its kind and a fixed payload in one byte stream, and every object a command names is
// kept by instance ID in a side list, so the buffer outlives those objects and resolves them at each run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Graphics/CommandBuffer/CommandPayloads.h"
#include "Runtime/Graphics/CommandBuffer/CommandStream.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class ShaderPropertySheet;
struct GfxFenceRecord;

// A target as scripts name it: a built-in type, a property name of a temporary, or an object.
struct CommandTargetIdentifier
{
    int32_t type = kUnusedTargetType;
    int32_t nameID = -1;
    int32_t instanceID = 0;
};

struct CommandDrawRecord
{
    int32_t rendererInstanceID;
    int32_t meshInstanceID;
    int32_t materialIndex;
    uint8_t flags;  // bit 0: instanced
};
constexpr uint8_t kDrawRecordInstanced = 1;

struct TemporaryTargetRequest
{
    int32_t nameID;
    int32_t width;
    int32_t height;
    int32_t depthBits;
    int32_t filterMode;
    int32_t colorFormat;
    int32_t readWrite;
    int32_t antiAliasing;
    bool randomWrite;
    int32_t memoryless;
    bool dynamicScale;
};

// 0 without depth, 1 for up to 16 bits, 2 above.
int32_t DepthClassForBits(int32_t depthBits);
// The recorded flags: always 0x2, 0x20, 0x80; sRGB unless linear read/write (1); random write; dynamic scale.
int32_t RecordedDescFlags(int32_t readWrite, bool randomWrite, bool dynamicScale);

constexpr int32_t kGraphicsCommandQueue = 3;

class RenderingCommandBuffer : public ThreadSharedObject<RenderingCommandBuffer>
{
public:
    static constexpr const char* kDefaultName = "Unnamed command buffer";

    // Reference count 1.
    static RenderingCommandBuffer* Create(MemLabelId label);
    explicit RenderingCommandBuffer(MemLabelId label);
    ~RenderingCommandBuffer() override;

    // A new buffer (reference 1) with the same commands and lists; property sheets and fences are shared with
    // one more reference each, and the read-back callbacks its commands name get handles of the copy's own.
    // The queue is the graphics queue.
    RenderingCommandBuffer* Copy() const;
    // Forgets every command and list entry; the name and queue stay.
    void Clear();

    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const core::string& GetName() const { return m_Name; }

    // The recording operations; "ID" is an instance ID, 0 for none. A copy of block is kept (null: none).
    void DrawMesh(const float matrix[16], int32_t meshID, int32_t materialID, int32_t submesh, int32_t shaderPass,
        const ShaderPropertySheet* block);
    // The renderer's own node with the material.
    void DrawRenderer(int32_t rendererID, int32_t materialID, int32_t submesh, int32_t shaderPass);
    // One draw per instance the block holds (a copy; an empty sheet for none); false when it could not be kept.
    bool DrawMeshInstanced(int32_t meshID, int32_t submesh, int32_t materialID, int32_t shaderPass, const ShaderPropertySheet* block);
    // The instance count comes from the argument buffer at the byte offset when it runs.
    void DrawMeshInstancedIndirect(int32_t meshID, int32_t submesh, int32_t materialID, int32_t shaderPass, uint32_t argumentBuffer,
        uint32_t argumentOffset, const ShaderPropertySheet* block);
    // Geometry the material's shader makes from vertex and instance indices; the indirect form reads its counts
    // from the argument buffer at the byte offset when it runs.
    void DrawProcedural(const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology, int32_t vertexCount,
        int32_t instanceCount, const ShaderPropertySheet* block);
    void DrawProceduralIndirect(const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology, uint32_t argumentBuffer,
        uint32_t argumentOffset, const ShaderPropertySheet* block);
    // region holds x, y, width, height of the source and x, y of the destination (variant 4 only reads it).
    void CopyTexture(const CommandTargetIdentifier& source, int32_t sourceElement, int32_t sourceMip, const CommandTargetIdentifier& destination,
        int32_t destinationElement, int32_t destinationMip, const int32_t region[6], int32_t variant);
    void ConvertTexture(int32_t sourceID, int32_t sourceElement, int32_t destinationID, int32_t destinationElement);
    // A fence of the device's fence pool, inserted after the work before it or waited on before the work after
    // it, at the stage given; the buffer holds one reference per use until it is cleared. False for no fence.
    bool InsertGPUFence(GfxFenceRecord* fence, int32_t stage);
    bool WaitOnGPUFence(GfxFenceRecord* fence, int32_t stage);
    // Read-backs started when the command runs: a buffer's bytes, or a region of a texture's mip in the
    // destination format; the callback (a managed delegate, may be null) is called with the request once its
    // data has arrived. The buffer holds the callback with a strong handle until it is cleared.
    void RequestAsyncReadback(const ComputeBuffer* buffer, uint32_t size, uint32_t offset, ScriptingObjectPtr callback);
    void RequestAsyncReadback(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
        int32_t destinationFormat, ScriptingObjectPtr callback);
    // A shadow map's sampling mode while the rest of the buffer runs.
    void SetShadowSamplingMode(const CommandTargetIdentifier& shadowMap, int32_t mode);
    // Refuses (false, nothing recorded) more than eight colours or fewer than one. Null action arrays record 0;
    // non-null ones hold colorCount entries.
    bool SetRenderTargets(int32_t colorCount, const CommandTargetIdentifier* colors, const int32_t* loadActions,
        const int32_t* storeActions, const CommandTargetIdentifier& depth, int32_t depthLoad, int32_t depthStore, int32_t mipLevel,
        int32_t cubemapFace, int32_t depthSlice);
    void Blit(const CommandTargetIdentifier& source, const CommandTargetIdentifier& destination, int32_t materialID, int32_t shaderPass,
        const float scale[2], const float offset[2]);
    void GetTemporaryRT(const TemporaryTargetRequest& request);
    // The small global commands are recorded inline: scripts set many of them per frame.
    void ReleaseTemporaryRT(int32_t nameID) { Append(ReleaseTemporaryRTPayload{nameID}); }
    void SetGlobalFloat(int32_t nameID, float value) { Append(SetGlobalFloatPayload{nameID, value}); }
    void SetGlobalVector(int32_t nameID, const float value[4]);
    void SetGlobalTexture(int32_t nameID, const CommandTargetIdentifier& value);

    // Appends one command: its kind, then bytes at the kind's payload alignment. False for a kind that is not
    // one of the known kinds, or when the stream could not grow; nothing of the command is then left behind.
    bool AppendCommand(CommandKind kind, const void* payload, size_t bytes);
    template<class Payload>
    bool Append(const Payload& payload)
    {
        constexpr auto kind = static_cast<uint32_t>(CommandKindOf<Payload>::kind);
        uint8_t* kindSlot;
        uint8_t* payloadSlot;
        if (!m_Stream.ReserveCommand(sizeof(Payload), kCommandPayloadLayouts[kind].alignment, kindSlot, payloadSlot))
            return false;
        std::memcpy(kindSlot, &kind, sizeof(kind));
        std::memcpy(payloadSlot, &payload, sizeof(Payload));
        m_Dirty = true;
        return true;
    }

    const CommandStream& Stream() const { return m_Stream; }
    const dynamic_array<ShaderPropertySheet*>& PropertySheets() const { return m_PropertySheets; }
    const dynamic_array<CommandDrawRecord>& DrawRecords() const { return m_DrawRecords; }
    const dynamic_array<int32_t>& TextureIDs() const { return m_TextureIDs; }
    const dynamic_array<int32_t>& MaterialIDs() const { return m_MaterialIDs; }
    const dynamic_array<int32_t>& RenderTargetIDs() const { return m_RenderTargetIDs; }
    const dynamic_array<GfxFenceRecord*>& Fences() const { return m_Fences; }
    const dynamic_array<GCHandleRecord>& CallbackHandles() const { return m_CallbackHandles; }
    bool IsDirty() const { return m_Dirty; }
    void SetDirty(bool dirty) { m_Dirty = dirty; }
    int32_t GetQueueKind() const { return m_QueueKind; }
    void SetQueueKind(int32_t queue) { m_QueueKind = queue; }

    // Copy's construction; use Copy.
    RenderingCommandBuffer(MemLabelId label, const RenderingCommandBuffer& source);

private:
    void ReleasePropertySheets();
    void ReleaseFences();
    void ReleaseCallbackHandles();
    void HoldCallback(ScriptingObjectPtr callback);
    bool AppendFence(CommandKind kind, GfxFenceRecord* fence, int32_t stage);
    int32_t CopyBlock(const ShaderPropertySheet* block);
    void AppendProcedural(CommandKind kind, const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology, int32_t third,
        int32_t fourth, const ShaderPropertySheet* block);
    int32_t AppendID(dynamic_array<int32_t>& list, int32_t instanceID);
    RecordedTarget RecordTarget(dynamic_array<int32_t>& list, const CommandTargetIdentifier& target);

    MemLabelId m_Label;
    CommandStream m_Stream;
    dynamic_array<ShaderPropertySheet*> m_PropertySheets;
    dynamic_array<CommandDrawRecord> m_DrawRecords;
    dynamic_array<int32_t> m_TextureIDs;
    dynamic_array<int32_t> m_MaterialIDs;
    dynamic_array<int32_t> m_RenderTargetIDs;
    dynamic_array<GfxFenceRecord*> m_Fences;
    dynamic_array<GCHandleRecord> m_CallbackHandles;
    bool m_Dirty = true;
    core::string m_Name;
    int32_t m_QueueKind = kGraphicsCommandQueue;
};
