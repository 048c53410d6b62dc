/*
 * Replays a recorded command stream against the graphics device, the shader pass context and the
 * service table. A run resolves the buffer's object lists into a RunState, builds draw nodes,
 * saves device state, then walks the stream and hands each payload to a handler chosen by kind.
 * Handlers share the RunState: later commands find temporaries by name, and flags note what must
 * be put back. A handler returns false when the device, service or draw nodes it needs are absent;
 * an unresolved object or target still counts as run. The end releases what the run took and,
 * unless told otherwise, restores the saved state.
 */
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Shaders/PassProgramState.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"
#include "Runtime/GfxDevice/GfxPluginBlit.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixTransformType.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
namespace cbexec
{
// One past the last kind, so a message about the first command cannot name a real kind as the one
// before it.
constexpr uint32_t kNoPreviousCommand = 50;

// Copies the bytes out rather than casting the pointer, so a read does not depend on the alignment
// of T, as with the matrix at byte 4 of a SetGlobalMatrix payload. T must be trivially copyable,
// and the caller must know that offset + sizeof(T) stays inside the payload.
template<class T>
T ReadAt(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// What may run on an asynchronous compute queue: the compute kinds, copies, plug-in callbacks and fences.
bool BelongsOnComputeQueue(uint32_t kind)
{
    // The answer only decides whether the run logs a warning; a graphics kind met on another queue
    // is still carried out.
    switch (static_cast<CommandKind>(kind))
    {
    case CommandKind::SetComputeValueParam:
    case CommandKind::SetComputeTextureParam:
    case CommandKind::SetComputeBufferParam:
    case CommandKind::DispatchCompute:
    case CommandKind::CopyCounterValue:
    case CommandKind::CopyTexture:
    case CommandKind::IssuePluginCallback:
    case CommandKind::Reserved38:
    case CommandKind::Reserved39:
    case CommandKind::InsertGPUFence:
    case CommandKind::WaitOnGPUFence:
        return true;
    default:
        return false;
    }
}

// A variable kind's payload size: its head plus count elements; the count is the head's last int.
size_t PayloadBytes(const uint8_t* data, size_t payloadOffset, const CommandPayloadLayout& layout)
{
    if (layout.elementBytes == 0)
        return layout.fixedBytes;
    // A SetGlobalVectorArray of three vectors has its count at byte 4 of the 8-byte head and takes
    // 8 + 3 * 16 = 56 bytes. A zero or negative count leaves just the head. The caller must have
    // checked that the head itself lies inside the stream.
    const auto count = ReadAt<int32_t>(data, payloadOffset + layout.fixedBytes - sizeof(int32_t));
    return layout.fixedBytes + (count > 0 ? size_t(count) * layout.elementBytes : 0);
}

// The three array kinds share one layout: name at 0, count at 4, elements from byte 8. An empty
// array is not passed on, so the property keeps the value it had.
void SetGlobalArray(ShaderPassContext& context, const uint8_t* payload, ShaderPropertyKind kind)
{
    const FastPropertyName name{ReadAt<int32_t>(payload, 0)};
    const auto count = ReadAt<int32_t>(payload, 4);
    if (count > 0)
        context.properties.SetArray(name, kind, payload + 8, count);
}

using TemporaryTargetPair = CommandTemporaryTarget;

// One run's view of the buffer: its objects resolved once, the camera's target, the temporaries in use.
struct RunState
{
    // The reference members tie a RunState to the call that built it; the buffer, context, camera
    // and temporary list must outlive it.
    const RenderingCommandBuffer& buffer;
    ShaderPassContext& context;
    const CommandStreamCamera& camera;
    // These three lists run parallel to the buffer's ID lists, so a recorded index fits both. An
    // entry is null when its ID is 0 or does not lead to an object of that type.
    std::vector<Texture*> textures;
    std::vector<RenderTexture*> renderTargets;
    std::vector<Material*> materials;
    // The caller's list, or ownTemporaries.
    CommandTemporaryTargets& temporaries;
    // Null when there is no graphics device; handlers that cannot work without one then decline
    // their command.
    GfxDevice* device;
    // Depth textures whose sampling mode the run changed, with the filter mode they had.
    std::vector<std::pair<RenderTexture*, int32_t>> shadowSampled{};
    // Set by the commands that bind targets and by blits. While it is false, the run leaves the
    // target binding alone at its end.
    bool targetsChanged = false;
    // Set by the two scissor commands, so a scissor the stream did not touch is not written again.
    bool scissorChanged = false;
    // The render nodes of the draw records: the caller's queue or the run's own; node per record or -1.
    RenderNodeQueue* nodeQueue = nullptr;
    // True only for a queue the run made and must destroy; a queue handed in stays with the
    // caller.
    bool ownNodeQueue = false;
    // Tells the mesh draw whether to use a node or the mesh itself. While it is false, the
    // renderer and instanced draws decline.
    bool drawNodesBuilt = false;
    // Borrowed from the queue and indexed by node, not by draw record; nodeIndices translates
    // between the two.
    const RenderNode* nodes = nullptr;
    std::vector<int32_t> nodeIndices{};
    // Each material's shared data, held for the run so a material changed by a command keeps what the run uses.
    std::vector<SharedMaterialData*> sharedMaterials{};
};

// Each acquired entry sits at its material's index and is paired with one Release at the end of
// the run. A null material keeps a null entry.
void AcquireSharedMaterials(RunState& state)
{
    state.sharedMaterials.assign(state.materials.size(), nullptr);
    for (size_t i = 0; i < state.materials.size(); ++i)
        if (state.materials[i] != nullptr)
            state.sharedMaterials[i] = state.materials[i]->AcquireSharedMaterialData();
}

// Releases each non-null entry once; clearing the list afterwards means a second call would find
// nothing to release.
void ReleaseSharedMaterials(RunState& state)
{
    for (SharedMaterialData*& data : state.sharedMaterials)
        if (data != nullptr)
            data->Release();
    state.sharedMaterials.clear();
}

// Builds one render node per draw record when the layer that owns render nodes is there.
void BuildDrawNodes(RunState& state, RenderNodeQueue* handedIn)
{
    const dynamic_array<CommandDrawRecord>& records = state.buffer.DrawRecords();
    // Filled with -1 ahead of the early returns, so a lookup finds no node when none were built.
    state.nodeIndices.assign(records.size(), -1);
    CommandExecutionServices& services = GetCommandExecutionServices();
    if (records.empty() || services.buildDrawNodes == nullptr || services.queueNodes == nullptr)
        return;
    state.nodeQueue = handedIn;
    // Both entries are required before a queue is made, since one that could be created but not
    // destroyed would leak.
    if (state.nodeQueue == nullptr && services.createNodeQueue != nullptr && services.destroyNodeQueue != nullptr)
    {
        state.nodeQueue = services.createNodeQueue();
        state.ownNodeQueue = state.nodeQueue != nullptr;
    }
    if (state.nodeQueue == nullptr)
        return;
    services.buildDrawNodes(*state.nodeQueue, records.data(), records.size(), state.materials.data(), state.materials.size(),
        state.nodeIndices.data());
    // Nothing adds nodes while the stream runs, so the array stays where it is.
    state.nodes = services.queueNodes(*state.nodeQueue);
    state.drawNodesBuilt = true;
}

// The queue is destroyed only when the run made it. Both pointers are dropped in either case,
// because the node array belongs to the queue.
void ReleaseDrawNodes(RunState& state)
{
    if (state.ownNodeQueue)
        GetCommandExecutionServices().destroyNodeQueue(state.nodeQueue);
    state.nodeQueue = nullptr;
    state.nodes = nullptr;
}

// What a run may change on the device and puts back at its end.
struct SavedDeviceState
{
    float depthBias = 0.0f;
    float slopeDepthBias = 0.0f;
    bool scissorOn = false;
    RectInt scissor;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// Reads what RestoreDeviceState writes back later. The scissor rectangle is read only while the
// test is on, the one case in which it is used again.
SavedDeviceState SaveDeviceState(GfxDevice& device)
{
    SavedDeviceState saved;
    device.QueryDepthBiasOffset(saved.depthBias, saved.slopeDepthBias);
    saved.scissorOn = device.IsScissorTestOn();
    if (saved.scissorOn)
        saved.scissor = device.QueryScissorRect();
    saved.world = device.QueryWorldMatrix();
    saved.view = device.QueryViewMatrix();
    saved.projection = device.QueryProjectionMatrix();
    return saved;
}

// Depth bias and matrices are written back on each call, the scissor only when a command changed
// it. The default values of an unfilled SavedDeviceState must not reach this point, so the caller
// saves and restores under the same device check.
void RestoreDeviceState(GfxDevice& device, const SavedDeviceState& saved, bool scissorChanged)
{
    device.SetDepthBiasOffset(saved.depthBias, saved.slopeDepthBias);
    if (scissorChanged)
    {
        if (saved.scissorOn)
            device.EnableScissorRect(saved.scissor);
        else
            device.DisableScissorTest();
    }
    // The projection goes in before the view, the order that the view-projection command uses too.
    device.LoadProjectionMatrix(saved.projection);
    device.LoadViewMatrix(saved.view);
    device.LoadWorldMatrix(saved.world);
}

// Rounds each float to the nearest integer, with halves going away from zero: 0.5 gives 1 and
// 639.4 gives 639. Each of the four values is rounded by itself, so the far edge of the rectangle
// is not rounded separately.
RectInt RectFromFloats(const uint8_t* payload)
{
    const auto values = ReadAt<std::array<float, 4>>(payload, 0);
    return RectInt{int32_t(std::lround(values[0])), int32_t(std::lround(values[1])), int32_t(std::lround(values[2])), int32_t(std::lround(values[3]))};
}

// The kinds that are plain device calls; false without a device.
bool RunDeviceCommand(RunState& state, CommandKind kind, const uint8_t* payload)
{
    GfxDevice* device = state.device;
    if (device == nullptr)
        return false;
    switch (kind)
    {
    case CommandKind::SetViewport:
        device->SetViewportRect(RectFromFloats(payload));
        return true;
    case CommandKind::EnableScissorRect:
        device->EnableScissorRect(RectFromFloats(payload));
        state.scissorChanged = true;
        return true;
    case CommandKind::DisableScissorRect:
        device->DisableScissorTest();
        state.scissorChanged = true;
        return true;
    case CommandKind::ClearRenderTarget:
    {
        // The 28 bytes are four colour floats followed by three 4-byte words at 16, 20 and 24, of
        // which the middle one is a float.
        const auto color = ReadAt<std::array<float, 4>>(payload, 0);
        device->ClearTargets(ReadAt<uint32_t>(payload, 16), ColorRGBAf(color[0], color[1], color[2], color[3]), ReadAt<float>(payload, 20),
            ReadAt<uint32_t>(payload, 24));
        return true;
    }
    case CommandKind::SetViewProjectionMatrices:
    {
        // Bytes 0 to 63 hold the projection and 64 to 127 the view. The two flag bytes behind them
        // say which of the matrices to load.
        const bool hasProjection = payload[128] != 0;
        const bool hasView = payload[129] != 0;
        // When both matrices are given, the view load follows the projection load. With the
        // projection alone no view load follows, so the view-projection state is refreshed
        // explicitly.
        if (hasProjection)
            device->LoadProjectionMatrix(ReadAt<Matrix4x4f>(payload, 0));
        if (hasView)
            device->LoadViewMatrix(ReadAt<Matrix4x4f>(payload, 64));
        else if (hasProjection)
            device->RefreshViewProjection();
        return true;
    }
    case CommandKind::SetGlobalDepthBias:
        device->SetDepthBiasOffset(ReadAt<float>(payload, 0), ReadAt<float>(payload, 4));
        return true;
    case CommandKind::SetInvertCulling:
        device->SetInvertCulling(payload[0] != 0);
        return true;
    default:
        return false;
    }
}

// Keeps one entry per ID, in order, so that indices recorded in payloads stay usable. IDs {12, 0,
// 31}, where 31 is an object of another type, give {object, null, null}.
template<class T>
std::vector<T*> ResolveObjects(const dynamic_array<int32_t>& ids)
{
    std::vector<T*> objects(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
        objects[i] = ids[i] != 0 ? dynamic_object_cast<T>(InstanceIdToObject(ids[i])) : nullptr;
    return objects;
}

// Turns a recorded index into an object. An index of -1, or one outside the list, gives null
// instead of a read past the end.
template<class T>
T* ListEntry(const std::vector<T*>& list, int32_t index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

// A linear search that returns the first entry with the name. The pointer must not be kept across
// an insertion into the list or a removal from it.
TemporaryTargetPair* FindTemporary(RunState& state, int32_t nameID)
{
    for (TemporaryTargetPair& pair : state.temporaries)
        if (pair.nameID == nameID)
            return &pair;
    return nullptr;
}

// The target a recorded identifier names. out holds the object from the list (or null) on entry.
bool GetAndCheckTarget(RunState& state, const RecordedTarget& target, const char* what, RenderTexture*& out)
{
    // Type 1 is whatever target is active when the command runs, not when it was recorded. It
    // replaces the list entry, and null stands for the back buffer.
    if (target.type == 1)
    {
        out = GetActiveRenderTexture(0);
        return true;
    }
    // Types 2 to 19 depend on the camera. Type 2 is the camera's own target, where null is
    // accepted; 3 to 19 index its built-in textures, where null is logged once and fails the
    // lookup.
    if (target.type >= 2 && target.type <= 19)
    {
        if (target.type == 2)
        {
            out = state.camera.target;
            return true;
        }
        if (RenderTexture* builtin = state.camera.builtins[target.type])
        {
            out = builtin;
            return true;
        }
        LogMessageOnce(FormatString(kBuiltinTargetMissingFormat, int(target.type), state.buffer.GetName().c_str(), what), kScriptingWarning, 0);
        return false;
    }
    // Without a name the object passed in stands, even when it is null, and the caller decides
    // what null means for its command.
    if (target.nameID == -1)
        return true;
    // A name refers to a temporary that the stream, or an earlier run sharing the caller's list,
    // got and has not released. Its texture replaces the list entry.
    if (TemporaryTargetPair* pair = FindTemporary(state, target.nameID); pair != nullptr && pair->texture != nullptr)
    {
        out = pair->texture;
        return true;
    }
    const char* name = GetFastPropertyNameString(FastPropertyName{target.nameID});
    LogMessageOnce(FormatString(kTemporaryTargetMissingFormat, name != nullptr ? name : "", state.buffer.GetName().c_str(), what), kScriptingWarning,
        0);
    return false;
}

// Resolves both ends and then calls the blit service. A target that cannot be resolved has been
// logged by the lookup, so the command ends there and counts as run.
bool RunBlit(RunState& state, const uint8_t* payload)
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    if (services.blit == nullptr)
        return false;
    const auto blit = ReadAt<BlitPayload>(payload, 0);
    Texture* source = ListEntry(state.textures, blit.source.listIndex);
    // A source found in the texture list wins over its recorded type; only a null entry falls back
    // to the active target or to the identifier.
    if (source == nullptr && blit.source.type == 1)
    {
        source = GetActiveRenderTexture(0);
    }
    else if (source == nullptr)
    {
        RenderTexture* sourceTarget = nullptr;
        if (!GetAndCheckTarget(state, blit.source, "Blit source", sourceTarget))
            return true;
        source = sourceTarget;
    }
    // Unlike the source, the destination has its identifier checked even when the list has an
    // entry, so an active, camera or temporary target replaces that entry.
    RenderTexture* destination = ListEntry(state.renderTargets, blit.destination.listIndex);
    if (!GetAndCheckTarget(state, blit.destination, "Blit destination", destination))
        return true;
    Material* material = ListEntry(state.materials, blit.materialIndex);
    // A destination of type 1 is the target already active, so the bind bit stays clear. With
    // another destination, a source and a material, the flags come to 1 | 2 = 3.
    uint32_t flags = blit.destination.type != 1 ? 1u : 0u;
    if (source != nullptr && material != nullptr)
        flags |= 2u;
    // The recorded scale and offset count only for a copy without a material; a blit through a
    // material is given scale 1 and offset 0.
    const Vector2f scale = material != nullptr ? Vector2f(1, 1) : Vector2f(blit.scale[0], blit.scale[1]);
    const Vector2f offset = material != nullptr ? Vector2f(0, 0) : Vector2f(blit.offset[0], blit.offset[1]);
    services.blit(state.context, source, destination, material, blit.shaderPass, scale, offset, flags);
    state.targetsChanged = true;
    return true;
}

// Gets a render texture from the manager and registers it under the recorded name. When the
// manager returns none, nothing is registered, and later commands that use the name report it as
// not found.
bool RunGetTemporary(RunState& state, const uint8_t* payload)
{
    RenderBufferManager* manager = GetRenderBufferManagerPointer();
    if (manager == nullptr)
        return false;
    const auto request = ReadAt<GetTemporaryRTPayload>(payload, 0);
    RenderTextureDesc desc;
    // Equal size does not prove equal field order, so a field moved in one of the two structs has
    // to be moved in the other as well.
    static_assert(sizeof(desc) == sizeof(request.desc), "the recorded description is the render texture description");
    static_assert(std::is_trivially_copyable_v<RenderTextureDesc>, "the description is copied as bytes");
    std::memcpy(static_cast<void*>(&desc), &request.desc, sizeof(desc));
    // Single-pass stereo is not a mode of this device, so a device-stereo request renders mono.
    if (request.useDeviceStereo != 0)
        desc.vrUsage = 0;
    RenderTexture* texture = manager->GetTemporary(desc);
    if (texture == nullptr)
        return true;
    // Set on each request, because the recorded description has no filter mode and a reused
    // texture may still carry the one of its last user.
    texture->SetFilterMode(request.filterMode);
    // The entry is what gets the texture released. If it is still listed when the run ends, the
    // run gives it back when the list is its own, or leaves it to the caller who handed the list
    // in.
    state.temporaries.push_back(TemporaryTargetPair{request.nameID, texture});
    // The same name also becomes a global texture, so shaders can sample the temporary without a
    // separate command. Without the service the temporary still works as a target.
    if (GetCommandExecutionServices().setGlobalTexture != nullptr)
        GetCommandExecutionServices().setGlobalTexture(state.context, request.nameID, texture);
    return true;
}

bool RunReleaseTemporary(RunState& state, const uint8_t* payload)
{
    // A name that is not in the list is ignored, so releasing one temporary twice does nothing the
    // second time.
    TemporaryTargetPair* pair = FindTemporary(state, ReadAt<int32_t>(payload, 0));
    if (pair == nullptr)
        return true;
    // The release comes first because the removal overwrites the entry: the last one moves into
    // its slot and the list shrinks. Releasing A from {A, B, C} leaves {C, B}, so the order is not
    // kept.
    if (RenderBufferManager* manager = GetRenderBufferManagerPointer())
        manager->ReleaseTemporary(pair->texture);
    *pair = state.temporaries.back();
    state.temporaries.pop_back();
    return true;
}

bool RunSetGlobalTexture(RunState& state, const uint8_t* payload)
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    if (services.setGlobalTexture == nullptr)
        return false;
    const auto command = ReadAt<SetGlobalTexturePayload>(payload, 0);
    // With type -1 the list entry is final. Otherwise the identifier may replace it, but an
    // identifier that resolves to null leaves the list entry in place.
    Texture* texture = ListEntry(state.textures, command.textureListIndex);
    if (command.type != -1)
    {
        RenderTexture* target = nullptr;
        if (!GetAndCheckTarget(state, RecordedTarget{command.type, command.targetNameID, -1}, "SetGlobalTexture", target))
            return true;
        if (target != nullptr)
            texture = target;
    }
    services.setGlobalTexture(state.context, command.nameID, texture);
    return true;
}

// A recorded don't-care load is passed on (bits 2 and 3 of the binding flags); a load is never wrong, so any
// other value keeps the surfaces' own actions.
uint32_t BindingActionFlags(bool colorDontCare, bool depthDontCare)
{
    // Colour alone gives 4, depth alone 8, both 12 and neither 0.
    return (colorDontCare ? 4u : 0u) | (depthDontCare ? 8u : 0u);
}

// Kind 11: one target with its mip, face and slice.
bool RunSetRenderTarget(RunState& state, const uint8_t* payload)
{
    // The ints are recorded as list index, type, name, mip, face and slice, so the first three are
    // reordered to fill a RecordedTarget.
    const auto fields = ReadAt<std::array<int32_t, 6>>(payload, 0);
    const RecordedTarget target{fields[1], fields[2], fields[0]};
    RenderTexture* color = ListEntry(state.renderTargets, target.listIndex);
    if (!GetAndCheckTarget(state, target, "SetRenderTarget", color))
        return true;
    // Four action bytes follow the six ints. Bytes 0 and 2 are the load actions for colour and
    // depth; the other two are not read here.
    const uint8_t* actions = payload + 24;
    RenderTexture::SetActive(color, fields[3], fields[4], fields[5], BindingActionFlags(actions[0] == kLoadActionDontCare, actions[2] == kLoadActionDontCare));
    state.targetsChanged = true;
    return true;
}

// Kind 12: every colour target and the depth target must resolve; a null one is the back buffer's surface.
// The mip level, viewport and flip follow the first colour texture.
bool RunSetRenderTargets(RunState& state, const uint8_t* payload)
{
    const auto command = ReadAt<SetRenderTargetMultiPayload>(payload, 0);
    // The count indexes arrays of eight, so a value outside 1 to 8 ends the command before they
    // are touched.
    if (command.colorCount < 1 || command.colorCount > kMaxCommandColorTargets)
        return true;
    RenderTexture* colors[kMaxCommandColorTargets] = {};
    // Every target is resolved before anything is bound, so one that fails leaves the earlier
    // binding whole instead of half replaced.
    for (int32_t i = 0; i < command.colorCount; ++i)
    {
        colors[i] = ListEntry(state.renderTargets, command.colorListIndex[i]);
        if (!GetAndCheckTarget(state, RecordedTarget{command.colorType[i], command.colorNameID[i], command.colorListIndex[i]},
                "SetRenderTarget color buffer", colors[i]))
            return true;
    }
    RenderTexture* depth = ListEntry(state.renderTargets, command.depthListIndex);
    if (!GetAndCheckTarget(state, RecordedTarget{command.depthType, command.depthNameID, command.depthListIndex}, "SetRenderTarget depth buffer", depth))
        return true;
    // The colour targets share one binding flag: it says don't-care only when every colour does.
    bool colorsDontCare = true;
    // With three colours of which two are don't-care the flag stays clear, since setting it would
    // also drop the contents that the third one asked to load.
    for (int32_t i = 0; i < command.colorCount; ++i)
        colorsDontCare = colorsDontCare && command.colorLoad[i] == kLoadActionDontCare;
    const uint32_t actionFlags = BindingActionFlags(colorsDontCare, command.depthLoad == kLoadActionDontCare);
    // One texture's own colour and depth: the plain binding.
    if (command.colorCount == 1 && depth == colors[0])
    {
        // Two nulls compare equal as well, so a single colour and a depth that both mean the back
        // buffer take this path too.
        RenderTexture::SetActive(colors[0], command.mipLevel, command.cubemapFace, command.depthSlice, actionFlags);
        state.targetsChanged = true;
        return true;
    }
    RenderSurfaceBase* surfaces[kMaxCommandColorTargets] = {};
    for (int32_t i = 0; i < command.colorCount; ++i)
    {
        // A texture that has not been created is created first, so that the surface read from it
        // on the next step is one that can be bound.
        if (colors[i] != nullptr && !colors[i]->IsCreated())
            colors[i]->Create();
        surfaces[i] = colors[i] != nullptr ? colors[i]->GetColorSurface() : nullptr;
    }
    if (depth != nullptr && !depth->IsCreated())
        depth->Create();
    RenderTexture::SetActiveRenderTargets(command.colorCount, surfaces, depth != nullptr ? depth->GetDepthSurface() : nullptr, colors[0],
        command.mipLevel, command.cubemapFace, command.depthSlice, actionFlags);
    state.targetsChanged = true;
    return true;
}

// Declared ahead because the mesh draw needs it. nodeIndex is written only when a node is
// returned, so callers set it beforehand.
const RenderNode* DrawNodeOf(const RunState& state, int32_t recordIndex, uint32_t& nodeIndex);

// The recorded mesh with its material, every pass (-1) or the one given, at the recorded matrix. The record's
// node holds the mesh's draw data for the run; a record without a node draws nothing. A build without the node
// layer draws straight from the mesh.
bool RunDrawMesh(RunState& state, const uint8_t* payload)
{
    GfxDevice* device = state.device;
    if (device == nullptr)
        return false;
    const auto draw = ReadAt<DrawMeshPayload>(payload, 0);
    const dynamic_array<CommandDrawRecord>& records = state.buffer.DrawRecords();
    if (draw.drawRecordIndex < 0 || size_t(draw.drawRecordIndex) >= records.size())
        return true;
    const CommandDrawRecord& record = records[size_t(draw.drawRecordIndex)];
    uint32_t nodeIndex = 0;
    // Only one source of geometry is used: the record's node when nodes were built, otherwise the
    // mesh found by its instance ID. When nodes were built but this record has none, the mesh is
    // not used in its place.
    const RenderNode* node = state.drawNodesBuilt ? DrawNodeOf(state, draw.drawRecordIndex, nodeIndex) : nullptr;
    const auto* nodeData = node != nullptr ? static_cast<const MeshRenderingData*>(node->customData) : nullptr;
    Mesh* mesh = state.drawNodesBuilt ? nullptr : dynamic_object_cast<Mesh>(InstanceIdToObject(record.meshInstanceID));
    Material* material = ListEntry(state.materials, draw.materialIndex);
    if ((nodeData == nullptr || nodeData->sharedData == nullptr) && mesh == nullptr)
        return true;
    if (material == nullptr)
        return true;
    const int32_t passCount = material->GetPassCount();
    // An invalid pass is rejected rather than clamped. With three passes, -1 and 0 to 2 are
    // accepted, while 3 and -2 are logged and draw nothing.
    if (draw.shaderPass != -1 && (draw.shaderPass < 0 || draw.shaderPass >= passCount))
    {
        LogMessageOnce(FormatString(kInvalidDrawMeshPassFormat, int(draw.shaderPass)), kError, 0);
        return true;
    }
    const ShaderPropertySheet* sheet =
        draw.sheetIndex >= 0 && size_t(draw.sheetIndex) < state.buffer.PropertySheets().size() ? state.buffer.PropertySheets()[size_t(draw.sheetIndex)] : nullptr;
    Matrix4x4f matrix;
    std::memcpy(&matrix, draw.matrix, sizeof(draw.matrix));
    // The transform is set once because all passes share it. Its type is worked out from the
    // matrix with a tolerance of 1e-5.
    device->LoadObjectTransform(matrix, int(ComputeMatrixTransformType(matrix, 1e-5f)));
    // The range is half open: pass -1 on a material with four passes gives 0 to 4, and pass 2
    // gives 2 to 3.
    const int32_t first = draw.shaderPass == -1 ? 0 : draw.shaderPass;
    const int32_t last = draw.shaderPass == -1 ? passCount : draw.shaderPass + 1;
    for (int32_t pass = first; pass < last; ++pass)
    {
        // The result is the channel mask used to pick vertex data, or -1, on which only this pass
        // is left out and the loop goes on.
        const int32_t channels = ApplyMaterialPass(material, pass, &state.context, 0);
        if (channels == -1)
            continue;
        // The sheet follows the material pass, so that the values recorded for this draw are set
        // last, and it is applied again for each pass.
        if (sheet != nullptr)
            device->ApplySharedPropertySheet(sheet);
        MeshDrawBuffers buffers;
        if (mesh != nullptr)
        {
            const int submeshCount = mesh->GetSubMeshCount();
            // A recorded submesh outside the mesh is clamped: 5 on a mesh with three becomes 2,
            // and a mesh that reports none uses 0.
            DrawMeshWithChannels(*device, uint32_t(channels), *mesh, submeshCount > 0 ? std::clamp(int(draw.submesh), 0, submeshCount - 1) : 0, buffers);
            continue;
        }
        DrawRangeRecord range;
        if (!GetSubMeshDrawInfo(buffers, range, *device, *nodeData, uint32_t(channels), draw.submesh, 0))
            continue;
        device->DrawGeometry(buffers.indexBuffer, int(nodeData->sharedData->GetIndexSize()), buffers.vertexStreams, buffers.strides, buffers.streamCount,
            &range, 1, buffers.declaration);
    }
    return true;
}

const RenderNode* DrawNodeOf(const RunState& state, int32_t recordIndex, uint32_t& nodeIndex)
{
    // No node array, an index outside the list, or a record marked -1 gives null. Record and node
    // numbers can differ, because a queue handed in may hold nodes from before this run.
    if (state.nodes == nullptr || recordIndex < 0 || size_t(recordIndex) >= state.nodeIndices.size() || state.nodeIndices[size_t(recordIndex)] < 0)
        return nullptr;
    nodeIndex = uint32_t(state.nodeIndices[size_t(recordIndex)]);
    return &state.nodes[nodeIndex];
}

// Null means that the index names no sheet of this buffer, as -1 does; the draw then goes on
// without per-draw values.
const ShaderPropertySheet* RecordedSheet(const RunState& state, int32_t sheetIndex)
{
    const dynamic_array<ShaderPropertySheet*>& sheets = state.buffer.PropertySheets();
    return sheetIndex >= 0 && size_t(sheetIndex) < sheets.size() ? sheets[size_t(sheetIndex)] : nullptr;
}

// Pass -1 is every pass; any other must be one the material has, or the kind's text is logged once.
bool RecordedPassRange(int32_t shaderPass, int32_t passCount, const char* format, int32_t& first, int32_t& last)
{
    // On success last is one past the final pass, ready for a loop condition. On failure both
    // outputs keep the values they came in with.
    if (shaderPass != -1 && (shaderPass < 0 || shaderPass >= passCount))
    {
        LogMessageOnce(FormatString(format, int(shaderPass)), kError, 0);
        return false;
    }
    first = shaderPass == -1 ? 0 : shaderPass;
    last = shaderPass == -1 ? passCount : shaderPass + 1;
    return true;
}

// Kind 0: the renderer's own node, drawn by its own callback with each selected pass of the recorded material.
bool RunDrawRenderer(RunState& state, const uint8_t* payload)
{
    GfxDevice* device = state.device;
    // The renderer's geometry is reached only through its node, so without nodes this command has
    // nothing to fall back on and declines.
    if (device == nullptr || !state.drawNodesBuilt)
        return false;
    const auto draw = ReadAt<DrawRendererPayload>(payload, 0);
    uint32_t nodeIndex = 0;
    const RenderNode* node = DrawNodeOf(state, draw.drawRecordIndex, nodeIndex);
    Material* material = ListEntry(state.materials, draw.materialIndex);
    if (node == nullptr || material == nullptr)
        return true;
    int32_t first = 0, last = 0;
    if (!RecordedPassRange(draw.shaderPass, material->GetPassCount(), kInvalidDrawRendererPassFormat, first, last))
        return true;
    // The world matrix comes from the node, since the payload records none. It is set once for all
    // the passes.
    SetDeviceWorldMatrixAndType(*device, *node);
    const int32_t count = node->sortKeys.staticBatchSubMeshCount;
    // The clamp applies only to a node with a static batch count. With first submesh 10 and count
    // 4, a recorded 6 becomes 10 + 3 = 13; with count 0 it would be 10 + 6 = 16.
    const int32_t submesh = node->GetFirstSubMesh() + (count != 0 ? std::min<int32_t>(draw.submesh, count - 1) : int32_t(draw.submesh));
    for (int32_t pass = first; pass < last; ++pass)
    {
        const int32_t channels = ApplyMaterialPass(material, pass, &state.context, 0);
        if (channels == -1 || node->prepareDraw == nullptr)
            continue;
        // Despite its name this call does the drawing, so it has to follow the material pass whose
        // channels it is given.
        node->prepareDraw(state.nodes, nodeIndex, channels, submesh);
    }
    return true;
}

// Kinds 4 and 5: the record's mesh node, once per instance of the recorded sheet, or with the instance count and
// range an argument buffer holds. The instancing keyword is on for the draw only.
bool RunDrawMeshInstanced(RunState& state, const uint8_t* payload, bool indirect)
{
    GfxDevice* device = state.device;
    if (device == nullptr || !state.drawNodesBuilt)
        return false;
    // Both payloads are unpacked into the same locals, so the checks and the pass loop serve the
    // two kinds. The argument fields stay 0 for a direct draw.
    int32_t materialIndex, submesh, shaderPass, sheetIndex, recordIndex;
    uint32_t argumentBuffer = 0, argumentOffset = 0;
    if (indirect)
    {
        const auto draw = ReadAt<DrawMeshInstancedIndirectPayload>(payload, 0);
        materialIndex = draw.materialIndex, submesh = draw.submesh, shaderPass = draw.shaderPass, sheetIndex = draw.sheetIndex;
        recordIndex = draw.drawRecordIndex, argumentBuffer = draw.argumentBuffer, argumentOffset = draw.argumentOffset;
    }
    else
    {
        const auto draw = ReadAt<DrawMeshInstancedPayload>(payload, 0);
        materialIndex = draw.materialIndex, submesh = draw.submesh, shaderPass = draw.shaderPass, sheetIndex = draw.sheetIndex;
        recordIndex = draw.drawRecordIndex;
    }
    uint32_t nodeIndex = 0;
    const RenderNode* node = DrawNodeOf(state, recordIndex, nodeIndex);
    Material* material = ListEntry(state.materials, materialIndex);
    if (node == nullptr || material == nullptr)
        return true;
    int32_t first = 0, last = 0;
    if (!RecordedPassRange(shaderPass, material->GetPassCount(),
            indirect ? kInvalidDrawMeshInstancedIndirectPassFormat : kInvalidDrawMeshInstancedPassFormat, first, last))
        return true;
    const ShaderPropertySheet* sheet = RecordedSheet(state, sheetIndex);
    // Copied whole and put back after the loop. The loop leaves a pass only by continue, so the
    // restore is reached; a return added in between would leave the instancing keyword on for
    // later commands.
    const ShaderKeywordSet savedKeywords = state.context.keywords;
    state.context.keywords.Enable(indirect ? kCommandKeywordProceduralInstancing : kCommandKeywordInstancing);
    // A direct draw also switches the procedural keyword off, in case an earlier command or the
    // caller left it on. The saved copy brings it back afterwards.
    if (!indirect)
        state.context.keywords.Disable(kCommandKeywordProceduralInstancing);
    for (int32_t pass = first; pass < last; ++pass)
    {
        SubProgram* variants[kPassProgramStageCount] = {};
        // The programs chosen for each stage come back through variants, because the direct path
        // needs their parameter sets to set up the instanced properties.
        const int32_t channels = ApplyMaterialPass(material, pass, &state.context, 0, variants);
        if (channels == -1)
            continue;
        if (!indirect)
        {
            if (node->mesh == nullptr)
                continue;
            const ProgramParameterSet* stages[kPassProgramStageCount] = {};
            // A stage without a program keeps a null entry, so the array stays indexed by stage.
            for (int i = 0; i < kPassProgramStageCount; ++i)
                stages[i] = variants[i] != nullptr ? &variants[i]->GetParameters() : nullptr;
            InstancingDrawParams params;
            InitInstancingDrawParams(params);
            SetupInstancingFromSheets(params, stages);
            const SharedMaterialData* shared = material->GetSharedMaterialData();
            // The material's own properties stand beside the recorded instance sheet as the
            // fallback; it is null when the material has no shared data.
            params.fallbackSheet = shared != nullptr ? &shared->properties : nullptr;
            // A negative submesh is raised to 0 before the cast, since -1 would turn into
            // 4294967295 as an unsigned number.
            DrawMeshInstancedFromCommandBuffer(params, *device, sheet, InstancingLightProbeValues{}, *node->mesh, uint32_t(std::max(submesh, 0)),
                uint32_t(channels));
            continue;
        }
        const auto* data = static_cast<const MeshRenderingData*>(node->customData);
        MeshDrawBuffers buffers;
        DrawRangeRecord range;
        if (data == nullptr || !GetSubMeshDrawInfo(buffers, range, *device, *data, uint32_t(channels), submesh, 0))
            continue;
        if (sheet != nullptr)
            device->ApplySharedPropertySheet(sheet);
        // Only the topology is taken from the range. Its counts are not passed, because the device
        // reads them from the argument buffer.
        device->DrawGeometryIndirect(static_cast<GfxPrimitiveType>(range.topology), buffers.vertexStreams, buffers.strides, buffers.streamCount, buffers.declaration,
            static_cast<ComputeBufferID>(argumentBuffer), argumentOffset);
    }
    state.context.keywords = savedKeywords;
    return true;
}

// Kinds 2 and 3: the material's passes with the recorded matrix and no vertex buffers.
bool RunDrawProcedural(RunState& state, const uint8_t* payload, bool indirect)
{
    GfxDevice* device = state.device;
    if (device == nullptr)
        return false;
    const auto draw = ReadAt<DrawProceduralPayload>(payload, 0);
    // A material without its shader draws with the error shader, as everywhere.
    Material* material = ListEntry(state.materials, draw.materialIndex);
    if (material == nullptr)
        return true;
    const int32_t passCount = material->GetPassCount();
    // The same rule as for mesh draws, but the text names the direct or the indirect kind.
    if (draw.shaderPass != -1 && (draw.shaderPass < 0 || draw.shaderPass >= passCount))
    {
        LogMessageOnce(FormatString(indirect ? kInvalidDrawProceduralIndirectPassFormat : kInvalidDrawProceduralPassFormat, int(draw.shaderPass)),
            kError, 0);
        return true;
    }
    const ShaderPropertySheet* sheet =
        draw.sheetIndex >= 0 && size_t(draw.sheetIndex) < state.buffer.PropertySheets().size() ? state.buffer.PropertySheets()[size_t(draw.sheetIndex)] : nullptr;
    Matrix4x4f matrix;
    std::memcpy(&matrix, draw.matrix, sizeof(draw.matrix));
    device->LoadObjectTransform(matrix, 1);
    const auto topology = static_cast<GfxPrimitiveType>(draw.topology);
    const int32_t first = draw.shaderPass == -1 ? 0 : draw.shaderPass;
    const int32_t last = draw.shaderPass == -1 ? passCount : draw.shaderPass + 1;
    for (int32_t pass = first; pass < last; ++pass)
    {
        // Only the -1 result matters here: with no vertex buffers to choose, the channels have no
        // use.
        if (ApplyMaterialPass(material, pass, &state.context, 0) == -1)
            continue;
        if (sheet != nullptr)
            device->ApplySharedPropertySheet(sheet);
        if (indirect)
            DrawProceduralIndirect(*device, topology, static_cast<ComputeBufferID>(draw.vertexCountOrBuffer), static_cast<uint32_t>(draw.instanceCountOrOffset));
        else
            DrawProcedural(*device, topology, draw.vertexCountOrBuffer, draw.instanceCountOrOffset);
    }
    return true;
}

// A copy's texture: the list entry, else the target its identifier names.
bool ResolveCopyTexture(RunState& state, int32_t listIndex, int32_t type, int32_t nameID, const char* what, Texture*& out)
{
    // The result can be true with out still null, as when the identifier stands for the back
    // buffer; the copy service is then handed that null.
    out = ListEntry(state.textures, listIndex);
    if (out != nullptr)
        return true;
    RenderTexture* target = nullptr;
    if (!GetAndCheckTarget(state, RecordedTarget{type, nameID, listIndex}, what, target))
        return false;
    out = target;
    return true;
}

bool RunCopyTexture(RunState& state, const uint8_t* payload)
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    if (services.copyTexture == nullptr)
        return false;
    const auto copy = ReadAt<CopyTexturePayload>(payload, 0);
    Texture* source = nullptr;
    Texture* destination = nullptr;
    // The test stops at the first end that fails, so one warning is logged even when neither end
    // can be resolved.
    if (!ResolveCopyTexture(state, copy.sourceListIndex, copy.sourceType, copy.sourceNameID, "Copy source", source) ||
        !ResolveCopyTexture(state, copy.destinationListIndex, copy.destinationType, copy.destinationNameID, "Copy destination", destination))
        return true;
    // A render texture copied into must have its surfaces first.
    if (auto* target = dynamic_object_cast<RenderTexture>(destination); target != nullptr && !target->IsCreated())
        target->Create();
    const int32_t region[6] = {copy.sourceX, copy.sourceY, copy.width, copy.height, copy.destinationX, copy.destinationY};
    services.copyTexture(source, copy.sourceElement, copy.sourceMip, destination, copy.destinationElement, copy.destinationMip, region, copy.variant);
    return true;
}

bool RunConvertTexture(RunState& state, const uint8_t* payload)
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    if (services.convertTexture == nullptr)
        return false;
    const auto convert = ReadAt<ConvertTexturePayload>(payload, 0);
    // The payload has no target identifiers, so a conversion works on list entries alone and
    // cannot name a temporary or a camera target. An entry that did not resolve reaches the
    // service as null.
    services.convertTexture(ListEntry(state.textures, convert.sourceListIndex), convert.sourceElement,
        ListEntry(state.textures, convert.destinationListIndex), convert.destinationElement);
    return true;
}

// Kind 36: a shadow map's sampling mode for the rest of the run; comparison sampling (1) filters by point.
bool RunSetShadowSamplingMode(RunState& state, const uint8_t* payload)
{
    // The four ints are list index, type, name and the new mode.
    const auto fields = ReadAt<std::array<int32_t, 4>>(payload, 0);
    RenderTexture* texture = ListEntry(state.renderTargets, fields[0]);
    // After the lookup, a null texture or one that is not in the shadow-map format is passed over
    // without a message.
    if (!GetAndCheckTarget(state, RecordedTarget{fields[1], fields[2], fields[0]}, "Shadowmap", texture) || texture == nullptr ||
        texture->GetDesc().colorFormat != kRTFormatShadowMap)
        return true;
    // Each texture is noted once, with the filter mode it had before its first change. Noting it
    // again after a switch to comparison sampling would save the point filter as the one to
    // restore.
    const bool seen = std::any_of(state.shadowSampled.begin(), state.shadowSampled.end(), [&](const auto& entry) { return entry.first == texture; });
    if (!seen)
        state.shadowSampled.emplace_back(texture, texture->GetSettings().m_FilterMode);
    texture->SetShadowSamplingMode(fields[3]);
    if (fields[3] == 1)
        texture->SetFilterMode(0);
    return true;
}

// The lookup happens when the command runs, so an ID of 0, or one that does not lead to a render
// texture, gives null and the caller does nothing.
RenderTexture* RenderTextureByID(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(instanceID)) : nullptr;
}

// Kinds 37, 40 to 44: plug-in callbacks, fences, and the render-texture operations named by instance ID.
bool RunTextureOrPluginCommand(RunState& state, CommandKind kind, const uint8_t* payload)
{
    switch (kind)
    {
    case CommandKind::GenerateMips:
        if (RenderTexture* texture = RenderTextureByID(ReadAt<int32_t>(payload, 0)))
            texture->GenerateMips();
        return true;
    case CommandKind::ResolveAntiAliasedSurface:
    {
        RenderTexture* texture = RenderTextureByID(ReadAt<int32_t>(payload, 0));
        if (texture == nullptr)
            return true;
        RenderTexture* target = RenderTextureByID(ReadAt<int32_t>(payload, 4));
        // Without a second texture the first one resolves itself by its own method. With one, the
        // device resolves between the two colour surfaces, provided that both exist.
        if (target == nullptr)
            texture->ResolveAntiAliasedSurface();
        else if (state.device != nullptr && texture->GetColorSurface() != nullptr && target->GetColorSurface() != nullptr)
            state.device->ResolveColorTarget(texture->GetColorSurface(), target->GetColorSurface());
        return true;
    }
    case CommandKind::InsertGPUFence:
    case CommandKind::WaitOnGPUFence:
    {
        if (state.device == nullptr)
            return false;
        // The payload holds the fence pointer itself, so the record must still be alive when the
        // command runs. The stage follows at byte 8.
        auto* fence = ReadAt<GfxFenceRecord*>(payload, 0);
        const auto stage = ReadAt<int32_t>(payload, 8);
        if (fence == nullptr)
            return true;
        if (kind == CommandKind::InsertGPUFence)
            state.device->BeginFencedWork(fence, stage);
        else
            state.device->EndFencedWork(fence, stage);
        return true;
    }
    case CommandKind::IssuePluginCallback:
    {
        if (state.device == nullptr)
            return false;
        const auto callback = ReadAt<PluginRenderEventFunc>(payload, 0);
        // A null callback leaves out the device's prepare and recover calls as well as the plug-in
        // call.
        if (callback != nullptr)
        {
            // The plug-in may change GL state behind the device's back.
            state.device->PrepareForNativePlugin();
            callback(ReadAt<int32_t>(payload, 8));
            // Must follow each prepare call, so that the device takes up its own state again
            // before the next command uses it.
            state.device->RecoverFromNativePlugin();
        }
        return true;
    }
    case CommandKind::IssuePluginEventAndData:
        if (state.device == nullptr)
            return false;
        // The function is at 0, the event number at 8 and the data pointer at 16, because four
        // bytes of padding bring the pointer to its 8-byte alignment.
        state.device->SendPluginEventWithData(ReadAt<PluginEventWithDataFunc>(payload, 0), ReadAt<int32_t>(payload, 8), ReadAt<void*>(payload, 16), 0);
        return true;
    default:
        return false;
    }
}

// Kinds 13 to 15: textures and buffers shaders write into, by slot.
bool RunRandomWriteCommand(RunState& state, CommandKind kind, const uint8_t* payload)
{
    GfxDevice* device = state.device;
    if (device == nullptr)
        return false;
    switch (kind)
    {
    case CommandKind::SetRandomWriteTarget:
    {
        // The ints are slot, list index, type and name.
        const auto fields = ReadAt<std::array<int32_t, 4>>(payload, 0);
        RenderTexture* texture = ListEntry(state.renderTargets, fields[1]);
        if (!GetAndCheckTarget(state, RecordedTarget{fields[2], fields[3], fields[1]}, "SetRWTexture target", texture))
            return true;
        TextureID bound = 0;
        // A texture made without random write is logged, yet the slot is still written with 0, so
        // no earlier binding stays in it.
        if (texture != nullptr && !texture->IsRandomWriteEnabled())
        {
            LogMessageOnce(FormatString(kRandomWriteNotEnabledFormat, texture->GetName()), kError, texture->GetInstanceID());
        }
        else if (texture != nullptr)
        {
            // Creation comes before the ID is read, so that the slot receives the ID of the
            // created texture.
            if (!texture->IsCreated())
                texture->Create();
            bound = texture->GetTextureID();
        }
        device->BindWritableTexture(fields[0], bound);
        return true;
    }
    case CommandKind::SetRandomWriteTargetBuffer:
    {
        const auto* buffer = ReadAt<const ComputeBuffer*>(payload, 8);
        const ComputeBufferID id = buffer != nullptr ? buffer->GetBufferID() : 0;
        // Byte 4 records whether to keep the buffer's counter. When it is 0, the counter restarts
        // from 0 before the buffer is bound.
        if (payload[4] == 0 && id != 0)
            device->SetComputeBufferCounter(id, 0);
        device->BindWritableBuffer(ReadAt<int32_t>(payload, 0), id);
        return true;
    }
    case CommandKind::ClearRandomWriteTargets:
        device->UnbindWritableResources();
        return true;
    default:
        return false;
    }
}

// The object a plug-in command names: its instance ID when it has one, else the target its identifier names.
template<class T>
bool ResolvePluginTarget(RunState& state, const uint8_t* identifier, const char* what, T*& out)
{
    // The three ints are type, name and instance ID. A nonzero instance ID settles the matter even
    // when it leads to no object: out is then null and the result still true.
    const auto fields = ReadAt<std::array<int32_t, 3>>(identifier, 0);
    out = nullptr;
    if (fields[2] != 0)
    {
        out = dynamic_object_cast<T>(InstanceIdToObject(fields[2]));
        return true;
    }
    RenderTexture* target = nullptr;
    if (!GetAndCheckTarget(state, RecordedTarget{fields[0], fields[1], -1}, what, target))
        return false;
    out = target;
    return true;
}

// Kinds 45 and 46: a plug-in's blit between two targets, and its update of a texture's pixels.
bool RunPluginTextureCommand(RunState& state, CommandKind kind, const uint8_t* payload)
{
    GfxDevice* device = state.device;
    if (device == nullptr)
        return false;
    const auto callback = ReadAt<PluginEventWithDataFunc>(payload, 0);
    if (kind == CommandKind::IssuePluginCustomBlit)
    {
        Texture* source = nullptr;
        RenderTexture* destination = nullptr;
        // The payload holds the callback at 0, the command at 8, the source identifier at 12 to
        // 23, the destination identifier at 24 to 35 and the two arguments at 36 and 40.
        if (!ResolvePluginTarget(state, payload + 12, "Plugin Custom Blit Source", source) ||
            !ResolvePluginTarget(state, payload + 24, "Plugin Custom Blit Destination", destination))
            return true;
        // Source texture ID; destination colour surface; command, argument and second argument.
        PluginBlitParams params;
        params.header = source != nullptr ? uint64_t(source->GetTextureID()) : 0;
        params.surface = destination != nullptr ? destination->GetColorSurface() : nullptr;
        // Packs two words into one: command 3 with argument 5 gives 0x0000000500000003. The
        // argument is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        params.values[0] = uint64_t(ReadAt<uint32_t>(payload, 8)) | (uint64_t(ReadAt<uint32_t>(payload, 36)) << 32);
        params.values[1] = ReadAt<uint32_t>(payload, 40);
        device->SendPluginBlit(callback, &params);
        return true;
    }
    PluginTextureUpdateParams params;
    // Byte 16 chooses which parameter block is filled: 0 the first, anything else the second. The
    // texture ID and user data are the same for both.
    params.version = payload[16];
    const auto textureID = ReadAt<uint32_t>(payload, 8);
    const auto userData = ReadAt<uint32_t>(payload, 12);
    if (params.version == 0)
    {
        params.block.v1.textureID = textureID;
        params.block.v1.userData = userData;
    }
    else
    {
        params.block.v2.textureID = textureID;
        params.block.v2.userData = userData;
    }
    device->IssuePluginCustomTextureUpdate(callback, &params);
    return true;
}

// Kinds 48 and 49: the recorded read-back, started through the layer that keeps read-back requests.
bool RunRequestReadback(CommandKind kind, const uint8_t* payload)
{
    const CommandExecutionServices& services = GetCommandExecutionServices();
    if (kind == CommandKind::RequestAsyncReadbackBuffer)
    {
        if (services.requestBufferReadback == nullptr)
            return false;
        // These payloads hold raw pointers rather than list indices, so the object and the
        // callback must still be alive when the command runs.
        const auto request = ReadAt<RequestBufferReadbackPayload>(payload, 0);
        services.requestBufferReadback(request.buffer, request.size, request.offset, request.callback);
        return true;
    }
    if (services.requestTextureReadback == nullptr)
        return false;
    const auto request = ReadAt<RequestTextureReadbackPayload>(payload, 0);
    // The service takes each axis as a start and a size, x with width, y with height, z with
    // depth, while the payload stores the three starts first. All are int32_t, so a swapped pair
    // would still compile.
    services.requestTextureReadback(request.texture, request.mip, request.x, request.width, request.y, request.height, request.z, request.depth,
        request.destinationFormat, request.callback);
    return true;
}

ComputeShader* ComputeShaderByID(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<ComputeShader>(FindLiveObject(instanceID)) : nullptr;
}

// The compute kinds: parameters set on the compute shader asset, dispatches run with the run's pass context as
// the globals, counters copied. A shader that no longer exists makes its command do nothing.
bool RunComputeCommand(RunState& state, CommandKind kind, const uint8_t* payload)
{
    switch (kind)
    {
    case CommandKind::SetComputeValueParam:
    {
        // Shader ID, name and byte count make up the 12-byte head, and the raw value follows from
        // byte 12. The count is in bytes, so a vector of four floats records 16.
        const auto count = ReadAt<int32_t>(payload, 8);
        if (ComputeShader* shader = ComputeShaderByID(ReadAt<int32_t>(payload, 0)); shader != nullptr && count > 0)
            shader->SetValue(FastPropertyName{ReadAt<int32_t>(payload, 4)}, size_t(count), payload + 12, false);
        return true;
    }
    case CommandKind::SetComputeTextureParam:
    {
        // Shader, kernel, name, texture instance, target type, target name, mip level.
        const auto fields = ReadAt<std::array<int32_t, 7>>(payload, 0);
        ComputeShader* shader = ComputeShaderByID(fields[0]);
        if (shader == nullptr)
            return true;
        Texture* texture = fields[3] != 0 ? dynamic_object_cast<Texture>(FindLiveObject(fields[3])) : nullptr;
        // A texture found by instance ID wins; otherwise the identifier is tried. When neither
        // gives a texture, the default 2D one is bound instead, so the kernel does not keep an
        // earlier binding.
        if (texture == nullptr)
        {
            RenderTexture* target = nullptr;
            if (GetAndCheckTarget(state, RecordedTarget{fields[4], fields[5], -1}, "SetComputeTextureParam", target))
                texture = target;
        }
        TextureID id = 0;
        // These starting values suit the default 2D texture, which has no Texture object here to
        // ask: mip 0 alone is accepted, and random write is off.
        int32_t dimension = kTexDim2D;
        int32_t mipCount = 1;
        bool randomWrite = false;
        if (texture != nullptr)
        {
            id = texture->GetTextureID();
            dimension = texture->GetDimension();
            mipCount = texture->GetMipCount();
            randomWrite = texture->IsRandomWriteEnabled();
        }
        else
            id = GetDefaultTextureIdForDimension(kTexDim2D);
        // With an ID of 0 there is nothing to bind, so the shader's parameter stays as it was.
        if (id == 0)
            return true;
        int32_t mip = fields[6];
        // A mip outside the texture is logged and replaced by 0 instead of dropping the binding.
        // With four mips, 0 to 3 pass, and 4 becomes 0.
        if (mip < 0 || mip >= mipCount)
        {
            ErrorString(FormatString(COMPUTE_MIP_OUT_OF_RANGE_FORMAT, mip, int(id), mipCount)
                            .c_str());
            mip = 0;
        }
        shader->SetTexture(fields[1], FastPropertyName{fields[2]}, id, dimension, mip, false, !randomWrite);
        return true;
    }
    case CommandKind::SetComputeBufferParam:
        // The payload is shader ID, kernel, name and buffer handle, four bytes each. The handle
        // goes to the shader as recorded, without a lookup here.
        if (ComputeShader* shader = ComputeShaderByID(ReadAt<int32_t>(payload, 0)))
            shader->SetBuffer(ReadAt<int32_t>(payload, 4), FastPropertyName{ReadAt<int32_t>(payload, 8)}, ReadAt<ComputeBufferID>(payload, 12), false);
        return true;
    case CommandKind::DispatchCompute:
    {
        // Shader, kernel, groups X, Y and Z, argument buffer (0: a direct dispatch), argument byte offset.
        const auto fields = ReadAt<std::array<int32_t, 7>>(payload, 0);
        ComputeShader* shader = ComputeShaderByID(fields[0]);
        if (shader == nullptr)
            return true;
        // A buffer handle of 0 marks a direct dispatch. For an indirect one the three recorded
        // group counts are not used.
        if (fields[5] == 0)
            shader->Dispatch(fields[1], fields[2], fields[3], fields[4], &state.context);
        else
            shader->DispatchIndirect(fields[1], ComputeBufferID(fields[5]), uint32_t(fields[6]), &state.context);
        return true;
    }
    case CommandKind::CopyCounterValue:
        // Both buffer pointers come straight from the payload, so the buffers must still be alive
        // when the command runs.
        ComputeBuffer::CopyCount(ReadAt<ComputeBuffer*>(payload, 0), ReadAt<ComputeBuffer*>(payload, 8), ReadAt<uint32_t>(payload, 16));
        return true;
    default:
        return false;
    }
}

// Performs one known kind; false when this build cannot run it.
bool RunCommand(RunState& state, uint32_t kind, const uint8_t* payload)
{
    ShaderPassContext& context = state.context;
    // Handlers that serve several kinds switch on the kind again, so a kind added to such a group
    // needs a case in both places. A kind without a case falls to the default and is logged as not
    // run.
    switch (static_cast<CommandKind>(kind))
    {
    case CommandKind::DrawRenderer:
        return RunDrawRenderer(state, payload);
    case CommandKind::DrawMeshInstanced:
        return RunDrawMeshInstanced(state, payload, false);
    case CommandKind::DrawMeshInstancedIndirect:
        return RunDrawMeshInstanced(state, payload, true);
    case CommandKind::DrawMesh:
        return RunDrawMesh(state, payload);
    case CommandKind::DrawProcedural:
        return RunDrawProcedural(state, payload, false);
    case CommandKind::DrawProceduralIndirect:
        return RunDrawProcedural(state, payload, true);
    case CommandKind::SetComputeValueParam:
    case CommandKind::SetComputeTextureParam:
    case CommandKind::SetComputeBufferParam:
    case CommandKind::DispatchCompute:
    case CommandKind::CopyCounterValue:
        return RunComputeCommand(state, static_cast<CommandKind>(kind), payload);
    case CommandKind::CopyTexture:
        return RunCopyTexture(state, payload);
    case CommandKind::SetShadowSamplingMode:
        return RunSetShadowSamplingMode(state, payload);
    case CommandKind::SetRandomWriteTarget:
    case CommandKind::SetRandomWriteTargetBuffer:
    case CommandKind::ClearRandomWriteTargets:
        return RunRandomWriteCommand(state, static_cast<CommandKind>(kind), payload);
    case CommandKind::IssuePluginCustomBlit:
    case CommandKind::IssuePluginCustomTextureUpdate:
        return RunPluginTextureCommand(state, static_cast<CommandKind>(kind), payload);
    case CommandKind::IssuePluginCallback:
    case CommandKind::InsertGPUFence:
    case CommandKind::WaitOnGPUFence:
    case CommandKind::GenerateMips:
    case CommandKind::ResolveAntiAliasedSurface:
    case CommandKind::IssuePluginEventAndData:
        return RunTextureOrPluginCommand(state, static_cast<CommandKind>(kind), payload);
    case CommandKind::ConvertTexture:
        return RunConvertTexture(state, payload);
    case CommandKind::RequestAsyncReadbackBuffer:
    case CommandKind::RequestAsyncReadbackTexture:
        return RunRequestReadback(static_cast<CommandKind>(kind), payload);
    case CommandKind::Blit:
        return RunBlit(state, payload);
    case CommandKind::GetTemporaryRT:
        return RunGetTemporary(state, payload);
    case CommandKind::ReleaseTemporaryRT:
        return RunReleaseTemporary(state, payload);
    case CommandKind::SetGlobalTexture:
        return RunSetGlobalTexture(state, payload);
    case CommandKind::SetRenderTarget:
        return RunSetRenderTarget(state, payload);
    case CommandKind::SetRenderTargetMulti:
        return RunSetRenderTargets(state, payload);
    case CommandKind::SetViewport:
    case CommandKind::EnableScissorRect:
    case CommandKind::DisableScissorRect:
    case CommandKind::ClearRenderTarget:
    case CommandKind::SetViewProjectionMatrices:
    case CommandKind::SetGlobalDepthBias:
    case CommandKind::SetInvertCulling:
        return RunDeviceCommand(state, static_cast<CommandKind>(kind), payload);
    case CommandKind::SetGlobalFloat:
        // Global values go into the pass context rather than to the device, so draws later in this
        // stream pick them up when ApplyMaterialPass is given the context. The run does not undo
        // them at its end.
        context.properties.SetFloat(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<float>(payload, 4));
        return true;
    case CommandKind::SetGlobalVector:
        context.properties.SetVector(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<Vector4f>(payload, 4));
        return true;
    case CommandKind::SetGlobalMatrix:
        context.properties.SetMatrix(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<Matrix4x4f>(payload, 4));
        return true;
    case CommandKind::SetGlobalBuffer:
        context.properties.SetBuffer(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<uint32_t>(payload, 4));
        return true;
    case CommandKind::SetGlobalFloatArray:
        SetGlobalArray(context, payload, kShaderPropFloat);
        return true;
    case CommandKind::SetGlobalVectorArray:
        SetGlobalArray(context, payload, kShaderPropVector);
        return true;
    case CommandKind::SetGlobalMatrixArray:
        SetGlobalArray(context, payload, kShaderPropMatrix);
        return true;
    case CommandKind::SetGlobalShaderKeyword:
    {
        const auto keyword = ReadAt<uint32_t>(payload, 0);
        // The keyword number is at 0 and the on/off byte at 4. Unlike the keywords of an instanced
        // draw, this change stays in the context after the run.
        if (payload[4] != 0)
            context.keywords.Enable(keyword);
        else
            context.keywords.Disable(keyword);
        return true;
    }
    case CommandKind::Reserved38:
    case CommandKind::Reserved39:
        // Counted as run, so that a reserved kind logs no warning; the walk just steps over its
        // 8-byte payload.
        return true;
    default:
        return false;
    }
}
}
}

// Runs the buffer once and reports how many commands ran or were skipped. The order of steps
// matters: objects are resolved before nodes are built from the materials, and state is saved
// before the first command can change it. With skipRestore, the targets, device state, shadow
// sampling and stencil flag stay as the run left them, so the caller takes over that duty.
CommandStreamRunResult ExecuteCommandStream(const RenderingCommandBuffer& buffer, ShaderPassContext& context, const CommandStreamCamera& camera,
    int32_t queueKind, RenderNodeQueue* nodeQueue, bool skipRestore, CommandTemporaryTargets* temporaries)
{
    CommandStreamRunResult result;
    const CommandStream& stream = buffer.Stream();
    if (stream.Size() == 0)
        return result;
    // Stays empty when the caller handed in a list, so the release loop after the walk then gives
    // nothing back.
    CommandTemporaryTargets ownTemporaries(kMemTempAlloc);
    cbexec::RunState state{buffer, context, camera, cbexec::ResolveObjects<Texture>(buffer.TextureIDs()),
        cbexec::ResolveObjects<RenderTexture>(buffer.RenderTargetIDs()), cbexec::ResolveObjects<Material>(buffer.MaterialIDs()),
        temporaries != nullptr ? *temporaries : ownTemporaries, GetGfxDeviceInstancePointer()};
    // Held from before the nodes are built until after the run's own queue is destroyed, so those
    // nodes do not outlive the material data.
    cbexec::AcquireSharedMaterials(state);
    cbexec::BuildDrawNodes(state, nodeQueue);
    cbexec::SavedDeviceState savedDevice;
    if (state.device != nullptr)
        savedDevice = cbexec::SaveDeviceState(*state.device);
    // The active surfaces themselves: a pass may draw into one texture's colour over another's depth.
    RenderSurfaceBase* savedColors[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* savedDepth = nullptr;
    // The count is cut to the size of the array it fills. Without a device it stays 0, which later
    // selects the restore by texture.
    const int savedColorCount = state.device != nullptr ? std::min(state.device->QueryActiveColorCount(), kMaxSupportedRenderTargets) : 0;
    for (int i = 0; i < savedColorCount; ++i)
        savedColors[i] = state.device->QueryActiveColorSurface(i);
    if (state.device != nullptr)
        savedDepth = state.device->QueryActiveDepthSurface();
    RenderTexture* savedTarget = GetActiveRenderTexture(0);
    const bool savedStencilFlag = context.applyStencilState;
    // Forced on for the run whatever the caller had, and put back at the end unless skipRestore is
    // set.
    context.applyStencilState = true;
    const bool otherQueue = queueKind != kGraphicsCommandQueue;
    // Switched for the length of the walk only. The graphics queue is selected again after the
    // loop even when skipRestore is set.
    if (otherQueue && state.device != nullptr)
        state.device->SetFencedWorkQueue(queueKind);
    const uint8_t* data = stream.Data();
    const size_t size = stream.Size();
    uint32_t previous = cbexec::kNoPreviousCommand;
    size_t offset = 0;
    while (offset < size)
    {
        // Kinds start on 4-byte boundaries. A SetInvertCulling at 0 has its one-byte payload at 4
        // and ends at 5, so the next kind is read at 8.
        const size_t kindOffset = AlignCommandOffset(offset, 4);
        if (kindOffset + sizeof(uint32_t) > size)
            break;
        const auto kind = cbexec::ReadAt<uint32_t>(data, kindOffset);
        // An unknown kind has no known payload size, so the next command cannot be found and the
        // run has to stop. The test also keeps the layout lookup inside its table.
        if (kind >= kCommandKindCount)
        {
            LogMessageOnce(FormatString(kUnknownCommandFormat, int(kind), int(previous), buffer.GetName().c_str()), kError, 0);
            result.stoppedAtUnknownKind = true;
            break;
        }
        const CommandPayloadLayout& layout = kCommandPayloadLayouts[kind];
        // A payload with pointers starts on an 8-byte boundary: for a kind at 8, which ends at 12,
        // the payload begins at 16. This must match the alignment used when recording.
        const size_t payloadOffset = AlignCommandOffset(kindOffset + sizeof(uint32_t), layout.alignment);
        // A stream cut short inside a payload ends the run there.
        if (payloadOffset + layout.fixedBytes > size)
            break;
        // The fixed head is known to lie inside the stream by now, so a variable kind's count can
        // be read. The check that follows covers the elements which that count announces.
        const size_t payloadBytes = layout.elementBytes == 0 ? layout.fixedBytes : cbexec::PayloadBytes(data, payloadOffset, layout);
        if (payloadOffset + payloadBytes > size)
            break;
        if (otherQueue && !cbexec::BelongsOnComputeQueue(kind))
            LogMessageOnce(FormatString(kNotForComputeQueueFormat, buffer.GetName().c_str(), int(kind), int(previous)), kScriptingWarning, 0);
        if (cbexec::RunCommand(state, kind, data + payloadOffset))
        {
            ++result.commandsRun;
        }
        else
        {
            ++result.commandsSkipped;
            // One command that cannot run does not end the walk, because its payload size is known
            // and the next command can still be found.
            LogMessageOnce(FormatString(kCommandNotRunFormat, buffer.GetName().c_str(), int(kind)), kScriptingWarning, 0);
        }
        previous = kind;
        offset = payloadOffset + payloadBytes;
    }
    if (otherQueue && state.device != nullptr)
        state.device->SetFencedWorkQueue(kGraphicsCommandQueue);
    // Temporaries the buffer did not release go back to the pool; a handed-in list is its owner's.
    if (RenderBufferManager* manager = GetRenderBufferManagerPointer())
        for (const cbexec::TemporaryTargetPair& pair : ownTemporaries)
            manager->ReleaseTemporary(pair.texture);
    if (!skipRestore)
    {
        // Lists only the textures this run changed. Their sampling mode goes to 0 and their filter
        // mode to the value noted before the first change.
        for (const auto& [texture, filterMode] : state.shadowSampled)
        {
            texture->SetShadowSamplingMode(0);
            texture->SetFilterMode(filterMode);
        }
        if (state.targetsChanged)
        {
            // Rebinding the surfaces keeps a colour and a depth that came from two different
            // textures, which the active texture alone could not express. The simpler call serves
            // when no colour surface was saved.
            if (savedColorCount > 0)
                RenderTexture::SetActiveRenderTargets(savedColorCount, savedColors, savedDepth, savedTarget);
            else
                RenderTexture::SetActive(savedTarget);
        }
        context.applyStencilState = savedStencilFlag;
        // Comes after the targets are bound again, so that the rebinding cannot alter the scissor
        // and matrices written here.
        if (state.device != nullptr)
            cbexec::RestoreDeviceState(*state.device, savedDevice, state.scissorChanged);
    }
    // Done with or without skipRestore, since these are resources held by the run and not state
    // that a caller could want to keep.
    cbexec::ReleaseDrawNodes(state);
    cbexec::ReleaseSharedMaterials(state);
    return result;
}

// Runs, in list order, the buffers whose mask shares a bit with the given one. Each has a run of
// its own without a shared temporary list, so a temporary left over from one buffer is released
// before the next starts and cannot be named there.
void ExecuteCameraCommandBuffers(const dynamic_array<RenderingCommandBuffer*>& buffers, const dynamic_array<int32_t>& masks, int32_t mask,
    ShaderPassContext& context, const CommandStreamCamera& camera, RenderNodeQueue* nodeQueue)
{
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // A buffer beyond the end of the mask list gets -1, which has all bits set, and so runs
        // for any nonzero mask. A listed 4 against mask 6 gives 4 and runs; against mask 3 it
        // gives 0 and is passed over.
        const int32_t listedMask = i < masks.size() ? masks[i] : -1;
        if ((listedMask & mask) == 0 || buffers[i] == nullptr)
            continue;
        const RenderingCommandBuffer& buffer = *buffers[i];
        const int32_t queue = buffer.GetQueueKind();
        GfxDevice* device = GetGfxDeviceInstancePointer();
        // The other queue starts only after what the graphics queue was given so far.
        if (queue != kGraphicsCommandQueue && device != nullptr && IsGfxFenceManagerCreated())
            EndFencedQueueWork(*device, BeginFencedQueueWork(*device, queue));
        ExecuteCommandStream(buffer, context, camera, queue, nodeQueue);
    }
}
