/*
 * Produces the environment light for GI as six square faces of linear RGBA floats, stored one
 * after another in the caller's array. The ambient mode picks the source: a skybox material drawn
 * on the graphics device and read back, three ambient colours spread over the faces, or one flat
 * colour. The first two pass an image per face through the same conversion to linear, while the
 * flat colour is written directly. Rendering borrows the shared device, so scope objects put its
 * state, the temporary target and the frame back on each way out.
 */
#include "Runtime/GI/Enlighten/GIEnvironmentCube.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Cameras/SkyboxRender.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The pass a six-sided sky draws each face with.
const int32_t kSixSidedPass[6] = {2, 3, 4, 5, 0, 1};
constexpr int32_t kRenderTextureARGBHalf = 2;
constexpr int32_t kRenderTextureARGB32 = 0;
constexpr int32_t kDepth24 = 2;

// Rows A, B, C of the face's basis; the face looks along -C.
Matrix4x4f FaceViewMatrix(int32_t face)
{
    Matrix4x4f view;
    // Only the upper 3 x 3 part is replaced, so there is no translation and the eye stays at the
    // origin for all six faces.
    view.SetIdentity();
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            view.Get(row, column) = kCubemapFaceBases[face][row][column];
    return view;
}

// Rounds to the nearest byte, so 0.5 becomes 128. The clamp is needed because converting an
// out-of-range float to a byte is undefined.
uint8_t ColorByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// What the skybox render changes on the device, put back on every path.
class DeviceStateScope
{
public:
    explicit DeviceStateScope(GfxDevice& device) : m_Device(device)
    {
        SaveDeviceMatrices(m_Matrices, device);
        m_Viewport = device.QueryViewportRect();
        m_Target = GetActiveRenderTexture();
        m_SRGB = device.IsSRGBOutputEnabled();
        m_InvertCulling = device.IsInvertCulling();
        const LightingBuiltins& names = GetLightingBuiltins();
        m_LightPosition = device.GetBuiltinParams().vectors[names.worldSpaceLightPos0];
        m_LightColor = device.GetBuiltinParams().vectors[names.lightColor0];
    }
    // The target is set before the sRGB flag, viewport and matrices, so whatever the target switch
    // does to those is overwritten by the saved values.
    ~DeviceStateScope()
    {
        const LightingBuiltins& names = GetLightingBuiltins();
        WriteBuiltinVector(m_Device.GetBuiltinParams(), names.worldSpaceLightPos0, m_LightPosition);
        WriteBuiltinVector(m_Device.GetBuiltinParams(), names.lightColor0, m_LightColor);
        m_Device.SetInvertCulling(m_InvertCulling);
        RenderTexture::SetActive(m_Target);
        m_Device.EnableSRGBOutput(m_SRGB);
        m_Device.SetViewportRect(m_Viewport);
        RestoreDeviceMatrices(m_Matrices);
    }
    DeviceStateScope(const DeviceStateScope&) = delete;
    DeviceStateScope& operator=(const DeviceStateScope&) = delete;

private:
    GfxDevice& m_Device;
    DeviceMatricesState m_Matrices;
    RectInt m_Viewport;
    RenderTexture* m_Target = nullptr;
    bool m_SRGB = false;
    bool m_InvertCulling = false;
    Vector4f m_LightPosition;
    Vector4f m_LightColor;
};

// The frame the skybox render began, ended when it goes.
class FrameScope
{
public:
    explicit FrameScope(GfxDevice& device) : m_Device(device)
    {
        // When the caller is already inside a frame this scope leaves it alone; m_Began keeps the
        // destructor from ending a frame it did not start.
        if (!device.IsInsideFrame())
        {
            device.StartFrame();
            m_Began = true;
        }
    }
    ~FrameScope()
    {
        if (m_Began)
            m_Device.FinishFrame();
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Began = false;
};

// Hands a pooled texture back on scope exit. It accepts null, so a refused request can be wrapped
// first and tested afterwards, and it looks the pool up again on release because the pool may be
// gone by then.
class TemporaryTextureScope
{
public:
    explicit TemporaryTextureScope(RenderTexture* texture) : m_Texture(texture) {}
    ~TemporaryTextureScope()
    {
        if (m_Texture != nullptr)
            if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
                pool->ReleaseTemporary(m_Texture);
    }
    TemporaryTextureScope(const TemporaryTextureScope&) = delete;
    TemporaryTextureScope& operator=(const TemporaryTextureScope&) = delete;
    RenderTexture* Get() const { return m_Texture; }

private:
    RenderTexture* m_Texture;
};

// Draws the sky once per face into one n x n target, reads it back and converts it into output.
// The failure returns all come before the face loop, so on false the output is untouched.
bool RenderSkyboxFaces(uint32_t n, float* output, Material& skybox, float intensity)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (device == nullptr || pool == nullptr)
        return false;
    // The declaration order of the three scopes matters: they unwind in reverse, so the device
    // state is restored first, then the target is released when it is no longer the active one,
    // and the frame ends last.
    FrameScope frame(*device);
    if (!device->IsDeviceUsable())
        return false;
    // Half floats keep sky values above 1, which the 8-bit fallback cannot hold. The read-back
    // image is full float in the first case, so n = 16 needs 4096 bytes against 1024.
    const bool halfFloat = HasRenderTextureNative(GetGraphicsCaps(), kRenderTextureARGBHalf);
    TemporaryTextureScope target(pool->GetTemporarySimple(int32_t(n), int32_t(n), kDepth24, halfFloat ? kRenderTextureARGBHalf : kRenderTextureARGB32, 0, 0, 1,
                                                          0));
    if (target.Get() == nullptr)
        return false;
    const int32_t imageFormat = halfFloat ? kTexFormatARGBFloat : kTexFormatARGB32;
    const int32_t texelBytes = halfFloat ? 16 : 4;
    std::vector<uint8_t> pixels(size_t(n) * n * size_t(texelBytes));
    ImageReference image;
    InitImageReference(image, int32_t(n), int32_t(n), int32_t(n) * texelBytes, imageFormat, pixels.data());

    DeviceStateScope state(*device);
    RenderTexture::SetActive(target.Get());
    device->SetInvertCulling(true);
    Matrix4x4f projection;
    // A 90 degree view with aspect 1 covers exactly one cube face, so the six views meet at their
    // edges without gap or overlap.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device->LoadProjectionMatrix(projection);

    Vector3f sunDirection(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettingsPtr();
    // With no sun set, or an id that is not a Light, the default direction above is kept;
    // otherwise the sun's transform rotates it.
    if (Light* sun = settings != nullptr && settings->m_Sun != 0 ? dynamic_cast<Light*>(InstanceIdToObject(settings->m_Sun)) : nullptr)
    {
        Transform* transform = sun->GetLightTransform();
        if (transform == nullptr || transform->GetHierarchyUnsynced() == nullptr)
        {
            WarningStringObject("Transform hierarchy isn't initialized yet, ProcessSkybox will not render the skybox.",
                                transform != nullptr ? transform->GetInstanceID() : 0);
            return false;
        }
        sunDirection = transform->TransformDirection(sunDirection);
    }
    const LightingBuiltins& names = GetLightingBuiltins();
    WriteBuiltinVector(device->GetBuiltinParams(), names.worldSpaceLightPos0, Vector4f(sunDirection.x, sunDirection.y, sunDirection.z, 0.0f));
    // A sky shader still gets the sun's direction, but one that scales its sun by this colour adds
    // nothing.
    WriteBuiltinVector(device->GetBuiltinParams(), names.lightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    // Tells the conversion whether the values read back are gamma encoded or already linear.
    const bool gammaSource = target.Get()->IsSRGB() || GetActiveColorSpace() == kGammaColorSpace;
    // A material with exactly six passes is taken as one pass per face, so face 0 uses pass 2 and
    // face 4 uses pass 0. Other materials draw the whole sky for each view.
    const bool sixSided = skybox.GetPassCount() == 6;
    ShaderPassContext* passContext = GetSharedPassContext();
    const bool flip = !GetGraphicsCaps().glConventions;
    const EnvironmentConversion record{output, intensity};
    Matrix4x4f world;
    world.SetIdentity();
    for (int32_t face = 0; face < 6; ++face)
    {
        device->LoadViewMatrix(FaceViewMatrix(face));
        device->LoadWorldMatrix(world);
        device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        if (passContext != nullptr)
        {
            if (sixSided)
                DrawSkyboxFace(skybox, kSixSidedPass[face], *passContext, *device);
            else
                DrawSkybox(skybox, *passContext, *device);
        }
        // The pixel buffer is shared by all faces, so without clearing it a failed read would
        // repeat the previous face. The face becomes black and the loop goes on.
        if (!device->ReadPixelsIntoImage(image, 0, 0, int32_t(n), int32_t(n), 0, 0))
            std::memset(pixels.data(), 0, pixels.size());
        if (flip)
            FlipImageVertically(image);
        ConvertFaceToLinear(record, image, face, gammaSource);
    }
    return true;
}

// Adapts ProcessSkyboxForGI, which takes its arguments in the other order, to the service
// callback.
bool ProcessSkyboxStep(float* faces, uint32_t resolution)
{
    return ProcessSkyboxForGI(resolution, faces);
}
}

// Output must hold n * n * 6 * 4 floats. A failed sky render is returned as false and does not
// fall back to a colour, whereas mode 0 without a material does end in the flat sky colour. The
// ambient intensity is applied to the rendered sky alone.
bool ProcessSkyboxForGI(uint32_t n, float* output)
{
    if (output == nullptr || n == 0)
        return false;
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return false;
    Material* skybox = settings->m_SkyboxMaterial != 0 ? dynamic_cast<Material*>(InstanceIdToObject(settings->m_SkyboxMaterial)) : nullptr;
    if (settings->m_AmbientMode == 0 && skybox != nullptr)
        return RenderSkyboxFaces(n, output, *skybox, settings->m_AmbientIntensity);
    if (settings->m_AmbientMode == 1)
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        const ColorRGBAf& equator = settings->m_AmbientEquatorColor;
        const ColorRGBAf& ground = settings->m_AmbientGroundColor;
        // Face 2 takes the sky colour, face 3 the ground and the four side faces the equator.
        const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
        // These colours pass through bytes, so they are clamped to 1 and rounded to steps of
        // 1/255, unlike the flat colour, which stays in float.
        std::vector<uint8_t> pixels(size_t(n) * n * 4);
        ImageReference image;
        InitImageReference(image, int32_t(n), int32_t(n), int32_t(n) * 4, kTexFormatARGB32, pixels.data());
        const EnvironmentConversion record{output, 1.0f};
        for (int32_t face = 0; face < 6; ++face)
        {
            const ColorRGBAf& c = *faces[face];
            ClearImage(image, ColorRGBA32(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)), 3u);
            ConvertFaceToLinear(record, image, face, true);
        }
        return true;
    }
    FillCubeWithColor(settings->m_AmbientSkyColor, n, output);
    return true;
}

// Writes one face at its place in the cube and leaves output alone for other image formats. The
// offset comes from the image size, so all faces must share it: with 16 x 16 images face 2 starts
// at float 2 * 256 * 4 = 2048.
void ConvertFaceToLinear(const EnvironmentConversion& record, const ImageReference& image, int32_t face, bool gammaSource)
{
    if (image.format != kTexFormatARGBFloat && image.format != kTexFormatARGB32)
        return;
    const bool bytes = image.format == kTexFormatARGB32;
    const size_t faceTexels = size_t(image.width) * size_t(image.height);
    float* out = record.output + size_t(face) * faceTexels * 4;
    const float c = record.intensity;
    for (int32_t y = 0; y < image.height; ++y)
    {
        const uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < image.width; ++x)
        {
            float rgb[3];
            if (bytes)
            {
                // Alpha comes first in both formats, so the colour starts at byte 1 here and at
                // byte 4 in the float case. The source alpha is ignored.
                for (int i = 0; i < 3; ++i)
                    rgb[i] = float(row[x * 4 + 1 + i]) / 255.0f;
            }
            else
            {
                std::memcpy(rgb, row + size_t(x) * 16 + 4, sizeof(rgb));
            }
            // Intensity is applied to gamma-encoded values in both cases, so linear input is
            // encoded first. The effect in linear light is therefore stronger than the factor: on
            // an sRGB curve, 0.25 doubled to 0.5 goes from about 0.051 to 0.214.
            for (int i = 0; i < 3; ++i)
                out[i] = gammaSource ? GammaToLinearSpace(c * rgb[i]) : GammaToLinearSpace(c * LinearToGammaSpace(rgb[i]));
            out[3] = 1.0f;
            out += 4;
        }
    }
}

// The colour is taken as gamma encoded, but its alpha is copied as it is, where
// ConvertFaceToLinear writes 1. For n = 4 this fills 96 texels, or 384 floats.
void FillCubeWithColor(const ColorRGBAf& color, uint32_t n, float* output)
{
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a};
    const size_t texels = size_t(n) * n * 6;
    for (size_t i = 0; i < texels; ++i)
        std::memcpy(output + i * 4, linear, sizeof(linear));
}

// Has to run before GI first calls through processSkybox, as this assignment is what connects that
// pointer to the code above.
void InstallEnvironmentServices()
{
    GetRealtimeGIServices().processSkybox = &ProcessSkyboxStep;
}
