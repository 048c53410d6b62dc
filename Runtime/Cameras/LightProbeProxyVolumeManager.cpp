/*
 * Keeps the list of enabled volumes and, on each update, recomputes their bounds and grids,
 * refills textures from the probes where needed and writes one record per volume in list order, so
 * a volume's index is also the position of its record. A refill switches to the other texture of
 * each pair, samples the probes into its image data in parallel jobs, waits for them and uploads.
 * Changes elsewhere only set a volume's dirty flag; the work waits for the next update.
 */
#include "Runtime/Cameras/LightProbeProxyVolumeManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Cameras/LightProbeInterpolation.h"
#include "Runtime/Cameras/LightProbeProxyVolume.h"
#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Made by the start-up callback or on first use, and null again after clean-up, so code that can
// run outside that span has to check it.
LightProbeProxyVolumeManager* s_ProxyVolumeManager = nullptr;
constexpr uint32_t kProxyVolumeTextureHideFlags = 61;
constexpr int32_t kProxyVolumeFilterMode = 1;
constexpr int32_t kProxyVolumeWrapMode = 1;
constexpr uint32_t kVolumeProbeUsage = 2;
constexpr int kCombinedProbes = kLightProbeBakedAndRealtime;
constexpr int kRealtimeProbes = kLightProbeRealtimeOnly;

Transform* TransformOf(const LightProbeProxyVolume& volume)
{
    const GameObject* gameObject = volume.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr<Transform>() : nullptr;
}

// Changes the volume's settings made while the game plays only count for volumes refreshed automatically.
bool ChangesMarkDirty(const LightProbeProxyVolume& volume)
{
    // A volume refreshed every frame loses nothing by this, since the update refills it without
    // the flag. One refreshed via scripting keeps its old contents while playing, even when it
    // moves or the lighting changes.
    return !(IsGamePlaying() && volume.m_RefreshMode != LightProbeProxyVolume::kRefreshAutomatic);
}

// The renderers that use a proxy volume in the hierarchy below (and at) the transform, depth first.
template<class TVisit>
void ForEachVolumeRenderer(Transform& root, TVisit&& visit)
{
    GameObject* gameObject = root.GetGameObjectPtr();
    // An inactive object or a disabled renderer is left out only itself; the walk still goes on to
    // its children.
    Renderer* renderer = gameObject != nullptr && gameObject->IsActive() ? gameObject->QueryComponent<Renderer>() : nullptr;
    if (renderer != nullptr && renderer->GetEnabled() && renderer->GetLightProbeUsage() == kVolumeProbeUsage)
        visit(*renderer);
    for (Transform* child : root.GetChildren())
        if (child != nullptr)
            ForEachVolumeRenderer(*child, visit);
}

// The union of the world bounds of the hierarchy's volume renderers, taken through `toSpace`; false when none adds.
bool UnionOfRendererBounds(Transform& root, const Matrix4x4f& toSpace, AABB& bounds)
{
    bool any = false;
    Vector3f low, high;
    ForEachVolumeRenderer(root, [&](Renderer& renderer) {
        const AABB world = renderer.GetWorldAABB();
        // Only a box without size on all three axes is skipped. A flat one, such as a plane with
        // zero height, still counts.
        if (world.m_Extent.x <= 0.0f && world.m_Extent.y <= 0.0f && world.m_Extent.z <= 0.0f)
            return;
        AABB inSpace;
        TransformAABB(world, toSpace, inSpace);
        const Vector3f min = inSpace.GetMin(), max = inSpace.GetMax();
        if (!any)
        {
            low = min;
            high = max;
            any = true;
            return;
        }
        low = Vector3f(std::min(low.x, min.x), std::min(low.y, min.y), std::min(low.z, min.z));
        high = Vector3f(std::max(high.x, max.x), std::max(high.y, max.y), std::max(high.z, max.z));
    });
    // Without a contributing renderer the output is left untouched, so the caller has to supply
    // its own fallback box.
    if (any)
        bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    return any;
}

// The first non-negative cell index cached by a renderer of the hierarchy, as the place where the
// tetrahedral walk starts. The result -1 is out of range and makes the walk start at cell 0.
int32_t FirstCachedCell(Transform& root)
{
    int32_t cell = -1;
    ForEachVolumeRenderer(root, [&cell](Renderer& renderer) {
        if (cell < 0)
            cell = renderer.GetCachedTetrahedronIndex();
    });
    return cell;
}

// Volumes hold instance IDs instead of pointers, so the texture is looked up on each use and one
// that no longer exists is noticed.
Texture3D* TextureOf(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Texture3D>(FindLiveObject(instanceID)) : nullptr;
}

// The IDs are cleared even when no live texture was found, so the pair afterwards counts as
// missing.
void DestroyPair(int32_t (&pair)[2])
{
    for (int32_t& id : pair)
    {
        if (Object* texture = id != 0 ? FindLiveObject(id) : nullptr)
            DeleteObject(texture);
        id = 0;
    }
}

// Both textures must exist and have the grid's size, with four texel groups along x: an 8x4x2 grid
// needs 32x4x2 texels. If one fails, the caller rebuilds the pair.
bool PairMatches(const int32_t (&pair)[2], const ProxyVolumeResolution& resolution)
{
    for (int32_t id : pair)
    {
        const Texture3D* texture = TextureOf(id);
        if (texture == nullptr || texture->GetDataWidth() != int32_t(kProxyVolumeTexelGroups * resolution.x) ||
            texture->GetDataHeight() != int32_t(resolution.y) || texture->GetDataDepth() != int32_t(resolution.z))
            return false;
    }
    return true;
}

void MakePair(int32_t (&pair)[2], const ProxyVolumeResolution& resolution, const char* name)
{
    // Clears both IDs first, so an entry whose texture cannot be made stays 0. The pair then fails
    // PairMatches, and the next EnsureTextures call tries again.
    DestroyPair(pair);
    for (int32_t& id : pair)
    {
        Texture3D* texture = CreateObject<Texture3D>();
        if (texture == nullptr)
            continue;
        texture->SetHideFlags(kProxyVolumeTextureHideFlags);
        texture->SetName(name);
        if (!texture->CreateStorage(int32_t(kProxyVolumeTexelGroups * resolution.x), int32_t(resolution.y), int32_t(resolution.z),
                kProxyVolumeTextureFormat, false))
        {
            DeleteObject(texture);
            continue;
        }
        texture->SetFilterMode(kProxyVolumeFilterMode);
        texture->SetWrapMode(kProxyVolumeWrapMode);
        id = texture->GetInstanceID();
    }
}

void EnsureTextures(LightProbeProxyVolume& volume, bool realtime)
{
    if (!PairMatches(volume.m_CombinedTextures, volume.m_GridResolution))
        MakePair(volume.m_CombinedTextures, volume.m_GridResolution, "LPPV_CombinedSHCoefficients");
    // Dropping the pair when the source has no realtime coefficients also keeps the update's check
    // right, since that reads the presence of the texture as the last known state.
    if (!realtime)
        DestroyPair(volume.m_RealtimeTextures);
    else if (!PairMatches(volume.m_RealtimeTextures, volume.m_GridResolution))
        MakePair(volume.m_RealtimeTextures, volume.m_GridResolution, "LPPV_RealtimeSHCoefficients");
}

// One grid cell prepared for the jobs: the world position to sample and the texel index of each
// group, so that a job needs neither the grid nor the volume's matrix.
struct VolumeSample
{
    Vector3f position;
    uint32_t texels[kProxyVolumeTexelGroups];
};

// Shared read-only by all jobs of one fill. It owns nothing: the samples belong to Fill and the
// targets to the textures, so both must outlive the jobs. A null realtime target means that only
// the combined texture is written.
struct FillJobData
{
    const ProxyVolumeProbeSource* source = nullptr;
    const VolumeSample* samples = nullptr;
    size_t sampleCount = 0;
    float* combined = nullptr;
    float* realtime = nullptr;
    int32_t startCell = -1;
    bool argbFloat = false;
};

void WriteTexels(float* target, const VolumeSample& sample, const SphericalHarmonicsL2& sh, const Vector4f& occlusion, bool argbFloat)
{
    Vector4f vectors[kSHShaderVectorCount];
    sh.GetShaderConstants(vectors);
    const Vector4f groups[kProxyVolumeTexelGroups] = {
        ProxyVolumeTexelOrder(vectors[0], argbFloat), ProxyVolumeTexelOrder(vectors[1], argbFloat), ProxyVolumeTexelOrder(vectors[2], argbFloat), occlusion};
    // Targets are plain float arrays with four floats per texel, so texel 5 starts at float 20.
    // Each sample has texel indices of its own, which lets jobs write to the same image without a
    // lock.
    for (int32_t group = 0; group < kProxyVolumeTexelGroups; ++group)
        std::memcpy(target + size_t(sample.texels[group]) * 4, &groups[group], sizeof(float) * 4);
}

void FillJob(void* userData, uint32_t index)
{
    const FillJobData& data = *static_cast<const FillJobData*>(userData);
    // Each job takes a fixed run of samples and the last may be shorter. If a run were 64 long,
    // 100 samples would give job 0 the samples 0 to 63 and job 1 the samples 64 to 99.
    const size_t first = size_t(index) * size_t(kProxyVolumeSamplesPerJob);
    const size_t end = std::min(first + size_t(kProxyVolumeSamplesPerJob), data.sampleCount);
    // A copy per job, because sampling writes the found cell back. Each sample then starts its
    // walk where the one before ended, which is usually close by.
    int32_t cell = data.startCell;
    for (size_t i = first; i < end; ++i)
    {
        const VolumeSample& sample = data.samples[i];
        SphericalHarmonicsL2 combined, realtime;
        // Stays at 1, meaning unoccluded, when the source finds no probes and returns early.
        Vector4f occlusion(1, 1, 1, 1);
        data.source->Sample(sample.position, cell, combined, occlusion, data.realtime != nullptr ? &realtime : nullptr);
        WriteTexels(data.combined, sample, combined, occlusion, data.argbFloat);
        if (data.realtime != nullptr)
            WriteTexels(data.realtime, sample, realtime, occlusion, data.argbFloat);
    }
}

void Fill(LightProbeProxyVolume& volume, Transform& transform, const ProxyVolumeProbeSource& source)
{
    // Flipped before writing, so the texture filled last time is left alone while the new one is
    // built. The record written later in the same update then picks the new one.
    volume.m_BufferBit ^= 1u;
    Texture3D* combined = TextureOf(volume.m_CombinedTextures[volume.m_BufferBit]);
    Texture3D* realtime = TextureOf(volume.m_RealtimeTextures[volume.m_BufferBit]);
    if (combined == nullptr || !combined->HasImageData())
        return;
    const ProxyVolumeResolution& resolution = volume.m_GridResolution;
    std::vector<Vector3f> positions;
    ComputeProxyVolumeSamplePositions(ProxyVolumeSamplingBounds(volume.m_LocalBounds, resolution, volume.m_NoBorder), resolution, positions);
    // In automatic world mode the bounds are already in world space, so the positions are used as
    // they are; in the other modes the volume's matrix takes them there.
    const bool local = volume.m_BoundingBoxMode != LightProbeProxyVolume::kAutomaticWorld;
    dynamic_array<VolumeSample> samples(kMemTempJobAlloc);
    samples.resize_uninitialized(positions.size());
    // Advances in the same x, y, z order as the position list, which pairs each position with its
    // cell: in a 4x4x4 grid, cell (1, 2, 3) is entry 1 + 4 * (2 + 4 * 3) = 57.
    size_t next = 0;
    for (uint32_t z = 0; z < resolution.z; ++z)
        for (uint32_t y = 0; y < resolution.y; ++y)
            for (uint32_t x = 0; x < resolution.x; ++x, ++next)
            {
                VolumeSample& sample = samples[next];
                sample.position = local ? volume.m_LocalToWorld.MultiplyPoint3(positions[next]) : positions[next];
                for (int32_t group = 0; group < kProxyVolumeTexelGroups; ++group)
                    sample.texels[group] = ProxyVolumeTexelIndex(x, y, z, group, resolution);
            }
    FillJobData data;
    data.source = &source;
    data.samples = samples.data();
    data.sampleCount = samples.size();
    data.combined = reinterpret_cast<float*>(combined->GetImageData());
    // The realtime texture is optional: without it or its image data, the jobs fill only the
    // combined one.
    data.realtime = realtime != nullptr && realtime->HasImageData() ? reinterpret_cast<float*>(realtime->GetImageData()) : nullptr;
    data.startCell = FirstCachedCell(transform);
    const GraphicsCaps& caps = GetGraphicsCaps();
    data.argbFloat = IsGraphicsFormatUsageSupported(caps, kFormatARGB32_SFloat, kUsageSample);
    // Rounds up so that a partial last run gets a job too: 100 samples in runs of 64 give (100 +
    // 63) / 64 = 2 jobs.
    const int32_t jobs = int32_t((samples.size() + size_t(kProxyVolumeSamplesPerJob) - 1) / size_t(kProxyVolumeSamplesPerJob));
    JobGroupHandle group;
    ScheduleJobForEach(group, &FillJob, &data, jobs);
    // The jobs read the samples and the job data from this call's locals and write the image
    // memory, so they must be finished before the upload and before this function returns.
    SyncJobGroup(group);
    combined->UploadToDevice();
    if (data.realtime != nullptr)
        realtime->UploadToDevice();
}

// The engine's probes: the active light probes of the lightmap settings.
class ActiveLightProbeSource final : public ProxyVolumeProbeSource
{
public:
    // The context is built once, so all volumes of an update sample the same probe asset. It only
    // points to the asset's data, so the source must not outlive it.
    ActiveLightProbeSource() : m_Context(MakeSceneLightingContext(GetCurrentLightProbes())) {}
    bool HasRealtime() const override { return m_Context.realtimeCoefficients != nullptr; }
    void Sample(const Vector3f& position, int32_t& cell, SphericalHarmonicsL2& combined, Vector4f& occlusion, SphericalHarmonicsL2* realtime) const override
    {
        LightProbeSample coordinates;
        combined.SetZero();
        // Without probe data the combined coefficients stay zero, and the occlusion keeps the
        // value the caller passed in.
        if (!GetLightProbeCoordinates(m_Context, position, cell, coordinates))
            return;
        // The walk ran once above; its cell and weights serve all the blends that follow.
        InterpolateLightProbeSH(m_Context, coordinates, kCombinedProbes, combined);
        occlusion = InterpolateProbeOcclusion(m_Context, coordinates);
        if (realtime != nullptr)
            InterpolateLightProbeSH(m_Context, coordinates, kRealtimeProbes, *realtime);
    }

private:
    SceneLightingContext m_Context;
};

// The index a renderer uses to find its record. It is -1 without an enabled volume on the object,
// and also for a newly listed volume until the next update numbers it.
int32_t VolumeIndexOn(const GameObject& gameObject)
{
    const LightProbeProxyVolume* volume = gameObject.QueryComponent<LightProbeProxyVolume>();
    return volume != nullptr && volume->GetEnabled() ? volume->m_Index : -1;
}

void OnLightProbesChanged()
{
    // Clean-up does not unregister this callback, so it can be called when there is no manager.
    if (s_ProxyVolumeManager != nullptr)
        s_ProxyVolumeManager->OnLightingChanged();
}

void InitializeProxyVolumeManager(void*)
{
    // A volume enabled earlier may already have created the manager; replacing it would lose the
    // volumes listed in it.
    if (s_ProxyVolumeManager == nullptr)
        s_ProxyVolumeManager = ORVAN_NEW(LightProbeProxyVolumeManager, kMemDefault);
    InstallLightProbeProxyVolumeServices();
}
void CleanupProxyVolumeManager(void*)
{
    ORVAN_DELETE(s_ProxyVolumeManager, kMemDefault);
    // Volumes destroyed after this point find null through the pointer accessor and skip their
    // removal.
    s_ProxyVolumeManager = nullptr;
}
RuntimeInitRegistration s_ProxyVolumeManagerRegistration(&InitializeProxyVolumeManager, &CleanupProxyVolumeManager, kRuntimeInitOrderDefault);
}

Vector4f ProxyVolumeTexelOrder(const Vector4f& value, bool argbFloat)
{
    // With the alpha-first layout (1, 2, 3, 4) is stored as (4, 1, 2, 3), so w lands in the first
    // channel.
    return argbFloat ? Vector4f(value.w, value.x, value.y, value.z) : value;
}

// Derives the volume's box, its matrix and its grid from the settings and the current renderers,
// and marks the volume dirty when the world box or the resolution changed. Without a transform all
// of these keep their last values.
void UpdateProxyVolumeBoundsAndResolution(LightProbeProxyVolume& volume)
{
    Transform* transform = TransformOf(volume);
    if (transform == nullptr)
        return;
    const bool markDirty = ChangesMarkDirty(volume);
    switch (volume.m_BoundingBoxMode)
    {
        case LightProbeProxyVolume::kCustom:
        {
            if (volume.HasUnsetCustomSize())
            {
                AABB automatic(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
                UnionOfRendererBounds(*transform, transform->GetWorldToLocalMatrix(), automatic);
                // Written into the settings themselves, so the box is fitted only once. Later
                // updates find a size that is not negative and keep it, even if the renderers
                // change.
                volume.m_BoundingBoxSize = automatic.m_Extent * 2.0f;
                volume.m_BoundingBoxOrigin = automatic.m_Center;
            }
            // The custom box is centred on zero in its own space; its offset goes into the matrix
            // instead. The offset is applied before the object's transform, so it turns and scales
            // with the object.
            volume.m_LocalBounds = AABB(Vector3f(0, 0, 0), volume.m_BoundingBoxSize * 0.5f);
            Matrix4x4f origin;
            origin.SetTranslate(volume.m_BoundingBoxOrigin);
            // Both affine: the 3x4 product is the whole one.
            MultiplyMatrices3x4(transform->GetLocalToWorldMatrix(), origin, volume.m_LocalToWorld);
            break;
        }
        case LightProbeProxyVolume::kAutomaticWorld:
            // Without renderers a box one unit wide around the object stands in.
            if (!UnionOfRendererBounds(*transform, Matrix4x4f().SetIdentity(), volume.m_LocalBounds))
                volume.m_LocalBounds = AABB(transform->GetPosition(), Vector3f(0.5f, 0.5f, 0.5f));
            volume.m_LocalToWorld.SetIdentity();
            break;
        // Automatic local, and also any stored mode value that is not known. Without renderers the
        // box is empty, which gives one cell per axis in automatic resolution.
        default:
            if (!UnionOfRendererBounds(*transform, transform->GetWorldToLocalMatrix(), volume.m_LocalBounds))
                volume.m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            volume.m_LocalToWorld = transform->GetLocalToWorldMatrix();
            break;
    }
    AABB world;
    TransformAABB(volume.m_LocalBounds, volume.m_LocalToWorld, world);
    if (!(world == volume.m_LastWorldBounds) && markDirty)
        volume.m_Dirty = true;
    // Stored even when the change did not mark the volume, so a move ignored while playing is not
    // reported later as a new change.
    volume.m_LastWorldBounds = world;

    Vector3f size = volume.m_LocalBounds.m_Extent * 2.0f;
    if (volume.m_BoundingBoxMode != LightProbeProxyVolume::kAutomaticWorld)
    {
        // Density counts probes per unit after the object's own scale, and the absolute value
        // handles mirroring: a size of 3 at scale -2 counts as 6. Automatic world bounds are
        // already in world units.
        const Vector3f scale = transform->GetLocalScale();
        size = Vector3f(size.x * std::fabs(scale.x), size.y * std::fabs(scale.y), size.z * std::fabs(scale.z));
    }
    const ProxyVolumeResolution resolution = ComputeProxyVolumeResolution(size, volume.m_ResolutionMode, volume.m_Resolution, volume.m_ProbeDensity);
    // Compared before the cap, so growing from 32 to 64 cells marks the volume although both are
    // capped to 32.
    if (!(resolution == volume.m_UncappedResolution) && markDirty)
        volume.m_Dirty = true;
    volume.m_UncappedResolution = resolution;
    volume.m_GridResolution = CapProxyVolumeResolution(resolution);
}

void LightProbeProxyVolumeManager::Add(LightProbeProxyVolume& volume)
{
    // Adding a listed volume again changes nothing; a second entry would have it updated twice and
    // given two records.
    for (LightProbeProxyVolume* listed : m_Volumes)
        if (listed == &volume)
            return;
    m_Volumes.push_back(&volume);
    volume.m_Dirty = true;
}

void LightProbeProxyVolumeManager::Remove(LightProbeProxyVolume& volume)
{
    // In order: the indices the renderers see follow the list.
    dynamic_array<LightProbeProxyVolume*> kept(kMemDynamicArray);
    for (LightProbeProxyVolume* listed : m_Volumes)
        if (listed != &volume)
            kept.push_back(listed);
    m_Volumes.assign(kept.begin(), kept.end());
    // The remaining volumes keep their old indices until the next update, which still fits the
    // records written by the last one.
    volume.m_Index = -1;
}

void LightProbeProxyVolumeManager::Update(bool enabled, const ProxyVolumeProbeSource& source)
{
    if (m_Volumes.empty())
        return;
    m_Records.clear();
    m_Enabled = enabled;
    const bool realtime = source.HasRealtime();
    const int32_t defaultVolume = int32_t(GetDefaultTextureValue(kTexDim3D).textureID);
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        LightProbeProxyVolume& volume = *m_Volumes[i];
        // The index has 16 bits, so the numbering holds for up to 32768 volumes.
        volume.m_Index = int16_t(i);
        UpdateProxyVolumeBoundsAndResolution(volume);
        Transform* transform = TransformOf(volume);
        // Checking one texture is enough, as the pair is created and destroyed together. If
        // realtime coefficients appear or vanish, the volume is refilled whatever its refresh
        // mode.
        const bool hasRealtime = TextureOf(volume.m_RealtimeTextures[0]) != nullptr;
        // While disabled, bounds and records are still brought up to date but nothing is filled.
        // The dirty flag survives, so the fill happens once probes are enabled again.
        if (enabled && transform != nullptr &&
            (hasRealtime != realtime || volume.m_RefreshMode == LightProbeProxyVolume::kRefreshEveryFrame || volume.m_Dirty))
        {
            EnsureTextures(volume, realtime);
            Fill(volume, *transform, source);
            volume.m_Dirty = false;
        }

        LightProbeProxyVolumeRecord record;
        // Read after the fill, which may have flipped the bit and replaced the textures. A missing
        // texture is replaced in the record by the default 3D texture.
        const Texture3D* combined = TextureOf(volume.m_CombinedTextures[volume.m_BufferBit]);
        const Texture3D* realtimeTexture = TextureOf(volume.m_RealtimeTextures[volume.m_BufferBit]);
        record.combinedTexture = combined != nullptr ? int32_t(combined->GetTextureID()) : defaultVolume;
        record.realtimeTexture = realtimeTexture != nullptr ? int32_t(realtimeTexture->GetTextureID()) : defaultVolume;
        // The width of one texel in texture coordinates along x: a grid 4 cells wide has 16
        // texels, so 1 / 16 = 0.0625.
        record.texelSize = combined != nullptr && combined->GetDataWidth() > 0 ? 1.0f / float(combined->GetDataWidth()) : 1.0f;
        record.samplingBounds = ProxyVolumeSamplingBounds(volume.m_LocalBounds, volume.m_GridResolution, volume.m_NoBorder);
        // A matrix without an inverse, for instance from a scale of 0 on one axis, falls back to
        // identity.
        if (!volume.m_LocalToWorld.InvertFull(record.worldToVolume))
            record.worldToVolume.SetIdentity();
        record.local = volume.m_BoundingBoxMode != LightProbeProxyVolume::kAutomaticWorld ? 1 : 0;
        record.quality = volume.m_QualityMode == 1 ? 1 : 0;
        m_Records.push_back(record);
    }
}

void LightProbeProxyVolumeManager::OnLightingChanged()
{
    // Only sets flags, so several changes between two updates cost a single refill.
    for (LightProbeProxyVolume* volume : m_Volumes)
        if (ChangesMarkDirty(*volume))
            volume->m_Dirty = true;
}

LightProbeProxyVolumeManager& GetLightProbeProxyVolumeManager()
{
    // Tests and tools that do not run the start-up still get one.
    if (s_ProxyVolumeManager == nullptr)
        s_ProxyVolumeManager = ORVAN_NEW(LightProbeProxyVolumeManager, kMemDefault);
    return *s_ProxyVolumeManager;
}

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManagerPtr()
{
    return s_ProxyVolumeManager;
}

void UpdateLightProbeProxyVolumes(bool enabled)
{
    if (s_ProxyVolumeManager == nullptr || s_ProxyVolumeManager->GetVolumes().empty())
        return;
    // Built anew for each update, so it picks up the light probes that are active now.
    const ActiveLightProbeSource source;
    s_ProxyVolumeManager->Update(enabled, source);
}

void InstallLightProbeProxyVolumeServices()
{
    GetLightProbeProxyVolumeServices().volumeIndexOn = &VolumeIndexOn;
    // The check keeps repeated installs from registering the callback twice.
    if (!GetGlobalCallbacks().lightProbesChanged.Contains(&OnLightProbesChanged))
        GetGlobalCallbacks().lightProbesChanged.Register(&OnLightProbesChanged);
}
