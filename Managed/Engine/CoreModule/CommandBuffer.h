// OrvanEngine.Rendering.CommandBuffer: a recorded list of draws, blits and global property changes that a
// camera runs at one of its events. The managed side checks the arguments and fills in the defaults; the
// native command list does the recording.
#pragma once
#include <cstddef>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/RenderTargetIdentifier.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {
// Forward declarations are enough because this header names these types only inside Ref
// parameters. The source file includes their full headers where it calls into them.
class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture;
}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Rendering {

// Owns one native list through m_NativeHandle, from ctor until Dispose, Release or Finalize. Being
// final, it cannot gain subclasses that add their own release step.
class CommandBuffer final : public System::Object {
    ZORBEL_CLASS(CommandBuffer, System::Object)
    static constexpr const char* kMeshParameter = "mesh";
    static constexpr const char* kMaterialParameter = "material";
    // The single %d takes the index after clamping.
    static constexpr const char* kSubmeshClampFormat = "CommandBuffer.DrawMesh: submesh index out of range, drawing submesh %d instead.";
    // Takes the array length, which is 0 when this text is used, as a null array is refused
    // earlier.
    static constexpr const char* kNoTargetsFormat = "Invalid render target count: %d; at least one colour target is needed.";
    // The order of the two numbers matters: first the count asked for, then the device's limit.
    static constexpr const char* kTooManyTargetsFormat = "Invalid render target count: %d; this device supports at most %d colour targets.";

    // Zero means that there is no list to release. The recording methods do not test it, so they
    // should be called only between ctor and Dispose.
    System::IntPtr m_NativeHandle;

    void ctor();
    // Releases the native list once; a second call has nothing left to release.
    void Dispose();
    // Another name for Dispose, so it also suppresses the finaliser and may be repeated.
    void Release() { Dispose(); }
    void Finalize() override;
    void set_name(Ref<System::String> value);
    void Clear();

    // properties may be null; mesh and material must be live objects.
    void DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t submeshIndex, int32_t shaderPass,
                  Ref<MaterialPropertyBlock> properties);
    void DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t submeshIndex, int32_t shaderPass);

    void Blit(Ref<Texture> source, RenderTargetIdentifier dest, Ref<Material> mat, int32_t pass);
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest);
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Ref<Material> mat, int32_t pass);

    // The enum parameters of the native entry (filter, format, readWrite and memorylessMode) are
    // plain int32_t here, so the compiler will not notice two of them being swapped.
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                        int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite, int32_t memorylessMode, bool useDynamicScale);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                        int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite, int32_t memorylessMode);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                        int32_t readWrite, int32_t antiAliasing, bool enableRandomWrite);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                        int32_t readWrite, int32_t antiAliasing);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format,
                        int32_t readWrite);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter, int32_t format);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBuffer, int32_t filter);
    void ReleaseTemporaryRT(int32_t nameID);

    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, Vector4 value);
    void SetGlobalTexture(int32_t nameID, RenderTargetIdentifier value);
    // colors must hold at least one identifier and no more than the device supports.
    void SetRenderTarget(Ref<System::Array<RenderTargetIdentifier>> colors, RenderTargetIdentifier depth);

    // Returns a new handle without storing it; ctor puts it in the field.
    static System::IntPtr InitBuffer();
    void ReleaseBuffer();
};
// Native calls receive the object itself, so the field's place is part of the contract with them.
// A field added before it, or a change in the size of the object header, stops the build here.
static_assert(offsetof(CommandBuffer, m_NativeHandle) == 16, "the native list's address is the first field");

}  // namespace Managed::OrvanEngine::Rendering
