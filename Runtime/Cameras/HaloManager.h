#pragma once
// Halos: soft glowing discs drawn around lights. The manager keeps one record per halo in creation
// order, follows the owner's transform (a replaced transform through the hierarchy change systems),
// and draws every visible halo of a camera in one pass after its opaque geometry: batches of 64
// halos, 21 strip vertices each, written by jobs into one dynamic vertex chunk and drawn at once.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
class Transform;
struct ShaderPassContext;
struct TransformAccess;

struct HaloRecord
{
    Transform* transform = nullptr;
    Vector3f worldPosition = Vector3f(0, 0, 0);
    Vector3f viewPosition = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
    int32_t ownerKind = 0;
};

struct HaloVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes");

inline constexpr int kHalosPerBatch = 64;
inline constexpr int kHaloVertexCount = 21;

struct HaloBatch
{
    HaloRecord halos[kHalosPerBatch];
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    int32_t count = 0;
    bool worldSpace = false;
};

struct HaloDrawRange
{
    uint32_t firstVertex;
    uint32_t vertexCount;
};

// The batches and draw ranges of one camera's visible halos.
struct HaloDrawList
{
    dynamic_array<HaloBatch> batches{kMemTempJobAlloc};
    dynamic_array<HaloDrawRange> ranges{kMemTempJobAlloc};
    uint32_t vertexCount = 0;
};

class HaloManager
{
public:
    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // Appends a record (no transform, colour opaque black, size 1, layer mask 1); its handle is the
    // last record's plus one, or 1.
    int32_t AddHalo(int32_t ownerKind);
    // Handles that are not in the list change nothing.
    void UpdateHalo(int32_t handle, Transform* transform, ColorRGBA32 color, uint32_t layerMask, float size);
    void DeleteHalo(int32_t handle);
    const dynamic_array<HaloRecord>& GetHalos() const { return m_Halos; }
    void OnTransformsReplaced(int32_t ownerKind, const TransformAccess* transforms, uint32_t count);
    int GetChangeSystem(int32_t ownerKind) const { return m_Systems[ownerKind == 1 ? 1 : 0]; }

    // Halos exist and no replacement shader draws the camera.
    bool HasHalosToRender(bool hasReplacementShader) const { return !m_Halos.empty() && !hasReplacementShader; }
    // The visible halos by the view matrix and the camera's culling mask, positions refreshed.
    void CollectHalos(const Matrix4x4f& view, uint32_t cullingMask, const Vector3f& cameraPosition, bool worldSpace, HaloDrawList& list);
    // One material pass and one draw for the camera.
    void RenderHalos(const Matrix4x4f& view, uint32_t cullingMask, const Vector3f& cameraPosition, ShaderPassContext& passContext, GfxDevice& device);

private:
    HaloRecord* Find(int32_t handle);
    void SetHaloTransform(HaloRecord& record, Transform* transform);

    dynamic_array<HaloRecord> m_Halos;
    int m_Systems[2] = {-1, -1};
    int32_t m_Material = 0;
};

// Null before start-up and after shutdown.
HaloManager* GetHaloManager();

// The halo's colour faded by its view depth z (nearer than 2 sizes), before any colour-space change.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size);
// The 21 strip vertices of every halo of the batch.
void WriteHaloBatchVertices(const HaloBatch& batch, bool linearColorSpace, HaloVertex* vertices);
