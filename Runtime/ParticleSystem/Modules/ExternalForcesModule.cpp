/*
 * Collects the wind zones and force fields that act on a particle system and applies them to
 * blocks of its particles. GatherForces copies each source into an entry of the update context, on
 * the main thread; Update then works from those entries alone and looks up no scene objects for
 * the forces. A force-field entry holds a counted reference to the field's parameter record, so
 * ReleaseForces must run once after the last Update that reads the context. Matrices are
 * column-major, with the translation in elements 12 to 14.
 */
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/Kernels/ForceFieldKernels.h"
#include "Runtime/ParticleSystem/Kernels/WindKernels.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemForceField.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Wind/WindManager.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Transform/Transform.h"

namespace external_forces_detail
{
const float kWindPulseFactor = std::bit_cast<float>(0x3EAA7EFAu); // 0.333
constexpr float kWindPulsePi = 3.1415927f;
// The largest vector field cached: 2^24 texels (256 MB of four-float texels).
constexpr uint64_t kMaxVectorFieldTexels = uint64_t(1) << 24;

void AppendGathered(ParticleUpdateContext& context, const GatheredForce& entry)
{
    context.gatheredForces.push_back(entry);
}

// Re-reads the vector field when the record's cache holds another texture than the one named.
void RefreshVectorFieldCache(ParticleSystemForceField& field)
{
    // Matching IDs end the call here, so the texture is read once and not on every gather.
    ForceFieldParams* params = field.GetSharedParams();
    if (params == nullptr || params->cachedTextureID == params->vectorField)
        return;
    // Updates still running hold the shared record; the cache is written into an exclusive one.
    params = field.EditParams();
    if (params == nullptr)
        return;
    // The ID is recorded before the steps that can fail. A missing, oversized or unreadable
    // texture therefore leaves an empty cache and is not tried again until the field names another
    // one.
    params->cachedTextureID = params->vectorField;
    // Texels and dimensions are emptied together, so each early return below leaves a consistent
    // empty cache and never the old texture's data.
    params->cachedTexels.clear();
    params->cachedWidth = params->cachedHeight = params->cachedDepth = 0;
    Object* object = InstanceIdToObject(params->vectorField);
    if (object == nullptr || !object->Is<Texture3D>())
        return;
    const Texture3D& texture = *static_cast<Texture3D*>(object);
    const int32_t w = texture.GetDataWidth(), h = texture.GetDataHeight(), d = texture.GetDataDepth();
    if (w <= 0 || h <= 0 || d <= 0)
        return;
    // The factors are widened first because a 32-bit product could wrap: 2048 × 2048 × 1024 is
    // 2^32, which would come out as 0 and pass the limit. A 256 × 256 × 256 texture is exactly
    // 2^24 texels and is still cached.
    const uint64_t count = uint64_t(w) * uint64_t(h) * uint64_t(d);
    if (count > kMaxVectorFieldTexels)
    {
        ErrorStringObject("The force field's vector field has too many texels to cache; the field acts without it.", field.GetInstanceID());
        return;
    }
    dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
    colors.resize_uninitialized(size_t(count));
    // The size is compared after the resize, so an allocation that fell short ends the read before
    // GetPixels writes into the buffer.
    if (colors.size() != size_t(count) || !texture.GetPixels(colors.data(), 0))
        return;
    params->cachedTexels.resize_uninitialized(size_t(count));
    if (params->cachedTexels.size() != size_t(count))
    {
        params->cachedTexels.clear();
        return;
    }
    for (size_t i = 0; i < size_t(count); ++i)
        params->cachedTexels[i] = Vector4f(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
    // Only a whole read gives the dimensions: the kernels index by them.
    params->cachedWidth = w;
    params->cachedHeight = h;
    params->cachedDepth = d;
}

void GatherForceField(ParticleSystemForceField& field, ParticleUpdateContext& context)
{
    GameObject* gameObject = field.GetGameObjectPtr();
    if (gameObject == nullptr || field.GetSharedParams() == nullptr)
        return;
    // A shape outside 0 to 3 never acts: it takes no entry (and no reference).
    const int32_t shape = field.GetSharedParams()->shape;
    if (shape < kForceFieldShapeSphere || shape > kForceFieldShapeBox)
        return;
    // Must come before the entry takes its pointer: the refresh may give the field a different
    // record through EditParams, and the entry has to hold the one with the fresh cache.
    RefreshVectorFieldCache(field);
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
    GatheredForce entry{};
    // The matrix is copied by value, so the update works with the pose of the moment of gathering
    // even if the transform moves later.
    std::copy(matrix.GetPtr(), matrix.GetPtr() + 16, entry.matrix);
    entry.kind = uint16_t(shape);
    entry.parameters = field.GetSharedParams();
    // Keeps the record alive while the update job reads it. ReleaseForces gives back exactly one
    // reference for each such entry, so an entry must not be appended without this call.
    ForceFieldParamsRetain(entry.parameters);
    AppendGathered(context, entry);
}

ParticleSystemForceField* ResolveForceField(int32_t instanceID)
{
    // An ID of 0 means no object and skips the lookup. An ID that names nothing, or an object of
    // another type, also gives null.
    Object* object = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    return object != nullptr && object->Is<ParticleSystemForceField>() ? static_cast<ParticleSystemForceField*>(object) : nullptr;
}

float LargestAxisScale(const float* m)
{
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        // Each column is the image of one axis, so its length is the scale along that axis
        // whatever the rotation. Scales of 1, 2 and 3 give 3.
        const float x = m[c * 4], y = m[c * 4 + 1], z = m[c * 4 + 2];
        largest = std::max(largest, std::sqrt(x * x + y * y + z * z));
    }
    return largest;
}
}

ExternalForcesModule::ExternalForcesModule(MemLabelId label)
    : influenceList(label)
{
    Reset();
}

void ExternalForcesModule::Reset()
{
    enabled = false;
    multiplier = 1.0f;
    influenceFilter = 0;
    influenceMask.m_Bits = 0xFFFFFFFFu;
    influenceList.resize_uninitialized(0);
}

float ComputeGatheredWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float time)
{
    using external_forces_detail::kWindPulsePi;
    // At time 0 all three cosines are 1 and the sum is 3, so a main strength of 2 with magnitude
    // 0.5 gives 2 × (1 + 0.5 × 0.999), about 3. The slower cosines, at 0.375 and 0.05 of the
    // phase, keep the pulse from repeating every cycle.
    const float phi = (time * kWindPulsePi) * pulseFrequency;
    const float sum = (std::cos(phi) + std::cos(0.375f * phi)) + std::cos(0.05f * phi);
    return mainStrength * (1.0f + pulseMagnitude * (external_forces_detail::kWindPulseFactor * sum));
}

float ComputeForceFieldReach(int32_t shape, float endRange, float length, const float matrix[16])
{
    // Shapes other than the box and the cylinder keep the plain end range. A box of range 2
    // reaches about 3.46; a cylinder of range 3 and length 8 reaches 5, the hypotenuse of 3 and 4,
    // and an axis scale of 2 makes that 10. Taking the largest scale keeps the sphere around the
    // whole shape when the axes are scaled unevenly.
    float extent = endRange;
    // The box reaches its corners, the cylinder the rims of its ends.
    if (shape == kForceFieldShapeBox)
        extent = endRange * std::sqrt(3.0f);
    else if (shape == kForceFieldShapeCylinder)
    {
        const float half = length * 0.5f;
        extent = std::sqrt(endRange * endRange + half * half);
    }
    return extent * external_forces_detail::LargestAxisScale(matrix);
}

void ExternalForcesModule::GatherForces(ParticleUpdateContext& context) const
{
    using namespace external_forces_detail;
    // Resolving references may load objects: only the main thread may do it.
    if (!IsMainThread())
    {
        // The context gets no entries here, so Update returns at its first test and the particles
        // move without outside forces.
        ErrorString("The external forces module gathers force fields on the main thread only; this update has none.");
        return;
    }
    const IWind* wind = GetWindManager();
    const TimeManager* time = GetTimeManagerPtr();
    // Seconds since the scene finished loading: the frame time and the load offset summed as doubles.
    context.gatheringTime = time != nullptr ? float(time->GetTimeSinceSceneLoad()) : 0.0f;
    if (context.gatheredForces.capacity() < influenceList.size())
        context.gatheredForces.reserve(influenceList.size());
    // List mode ends with its own return: neither the layer mask nor the wind zones are looked at.
    if (influenceFilter != 0)
    {
        // Each field once, in list order, however often it is named.
        dynamic_array<ParticleSystemForceField*> distinct(kMemTempAlloc);
        for (int32_t id : influenceList)
            if (ParticleSystemForceField* field = ResolveForceField(id))
                if (std::find(distinct.begin(), distinct.end(), field) == distinct.end())
                    distinct.push_back(field);
        for (ParticleSystemForceField* field : distinct)
            GatherForceField(*field, context);
        return;
    }
    const uint32_t mask = influenceMask.m_Bits;
    // An empty mask matches no layer, so both walks below would find nothing.
    if (mask == 0)
        return;
    if (wind != nullptr)
        for (const WindZoneNode* node = wind->GetZoneList().next; node != &wind->GetZoneList(); node = node->next)
        {
            const WindZone* zone = node->zone;
            if ((zone->GetLayerBits() & mask) == 0)
                continue;
            GatheredForce entry{};
            const Matrix4x4f matrix = zone->GetLocalToWorldMatrix();
            std::copy(matrix.GetPtr(), matrix.GetPtr() + 16, entry.matrix);
            entry.kind = kGatheredWindZone;
            entry.windMode = uint16_t(zone->GetMode());
            entry.windRadius = zone->GetRadius();
            // The pulse is evaluated once per gather, so every block of the update sees the same
            // strength for a zone.
            entry.windStrength = ComputeGatheredWindStrength(zone->GetWindMain(), zone->GetWindPulseMagnitude(), zone->GetWindPulseFrequency(),
                context.gatheringTime);
            // Wind entries own no reference, which is why ReleaseForces passes over them.
            entry.parameters = nullptr;
            AppendGathered(context, entry);
        }
    if (dynamic_array<ParticleSystemForceField*>* registry = GetForceFieldRegistry())
        for (ParticleSystemForceField* field : *registry)
        {
            GameObject* gameObject = field != nullptr ? field->GetGameObjectPtr() : nullptr;
            // Masking the layer with 31 keeps the shift below the width of the integer, where it
            // is defined. Layer 8 tests bit 0x100.
            if (gameObject != nullptr && ((1u << (gameObject->GetLayer() & 31u)) & mask) != 0)
                GatherForceField(*field, context);
        }
}

void ExternalForcesModule::Update(const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end, const float dt[4]) const
{
    // Written as a negated comparison so that a NaN multiplier is turned away along with zero and
    // negative ones.
    if (!(multiplier > 0.0f) || context.gatheredForces.empty() || first >= end)
        return;
    const ParticleSystem& system = *context.system;
    const ParticleSystemState& state = *system.state;
    // With the flag at 1 the particles are simulated in world space, and identity matrices let the
    // code below treat both cases alike. The bounds are in world space either way, so the reach
    // tests use the untransformed positions.
    const bool world = system.readOnlyState->moveWithTransform == 1;
    const Matrix4x4f localToWorld = world ? kParticleIdentityMatrix : state.localToWorld;
    const Matrix4x4f worldToLocal = world ? kParticleIdentityMatrix : state.worldToLocal;
    const AABB bounds = GetWorldBounds(system);
    const float multiplierLanes[4] = {multiplier, multiplier, multiplier, multiplier};
    for (const GatheredForce& entry : context.gatheredForces)
    {
        const float* m = entry.matrix;
        const Vector3f position(m[12], m[13], m[14]);
        if (entry.kind == kGatheredWindZone)
        {
            const float strength = entry.windStrength * multiplier;
            // The time step and multiplier are folded into the force per lane: strength 2,
            // multiplier 0.5 and a step of 0.02 give 0.02. The field kernels take the two
            // separately instead.
            const float force[4] = {dt[0] * strength, dt[1] * strength, dt[2] * strength, dt[3] * strength};
            if (entry.windMode == 0)
            {
                // The wind blows along the zone's third axis. It is converted as a vector, so the
                // translation plays no part, and there is no bounds test because directional wind
                // has no reach.
                const Vector3f d = worldToLocal.MultiplyVector3(Vector3f(m[8], m[9], m[10]));
                const float direction[3] = {d.x, d.y, d.z};
                ApplyDirectionalWind(buffer, first, end, direction, force);
            }
            // A spherical zone without a positive radius has no inside.
            else if (entry.windMode == 1 && entry.windRadius > 0.0f &&
                IntersectSphereAABB(float4(position.x, position.y, position.z, entry.windRadius), bounds))
            {
                // The centre is a position, so unlike the direction above it is converted with the
                // translation included.
                const Vector3f c = worldToLocal.MultiplyPoint3(position);
                const float centre[3] = {c.x, c.y, c.z};
                ApplySphericalWind(buffer, first, end, centre, force, entry.windRadius);
            }
            continue;
        }
        const ForceFieldParams* params = entry.parameters;
        // Also guards the kernel call below, which is given the kind as a shape.
        if (params == nullptr || entry.kind > kForceFieldShapeBox)
            continue;
        // The reach needs no inverse, so fields that miss are dropped before inverting.
        const float reach = ComputeForceFieldReach(entry.kind, params->endRange, params->length, m);
        if (!IntersectSphereAABB(float4(position.x, position.y, position.z, reach), bounds))
            continue;
        Matrix4x4f fieldToWorld;
        std::copy(m, m + 16, fieldToWorld.GetPtr());
        Matrix4x4f worldToField;
        // A field whose transform cannot be inverted has no frame to measure particles in.
        if (!fieldToWorld.InvertAffine(worldToField))
            continue;
        // The right factor applies first: particles go from simulation space to world and then
        // into the field's frame, and forces come back the other way. With the system at x = 10
        // and the field at x = 4, both unrotated and unscaled, a particle at local 0 lies at 6 in
        // the field's frame.
        Matrix4x4f simulationToField, fieldToSimulation;
        MultiplyMatrices4x4_NEON(&worldToField, &localToWorld, &simulationToField);
        MultiplyMatrices4x4_NEON(&worldToLocal, &fieldToWorld, &fieldToSimulation);
        ApplyForceFieldShape(entry.kind, buffer, first, end, simulationToField, fieldToSimulation, *params, dt, multiplierLanes);
    }
}

void ExternalForcesModule::ReleaseForces(ParticleUpdateContext& context)
{
    // No Update may still be reading the context when this runs, since a release can end a
    // record's life.
    for (GatheredForce& entry : context.gatheredForces)
        if (entry.kind != kGatheredWindZone)
            ForceFieldParamsRelease(entry.parameters);
    // Emptying the array also makes a second call harmless: it finds no entries and releases
    // nothing twice.
    context.gatheredForces.clear_dealloc();
}
