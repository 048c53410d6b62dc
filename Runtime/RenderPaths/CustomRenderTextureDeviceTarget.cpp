/*
 * Carries out the drawing steps of custom render textures on the graphics device and keeps a
 * hidden second texture for each double-buffered one. PrepareTextures comes first, so that the
 * textures exist when SetActive binds one of them. SetActive records the target, face and slice
 * that BlitInitialization later draws to, and ApplyPass decides whether the following
 * DrawNullGeometryTriangles draws at all. The state's textures and materials are looked up by
 * instance ID at each use, so a destroyed one is noticed instead of leaving a stale pointer.
 */
#include "Runtime/RenderPaths/CustomRenderTextureDeviceTarget.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/RenderPaths/TextureCopies.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace orvan::crt
{
namespace
{
constexpr uint32_t kCrtHiddenObjectFlags = 0x3D;
const char* const kCrtBlitShaderName = "Hidden/BlitCopy";
const char* const kCrtNoBlitShaderText = "Custom render textures cannot be initialised from a texture: the shader \"Hidden/BlitCopy\" is not loaded.";

FastPropertyName CrtPropertyName(const char* name)
{
    FastPropertyName handle;
    InitFastPropertyName(handle, name);
    return handle;
}

// An ID of 0 stands for no material; an object of another type gives null too.
Material* CrtMaterial(int32_t instanceID) { return instanceID != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(instanceID)) : nullptr; }

// The second texture has to match the texture in everything a copy between them depends on.
bool CrtSecondMatches(const RenderTexture& texture, const RenderTexture& second)
{
    const RenderTextureDesc& a = texture.GetDesc();
    const RenderTextureDesc& b = second.GetDesc();
    // Only these flags are compared, so a difference in any other flag does not cause the second
    // texture to be rebuilt.
    constexpr uint32_t kCompared = kRTFlagMipMap | kRTFlagAutoGenerateMips | kRTFlagSRGB;
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth && a.colorFormat == b.colorFormat &&
           a.dimension == b.dimension && a.depthFormat == b.depthFormat && (a.flags & kCompared) == (b.flags & kCompared);
}
} // namespace

CustomRenderTextureDeviceTarget::CustomRenderTextureDeviceTarget(GfxDevice& device) : m_Device(device) {}

CustomRenderTextureDeviceTarget::~CustomRenderTextureDeviceTarget()
{
    // ReleaseSecond erases the entry it is given, so taking the first one again and again empties
    // the map without holding an iterator across an erase.
    while (!m_Seconds.empty())
        ReleaseSecond(m_Seconds.begin()->first);
}

RenderTexture* CustomRenderTextureDeviceTarget::TextureOf(const CustomRenderTextureState& texture) const
{
    return dynamic_object_cast<RenderTexture>(InstanceIdToObject(texture.instanceID));
}

// Null when there is no entry, and also when the entry remains but its texture has been destroyed;
// PrepareTextures then makes a new one and overwrites the entry.
RenderTexture* CustomRenderTextureDeviceTarget::SecondTextureOf(int32_t instanceID) const
{
    const auto found = m_Seconds.find(instanceID);
    return found != m_Seconds.end() ? dynamic_object_cast<RenderTexture>(InstanceIdToObject(found->second)) : nullptr;
}

// The entry is erased even if the texture itself is already gone.
void CustomRenderTextureDeviceTarget::ReleaseSecond(int32_t instanceID)
{
    const auto found = m_Seconds.find(instanceID);
    if (found == m_Seconds.end())
        return;
    if (Object* second = InstanceIdToObject(found->second))
        DeleteObject(second);
    m_Seconds.erase(found);
}

// Brings the second texture in line with the state: released when double buffering is off or its
// description differs, created when it is wanted and missing. If the main texture grows from 256
// to 512, the 256 second fails the match, is deleted and is replaced by one of 512.
void CustomRenderTextureDeviceTarget::PrepareTextures(CustomRenderTextureState& state)
{
    RenderTexture* texture = TextureOf(state);
    if (texture == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    RenderTexture* second = SecondTextureOf(state.instanceID);
    if (second != nullptr && (!state.doubleBuffered || !CrtSecondMatches(*texture, *second)))
    {
        ReleaseSecond(state.instanceID);
        second = nullptr;
    }
    if (!state.doubleBuffered || second != nullptr)
        return;
    // The settings copied below are the ones CrtSecondMatches compares, and the two lists have to
    // stay equal. A setting compared but not copied could force a rebuild at each call; one copied
    // but not compared would go stale unnoticed.
    second = CreateObject<RenderTexture>();
    second->SetHideFlags(kCrtHiddenObjectFlags);
    second->SetName(SecondTextureName(texture->GetName()).c_str());
    const RenderTextureDesc& desc = texture->GetDesc();
    second->SetWidth(desc.width);
    second->SetHeight(desc.height);
    second->SetVolumeDepth(desc.volumeDepth);
    second->SetColorFormat(desc.colorFormat);
    second->SetDepthFormat(desc.depthFormat);
    second->SetDimension(desc.dimension);
    second->SetMipMap((desc.flags & kRTFlagMipMap) != 0);
    second->SetAutoGenerateMips((desc.flags & kRTFlagAutoGenerateMips) != 0);
    second->SetSRGBReadWrite((desc.flags & kRTFlagSRGB) != 0);
    second->Create();
    m_Seconds[state.instanceID] = second->GetInstanceID();
}

void CustomRenderTextureDeviceTarget::SetActive(CustomRenderTextureState& state, bool second, int32_t faceOrSlice)
{
    // Just the first call since the last restore records the outer target, so a run of calls over
    // several faces or zones still returns to it.
    if (!m_PreviousKnown)
    {
        m_PreviousTarget = GetActiveRenderTexture();
        m_PreviousKnown = true;
    }
    RenderTexture* target = second ? SecondTextureOf(state.instanceID) : TextureOf(state);
    // Falls back to the main texture when there is no second one.
    if (target == nullptr)
        target = TextureOf(state);
    m_CurrentTarget = target;
    // The one index means a face or a slice depending on the shape: 3 gives face 3 and slice 0 for
    // a cube, face -1 and slice 3 for a 3D texture, and face -1 and slice 0 otherwise.
    m_CurrentFace = state.shape == TextureShape::kCube ? faceOrSlice : -1;
    m_CurrentSlice = state.shape == TextureShape::k3D ? faceOrSlice : 0;
    RenderTexture::SetActive(target, 0, m_CurrentFace, m_CurrentSlice);
    m_Device.SetViewportRect(RectInt{0, 0, state.size.width, state.size.height});
}

// Without a SetActive before it, this binds no texture. Dropping the flag lets the next SetActive
// record a new outer target.
void CustomRenderTextureDeviceTarget::RestorePreviousTarget()
{
    RenderTexture::SetActive(m_PreviousKnown ? m_PreviousTarget : nullptr, 0, -1, 0);
    m_PreviousKnown = false;
    m_PreviousTarget = nullptr;
    m_CurrentTarget = nullptr;
}

void CustomRenderTextureDeviceTarget::CopySecondIntoTexture(CustomRenderTextureState& state)
{
    RenderTexture* second = SecondTextureOf(state.instanceID);
    RenderTexture* texture = TextureOf(state);
    if (second != nullptr && texture != nullptr)
        CopyTexture(second, texture);
}

// Acts on whatever target is bound, so SetActive has to come first.
void CustomRenderTextureDeviceTarget::ClearColor(const ColorRGBAf& color) { ClearRenderTarget(m_Device, 1, color, 1.0f, 0, m_Context); }

// Fills the target recorded by SetActive, either with the state's own initialization material or
// with a texture multiplied in by the shared blit material and its colour.
void CustomRenderTextureDeviceTarget::BlitInitialization(CustomRenderTextureState& state, const Vector4f& parameters, const Vector4f& info)
{
    if (state.initializationSource == InitializationSource::kMaterial)
    {
        Material* material = CrtMaterial(state.initializationMaterialInstanceID);
        // A missing material leaves the target as it was; there is no fallback to the texture
        // route.
        if (material == nullptr)
            return;
        material->SetVector(CrtPropertyName(kParametersName), parameters);
        material->SetVector(CrtPropertyName(kInfoName), info);
        BlitWithMaterial(m_Context, nullptr, m_CurrentTarget, m_CurrentSlice, *material, -1, kBlitBindTarget, m_CurrentFace, Vector2f(1, 1),
            Vector2f(0, 0));
        return;
    }
    // Made on first use and kept by ID for all textures, so it is created again if it has been
    // destroyed since.
    Material* blit = CrtMaterial(m_BlitMaterialID);
    if (blit == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kCrtBlitShaderName) : nullptr;
        blit = shader != nullptr ? CreateMaterialForShader(shader, kCrtHiddenObjectFlags) : nullptr;
        if (blit == nullptr)
        {
            // Logged once, as each further initialization from a texture would run into the same
            // missing material.
            LogMessageOnce(kCrtNoBlitShaderText, kError, 0);
            return;
        }
        m_BlitMaterialID = blit->GetInstanceID();
    }
    Texture* source = dynamic_object_cast<Texture>(InstanceIdToObject(state.initializationTextureInstanceID));
    blit->SetColor(CrtPropertyName("_Color"), state.initializationColor);
    blit->SetTexture(CrtPropertyName("_MainTex"), source);
    BlitWithMaterial(m_Context, source, m_CurrentTarget, m_CurrentSlice, *blit, -1, kBlitBindTarget, m_CurrentFace, Vector2f(1, 1),
        Vector2f(0, 0));
}

void CustomRenderTextureDeviceTarget::SetViewport(int32_t width, int32_t height) { m_Device.SetViewportRect(RectInt{0, 0, width, height}); }

// Does nothing when the state has no update material, as do the other material setters below. The
// value is written to the material itself, not to a per-draw sheet.
void CustomRenderTextureDeviceTarget::SetMaterialVector(CustomRenderTextureState& state, const char* name, const Vector4f& value)
{
    if (Material* material = CrtMaterial(state.materialInstanceID))
        material->SetVector(CrtPropertyName(name), value);
}

void CustomRenderTextureDeviceTarget::SetMaterialVectorArray(CustomRenderTextureState& state, const char* name, const Vector4f* values, uint32_t count)
{
    if (Material* material = CrtMaterial(state.materialInstanceID))
        material->SetVectorArray(CrtPropertyName(name), values, int(count));
}

void CustomRenderTextureDeviceTarget::SetMaterialFloatArray(CustomRenderTextureState& state, const char* name, const float* values, uint32_t count)
{
    if (Material* material = CrtMaterial(state.materialInstanceID))
        material->SetFloatArray(CrtPropertyName(name), values, int(count));
}

void CustomRenderTextureDeviceTarget::SetSelfTexture(CustomRenderTextureState& state, const char* name, bool self)
{
    // False writes null instead of skipping the call, because the material would otherwise keep
    // the texture bound by an earlier call.
    if (Material* material = CrtMaterial(state.materialInstanceID))
        material->SetTexture(CrtPropertyName(name), self ? TextureOf(state) : nullptr);
}

// The state object is built once and reused. With the test always passing and writes off, depth
// neither hides a zone nor is changed by it.
void CustomRenderTextureDeviceTarget::SetDepthState()
{
    if (m_DepthState == nullptr)
    {
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncAlways;
        m_DepthState = m_Device.MakeDepthStateObject(depth);
    }
    m_Device.ApplyDepthState(m_DepthState);
}

void CustomRenderTextureDeviceTarget::ApplyPass(CustomRenderTextureState& state, int32_t pass)
{
    Material* material = CrtMaterial(state.materialInstanceID);
    // The index is checked before the pass is applied, and -1 from the call counts as failure. The
    // result is kept for the draw that follows.
    m_PassApplied = material != nullptr && pass >= 0 && pass < material->GetPassCount() && ApplyMaterialPass(material, pass, &m_Context, 0) != -1;
}

void CustomRenderTextureDeviceTarget::DrawNullGeometryTriangles(uint32_t vertexCount)
{
    // Drawing without an applied pass would use whatever shader state was left on the device. No
    // vertex data is supplied, so the shader has to work from the vertex index; 6 vertices make
    // two triangles.
    if (m_PassApplied)
        m_Device.DrawWithoutVertices(kPrimitiveTriangles, int(vertexCount), 1);
}
} // namespace orvan::crt
