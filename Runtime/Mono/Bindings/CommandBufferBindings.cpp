/*
 * Exposes native command buffers to managed code. The recording calls resolve the wrapper's native
 * handle, turn managed arguments into plain values and instance IDs, and pass them to the buffer.
 * Matrices, vectors and target identifiers arrive as addresses and are read through ReadValueArg,
 * while meshes, materials and source textures are reduced to instance IDs. InitBuffer hands the
 * new buffer's pointer to managed code, and ReleaseBuffer gives up the reference held through it.
 * Registration also installs retain, release and copy functions in the camera services, so camera
 * code can hold buffers without going through a wrapper.
 */
#include "Runtime/Mono/Bindings/CommandBufferBindings.h"

#include <array>
#include <cstdint>

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The managed RenderTargetIdentifier: type, name, instance ID, then the buffer pointer, mip, face and slice the
// recorders don't use. Arrays of identifiers are read with this stride, so it must be the managed size.
struct ManagedCommandTarget
{
    int32_t type;
    int32_t nameID;
    int32_t instanceID;
    // Three 4-byte fields end at byte 12, so this one moves the 8-byte pointer to offset 16, where
    // its alignment needs it.
    int32_t padding;
    uint64_t bufferPointer;
    int32_t mipLevel;
    int32_t cubeFace;
    int32_t depthSlice;
    // The fields before this end at byte 36; the last 4 bytes bring the stride to 40, so the
    // second identifier of an array starts at byte 40 and the third at byte 80.
    int32_t trailingPadding;
};
static_assert(sizeof(ManagedCommandTarget) == 40, "the managed identifier's layout");

RenderingCommandBuffer& CommandBufferSelf(ScriptingObjectRef self)
{
    return *static_cast<RenderingCommandBuffer*>(RequireNativeHandle(self));
}

// Reads the whole 40-byte managed struct but keeps just the three fields that select a target.
CommandTargetIdentifier CommandTargetFrom(const void* address)
{
    const auto managed = ReadValueArg<ManagedCommandTarget>(address);
    return CommandTargetIdentifier{managed.type, managed.nameID, managed.instanceID};
}

// Used where an object is optional: a null wrapper is recorded as ID 0 rather than refused, unlike
// the mesh of a draw.
int32_t InstanceIDOrZero(ScriptingObjectRef wrapper)
{
    return wrapper != nullptr ? GetInstanceIDFromScriptingWrapper(wrapper) : 0;
}

// A MaterialPropertyBlock wrapper's sheet, or null for no block.
const ShaderPropertySheet* PropertyBlockSheet(ScriptingObjectRef block)
{
    if (block == nullptr)
        return nullptr;
    // The sheet's pointer is the first field after the managed object header, so it is read
    // straight from the object's memory. This holds only while the managed class keeps that field
    // first.
    return *reinterpret_cast<ShaderPropertySheet* const*>(reinterpret_cast<const uint8_t*>(block) + kScriptingObjectHeaderSize);
}

// The pointer goes back as an integer, which the managed wrapper keeps as its native handle; later
// calls find the buffer through it.
intptr_t CommandBuffer_InitBuffer()
{
    return reinterpret_cast<intptr_t>(RenderingCommandBuffer::Create(kMemRenderer));
}

// Drops the wrapper's reference only. A buffer that a camera still lists lives on through the
// reference taken by RetainListedCommandBuffer.
void CommandBuffer_ReleaseBuffer(ScriptingObjectRef self)
{
    CommandBufferSelf(self).Release();
}

void CommandBuffer_set_name(ScriptingObjectRef self, ScriptingStringPtr value)
{
    ManagedStringArg name(value);
    // The text is borrowed from the ManagedStringArg, which must stay in scope until SetName has
    // returned.
    const core::string& text = name.Str();
    CommandBufferSelf(self).SetName(text.c_str());
}

void CommandBuffer_Clear(ScriptingObjectRef self)
{
    CommandBufferSelf(self).Clear();
}

void CommandBuffer_Internal_DrawMesh_Injected(ScriptingObjectRef self, ScriptingObjectRef mesh, const void* matrix, ScriptingObjectRef material,
    int32_t submesh, int32_t pass, ScriptingObjectRef block)
{
    RenderingCommandBuffer& buffer = CommandBufferSelf(self);
    // The mesh is the one object a draw can't do without, so it goes through the checked lookup,
    // with its parameter name for the error. The material and the property block may both be null.
    const int32_t meshID = RequireEngineObjectArgument(mesh, "mesh")->GetInstanceID();
    // The 16 floats are copied out in the order managed memory holds them and passed on without
    // transposing.
    const auto values = ReadValueArg<std::array<float, 16>>(matrix);
    buffer.DrawMesh(values.data(), meshID, InstanceIDOrZero(material), submesh, pass, PropertyBlockSheet(block));
}

// The common end of both blits: they differ only in how the source is named. The destination,
// scale and offset are still addresses here, and a null material becomes ID 0.
void RecordBlit(RenderingCommandBuffer& buffer, const CommandTargetIdentifier& source, const void* dest, ScriptingObjectRef material, int32_t pass,
    const void* scale, const void* offset)
{
    const auto scaleValues = ReadValueArg<std::array<float, 2>>(scale);
    const auto offsetValues = ReadValueArg<std::array<float, 2>>(offset);
    buffer.Blit(source, CommandTargetFrom(dest), InstanceIDOrZero(material), pass, scaleValues.data(), offsetValues.data());
}

void CommandBuffer_Blit_Texture_Injected(ScriptingObjectRef self, ScriptingObjectRef source, const void* dest, ScriptingObjectRef material,
    int32_t pass, const void* scale, const void* offset)
{
    RenderingCommandBuffer& buffer = CommandBufferSelf(self);
    // A texture source is named by its instance ID alone, so the type is set to the unused marker
    // and the name to -1. A null texture leaves ID 0.
    const CommandTargetIdentifier sourceTarget{kUnusedTargetType, -1, InstanceIDOrZero(source)};
    RecordBlit(buffer, sourceTarget, dest, material, pass, scale, offset);
}

void CommandBuffer_Blit_Identifier_Injected(ScriptingObjectRef self, const void* source, const void* dest, ScriptingObjectRef material,
    int32_t pass, const void* scale, const void* offset)
{
    RecordBlit(CommandBufferSelf(self), CommandTargetFrom(source), dest, material, pass, scale, offset);
}

void CommandBuffer_GetTemporaryRT(ScriptingObjectRef self, int32_t nameID, int32_t width, int32_t height, int32_t depthBits, int32_t filter,
    int32_t format, int32_t readWrite, int32_t antiAliasing, bool randomWrite, int32_t memoryless, bool dynamicScale)
{
    // The request is filled by position, so this list must follow the order of the struct's
    // fields. Most of them are int32_t, and two swapped ones would still compile.
    CommandBufferSelf(self).GetTemporaryRT(
        TemporaryTargetRequest{nameID, width, height, depthBits, filter, format, readWrite, antiAliasing, randomWrite, memoryless, dynamicScale});
}

void CommandBuffer_ReleaseTemporaryRT(ScriptingObjectRef self, int32_t nameID)
{
    CommandBufferSelf(self).ReleaseTemporaryRT(nameID);
}

void CommandBuffer_SetGlobalFloat(ScriptingObjectRef self, int32_t nameID, float value)
{
    CommandBufferSelf(self).SetGlobalFloat(nameID, value);
}

void CommandBuffer_SetGlobalVector_Injected(ScriptingObjectRef self, int32_t nameID, const void* value)
{
    RenderingCommandBuffer& buffer = CommandBufferSelf(self);
    const auto values = ReadValueArg<std::array<float, 4>>(value);
    buffer.SetGlobalVector(nameID, values.data());
}

void CommandBuffer_SetGlobalTexture_Impl(ScriptingObjectRef self, int32_t nameID, const void* value)
{
    RenderingCommandBuffer& buffer = CommandBufferSelf(self);
    buffer.SetGlobalTexture(nameID, CommandTargetFrom(value));
}

// Records a set of colour targets with one depth target. The arrays come in as plain object
// references, are checked in full, and only then copied into native form, so that a refused call
// records nothing.
void CommandBuffer_SetRenderTargetMulti_Internal_Injected(ScriptingObjectRef self, ScriptingObjectRef colorArray, const void* depth,
    ScriptingObjectRef loadArray, ScriptingObjectRef storeArray, int32_t depthLoad, int32_t depthStore)
{
    RenderingCommandBuffer& buffer = CommandBufferSelf(self);
    auto* colors = reinterpret_cast<ScriptingArrayPtr>(colorArray);
    auto* loadActions = reinterpret_cast<ScriptingArrayPtr>(loadArray);
    auto* storeActions = reinterpret_cast<ScriptingArrayPtr>(storeArray);
    if (colors == nullptr)
        RaiseManagedException(CreateArgumentNullException("colors"));
    const dynamic_array<ManagedCommandTarget> managedColors = BorrowManagedArray<ManagedCommandTarget>(colors);
    // The signed count serves the messages, the limit check and the recorder; the action arrays
    // are checked against the unsigned size.
    const auto count = static_cast<int32_t>(managedColors.size());
    // Action arrays, when given, hold one action per colour: a shorter one would be read past its end.
    if ((loadActions != nullptr && !ManagedArrayHolds(loadActions, managedColors.size())) ||
        (storeActions != nullptr && !ManagedArrayHolds(storeActions, managedColors.size())))
        RaiseManagedException(CreateArgumentException("The load and store action arrays need one entry for each of the %d colour targets.", count));
    // This must come before the copy loop: targets is a fixed array of kMaxCommandColorTargets
    // entries, and one colour more would be written past its end.
    if (count > kMaxCommandColorTargets)
        RaiseManagedException(CreateArgumentException("Invalid render target count: %d; a command buffer records at most %d colour targets.", count,
            kMaxCommandColorTargets));
    CommandTargetIdentifier targets[kMaxCommandColorTargets];
    for (int32_t i = 0; i < count; ++i)
        targets[i] = CommandTargetIdentifier{managedColors[size_t(i)].type, managedColors[size_t(i)].nameID, managedColors[size_t(i)].instanceID};
    // The two borrowed arrays must outlive the SetRenderTargets call, which gets raw pointers into
    // them.
    const dynamic_array<int32_t> loads = BorrowManagedArray<int32_t>(loadActions);
    const dynamic_array<int32_t> stores = BorrowManagedArray<int32_t>(storeActions);
    // Absent action arrays are passed as null pointers, judged by the managed reference and not by
    // the borrowed array, so that "none given" stays distinct from an empty array.
    buffer.SetRenderTargets(count, targets, loadActions != nullptr ? loads.data() : nullptr, storeActions != nullptr ? stores.data() : nullptr,
        CommandTargetFrom(depth), depthLoad, depthStore, 0, -1, 0);
}

// Paired with ReleaseListedCommandBuffer: one retain for each listing and one release when the
// listing ends, or the buffer leaks or goes too early.
void RetainListedCommandBuffer(RenderingCommandBuffer* buffer)
{
    buffer->Retain();
}

void ReleaseListedCommandBuffer(RenderingCommandBuffer* buffer)
{
    buffer->Release();
}

RenderingCommandBuffer* CopyListedCommandBuffer(const RenderingCommandBuffer* buffer)
{
    return buffer->Copy();
}
}

// The name strings must match the managed declarations exactly, and each function's parameters
// must match the managed signature. The services are plain function pointers, set here so that
// camera code needs no knowledge of these bindings.
void RegisterCommandBufferBindings()
{
    GetCameraServices().retainCommandBuffer = &RetainListedCommandBuffer;
    GetCameraServices().releaseCommandBuffer = &ReleaseListedCommandBuffer;
    GetCameraServices().copyCommandBuffer = &CopyListedCommandBuffer;
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::InitBuffer", &CommandBuffer_InitBuffer);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::ReleaseBuffer", &CommandBuffer_ReleaseBuffer);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::set_name", &CommandBuffer_set_name);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Clear", &CommandBuffer_Clear);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Internal_DrawMesh_Injected", &CommandBuffer_Internal_DrawMesh_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Blit_Texture_Injected", &CommandBuffer_Blit_Texture_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Blit_Identifier_Injected", &CommandBuffer_Blit_Identifier_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::GetTemporaryRT", &CommandBuffer_GetTemporaryRT);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::ReleaseTemporaryRT", &CommandBuffer_ReleaseTemporaryRT);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalFloat", &CommandBuffer_SetGlobalFloat);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalVector_Injected", &CommandBuffer_SetGlobalVector_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl", &CommandBuffer_SetGlobalTexture_Impl);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetRenderTargetMulti_Internal_Injected",
        &CommandBuffer_SetRenderTargetMulti_Internal_Injected);
}
