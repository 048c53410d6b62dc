#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;
using ParticleArray = zorbel::ArrayObject*;

namespace {
template<class T>
ParticleArray RawParticleArray(Ref<System::Array<T>> array) { return static_cast<ParticleArray>(array.Get()); }
constexpr float kParticleDeg2Rad = 0.017453292f;
constexpr uint32_t kParticleRotation3DFlag = 2u;
}  // namespace

Ref<Component> ParticleCollisionEvent::InstanceIDToColliderComponent(int32_t instanceID) {
    return Result<Component>(
        ZORBEL_ICALL(Obj(int32_t), "OrvanEngine.ParticleCollisionEvent::InstanceIDToColliderComponent(System.Int32)")(instanceID));
}

void ParticleSystem::Particle::set_rotation3D(Vector3 value) {
    m_Rotation = Vector3{value.x * kParticleDeg2Rad, value.y * kParticleDeg2Rad, value.z * kParticleDeg2Rad};
    m_Flags |= kParticleRotation3DFlag;
}
void ParticleSystem::Particle::set_angularVelocity3D(Vector3 value) {
    m_AngularVelocity = Vector3{value.x * kParticleDeg2Rad, value.y * kParticleDeg2Rad, value.z * kParticleDeg2Rad};
    m_Flags |= kParticleRotation3DFlag;
}
float ParticleSystem::Particle::GetCurrentSize(Ref<ParticleSystem> system) {
    if (zorbel::IsNull(system)) zorbel::RaiseNullReference();
    return system->GetParticleCurrentSize(*this);
}
Color32 ParticleSystem::Particle::GetCurrentColor(Ref<ParticleSystem> system) {
    if (zorbel::IsNull(system)) zorbel::RaiseNullReference();
    return system->GetParticleCurrentColor(*this);
}

// Main module

void ParticleSystem::MainModule::set_loop(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.ParticleSystem/MainModule::SetLoop(OrvanEngine.ParticleSystem,System.Boolean)")(
        Raw(m_ParticleSystem), value);
}
float ParticleSystem::MainModule::get_startLifetimeMultiplier() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.ParticleSystem/MainModule::GetStartLifetimeMultiplier(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
void ParticleSystem::MainModule::set_startLifetimeMultiplier(float value) {
    ZORBEL_ICALL(void(Obj, float),
                 "OrvanEngine.ParticleSystem/MainModule::SetStartLifetimeMultiplier(OrvanEngine.ParticleSystem,System.Single)")(
        Raw(m_ParticleSystem), value);
}
float ParticleSystem::MainModule::get_startSpeedMultiplier() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.ParticleSystem/MainModule::GetStartSpeedMultiplier(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
void ParticleSystem::MainModule::set_startSpeedMultiplier(float value) {
    ZORBEL_ICALL(void(Obj, float),
                 "OrvanEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier(OrvanEngine.ParticleSystem,System.Single)")(
        Raw(m_ParticleSystem), value);
}
void ParticleSystem::MainModule::set_startSize(MinMaxCurve value) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.ParticleSystem/MainModule::SetStartSizeX(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxCurve&)")(
        Raw(m_ParticleSystem), &value);
}
float ParticleSystem::MainModule::get_startSizeMultiplier() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.ParticleSystem/MainModule::GetStartSizeXMultiplier(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
void ParticleSystem::MainModule::set_startSizeMultiplier(float value) {
    ZORBEL_ICALL(void(Obj, float),
                 "OrvanEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier(OrvanEngine.ParticleSystem,System.Single)")(
        Raw(m_ParticleSystem), value);
}
void ParticleSystem::MainModule::set_startColor(MinMaxGradient value) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.ParticleSystem/MainModule::SetStartColor(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxGradient&)")(
        Raw(m_ParticleSystem), &value);
}
int32_t ParticleSystem::MainModule::get_simulationSpace() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystem/MainModule::GetSimulationSpace(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
Ref<Transform> ParticleSystem::MainModule::get_customSimulationSpace() {
    return Result<Transform>(
        ZORBEL_ICALL(Obj(Obj), "OrvanEngine.ParticleSystem/MainModule::GetCustomSimulationSpace(OrvanEngine.ParticleSystem)")(
            Raw(m_ParticleSystem)));
}
void ParticleSystem::MainModule::set_simulationSpeed(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.ParticleSystem/MainModule::SetSimulationSpeed(OrvanEngine.ParticleSystem,System.Single)")(
        Raw(m_ParticleSystem), value);
}
int32_t ParticleSystem::MainModule::get_scalingMode() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystem/MainModule::GetScalingMode(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
int32_t ParticleSystem::MainModule::get_maxParticles() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystem/MainModule::GetMaxParticles(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}
void ParticleSystem::MainModule::set_maxParticles(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.ParticleSystem/MainModule::SetMaxParticles(OrvanEngine.ParticleSystem,System.Int32)")(
        Raw(m_ParticleSystem), value);
}

// Emission module

void ParticleSystem::EmissionModule::set_enabled(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.ParticleSystem/EmissionModule::SetEnabled(OrvanEngine.ParticleSystem,System.Boolean)")(
        Raw(m_ParticleSystem), value);
}
ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::get_rateOverTime() {
    MinMaxCurve curve{};
    ZORBEL_ICALL(void(Obj, Out),
                 "OrvanEngine.ParticleSystem/EmissionModule::GetRateOverTime(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxCurve&)")(
        Raw(m_ParticleSystem), &curve);
    return curve;
}
void ParticleSystem::EmissionModule::set_rateOverTime(MinMaxCurve value) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.ParticleSystem/EmissionModule::SetRateOverTime(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxCurve&)")(
        Raw(m_ParticleSystem), &value);
}
ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::get_rateOverDistance() {
    MinMaxCurve curve{};
    ZORBEL_ICALL(
        void(Obj, Out),
        "OrvanEngine.ParticleSystem/EmissionModule::GetRateOverDistance(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxCurve&)")(
        Raw(m_ParticleSystem), &curve);
    return curve;
}
void ParticleSystem::EmissionModule::set_rateOverDistance(MinMaxCurve value) {
    ZORBEL_ICALL(
        void(Obj, In),
        "OrvanEngine.ParticleSystem/EmissionModule::SetRateOverDistance(OrvanEngine.ParticleSystem,OrvanEngine.ParticleSystem/MinMaxCurve&)")(
        Raw(m_ParticleSystem), &value);
}
void ParticleSystem::EmissionModule::set_burstCount(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.ParticleSystem/EmissionModule::SetBurstCount(OrvanEngine.ParticleSystem,System.Int32)")(
        Raw(m_ParticleSystem), value);
}

float ParticleSystem::ExternalForcesModule::get_multiplier() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.ParticleSystem/ExternalForcesModule::GetMultiplier(OrvanEngine.ParticleSystem)")(
        Raw(m_ParticleSystem));
}

// The component

bool ParticleSystem::get_isPlaying() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.ParticleSystem::get_isPlaying()")(this); }
int32_t ParticleSystem::get_particleCount() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystem::get_particleCount()")(this);
}
void ParticleSystem::set_time(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.ParticleSystem::set_time(System.Single)")(this, value);
}
float ParticleSystem::GetParticleCurrentSize(Particle& particle) {
    return ZORBEL_ICALL(float(Obj, In), "OrvanEngine.ParticleSystem::GetParticleCurrentSize(OrvanEngine.ParticleSystem/Particle&)")(
        this, &particle);
}
Color32 ParticleSystem::GetParticleCurrentColor(Particle& particle) {
    Color32 color{};
    GetParticleCurrentColor_Injected(particle, color);
    return color;
}
void ParticleSystem::GetParticleCurrentColor_Injected(Particle& particle, Color32& result) {
    ZORBEL_ICALL(void(Obj, In, Out),
                 "OrvanEngine.ParticleSystem::GetParticleCurrentColor_Injected(OrvanEngine.ParticleSystem/Particle&,OrvanEngine.Color32&)")(
        this, &particle, &result);
}
void ParticleSystem::SetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset) {
    ZORBEL_ICALL(void(Obj, ParticleArray, int32_t, int32_t),
                 "OrvanEngine.ParticleSystem::SetParticles(OrvanEngine.ParticleSystem/Particle[],System.Int32,System.Int32)")(
        this, RawParticleArray(particles), size, offset);
}
int32_t ParticleSystem::GetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset) {
    return ZORBEL_ICALL(int32_t(Obj, ParticleArray, int32_t, int32_t),
                        "OrvanEngine.ParticleSystem::GetParticles(OrvanEngine.ParticleSystem/Particle[],System.Int32,System.Int32)")(
        this, RawParticleArray(particles), size, offset);
}
void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    ZORBEL_ICALL(void(Obj, float, bool, bool, bool),
                 "OrvanEngine.ParticleSystem::Simulate(System.Single,System.Boolean,System.Boolean,System.Boolean)")(
        this, t, withChildren, restart, fixedTimeStep);
}
void ParticleSystem::Play(bool withChildren) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.ParticleSystem::Play(System.Boolean)")(this, withChildren);
}
void ParticleSystem::Pause(bool withChildren) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.ParticleSystem::Pause(System.Boolean)")(this, withChildren);
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    ZORBEL_ICALL(void(Obj, bool, int32_t), "OrvanEngine.ParticleSystem::Stop(System.Boolean,OrvanEngine.ParticleSystemStopBehavior)")(
        this, withChildren, static_cast<int32_t>(stopBehavior));
}
void ParticleSystem::Clear(bool withChildren) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.ParticleSystem::Clear(System.Boolean)")(this, withChildren);
}
bool ParticleSystem::IsAlive(bool withChildren) {
    return ZORBEL_ICALL(bool(Obj, bool), "OrvanEngine.ParticleSystem::IsAlive(System.Boolean)")(this, withChildren);
}
void ParticleSystem::Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color) {
    Particle particle{};
    particle.set_position(position);
    particle.set_velocity(velocity);
    particle.set_lifetime(lifetime);
    particle.set_startLifetime(lifetime);
    particle.set_startSize(size);
    particle.set_rotation3D(Vector3{0.0f, 0.0f, 0.0f});
    particle.set_angularVelocity3D(Vector3{0.0f, 0.0f, 0.0f});
    particle.set_startColor(color);
    particle.set_randomSeed(5);
    Internal_EmitOld(particle);
}
void ParticleSystem::Emit_Internal(int32_t count) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.ParticleSystem::Emit_Internal(System.Int32)")(this, count);
}
void ParticleSystem::Emit_Injected(EmitParams& emitParams, int32_t count) {
    ZORBEL_ICALL(void(Obj, In, int32_t), "OrvanEngine.ParticleSystem::Emit_Injected(OrvanEngine.ParticleSystem/EmitParams&,System.Int32)")(
        this, &emitParams, count);
}
void ParticleSystem::Internal_EmitOld(Particle& particle) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.ParticleSystem::Internal_EmitOld(OrvanEngine.ParticleSystem/Particle&)")(this, &particle);
}
void ParticleSystem::set_enableEmission(bool value) { get_emission().set_enabled(value); }

// Extensions

int32_t ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(Ref<ParticleSystem> system) {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(OrvanEngine.ParticleSystem)")(
        Raw(system));
}
int32_t ParticleSystemExtensionsImpl::GetCollisionEvents(Ref<ParticleSystem> system, Ref<GameObject> go,
                                                         Ref<System::Array<ParticleCollisionEvent>> collisionEvents) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(go.Object())) zorbel::RaiseArgumentNull("go");
    if (zorbel::IsNull(collisionEvents)) zorbel::RaiseArgumentNull("collisionEvents");
    return GetCollisionEventsDeprecated(system, go, collisionEvents);
}
int32_t ParticleSystemExtensionsImpl::GetCollisionEventsDeprecated(Ref<ParticleSystem> system, Ref<GameObject> go,
                                                                   Ref<System::Array<ParticleCollisionEvent>> collisionEvents) {
    return ZORBEL_ICALL(int32_t(Obj, Obj, ParticleArray),
                        "OrvanEngine.ParticleSystemExtensionsImpl::GetCollisionEventsDeprecated(OrvanEngine.ParticleSystem,"
                        "OrvanEngine.GameObject,OrvanEngine.ParticleCollisionEvent[])")(Raw(system), Raw(go), RawParticleArray(collisionEvents));
}

int32_t ParticleSystemRenderer::Internal_GetMeshCount() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.ParticleSystemRenderer::Internal_GetMeshCount()")(this);
}

// Registration


ZORBEL_STRUCT_BEGIN(ParticleCollisionEvent, "OrvanEngine", "ParticleCollisionEvent", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_Intersection, zorbel::kPrivate)
    ZORBEL_FIELD(m_Normal, zorbel::kPrivate)
    ZORBEL_FIELD(m_Velocity, zorbel::kPrivate)
    ZORBEL_FIELD(m_HitColliderId, zorbel::kPrivate)
    ZORBEL_METHOD(get_colliderComponent, zorbel::kPublic)
    ZORBEL_METHOD(InstanceIDToColliderComponent, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleSystem, "OrvanEngine", "ParticleSystem", ParticleSystemModuleImage)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD(get_particleCount, zorbel::kPublic)
    ZORBEL_METHOD(set_time, zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetParticles, void (Self::*)(Ref<System::Array<Particle>>, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetParticles, void (Self::*)(Ref<System::Array<Particle>>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetParticles, int32_t (Self::*)(Ref<System::Array<Particle>>, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetParticles, int32_t (Self::*)(Ref<System::Array<Particle>>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetParticles, int32_t (Self::*)(Ref<System::Array<Particle>>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Simulate, void (Self::*)(float, bool, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Simulate, void (Self::*)(float, bool, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Play, void (Self::*)(bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Play, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(Pause, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Stop, void (Self::*)(bool, ParticleSystemStopBehavior), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Stop, void (Self::*)(bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Stop, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Clear, void (Self::*)(bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Clear, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(IsAlive, bool (Self::*)(bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(IsAlive, bool (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Emit, void (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Emit, void (Self::*)(EmitParams, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Emit, void (Self::*)(Particle), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Emit, void (Self::*)(Vector3, Vector3, float, float, Color32), zorbel::kPublic)
    ZORBEL_METHOD(set_enableEmission, zorbel::kPublic)
    ZORBEL_METHOD(get_startSpeed, zorbel::kPublic)
    ZORBEL_METHOD(set_startSpeed, zorbel::kPublic)
    ZORBEL_METHOD(get_startSize, zorbel::kPublic)
    ZORBEL_METHOD(set_startSize, zorbel::kPublic)
    ZORBEL_METHOD(get_startLifetime, zorbel::kPublic)
    ZORBEL_METHOD(set_startLifetime, zorbel::kPublic)
    ZORBEL_METHOD(get_main, zorbel::kPublic)
    ZORBEL_METHOD(get_emission, zorbel::kPublic)
    ZORBEL_METHOD(get_externalForces, zorbel::kPublic)
    ZORBEL_NESTED(MinMaxCurve)
    ZORBEL_NESTED(MinMaxGradient)
    ZORBEL_NESTED(Particle)
    ZORBEL_NESTED(EmitParams)
    ZORBEL_NESTED(MainModule)
    ZORBEL_NESTED(EmissionModule)
    ZORBEL_NESTED(ExternalForcesModule)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::MinMaxCurve, ParticleSystem, "MinMaxCurve", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_Mode, zorbel::kPrivate)
    ZORBEL_FIELD(m_CurveMultiplier, zorbel::kPrivate)
    ZORBEL_FIELD(m_MinCurve, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaxCurve, zorbel::kPrivate)
    ZORBEL_FIELD(m_MinConstant, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaxConstant, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(op_Implicit, zorbel::kPublic)
    ZORBEL_METHOD(set_mode, zorbel::kPublic)
    ZORBEL_METHOD(get_constantMin, zorbel::kPublic)
    ZORBEL_METHOD(set_constantMin, zorbel::kPublic)
    ZORBEL_METHOD(get_constantMax, zorbel::kPublic)
    ZORBEL_METHOD(set_constantMax, zorbel::kPublic)
    ZORBEL_METHOD(get_constant, zorbel::kPublic)
    ZORBEL_METHOD(set_constant, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::MinMaxGradient, ParticleSystem, "MinMaxGradient", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_Mode, zorbel::kPrivate)
    ZORBEL_FIELD(m_MinGradient, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaxGradient, zorbel::kPrivate)
    ZORBEL_FIELD(m_MinColor, zorbel::kPrivate)
    ZORBEL_FIELD(m_MaxColor, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(op_Implicit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::Particle, ParticleSystem, "Particle", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_Position, zorbel::kPrivate)
    ZORBEL_FIELD(m_Velocity, zorbel::kPrivate)
    ZORBEL_FIELD(m_ModuleVelocity, zorbel::kPrivate)
    ZORBEL_FIELD(m_InheritedEmitterVelocity, zorbel::kPrivate)
    ZORBEL_FIELD(m_RotationAxis, zorbel::kPrivate)
    ZORBEL_FIELD(m_Rotation, zorbel::kPrivate)
    ZORBEL_FIELD(m_AngularVelocity, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartSize, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartColor, zorbel::kPrivate)
    ZORBEL_FIELD(m_RandomSeed, zorbel::kPrivate)
    ZORBEL_FIELD(m_RemainingLifetime, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartLifetime, zorbel::kPrivate)
    ZORBEL_FIELD(m_BirthEmitCarry0, zorbel::kPrivate)
    ZORBEL_FIELD(m_BirthEmitCarry1, zorbel::kPrivate)
    ZORBEL_FIELD(m_Flags, zorbel::kPrivate)
    ZORBEL_METHOD(get_position, zorbel::kPublic)
    ZORBEL_METHOD(set_position, zorbel::kPublic)
    ZORBEL_METHOD(get_velocity, zorbel::kPublic)
    ZORBEL_METHOD(set_velocity, zorbel::kPublic)
    ZORBEL_METHOD(set_remainingLifetime, zorbel::kPublic)
    ZORBEL_METHOD(set_lifetime, zorbel::kPublic)
    ZORBEL_METHOD(set_startLifetime, zorbel::kPublic)
    ZORBEL_METHOD(set_startColor, zorbel::kPublic)
    ZORBEL_METHOD(set_randomSeed, zorbel::kPublic)
    ZORBEL_METHOD(set_startSize, zorbel::kPublic)
    ZORBEL_METHOD(set_rotation3D, zorbel::kPublic)
    ZORBEL_METHOD(set_angularVelocity3D, zorbel::kPublic)
    ZORBEL_METHOD(GetCurrentSize, zorbel::kPublic)
    ZORBEL_METHOD(GetCurrentColor, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::EmitParams, ParticleSystem, "EmitParams", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_Particle, zorbel::kPrivate)
    ZORBEL_FIELD(m_PositionSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_VelocitySet, zorbel::kPrivate)
    ZORBEL_FIELD(m_AxisOfRotationSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_RotationSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_AngularVelocitySet, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartSizeSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartColorSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_RandomSeedSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_StartLifetimeSet, zorbel::kPrivate)
    ZORBEL_FIELD(m_ApplyShapeToPosition, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::MainModule, ParticleSystem, "MainModule", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_ParticleSystem, zorbel::kAssembly)
    ZORBEL_METHOD(set_loop, zorbel::kPublic)
    ZORBEL_METHOD(get_startLifetimeMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(set_startLifetimeMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(get_startSpeedMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(set_startSpeedMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(set_startSize, zorbel::kPublic)
    ZORBEL_METHOD(get_startSizeMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(set_startSizeMultiplier, zorbel::kPublic)
    ZORBEL_METHOD(set_startColor, zorbel::kPublic)
    ZORBEL_METHOD(get_simulationSpace, zorbel::kPublic)
    ZORBEL_METHOD(get_customSimulationSpace, zorbel::kPublic)
    ZORBEL_METHOD(set_simulationSpeed, zorbel::kPublic)
    ZORBEL_METHOD(get_scalingMode, zorbel::kPublic)
    ZORBEL_METHOD(get_maxParticles, zorbel::kPublic)
    ZORBEL_METHOD(set_maxParticles, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::EmissionModule, ParticleSystem, "EmissionModule", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_ParticleSystem, zorbel::kAssembly)
    ZORBEL_METHOD(set_enabled, zorbel::kPublic)
    ZORBEL_METHOD(get_rateOverTime, zorbel::kPublic)
    ZORBEL_METHOD(set_rateOverTime, zorbel::kPublic)
    ZORBEL_METHOD(get_rateOverDistance, zorbel::kPublic)
    ZORBEL_METHOD(set_rateOverDistance, zorbel::kPublic)
    ZORBEL_METHOD(set_burstCount, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_STRUCT_BEGIN(ParticleSystem::ExternalForcesModule, ParticleSystem, "ExternalForcesModule", ParticleSystemModuleImage)
    ZORBEL_FIELD(m_ParticleSystem, zorbel::kAssembly)
    ZORBEL_METHOD(get_multiplier, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleSystemExtensionsImpl, "OrvanEngine", "ParticleSystemExtensionsImpl", ParticleSystemModuleImage)
    ZORBEL_METHOD(GetSafeCollisionEventSize, zorbel::kPublic)
    ZORBEL_METHOD(GetCollisionEvents, zorbel::kPublic)
    ZORBEL_METHOD(GetCollisionEventsDeprecated, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleSystemRenderer, "OrvanEngine", "ParticleSystemRenderer", ParticleSystemModuleImage)
    ZORBEL_METHOD(get_meshCount, zorbel::kPublic)
    ZORBEL_METHOD(Internal_GetMeshCount, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterParticleSystemClasses(zorbel::ImageBuilder& b) {
    b.Add<ParticleSystemStopBehavior>();
    b.Add<ParticleCollisionEvent>();
    b.Add<ParticleSystem>();
    b.Add<ParticleSystemExtensionsImpl>();
    b.Add<ParticleSystemRenderer>();
}

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::ParticleSystemStopBehavior, "OrvanEngine", "ParticleSystemStopBehavior",
                  Managed::OrvanEngine::ParticleSystemModuleImage)
    ZORBEL_ENUM_VALUE(StopEmittingAndClear)
    ZORBEL_ENUM_VALUE(StopEmitting)
ZORBEL_ENUM_END()
