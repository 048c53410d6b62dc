/*
 * Renders the albedo or emission of a list of renderers into lightmap space and reads the result
 * back to memory for GI. A render call allocates a zeroed pixel buffer, draws the entries through
 * their materials' meta passes into a temporary texture, reads it back, then either dilates and
 * downsamples the texels or copies them out. Mode 0 is albedo and mode 1 emission; the flags
 * separately choose the pixel format and what the shader outputs, so the two must agree. Shader
 * controls are set before the draws and zeroed after them, while a scope object restores device
 * state.
 */
#include "Runtime/GI/Enlighten/GIMetaPass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GI/Enlighten/GIDilation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kMetaLightModeIndex = 11;
// Emission counts as black: the material gives no emission at all.
constexpr uint32_t kLightmapFlagEmissiveIsBlack = 4;
constexpr uint32_t kLightmapFlagRealtimeEmissive = 1;
constexpr uint32_t kLightmapFlagBakedEmissive = 2;
constexpr int32_t kMetaTargetARGB32 = 0;
constexpr int32_t kMetaTargetARGBHalf = 2;
constexpr int32_t kReadWriteLinear = 1;
constexpr int32_t kReadWriteSRGB = 2;

struct MetaPassNames
{
    FastPropertyName vertexControl;
    FastPropertyName fragmentControl;
    FastPropertyName oneOverOutputBoost;
    FastPropertyName maxOutputValue;
    FastPropertyName useLinearSpace;
};

const MetaPassNames& GetMetaPassNames()
{
    static const MetaPassNames names = [] {
        MetaPassNames n;
        InitFastPropertyName(n.vertexControl, "orvan_MetaVertexControl");
        InitFastPropertyName(n.fragmentControl, "orvan_MetaFragmentControl");
        InitFastPropertyName(n.oneOverOutputBoost, "orvan_OneOverOutputBoost");
        InitFastPropertyName(n.maxOutputValue, "orvan_MaxOutputValue");
        InitFastPropertyName(n.useLinearSpace, "orvan_UseLinearSpace");
        return n;
    }();
    return names;
}

// The material a draw item without a usable meta pass falls back to, with its meta pass.
struct Fallback
{
    Material* material = nullptr;
    int32_t pass = -1;
};

// The material stays null whenever no pass was found, so the two fields are usable together or not
// at all. The standard material is tried only when the default one has no meta pass.
Fallback FindFallback()
{
    Fallback fallback;
    fallback.material = GetDefaultMaterialOfType(0);
    fallback.pass = FindMetaPass(fallback.material);
    if (fallback.pass < 0)
    {
        fallback.material = GetStandardMaterial();
        fallback.pass = FindMetaPass(fallback.material);
    }
    if (fallback.pass < 0)
        fallback.material = nullptr;
    return fallback;
}

// Clamps the shader's active index into range: with three sub-shaders, -1 becomes 0 and 5 becomes
// 2. Gives -1 when there is no material, shader or sub-shader, which FindMetaPass passes on as no
// pass.
int32_t ActiveSubShader(const Material* material)
{
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return -1;
    return std::min<int32_t>(std::max<int32_t>(runtime->activeSubShader, 0), int32_t(runtime->subShaders.size()) - 1);
}

const char* NameOrNA(const Object* object)
{
    const NamedObject* named = dynamic_cast<const NamedObject*>(object);
    return named != nullptr ? named->GetName() : "N/A";
}

// A renderer's object is its game object.
const char* ObjectNameOrNA(int32_t instanceID)
{
    const Orvan::Component* component = dynamic_cast<const Orvan::Component*>(InstanceIdToObject(instanceID));
    const GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetName() : "N/A";
}

// Draws one renderer with each of its materials. A renderer or mesh that does not resolve from its
// ID, or a renderer without materials, is skipped without a message, while a material that cannot
// be set up is reported and skipped alone.
void DrawEntry(const GIRenderEntry& entry, int32_t flags, int32_t mode, const Fallback& fallback, ShaderPassContext& passContext, GfxDevice& device)
{
    MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(InstanceIdToObject(entry.instanceID));
    if (renderer == nullptr)
        return;
    Mesh* mesh = dynamic_cast<Mesh*>(InstanceIdToObject(renderer->GetSharedMeshID()));
    if (mesh == nullptr)
        return;
    Matrix4x4f world;
    world.SetIdentity();
    if (Transform* transform = renderer->GetRenderingTransform())
        world = transform->GetLocalToWorldMatrix();
    dynamic_array<GIMetaDrawItem> items(kMemTempAlloc);
    CollectMetaDrawItems(*renderer, items);
    if (items.empty())
        return;

    // The built-in vectors this draw overrides, recorded beside the device's block.
    DynamicPropertySheet builtins(kMemTempAlloc);
    const LightingBuiltins& names = GetLightingBuiltins();
    BuiltinShaderParams& params = device.GetBuiltinParams();
    // The entry has one scale and offset, written to both the static and the dynamic lightmap
    // vector so they agree whichever UV set vertexControl selects.
    WriteBuiltinVector(params, names.lightmapST, entry.lightmapST);
    WriteBuiltinVector(params, names.dynamicLightmapST, entry.lightmapST);
    builtins.SetDynamicVector(BuiltinVectorProperty(names.lightmapST), entry.lightmapST, kShaderPropertyKnownAbsent);
    builtins.SetDynamicVector(BuiltinVectorProperty(names.dynamicLightmapST), entry.lightmapST, kShaderPropertyKnownAbsent);

    for (const GIMetaDrawItem& item : items)
    {
        Material* material = item.material;
        int32_t pass = FindMetaPass(material);
        if (pass < 0)
        {
            material = fallback.material;
            pass = fallback.pass;
        }
        if (material == nullptr || pass < 0)
        {
            PrintConsole("GI: material '%s' does not have Meta pass, and could not find default material. Object '%s' will not be affecting GI.\n",
                           NameOrNA(item.material), "N/A");
            continue;
        }
        // Runs after the fallback is chosen, so it is the flags of the material really drawn that
        // count. Albedo draws are not filtered.
        if (mode == 1 && !MetaPassDrawsEmission(flags, material->GetLightmapFlags()))
            continue;
        const int32_t channels = ApplyMaterialPass(material, pass, &passContext, ActiveSubShader(material));
        if (channels == -1)
        {
            ErrorString(FormatString("GI: Setting up material '%s' failed. Does your shader have compilation errors? Object '%s' will not be affecting GI.",
                                     material->GetName(), ObjectNameOrNA(entry.instanceID))
                            .c_str());
            continue;
        }
        // Applied after the material's pass, so the renderer's own properties go on top of the
        // material's values.
        if (const ShaderPropertySheet* block = renderer->GetCustomProperties())
            device.ApplySharedPropertySheet(block);
        DrawMeshRaw(device, uint32_t(channels), *mesh, item.subMesh, world);
    }
}

// Puts back the sRGB writes, the three matrices and the target, gives the texture back and ends a
// frame it began.
class MetaRenderScope
{
public:
    // Must be created before the matrices or the sRGB state are touched, since it records them as
    // they are now. It takes over the texture, so the caller does not release it.
    MetaRenderScope(GfxDevice& device, RenderTexture* texture) : m_Device(device), m_Texture(texture)
    {
        // A frame already running belongs to the caller and is left open by the destructor.
        if (!device.IsInsideFrame())
        {
            device.StartFrame();
            m_BeganFrame = true;
        }
        m_SRGB = device.IsSRGBOutputEnabled();
        SaveDeviceMatrices(m_Matrices, device);
    }
    ~MetaRenderScope()
    {
        m_Device.EnableSRGBOutput(m_SRGB);
        RestoreDeviceMatrices(m_Matrices);
        if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
            pool->ReleaseTemporary(m_Texture);
        if (m_BeganFrame)
            m_Device.FinishFrame();
        RenderTexture::SetActive(nullptr);
    }
    MetaRenderScope(const MetaRenderScope&) = delete;
    MetaRenderScope& operator=(const MetaRenderScope&) = delete;

private:
    GfxDevice& m_Device;
    RenderTexture* m_Texture;
    bool m_BeganFrame = false;
    bool m_SRGB = false;
    DeviceMatricesState m_Matrices;
};

bool HasUsableDevice()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    return device != nullptr && device->GetRenderer() != ApiKindNone;
}

// The flags decide, not the mode: one emission bit is enough for half floats at 8 bytes a texel.
// RenderGIAlbedo handles its result as 4-byte texels, so it expects flags without those bits.
int32_t ImageFormatFor(int32_t flags)
{
    return (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? kTexFormatRGBAHalf : kTexFormatARGB32;
}

// The image of one render, in the format the flags choose.
bool RenderImage(int32_t mode, int32_t width, int32_t height, const GIRenderEntries& entries, int32_t flags, bool swapToRGBA, std::vector<uint8_t>& pixels,
                 int32_t& texelBytes)
{
    const int32_t format = ImageFormatFor(flags);
    texelBytes = format == kTexFormatRGBAHalf ? 8 : 4;
    pixels.assign(size_t(width) * size_t(height) * size_t(texelBytes), 0);
    ImageReference image;
    // The image only points at the vector's storage, so pixels must not be resized while it is in
    // use. A 64 x 32 half-float image has rows of 512 bytes and 16384 bytes in all.
    InitImageReference(image, width, height, width * texelBytes, format, pixels.data());
    return image.HasPixels() && RenderMetaPassToImage(mode, entries, flags, image, swapToRGBA);
}
}

void CollectMetaDrawItems(const MeshRenderer& renderer, dynamic_array<GIMetaDrawItem>& items)
{
    const StaticBatchInfo& batch = renderer.GetRendererData().staticBatchInfo;
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        // Materials beyond the batch's sub-mesh count share the last one: with firstSubMesh 5, two
        // sub-meshes and three materials, the items draw sub-meshes 5, 6 and 6. With a count of 0
        // each material takes its own index.
        const int32_t slot = batch.subMeshCount != 0 ? std::min<int32_t>(i, int32_t(batch.subMeshCount) - 1) : i;
        GIMetaDrawItem item;
        item.material = dynamic_cast<Material*>(InstanceIdToObject(renderer.GetMaterialID(i)));
        item.subMesh = int32_t(batch.firstSubMesh) + slot;
        items.push_back(item);
    }
}

// The black flag overrules the rest. With the baked bit requested, lightmap flags 2 draw and 6 do
// not; with only the realtime bit requested, 2 does not draw either.
bool MetaPassDrawsEmission(int32_t passFlags, uint32_t lightmapFlags)
{
    if ((lightmapFlags & kLightmapFlagEmissiveIsBlack) != 0)
        return false;
    return ((passFlags & kGIMetaRealtimeEmission) != 0 && (lightmapFlags & kLightmapFlagRealtimeEmissive) != 0) ||
           ((passFlags & kGIMetaBakedEmission) != 0 && (lightmapFlags & kLightmapFlagBakedEmissive) != 0);
}

int32_t FindMetaPass(const Material* material)
{
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    const int32_t index = ActiveSubShader(material);
    if (runtime == nullptr || index < 0)
        return -1;
    const SubShader& active = *runtime->subShaders[size_t(index)];
    // Searches from the end, so the last matching pass wins. The decrement in the condition lets
    // the unsigned index reach 0 and stop there without wrapping inside the body.
    for (size_t i = active.passes.size(); i-- > 0;)
        if (active.passes[i] != nullptr && active.passes[i]->state.lightMode == kMetaLightModeIndex)
            return int32_t(i);
    return -1;
}

void DrawMetaPass(int32_t flags, const GIRenderEntries& entries, int32_t mode)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    ShaderPassContext* passContext = GetSharedPassContext();
    if (device == nullptr || passContext == nullptr)
        return;
    const MetaPassNames& names = GetMetaPassNames();
    ShaderPropertySheet& globals = passContext->properties;
    // x selects the first lightmap UVs, y the other set; exactly one of them is 1.
    globals.SetVector(names.vertexControl, (flags & kGIMetaFirstLightmapUVs) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    // Mode 0 outputs albedo whatever the flags say; in mode 1 albedo needs its own flag.
    const float albedo = (flags & kGIMetaAlbedo) != 0 || mode == 0 ? 1.0f : 0.0f;
    const float emission = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f;
    globals.SetVector(names.fragmentControl, Vector4f(albedo, emission, 0, 0));
    const LightmapSettings* lighting = GetLightmapSettingsPtr();
    const float boost = lighting != nullptr ? lighting->m_GISettings.m_AlbedoBoost : 1.0f;
    // Inverse of the boost: 2 gives 0.5, and without lightmap settings the factor is 1.
    globals.SetFloat(names.oneOverOutputBoost, 1.0f / boost);
    // Just under 1, so full albedo still leaves some light out of each bounce.
    globals.SetFloat(names.maxOutputValue, 0.97f);
    globals.SetFloat(names.useLinearSpace, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);

    const Fallback fallback = FindFallback();
    for (const GIRenderEntry& entry : entries)
        DrawEntry(entry, flags, mode, fallback, *passContext, *device);

    // Zeroed so that later draws using the same shared context find neither a UV set nor an output
    // selected.
    globals.SetVector(names.vertexControl, Vector4f(0, 0, 0, 0));
    globals.SetVector(names.fragmentControl, Vector4f(0, 0, 0, 0));
}

// Draws twice, filled and then as wireframe, and reads back before the scope closes. False means
// no device, pool, texture or read-back. The image keeps the format its caller chose, whatever the
// texture's own.
bool RenderMetaPassToImage(int32_t mode, const GIRenderEntries& entries, int32_t flags, ImageReference& image, bool swapToRGBA)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (device == nullptr || pool == nullptr)
        return false;
    const bool albedo = mode == 0;
    RenderTexture* texture = pool->GetTemporarySimple(image.width, image.height, 0, albedo ? kMetaTargetARGB32 : kMetaTargetARGBHalf,
                                                      albedo ? kReadWriteSRGB : kReadWriteLinear, 0, 1, 0);
    if (texture == nullptr)
        return false;
    bool readBack = false;
    {
        MetaRenderScope scope(*device, texture);
        // Only the albedo target was created for sRGB writes; emission stays linear, in half
        // floats so values above 1 survive.
        device->EnableSRGBOutput(albedo);
        RenderTexture::SetActive(texture, 0, -1, 0);
        device->ClearTargets(kGfxClearAll, albedo ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        Matrix4x4f projection;
        // Maps the unit square of lightmap UVs to the whole target: 0.25 lands at -0.5 in clip
        // space, a quarter of the way across.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->LoadProjectionMatrix(projection);
        device->LoadViewMatrix(identity);
        device->LoadWorldMatrix(identity);

        DrawMetaPass(flags, entries, mode);
        // Thin charts can fall between the samples of filled triangles; their edges still cover
        // texels when drawn as lines.
        const bool wireframe = device->IsWireframeEnabled();
        device->EnableWireframe(true);
        DrawMetaPass(flags, entries, mode);
        device->EnableWireframe(wireframe);

        // The texture must still be active and held here; the end of the scope releases it.
        readBack = device->ReadPixelsIntoImage(image, 0, 0, image.width, image.height, 0, 0);
    }
    if (swapToRGBA && image.format == kTexFormatARGB32)
    {
        for (int32_t y = 0; y < image.height; ++y)
        {
            uint8_t* row = image.Row(y);
            // Turns A R G B bytes into R G B A: 255 10 20 30 becomes 10 20 30 255.
            for (int32_t x = 0; x < image.width; ++x)
                std::rotate(row + x * 4, row + x * 4 + 1, row + x * 4 + 4);
        }
    }
    return readBack;
}

bool RenderGIAlbedo(int32_t width, int32_t height, const GIRenderEntries& entries, uint8_t* output, int32_t downsampleCount, int32_t dilationPasses,
                    int32_t flags, bool dilate, const GIImage* chartMap)
{
    if (!HasUsableDevice())
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    std::vector<uint8_t> pixels;
    int32_t texelBytes = 0;
    // The swap to RGBA is asked for because the dilation takes its bytes in that order.
    if (!RenderImage(0, width, height, entries, flags, true, pixels, texelBytes))
        return false;
    if (dilate)
        return DilateAndDownsampleRGBA8(pixels.data(), width, height, downsampleCount, dilationPasses, output, chartMap);
    // Without dilation the downsample count and chart map are ignored, and output needs room for
    // the full width x height x 4 bytes.
    std::memcpy(output, pixels.data(), size_t(width) * size_t(height) * 4);
    return true;
}

bool RenderGIEmission(int32_t width, int32_t height, const GIRenderEntries& entries, uint8_t* output, int32_t downsampleCount, int32_t dilationPasses,
                      int32_t flags, bool dilate, const GIImage* chartMap)
{
    std::vector<uint8_t> pixels;
    int32_t texelBytes = 0;
    if (!RenderImage(1, width, height, entries, flags, false, pixels, texelBytes))
        return false;
    // Flags without an emission bit made an ARGB32 image, which cannot be read as half floats, so
    // the call fails and output is untouched.
    if (texelBytes != 8)
        return false;
    if (dilate)
        return DilateAndDownsampleRGBAHalf(reinterpret_cast<const uint16_t*>(pixels.data()), width, height, downsampleCount, dilationPasses,
                                           reinterpret_cast<uint16_t*>(output), chartMap);
    std::memcpy(output, pixels.data(), size_t(width) * size_t(height) * 8);
    return true;
}
