/*
 * Keeps the process-wide slots the deferred paths draw from and wraps the steps those paths share.
 * Materials and light meshes are held as instance IDs rather than pointers, so each use goes from
 * the ID to the object again and a destroyed object is noticed instead of left dangling. The other
 * functions keep nothing between calls: they work on the current camera stack, the render context
 * or the graphics device. LoadLightVolumeMeshes has to run before FindDeferredMesh can return a
 * light mesh, because only it fills those slots.
 */
#include "Runtime/RenderPaths/DeferredPathResources.h"

#include <cstring>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/DeferredDepthTextures.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int32_t kDeferredPointFilter = 0;

// Instance IDs indexed by built-in kind, 0 to 2; an entry of 0 means no material has been made for
// that kind yet.
int32_t s_Materials[3] = {};

struct MeshSlot
{
    const char* name;
    int32_t instanceID;
};
// An instanceID of 0 means not looked up yet. The names are compared exactly by FindDeferredMesh,
// so a changed spelling here must be changed at the callers too.
MeshSlot s_Meshes[] = {{"icosahedron.fbx", 0}, {"icosphere.fbx", 0}, {"pyramid.fbx", 0}};

DeferredPropertyNames MakeNames()
{
    DeferredPropertyNames n;
    InitFastPropertyName(n.lightPos, "_LightPos");
    InitFastPropertyName(n.lightDir, "_LightDir");
    InitFastPropertyName(n.lightColor, "_LightColor");
    InitFastPropertyName(n.lightTexture0, "_LightTexture0");
    InitFastPropertyName(n.lightTextureB0, "_LightTextureB0");
    InitFastPropertyName(n.lightBuffer, "_LightBuffer");
    InitFastPropertyName(n.lightAsQuad, "_LightAsQuad");
    InitFastPropertyName(n.stencilNonBackground, "_StencilNonBackground");
    InitFastPropertyName(n.shadowMapTexture, "_ShadowMapTexture");
    InitFastPropertyName(n.cameraDepthTexture, "_CameraDepthTexture");
    InitFastPropertyName(n.cameraNormalsTexture, "_CameraNormalsTexture");
    InitFastPropertyName(n.lastCameraDepthTexture, "_LastCameraDepthTexture");
    InitFastPropertyName(n.lastCameraNormalsTexture, "_LastCameraNormalsTexture");
    InitFastPropertyName(n.cameraReflectionsTexture, "_CameraReflectionsTexture");
    const char* const gbuffer[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3",
        "_CameraGBufferTexture4"};
    // The array index is also the G-buffer target index: the shading path binds target i under
    // gbufferTextures[i].
    for (int i = 0; i < 5; ++i)
        InitFastPropertyName(n.gbufferTextures[i], gbuffer[i]);
    InitFastPropertyName(n.srcBlend, "_SrcBlend");
    InitFastPropertyName(n.dstBlend, "_DstBlend");
    return n;
}
}

DeferredPropertyNames GetDeferredPropertyNames()
{
    // Looked up on each use: a restarted name registry numbers run-time names anew.
    return MakeNames();
}

Material* RefreshDeferredMaterial(int32_t builtinKind)
{
    // Guards the index into s_Materials, which has exactly these three slots.
    if (builtinKind < 0 || builtinKind > 2)
        return nullptr;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    // Nothing else fills the slot, so its ID has to be read after this call, not before.
    UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(builtinKind), s_Materials[builtinKind], 1);
    Material* material = dynamic_object_cast<Material>(FindLiveObject(s_Materials[builtinKind]));
    // A material without a shader counts as missing, so callers need only one null test. The
    // shading path then hands its objects to forward rendering, and the reflections stay off.
    return material != nullptr && material->GetShader() != nullptr ? material : nullptr;
}

int32_t DeferredShaderMode(int32_t builtinKind)
{
    // Missing settings read as mode 0, the same as a kind that is switched off.
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr ? settings->GetBuiltinShaderSettings(builtinKind).m_Mode : 0;
}

void LoadLightVolumeMeshes()
{
    // A slot is resolved again when it is still 0 or when its object is no longer live, so
    // repeated calls cost little more than the live checks.
    for (MeshSlot& slot : s_Meshes)
        if (slot.instanceID == 0 || FindLiveObject(slot.instanceID) == nullptr)
            slot.instanceID = GetBuiltinResourceInstanceID(Mesh::GetClassTypeStatic(), slot.name);
}

Mesh* FindDeferredMesh(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Light meshes go through the ID kept in their slot. Another name, such as the "Cube.fbx" of
    // the reflection probes, matches no slot and falls through to the built-in resources.
    for (const MeshSlot& slot : s_Meshes)
        if (std::strcmp(slot.name, name) == 0)
            return dynamic_object_cast<Mesh>(InstanceIdToObject(slot.instanceID));
    // The reflections' box is looked up on every call.
    return GetBuiltinResourceManager().GetResourceInstanceID(Mesh::GetClassTypeStatic(), name) != 0 ? GetBuiltinResource<Mesh>(name) : nullptr;
}

RenderTexture* DeferredTemporary(int32_t kind, int32_t width, int32_t height, int32_t colorFormat, int32_t readWrite, uint32_t flags, const char* name)
{
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    RenderTexture* texture =
        stack != nullptr ? GetBuiltinTemporaryTexture(*stack, kind, width, height, 0, colorFormat, readWrite, flags, 1) : nullptr;
    // No current camera stack and a failed request end the same way, so callers test only for
    // null.
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(kDeferredPointFilter);
    // Created at once because callers take the colour surface straight from the returned texture.
    texture->Create();
    return texture;
}

void RunDeferredCameraEvent(RenderLoopContext& context, int event)
{
    if (context.camera == nullptr)
        return;
    if (context.commandBufferQueue != nullptr)
    {
        context.camera->InvokeCommandBuffers(event, *context.commandBufferQueue);
        return;
    }
    // The camera's command buffers run against a node queue. When the context brings none, an
    // empty one stands in, so the event still runs.
    RenderNodeQueue empty(kMemTempJobAlloc);
    context.camera->InvokeCommandBuffers(event, empty);
}

int32_t ApplyDeferredMaterialPass(Material& material, int32_t pass, ShaderPassContext& passContext)
{
    const Shader* shader = material.GetShader();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    // Without a runtime shader the index falls back to 0 and the call is still made, which leaves
    // the result to ApplyMaterialPass.
    return ApplyMaterialPass(&material, pass, &passContext, runtime != nullptr ? runtime->activeSubShader : 0);
}

Vector4f WriteDeferredFadeAndAmbient(RenderLoopContext& context, float farPlane)
{
    // These zeros stay when the camera has no valid shadow data; the fade vector is then computed
    // from a shadow distance of 0.
    Vector4f centre(0, 0, 0, 0);
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    if (context.shadowCullSnapshot.valid)
        GetShadowFadeSphere(context.shadowCullSnapshot.data, centre, shadowDistance, fadeDistance);
    // Without a device there are no built-in parameters to write, but the caller still gets its
    // fade vector.
    if (!IsGfxDeviceCreated())
        return ComputeDeferredFadeVector(farPlane, shadowDistance, centre.w != 0.0f ? fadeDistance : shadowDistance);
    BuiltinShaderParams& builtins = GetGfxDeviceInstance().GetBuiltinParams();
    WriteShadowBuiltinVector(builtins, "orvan_ShadowFadeCenterAndType", centre);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
    {
        const ColorRGBAf ambient = DeferredAmbientColor(settings->m_AmbientSkyColor, GetActiveColorSpace() == kLinearColorSpace);
        WriteShadowBuiltinVector(builtins, "orvan_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    // A non-zero centre.w selects the separate fade distance; otherwise the shadow distance serves
    // twice. With a shadow distance of 50 and a fade distance of 40, centre.w = 0 passes 50 and
    // 50, and centre.w = 1 passes 50 and 40.
    return ComputeDeferredFadeVector(farPlane, shadowDistance, centre.w != 0.0f ? fadeDistance : shadowDistance);
}

bool IsMainLightShadowedDirectional(const ActiveLights& lights)
{
    // The main light is the first entry, so the list is tested for being empty before index 0 is
    // read. A shadowedLightIndex of -1 means no shadow.
    return lights.hasMainLight && !lights.lights.empty() && lights.lights[0].lightType == kLightDirectional && lights.lights[0].shadowedLightIndex != -1;
}

void PublishDeferredDepthTexture(RenderTexture& texture, ShaderPassContext& passContext, DeferredPathOutput& output)
{
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    // Only the address is kept, so the texture has to stay alive for as long as the output is
    // read.
    output.depthTexture = &texture;
    output.depthIsSeparateCopy = true;
    passContext.properties.SetTextureId(names.cameraDepthTexture, texture.GetTextureID(), 2, 0);
    passContext.properties.SetTextureId(names.lastCameraDepthTexture, texture.GetTextureID(), 2, 0);
}

void ResolveAndPublishDeferredDepth(GfxDevice& device, ShaderPassContext& passContext, DeferredPathOutput& output)
{
    RenderTexture* resolved = nullptr;
    TextureID resolvedID = 0;
    bool hasResolved = false;
    // The stack's intermediate targets carry 24-bit depth with stencil.
    ResolveDeferredDepthTexture(device, 2, resolved, resolvedID, hasResolved);
    // When the device makes no separate copy, the output keeps what the caller put there before,
    // which in the shading path is G-buffer target 0.
    if (hasResolved && resolved != nullptr)
        PublishDeferredDepthTexture(*resolved, passContext, output);
}

void ForgetDeferredPathResources()
{
    // Only the IDs are cleared; no object is destroyed here. The next refresh or mesh load starts
    // from 0 again.
    for (int32_t& material : s_Materials)
        material = 0;
    for (MeshSlot& slot : s_Meshes)
        slot.instanceID = 0;
}
