/*
 * Filters cubemaps by drawing one quad per face with three hidden shaders: blend, copy and blur.
 * The blend, copy and convolve functions share one shape: fetch the material, save the device
 * matrices, load a unit orthographic projection, then for each face fill a property sheet, apply a
 * material pass and call DrawCubeFace. Afterwards they restore the matrices and unbind the target.
 * The materials are shared between calls through a table of instance IDs, and the convolution
 * takes its order of draws from a separate plan.
 */
#include "Runtime/RenderPaths/CubemapFiltering.h"

#include <algorithm>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CubeConvolutionPlan.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The values index both kCubeShaderNames and s_CubeMaterials, so a new entry goes before
// kCubeMaterialCount and needs its shader name at the same position.
enum CubeMaterial
{
    kCubeBlendMaterial,
    kCubeCopyMaterial,
    kCubeBlurMaterial,
    kCubeMaterialCount,
};
constexpr const char* kCubeShaderNames[kCubeMaterialCount] = {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"};
constexpr uint32_t kCubeMaterialHideFlags = 61;
constexpr int32_t kCubeFilterPoint = 0;
constexpr int32_t kCubeFilterTrilinear = 2;
constexpr int32_t kFilterCubeDimension = 4;

// Corner directions A, B, C, D of each face's quad.
constexpr float kCubeFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

// By instance ID, so a material destroyed in between (a scene clean-up) is made again.
int32_t s_CubeMaterials[kCubeMaterialCount] = {};

// Returns the cached material while its ID still resolves to one, otherwise finds the shader by
// name and creates it. Null means the script mapper, the shader or the material could not be had;
// no failure is remembered, so the next call tries again.
Material* CubeFilterMaterial(CubeMaterial which)
{
    if (Material* material = dynamic_object_cast<Material>(FindLiveObject(s_CubeMaterials[which])))
        return material;
    const ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCubeShaderNames[which]) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = CreateMaterialForShader(shader, kCubeMaterialHideFlags);
    s_CubeMaterials[which] = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Property handles for all three shaders together; each function that draws builds its own set and
// uses just the ones its shader needs.
struct CubeFilterNames
{
    FastPropertyName texA, texB, value, mainTex, level, texel, scale, radius;
};

CubeFilterNames MakeCubeFilterNames()
{
    CubeFilterNames names;
    InitFastPropertyName(names.texA, "_TexA");
    InitFastPropertyName(names.texB, "_TexB");
    InitFastPropertyName(names.value, "_value");
    InitFastPropertyName(names.mainTex, "_MainTex");
    InitFastPropertyName(names.level, "_Level");
    InitFastPropertyName(names.texel, "_Texel");
    InitFastPropertyName(names.scale, "_Scale");
    InitFastPropertyName(names.radius, "_Radius");
    return names;
}

// The width alone gives the edge length, as cube faces are square.
int32_t FaceSize(const Texture& texture) { return texture.GetDataWidth(); }

// The player's shared pass context; a context of the caller's own where there is none.
int32_t ApplyCubePass(Material* material, ShaderPassContext& fallback)
{
    ShaderPassContext* shared = GetSharedPassContext();
    // Callers read a result above zero as the mask of vertex channels and treat anything else as
    // no channels.
    return ApplyMaterialPass(material, 0, shared != nullptr ? shared : &fallback, 0);
}

// The two devices' quirks that need each face cleared before it is drawn over.
bool NeedsFaceClear()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.forceQuadClear || caps.alwaysUseDeviceClear;
}
}

// The caller must have applied the material pass and loaded the unit projection before this. The
// face index is used unchecked and has to be 0 to 5. The sheet comes back empty, so it has to be
// filled again for every face.
void DrawCubeFace(GfxDevice& device, CubeFacePass& pass, RenderTexture* cube, int32_t mip, int32_t face, float depth)
{
    RenderTexture::SetActive(cube, mip, face, 0, 0);
    if (NeedsFaceClear())
        device.ClearTargets(kGfxClearAll, ColorRGBAf(1, 0, 0, 0), 1.0f, 0);
    if (pass.properties != nullptr)
    {
        // Applied and then emptied, so a value such as the blur's _Texel cannot carry over into a
        // following copy draw that does not set it.
        device.ApplyPropertySheet(pass.properties);
        pass.properties->Clear(true);
    }
    const float(&corners)[4][3] = kCubeFaceCorners[face];
    device.ImmBegin(kPrimitiveQuads, pass.channels);
    // Quad corners (0,0) (0,1) (1,1) (1,0) carry the face corners A, D, C, B.
    const int32_t order[4] = {0, 3, 2, 1};
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t v = 0; v < 4; ++v)
    {
        // For face 0, v = 1 picks order[1] = 3, which is corner D (1, -1, 1), and puts it at
        // position (0, 1).
        const float* corner = corners[order[v]];
        // The texture coordinate goes first because an immediate-mode vertex takes the coordinate
        // that is current when it is issued.
        device.ImmTexCoordAllUnits(corner[0], corner[1], corner[2]);
        device.ImmVertex(positions[v][0], positions[v][1], depth);
    }
    device.ImmEnd();
}

// A null destination or a missing device also gives false, with nothing drawn. A weight outside
// the range is clamped, so t = 1.5 gives 1.
bool BlendCubemaps(Texture* texA, Texture* texB, RenderTexture* destination, float t)
{
    Material* material = CubeFilterMaterial(kCubeBlendMaterial);
    if (material == nullptr || destination == nullptr || !IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDeviceInstance();
    const CubeFilterNames names = MakeCubeFilterNames();
    material->SetTexture(names.texA, texA);
    material->SetTexture(names.texB, texB);
    material->SetFloat(names.value, std::clamp(t, 0.0f, 1.0f));

    DeviceMatricesState matrices;
    SaveDeviceMatrices(matrices, device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);
    ShaderPassContext fallback;
    // One pass application serves every face, since the textures and the weight stay the same;
    // just _Level changes, and that travels through the property sheet.
    const int32_t applied = ApplyCubePass(material, fallback);
    ShaderPropertySheet properties(kMemTempAlloc);
    // A failed pass may report a negative number, which the cast alone would turn into a mask with
    // nearly all bits set, hence the zero.
    CubeFacePass pass{&properties, applied > 0 ? uint32_t(applied) : 0u};
    const int32_t size = FaceSize(*destination);
    // Runs down to the 1x1 mip: a size of 128 gives mips 0 to 7, as 128 >> 7 is 1 and 128 >> 8 is
    // 0.
    for (int32_t mip = 0; (size >> mip) > 0; ++mip)
    {
        for (int32_t face = 0; face < 6; ++face)
        {
            properties.SetFloat(names.level, float(mip));
            DrawCubeFace(device, pass, destination, mip, face, kCubeFaceFirstDepth);
        }
        // Tested after the six faces, so a destination without mips still gets its level 0.
        if (!destination->HasMipMaps())
            break;
    }
    RenderTexture::SetActive(nullptr);
    RestoreDeviceMatrices(matrices);
    return true;
}

// A null cube or a missing device gives -1 as well. Both arguments may be the same cube, which the
// plan is told about. The filter modes of the cubes are changed along the way and not put back.
int32_t ConvolveCubemap(RenderTexture* cubeA, RenderTexture* cubeB, uint32_t flags, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
    bool fullChain)
{
    Material* copy = CubeFilterMaterial(kCubeCopyMaterial);
    Material* blur = CubeFilterMaterial(kCubeBlurMaterial);
    if (copy == nullptr || blur == nullptr || cubeA == nullptr || cubeB == nullptr || !IsGfxDeviceCreated())
        return -1;
    GfxDevice& device = GetGfxDeviceInstance();
    const CubeFilterNames names = MakeCubeFilterNames();
    cubeA->SetFilterMode(kCubeFilterPoint);
    cubeB->SetFilterMode(kCubeFilterPoint);
    // A frame is opened here only if the caller has none open, and the same flag decides whether
    // it is closed, so a caller's own frame stays open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    DeviceMatricesState matrices;
    SaveDeviceMatrices(matrices, device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);

    const CubeConvolutionPlan plan = PlanCubeConvolution(FaceSize(*cubeA), cubeA != cubeB, flags, faceMask, firstMip, lastMip, fullChain);
    RenderTexture* const cubes[2] = {cubeA, cubeB};
    ShaderPropertySheet properties(kMemTempAlloc);
    ShaderPassContext fallback;
    // The entries must run in list order: the cubes take turns as source and target, so a draw can
    // read what an earlier one wrote.
    for (const CubeFaceDraw& draw : plan.draws)
    {
        // This kind of entry is a marker in the list: it switches the filtering of cubeB for the
        // draws after it and draws nothing itself.
        if (draw.kind == CubeFaceDrawKind::kSecondCubeTrilinear)
        {
            cubeB->SetFilterMode(kCubeFilterTrilinear);
            continue;
        }
        const bool blurs = draw.kind == CubeFaceDrawKind::kBlur;
        const RenderTexture* source = cubes[draw.source];
        // Set for every draw, because DrawCubeFace empties the sheet each time.
        properties.SetTextureId(names.mainTex, source->GetTextureID(), kFilterCubeDimension, 0);
        properties.SetFloat(names.level, draw.level);
        if (blurs)
        {
            properties.SetFloat(names.texel, draw.texel);
            properties.SetFloat(names.scale, 1.0f);
            properties.SetFloat(names.radius, 3.0f);
        }
        // Applied per draw, unlike in BlendCubemaps, because the plan may switch between the copy
        // and the blur material.
        const int32_t applied = ApplyCubePass(blurs ? blur : copy, fallback);
        CubeFacePass pass{&properties, applied > 0 ? uint32_t(applied) : 0u};
        DrawCubeFace(device, pass, cubes[draw.target], draw.mip, draw.face, draw.depth);
    }

    RestoreDeviceMatrices(matrices);
    RenderTexture::SetActive(nullptr);
    if (beganFrame)
        device.FinishFrame();
    if (plan.result == 1)
        cubeA->SetFilterMode(kCubeFilterTrilinear);
    return plan.result;
}

// The destination alone decides how many mips are drawn. A null cube or a missing device also
// gives false.
bool CopyCubemap(RenderTexture* source, RenderTexture* destination, float factor)
{
    Material* copy = CubeFilterMaterial(kCubeCopyMaterial);
    if (copy == nullptr || source == nullptr || destination == nullptr || !IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDeviceInstance();
    const CubeFilterNames names = MakeCubeFilterNames();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    DeviceMatricesState matrices;
    SaveDeviceMatrices(matrices, device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);
    ShaderPropertySheet properties(kMemTempAlloc);
    ShaderPassContext fallback;
    const int32_t size = FaceSize(*destination);
    float depth = kCubeFaceFirstDepth;
    for (int32_t mip = 0; (size >> mip) > 0; ++mip)
    {
        for (int32_t face = 0; face < 6; ++face)
        {
            properties.SetTextureId(names.mainTex, source->GetTextureID(), kFilterCubeDimension, 0);
            properties.SetFloat(names.level, float(mip));
            properties.SetFloat(names.scale, factor);
            const int32_t applied = ApplyCubePass(copy, fallback);
            CubeFacePass pass{&properties, applied > 0 ? uint32_t(applied) : 0u};
            DrawCubeFace(device, pass, destination, mip, face, depth);
            // Each face lies one step below the one before it, counted across mips: face 2 of mip
            // 1 is the ninth draw and lies eight steps below the first.
            depth -= kCubeFaceDepthStep;
        }
        if (!destination->HasMipMaps())
            break;
    }
    RestoreDeviceMatrices(matrices);
    RenderTexture::SetActive(nullptr);
    if (beganFrame)
        device.FinishFrame();
    return true;
}

// With the IDs at zero, the next filter call looks up the shaders and creates the materials
// afresh.
void ForgetCubemapFilterMaterials()
{
    for (int32_t& id : s_CubeMaterials)
        id = 0;
}
