/*
 * Runs one force pass per frame, started by LateUpdate after every Update has recorded its values.
 * A subclass's ApplyForces first sets what its force needs for the pass, then calls the base,
 * which picks the systems, refreshes the per-slot caches and pushes each system's particles.
 * GetForce takes no arguments: the particle loop hands it the current particle through
 * particlePosition, toCentre and distanceSquared, so those hold good just during that call.
 * SimulationPlacement converts positions to world space and forces back. The templates are
 * instantiated and registered here for both noise sources.
 */
#include "Game/EffectScripts/ParticleFields.h"

#include <cmath>
#include <limits>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Gizmos;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

// Serves both the space and the mode check with one text, and the offending number is appended. It
// never returns, so Read needs no fallback value after calling it.
[[noreturn]] void RaiseNotSupported(int32_t value) {
    const std::string message = std::string(FieldKitText::NotSupportedMessage) + std::to_string(value);
    zorbel::RaiseNew("System", "NotSupportedException", message.c_str());
}

}  // namespace

SimulationPlacement SimulationPlacement::Read(Ref<Managed::OrvanEngine::ParticleSystem> system,
                                              Managed::OrvanEngine::ParticleSystem::MainModule main) {
    SimulationPlacement placement;
    placement.space = main.get_simulationSpace();
    placement.mode = main.get_scalingMode();
    // World space needs no conversion, so the transform stays null and the mode goes unchecked.
    // Callers must test IsWorld before using ToWorld or ToSystem.
    if (placement.space == 1) return placement;
    if (placement.space == 0) placement.transform = system->get_transform();
    else if (placement.space == 2) placement.transform = main.get_customSimulationSpace();
    else RaiseNotSupported(placement.space);
    // Rejecting other modes here lets the two conversions treat their default branch as mode 0.
    if (placement.mode < 0 || placement.mode > 2) RaiseNotSupported(placement.mode);
    // A custom space without a transform raises the null-reference error here.
    placement.position = placement.transform->get_position();
    placement.rotation = placement.transform->get_rotation();
    // The inverse rotation and the reciprocal scale are worked out once per system, so the
    // particle loop only multiplies: a scale of 2 becomes a factor of 0.5.
    placement.inverseRotation = Quaternion::Inverse(placement.rotation);
    placement.scale = placement.transform->get_localScale();
    placement.reciprocalScale = Vector3{1.0f / placement.scale.x, 1.0f / placement.scale.y, 1.0f / placement.scale.z};
    return placement;
}

// Scale comes before rotation and position last, because the scale is along the system's own axes.
// In mode 1, without rotation, the point (1, 0, 0) with scale 2 and position (5, 0, 0) lands at
// (7, 0, 0).
Vector3 SimulationPlacement::ToWorld(Vector3 local) const {
    switch (mode) {
        case 2: return Quaternion::RotatePoint(rotation, local) + position;
        case 1: return Quaternion::RotatePoint(rotation, Vector3::Scale(local, scale)) + position;
        default: return transform->TransformPoint(local);
    }
}

// Undoes ToWorld in reverse order, rotation first and then scale, and leaves the position out
// because a force is a direction. In mode 1, without rotation, a world force of (4, 0, 0) at scale
// 2 becomes (2, 0, 0).
Vector3 SimulationPlacement::ToSystem(Vector3 force) const {
    switch (mode) {
        case 2: return Quaternion::RotatePoint(inverseRotation, force);
        case 1: return Vector3::Scale(Quaternion::RotatePoint(inverseRotation, force), reciprocalScale);
        default: return transform->InverseTransformVector(force);
    }
}

template <class Noise>
void ParticleFieldBaseOf<Noise>::ctor() {
    // An infinite radius puts every particle at a finite distance in reach. The falloff ratio is
    // then 0 for all of them, so the curve matters just at its start until a finite radius is set.
    radius = std::numeric_limits<float>::infinity();
    strength = 5.0f;
    Ref<Managed::System::Array<Managed::OrvanEngine::Keyframe>> keys =
        Managed::System::Array<Managed::OrvanEngine::Keyframe>::New(2);
    (*keys)[0].ctor(0.0f, 1.0f);
    (*keys)[1].ctor(1.0f, 1.0f);
    // Both keys hold the value 1, so by default the falloff does not weaken the force toward the
    // rim.
    falloff = zorbel::Allocate<Managed::OrvanEngine::AnimationCurve>();
    falloff->ctor(keys);
    // ChooseSystems uses this list without a null check, so it has to exist before the first pass.
    activeSystems = zorbel::New<SystemList>();
    MonoBehaviour::ctor();
}

// Looks up the fallback system once. A field without one on its object goes on to the scene-wide
// search when its list is empty too.
template <class Noise>
void ParticleFieldBaseOf<Noise>::Start() {
    ownSystem = this->template GetComponent<ParticleSystem>();
}

// Only the x scale counts, so the reach stays a sphere under uneven scaling: radius 2 on an object
// scaled (3, 1, 1) reaches 6.
template <class Noise>
float ParticleFieldBaseOf<Noise>::GetScaledRadius() {
    return radius * this->get_transform()->get_lossyScale().x;
}

// Refills activeSystems on every pass from the first source that has something: the assigned list,
// the system on this object, then every system the scene search finds. Changes to the assigned
// list therefore take effect in the next pass.
template <class Noise>
void ParticleFieldBaseOf<Noise>::ChooseSystems() {
    if (systems && systems->get_Count() > 0) {
        const int32_t count = systems->get_Count();
        // With an unchanged count the entries are overwritten in place, which still picks up
        // replaced or reordered members.
        if (activeSystems->get_Count() == count) {
            for (int32_t i = 0; i < count; ++i) activeSystems->set_Item(i, systems->get_Item(i));
        } else {
            activeSystems->Clear();
            for (int32_t i = 0; i < count; ++i) activeSystems->Add(systems->get_Item(i));
        }
        return;
    }
    if (ownSystem) {
        if (activeSystems->get_Count() == 1) {
            activeSystems->set_Item(0, ownSystem);
        } else {
            activeSystems->Clear();
            activeSystems->Add(ownSystem);
        }
        return;
    }
    // The search is repeated each pass, so systems created later are found. Should their order
    // change, the identity test in RefreshCaches refills the slots that moved.
    activeSystems->Clear();
    Ref<Managed::System::Array<Ref<ParticleSystem>>> found = Managed::OrvanEngine::Object::FindObjectsOfType<ParticleSystem>();
    for (int32_t i = 0; i < found->Length(); ++i) activeSystems->Add((*found)[i]);
}

template <class Noise>
void ParticleFieldBaseOf<Noise>::RefreshCaches() {
    // The five arrays are always replaced together, so one length check covers them all. They grow
    // but never shrink: going from 3 systems to 5 makes new, empty arrays and every slot is
    // refilled, while going back to 2 keeps the length of 5.
    if (!particleBuffers || particleBuffers->Length() < systemCount) {
        particleBuffers = Managed::System::Array<Ref<Managed::System::Array<Particle>>>::New(systemCount);
        mainModules = Managed::System::Array<ParticleSystem::MainModule>::New(systemCount);
        renderers = Managed::System::Array<Ref<Managed::OrvanEngine::Renderer>>::New(systemCount);
        forceMultipliers = Managed::System::Array<float>::New(systemCount);
        cachedSystems = Managed::System::Array<Ref<ParticleSystem>>::New(systemCount);
    }
    for (int32_t j = 0; j < systemCount; ++j) {
        Ref<ParticleSystem> system = activeSystems->get_Item(j);
        // Skips a slot whose system is the same object and still tests true. When a slot is
        // refilled its particle buffer stays, as PushParticles checks the size itself. The force
        // multiplier is read just at a refill and reused until the next one.
        if ((*cachedSystems)[j].Object() == system.Object() && (*cachedSystems)[j]) continue;
        (*cachedSystems)[j] = system;
        (*mainModules)[j] = system->get_main();
        (*renderers)[j] = system->template GetComponent<Managed::OrvanEngine::Renderer>();
        (*forceMultipliers)[j] = system->get_externalForces().get_multiplier();
    }
}

template <class Noise>
void ParticleFieldBaseOf<Noise>::ApplyForces() {
    // These four values are fixed for the whole pass. The squared radius lets the particle loop
    // compare squared distances without a square root.
    scaledRadius = GetScaledRadius();
    scaledRadiusSquared = scaledRadius * scaledRadius;
    // Strength counts as velocity gained per second, so at 5 and a frame of 0.02 s the pass adds
    // at most 0.1 for a unit force, a falloff of 1 and a multiplier of 1.
    frameStrength = strength * Managed::OrvanEngine::Time::get_deltaTime();
    // The offset is added along the world axes; the object's rotation and scale do not affect it.
    centre = this->get_transform()->get_position() + offset;
    ChooseSystems();
    distanceSquared = 0.0f;
    toCentre = Vector3{0.0f, 0.0f, 0.0f};
    particlePosition = Vector3{0.0f, 0.0f, 0.0f};
    systemCount = activeSystems->get_Count();
    // Must follow ChooseSystems and the count, because the slots are matched against activeSystems
    // by index.
    RefreshCaches();
    if (systemCount < 1) return;
    for (int32_t j = 0; j < systemCount; ++j) {
        Ref<Managed::OrvanEngine::Renderer> renderer = (*renderers)[j];
        // An unseen system is skipped before its particles are copied, which saves the whole read
        // and write. ignoreVisibility is tested first, so the renderer is not consulted when it is
        // set.
        if (!ignoreVisibility && !renderer->get_isVisible()) continue;
        PushParticles(j);
    }
}

template <class Noise>
void ParticleFieldBaseOf<Noise>::PushParticles(int32_t j) {
    ParticleSystem::MainModule main = (*mainModules)[j];
    // The limit is read anew each pass, so the buffer grows when the system's maximum is raised.
    // It is otherwise reused, to avoid an allocation per frame.
    const int32_t max = main.get_maxParticles();
    Ref<Managed::System::Array<Particle>> buffer = (*particleBuffers)[j];
    if (!buffer || buffer->Length() < max) {
        buffer = Managed::System::Array<Particle>::New(max);
        (*particleBuffers)[j] = buffer;
    }
    // Set before the hook so that an override can look at the system about to be processed; the
    // vortex field recomputes its axis there.
    currentSystem = activeSystems->get_Item(j);
    OnBeforeSystem();
    const int32_t n = currentSystem->GetParticles(buffer);
    const SimulationPlacement placement = SimulationPlacement::Read(currentSystem, main);
    const float multiplier = (*forceMultipliers)[j];
    Particle* particles = buffer->Data();
    for (int32_t k = 0; k < n; ++k) {
        // A reference into the buffer, so the velocity change below lands in the data that is
        // written back.
        Particle& particle = particles[k];
        particlePosition = placement.IsWorld() ? particle.m_Position : placement.ToWorld(particle.m_Position);
        toCentre = centre - particlePosition;
        distanceSquared = toCentre.get_squaredLength();
        // A particle exactly on the rim is left out, and so is one whose distance is not a number.
        // With a zero radius nothing passes, so the division below never has a zero divisor.
        if (!(distanceSquared < scaledRadiusSquared)) continue;
        // The falloff is sampled at the ratio of squared distances: 0 at the centre, 1 at the rim.
        const float weight = falloff->Evaluate(distanceSquared / scaledRadiusSquared) * frameStrength * multiplier;
        // The force is computed in world space and converted just before it is added, as stored
        // velocities are in the system's own space. A unit force with a weight of 0.1 changes the
        // velocity by 0.1.
        const Vector3 force = GetForce() * weight;
        particle.m_Velocity = particle.m_Velocity + (placement.IsWorld() ? force : placement.ToSystem(force));
    }
    // Passes the live count because entries past n may be left over from an earlier pass or from
    // another system that used this slot.
    currentSystem->SetParticles(buffer, n);
}

template <class Noise>
void ParticleFieldBaseOf<Noise>::DrawFieldGizmo() {
    Gizmos::set_color(Color{0.0f, 1.0f, 0.0f, 1.0f});
    // Calls GetScaledRadius rather than reading scaledRadius, which is filled in only by a pass
    // and would be stale or unset before one.
    Gizmos::DrawWireSphere(this->get_transform()->get_position() + offset, GetScaledRadius());
}

template <class Noise>
void AttractorFieldOf<Noise>::ctor() {
    fadeRadius = 1.0f;
    deadRadius = 0.5f;
    ParticleFieldBaseOf<Noise>::ctor();
}

// The thresholds are squared radii times the scale, not squares of the scaled radii.
template <class Noise>
void AttractorFieldOf<Noise>::ApplyForces() {
    // The thresholds must be ready before the base call, since that call runs GetForce for each
    // particle. At scale 1 the default radii of 1 and 0.5 give 1 and 0.25.
    const float s = this->get_transform()->get_lossyScale().x;
    fadeThreshold = fadeRadius * fadeRadius * s;
    deadThreshold = deadRadius * deadRadius * s;
    ParticleFieldBaseOf<Noise>::ApplyForces();
}

template <class Noise>
Vector3 AttractorFieldOf<Noise>::GetForce() {
    const float d = this->distanceSquared;
    // distanceSquared is compared directly, as the thresholds are squared lengths too. While the
    // dead threshold is above zero, a particle right at the centre leaves here, before its
    // zero-length direction would be normalised.
    if (d < deadThreshold) return Vector3{0.0f, 0.0f, 0.0f};
    if (d < fadeThreshold) return Vector3::Normalize(this->toCentre) * (1.0f - d / fadeThreshold);
    return Vector3::Normalize(this->toCentre);
}

template <class Noise>
void AttractorFieldOf<Noise>::DrawFieldGizmo() {
    if (!this->get_enabled()) return;
    ParticleFieldBaseOf<Noise>::DrawFieldGizmo();
    const float s = this->get_transform()->get_lossyScale().x;
    const Vector3 at = this->get_transform()->get_position() + this->offset;
    Gizmos::set_color(Color{1.0f, 0.92156863f, 0.015686275f, 1.0f});
    Gizmos::DrawWireSphere(at, fadeRadius * s);
    Gizmos::set_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    Gizmos::DrawWireSphere(at, s * deadRadius);
}

template <class Noise>
void NoiseFieldOf<Noise>::ctor() {
    scrollSpeed = 1.0f;
    frequency = 1.0f;
    // Type 1 has no case of its own in GetForce and takes the default branch, Noise::Perlin. The
    // octaves, lacunarity and persistence below matter just for types 3 and 4.
    noiseType = 1;
    octaves = 1;
    lacunarity = 2.0f;
    persistence = 0.5f;
    ParticleFieldBaseOf<Noise>::ctor();
}

template <class Noise>
void NoiseFieldOf<Noise>::Start() {
    // The base lookup has to be kept, or ownSystem would stay null and the field would act on
    // every system found in the scene.
    ParticleFieldBaseOf<Noise>::Start();
    // A separate random shift per axis keeps the three force components from sampling the same
    // noise, and fields with equal settings from moving alike.
    randomOffset.x = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    randomOffset.y = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    randomOffset.z = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
}

// Recorded in Update and read by the pass in LateUpdate of the same frame.
template <class Noise>
void NoiseFieldOf<Noise>::Update() {
    recordedTime = Managed::OrvanEngine::Time::get_time();
}

template <class Noise>
void NoiseFieldOf<Noise>::ApplyForces() {
    // Moves all three offsets on by the same amount: at time 3 and scroll speed 2, t is 6, and
    // random offsets of (1, -4, 10) give (7, 2, 16). This must precede the base call, which
    // samples with them.
    const float t = recordedTime * scrollSpeed;
    noiseOffset = Vector3{t + randomOffset.x, t + randomOffset.y, t + randomOffset.z};
    ParticleFieldBaseOf<Noise>::ApplyForces();
}

template <class Noise>
Vector3 NoiseFieldOf<Noise>::GetForce() {
    using Managed::OrvanEngine::Mathf;
    const Vector3 p = this->particlePosition;
    const float f = frequency;
    // Each sample point adds one offset component to all three coordinates, and each yields one
    // component of the force. For a particle at (1, 2, 3) with noiseOffset.x of 7, a is (8, 9,
    // 10).
    const Vector3 a{p.x + noiseOffset.x, p.y + noiseOffset.x, p.z + noiseOffset.x};
    const Vector3 b{p.x + noiseOffset.y, p.y + noiseOffset.y, p.z + noiseOffset.y};
    const Vector3 c{p.x + noiseOffset.z, p.y + noiseOffset.z, p.z + noiseOffset.z};
    switch (noiseType) {
        case 0: {
            // The engine's 2D noise; the third component reads the x coordinates alone.
            const float nx = Mathf::PerlinNoise(a.x * f, b.y * f);
            const float ny = Mathf::PerlinNoise(a.x * f, b.z * f);
            const float nz = Mathf::PerlinNoise(a.x * f, b.x * f);
            // Stretches the engine noise from about 0 to 1 onto -1 to 1, so the push goes both
            // ways along each axis: 0.75 becomes 0.5 and 0.25 becomes -0.5.
            return Vector3{Mathf::Lerp(-1.0f, 1.0f, nx), Mathf::Lerp(-1.0f, 1.0f, ny), Mathf::Lerp(-1.0f, 1.0f, nz)};
        }
        case 2:
            return Vector3{Noise::Simplex(a.x * f, a.y * f, a.z * f), Noise::Simplex(b.x * f, b.y * f, b.z * f),
                           Noise::Simplex(c.x * f, c.y * f, c.z * f)};
        case 3:
            // The fractal functions take the frequency as a parameter, so the coordinates go in
            // unscaled, unlike in the other cases.
            return Vector3{Noise::FractalPerlin(octaves, a.x, a.y, a.z, f, lacunarity, persistence),
                           Noise::FractalPerlin(octaves, b.x, b.y, b.z, f, lacunarity, persistence),
                           Noise::FractalPerlin(octaves, c.x, c.y, c.z, f, lacunarity, persistence)};
        case 4:
            return Vector3{Noise::FractalSimplex(octaves, a.x, a.y, a.z, f, lacunarity, persistence),
                           Noise::FractalSimplex(octaves, b.x, b.y, b.z, f, lacunarity, persistence),
                           Noise::FractalSimplex(octaves, c.x, c.y, c.z, f, lacunarity, persistence)};
        // Handles type 1 and every value not listed above, so an unknown type still gives a force.
        default:
            return Vector3{Noise::Perlin(a.x * f, a.y * f, a.z * f), Noise::Perlin(b.x * f, b.y * f, b.z * f),
                           Noise::Perlin(c.x * f, c.y * f, c.z * f)};
    }
}

template <class Noise>
void NoiseFieldOf<Noise>::DrawFieldGizmo() {
    if (this->get_enabled()) ParticleFieldBaseOf<Noise>::DrawFieldGizmo();
}

// Turns the object's up direction by axisRotation, in degrees. With a zero rotation the axis is
// simply the object's up direction.
template <class Noise>
Vector3 VortexFieldOf<Noise>::ComputeAxis() {
    return Quaternion::RotatePoint(Quaternion::FromEulerDegrees(axisRotation), this->get_transform()->get_up());
}

// The cross product is at right angles to both the axis and the line to the centre, so the push
// goes around the axis. With axis (0, 1, 0) and toCentre (-1, 0, 0) it is (0, 0, 1). Being
// normalised, it depends on distance just through the falloff.
template <class Noise>
Vector3 VortexFieldOf<Noise>::GetForce() {
    return Vector3::Normalize(Vector3::Cross(axis, this->toCentre));
}

template <class Noise>
void VortexFieldOf<Noise>::DrawFieldGizmo() {
    if (!this->get_enabled()) return;
    ParticleFieldBaseOf<Noise>::DrawFieldGizmo();
    Gizmos::set_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    Vector3 a;
    // In play mode the axis field is brought up to date and drawn. Otherwise the axis is computed
    // into a local, so drawing in the editor does not change the public field.
    if (Managed::OrvanEngine::Application::get_isPlaying() && this->get_enabled()) {
        UpdateAxis();
        a = axis;
    } else {
        a = ComputeAxis();
    }
    const Vector3 c = this->get_transform()->get_position() + this->offset;
    Gizmos::DrawLine(c, c + a * this->GetScaledRadius());
}

// The member definitions live in this source file, so other files can link just against the
// instantiations listed here. A further noise source needs its own line for each of the four
// templates.
template class ParticleFieldBaseOf<FieldNoise>;
template class ParticleFieldBaseOf<FieldNoiseB>;
template class AttractorFieldOf<FieldNoise>;
template class AttractorFieldOf<FieldNoiseB>;
template class NoiseFieldOf<FieldNoise>;
template class NoiseFieldOf<FieldNoiseB>;
template class VortexFieldOf<FieldNoise>;
template class VortexFieldOf<FieldNoiseB>;

// Shared by the two base classes, so their registered members cannot drift apart. The private pass
// helpers ChooseSystems, RefreshCaches and PushParticles are not registered.
#define FIELD_BASE_MEMBERS                                                                   \
    ZORBEL_FIELD(radius, zorbel::kPublic)                                                    \
    ZORBEL_FIELD(strength, zorbel::kPublic)                                                  \
    ZORBEL_FIELD(offset, zorbel::kPublic)                                                    \
    ZORBEL_FIELD(scaledRadius, zorbel::kPrivate)                                             \
    ZORBEL_FIELD(scaledRadiusSquared, zorbel::kPrivate)                                      \
    ZORBEL_FIELD(frameStrength, zorbel::kPrivate)                                            \
    ZORBEL_FIELD(centre, zorbel::kPrivate)                                                   \
    ZORBEL_FIELD(forceMultipliers, zorbel::kPrivate)                                         \
    ZORBEL_FIELD(falloff, zorbel::kPublic)                                                   \
    ZORBEL_FIELD(ownSystem, zorbel::kPrivate)                                                \
    ZORBEL_FIELD(systems, zorbel::kPublic)                                                   \
    ZORBEL_FIELD(systemCount, zorbel::kPrivate)                                              \
    ZORBEL_FIELD(activeSystems, zorbel::kPrivate)                                            \
    ZORBEL_FIELD(particleBuffers, zorbel::kPrivate)                                          \
    ZORBEL_FIELD(mainModules, zorbel::kPrivate)                                              \
    ZORBEL_FIELD(renderers, zorbel::kPrivate)                                                \
    ZORBEL_FIELD(currentSystem, zorbel::kPrivate)                                            \
    ZORBEL_FIELD(distanceSquared, zorbel::kPrivate)                                          \
    ZORBEL_FIELD(toCentre, zorbel::kPrivate)                                                 \
    ZORBEL_FIELD(particlePosition, zorbel::kPrivate)                                         \
    ZORBEL_FIELD(ignoreVisibility, zorbel::kPublic)                                          \
    ZORBEL_FIELD(cachedSystems, zorbel::kPrivate)                                            \
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)                           \
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)                           \
    ZORBEL_METHOD(OnBeforeSystem, zorbel::kPublic | zorbel::kMethodVirtual)                  \
    ZORBEL_METHOD(GetForce, zorbel::kPublic | zorbel::kMethodVirtual)                        \
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)                          \
    ZORBEL_METHOD(ApplyForces, zorbel::kPublic | zorbel::kMethodVirtual)                     \
    ZORBEL_METHOD(DrawFieldGizmo, zorbel::kPublic | zorbel::kMethodVirtual)                  \
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)                                              \
    ZORBEL_METHOD(GetScaledRadius, zorbel::kPublic)                                          \
    ZORBEL_METHOD(AddParticleSystem, zorbel::kPublic)                                        \
    ZORBEL_METHOD(RemoveParticleSystem, zorbel::kPublic)

// Lists just what the attractor adds or overrides; the members it inherits are registered with its
// base. The noise and vortex lists follow the same rule.
#define ATTRACTOR_MEMBERS                                                                    \
    ZORBEL_FIELD(fadeRadius, zorbel::kPublic)                                                \
    ZORBEL_FIELD(deadRadius, zorbel::kPublic)                                                \
    ZORBEL_FIELD(fadeThreshold, zorbel::kPrivate)                                            \
    ZORBEL_FIELD(deadThreshold, zorbel::kPrivate)                                            \
    ZORBEL_METHOD(ApplyForces, zorbel::kPublic | zorbel::kMethodVirtual)                     \
    ZORBEL_METHOD(GetForce, zorbel::kPublic | zorbel::kMethodVirtual)                        \
    ZORBEL_METHOD(DrawFieldGizmo, zorbel::kPublic | zorbel::kMethodVirtual)

#define NOISE_FIELD_MEMBERS                                                                  \
    ZORBEL_FIELD(scrollSpeed, zorbel::kPublic)                                               \
    ZORBEL_FIELD(frequency, zorbel::kPublic)                                                 \
    ZORBEL_FIELD(noiseType, zorbel::kPublic)                                                 \
    ZORBEL_FIELD(octaves, zorbel::kPublic)                                                   \
    ZORBEL_FIELD(lacunarity, zorbel::kPublic)                                                \
    ZORBEL_FIELD(persistence, zorbel::kPublic)                                               \
    ZORBEL_FIELD(recordedTime, zorbel::kPrivate)                                             \
    ZORBEL_FIELD(randomOffset, zorbel::kPrivate)                                             \
    ZORBEL_FIELD(noiseOffset, zorbel::kPrivate)                                              \
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)                           \
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)                          \
    ZORBEL_METHOD(ApplyForces, zorbel::kPublic | zorbel::kMethodVirtual)                     \
    ZORBEL_METHOD(GetForce, zorbel::kPublic | zorbel::kMethodVirtual)                        \
    ZORBEL_METHOD(DrawFieldGizmo, zorbel::kPublic | zorbel::kMethodVirtual)

#define VORTEX_MEMBERS                                                                       \
    ZORBEL_FIELD(axis, zorbel::kPublic)                                                      \
    ZORBEL_FIELD(axisRotation, zorbel::kPublic)                                              \
    ZORBEL_METHOD(UpdateAxis, zorbel::kPublic)                                               \
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)                           \
    ZORBEL_METHOD(ApplyForces, zorbel::kPublic | zorbel::kMethodVirtual)                     \
    ZORBEL_METHOD(OnBeforeSystem, zorbel::kPublic | zorbel::kMethodVirtual)                  \
    ZORBEL_METHOD(GetForce, zorbel::kPublic | zorbel::kMethodVirtual)                        \
    ZORBEL_METHOD(DrawFieldGizmo, zorbel::kPublic | zorbel::kMethodVirtual)

// Each twin gets its own class record under its own name, filled from the same member list as its
// partner. A member added to a template belongs in the matching list, which updates both.
TWIN_CLASS_BEGIN(ParticleFieldBase, "ParticleFieldBase", GameImage)
    FIELD_BASE_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(ParticleFieldBaseB, "ParticleFieldBaseB", GameImage)
    FIELD_BASE_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(AttractorField, "AttractorField", GameImage)
    ATTRACTOR_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(AttractorFieldB, "AttractorFieldB", GameImage)
    ATTRACTOR_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(NoiseField, "NoiseField", GameImage)
    NOISE_FIELD_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(NoiseFieldB, "NoiseFieldB", GameImage)
    NOISE_FIELD_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(VortexField, "VortexField", GameImage)
    VORTEX_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(VortexFieldB, "VortexFieldB", GameImage)
    VORTEX_MEMBERS
ZORBEL_CLASS_END()

void RegisterParticleFields(zorbel::ImageBuilder& b) {
    // In each of the two sets the base is added before the fields derived from it.
    b.Add<ParticleFieldBase>();
    b.Add<AttractorField>();
    b.Add<NoiseField>();
    b.Add<VortexField>();
    b.Add<ParticleFieldBaseB>();
    b.Add<AttractorFieldB>();
    b.Add<NoiseFieldB>();
    b.Add<VortexFieldB>();
}

}  // namespace Game
