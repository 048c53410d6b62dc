/*
 * Draws the reflections of a deferred camera into a temporary target and then blends that target
 * into the light target. RenderDeferredReflections lays down the default reflection first and
 * blends the sorted probes over it; CompositeDeferredReflections must follow with the texture it
 * returned. Both write blend factors into the same material and probe or quad values into shared
 * shader state, so each draw sets what it needs before applying its pass. Device matrices are
 * saved and restored around the draws, because screen quads replace the projection.
 */
#include "Runtime/RenderPaths/DeferredReflections.h"

#include <cmath>
#include <limits>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/DeferredLights.h"
#include "Runtime/RenderPaths/DeferredLightStates.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Runtime/RenderPaths/DeferredPathResources.h"
#include "Runtime/RenderPaths/DeferredReflectionRules.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kEventBeforeReflections = 21;
constexpr int kEventAfterReflections = 22;
constexpr int32_t kReflectionsKind = 14;
constexpr int32_t kDefaultHDRFormat = 9;
constexpr int32_t kCubeDimension = 4;

// Counts the passes of the first sub-shader. A missing shader, runtime shader or sub-shader gives
// 0, which makes the composition return early.
int32_t PassCountOf(const Material& material)
{
    const Shader* shader = material.GetShader();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty() || runtime->subShaders[0] == nullptr)
        return 0;
    return int32_t(runtime->subShaders[0]->passes.size());
}

void WriteVector(BuiltinShaderParams& builtins, int32_t position, const Vector4f& value)
{
    builtins.vectors[position] = value;
    // The vector is written straight into the array, so the change has to be flagged by hand.
    builtins.changed = 1;
}

// The first probe slot's values and texture, and the second slot's blend distance.
void WriteProbeValues(BuiltinShaderParams& builtins, TextureID texture, const Vector4f& hdr, const Vector4f& boxMin, const Vector4f& boxMax,
    const Vector4f& position, float secondW)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    WriteBuiltinTextureSlot(builtins, b.specCube[0], texture, kCubeDimension);
    WriteVector(builtins, b.specCubeHDR[0], hdr);
    WriteVector(builtins, b.specCubeBoxMin[0], boxMin);
    WriteVector(builtins, b.specCubeBoxMax[0], boxMax);
    WriteVector(builtins, b.specCubeProbePosition[0], position);
    // The blend distance travels in the second slot's w because the first slot's w already holds
    // the box projection switch.
    WriteVector(builtins, b.specCubeProbePosition[1], Vector4f(0, 0, 0, secondW));
}

void DrawFullScreenQuad(GfxDevice& device, RenderLoopCamera& camera, uint32_t channels)
{
    // The quad sits slightly beyond the near plane so that the plane does not clip it.
    // PlaceReflectionProbe tests the near side against the same scaled depth.
    DrawScreenRectQuad(device, camera, Vector4f(0, 0, 1, 1), camera.GetNearClip() * kDeferredQuadDepthScale, channels);
}
}

RenderTexture* RenderDeferredReflections(RenderLoopContext& context, Material& material, const Vector4f (&ambientSH)[7], bool hdr,
    RenderSurfaceBase* depthBuffer, ShaderPassContext& passContext)
{
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    if (device == nullptr || context.camera == nullptr)
        return nullptr;
    RenderLoopCamera& camera = *context.camera;
    RenderTexture* target = DeferredTemporary(kReflectionsKind, -1, -1, hdr ? kDefaultHDRFormat : 0, 0, 0, "Deferred Reflections");
    // Nothing has been bound so far, so a null result leaves the render targets alone and runs
    // neither camera event.
    if (target == nullptr)
        return nullptr;
    RenderSurfaceBase* color = target->GetColorSurface();
    SetRenderTargetsWithLoadStore(*device, 1, &color, depthBuffer, 0, -1, 0, 0);
    // Pixels covered by neither the default reflection nor a probe keep this zero.
    ClearRenderTarget(*device, kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device->SetMirroredTransform(false);
    RunDeferredCameraEvent(context, kEventBeforeReflections);

    const float nearPlane = camera.GetNearClip(), farPlane = camera.GetFarClip();
    // The camera looks along its negative z axis, hence the minus signs below. An axis shorter
    // than 0.00001 becomes a zero direction instead of being divided by almost nothing.
    Vector3f view = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
    view = length < 0.00001f ? Vector3f(0, 0, 0) : Vector3f(-view.x / length, -view.y / length, -view.z / length);
    const Vector3f cameraPosition = context.cameraPosition;

    // For boxes that reach the near plane: their front faces may be clipped away, so the back
    // faces are drawn, and they pass where they lie behind the stored depth.
    GfxRasterState frontCulled;
    frontCulled.cullMode = kCullFront;
    const DeviceRasterState* frontCulledState = device->MakeRasterStateObject(frontCulled);
    const DeviceDepthState* greater = device->MakeDepthStateObject(GfxDepthState{0, kFuncGreater});
    const DeviceDepthState* always = device->MakeDepthStateObject(GfxDepthState{0, kFuncAlways});
    const DeviceStencilState* noStencil = device->MakeStencilStateObject(MakeNoStencilState());
    device->ApplyStencilState(noStencil, 0);
    // May be null. Probes drawn as boxes are then skipped, while quads need no mesh.
    Mesh* cube = FindDeferredMesh("Cube.fbx");
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    BuiltinShaderParams& builtins = device->GetBuiltinParams();
    const LightingBuiltins& b = GetLightingBuiltins();

    // The default reflection under every probe.
    ReflectionProbeRegistry* registry = GetReflectionProbeRegistry();
    const Texture* defaultTexture =
        registry != nullptr ? dynamic_object_cast<Texture>(InstanceIdToObject(registry->GetDefaultReflectionTexture())) : nullptr;
    // Without a default texture the black cube is bound, so the probe slot still holds a valid
    // cube.
    const bool fallback = defaultTexture == nullptr;
    const float inf = std::numeric_limits<float>::infinity();
    const TextureID defaultID = fallback ? GetBlackCubeTextureID() : defaultTexture->GetTextureID();
    const Vector4f defaultHDR = registry != nullptr ? registry->GetDefaultReflectionHDRDecode(registry->GetDefaultReflectionTexture()) : Vector4f(1, 1, 0, 0);
    // An infinite box and a position with w = 0 leave the default reflection unbounded and without
    // box projection.
    WriteProbeValues(builtins, defaultID, defaultHDR, Vector4f(-inf, -inf, -inf, 1), Vector4f(inf, inf, inf, 1), Vector4f(0, 0, 0, 0), 1.0f);
    passContext.properties.SetFloat(names.lightAsQuad, 1.0f);
    float source = 0.0f, destination = 0.0f;
    DefaultReflectionBlendFactors(source, destination);
    // The blend factors are material properties, so they have to be in place before the pass is
    // applied.
    material.SetFloat(names.srcBlend, source);
    material.SetFloat(names.dstBlend, destination);
    // Stays enabled for the probes as well; DoDeferredRenderLoop puts its saved keywords back at
    // its end.
    passContext.keywords.Enable(kKeywordLightProbeSH);
    for (int i = 0; i < 7; ++i)
        WriteVector(builtins, b.sh[i], ambientSH[i]);
    uint32_t reference = 0;
    const DeviceStencilState* nonBackground = device->MakeStencilStateObject(MakeReflectionStencilState(false, reference));
    const DeviceStencilState* marked = device->MakeStencilStateObject(MakeReflectionStencilState(true, reference));
    // The target is already cleared to zero, so no quad is drawn for the black fallback.
    if (!fallback)
    {
        DeviceMatricesState saved;
        SaveDeviceMatrices(saved, *device);
        LoadUnitOrthoProjection(*device, 0.0f, farPlane);
        const int32_t channels = ApplyDeferredMaterialPass(material, 0, passContext);
        // Set after the pass is applied, so that these states hold for the draw. The depth test
        // always passes because the quad's own depth says nothing about the scene; the stencil
        // alone limits it to G-buffer pixels.
        device->ApplyDepthState(always);
        device->ApplyStencilState(nonBackground, 128);
        if (channels != -1)
            DrawFullScreenQuad(*device, camera, uint32_t(channels));
        // Outside the channel test, so the matrices come back even when the pass could not be
        // applied.
        RestoreDeviceMatrices(saved);
    }

    // The probes, less important and larger first.
    dynamic_array<ReflectionProbeOrderKey> order(kMemTempAlloc);
    ReflectionProbeSnapshot snapshot;
    if (registry != nullptr)
        CopyReflectionProbeSnapshot(snapshot, *registry);
    const dynamic_array<ReflectionProbeEntry>& data = snapshot.data;
    const dynamic_array<AABB>& bounds = snapshot.bounds;
    // An entry and its bounds belong together by index, so only indices found in both arrays are
    // used.
    const size_t probeCount = std::min(data.size(), bounds.size());
    for (size_t i = 0; i < probeCount; ++i)
        order.push_back(ReflectionProbeOrderKey{int16_t(data[i].importance), bounds[i].m_Extent, &data[i]});
    SortReflectionProbes(order.begin(), order.end());
    ProbeReflectionBlendFactors(source, destination);
    // From here on the draws blend by source alpha, replacing the overwrite factors of the default
    // reflection.
    material.SetFloat(names.srcBlend, source);
    material.SetFloat(names.dstBlend, destination);
    // The stencil state of the last box drawn, which a quad takes over; it starts as the plain
    // G-buffer test.
    const DeviceStencilState* previousStencil = nonBackground;
    uint32_t previousReference = 128;
    for (const ReflectionProbeOrderKey& key : order)
    {
        const ReflectionProbeEntry& probe = *static_cast<const ReflectionProbeEntry*>(key.probe);
        // Sorting moved the keys but not the entries, so the distance from the start of the array
        // still gives the index of the bounds.
        const AABB& box = bounds[size_t(&probe - data.begin())];
        const float blend = probe.blendDistance;
        const Vector3f centre = box.m_Center, half = box.m_Extent;
        const Vector3f position = probe.transform.GetPosition();
        // The shader gets the box without the blend distance, which goes along separately and is
        // held at 0.001 or more: a probe with a blend distance of 0 passes 0.001, so the shader
        // never receives zero.
        WriteProbeValues(builtins, TextureID(probe.texture), probe.hdrDecode, Vector4f(centre - half, 1.0f), Vector4f(centre + half, 1.0f),
            Vector4f(position, probe.boxProjection ? 1.0f : 0.0f), std::max(blend, 0.001f));
        const DeferredProbePlacement placement = PlaceReflectionProbe(centre, half, blend, view, cameraPosition, nearPlane, farPlane);
        DeviceMatricesState saved;
        SaveDeviceMatrices(saved, *device);
        const bool asQuad = placement.draw == kProbeDrawQuad;
        if (asQuad)
            LoadUnitOrthoProjection(*device, 0.0f, farPlane);
        passContext.properties.SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
        const Matrix4x4f boxMatrix = ReflectionProbeBoxMatrix(centre, half, blend);
        // A box that reaches neither plane is drawn twice: first to mark pixels in the stencil,
        // then to shade only those marked.
        if (placement.draw == kProbeDrawMarkedBox && cube != nullptr)
        {
            const int32_t markChannels = SetupLightStencilMarkState(*device, passContext, 0, 128);
            if (markChannels != -1)
                DrawMeshRaw(*device, uint32_t(markChannels), *cube, -1, boxMatrix);
            // Has to come before the shading draw, which would otherwise leave the colour target
            // untouched. It also runs when the marking pass could not be applied.
            RestoreColorWrites(*device);
        }
        // Applied after the marking draw, because both draws share the device's current pass.
        const int32_t channels = ApplyDeferredMaterialPass(material, 0, passContext);
        if (channels != -1)
        {
            if (asQuad)
            {
                device->ApplyStencilState(previousStencil, int(previousReference));
                // A flipped projection reverses the quad's winding, so the cull mode is overridden
                // for this draw. The -1 afterwards takes the override back, so the next box is
                // culled normally.
                if (device->IsProjectionFlipped())
                    device->OverrideCullMode(0);
                DrawFullScreenQuad(*device, camera, uint32_t(channels));
                device->OverrideCullMode(-1);
            }
            else if (cube != nullptr)
            {
                if (placement.draw == kProbeDrawNearBox)
                {
                    device->ApplyRasterState(frontCulledState);
                    device->ApplyDepthState(greater);
                }
                // Remembered as well as applied, because a later quad reads these two values. The
                // stencil state follows the raster and depth states and the pass, and so is the
                // one in force for the draw.
                previousStencil = placement.draw == kProbeDrawMarkedBox ? marked : nonBackground;
                previousReference = placement.draw == kProbeDrawMarkedBox ? 144u : 128u;
                device->ApplyStencilState(previousStencil, int(previousReference));
                DrawMeshRaw(*device, uint32_t(channels), *cube, -1, boxMatrix);
            }
        }
        // Restored for each probe, so a box after a quad does not inherit the quad's projection.
        RestoreDeviceMatrices(saved);
    }
    // Turned off before the event, so that the camera's command buffers do not run under the last
    // probe's stencil test.
    device->ApplyStencilState(noStencil, 0);
    RunDeferredCameraEvent(context, kEventAfterReflections);
    return target;
}

void CompositeDeferredReflections(RenderLoopContext& context, Material& material, RenderTexture& reflections, RenderSurfaceBase* lightColor,
    RenderSurfaceBase* depthBuffer, bool hdr, ShaderPassContext& passContext)
{
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    // The composition draws with pass 1, so a shader with fewer than two passes has nothing to
    // compose with.
    if (device == nullptr || context.camera == nullptr || PassCountOf(material) < 2)
        return;
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    float source = 0.0f, destination = 0.0f;
    ReflectionCompositionBlendFactors(hdr, source, destination);
    // Replaces the probe factors that RenderDeferredReflections left in this material.
    material.SetFloat(names.srcBlend, source);
    material.SetFloat(names.dstBlend, destination);
    passContext.properties.SetTextureId(names.cameraReflectionsTexture, reflections.GetTextureID(), 2, 0);
    passContext.properties.SetFloat(names.lightAsQuad, 1.0f);
    // The reflections texture is read from here on, so the light target takes its place as the
    // render target.
    SetRenderTargetsWithLoadStore(*device, 1, &lightColor, depthBuffer, 0, -1, 0, 0);
    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, *device);
    LoadUnitOrthoProjection(*device, 0.0f, context.camera->GetFarClip());
    const int32_t channels = ApplyDeferredMaterialPass(material, 1, passContext);
    if (channels != -1)
        DrawFullScreenQuad(*device, *context.camera, uint32_t(channels));
    // Puts back the camera's matrices for the lights drawn next.
    RestoreDeviceMatrices(saved);
}
