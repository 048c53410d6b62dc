#include "Runtime/Cameras/SkyboxRender.h"

#include <algorithm>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Vertices as the buffers hold them: position, white colour, then the texture coordinates.
struct SkySphereVertex
{
    float position[3];
    uint8_t color[4];
    float uv[3];
};
static_assert(sizeof(SkySphereVertex) == 28);

struct SkyCubeVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(SkyCubeVertex) == 24);

// Camera events around the draw.
constexpr int kSkyboxEventBefore = 14;
constexpr int kSkyboxEventAfter = 15;
// The graphics capabilities define no depth factor of their own; 1 gives the depth offset 1e-6.
constexpr float kSkyboxDepthFactor = 1.0f;

struct SkyBuffers
{
    GfxBuffer* sphere = nullptr;
    int32_t sphereVertexCount = 0;
    MeshVertexFormat* sphereFormat = nullptr;
    GfxBuffer* cube = nullptr;
    MeshVertexFormat* cubeFormat = nullptr;
    // The device the buffers were made on.
    GfxDevice* device = nullptr;
    uint64_t deviceSerial = 0;
};
SkyBuffers s_Sky;
int32_t s_ReflectionProbeNesting = 0;

VertexChannelsInfo SkyLayout(int uvDimension)
{
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat, uint8_t(uvDimension)};
    return layout;
}

GfxBuffer* UploadVertices(GfxDevice& device, const void* data, size_t bytes)
{
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    if (buffer != nullptr)
        device.FillNewGpuBuffer(buffer, data, 0);
    return buffer;
}

void ReleaseSkyboxBuffersAtCleanup() { ReleaseSkyboxBuffers(); }

// Buffers of another device are not this device's to draw or delete.
void ForgetBuffersOfOtherDevices(GfxDevice& device)
{
    // The engine's clean-up releases them while the device still exists.
    static bool s_CleanupRegistered = false;
    if (!s_CleanupRegistered)
    {
        s_CleanupRegistered = true;
        GetGlobalCallbacks().engineCleanupBegin.Register(&ReleaseSkyboxBuffersAtCleanup);
    }
    if (s_Sky.device != nullptr && (s_Sky.device != &device || s_Sky.deviceSerial != device.GetInstanceSerial()))
        s_Sky = SkyBuffers();
    s_Sky.device = &device;
    s_Sky.deviceSerial = device.GetInstanceSerial();
}

bool EnsureSphere(GfxDevice& device)
{
    if (s_Sky.sphere != nullptr)
        return true;
    const std::vector<Vector3f> positions = BuildSkyboxSphere();
    std::vector<SkySphereVertex> vertices(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3f& p = positions[i];
        vertices[i] = SkySphereVertex{{p.x, p.y, p.z}, {0xFF, 0xFF, 0xFF, 0xFF}, {p.x, p.y, p.z}};
    }
    s_Sky.sphere = UploadVertices(device, vertices.data(), vertices.size() * sizeof(SkySphereVertex));
    if (s_Sky.sphere == nullptr)
        return false;
    s_Sky.sphereVertexCount = int32_t(vertices.size());
    s_Sky.sphereFormat = GetMeshVertexFormatManager().GetFormat(SkyLayout(3));
    return true;
}

bool EnsureCube(GfxDevice& device)
{
    if (s_Sky.cube != nullptr)
        return true;
    const SkyboxCubeVertex* source = GetSkyboxCubeVertices();
    SkyCubeVertex vertices[kSkyboxCubeVertexCount];
    for (int i = 0; i < kSkyboxCubeVertexCount; ++i)
    {
        const SkyboxCubeVertex& v = source[i];
        vertices[i] = SkyCubeVertex{{v.position.x, v.position.y, v.position.z}, {0xFF, 0xFF, 0xFF, 0xFF}, {v.uv.x, v.uv.y}};
    }
    s_Sky.cube = UploadVertices(device, vertices, sizeof(vertices));
    if (s_Sky.cube == nullptr)
        return false;
    StaticVertexFormat& shared = GetStaticVertexFormatPositionColorUV();
    s_Sky.cubeFormat = shared.format != nullptr ? shared.format : GetMeshVertexFormatManager().GetFormat(SkyLayout(2));
    return true;
}

// One pass over the buffer; a pass that cannot be set draws nothing.
void DrawSkyPass(Material& material, int32_t pass, int32_t subShader, GfxBuffer* buffer, MeshVertexFormat* format, int stride, uint32_t firstVertex,
    uint32_t vertexCount, ShaderPassContext& passContext, GfxDevice& device)
{
    const int32_t channels = ApplyMaterialPass(&material, pass, &passContext, subShader);
    if (channels == -1)
        return;
    VertexDeclaration* declaration = VertexFormatGetDeclaration(format, device, uint32_t(channels));
    if (declaration == nullptr)
        return;
    DrawRangeRecord range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    device.DrawGeometry(nullptr, 0, &buffer, &stride, 1, &range, 1, declaration);
}

bool DrawsSkyPass(const Pass& pass)
{
    return pass.state.lightMode == 0 || pass.state.lightMode == 1 || pass.state.lightMode == 4;
}
}

LightSharedSettings* FindSkyboxSun()
{
    if (RenderSettings* settings = GetRenderSettingsPtr(); settings != nullptr && settings->m_Sun != 0)
    {
        if (Light* light = dynamic_cast<Light*>(InstanceIdToObject(settings->m_Sun)); light != nullptr && light->GetLightSettings() != nullptr)
            return light->GetLightSettings();
    }
    LightManager* manager = GetLightManager();
    return manager != nullptr ? FindMainDirectionalLight(*manager, false) : nullptr;
}

void SetupSkyboxSun(const Camera&, ShaderPassContext&, GfxDevice& device)
{
    // One scene at a time here, so the camera's scene mask picks no other sun.
    const LightSharedSettings* sun = FindSkyboxSun();
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f direction(0.0f, 0.0f, -1.0f, 0.0f);
    if (sun != nullptr)
    {
        if (s_ReflectionProbeNesting == 0)
        {
            const ColorRGBAf& c = sun->description.color;
            color = Vector4f(c.r, c.g, c.b, c.a);
        }
        const Vector3f d = Normalize(-sun->GetForwardAxis());
        direction = Vector4f(d.x, d.y, d.z, 0.0f);
    }
    const LightingBuiltins& names = GetLightingBuiltins();
    BuiltinShaderParams& params = device.GetBuiltinParams();
    WriteBuiltinVector(params, names.lightColor0, color);
    WriteBuiltinVector(params, names.worldSpaceLightPos0, direction);
    WriteBuiltinVector(params, names.vertexLightParams, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    for (int i = 0; i < kSHShaderVectorCount; ++i)
        WriteBuiltinVector(params, names.sh[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void RenderSkybox(Material* material, Camera& camera, ShaderPassContext& passContext, GfxDevice& device)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShaderOrDefault();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return;
    ForgetBuffersOfOtherDevices(device);

    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    Matrix4x4f world;
    world.SetScale(Vector3f(1.0f, 1.0f, 1.0f) * (10.0f * camera.GetFar()));
    const Vector3f position = camera.GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    const float nearPlane = camera.GetNear() * 0.01f;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection = camera.GetProjectionMatrixWithNear(nearPlane);
    device.LoadProjectionMatrix(MakeSkyboxProjection(projection, nearPlane, kSkyboxDepthFactor * 1e-6f));
    // The view stays; loading it again makes the device combine it with the new projection.
    device.LoadViewMatrix(saved.view);
    device.LoadWorldMatrix(world);
    SetupSkyboxSun(camera, passContext, device);

    const int32_t subShader = std::min<int32_t>(std::max<int32_t>(runtime->activeSubShader, 0), int32_t(runtime->subShaders.size()) - 1);
    const SubShader& active = *runtime->subShaders[size_t(subShader)];
    if (material->GetPassCount() == 6 && active.passes.size() == 6)
    {
        if (EnsureCube(device))
            for (int32_t face = 0; face < 6; ++face)
                DrawSkyPass(*material, face, subShader, s_Sky.cube, s_Sky.cubeFormat, int(sizeof(SkyCubeVertex)), uint32_t(face * 6), 6, passContext,
                    device);
    }
    else if (EnsureSphere(device))
    {
        for (size_t pass = 0; pass < active.passes.size(); ++pass)
            if (active.passes[pass] != nullptr && DrawsSkyPass(*active.passes[pass]))
                DrawSkyPass(*material, int32_t(pass), subShader, s_Sky.sphere, s_Sky.sphereFormat, int(sizeof(SkySphereVertex)), 0,
                    uint32_t(s_Sky.sphereVertexCount), passContext, device);
    }
    RestoreDeviceMatrices(saved);
}

namespace
{
const SubShader* ActiveSkySubShader(Material& material, int32_t& index)
{
    Shader* shader = material.GetShaderOrDefault();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return nullptr;
    index = std::min<int32_t>(std::max<int32_t>(runtime->activeSubShader, 0), int32_t(runtime->subShaders.size()) - 1);
    return runtime->subShaders[size_t(index)];
}
}

bool DrawSkyboxFace(Material& material, int32_t pass, ShaderPassContext& passContext, GfxDevice& device)
{
    int32_t subShader = 0;
    const SubShader* active = ActiveSkySubShader(material, subShader);
    if (active == nullptr || pass < 0 || pass >= 6 || size_t(pass) >= active->passes.size())
        return false;
    ForgetBuffersOfOtherDevices(device);
    if (!EnsureCube(device))
        return false;
    DrawSkyPass(material, pass, subShader, s_Sky.cube, s_Sky.cubeFormat, int(sizeof(SkyCubeVertex)), uint32_t(pass * 6), 6, passContext, device);
    return true;
}

bool DrawSkybox(Material& material, ShaderPassContext& passContext, GfxDevice& device)
{
    int32_t subShader = 0;
    const SubShader* active = ActiveSkySubShader(material, subShader);
    if (active == nullptr)
        return false;
    ForgetBuffersOfOtherDevices(device);
    if (!EnsureSphere(device))
        return false;
    for (size_t pass = 0; pass < active->passes.size(); ++pass)
        if (active->passes[pass] != nullptr && DrawsSkyPass(*active->passes[pass]))
            DrawSkyPass(material, int32_t(pass), subShader, s_Sky.sphere, s_Sky.sphereFormat, int(sizeof(SkySphereVertex)), 0,
                uint32_t(s_Sky.sphereVertexCount), passContext, device);
    return true;
}

void RenderCameraSkybox(Camera& camera, ShaderPassContext& passContext, GfxDevice& device)
{
    Material* material = GetSkyboxMaterial(camera);
    if (camera.GetClearFlags() != kCameraClearSkybox || material == nullptr)
        return;
    FireCameraEvent(camera, kSkyboxEventBefore, passContext, nullptr);
    RenderSkybox(material, camera, passContext, device);
    FireCameraEvent(camera, kSkyboxEventAfter, passContext, nullptr);
}

void ReleaseSkyboxBuffers()
{
    if (s_Sky.device != nullptr && IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDeviceInstance();
        if (&device == s_Sky.device && device.GetInstanceSerial() == s_Sky.deviceSerial)
        {
            if (s_Sky.sphere != nullptr)
                device.ReleaseGpuBuffer(s_Sky.sphere);
            if (s_Sky.cube != nullptr)
                device.ReleaseGpuBuffer(s_Sky.cube);
        }
    }
    s_Sky = SkyBuffers();
}

int32_t GetSkyboxSphereVertexCount() { return s_Sky.sphereVertexCount; }

void BeginReflectionProbeRender() { ++s_ReflectionProbeNesting; }
void EndReflectionProbeRender()
{
    if (s_ReflectionProbeNesting > 0)
        --s_ReflectionProbeNesting;
}
int32_t GetReflectionProbeRenderNesting() { return s_ReflectionProbeNesting; }
