/*
 * Records rendering commands into a native command list through internal calls, while the managed
 * object holds only the list's handle. The constructor obtains that handle from InitBuffer;
 * Dispose or Finalize hands it back through ReleaseBuffer and then zeroes it, so the field doubles
 * as the released flag. Recording methods pass the object itself as the first native argument and
 * structs by address. DrawMesh and SetRenderTarget check their arguments before anything is
 * recorded, and the shorter overloads fill in defaults and forward to longer ones. The block at
 * the end registers the class and its methods with the runtime.
 */
#include "Managed/Engine/CoreModule/CommandBuffer.h"

#include <algorithm>
#include <cstdio>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine::Rendering {

namespace {
using native::In;
using native::Obj;
using native::Raw;
using native::Str;

// Control does not come back from here, so DrawMesh can use mesh and material after its checks
// without an else branch.
[[noreturn]] void RaiseCommandArgumentNull(const char* parameter) {
    zorbel::Raise(zorbel::New<System::ArgumentNullException>(System::String::FromUtf8("Value cannot be null."),
                                                             System::String::FromUtf8(parameter)).Get());
}

// Takes finished text, because the two callers in SetRenderTarget format different numbers into
// their messages.
[[noreturn]] void RaiseTargetCount(const char* text) {
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(text)).Get());
}

// The native Blit entries take scale and offset by reference, so these defaults need to be objects
// with an address rather than literals.
const Vector2 kUnitScale{1.0f, 1.0f};
const Vector2 kNoOffset{0.0f, 0.0f};
}  // namespace

void CommandBuffer::ctor() { m_NativeHandle = InitBuffer(); }

void CommandBuffer::Dispose() {
    // The native side refuses a zero handle; a list already released has nothing to give back.
    if (m_NativeHandle.value != 0) {
        // ReleaseBuffer receives the object and not the handle, so the field must still hold the
        // handle during this call. Zeroing it first would leave the native side nothing to
        // release.
        ReleaseBuffer();
        // The zero makes a repeated Dispose skip the release, and Finalize too.
        m_NativeHandle = System::IntPtr::Zero();
    }
    // Runs even when the handle was already zero, since the finaliser would have nothing left to
    // do in either case.
    zorbel::SuppressFinalize(this);
}

// Covers a list that was dropped without Dispose. It makes the same zero check, so a list is not
// released twice.
void CommandBuffer::Finalize() {
    // Declared before the early return so that the base finaliser runs on every way out of this
    // method, including the one for a zero handle and an exception from ReleaseBuffer.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    if (m_NativeHandle.value == 0) return;
    ReleaseBuffer();
    m_NativeHandle = System::IntPtr::Zero();
}

// Static on the native side as well, so the function type has no object argument, unlike the other
// bindings here. The raw address comes back as intptr_t and is wrapped for the managed field.
System::IntPtr CommandBuffer::InitBuffer() {
    return System::IntPtr{ZORBEL_ICALL(intptr_t(), "OrvanEngine.Rendering.CommandBuffer::InitBuffer()")()};
}

// Neither checks nor clears m_NativeHandle; Dispose and Finalize do both around the call, and a
// new caller would have to do the same.
void CommandBuffer::ReleaseBuffer() {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.Rendering.CommandBuffer::ReleaseBuffer()")(this);
}

void CommandBuffer::set_name(Ref<System::String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Rendering.CommandBuffer::set_name(System.String)")(this, value.Get());
}

void CommandBuffer::Clear() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Rendering.CommandBuffer::Clear()")(this); }

// Records one submesh draw. A dead or null mesh or material raises ArgumentNullException, whereas
// a submesh index out of range is only corrected and logged. The property block is optional: it is
// passed on unchecked, and the shorter overload gives null.
void CommandBuffer::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t submeshIndex, int32_t shaderPass,
                             Ref<MaterialPropertyBlock> properties) {
    // Tests whether the engine object is alive, not just whether the reference is null. It has to
    // come before get_subMeshCount, which is called on the mesh.
    if (!OrvanEngine::Object::EngineObjectIsAlive(mesh.Object())) RaiseCommandArgumentNull(kMeshParameter);
    const int32_t count = mesh->get_subMeshCount();
    if (submeshIndex < 0 || submeshIndex >= count) {
        // With 3 submeshes, index 5 becomes 2 and index -1 becomes 0. The inner max keeps the
        // upper bound from falling to -1 for a mesh with no submeshes, since std::clamp requires
        // the lower bound not to exceed the upper; index 0 is then passed on.
        submeshIndex = std::clamp(submeshIndex, 0, std::max(count - 1, 0));
        char message[128];
        // Formatted after the clamp, so the warning names the submesh that will be drawn and not
        // the index the caller gave.
        std::snprintf(message, sizeof(message), kSubmeshClampFormat, submeshIndex);
        Debug::LogWarning(System::String::FromUtf8(message));
    }
    // Checked after the submesh correction, so a call with both a bad index and a dead material
    // logs the warning and then raises.
    if (!OrvanEngine::Object::EngineObjectIsAlive(material.Object())) RaiseCommandArgumentNull(kMaterialParameter);
    // The function type lists the object first and then the parameters in the order of the
    // signature text, so the two have to be changed together. The matrix goes by address; it is
    // this method's own copy, which lives until the call returns.
    ZORBEL_ICALL(void(Obj, Obj, In, Obj, int32_t, int32_t, Obj),
                 "OrvanEngine.Rendering.CommandBuffer::Internal_DrawMesh_Injected(OrvanEngine.Mesh,OrvanEngine.Matrix4x4&,OrvanEngine.Material,"
                 "System.Int32,System.Int32,OrvanEngine.MaterialPropertyBlock)")(this, Raw(mesh), &matrix, Raw(material), submeshIndex, shaderPass,
                                                                                 Raw(properties));
}

void CommandBuffer::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t submeshIndex, int32_t shaderPass) {
    DrawMesh(mesh, matrix, material, submeshIndex, shaderPass, nullptr);
}

// The source travels as an object here, while the identifier overload passes its source by
// address, so each form has its own native entry. Both use the unit scale and zero offset.
void CommandBuffer::Blit(Ref<Texture> source, RenderTargetIdentifier dest, Ref<Material> mat, int32_t pass) {
    ZORBEL_ICALL(void(Obj, Obj, In, Obj, int32_t, In, In),
                 "OrvanEngine.Rendering.CommandBuffer::Blit_Texture_Injected(OrvanEngine.Texture,OrvanEngine.Rendering.RenderTargetIdentifier&,"
                 "OrvanEngine.Material,System.Int32,OrvanEngine.Vector2&,OrvanEngine.Vector2&)")(this, Raw(source), &dest, Raw(mat), pass, &kUnitScale,
                                                                                               &kNoOffset);
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Ref<Material> mat, int32_t pass) {
    ZORBEL_ICALL(void(Obj, In, In, Obj, int32_t, In, In),
                 "OrvanEngine.Rendering.CommandBuffer::Blit_Identifier_Injected(OrvanEngine.Rendering.RenderTargetIdentifier&,"
                 "OrvanEngine.Rendering.RenderTargetIdentifier&,OrvanEngine.Material,System.Int32,OrvanEngine.Vector2&,OrvanEngine.Vector2&)")(
        this, &source, &dest, Raw(mat), pass, &kUnitScale, &kNoOffset);
}

// Forwards with no material and -1 as the pass.
void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest) { Blit(source, dest, nullptr, -1); }

// The full form, and the only one that reaches the native side. The six shorter overloads below
// each add one default and call the next longer one, so a default is written in one place. A call
// with five arguments picks up format 7, readWrite 0, antiAliasing 1, enableRandomWrite false,
// memorylessMode 0 and useDynamicScale false on its way here.
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                                   int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite, int32_t memorylessMode, bool useDynamicScale) {
    ZORBEL_ICALL(void(Obj, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t, bool),
                 "OrvanEngine.Rendering.CommandBuffer::GetTemporaryRT(System.Int32,System.Int32,System.Int32,System.Int32,OrvanEngine.FilterMode,"
                 "OrvanEngine.RenderTextureFormat,OrvanEngine.RenderTextureReadWrite,System.Int32,System.Boolean,OrvanEngine.RenderTextureMemoryless,"
                 "System.Boolean)")(this, nameID, width, height, depthBuffer, filter, format, readWrite, antiAliasing, enableRandomWrite, memorylessMode,
                                    useDynamicScale);
}
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                                   int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite, int32_t memorylessMode) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, readWrite, antiAliasing, enableRandomWrite, memorylessMode, false);
}
// Each step must pass exactly one argument more than it received, because the argument count is
// what selects the next overload. Passing the same number would make the method call itself
// without end.
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                                   int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, readWrite, antiAliasing, enableRandomWrite, 0);
}
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                                   int32_t readWrite, int32_t antiAliasing) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, readWrite, antiAliasing, false);
}
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                                   int32_t readWrite) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, readWrite, 1);
}
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, format, 0);
}
void CommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter) {
    GetTemporaryRT(nameID, width, height, depthBuffer, filter, 7);
}

// Takes the same kind of nameID that GetTemporaryRT was given; the managed side keeps no record of
// which ids are in use.
void CommandBuffer::ReleaseTemporaryRT(int32_t nameID) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Rendering.CommandBuffer::ReleaseTemporaryRT(System.Int32)")(this, nameID);
}

void CommandBuffer::SetGlobalFloat(int32_t nameID, float value) {
    ZORBEL_ICALL(void(Obj, int32_t, float), "OrvanEngine.Rendering.CommandBuffer::SetGlobalFloat(System.Int32,System.Single)")(this, nameID, value);
}

void CommandBuffer::SetGlobalVector(int32_t nameID, Vector4 value) {
    ZORBEL_ICALL(void(Obj, int32_t, In), "OrvanEngine.Rendering.CommandBuffer::SetGlobalVector_Injected(System.Int32,OrvanEngine.Vector4&)")(
        this, nameID, &value);
}

// The native parameter is already a reference in the signature text, so the address of the local
// copy is passed directly.
void CommandBuffer::SetGlobalTexture(int32_t nameID, RenderTargetIdentifier value) {
    ZORBEL_ICALL(void(Obj, int32_t, In),
                 "OrvanEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl(System.Int32,OrvanEngine.Rendering.RenderTargetIdentifier&)")(this, nameID,
                                                                                                                                          &value);
}

// Binds several colour targets and one depth target. A null array raises a null reference error,
// and an empty array or one longer than the device allows raises ArgumentException; in these cases
// nothing is recorded.
void CommandBuffer::SetRenderTarget(Ref<System::Array<RenderTargetIdentifier>> colors, RenderTargetIdentifier depth) {
    if (zorbel::IsNull(colors)) zorbel::RaiseNullReference();
    const int32_t count = colors->Length();
    char message[160];
    if (count < 1) {
        std::snprintf(message, sizeof(message), kNoTargetsFormat, count);
        RaiseTargetCount(message);
    }
    // Asked only once the array is known to hold something, so an empty array fails without a
    // device query. On a device that supports 8 targets, 8 pass and 9 raise.
    const int32_t supported = SystemInfo::get_supportedRenderTargetCount();
    if (count > supported) {
        std::snprintf(message, sizeof(message), kTooManyTargetsFormat, count, supported);
        RaiseTargetCount(message);
    }
    // No per-target load or store actions are given: both arrays are null and the two single
    // actions are 0.
    ZORBEL_ICALL(void(Obj, Obj, In, Obj, Obj, int32_t, int32_t),
                 "OrvanEngine.Rendering.CommandBuffer::SetRenderTargetMulti_Internal_Injected(OrvanEngine.Rendering.RenderTargetIdentifier[],"
                 "OrvanEngine.Rendering.RenderTargetIdentifier&,OrvanEngine.Rendering.RenderBufferLoadAction[],"
                 "OrvanEngine.Rendering.RenderBufferStoreAction[],OrvanEngine.Rendering.RenderBufferLoadAction,"
                 "OrvanEngine.Rendering.RenderBufferStoreAction)")(this, Raw(colors), &depth, nullptr, nullptr, 0, 0);
}

// Overloaded names need ZORBEL_METHOD_SIG, whose member pointer type picks the overload; the bare
// name of DrawMesh, Blit or GetTemporaryRT would be ambiguous. A name with a single overload can
// use ZORBEL_METHOD.
ZORBEL_CLASS_BEGIN(CommandBuffer, "OrvanEngine.Rendering", "CommandBuffer", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kAssembly)
    ZORBEL_METHOD(ctor, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(set_name, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD_SIG(DrawMesh, void (Self::*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, int32_t, Ref<MaterialPropertyBlock>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(DrawMesh, void (Self::*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Blit, void (Self::*)(Ref<Texture>, RenderTargetIdentifier, Ref<Material>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Blit, void (Self::*)(RenderTargetIdentifier, RenderTargetIdentifier), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Blit, void (Self::*)(RenderTargetIdentifier, RenderTargetIdentifier, Ref<Material>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT, void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t),
                      zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTemporaryRT,
                      void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t, bool), zorbel::kPublic)
    ZORBEL_METHOD(ReleaseTemporaryRT, zorbel::kPublic)
    ZORBEL_METHOD(SetGlobalFloat, zorbel::kPublic)
    ZORBEL_METHOD(SetGlobalVector, zorbel::kPublic)
    ZORBEL_METHOD(SetGlobalTexture, zorbel::kPublic)
    ZORBEL_METHOD(SetRenderTarget, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Rendering
