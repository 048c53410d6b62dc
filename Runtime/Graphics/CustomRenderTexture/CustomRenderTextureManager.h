#pragma once
// Initialises and updates every custom render texture once per frame: one-frame initialisation
// and update requests, the realtime lists, the dependency order, and the per-target draws of the
// zone batches. The drawing itself goes through `CustomRenderTextureDrawTarget`, which the
// graphics side implements on the device.
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureUpdateOrder.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureZones.h"
#include "Runtime/Math/ColorRGBA.h"

namespace orvan::crt
{
enum class UpdateMode : int32_t
{
    kOnLoad = 0,
    kRealtime = 1,
    kOnDemand = 2,
};

enum class InitializationSource : int32_t
{
    kTextureAndColor = 0,
    kMaterial = 1,
};

// The state of one custom render texture that the update needs.
struct CustomRenderTextureState
{
    int32_t instanceID = 0;
    core::string name;
    TextureShape shape = TextureShape::k2D;
    ZoneTextureSize size;
    UpdateMode initializationMode = UpdateMode::kOnLoad;
    UpdateMode updateMode = UpdateMode::kOnLoad;
    float updatePeriod = 0.0f;
    ZoneSpace zoneSpace = ZoneSpace::kNormalized;
    uint32_t faceMask = 0x3F;
    bool doubleBuffered = false;
    bool wrapZones = false;
    std::vector<CustomRenderTextureUpdateZone> zones;
    bool hasUpdateMaterial = false;
    int32_t updatePass = 0;
    InitializationSource initializationSource = InitializationSource::kTextureAndColor;
    bool hasInitializationTexture = false;
    ColorRGBAf initializationColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Objects the device side draws with (0: none).
    int32_t materialInstanceID = 0;
    int32_t initializationMaterialInstanceID = 0;
    int32_t initializationTextureInstanceID = 0;
    // The versions of the update and initialisation materials last seen (0: none); the first sync only
    // records them, since a new texture is updated once anyway.
    uint32_t materialVersion = 0;
    uint32_t initializationMaterialVersion = 0;
    bool materialVersionsSeen = false;

    float accumulatedTime = 0.0f;
    uint32_t updateCount = 0;
    bool zonesDirty = true;
    ZoneArrays arrays;
};

// Property names the update and initialisation shaders read.
inline constexpr const char* kZoneCentersName = "CustomRenderTextureCenters";
inline constexpr const char* kZoneSizesAndRotationsName = "CustomRenderTextureSizesAndRotations";
inline constexpr const char* kZonePrimitiveIdsName = "CustomRenderTexturePrimitiveIDs";
inline constexpr const char* kParametersName = "CustomRenderTextureParameters";
inline constexpr const char* kInfoName = "_CustomRenderTextureInfo";
inline constexpr const char* kSelfTexture2DName = "_SelfTexture2D";
inline constexpr const char* kSelfTexture3DName = "_SelfTexture3D";
inline constexpr const char* kSelfTextureCubeName = "_SelfTextureCube";

// The name of the double buffer's second texture.
core::string SecondTextureName(const core::string& textureName);

class CustomRenderTextureDrawTarget
{
public:
    virtual ~CustomRenderTextureDrawTarget() = default;
    // Makes the texture (or, with `second`, its double buffer's second texture) active at mip 0
    // with the given cube face or depth slice.
    virtual void SetActive(CustomRenderTextureState& texture, bool second, int32_t faceOrSlice) = 0;
    // Makes the render texture that was active before the list active again.
    virtual void RestorePreviousTarget() = 0;
    // Creates the texture when needed and keeps its second texture in line with double buffering.
    virtual void PrepareTextures(CustomRenderTextureState& texture) = 0;
    // Copies the second texture into the texture (double buffering only).
    virtual void CopySecondIntoTexture(CustomRenderTextureState& texture) = 0;
    virtual void ClearColor(const ColorRGBAf& color) = 0;
    // Full-screen draw of the initialisation: with the initialisation material, or with the copy
    // material reading the initialisation texture tinted by the initialisation colour.
    virtual void BlitInitialization(CustomRenderTextureState& texture, const Vector4f& parameters, const Vector4f& info) = 0;
    virtual void SetViewport(int32_t width, int32_t height) = 0;
    virtual void SetMaterialVector(CustomRenderTextureState& texture, const char* name, const Vector4f& value) = 0;
    virtual void SetMaterialVectorArray(CustomRenderTextureState& texture, const char* name, const Vector4f* values, uint32_t count) = 0;
    virtual void SetMaterialFloatArray(CustomRenderTextureState& texture, const char* name, const float* values, uint32_t count) = 0;
    // The texture itself for the `_SelfTexture*` property of its dimension, or null (`self` false).
    virtual void SetSelfTexture(CustomRenderTextureState& texture, const char* name, bool self) = 0;
    // Depth writes off, depth test always.
    virtual void SetDepthState() = 0;
    virtual void ApplyPass(CustomRenderTextureState& texture, int32_t pass) = 0;
    virtual void DrawNullGeometryTriangles(uint32_t vertexCount) = 0;
};

class CustomRenderTextureManager
{
public:
    void Add(CustomRenderTextureState* texture);
    void Remove(CustomRenderTextureState* texture);

    // `count` more updates this frame; realtime textures update by themselves and ignore this.
    void RequestUpdate(CustomRenderTextureState* texture, int32_t count);
    // One initialisation this frame, unless the texture initialises in realtime.
    void RequestInitialization(CustomRenderTextureState* texture);
    // A listed texture whose update or initialisation mode changed moves into or out of the realtime lists.
    void ModesChanged(CustomRenderTextureState* texture);
    void SetDependencies(TextureDependencies dependencies);

    // After the device was (re)made: every texture's zone arrays are zeroed, and it is initialised
    // and updated once more.
    void OnGraphicsInitialized(CustomRenderTextureDrawTarget& target);

    // Once per frame number unless `force`.
    void Update(CustomRenderTextureDrawTarget& target, int32_t frame, float deltaTime, bool force);

    size_t GetTextureCount() const { return m_Textures.size(); }

private:
    void PrepareTexture(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture, float deltaTime);
    void Initialize(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture);
    void UpdateTexture(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture);
    void DrawUpdate(CustomRenderTextureDrawTarget& target, CustomRenderTextureState& texture, int32_t targetIndex);
    std::vector<CustomRenderTextureState*> Sorted(const std::vector<CustomRenderTextureState*>& list);

    std::vector<CustomRenderTextureState*> m_Textures;
    std::vector<CustomRenderTextureState*> m_InitializationRequests;
    std::vector<CustomRenderTextureState*> m_RealtimeInitializations;
    std::vector<CustomRenderTextureState*> m_RealtimeUpdates;
    std::vector<CustomRenderTextureState*> m_UpdateRequests;
    TextureDependencies m_Dependencies;
    bool m_SortNeeded = false;
    bool m_CycleReported = false;
    int32_t m_LastFrame = -1;
};
} // namespace orvan::crt
