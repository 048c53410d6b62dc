/*
 * Keeps the list of flare sources, fades each one per camera by ray-tested visibility, and draws
 * the visible ones in batches. A handle is an index into m_Entries, and each registered camera
 * holds its brightness for that source at the same index, so the lists must grow together.
 * RenderCameraFlares leads to RenderFlares, which first runs UpdateVisibility, where jobs cast the
 * rays and are waited for, and then builds quads with BuildFlareGeometry. Lights reach the manager
 * through installed function pointers, and flare assets supply texture and elements by instance
 * ID.
 */
#include "Runtime/Cameras/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/FlareAsset.h"
#include "Runtime/Cameras/FlareGeometry.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/TransformSystemInterest.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeKinds.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// A directional source has no distance to measure, so its ray uses this fixed length.
constexpr float kDirectionalRayLength = 10000.0f;
// The render flags of single-pass stereo drawing.
constexpr int kFlareSinglePassStereoFlags = 0x2 | 0x100 | 0x200;
constexpr int32_t kFlareMinimumPassCount = 1;

FlareManager* s_FlareManager = nullptr;
FlareOcclusionServices s_OcclusionServices;

// Physics transforms brought up to date before the rays, and kept from syncing again while
// the rays run.
class PhysicsSyncScope
{
public:
    PhysicsSyncScope() : m_Services(s_OcclusionServices)
    {
        // The returned state goes back to endRays2D unchanged; without a begin hook it stays
        // false.
        if (m_Services.beginRays2D != nullptr)
            m_Saved = m_Services.beginRays2D();
    }
    ~PhysicsSyncScope()
    {
        if (m_Services.endRays2D != nullptr)
            m_Services.endRays2D(m_Saved);
    }
    PhysicsSyncScope(const PhysicsSyncScope&) = delete;
    PhysicsSyncScope& operator=(const PhysicsSyncScope&) = delete;

private:
    // The hooks as they were when the rays began, so begin and end always pair.
    const FlareOcclusionServices m_Services;
    bool m_Saved = false;
};

// The callback receives just the transforms, so there is one function per owner kind to supply the
// kind.
void LensFlareReplaced(const TransformAccess* transforms, uint32_t count)
{
    GetFlareManager().OnTransformsReplaced(FlareManager::kOwnerLensFlare, transforms, count);
}
void LightFlareReplaced(const TransformAccess* transforms, uint32_t count)
{
    GetFlareManager().OnTransformsReplaced(FlareManager::kOwnerLight, transforms, count);
}

// The light's hooks into the manager.
// The asset is loaded on first reference; one that has not woken yet (lights may wake first) hands its description
// over now.
bool ResolveLightFlare(int32_t id)
{
    if (GetFlareManager().FindFlareAsset(id) != nullptr)
        return true;
    // An ID of 0 names no flare, and an object of another type fails the cast; both leave the
    // light without one.
    const Flare* asset = id != 0 ? dynamic_object_cast<Flare>(InstanceIdToObject(id)) : nullptr;
    if (asset == nullptr)
        return false;
    // Looked up again because loading the object may have woken it, and AwakeAfterLoad registers
    // the description itself.
    if (GetFlareManager().FindFlareAsset(id) == nullptr)
        GetFlareManager().SetFlareAsset(id, asset->GetDescription());
    return true;
}
int32_t AllocateLightFlare() { return GetFlareManager().AddFlare(FlareManager::kOwnerLight); }
void UpdateLightFlare(int32_t handle, int32_t flare, Transform& transform, bool directional, const ColorRGBAf& color, uint32_t layers,
    uint32_t ignore, float brightness, float fadeSpeed)
{
    GetFlareManager().UpdateFlare(handle, flare, &transform, directional, color, layers, ignore, brightness, fadeSpeed);
}
void ReleaseLightFlare(int32_t handle) { GetFlareManager().ReleaseFlare(handle); }

void InitializeFlareManager(void*)
{
    // An earlier GetFlareManager call may already have made one, and the assets and flares it
    // holds must be kept.
    if (s_FlareManager == nullptr)
        s_FlareManager = ORVAN_NEW(FlareManager, kMemRenderer);
    InstallLightFlareServices();
}
void CleanupFlareManager(void*)
{
    ORVAN_DELETE(s_FlareManager, kMemRenderer);
    // Assets destroyed after this point get null from GetFlareManagerPtr and skip their
    // withdrawal.
    s_FlareManager = nullptr;
}
RuntimeInitRegistration s_FlareManagerRegistration(&InitializeFlareManager, &CleanupFlareManager, kRuntimeInitOrderDefault);

bool Occluded(GameObject& object, const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask)
{
    // 2D physics is asked when the 3D ray found nothing. A missing hook counts as no hit, so with
    // neither installed no flare is hidden by geometry.
    if (s_OcclusionServices.raycast3D != nullptr && s_OcclusionServices.raycast3D(object, origin, direction, distance, mask))
        return true;
    return s_OcclusionServices.raycast2D != nullptr && s_OcclusionServices.raycast2D(object, origin, direction, distance, mask);
}

// One flare for a job to test. The pointers reach into m_Entries and the camera's brightness list,
// so neither may grow while jobs run. The viewport point is worked out before the jobs are
// scheduled.
struct VisibilityTest
{
    const FlareEntry* entry;
    float* brightness;
    Vector3f viewport;
};

struct VisibilityJob
{
    VisibilityTest flares[FlareManager::kMaxFlaresPerJob];
    uint32_t count = 0;
};

// What every visibility job reads; the jobs write only their own brightness values.
struct VisibilityFrame
{
    GameObject* cameraObject = nullptr;
    Vector3f cameraPosition;
    float farPlane = 0.0f;
    float deltaTime = 0.0f;
    std::vector<VisibilityJob> jobs;
};

// Yields 0 or 1; the gradual change between them comes from StepFlareBrightness.
float VisibilityTarget(const VisibilityFrame& frame, const VisibilityTest& test)
{
    const FlareEntry& entry = *test.entry;
    const Vector3f& viewport = test.viewport;
    if (!entry.directional && viewport.z >= frame.farPlane)
        return 0.0f;
    // The negated form also rejects NaN, and a point exactly on the edge counts as outside.
    if (!(viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f))
        return 0.0f;
    Vector3f direction = entry.directional ? -entry.position : entry.position - frame.cameraPosition;
    const float distance = entry.directional ? kDirectionalRayLength : Magnitude(direction);
    // A source exactly at the camera gives a zero vector, which must not be normalised.
    if (SqrMagnitude(direction) > 0.0f)
        direction = Normalize(direction);
    // The ignored layers are inverted into the layers that can block: 0x4 becomes 0xFFFFFFFB.
    return Occluded(*frame.cameraObject, frame.cameraPosition, direction, distance, ~entry.ignoreLayers) ? 0.0f : 1.0f;
}

// Each index selects a distinct job and each test points at a different brightness, so no lock is
// needed.
void RunVisibilityJob(void* userData, uint32_t index)
{
    const VisibilityFrame& frame = *static_cast<const VisibilityFrame*>(userData);
    const VisibilityJob& job = frame.jobs[index];
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const VisibilityTest& test = job.flares[i];
        *test.brightness = StepFlareBrightness(*test.brightness, VisibilityTarget(frame, test), test.entry->fadeSpeed, frame.deltaTime);
    }
}

// A flare that passed the filters. The pointers are borrowed and serve within one RenderFlares
// call.
struct CollectedFlare
{
    const FlareEntry* entry;
    const FlareDescription* flare;
    Texture* texture;
    float fade;
};
}

FlareOcclusionServices& GetFlareOcclusionServices() { return s_OcclusionServices; }

void InstallLightFlareServices()
{
    LightHaloFlareServices& services = GetLightHaloFlareServices();
    services.resolveFlare = &ResolveLightFlare;
    services.allocateFlare = &AllocateLightFlare;
    services.updateFlare = &UpdateLightFlare;
    services.releaseFlare = &ReleaseLightFlare;
}

FlareManager& GetFlareManager()
{
    // Tests and tools that do not run the start-up still get one.
    if (s_FlareManager == nullptr)
        s_FlareManager = ORVAN_NEW(FlareManager, kMemRenderer);
    return *s_FlareManager;
}

// Unlike GetFlareManager this creates nothing, so callers must handle null.
FlareManager* GetFlareManagerPtr()
{
    return s_FlareManager;
}

// Fading in runs at twice the speed of fading out: with fadeSpeed 3 and deltaTime 0.1, 0 rises to
// 0.3 while 1 falls to 0.85. The clamps are 0 and 1 and not the target, which suits
// VisibilityTarget because it returns just those two values.
float StepFlareBrightness(float current, float target, float fadeSpeed, float deltaTime)
{
    const float d = fadeSpeed * deltaTime;
    if (target > current)
        return std::min(current + d, 1.0f);
    if (target < current)
        return std::max(current - d * 0.5f, 0.0f);
    return current;
}

FlareManager::FlareManager() = default;

FlareManager::~FlareManager()
{
    // The dispatch may already be gone at exit; only a live one is told.
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        for (int& system : m_Systems)
            if (system >= 0)
                dispatch->UnregisterSystem(system);
}

// Light flares use slot 1 and other owners slot 0. A negative slot means not registered yet; with
// no dispatch it stays negative and the next call tries again.
int FlareManager::EnsureSystem(uint32_t ownerKind)
{
    const uint32_t kind = ownerKind == kOwnerLight ? 1 : 0;
    if (m_Systems[kind] < 0)
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        {
            const core::string name = FormatString("s_HierarchySystemFlareTransformReplacement%d", int(kind));
            m_Systems[kind] = dispatch->RegisterSystem(name.c_str(), kTransformHierarchyReplaced, kind == 1 ? &LightFlareReplaced : &LensFlareReplaced);
        }
    return m_Systems[kind];
}

// Takes the first free slot before growing the list. The index returned is the flare's handle, and
// UpdateFlare fills in the rest of the entry.
int32_t FlareManager::AddFlare(uint32_t ownerKind)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].used)
            continue;
        m_Entries[i].used = 1;
        m_Entries[i].ownerKind = ownerKind;
        // The old brightness is cleared for each camera, so the new flare fades in from 0 and does
        // not inherit its predecessor's value.
        for (auto& camera : m_Cameras)
            camera.second[i] = 0.0f;
        return int32_t(i);
    }
    FlareEntry entry;
    entry.used = 1;
    entry.ownerKind = ownerKind;
    m_Entries.push_back(entry);
    // The camera lists grow along with m_Entries to keep the indices matched.
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return int32_t(m_Entries.size() - 1);
}

// Checks the range, not whether the slot is in use. The pointer is good until m_Entries next
// grows.
FlareEntry* FlareManager::GetEntry(int32_t handle)
{
    return handle >= 0 && size_t(handle) < m_Entries.size() ? &m_Entries[size_t(handle)] : nullptr;
}

void FlareManager::UpdateFlare(int32_t handle, int32_t flare, Transform* transform, bool directional, const ColorRGBAf& color, uint32_t layers,
    uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    FlareEntry* entry = GetEntry(handle);
    if (entry == nullptr)
        return;
    entry->used = 1;
    entry->flare = flare;
    SetFlareTransform(*entry, transform);
    entry->directional = directional ? 1 : 0;
    entry->color = color;
    entry->layers = layers;
    entry->ignoreLayers = ignoreLayers;
    entry->brightness = brightness;
    entry->fadeSpeed = fadeSpeed;
}

void FlareManager::SetFlareTransform(FlareEntry& entry, Transform* transform)
{
    if (entry.transform == transform)
        return;
    // Called while the entry still holds the old transform, because the interest has to be taken
    // from that one. The owner kind that picks the system was set by AddFlare.
    MoveTransformSystemInterest(EnsureSystem(entry.ownerKind), entry.transform, transform);
    entry.transform = transform;
}

// The slot is marked free and not erased, since erasing would shift the handles of later flares.
// Passing a null transform also withdraws the interest in its changes.
void FlareManager::ReleaseFlare(int32_t handle)
{
    FlareEntry* entry = GetEntry(handle);
    if (entry == nullptr)
        return;
    SetFlareTransform(*entry, nullptr);
    entry->used = 0;
}

void FlareManager::AddCamera(Camera& camera)
{
    std::vector<float>& values = m_Cameras[&camera];
    // Adding a camera a second time starts its fades again from 0.
    values.assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera) { m_Cameras.erase(&camera); }

float FlareManager::GetCameraBrightness(Camera& camera, int32_t handle) const
{
    const auto found = m_Cameras.find(&camera);
    // The value -1 cannot be mistaken for a brightness, which lies between 0 and 1.
    if (found == m_Cameras.end() || handle < 0 || size_t(handle) >= found->second.size())
        return -1.0f;
    return found->second[size_t(handle)];
}

void FlareManager::SetFlareAsset(int32_t instanceID, const FlareDescription& flare) { m_FlareAssets[instanceID] = flare; }
void FlareManager::RemoveFlareAsset(int32_t instanceID) { m_FlareAssets.erase(instanceID); }

const FlareDescription* FlareManager::FindFlareAsset(int32_t instanceID) const
{
    const auto found = m_FlareAssets.find(instanceID);
    return found != m_FlareAssets.end() ? &found->second : nullptr;
}

Transform* FlareManager::OwnerTransformFor(uint32_t ownerKind, Transform& replacement, int32_t& handle) const
{
    handle = -1;
    GameObject* object = replacement.GetGameObjectPtr();
    if (object == nullptr || ownerKind != kOwnerLight)
        return nullptr;
    // Lens-flare components do not exist in this engine: only lights own flares.
    const Light* light = object->QueryComponent<Light>();
    if (light == nullptr || light->GetFlareHandle() < 0)
        return nullptr;
    handle = light->GetFlareHandle();
    return &replacement;
}

// Points entries at the replacement transforms, so that UpdateVisibility does not go on reading
// the old ones. The pointer is written directly, which leaves the system interest as it is;
// SetFlareTransform would move it.
void FlareManager::OnTransformsReplaced(uint32_t ownerKind, const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        if (transform == nullptr)
            continue;
        int32_t handle = -1;
        if (Transform* owner = OwnerTransformFor(ownerKind, *transform, handle))
            if (FlareEntry* entry = GetEntry(handle))
                entry->transform = owner;
    }
}

void FlareManager::UpdateVisibility(Camera& camera, float deltaTime)
{
    const auto found = m_Cameras.find(&camera);
    if (found == m_Cameras.end())
        return;
    std::vector<float>& values = found->second;
    // Done before the loop takes addresses of the values, because a resize may move the storage.
    // Any added values start at 0.
    values.resize(m_Entries.size(), 0.0f);

    VisibilityFrame frame;
    frame.cameraObject = camera.GetGameObjectPtr();
    frame.cameraPosition = camera.GetPosition();
    frame.farPlane = camera.GetFar();
    frame.deltaTime = deltaTime;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        FlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
        // For a directional flare position holds the forward direction, for others a world point.
        // Without a transform the last value stands.
        if (entry.transform != nullptr)
            entry.position = entry.directional ? entry.transform->TransformDirection(Vector3f(0, 0, 1)) : entry.transform->GetPosition();
        const Vector3f worldPoint = entry.directional ? frame.cameraPosition + entry.position : entry.position;
        // A new job begins when the last one is full. The job reference is taken afterwards, since
        // emplace_back may move the vector's contents.
        if (frame.jobs.empty() || frame.jobs.back().count == kMaxFlaresPerJob)
            frame.jobs.emplace_back();
        VisibilityJob& job = frame.jobs.back();
        job.flares[job.count++] = VisibilityTest{&entry, &values[i], camera.WorldToViewportPoint(worldPoint)};
    }
    // Leaving here means the physics hooks are not called when there is nothing to test.
    if (frame.jobs.empty())
        return;
    PhysicsSyncScope physicsSync;
    JobGroupHandle handle;
    ScheduleJobForEach(handle, &RunVisibilityJob, &frame, int32_t(frame.jobs.size()));
    // The jobs read frame from this function's stack, and physicsSync must outlive their rays, so
    // the wait has to come before the return.
    SyncJobGroup(handle);
}

void FlareManager::RenderFlares(const Matrix4x4f& view, ShaderPassContext& passContext, GfxDevice& device)
{
    // The material follows the lens-flare shader of the graphics settings, as every built-in shader's does.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare), m_Material, kFlareMinimumPassCount);
    Material* material = dynamic_object_cast<Material>(FindLiveObject(m_Material));
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;

    const RenderSettings* render = GetRenderSettingsPtr();
    // Fog that is switched off becomes density 0, which makes the fog factor exp(0) = 1.
    const float fogDensity = render != nullptr && render->m_Fog ? render->m_FogDensity : 0.0f;
    const float flareStrength = render != nullptr ? render->m_FlareStrength : 1.0f;
    const float farValue = 2.0f * camera->GetFar();

    const auto found = m_Cameras.find(camera);
    if (found == m_Cameras.end())
        return;
    GameClock* clock = GetGameClock();
    // When the world is not playing the step is 1, so a visible flare with a fadeSpeed of 1 or
    // more reaches full brightness in one call.
    const float deltaTime = IsWorldPlayingThisFrame() && clock != nullptr ? clock->GetDeltaTime() : 1.0f;
    // Must run before the values are read: it matches the list to m_Entries and steps the
    // brightness.
    UpdateVisibility(*camera, deltaTime);
    const std::vector<float>& values = found->second;

    std::vector<CollectedFlare> collected;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used || entry.brightness <= 0.0f || values[i] <= 0.0f)
            continue;
        const FlareDescription* flare = FindFlareAsset(entry.flare);
        // An asset that has been withdrawn, or a texture that is gone or of another type, drops
        // the flare for this call.
        Texture* texture = flare != nullptr ? dynamic_object_cast<Texture>(FindLiveObject(flare->texture)) : nullptr;
        if (texture == nullptr || flare->elements.empty())
            continue;
        collected.push_back(CollectedFlare{&entry, flare, texture, values[i]});
    }
    if (collected.empty())
        return;

    Matrix4x4f inverseView;
    if (!view.InvertFull(inverseView))
        inverseView.SetIdentity();
    const bool stereo = device.GetSinglePassStereoMode() != 0;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    VertexChannelsInfo layout{};
    // The offsets follow FlareVertex: position at 0, colour at 12 and texture coordinate at 16, in
    // 24 bytes.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(offsetof(FlareVertex, color)), kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(offsetof(FlareVertex, u)), kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device.LookupVertexLayout(layout);

    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Mono vertices are already in view space, so the view must be identity; stereo vertices are
    // in world space and still need the device's view.
    if (!stereo)
        device.LoadViewMatrix(identity);
    device.LoadWorldMatrix(identity);

    FastPropertyName flareTexture;
    InitFastPropertyName(flareTexture, "_FlareTexture");
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    // Consecutive flares with one texture go out as one batch.
    for (size_t first = 0; first < collected.size();)
    {
        // Just neighbours in the list are joined, which keeps the drawing order: textures A, A, B,
        // A make three batches.
        size_t last = first + 1;
        while (last < collected.size() && collected[last].texture == collected[first].texture)
            ++last;
        uint32_t elements = 0;
        for (size_t i = first; i < last; ++i)
            elements += uint32_t(collected[i].flare->elements.size());
        // 16-bit indices: a batch stays below 65536 vertices.
        elements = std::min(elements, 16383u);
        ChunkPointers chunk;
        // Breaks out instead of returning, so that the saved matrices are still restored.
        if (!vbo.AcquireChunk16(sizeof(FlareVertex), elements * 4, elements * 6, PrimTriangleList, chunk))
            break;
        FlareVertex* vertices = static_cast<FlareVertex*>(chunk.vertices);
        uint16_t* indices = static_cast<uint16_t*>(chunk.indices);
        uint32_t written = 0;
        Texture& texture = *collected[first].texture;
        const Vector2f texel = texture.GetTexelSize();
        for (size_t i = first; i < last; ++i)
        {
            const CollectedFlare& item = collected[i];
            // The cap of 16383 elements uses 65532 vertices. When it applies, later flares of the
            // batch get whatever room is left, down to none.
            const uint32_t count = std::min(uint32_t(item.flare->elements.size()), elements - written);
            FlareDrawRecord record;
            record.view = view;
            record.inverseView = inverseView;
            // Light flares are drawn with the flare strength of the render settings; their own
            // brightness merely had to be above 0 to be collected.
            record.brightness = (item.entry->ownerKind == kOwnerLight ? flareStrength : item.entry->brightness) * item.fade;
            record.color = item.entry->color;
            record.textureLayout = item.flare->textureLayout;
            record.fogDensity = fogDensity;
            record.farValue = farValue;
            record.directional = item.entry->directional != 0;
            record.useFog = item.flare->useFog != 0;
            record.stereo = stereo;
            record.linearColorSpace = linear;
            record.position = item.entry->position;
            record.cameraPosition = camera->GetPosition();
            record.halfTexelU = std::fabs(texel.x) * 0.5f;
            record.halfTexelV = std::fabs(texel.y) * 0.5f;
            record.elements = item.flare->elements.data();
            record.elementCount = count;
            // After a flare of 3 elements the next one starts at vertex 12 and index 18, with 12
            // added to its indices.
            BuildFlareGeometry(record, vertices + written * 4, indices + written * 6, uint16_t(written * 4));
            written += count;
        }
        vbo.SubmitChunk(written * 4, written * 6);
        // Set before the pass is applied, so that the pass picks up this batch's texture.
        material->SetTexture(flareTexture, &texture);
        if (ApplyMaterialPass(material, 0, &passContext, 0) != -1)
            vbo.DrawSubmittedChunk(declaration);
        first = last;
    }
    RestoreDeviceMatrices(saved);
}

void RenderCameraFlares(Camera& camera, ShaderPassContext& passContext, int renderFlags, GfxDevice& device)
{
    const FlareLayer* layer = camera.GetGameObject().QueryComponent<FlareLayer>();
    if (layer == nullptr || !layer->GetEnabled())
        return;
    // Any one of the flag bits is enough to select the path that draws per eye.
    if ((renderFlags & kFlareSinglePassStereoFlags) == 0)
    {
        GetFlareManager().RenderFlares(camera.GetWorldToCameraMatrix(), passContext, device);
        return;
    }
    // Once per eye; the eyes share the camera's view matrix in this engine.
    const int savedEye = device.GetStereoActiveEye();
    for (int eye = 0; eye < 2; ++eye)
    {
        // The eye is chosen by bit: 1 on the first round, 2 on the second.
        device.SelectStereoEye(1 << eye);
        GetFlareManager().RenderFlares(camera.GetWorldToCameraMatrix(), passContext, device);
    }
    device.SelectStereoEye(savedEye);
}
