/*
 * Draws a texture over a render target by sending a unit quad through a material's passes under
 * matrices of its own. BlitTexture picks a built-in copy material and hands over to
 * BlitWithMaterial, except that a null source with a real destination grabs pixels without
 * drawing. BlitWithMaterial saves the device's matrices and wireframe state, binds the target if
 * needed, draws, and restores what it saved; a target it bound stays active afterwards. The
 * built-in materials are shared through the instance IDs in s_BlitMaterials, made on first use and
 * dropped by ForgetBlitMaterials.
 */
#include "Runtime/RenderPaths/TextureBlit.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// These constants index both kBlitShaderNames and s_BlitMaterials, so reordering the names means
// changing them too.
constexpr int kBlitCopyMaterial = 0;
constexpr int kBlitCopyDepthMaterial = 2;
constexpr int kConvertTextureMaterial = 3;
constexpr const char* kBlitShaderNames[] = {"Hidden/BlitCopy", "Hidden/VR/BlitTexArraySlice", "Hidden/BlitCopyDepth", "Hidden/ConvertTexture",
    "Hidden/BlitToDepth", "Hidden/BlitToDepth_MSAA", "Hidden/VR/BlitTexArraySliceToDepth", "Hidden/VR/BlitTexArraySliceToDepth_MSAA"};
constexpr int kBlitMaterialCount = int(sizeof(kBlitShaderNames) / sizeof(kBlitShaderNames[0]));
constexpr uint32_t kBlitMaterialHideFlags = 61;
// Render-texture formats of depth and shadow-map textures.
constexpr int32_t kRTFormatDepthValue = 1;
constexpr int32_t kRTFormatShadowMapValue = 3;

// By instance ID, so a material destroyed in between (a scene clean-up) is made again.
int32_t s_BlitMaterials[kBlitMaterialCount] = {};

// Resolves the cached ID first and creates the material only when no live one answers to it. It
// returns null while the shader cannot be found, and callers must check for that.
Material* BuiltinBlitMaterial(int index)
{
    if (Material* material = dynamic_object_cast<Material>(FindLiveObject(s_BlitMaterials[index])))
        return material;
    const ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitShaderNames[index]) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to blit. Shader is not yet initialized!");
        return nullptr;
    }
    Material* material = CreateMaterialForShader(shader, kBlitMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again instead of keeping a stale ID.
    s_BlitMaterials[index] = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

struct BlitNames
{
    FastPropertyName mainTex, mainTexST, mainTexTexelSize, mainTexHDR;
};

// Looked up at each blit: blits are few per frame and the lookup is a hash probe.
BlitNames MakeBlitNames()
{
    BlitNames names;
    InitFastPropertyName(names.mainTex, "_MainTex");
    InitFastPropertyName(names.mainTexST, "_MainTex_ST");
    InitFastPropertyName(names.mainTexTexelSize, "_MainTex_TexelSize");
    InitFastPropertyName(names.mainTexHDR, "_MainTex_HDR");
    return names;
}

// The quad of the unit square in the blit projection, its texture rectangle flipped when asked.
bool DrawBlitQuad(GfxDevice& device, bool flipped, const Vector2f& scale, const Vector2f& offset)
{
    return DrawScreenQuad(device, flipped, Rectf(offset.x, offset.y, scale.x, scale.y));
}

// Maps the unit square onto the whole viewport, which lets DrawBlitQuad work without knowing the
// target's size. It overwrites the device's matrices, so the caller has to save them beforehand.
void LoadBlitMatrices(GfxDevice& device)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadProjectionMatrix(projection);
    device.LoadViewMatrix(identity);
    // The quad is given in the blit space itself.
    device.LoadWorldMatrix(identity);
}

bool IsDepthOrShadowMap(const Texture& texture)
{
    const RenderTexture* target = dynamic_cast<const RenderTexture*>(&texture);
    if (target == nullptr)
        return false;
    const int32_t format = target->GetDesc().colorFormat;
    return format == kRTFormatDepthValue || format == kRTFormatShadowMapValue;
}

// A null texture counts as one sample, so the back buffer never looks multi-sampled to the binding
// test in BlitWithMaterial.
int32_t SamplesOf(const RenderTexture* texture)
{
    return texture != nullptr ? texture->GetDesc().antiAliasing : 1;
}
}

void BlitTexture(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t slice, const Vector2f& scale,
    const Vector2f& offset, uint32_t flags)
{
    if (source != nullptr || destination == nullptr)
    {
        // With the source not null or the destination null, equality means either a texture copied
        // onto itself or two nulls; neither has anything to draw.
        if (source == destination)
            return;
        Material* material = BuiltinBlitMaterial(source != nullptr && IsDepthOrShadowMap(*source) ? kBlitCopyDepthMaterial : kBlitCopyMaterial);
        if (material == nullptr)
            return;
        BlitWithMaterial(passContext, source, destination, slice, *material, -1, flags, -1, scale, offset);
        return;
    }
    // The back buffer into the destination: the current camera's pixels, else the whole texture.
    RectInt rect{0, 0, destination->GetDesc().width, destination->GetDesc().height};
    // The camera's rectangle replaces the full size entirely, so the grabbed area can differ from
    // the destination's own dimensions.
    if (const Camera* camera = GetCameraRegistry().GetCurrentCamera())
        rect = RoundRectToPixels(camera->GetPixelRect());
    // The surfaces must exist before pixels can be grabbed into them.
    if (!destination->IsCreated())
        destination->Create();
    destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
}

void BlitWithMaterial(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t slice, Material& material,
    int32_t pass, uint32_t flags, int32_t cubeFace, const Vector2f&, const Vector2f&)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    const BlitNames names = MakeBlitNames();
    // A material that has a _MainTex property gets the source even if the caller did not ask.
    // Without the property and without the flag, the source is used only to decide the flip.
    if ((flags & kBlitSetMainTex) == 0 && material.HasProperty(names.mainTex))
        flags |= kBlitSetMainTex;
    Shader* shader = material.GetShader() != nullptr ? material.GetShader() : GetErrorShader();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    // Any missing link in the chain from shader to first sub-shader gives zero passes. Pass -1
    // then draws nothing, while an explicit pass is refused below.
    const int32_t passCount = runtime != nullptr && !runtime->subShaders.empty() && runtime->subShaders[0] != nullptr
                                  ? int32_t(runtime->subShaders[0]->passes.size())
                                  : 0;
    int32_t firstPass = 0, endPass = passCount;
    if (pass != -1)
    {
        // Checked before any device state is touched, so this early return has nothing to restore.
        if (pass < 0 || pass >= passCount)
        {
            ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass, material.GetName(), passCount)
                            .c_str());
            return;
        }
        firstPass = pass;
        endPass = pass + 1;
    }

    DeviceMatricesState matrices;
    SaveDeviceMatrices(matrices, device);
    const bool wireframe = device.IsWireframeEnabled();
    device.EnableWireframe(false);
    LoadBlitMatrices(device);

    RenderTexture* previous = GetActiveRenderTexture(0);
    // Without the bind flag the draw goes to whatever target is already active. The exception is a
    // multi-sampled active target, which forces the switch to the destination in any case.
    if ((flags & kBlitBindTarget) != 0 || SamplesOf(previous) >= 2)
    {
        const int32_t dimension = destination != nullptr ? destination->GetDimension() : 0;
        // Only these three dimensions take a slice; for the others the caller's slice is replaced
        // by 0.
        const int32_t targetSlice = dimension == 3 || dimension == 5 || dimension == 6 ? slice : 0;
        const uint32_t bindFlags = (SamplesOf(previous) >= 2 ? 2u : 0u) | ((flags & kBlitKeepViewport) != 0 ? 1u : 0u);
        RenderTexture::SetActive(destination, 0, cubeFace, targetSlice, bindFlags);
    }

    const bool flipped = source != nullptr && source->GetTexelSize().y < 0.0f;
    ShaderPropertySheet local(kMemTempAlloc);
    if ((flags & kBlitSetMainTex) != 0)
    {
        local.SetTextureId(names.mainTex, source != nullptr ? source->GetTextureID() : TextureID(0), source != nullptr ? source->GetDimension() : 2, 0);
        const Vector2f texel = source != nullptr ? source->GetTexelSize() : Vector2f(1, 1);
        // The reciprocals turn the texel size back into pixels for the z and w components: 1/256
        // gives 256. A zero texel size gives 0 instead of a division by zero, and a negative one
        // keeps its sign.
        const float width = texel.x != 0.0f ? 1.0f / texel.x : 0.0f;
        const float height = texel.y != 0.0f ? 1.0f / texel.y : 0.0f;
        local.SetVector(names.mainTexTexelSize, Vector4f(texel.x, texel.y, width, height));
        local.SetVector(names.mainTexHDR, Vector4f(1, 1, 0, 0));
        local.SetVector(names.mainTexST, Vector4f(1, 1, 0, 0));
    }
    for (int32_t p = firstPass; p < endPass; ++p)
    {
        // A result of -1 means there is nothing to draw with for this pass; the remaining passes
        // still get their turn.
        const int32_t channels = ApplyMaterialPass(&material, p, &passContext, 0);
        if (channels == -1)
            continue;
        // Applied again for each pass and after the material, so the source's values are set on
        // top of what that pass has just set up.
        device.ApplyPropertySheet(&local);
        // The caller's scale and offset belong to the eyes of a stereo target; the one eye of a
        // plain target reads the whole source.
        if (!DrawBlitQuad(device, flipped, Vector2f(1, 1), Vector2f(0, 0)))
            break;
    }
    device.EnableWireframe(wireframe);
    RestoreDeviceMatrices(matrices);
}

Material* GetConvertTextureMaterial()
{
    return BuiltinBlitMaterial(kConvertTextureMaterial);
}

void ForgetBlitMaterials()
{
    std::fill(std::begin(s_BlitMaterials), std::end(s_BlitMaterials), 0);
}

// Looks without creating the material or logging, so it can be polled while shaders are still
// loading, where BuiltinBlitMaterial would post an error at each try.
bool CanBlitTextures()
{
    if (FindLiveObject(s_BlitMaterials[kBlitCopyMaterial]) != nullptr)
        return true;
    const ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr && mapper->FindShader(kBlitShaderNames[kBlitCopyMaterial]) != nullptr;
}

void InstallStackBlit()
{
    // The shared pass context is fetched when the blit runs, not at installation, so the two may
    // be set up in either order. With no context the blit is silently skipped.
    GetRenderPathSteps().blitTexture = [](RenderTexture* source, RenderTexture* destination, uint32_t flags) {
        if (ShaderPassContext* passContext = GetSharedPassContext())
            BlitTexture(*passContext, source, destination, 0, Vector2f(1, 1), Vector2f(0, 0), flags);
    };
    GetRenderPathSteps().canBlitTexture = &CanBlitTextures;
}
