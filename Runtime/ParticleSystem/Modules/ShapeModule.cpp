/*
 * Holds the emitter shape's settings, their defaults and limits, and the state that advances while
 * the system runs. Reset and ClampSettings keep the settings usable, while the mesh callbacks keep
 * the cached source in step with the mesh it came from. ShapeModuleUpdatePhases moves the radius,
 * arc and mesh spawn phases on by one step, and ShapeModuleResetSeed rewinds them. For bounds, a
 * local start box and a box of directions are chosen by shape type and then combined with the
 * speeds.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

// ShapeLocalBox takes the box of these types from the source's bounds and not from the shape
// settings.
bool IsMeshLikeShapeType(int32_t type)
{
    return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer || type == kShapeSprite ||
        type == kShapeSpriteRenderer;
}

MultiModeParameter::MultiModeParameter(MemLabelId label, bool withValue)
    : speed(label)
    , hasValue(withValue)
{
    MinMaxCurveReset(speed, kMinMaxStateConstant, 1.0f);
}

// hasValue is left alone: it is fixed at construction and says nothing about the current setting.
void MultiModeParameter::Reset(float defaultValue)
{
    value = defaultValue;
    mode = kMultiModeRandom;
    spread = 0.0f;
    MinMaxCurveReset(speed, kMinMaxStateConstant, 1.0f);
}

ShapeModule::ShapeModule(MemLabelId label)
    : m_MeshSpawn(label, false)
    , radius(label, true)
    , arc(label, true)
    , source(label)
{
    // Reset does not touch the generator, so its first state has to be set here.
    SeedModuleLanesWithZero(random);
    Reset();
}

ShapeModule::~ShapeModule()
{
    ShapeModuleDropSource(*this);
    // The listener must leave the mesh's list before the module's memory goes, or a later mesh
    // event would call into a destroyed object.
    source.meshListener.RemoveFromList();
}

void ShapeModule::Reset()
{
    // This module starts enabled, whereas the ParticleSystemModule base defaults to off.
    enabled = true;
    type = kShapeCone;
    angle = 25.0f;
    length = 5.0f;
    boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    placementMode = kPlacementVertex;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_MeshSpawn.Reset(0.0f);
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    alignToDirection = false;
    m_TextureClipChannel = 3;
    m_TextureClipThreshold = 0.0f;
    m_TextureUVChannel = 0;
    m_TextureColorAffectsParticles = true;
    m_TextureAlphaAffectsParticles = true;
    m_TextureBilinearFiltering = false;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    radius.Reset(1.0f);
    arc.Reset(360.0f);
    // The phases and the sequence index are running state, not settings; clearing them makes
    // emission start again from the beginning of each loop.
    radiusPhase = arcPhase = meshSpawnPhase = ShapePhase();
    meshSequenceIndex = 0;
    ShapeSourceResetCache(source);
}

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float ClampShapeFloat(float value, float low, float high)
{
    // std::clamp would hand a NaN straight back, since both of its comparisons fail, so NaN is
    // tested first.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}
}

// Brings the settings into the ranges the shape code expects, without looking at the source mesh.
// A NaN in a clamped float becomes that field's lower bound.
void ShapeModule::ClampSettings()
{
    type = std::clamp(type, 0, 20);
    angle = ClampShapeFloat(angle, 0.0f, 90.0f);
    length = ClampShapeFloat(length, 0.0f, kInfinity);
    boxThickness = Vector3f(ClampShapeFloat(boxThickness.x, 0.0f, 1.0f), ClampShapeFloat(boxThickness.y, 0.0f, 1.0f),
        ClampShapeFloat(boxThickness.z, 0.0f, 1.0f));
    radiusThickness = ClampShapeFloat(radiusThickness, 0.0f, 1.0f);
    // The small positive floor keeps the tube from collapsing to zero thickness; radius.value gets
    // the same floor below.
    donutRadius = ClampShapeFloat(donutRadius, 0.0001f, kInfinity);
    m_Scale = Vector3f(ClampShapeFloat(m_Scale.x, 0.0f, kInfinity), ClampShapeFloat(m_Scale.y, 0.0f, kInfinity),
        ClampShapeFloat(m_Scale.z, 0.0f, kInfinity));
    placementMode = std::clamp(placementMode, 0, 2);
    // Only the lower end can be fixed here, as the upper one depends on the mesh;
    // ShapeModuleClampMaterialIndex applies it.
    m_MeshMaterialIndex = std::max(m_MeshMaterialIndex, 0);
    m_TextureClipChannel = std::clamp(m_TextureClipChannel, 0, 3);
    m_TextureClipThreshold = ClampShapeFloat(m_TextureClipThreshold, 0.0f, 1.0f);
    m_TextureUVChannel = std::clamp(m_TextureUVChannel, 0, 7);
    randomDirectionAmount = ClampShapeFloat(randomDirectionAmount, 0.0f, 1.0f);
    sphericalDirectionAmount = ClampShapeFloat(sphericalDirectionAmount, 0.0f, 1.0f);
    randomPositionAmount = ClampShapeFloat(randomPositionAmount, 0.0f, kInfinity);
    // Mode and spread have the same limits in all three parameters. The values differ, so radius
    // and arc are limited separately afterwards.
    for (MultiModeParameter* p : {&m_MeshSpawn, &radius, &arc})
    {
        p->mode = std::clamp(p->mode, 0, 3);
        p->spread = ClampShapeFloat(p->spread, 0.0f, 1.0f);
    }
    radius.value = ClampShapeFloat(radius.value, 0.0001f, kInfinity);
    arc.value = ClampShapeFloat(arc.value, 0.0f, 360.0f);
}

void ShapeModule::OnMeshModified()
{
    // The update job may be reading the table: it is rebuilt by the next main-thread preparation.
    source.tableDirty = true;
}

void ShapeModule::OnMeshDeleted()
{
    // The listener is unlinked while the mesh still exists; the null pointer then tells later
    // code, such as ShapeModuleClampMaterialIndex, that there is no mesh.
    source.meshListener.RemoveFromList();
    source.mesh = nullptr;
}

// Reseeding also rewinds the phases and the mesh sequence, because the random state alone would
// not make a run with the same seed repeat.
void ShapeModuleResetSeed(ShapeModule& module, uint32_t randomSeed)
{
    SeedRandomGenerator4(module.random, randomSeed);
    module.radiusPhase = module.arcPhase = module.meshSpawnPhase = ShapePhase();
    module.meshSequenceIndex = 0;
}

void ShapeModuleUpdatePhases(ShapeModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, float dt)
{
    // Curves are evaluated over the system's normalised time, so lengthInSec must not be zero.
    const float t = state.time / ro.lengthInSec;
    const struct
    {
        const MultiModeParameter* parameter;
        ShapePhase* phase;
    } loops[] = {{&module.radius, &module.radiusPhase}, {&module.arc, &module.arcPhase}, {&module.m_MeshSpawn, &module.meshSpawnPhase}};
    for (const auto& loop : loops)
    {
        const float speed = MinMaxCurveEvaluate(loop.parameter->speed, t, 1.0f);
        // The old value is saved before the advance, so previous and current span this step. With
        // speed 2, dt 0.02 and a phase of 0.5, they become 0.5 and 0.54. The phase is not wrapped
        // here.
        loop.phase->previous = loop.phase->current;
        loop.phase->current = loop.phase->current + dt * speed;
    }
}

namespace
{
// The local box a type's particles start in; false for the legacy types.
bool ShapeLocalBox(const ShapeModule& m, Vector3f& low, Vector3f& high)
{
    const float r = m.radius.value;
    const float a = m.angle * shape_math::kDegreesToRadians;
    switch (m.type)
    {
    case kShapeSphere: low = Vector3f(-r, -r, -r); high = Vector3f(r, r, r); return true;
    case kShapeHemisphere: low = Vector3f(-r, -r, 0.0f); high = Vector3f(r, r, r); return true;
    // The plain cone starts its particles on the flat base disc, so length plays no part; the
    // volume type below uses it.
    case kShapeCone: low = Vector3f(-r, -r, 0.0f); high = Vector3f(r, r, 0.0f); return true;
    case kShapeConeVolume:
    {
        // R is the radius at the far end and H the height along the axis. With radius 1, length 5
        // and angle 25 degrees, R is about 3.11 and H about 4.53.
        const float R = r + m.length * std::sin(a), H = m.length * std::cos(a);
        low = Vector3f(-R, -R, 0.0f);
        high = Vector3f(R, R, H);
        return true;
    }
    case kShapeCircle: low = Vector3f(-r, -r, -0.1f); high = Vector3f(r, r, 0.1f); return true;
    case kShapeSingleSidedEdge: low = Vector3f(-r, -0.1f, -0.1f); high = Vector3f(r, 0.1f, 0.1f); return true;
    case kShapeDonut:
    {
        const float d = m.donutRadius;
        // The tube's centre line lies at r, so the outer edge is r + d: radius 1 and donut radius
        // 0.2 give ±1.2 in x and y and ±0.2 in z.
        low = Vector3f(-(r + d), -(r + d), -d);
        high = Vector3f(r + d, r + d, d);
        return true;
    }
    case kShapeBox:
    case kShapeBoxShell:
    // A unit cube is enough, because the module's own scale gives the box its size in
    // ShapeModuleCalculateBounds.
    case kShapeBoxEdge: low = Vector3f(-0.5f, -0.5f, -0.5f); high = Vector3f(0.5f, 0.5f, 0.5f); return true;
    case kShapeRectangle: low = Vector3f(-0.5f, -0.5f, 0.0f); high = Vector3f(0.5f, 0.5f, 0.0f); return true;
    default:
        if (!IsMeshLikeShapeType(m.type))
            return false;
        low = m.source.bounds.GetMin();
        high = m.source.bounds.GetMax();
        return true;
    }
}

// The unit directions the type's particles leave along, as a box.
void ShapeDirectionBox(const ShapeModule& m, Vector3f& low, Vector3f& high, float& minSpeed, float& maxSpeed)
{
    const float s = std::sin(m.angle * shape_math::kDegreesToRadians);
    if (m.randomDirectionAmount > 0.0f && m.type != kShapeCone)
    {
        low = Vector3f(-1.0f, -1.0f, -1.0f);
        high = Vector3f(1.0f, 1.0f, 1.0f);
        minSpeed = std::fabs(minSpeed);
        maxSpeed = std::fabs(maxSpeed);
        return;
    }
    switch (m.type)
    {
    case kShapeSphere:
    case kShapeMesh:
    case kShapeCircle:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
    case kShapeDonut: low = Vector3f(-1.0f, -1.0f, -1.0f); high = Vector3f(1.0f, 1.0f, 1.0f); return;
    case kShapeHemisphere: low = Vector3f(-1.0f, -1.0f, 0.0f); high = Vector3f(1.0f, 1.0f, 1.0f); return;
    case kShapeCone:
    // The sideways part of a unit direction reaches at most the sine of the cone angle, about 0.42
    // at 25 degrees.
    case kShapeConeVolume: low = Vector3f(-s, -s, 0.0f); high = Vector3f(s, s, 1.0f); return;
    case kShapeBox:
    case kShapeBoxShell:
    case kShapeBoxEdge:
    case kShapeRectangle:
    case kShapeSprite:
    case kShapeSpriteRenderer: low = Vector3f(0.0f, 0.0f, 0.0f); high = Vector3f(0.0f, 0.0f, 1.0f); return;
    case kShapeSingleSidedEdge: low = Vector3f(0.0f, 0.0f, 0.0f); high = Vector3f(0.0f, 1.0f, 0.0f); return;
    // Low above high on every axis marks an empty box, which the caller detects and skips.
    default: low = Vector3f(kInfinity, kInfinity, kInfinity); high = Vector3f(-kInfinity, -kInfinity, -kInfinity); return;
    }
}
}

// Moves the start box through the module's transform and the given scale, then stretches it by the
// directions times the speeds. For a type without a local box it returns early and leaves the
// caller's box unchanged.
void ShapeModuleCalculateBounds(const ShapeModule& module, MinMaxBox& box, const Vector3f& scale, float minSpeed, float maxSpeed)
{
    Vector3f low, high;
    if (!ShapeLocalBox(module, low, high))
        return;
    Quaternionf q = ShapeRotationQuaternion(module.m_Rotation);
    // A quaternion of almost zero length describes no rotation, so identity takes its place before
    // the matrix is built.
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w <= 1e-30f)
        q = Quaternionf::identity();
    Matrix4x4f m;
    m.SetTRS(module.m_Position, q, module.m_Scale);
    MinMaxBox shaped = MinMaxBox::Empty();
    // Bits 0, 1 and 2 of corner choose high or low for x, y and z: corner 5 is high x, low y, high
    // z. All eight are needed, since after rotation any corner may be the extreme one.
    for (int corner = 0; corner < 8; ++corner)
        shaped.Encapsulate(m.MultiplyPoint3(Vector3f(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z)));
    box.m_Min = Vector3f(shaped.m_Min.x * scale.x, shaped.m_Min.y * scale.y, shaped.m_Min.z * scale.z);
    box.m_Max = Vector3f(shaped.m_Max.x * scale.x, shaped.m_Max.y * scale.y, shaped.m_Max.z * scale.z);
    Vector3f dmin, dmax;
    ShapeDirectionBox(module, dmin, dmax, minSpeed, maxSpeed);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Indexing from x relies on the vector storing x, y and z as consecutive floats.
        float& lo = (&box.m_Min.x)[axis];
        float& hi = (&box.m_Max.x)[axis];
        const float dl = (&dmin.x)[axis], dh = (&dmax.x)[axis];
        if (dl > dh)
            continue; // no direction box
        // The min and max let a side move only outward. With a top of 0, a maxSpeed of 5 and an
        // upward direction of 1, the top becomes 5, while a direction of 0 leaves its side in
        // place.
        lo = std::min(lo, lo + maxSpeed * dl);
        hi = std::max(hi, hi + maxSpeed * dh);
        const float a = minSpeed * dl, b = minSpeed * dh;
        lo = std::min(lo, std::min(a, b));
        hi = std::max(hi, std::max(a, b));
    }
}

void ShapeModuleClampMaterialIndex(ShapeModule& module)
{
    // Without a mesh the stored index is kept as it is, so it can still apply once a mesh is
    // assigned.
    if (module.source.mesh == nullptr)
        return;
    const int count = module.source.mesh->GetSubMeshCount();
    // The inner max keeps the upper bound from falling below 0 for a mesh with no submeshes, as
    // std::clamp requires ordered bounds. With 3 submeshes, index 5 becomes 2.
    module.m_MeshMaterialIndex = std::clamp(module.m_MeshMaterialIndex, 0, std::max(count - 1, 0));
}
