#pragma once
// Every lens flare of the world and, per camera with a flare layer, how bright each flare is: the
// brightness fades towards what a visibility test of each frame finds (inside the view and not
// occluded), so flares fade in and out. Draws the flares of the camera being rendered over its
// image. Main thread only.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/Cameras/Flare.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/TransformAccess.h"

class Camera;
class GameObject;
class GfxDevice;
class Transform;
struct ShaderPassContext;

struct FlareEntry
{
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    Vector3f position;
    int32_t flare = 0;
    Transform* transform = nullptr;
    uint32_t layers = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint32_t ownerKind = 0;
    uint8_t directional = 0;
    uint8_t used = 0;
};

// The occlusion rays of the visibility test: true when something between the camera and the flare
// is hit. A null hook is a physics module this player does not have; each module fills its own
// hooks while it runs.
struct FlareOcclusionServices
{
    bool (*raycast3D)(GameObject& cameraObject, const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask) = nullptr;
    bool (*raycast2D)(GameObject& cameraObject, const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask) = nullptr;
    // Around one camera's rays: the 2D module brings its transforms up to date and stops syncing
    // while the rays run; the value begin hands back is what end restores.
    bool (*beginRays2D)() = nullptr;
    void (*endRays2D)(bool autoSync) = nullptr;
};
FlareOcclusionServices& GetFlareOcclusionServices();

class FlareManager
{
public:
    enum OwnerKind : uint32_t
    {
        kOwnerLensFlare = 0,
        kOwnerLight = 1,
    };
    static constexpr uint32_t kMaxFlaresPerJob = 10;

    FlareManager();
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    int32_t AddFlare(uint32_t ownerKind);
    void UpdateFlare(int32_t handle, int32_t flare, Transform* transform, bool directional, const ColorRGBAf& color, uint32_t layers,
        uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void SetFlareTransform(FlareEntry& entry, Transform* transform);
    // Detaches the transform and frees the entry for reuse.
    void ReleaseFlare(int32_t handle);

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    bool HasCamera(Camera& camera) const { return m_Cameras.find(&camera) != m_Cameras.end(); }
    // The camera's fade value of the entry, -1 when either is unknown.
    float GetCameraBrightness(Camera& camera, int32_t handle) const;

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    FlareEntry* GetEntry(int32_t handle);

    // Flare descriptions by instance ID (the flare assets of the loaded data).
    void SetFlareAsset(int32_t instanceID, const FlareDescription& flare);
    void RemoveFlareAsset(int32_t instanceID);
    const FlareDescription* FindFlareAsset(int32_t instanceID) const;

    // Tests each entry in use for the camera and steps its brightness towards the result.
    void UpdateVisibility(Camera& camera, float deltaTime);
    // The visibility update for the camera being rendered, then its visible flares.
    void RenderFlares(const Matrix4x4f& view, ShaderPassContext& passContext, GfxDevice& device);

    // A transform took another's place: entries that followed the old one follow the new one.
    void OnTransformsReplaced(uint32_t ownerKind, const TransformAccess* transforms, uint32_t count);

private:
    int EnsureSystem(uint32_t ownerKind);
    Transform* OwnerTransformFor(uint32_t ownerKind, Transform& replacement, int32_t& handle) const;

    std::vector<FlareEntry> m_Entries;
    std::map<Camera*, std::vector<float>> m_Cameras;
    std::unordered_map<int32_t, FlareDescription> m_FlareAssets;
    int32_t m_Material = 0;
    int m_Systems[2] = {-1, -1};
};

FlareManager& GetFlareManager();
// Null before the start-up made the manager and after its clean-up.
FlareManager* GetFlareManagerPtr();
// The camera's flares over its image when its object carries an enabled flare layer; in
// single-pass stereo once per eye.
void RenderCameraFlares(Camera& camera, ShaderPassContext& passContext, int renderFlags, GfxDevice& device);

// Points the lights' flare hooks at the global manager (done at start-up).
void InstallLightFlareServices();

// One brightness step: up by fadeSpeed x deltaTime to at most 1 when the target is above,
// down by half of that to at least 0 when below.
float StepFlareBrightness(float current, float target, float fadeSpeed, float deltaTime);
