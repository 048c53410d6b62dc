// The particle system's managed API: the component with its playback, simulate and emit operations, the module
// views, the curve, gradient and particle value types the particle module reads by layout, and the collision-event
// extensions. Everything that touches the simulation is an internal call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

class ParticleSystem;

// The collision record a script receives: contact, normal, velocity and the collider's instance ID.
struct ParticleCollisionEvent {
    // Three 12-byte vectors and a 4-byte ID make the 40 bytes asserted below, so ZORBEL_STRUCT
    // adds no storage to the record.
    ZORBEL_STRUCT(ParticleCollisionEvent)
    Vector3 m_Intersection;
    Vector3 m_Normal;
    Vector3 m_Velocity;
    int32_t m_HitColliderId;
    // The record keeps only an integer ID, so it does not hold the collider itself, and the lookup
    // runs again on each call.
    Ref<Component> get_colliderComponent() { return InstanceIDToColliderComponent(m_HitColliderId); }
    static Ref<Component> InstanceIDToColliderComponent(int32_t instanceID);
};
// Fixes the element stride of the arrays that GetCollisionEvents takes: 3 * 12 + 4 = 40. A field
// added or widened here changes the stride and stops the build.
static_assert(sizeof(ParticleCollisionEvent) == 40);

// Zero means stop and clear, so a zero-initialised value is not the default that the short Stop
// overloads use; they name StopEmitting, value 1.
enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

// Declares no data members of its own: the methods work on state held behind the internal calls,
// and the module structs lead back to the same object. The nested value types come before the
// modules and methods that name them in their signatures, because C++ needs a type declared before
// a member declaration uses it.
class ParticleSystem final : public Component {
    ZORBEL_CLASS(ParticleSystem, Component)

    // A constant, a curve, or a pair of either; read by the particle module by this layout.
    struct MinMaxCurve {
        // The fields take 32 bytes with 8-byte references: mode and multiplier at 0 and 4, the
        // curves at 8 and 16, the constants at 24 and 28. Reordering them would break the layout
        // the particle module reads.
        ZORBEL_STRUCT(MinMaxCurve)
        int32_t m_Mode;
        float m_CurveMultiplier;
        Ref<AnimationCurve> m_MinCurve;
        Ref<AnimationCurve> m_MaxCurve;
        float m_MinConstant;
        float m_MaxConstant;
        // The initialiser list is positional and must follow the field order. A lone constant goes
        // into the last slot: ctor(5) leaves mode 0, multiplier 0, both curves null, m_MinConstant
        // 0 and m_MaxConstant 5.
        void ctor(float constant) { *this = MinMaxCurve{0, 0.0f, nullptr, nullptr, 0.0f, constant}; }
        // Stands in for the implicit float conversion of the managed type. The local starts
        // without set values, but ctor assigns every field before the copy is returned.
        static MinMaxCurve op_Implicit(float constant) { MinMaxCurve c; c.ctor(constant); return c; }
        // Changes the mode alone; constants and curves keep their values, so whoever switches the
        // mode also fills the fields the new mode uses.
        void set_mode(int32_t value) { m_Mode = value; }
        float get_constantMin() const { return m_MinConstant; }
        void set_constantMin(float value) { m_MinConstant = value; }
        float get_constantMax() const { return m_MaxConstant; }
        void set_constantMax(float value) { m_MaxConstant = value; }
        // A single constant shares its slot with the upper bound of a pair, so get_constant and
        // get_constantMax return the same number, and set_constant(3) on a pair of 1 and 2 turns
        // it into 1 and 3.
        float get_constant() const { return m_MaxConstant; }
        void set_constant(float value) { m_MaxConstant = value; }
    };

    // A colour, a gradient, or a pair of either.
    struct MinMaxGradient {
        ZORBEL_STRUCT(MinMaxGradient)
        int32_t m_Mode;
        // Spells out the four bytes that put the 8-byte references at offset 8. The constructor
        // sets it to zero, so no undefined bytes travel with a copy.
        int32_t m_Padding;
        Ref<Gradient> m_MinGradient;
        Ref<Gradient> m_MaxGradient;
        Color m_MinColor;
        Color m_MaxColor;
        // As with the curve, the single value takes the upper slot: a given red lands in
        // m_MaxColor, while m_MinColor becomes opaque black and both gradients stay null.
        void ctor(Color color) { *this = MinMaxGradient{0, 0, nullptr, nullptr, Color{0.0f, 0.0f, 0.0f, 1.0f}, color}; }
        static MinMaxGradient op_Implicit(Color color) { MinMaxGradient g; g.ctor(color); return g; }
    };

    // One particle as the particle module stores it for scripts.
    struct Particle {
        // Eight 12-byte vectors fill bytes 0 to 95, and seven 4-byte fields follow them up to byte
        // 124. The setters below write to this copy alone; a live particle changes only when the
        // array goes back through SetParticles.
        ZORBEL_STRUCT(Particle)
        Vector3 m_Position;
        Vector3 m_Velocity;
        Vector3 m_ModuleVelocity;
        Vector3 m_InheritedEmitterVelocity;
        Vector3 m_RotationAxis;
        Vector3 m_Rotation;
        Vector3 m_AngularVelocity;
        Vector3 m_StartSize;
        Color32 m_StartColor;
        uint32_t m_RandomSeed;
        float m_RemainingLifetime;
        float m_StartLifetime;
        float m_BirthEmitCarry0;
        float m_BirthEmitCarry1;
        uint32_t m_Flags;

        Vector3 get_position() const { return m_Position; }
        void set_position(Vector3 value) { m_Position = value; }
        Vector3 get_velocity() const { return m_Velocity; }
        void set_velocity(Vector3 value) { m_Velocity = value; }
        // Remaining and start lifetime are separate fields and neither setter adjusts the other,
        // so a caller that wants a particle at the start of its life writes both.
        void set_remainingLifetime(float value) { m_RemainingLifetime = value; }
        // The older name of the remaining lifetime.
        void set_lifetime(float value) { m_RemainingLifetime = value; }
        void set_startLifetime(float value) { m_StartLifetime = value; }
        void set_startColor(Color32 value) { m_StartColor = value; }
        void set_randomSeed(uint32_t value) { m_RandomSeed = value; }
        // Size is stored per axis, and one number fills all three: 0.5 becomes (0.5, 0.5, 0.5).
        void set_startSize(float value) { m_StartSize = Vector3{value, value, value}; }
        // Degrees in, radians stored; the rotation becomes a 3D one.
        void set_rotation3D(Vector3 value);
        void set_angularVelocity3D(Vector3 value);
        // The system is passed in because a particle holds no reference to the one it came from.
        float GetCurrentSize(Ref<ParticleSystem> system);
        Color32 GetCurrentColor(Ref<ParticleSystem> system);
    };
    // 8 * 12 + 7 * 4 = 124. GetParticles and SetParticles move whole arrays of this struct, so one
    // size error would shift every element after the first.
    static_assert(sizeof(Particle) == 124);

    // What Emit with parameters gives: a particle and which of its values the caller set.
    struct EmitParams {
        ZORBEL_STRUCT(EmitParams)
        Particle m_Particle;
        // The flags are kept apart from the values: the setters of Particle write into m_Particle
        // without raising any of them, so code that fills a value has to raise its flag itself.
        bool m_PositionSet;
        bool m_VelocitySet;
        bool m_AxisOfRotationSet;
        bool m_RotationSet;
        bool m_AngularVelocitySet;
        bool m_StartSizeSet;
        bool m_StartColorSet;
        bool m_RandomSeedSet;
        bool m_StartLifetimeSet;
        // Unlike the nine flags above it, this one marks no value of m_Particle as set; it is an
        // option of the emit itself.
        bool m_ApplyShapeToPosition;
    };

    // A view, not a copy of the settings: it holds just a reference to its system. That is why
    // set_startSpeed below can write through a temporary MainModule and still reach the system.
    struct MainModule {
        ZORBEL_STRUCT(MainModule)
        Ref<ParticleSystem> m_ParticleSystem;
        void ctor(Ref<ParticleSystem> system) { m_ParticleSystem = system; }
        void set_loop(bool value);
        float get_startLifetimeMultiplier();
        void set_startLifetimeMultiplier(float value);
        float get_startSpeedMultiplier();
        void set_startSpeedMultiplier(float value);
        void set_startSize(MinMaxCurve value);
        float get_startSizeMultiplier();
        void set_startSizeMultiplier(float value);
        void set_startColor(MinMaxGradient value);
        int32_t get_simulationSpace();
        Ref<Transform> get_customSimulationSpace();
        void set_simulationSpeed(float value);
        int32_t get_scalingMode();
        int32_t get_maxParticles();
        void set_maxParticles(int32_t value);
    };

    struct EmissionModule {
        ZORBEL_STRUCT(EmissionModule)
        Ref<ParticleSystem> m_ParticleSystem;
        void ctor(Ref<ParticleSystem> system) { m_ParticleSystem = system; }
        void set_enabled(bool value);
        // The curve comes back by value, so editing the result changes nothing until it is handed
        // to set_rateOverTime.
        MinMaxCurve get_rateOverTime();
        void set_rateOverTime(MinMaxCurve value);
        MinMaxCurve get_rateOverDistance();
        void set_rateOverDistance(MinMaxCurve value);
        void set_burstCount(int32_t value);
    };

    struct ExternalForcesModule {
        ZORBEL_STRUCT(ExternalForcesModule)
        Ref<ParticleSystem> m_ParticleSystem;
        void ctor(Ref<ParticleSystem> system) { m_ParticleSystem = system; }
        float get_multiplier();
    };

    bool get_isPlaying();
    int32_t get_particleCount();
    void set_time(float value);
    float GetParticleCurrentSize(Particle& particle);
    Color32 GetParticleCurrentColor(Particle& particle);
    // Returns the colour through a reference parameter, the form in which struct results cross an
    // internal call.
    void GetParticleCurrentColor_Injected(Particle& particle, Color32& result);

    void SetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset);
    void SetParticles(Ref<System::Array<Particle>> particles, int32_t size) { SetParticles(particles, size, 0); }
    int32_t GetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset);
    int32_t GetParticles(Ref<System::Array<Particle>> particles, int32_t size) { return GetParticles(particles, size, 0); }
    // Passes -1 instead of the array's length, so the three-argument form must go on accepting a
    // negative size.
    int32_t GetParticles(Ref<System::Array<Particle>> particles) { return GetParticles(particles, -1, 0); }

    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    // Leaving out the last argument selects the fixed time step; a caller that wants t taken as
    // one step has to pass false explicitly.
    void Simulate(float t, bool withChildren, bool restart) { Simulate(t, withChildren, restart, true); }
    void Play(bool withChildren);
    void Play() { Play(true); }
    void Pause(bool withChildren);
    void Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior);
    void Stop(bool withChildren) { Stop(withChildren, ParticleSystemStopBehavior::StopEmitting); }
    // The defaults include the children and let live particles run out; clearing them at once
    // needs StopEmittingAndClear or a call to Clear.
    void Stop() { Stop(true, ParticleSystemStopBehavior::StopEmitting); }
    void Clear(bool withChildren);
    void Clear() { Clear(true); }
    bool IsAlive(bool withChildren);
    bool IsAlive() { return IsAlive(true); }

    void Emit(int32_t count) { Emit_Internal(count); }
    // The parameters arrive by value and the internal call gets a reference to that copy, so
    // whatever it writes there never reaches the caller's struct.
    void Emit(EmitParams emitParams, int32_t count) { Emit_Injected(emitParams, count); }
    // Takes a copy for the same reason as above: Internal_EmitOld wants a modifiable reference.
    void Emit(Particle particle) { Internal_EmitOld(particle); }
    // The legacy single-particle emit: a fixed seed, zero 3D rotation and spin.
    void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color);
    void Emit_Internal(int32_t count);
    void Emit_Injected(EmitParams& emitParams, int32_t count);
    void Internal_EmitOld(Particle& particle);

    void set_enableEmission(bool value);
    // The scalar start properties from here on read and write the main module's multipliers, so
    // they share their state with get_main() and keep no value of their own.
    float get_startSpeed() { return get_main().get_startSpeedMultiplier(); }
    void set_startSpeed(float value) { get_main().set_startSpeedMultiplier(value); }
    float get_startSize() { return get_main().get_startSizeMultiplier(); }
    void set_startSize(float value) { get_main().set_startSizeMultiplier(value); }
    float get_startLifetime() { return get_main().get_startLifetimeMultiplier(); }
    void set_startLifetime(float value) { get_main().set_startLifetimeMultiplier(value); }

    // Each call builds a fresh view around this system. Two views of one system are
    // interchangeable, and dropping one loses nothing.
    MainModule get_main() { MainModule m; m.ctor(this); return m; }
    EmissionModule get_emission() { EmissionModule m; m.ctor(this); return m; }
    ExternalForcesModule get_externalForces() { ExternalForcesModule m; m.ctor(this); return m; }
};

// The collision-event extension methods of particle systems.
class ParticleSystemExtensionsImpl final : public System::Object {
    ZORBEL_CLASS(ParticleSystemExtensionsImpl, System::Object)
    static int32_t GetSafeCollisionEventSize(Ref<ParticleSystem> system);
    // Raises ArgumentNullException for a null or destroyed game object, then for a null array.
    static int32_t GetCollisionEvents(Ref<ParticleSystem> system, Ref<GameObject> go,
                                      Ref<System::Array<ParticleCollisionEvent>> collisionEvents);
    static int32_t GetCollisionEventsDeprecated(Ref<ParticleSystem> system, Ref<GameObject> go,
                                                Ref<System::Array<ParticleCollisionEvent>> collisionEvents);
};

// The mesh count is fetched through the internal call at each request and not cached here.
class ParticleSystemRenderer final : public Renderer {
    ZORBEL_CLASS(ParticleSystemRenderer, Renderer)
    int32_t get_meshCount() { return Internal_GetMeshCount(); }
    int32_t Internal_GetMeshCount();
};

// RegisterParticleSystemModuleImage relies on this call alone to put the module's classes into its
// image.
void RegisterParticleSystemClasses(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

// Stands outside the namespace, hence the fully qualified enum name.
ZORBEL_ENUM_DECL(Managed::OrvanEngine::ParticleSystemStopBehavior)
