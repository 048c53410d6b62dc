#pragma once
// The shape module: where each new particle starts and in which direction it leaves. A primitive
// volume or surface (sphere, cone, box, circle, donut and others), or a mesh, a renderer's mesh or
// a sprite. This header holds its settings, the multi-mode parameter three of them share, and its
// run-time state: four parallel generators, the loop positions, and the emission-source cache.
#include <cstdint>

#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionSource.h"

enum ShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereShell = 1, // legacy
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3, // legacy
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7, // legacy
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9, // legacy
    kShapeCircle = 10,
    kShapeCircleEdge = 11, // legacy
    kShapeSingleSidedEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxShell = 15,
    kShapeBoxEdge = 16,
    kShapeDonut = 17,
    kShapeRectangle = 18,
    kShapeSprite = 19,
    kShapeSpriteRenderer = 20,
};

enum MultiModeParameterMode : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeBurstSpread = 3,
};

enum MeshPlacementMode : int32_t
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2,
};

// The types that emit from the emission-source cache.
bool IsMeshLikeShapeType(int32_t type);

// A value (radius, arc) with how successive particles pick a position along its range.
struct MultiModeParameter
{
    explicit MultiModeParameter(MemLabelId label, bool withValue);
    // mode Random, spread 0, speed constant 1; the value as given.
    void Reset(float defaultValue);

    static const char* GetTypeString() { return "MultiModeParameter"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    float value = 0.0f; // transferred only with hasValue
    int32_t mode = kMultiModeRandom;
    float spread = 0.0f;
    MinMaxCurve speed;
    bool hasValue;
};

// The loop position of one parameter: current and as it was before this frame's advance.
struct ShapePhase
{
    float current = 0.0f;
    float previous = 0.0f;
};

class ShapeModule : public ParticleSystemModule
{
public:
    explicit ShapeModule(MemLabelId label);
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    // Every setting to its default; the six references, the generators and the cached arrays stay.
    void Reset() override;

    static const char* GetTypeString() { return "ShapeModule"; }
    // Layout 6 with the clamps after each field; older data is upgraded by the converting read.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    // The clamps of the settings table, all at once.
    void ClampSettings();

    // The mesh the cache follows changed (the table is rebuilt at the next preparation) or went away.
    void OnMeshModified();
    void OnMeshDeleted();

    int32_t type = kShapeCone;
    float angle = 25.0f;
    float length = 5.0f;
    Vector3f boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    float radiusThickness = 1.0f;
    float donutRadius = 0.2f;
    Vector3f m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    int32_t placementMode = kPlacementVertex;
    int32_t m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;
    MultiModeParameter m_MeshSpawn;
    int32_t m_Mesh = 0;
    int32_t m_MeshRenderer = 0;
    int32_t m_SkinnedMeshRenderer = 0;
    int32_t m_Sprite = 0;
    int32_t m_SpriteRenderer = 0;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = true;
    bool alignToDirection = false;
    int32_t m_Texture = 0;
    int32_t m_TextureClipChannel = 3;
    float m_TextureClipThreshold = 0.0f;
    int32_t m_TextureUVChannel = 0;
    bool m_TextureColorAffectsParticles = true;
    bool m_TextureAlphaAffectsParticles = true;
    bool m_TextureBilinearFiltering = false;
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    float randomPositionAmount = 0.0f;
    MultiModeParameter radius;
    MultiModeParameter arc;

    RandomGenerator4 random;
    ShapePhase radiusPhase;
    ShapePhase arcPhase;
    ShapePhase meshSpawnPhase;
    uint32_t meshSequenceIndex = 0;
    ShapeEmissionSource source;
};

class ParticleSystem;
struct MinMaxBox;
struct ParticleSystemState;
class ParticleSystemReadOnlyState;

// Generator i seeded with seed + 367·i; the phases and the mesh sequence back to 0.
void ShapeModuleResetSeed(ShapeModule& module, uint32_t randomSeed);
// Each loop position advances by dt times its speed at the system's normalised time.
void ShapeModuleUpdatePhases(ShapeModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, float dt);
// Sets box to where the shape's particles can be, given the start-speed range; the legacy types
// leave it as it is.
void ShapeModuleCalculateBounds(const ShapeModule& module, MinMaxBox& box, const Vector3f& scale, float minSpeed, float maxSpeed);
// With a cached mesh, the material index within its sub-meshes.
void ShapeModuleClampMaterialIndex(ShapeModule& module);
