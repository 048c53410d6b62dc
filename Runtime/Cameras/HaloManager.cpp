/*
 * Keeps a list of halos and draws those a camera can see in one triangle strip. Lights add, update
 * and remove halos by handle through a service table that is filled while the single manager
 * exists. RenderHalos refreshes the halo material, has CollectHalos copy the visible records into
 * batches, lets jobs write the vertices into one dynamic chunk, then draws it once. Records hold
 * raw Transform pointers, so change systems registered in the constructor update them when
 * transforms are replaced.
 */
#include "Runtime/Cameras/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/TransformSystemInterest.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeKinds.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// The float 0.333, not one third.
constexpr float kCentreOffset = 0.333f;
constexpr int32_t kHaloMinimumPassCount = 1;
constexpr int32_t kLightOwner = 1;

HaloManager* s_HaloManager = nullptr;

void OwnerKind0Replaced(const TransformAccess* transforms, uint32_t count)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->OnTransformsReplaced(0, transforms, count);
}

void OwnerKind1Replaced(const TransformAccess* transforms, uint32_t count)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->OnTransformsReplaced(1, transforms, count);
}

uint32_t AddLightHalo()
{
    // Real handles start at 1, so 0 tells the light that it has no halo.
    return s_HaloManager != nullptr ? uint32_t(s_HaloManager->AddHalo(kLightOwner)) : 0u;
}

void UpdateLightHalo(uint32_t handle, Transform& transform, ColorRGBA32 color, uint32_t layerBit, Light&, float size)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->UpdateHalo(int32_t(handle), &transform, color, layerBit, size);
}

void RemoveLightHalo(uint32_t handle)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->DeleteHalo(int32_t(handle));
}

void CreateManager(void*)
{
    s_HaloManager = ORVAN_NEW(HaloManager, kMemRenderer);
    LightHaloFlareServices& services = GetLightHaloFlareServices();
    services.addHalo = &AddLightHalo;
    services.updateHalo = &UpdateLightHalo;
    services.removeHalo = &RemoveLightHalo;
}

void DestroyManager(void*)
{
    // The entries are cleared before the manager is deleted, so a light cannot reach it through
    // the table afterwards.
    LightHaloFlareServices& services = GetLightHaloFlareServices();
    services.addHalo = nullptr;
    services.updateHalo = nullptr;
    services.removeHalo = nullptr;
    ORVAN_DELETE(s_HaloManager, kMemRenderer);
    s_HaloManager = nullptr;
}

RuntimeInitRegistration s_HaloManagerInit(&CreateManager, &DestroyManager, kRuntimeInitOrderDefault);

HaloVertex Vertex(const Vector3f& p, ColorRGBA32 color, float u, float v)
{
    return HaloVertex{p.x, p.y, p.z, color, u, v};
}

uint8_t GammaToLinearByte(uint8_t c)
{
    return FloatChannelToByte(GammaToLinearSpace(float(c) / 255.0f));
}

struct HaloJobData
{
    const HaloBatch* batches;
    HaloVertex* vertices;
    bool linear;
};

void WriteBatchJob(void* userData, uint32_t index)
{
    const HaloJobData& data = *static_cast<const HaloJobData*>(userData);
    // Each job writes its own slice. Counting the earlier batches as full is right because
    // CollectHalos opens a new batch only when the last one is full, so only the final batch can
    // be short.
    WriteHaloBatchVertices(data.batches[index], data.linear, data.vertices + size_t(index) * kHalosPerBatch * kHaloVertexCount);
}
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

HaloManager::HaloManager()
    : m_Halos(kMemRenderer)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        for (int kind = 0; kind < 2; ++kind)
        {
            const core::string name = FormatString("s_HierarchySystemHaloTransformReplacement%d", kind);
            m_Systems[kind] = dispatch->RegisterSystem(name.c_str(), kTransformHierarchyReplaced, kind == 1 ? &OwnerKind1Replaced : &OwnerKind0Replaced);
        }
}

HaloManager::~HaloManager()
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        for (int& system : m_Systems)
            if (system >= 0)
                dispatch->UnregisterSystem(system);
}

// Searches in list order. The pointer is good only until a halo is added or deleted, since both
// can move records.
HaloRecord* HaloManager::Find(int32_t handle)
{
    for (HaloRecord& record : m_Halos)
        if (record.handle == handle)
            return &record;
    return nullptr;
}

int32_t HaloManager::AddHalo(int32_t ownerKind)
{
    HaloRecord record;
    // Records are appended and deletion keeps their order, so handles rise along the list and the
    // last one plus 1 is not held by another record: after 1, 2 and 4 comes 5.
    record.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    record.ownerKind = ownerKind;
    m_Halos.push_back(record);
    return record.handle;
}

void HaloManager::UpdateHalo(int32_t handle, Transform* transform, ColorRGBA32 color, uint32_t layerMask, float size)
{
    HaloRecord* record = Find(handle);
    if (record == nullptr)
        return;
    SetHaloTransform(*record, transform);
    record->color = color;
    record->layerMask = layerMask;
    record->size = size;
}

void HaloManager::DeleteHalo(int32_t handle)
{
    HaloRecord* record = Find(handle);
    if (record == nullptr)
        return;
    // Setting a null transform first moves the change system's interest off the old one while the
    // record still names it; the slot is overwritten or dropped next.
    SetHaloTransform(*record, nullptr);
    // The others keep their order.
    const size_t index = size_t(record - m_Halos.data());
    for (size_t i = index; i + 1 < m_Halos.size(); ++i)
        m_Halos[i] = m_Halos[i + 1];
    m_Halos.pop_back();
}

void HaloManager::SetHaloTransform(HaloRecord& record, Transform* transform)
{
    if (record.transform == transform)
        return;
    // Interest follows the record's transform. Storing a new pointer without this step would leave
    // the change system registered for the old transform instead of the new one.
    MoveTransformSystemInterest(GetChangeSystem(record.ownerKind), record.transform, transform);
    record.transform = transform;
}

// Goes from each replaced transform through its GameObject and Light to the halo handle, then
// points the record at the new transform. The pointer is stored directly, without the interest
// move that SetHaloTransform makes.
void HaloManager::OnTransformsReplaced(int32_t, const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        const Light* light = object != nullptr ? object->QueryComponent<Light>() : nullptr;
        if (light == nullptr || light->GetHaloHandle() == 0)
            continue;
        if (HaloRecord* record = Find(int32_t(light->GetHaloHandle())))
            record->transform = transform;
    }
}

void HaloManager::CollectHalos(const Matrix4x4f& view, uint32_t cullingMask, const Vector3f& cameraPosition, bool worldSpace, HaloDrawList& list)
{
    list.batches.clear();
    list.ranges.clear();
    list.vertexCount = 0;
    for (HaloRecord& record : m_Halos)
    {
        if (record.transform == nullptr)
            continue;
        record.worldPosition = record.transform->GetPosition();
        // The view looks down negative z, so the test below keeps a halo from one size in front of
        // the camera onwards: with size 2, a z of -1.5 is dropped and -2 is kept. Its negated size
        // comparison drops a NaN size too.
        record.viewPosition = view.MultiplyPoint3(record.worldPosition);
        // A size of 0 or less has no disc (and would divide by zero in the fade).
        if (!(record.size > 0.0f) || record.viewPosition.z > -record.size || (record.layerMask & cullingMask) == 0)
            continue;
        if (list.batches.empty() || list.batches.back().count == kHalosPerBatch)
        {
            list.batches.resize_initialized(list.batches.size() + 1);
            list.batches.back().cameraPosition = cameraPosition;
            list.batches.back().worldSpace = worldSpace;
        }
        HaloBatch& batch = list.batches.back();
        batch.halos[batch.count++] = record;
    }
    for (const HaloBatch& batch : list.batches)
    {
        const uint32_t vertices = uint32_t(batch.count) * kHaloVertexCount;
        list.ranges.push_back(HaloDrawRange{list.vertexCount, vertices});
        list.vertexCount += vertices;
    }
}

// Fades a halo in between one and two sizes in front of the camera. At a z of -1.5 sizes f is 128
// + 1 = 129, so a byte of 255 becomes 255 * 129 >> 8 = 128; at -1 size f is 1 and the byte becomes
// 0. The z must not be above -size, which CollectHalos ensures, because a negative float has no
// defined conversion to uint32_t.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size)
{
    if (z <= -2.0f * size)
        return color;
    const uint32_t f = std::min(uint32_t(std::floor(255.0f * (-z / size - 1.0f) + 0.5f)) + 1u, 256u);
    // Red and blue in one product, green and alpha in the other.
    const uint32_t rb = ((color.rgba & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
    // With f at most 256, a byte's product is at most 65280 and fits in 16 bits, so the lower
    // channel cannot spill into the upper one.
    const uint32_t ga = (((color.rgba >> 8) & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
    return ColorRGBA32(rb | (ga << 8));
}

void WriteHaloBatchVertices(const HaloBatch& batch, bool linearColorSpace, HaloVertex* out)
{
    for (int32_t h = 0; h < batch.count; ++h)
    {
        const HaloRecord& halo = batch.halos[h];
        const float s = halo.size;
        ColorRGBA32 color = FadeHaloColor(halo.color, halo.viewPosition.z, s);
        if (linearColorSpace)
            color = ColorRGBA32(GammaToLinearByte(color.r()), GammaToLinearByte(color.g()), GammaToLinearByte(color.b()), color.a());
        Vector3f centre, right, up, origin;
        if (batch.worldSpace)
        {
            // Facing the camera from the halo's world position; the centre moves away from the camera.
            origin = halo.worldPosition;
            Vector3f forward = batch.cameraPosition - origin;
            const float length = Magnitude(forward);
            forward = length > 0.0f ? forward / length : Vector3f(0, 0, 1);
            Vector3f upHint(0, 1, 0);
            // With the camera almost straight above or below, the cross product with the y axis
            // would be close to zero and a poor base for right, so x is used. For forward (0, 1,
            // 0) this gives right (0, 0, 1) and up (1, 0, 0).
            if (std::fabs(Dot(forward, upHint)) > 0.999f)
                upHint = Vector3f(1, 0, 0);
            right = Normalize(Cross(upHint, forward));
            up = Cross(forward, right);
            centre = origin - forward * (kCentreOffset * s);
        }
        else
        {
            origin = halo.viewPosition;
            right = Vector3f(1, 0, 0);
            up = Vector3f(0, 1, 0);
            centre = Vector3f(origin.x, origin.y, origin.z + kCentreOffset * s);
        }
        // Size is half the quad's width: size 2 spans from -2 to 2 around the origin on both axes,
        // with texture coordinates from 0 to 1.
        const Vector3f r = right * s, u = up * s;
        const HaloVertex c = Vertex(centre, color, 0.5f, 0.5f);
        const HaloVertex outer[8] = {Vertex(origin - r, color, 0.0f, 0.5f), Vertex(origin - r - u, color, 0.0f, 0.0f),
            Vertex(origin - u, color, 0.5f, 0.0f), Vertex(origin + r - u, color, 1.0f, 0.0f), Vertex(origin + r, color, 1.0f, 0.5f),
            Vertex(origin + r + u, color, 1.0f, 1.0f), Vertex(origin + u, color, 0.5f, 1.0f), Vertex(origin - r + u, color, 0.0f, 1.0f)};
        // C, C, L, C, BL, C, B, C, BR, C, R, C, TR, C, T, C, TL, C, L, C, C.
        HaloVertex* v = out + size_t(h) * kHaloVertexCount;
        *v++ = c;
        // Putting the centre between rim points turns the strip into a fan: L, C, BL is a real
        // triangle and C, BL, C has no area. The repeated centres at both ends make the joins to
        // neighbouring halos empty too. The 21 vertices written per halo must match
        // kHaloVertexCount.
        for (int k = 0; k < 8; ++k)
        {
            *v++ = c;
            *v++ = outer[k];
        }
        *v++ = c;
        *v++ = outer[0];
        *v++ = c;
        *v = c;
    }
}

void HaloManager::RenderHalos(const Matrix4x4f& view, uint32_t cullingMask, const Vector3f& cameraPosition, ShaderPassContext& passContext,
    GfxDevice& device)
{
    if (m_Halos.empty())
        return;
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(GraphicsSettings::kLightHalo), m_Material, kHaloMinimumPassCount);
    Material* material = dynamic_object_cast<Material>(FindLiveObject(m_Material));
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    // In single-pass stereo one draw serves both eyes, so vertices stay in world space and the
    // device's view matrix is left in place; otherwise they are written in view space and the view
    // matrix becomes identity.
    const bool worldSpace = device.GetSinglePassStereoMode() != 0;
    HaloDrawList list;
    CollectHalos(view, cullingMask, cameraPosition, worldSpace, list);
    if (list.vertexCount == 0)
        return;

    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    if (!vbo.AcquireChunk(sizeof(HaloVertex), list.vertexCount, 0, 0, PrimTriangleStrip, chunk))
        return;
    // The batches' vertices are written by jobs; the draw waits for them.
    HaloJobData data{list.batches.data(), static_cast<HaloVertex*>(chunk.vertices), GetActiveColorSpace() == kLinearColorSpace};
    JobGroupHandle jobs;
    ScheduleJobForEach(jobs, &WriteBatchJob, &data, int32_t(list.batches.size()));
    // The jobs read data from this stack frame and write into the chunk, so they must finish
    // before the chunk is submitted.
    SyncJobGroup(jobs);
    vbo.SubmitChunk(list.vertexCount, 0);

    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(offsetof(HaloVertex, color)), kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(offsetof(HaloVertex, u)), kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device.LookupVertexLayout(layout);

    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    Matrix4x4f identity;
    identity.SetIdentity();
    if (!worldSpace)
        device.LoadViewMatrix(identity);
    device.LoadWorldMatrix(identity);
    // The batches' ranges follow one another in one strip (their halos joined by degenerate
    // triangles), so one draw covers them all.
    if (ApplyMaterialPass(material, 0, &passContext, 0) != -1)
        vbo.DrawSubmittedChunk(declaration);
    // Reached also when the material pass could not be applied and nothing was drawn, so the saved
    // matrices come back either way.
    RestoreDeviceMatrices(saved);
}
