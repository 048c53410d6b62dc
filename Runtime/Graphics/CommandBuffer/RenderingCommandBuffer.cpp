/*
 * Records rendering commands into a byte stream for later replay. Each recording method fills a
 * fixed-layout payload, moves object IDs into side lists and stores their indices in the payload,
 * then appends the kind and the payload bytes through AppendCommand. Those indices stay valid
 * because the lists only grow until Clear empties them together with the stream. Property sheets,
 * fences and callbacks need more than an ID: the buffer holds its own reference to each and gives
 * it back in Clear or the destructor.
 */
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Reduces a bit count to three classes: 0 or less gives 0, 1 to 16 gives 1, and anything above
// gives 2. So 16 becomes 1, while 24 and 32 both become 2.
int32_t DepthClassForBits(int32_t depthBits)
{
    if (depthBits <= 0)
        return 0;
    return depthBits <= 16 ? 1 : 2;
}

// The base flags are present in every result, and the three options are OR-ed on top independently
// of each other.
int32_t RecordedDescFlags(int32_t readWrite, bool randomWrite, bool dynamicScale)
{
    int32_t flags = kRecordedDescBaseFlags;
    // The test is for "not 1", so every other value, 0 included, sets the sRGB flag.
    if (readWrite != 1)
        flags |= kRecordedDescSRGB;
    if (randomWrite)
        flags |= kRecordedDescRandomWrite;
    if (dynamicScale)
        flags |= kRecordedDescDynamicScale;
    return flags;
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(MemLabelId label)
{
    // The label goes in twice: once for the allocation itself and once as the constructor's
    // argument, which hands it on to the member containers.
    return ORVAN_NEW(RenderingCommandBuffer, label, label);
}

RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label)
    : ThreadSharedObject<RenderingCommandBuffer>(label)
    , m_Label(label)
    , m_Stream(label)
    , m_PropertySheets(label)
    , m_DrawRecords(label)
    , m_TextureIDs(label)
    , m_MaterialIDs(label)
    , m_RenderTargetIDs(label)
    , m_Fences(label)
    , m_CallbackHandles(label)
    , m_Name(label)
{
    m_Name = kDefaultName;
}

// The lists are copied element by element, so every index inside the copied stream still points at
// the matching entry. The copied sheet and fence pointers are shared with the source, which is why
// the body takes one more reference for each. The callback handles start empty instead, because
// each handle record is released by the buffer that acquired it.
RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label, const RenderingCommandBuffer& source)
    : ThreadSharedObject<RenderingCommandBuffer>(label)
    , m_Label(label)
    , m_Stream(label, source.m_Stream)
    , m_PropertySheets(source.m_PropertySheets)
    , m_DrawRecords(source.m_DrawRecords)
    , m_TextureIDs(source.m_TextureIDs)
    , m_MaterialIDs(source.m_MaterialIDs)
    , m_RenderTargetIDs(source.m_RenderTargetIDs)
    , m_Fences(source.m_Fences)
    , m_CallbackHandles(label)
    , m_Dirty(source.m_Dirty)
    , m_Name(label)
{
    m_Name = source.m_Name;
    // Balances the Release that this copy will make for each entry in ReleasePropertySheets.
    // Without it, the first of the two buffers to be cleared would drop the reference the other
    // still relies on.
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        sheet->Retain();
    for (GfxFenceRecord* fence : m_Fences)
        fence->referenceCount.fetch_add(1, std::memory_order_acq_rel);
    // The copied stream names the same delegates: the copy keeps them alive itself, so clearing the source
    // cannot leave it calling a collected one.
    for (const GCHandleRecord& record : source.m_CallbackHandles)
        HoldCallback(GetGCHandleRecordTarget(record));
}

// Only the entries that carry a reference or a handle are released by hand; the stream and the
// plain ID lists are left to their own destructors.
RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleasePropertySheets();
    ReleaseFences();
    ReleaseCallbackHandles();
}

// The loop takes each record by reference so that ReleaseGCHandle works on the stored handle, not
// on a copy of it. Clearing the list afterwards means a second call finds nothing left to release.
void RenderingCommandBuffer::ReleaseCallbackHandles()
{
    for (GCHandleRecord& record : m_CallbackHandles)
        ReleaseGCHandle(record);
    m_CallbackHandles.clear();
}

// Takes a strong handle that lasts until Clear or destruction. A null callback adds no entry, so a
// readback without a callback costs nothing here.
void RenderingCommandBuffer::HoldCallback(ScriptingObjectPtr callback)
{
    if (callback == nullptr)
        return;
    GCHandleRecord record;
    AcquireStrongGCHandle(record, callback);
    m_CallbackHandles.push_back(record);
}

void RenderingCommandBuffer::RequestAsyncReadback(const ComputeBuffer* buffer, uint32_t size, uint32_t offset, ScriptingObjectPtr callback)
{
    // The handle is taken only once the command is in the stream; a refused command leaves no
    // callback held for it. The payload stores just the object pointer, so it is the handle that
    // keeps the delegate alive until replay.
    if (Append(RequestBufferReadbackPayload{buffer, size, offset, callback}))
        HoldCallback(callback);
}

// Parameters come in as x, width, y, height, z, depth, but the payload groups the origin first and
// the extents after it. Keep the two orders apart when changing either.
void RenderingCommandBuffer::RequestAsyncReadback(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
    int32_t depth, int32_t destinationFormat, ScriptingObjectPtr callback)
{
    if (Append(RequestTextureReadbackPayload{texture, mip, x, y, z, width, height, depth, destinationFormat, callback}))
        HoldCallback(callback);
}

void RenderingCommandBuffer::ReleaseFences()
{
    for (GfxFenceRecord* fence : m_Fences)
        ReleaseFenceRecord(fence);
    m_Fences.clear();
}

// Shared path of both fence kinds, which differ only in the kind value. Returns false for a null
// fence or a refused command, and in both cases the fence's count is left unchanged.
bool RenderingCommandBuffer::AppendFence(CommandKind kind, GfxFenceRecord* fence, int32_t stage)
{
    if (fence == nullptr)
        return false;
    // The padding is a named field set to 0, so all the bytes copied into the stream have a
    // defined value.
    struct
    {
        GfxFenceRecord* fence;
        int32_t stage;
        int32_t padding;
    } payload{fence, stage, 0};
    // With 8-byte pointers the sum is 8 + 4 + 4 = 16. A change to the fields that alters this size
    // stops the build here.
    static_assert(sizeof(payload) == 16, "the fence kinds' stream size");
    if (!AppendCommand(kind, &payload, sizeof(payload)))
        return false;
    // One reference per recorded command: a fence both inserted and waited on in this buffer is
    // counted twice, listed twice and released twice.
    fence->referenceCount.fetch_add(1, std::memory_order_acq_rel);
    m_Fences.push_back(fence);
    return true;
}

bool RenderingCommandBuffer::InsertGPUFence(GfxFenceRecord* fence, int32_t stage) { return AppendFence(CommandKind::InsertGPUFence, fence, stage); }
bool RenderingCommandBuffer::WaitOnGPUFence(GfxFenceRecord* fence, int32_t stage) { return AppendFence(CommandKind::WaitOnGPUFence, fence, stage); }

// The copy is independent of this buffer: it uses the same label but has its own stream and lists,
// so either one can be cleared without disturbing the other.
RenderingCommandBuffer* RenderingCommandBuffer::Copy() const
{
    return ORVAN_NEW(RenderingCommandBuffer, m_Label, m_Label, *this);
}

void RenderingCommandBuffer::ReleasePropertySheets()
{
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        sheet->Release();
    m_PropertySheets.clear();
}

// Empties the stream together with all the lists its indices point into; clearing only some of
// them would leave commands naming entries that are gone. The name and the label are kept, so the
// buffer can be recorded again under the same name.
void RenderingCommandBuffer::Clear()
{
    m_Stream.Clear();
    m_DrawRecords.clear();
    ReleasePropertySheets();
    m_TextureIDs.clear();
    m_MaterialIDs.clear();
    m_RenderTargetIDs.clear();
    ReleaseFences();
    ReleaseCallbackHandles();
    m_Dirty = true;
}

// The single point where commands enter the stream from this file's raw payloads. A stored command
// is its 32-bit kind followed by the payload, placed at the alignment its kind asks for. Returns
// false, with the dirty flag untouched, when the kind is out of range or no space can be reserved.
bool RenderingCommandBuffer::AppendCommand(CommandKind kind, const void* payload, size_t bytes)
{
    const auto kindValue = static_cast<uint32_t>(kind);
    // Must come before the layout lookup below, which is given the kind value as its key.
    if (kindValue >= kCommandKindCount)
        return false;
    uint8_t* kindSlot;
    uint8_t* payloadSlot;
    if (!m_Stream.ReserveCommand(bytes, GetCommandPayloadLayout(kindValue).alignment, kindSlot, payloadSlot))
        return false;
    // Copied as bytes, so the write does not depend on how the slot is aligned.
    std::memcpy(kindSlot, &kindValue, sizeof(kindValue));
    if (bytes != 0)
        std::memcpy(payloadSlot, payload, bytes);
    m_Dirty = true;
    return true;
}

// Returns the position the ID is about to take: with three entries already listed, the new one
// gets index 3. Duplicates are not merged, so recording the same ID twice yields two entries and
// two indices.
int32_t RenderingCommandBuffer::AppendID(dynamic_array<int32_t>& list, int32_t instanceID)
{
    const auto index = static_cast<int32_t>(list.size());
    list.push_back(instanceID);
    return index;
}

// Type and name ID travel in the command itself, while the instance ID is replaced by its index in
// the given list. The caller chooses the list, and whoever reads the command has to look the index
// up in that same one.
RecordedTarget RenderingCommandBuffer::RecordTarget(dynamic_array<int32_t>& list, const CommandTargetIdentifier& target)
{
    return RecordedTarget{target.type, target.nameID, AppendID(list, target.instanceID)};
}

void RenderingCommandBuffer::DrawMesh(const float matrix[16], int32_t meshID, int32_t materialID, int32_t submesh, int32_t shaderPass,
    const ShaderPropertySheet* block)
{
    DrawMeshPayload payload{};
    // The size is taken from the payload's array because the parameter is really a pointer, and
    // sizeof on it would give the pointer's size.
    std::memcpy(payload.matrix, matrix, sizeof(payload.matrix));
    // Is -1 when no block was given, which marks a draw without properties of its own.
    payload.sheetIndex = CopyBlock(block);
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.submesh = static_cast<int16_t>(submesh);
    payload.shaderPass = static_cast<int16_t>(shaderPass);
    // Read before the push below, so it is the index of the record about to be added. The record
    // keeps the material's list index, not its ID.
    payload.drawRecordIndex = static_cast<int32_t>(m_DrawRecords.size());
    m_DrawRecords.push_back(CommandDrawRecord{0, meshID, payload.materialIndex, 0});
    Append(payload);
}

void RenderingCommandBuffer::DrawRenderer(int32_t rendererID, int32_t materialID, int32_t submesh, int32_t shaderPass)
{
    DrawRendererPayload payload{};
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.submesh = static_cast<int16_t>(submesh);
    payload.shaderPass = static_cast<int16_t>(shaderPass);
    payload.drawRecordIndex = static_cast<int32_t>(m_DrawRecords.size());
    // The renderer ID fills the first field and the mesh field stays 0, the reverse of the record
    // made by DrawMesh.
    m_DrawRecords.push_back(CommandDrawRecord{rendererID, 0, payload.materialIndex, 0});
    Append(payload);
}

bool RenderingCommandBuffer::DrawMeshInstanced(int32_t meshID, int32_t submesh, int32_t materialID, int32_t shaderPass,
    const ShaderPropertySheet* block)
{
    DrawMeshInstancedPayload payload{};
    // The instances always come from a stored sheet: an empty one for no block.
    const ShaderPropertySheet empty(m_Label);
    // CopyBlock stores a heap copy, so the local empty sheet may go out of scope when this method
    // returns.
    payload.sheetIndex = CopyBlock(block != nullptr ? block : &empty);
    // Leaves before any ID or draw record is added, so a failed copy changes nothing in the
    // buffer.
    if (payload.sheetIndex < 0)
        return false;
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.submesh = static_cast<int16_t>(submesh);
    payload.shaderPass = static_cast<int16_t>(shaderPass);
    payload.drawRecordIndex = static_cast<int32_t>(m_DrawRecords.size());
    m_DrawRecords.push_back(CommandDrawRecord{0, meshID, payload.materialIndex, kDrawRecordInstanced});
    return Append(payload);
}

void RenderingCommandBuffer::DrawMeshInstancedIndirect(int32_t meshID, int32_t submesh, int32_t materialID, int32_t shaderPass,
    uint32_t argumentBuffer, uint32_t argumentOffset, const ShaderPropertySheet* block)
{
    DrawMeshInstancedIndirectPayload payload{};
    // Unlike DrawMeshInstanced, a missing block is accepted here and recorded as -1, since the
    // instance count comes from the argument buffer.
    payload.sheetIndex = CopyBlock(block);
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.submesh = static_cast<int16_t>(submesh);
    payload.shaderPass = static_cast<int16_t>(shaderPass);
    payload.argumentBuffer = argumentBuffer;
    payload.argumentOffset = argumentOffset;
    payload.drawRecordIndex = static_cast<int32_t>(m_DrawRecords.size());
    m_DrawRecords.push_back(CommandDrawRecord{0, meshID, payload.materialIndex, kDrawRecordInstanced});
    Append(payload);
}

// Returns the index of the stored copy, or -1 when there is no block or no copy could be made. The
// list takes over the new sheet's first reference, which ReleasePropertySheets later gives back.
int32_t RenderingCommandBuffer::CopyBlock(const ShaderPropertySheet* block)
{
    if (block == nullptr)
        return -1;
    // The block as it is now: later changes to it do not reach the buffer.
    ShaderPropertySheet* copy = ORVAN_NEW(ShaderPropertySheet, m_Label, m_Label, *block);
    if (copy == nullptr)
        return -1;
    m_PropertySheets.push_back(copy);
    return static_cast<int32_t>(m_PropertySheets.size()) - 1;
}

// Both procedural kinds share one payload layout, and its last two fields change meaning with the
// kind. A direct draw of 6 vertices and 2 instances stores 6 and 2; an indirect one with buffer 40
// and offset 16 stores 40 and 16. No draw record is added, unlike the mesh and renderer draws.
void RenderingCommandBuffer::AppendProcedural(CommandKind kind, const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology,
    int32_t third, int32_t fourth, const ShaderPropertySheet* block)
{
    DrawProceduralPayload payload{};
    std::memcpy(payload.matrix, matrix, sizeof(payload.matrix));
    payload.sheetIndex = CopyBlock(block);
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.shaderPass = shaderPass;
    payload.topology = topology;
    payload.vertexCountOrBuffer = third;
    payload.instanceCountOrOffset = fourth;
    AppendCommand(kind, &payload, sizeof(payload));
}

void RenderingCommandBuffer::DrawProcedural(const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology, int32_t vertexCount,
    int32_t instanceCount, const ShaderPropertySheet* block)
{
    AppendProcedural(CommandKind::DrawProcedural, matrix, materialID, shaderPass, topology, vertexCount, instanceCount, block);
}

void RenderingCommandBuffer::DrawProceduralIndirect(const float matrix[16], int32_t materialID, int32_t shaderPass, int32_t topology,
    uint32_t argumentBuffer, uint32_t argumentOffset, const ShaderPropertySheet* block)
{
    AppendProcedural(CommandKind::DrawProceduralIndirect, matrix, materialID, shaderPass, topology, static_cast<int32_t>(argumentBuffer),
        static_cast<int32_t>(argumentOffset), block);
}

void RenderingCommandBuffer::CopyTexture(const CommandTargetIdentifier& source, int32_t sourceElement, int32_t sourceMip,
    const CommandTargetIdentifier& destination, int32_t destinationElement, int32_t destinationMip, const int32_t region[6], int32_t variant)
{
    CopyTexturePayload payload{};
    // Both ends go into the texture list, source first: with four entries there already, the
    // source gets index 4 and the destination 5.
    const RecordedTarget from = RecordTarget(m_TextureIDs, source);
    const RecordedTarget to = RecordTarget(m_TextureIDs, destination);
    payload.sourceListIndex = from.listIndex;
    payload.sourceType = from.type;
    payload.sourceNameID = from.nameID;
    payload.sourceElement = sourceElement;
    payload.sourceMip = sourceMip;
    payload.destinationListIndex = to.listIndex;
    payload.destinationType = to.type;
    payload.destinationNameID = to.nameID;
    payload.destinationElement = destinationElement;
    payload.destinationMip = destinationMip;
    // Without a region the six fields keep the zeros from the payload's initialisation. The
    // region's order is source x, source y, width, height, destination x, destination y.
    if (region != nullptr)
    {
        payload.sourceX = region[0];
        payload.sourceY = region[1];
        payload.width = region[2];
        payload.height = region[3];
        payload.destinationX = region[4];
        payload.destinationY = region[5];
    }
    payload.variant = variant;
    Append(payload);
}

// Takes bare texture IDs, so no type or name ID is recorded, as CopyTexture does for its targets.
void RenderingCommandBuffer::ConvertTexture(int32_t sourceID, int32_t sourceElement, int32_t destinationID, int32_t destinationElement)
{
    ConvertTexturePayload payload{};
    payload.sourceListIndex = AppendID(m_TextureIDs, sourceID);
    payload.sourceElement = sourceElement;
    payload.destinationListIndex = AppendID(m_TextureIDs, destinationID);
    payload.destinationElement = destinationElement;
    Append(payload);
}

void RenderingCommandBuffer::SetShadowSamplingMode(const CommandTargetIdentifier& shadowMap, int32_t mode)
{
    const RecordedTarget target = RecordTarget(m_RenderTargetIDs, shadowMap);
    // The order of these four values is the payload's layout, so reordering them changes what is
    // read back at replay.
    const int32_t payload[4] = {target.listIndex, target.type, target.nameID, mode};
    AppendCommand(CommandKind::SetShadowSamplingMode, payload, sizeof(payload));
}

bool RenderingCommandBuffer::SetRenderTargets(int32_t colorCount, const CommandTargetIdentifier* colors, const int32_t* loadActions,
    const int32_t* storeActions, const CommandTargetIdentifier& depth, int32_t depthLoad, int32_t depthStore, int32_t mipLevel,
    int32_t cubemapFace, int32_t depthSlice)
{
    // Checked before any ID is listed, so a rejected call leaves the buffer as it was.
    if (colorCount < 1 || colorCount > kMaxCommandColorTargets || colors == nullptr)
    {
        ErrorString(FormatString("CommandBuffer.SetRenderTarget: %d colour targets cannot be recorded; one to %d can.", colorCount,
            kMaxCommandColorTargets)
                        .c_str());
        return false;
    }
    // Starts zeroed, so the load and store actions of unused colour slots stay 0. Their list
    // indices cannot stay 0, since that would name the first entry of the list; they are set to -1
    // in the loop.
    SetRenderTargetMultiPayload payload{};
    payload.colorCount = colorCount;
    for (int32_t i = 0; i < kMaxCommandColorTargets; ++i)
    {
        if (i < colorCount)
        {
            const RecordedTarget recorded = RecordTarget(m_RenderTargetIDs, colors[i]);
            payload.colorListIndex[i] = recorded.listIndex;
            payload.colorType[i] = recorded.type;
            payload.colorNameID[i] = recorded.nameID;
            // A missing action array counts as action 0 for every colour target; otherwise the
            // value is narrowed to one byte.
            payload.colorLoad[i] = static_cast<uint8_t>(loadActions != nullptr ? loadActions[i] : 0);
            payload.colorStore[i] = static_cast<uint8_t>(storeActions != nullptr ? storeActions[i] : 0);
        }
        else
        {
            // Slots past the count name nothing and no list entry.
            payload.colorListIndex[i] = -1;
            payload.colorType[i] = kUnusedTargetType;
            payload.colorNameID[i] = -1;
        }
    }
    // The depth target is listed after the colours: starting from an empty list, two colours take
    // indices 0 and 1 and the depth takes 2.
    const RecordedTarget recordedDepth = RecordTarget(m_RenderTargetIDs, depth);
    payload.depthListIndex = recordedDepth.listIndex;
    payload.depthType = recordedDepth.type;
    payload.depthNameID = recordedDepth.nameID;
    payload.mipLevel = mipLevel;
    payload.cubemapFace = cubemapFace;
    payload.depthSlice = depthSlice;
    payload.depthLoad = static_cast<uint8_t>(depthLoad);
    payload.depthStore = static_cast<uint8_t>(depthStore);
    return Append(payload);
}

void RenderingCommandBuffer::Blit(const CommandTargetIdentifier& source, const CommandTargetIdentifier& destination, int32_t materialID,
    int32_t shaderPass, const float scale[2], const float offset[2])
{
    BlitPayload payload{};
    // Source and destination indices refer to different lists, textures for the one read and
    // render targets for the one written, so equal numbers do not mean the same object.
    payload.source = RecordTarget(m_TextureIDs, source);
    payload.destination = RecordTarget(m_RenderTargetIDs, destination);
    payload.materialIndex = AppendID(m_MaterialIDs, materialID);
    payload.shaderPass = static_cast<int16_t>(shaderPass);
    std::memcpy(payload.scale, scale, sizeof(payload.scale));
    std::memcpy(payload.offset, offset, sizeof(payload.offset));
    Append(payload);
}

// The request supplies size, formats and sampling options, while volume depth, dimension, shadow
// sampling mode and stereo usage are fixed here. Nothing is added to the ID lists, because the
// target is known only by its name ID until replay.
void RenderingCommandBuffer::GetTemporaryRT(const TemporaryTargetRequest& request)
{
    GetTemporaryRTPayload payload{};
    payload.nameID = request.nameID;
    RecordedTextureDesc& desc = payload.desc;
    desc.width = request.width;
    desc.height = request.height;
    desc.antiAliasing = request.antiAliasing;
    desc.volumeDepth = 1;
    desc.colorFormat = request.colorFormat;
    // The exact bit count is not kept: a request for 24 bits and one for 32 record the same class.
    desc.depthClass = DepthClassForBits(request.depthBits);
    desc.dimension = 2;
    desc.shadowSamplingMode = 2;
    desc.stereoUsage = 0;
    desc.flags = RecordedDescFlags(request.readWrite, request.randomWrite, request.dynamicScale);
    desc.memoryless = request.memoryless;
    payload.filterMode = request.filterMode;
    payload.useDeviceStereo = 1;
    Append(payload);
}

void RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const float value[4])
{
    SetGlobalVectorPayload payload{};
    payload.nameID = nameID;
    std::memcpy(payload.value, value, sizeof(payload.value));
    Append(payload);
}

void RenderingCommandBuffer::SetGlobalTexture(int32_t nameID, const CommandTargetIdentifier& value)
{
    SetGlobalTexturePayload payload{};
    payload.nameID = nameID;
    // Stores the same three parts as RecordTarget, but spread over the payload's own fields, with
    // the index pointing into the texture list.
    payload.textureListIndex = AppendID(m_TextureIDs, value.instanceID);
    payload.type = value.type;
    payload.targetNameID = value.nameID;
    Append(payload);
}
