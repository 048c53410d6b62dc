/*
 * Produces the depth and depth-normals textures that go with deferred rendering. It can resolve
 * the active depth buffer, redraw base-pass objects into a depth texture, draw depth for forward
 * opaque objects, or combine depth and normals with a blit. The textures it makes are temporaries
 * of the current camera stack, so without a stack there are none; the forward pass draws into
 * surfaces given by its caller instead. The functions do not depend on each other, and the one
 * state kept between calls is the ID of the combine material.
 */
#include "Runtime/RenderPaths/DeferredDepthTextures.h"

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/DepthAndReplacementPasses.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int32_t kDeferredDepthKind = 5;
constexpr int32_t kBasePassDepthKind = 6;
constexpr int32_t kDepthNormalsKind = 4;
constexpr int32_t kDepthColorFormat = 1;
constexpr int32_t kLinearReadWrite = 1;
constexpr uint32_t kDeferredDepthCreationFlags = 4;
constexpr int32_t kPointFilter = 0;
constexpr int kPrepassBaseLightMode = 6;
// The shader's sub-shader for the legacy deferred path's base pass.
constexpr int kPrepassShaderPath = 3;
constexpr uint32_t kDepthNormalsHideFlags = 61;

// An instance ID and not a pointer, so that a material destroyed in the meantime is noticed and
// made again.
int32_t s_DepthNormalsMaterial = 0;

// Gives null when no camera stack is current or the stack has no texture to give, so each caller
// has to check.
RenderTexture* StackTemporary(int32_t kind, int32_t depthFormat, int32_t colorFormat, uint32_t flags, const char* name)
{
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    RenderTexture* texture =
        stack != nullptr ? GetBuiltinTemporaryTexture(*stack, kind, -1, -1, depthFormat, colorFormat, kLinearReadWrite, flags, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    // Point sampling, because averaging depths across an edge gives a depth that belongs to
    // neither surface.
    texture->SetFilterMode(kPointFilter);
    texture->Create();
    return texture;
}

const Shader* ShaderOf(const RenderObject& object)
{
    // The cast yields null for an object without a shader as well as for one of another type.
    return dynamic_cast<const Shader*>(object.shader);
}

// A caster pass in any sub-shader is enough, whether or not that sub-shader is the one in use; a
// negative index means it has none.
bool HasShadowCaster(const Shader* shader)
{
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr)
        return false;
    for (const SubShader* subShader : runtime->subShaders)
        if (subShader != nullptr && subShader->shadowCasterPass >= 0)
            return true;
    return false;
}

bool IsPrepassBase(const Pass& pass)
{
    // A pass without a light mode tag is no base pass.
    const auto found = pass.tags.find(gShaderTags.lightMode);
    return found != pass.tags.end() && found->second == gShaderTags.lightModeValues[kPrepassBaseLightMode];
}

uint32_t NodeDrawSubMesh(const RenderObject& object)
{
    return object.subMeshIndex;
}
}

// Acts on the two OpenGL renderers alone. On others, or when no texture can be had, the three
// output arguments keep the values the caller gave them; on success they change together.
void ResolveDeferredDepthTexture(GfxDevice& device, int32_t depthFormat, RenderTexture*& texture, TextureID& textureID, bool& hasDepthTexture)
{
    if (device.GetRenderer() != ApiKindGLES3 && device.GetRenderer() != ApiKindDesktopGL)
        return;
    RenderTexture* resolved = StackTemporary(kDeferredDepthKind, depthFormat, kDepthColorFormat, kDeferredDepthCreationFlags, "Deferred Depth");
    if (resolved == nullptr)
        return;
    // The depth buffer of the G-buffer target (the active one) into the new texture.
    device.ResolveDepthToTexture(device.QueryActiveDepthSurface(), resolved->GetDepthSurface());
    texture = resolved;
    textureID = resolved->GetTextureID();
    hasDepthTexture = true;
}

// Draws the legacy base pass of each listed object into a depth texture of its own. The texture is
// returned even when nothing could be drawn, so a result that is not null does not mean that
// objects were rendered.
RenderTexture* RenderDeferredBasePassDepth(RenderLoopContext& context, const dynamic_array<RenderObject>& list,
    const dynamic_array<int32_t>& sortedIndices, ShaderPassContext& passContext)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    RenderTexture* texture = StackTemporary(kBasePassDepthKind, 2, kDepthColorFormat, 0, "Deferred BasePassDepth");
    if (device == nullptr || texture == nullptr)
        return texture;
    RenderTexture::SetActive(texture, 0, -1, 0);
    // Cleared before the check for nodes, so a missing queue still leaves a cleared texture and
    // not old contents.
    ClearRenderTarget(*device, 7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device->LoadViewMatrix(context.worldToCameraMatrix);
    const RenderNode* nodes = context.nodeQueue != nullptr ? context.nodeQueue->GetNodes() : nullptr;
    if (nodes == nullptr)
        return texture;
    RenderNodeBatcher batcher(*device, nodes, false, false, false);
    for (int32_t index : sortedIndices)
    {
        // An index outside the list is skipped; the rest of the list is still drawn.
        if (index < 0 || size_t(index) >= list.size())
            continue;
        const RenderObject& object = list[size_t(index)];
        const Shader* shader = ShaderOf(object);
        const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
        const int32_t subShaderIndex = runtime != nullptr ? runtime->renderPathSubShader[kPrepassShaderPath] : -1;
        // A missing shader has given -1 above, so the first test ends the condition before runtime
        // is dereferenced.
        if (subShaderIndex < 0 || size_t(subShaderIndex) >= runtime->subShaders.size())
            continue;
        const RenderNode& node = nodes[object.nodeIndex];
        // The lowest bit is a flag and the rest is the index: 7 gives material 3 with the flag
        // set.
        const size_t materialIndex = object.materialIndexAndFlag >> 1;
        if (materialIndex >= size_t(node.materialCount) || node.materials[materialIndex].sharedData == nullptr)
            continue;
        // Fade and mirroring belong to the node, so they are set before any of its passes are
        // drawn. An odd number of negative scale axes reverses the winding of the triangles.
        SetLODFadeDirect(batcher.GetBuiltins(), passContext, node.lodFade);
        SetMirroredSign(batcher.GetBuiltins(), (node.transformType & kTransformOddNegativeScale) != 0);
        NodePassMaterial material = MakeNodePassMaterial(*node.materials[materialIndex].sharedData);
        material.shaderInstanceID = shader->GetInstanceID();
        const SubShader& subShader = *runtime->subShaders[size_t(subShaderIndex)];
        // Every base pass of the sub-shader is drawn, in order, and p is handed on as its index
        // within the sub-shader.
        for (size_t p = 0; p < subShader.passes.size(); ++p)
            if (subShader.passes[p] != nullptr && IsPrepassBase(*subShader.passes[p]))
                SetupNodePassAndDraw(batcher, passContext, material, subShader.passes[p], int32_t(p), uint32_t(object.nodeIndex),
                    NodeDrawSubMesh(object), false);
    }
    // Pushes out draws the batcher may still be holding; without it they could be missing from the
    // returned texture.
    batcher.FlushNodeDraws();
    return texture;
}

// Draws the whole list when depth was asked for, otherwise just the objects that receive shadows
// and whose shader has a caster pass. With nothing to draw it returns before touching the render
// targets.
void RenderForwardOpaqueDepth(RenderLoopContext& context, RenderTexture* target, const dynamic_array<RenderObject>* list,
    RenderSurfaceBase* color, RenderSurfaceBase* depth, bool depthRequested)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    ShaderPassContext* passContext = GetSharedPassContext();
    if (list == nullptr || list->empty() || device == nullptr || passContext == nullptr)
        return;
    const dynamic_array<RenderObject>* drawn = list;
    dynamic_array<RenderObject> receivers(kMemTempAlloc);
    if (!depthRequested)
    {
        // Only the main light's shadows need the depth: receivers whose shaders cast shadows.
        receivers.reserve(list->size() / 4);
        // Without a node queue no object qualifies, so the check for an empty list below ends the
        // call.
        const RenderNode* nodes = context.nodeQueue != nullptr ? context.nodeQueue->GetNodes() : nullptr;
        for (const RenderObject& object : *list)
            if (nodes != nullptr && (nodes[object.nodeIndex].flags & kRendererReceiveShadowsBit) != 0 && HasShadowCaster(ShaderOf(object)))
                receivers.push_back(object);
        if (receivers.empty())
            return;
        drawn = &receivers;
    }
    (void)target;
    SetRenderTargetsWithLoadStore(*device, 1, &color, depth, 0, -1, 0, 0);
    // The bias is set only where the device supports a global one.
    if (GetGraphicsCaps().hasGlobalDepthBias)
        device->SetDepthBiasOffset(1.0f, 0.0f);
    if (context.sharedScene != nullptr)
        RenderDepthPassForObjects(*drawn, *context.sharedScene, PassReplacementData{}, context.worldToCameraMatrix, true, *passContext);
    // Back to zero so the bias does not reach whatever is drawn next.
    device->SetDepthBiasOffset(0.0f, 0.0f);
}

// Returns null when the shader, the material or the texture is missing. If only the device or the
// shared pass context is missing, the texture comes back undrawn.
RenderTexture* CombineDepthNormalsTexture(RenderLoopContext&)
{
    Material* material = dynamic_object_cast<Material>(FindLiveObject(s_DepthNormalsMaterial));
    if (material == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = CreateMaterialForShader(shader, kDepthNormalsHideFlags);
        s_DepthNormalsMaterial = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    // Requested after the material is known to exist, so a missing shader takes no temporary from
    // the stack.
    RenderTexture* texture = StackTemporary(kDepthNormalsKind, 0, 0, 0, "Camera DepthNormals");
    ShaderPassContext* passContext = GetSharedPassContext();
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (texture == nullptr || passContext == nullptr || device == nullptr)
        return texture;
    RenderTexture::SetActive(texture, 0, -1, 0);
    ClearRenderTarget(*device, 1, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, *passContext);
    // No source texture is passed, so the material has to get its inputs from properties set
    // elsewhere.
    BlitWithMaterial(*passContext, nullptr, texture, 0, *material, 0, 0, -1, Vector2f(1, 1), Vector2f(0, 0));
    FastPropertyName current, last;
    InitFastPropertyName(current, "_CameraDepthNormalsTexture");
    InitFastPropertyName(last, "_LastCameraDepthNormalsTexture");
    // Both names get the same texture, so a shader reading the "last" one sees this result too.
    // They go into the shared context, where later passes can find them.
    passContext->properties.SetTextureId(current, texture->GetTextureID(), 2, 0);
    passContext->properties.SetTextureId(last, texture->GetTextureID(), 2, 0);
    return texture;
}

// Drops just the ID and leaves the material object alone; the next combine creates a new one.
void ForgetDepthNormalsMaterial()
{
    s_DepthNormalsMaterial = 0;
}
