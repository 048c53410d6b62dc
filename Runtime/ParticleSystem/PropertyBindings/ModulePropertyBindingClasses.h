/*
 * Declares the binding class of each particle module, all in the same shape: a static table and a
 * static Locate, with the virtual interface supplied by the shared base template. The base takes
 * the derived class as its template argument, so registration uses that class's table, and reads
 * and writes go through its Locate. An index therefore has meaning only together with the class
 * whose table it came from.
 */
#pragma once
// The 21 property-binding classes, in the order the system binding registers them. Each holds no
// state: a constant name table and the place of every property.
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindings.h"

// The template argument must be the class itself. Naming another binding class here would still
// compile, and this one would then register and drive the other's properties.
class ClampVelocityModulePropertyBindings final : public ModulePropertyBindingsOf<ClampVelocityModulePropertyBindings>
{
public:
    // Only declared here; it needs exactly one definition in a source file. The base refers to it
    // by this name.
    static const ModulePropertyBindingTable kTable;
    // The base passes this function's address to SyncAndWriteParticleProperty, so it must stay
    // static and keep this exact signature.
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class CollisionModulePropertyBindings final : public ModulePropertyBindingsOf<CollisionModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class ColorBySpeedModulePropertyBindings final : public ModulePropertyBindingsOf<ColorBySpeedModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class ColorModulePropertyBindings final : public ModulePropertyBindingsOf<ColorModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class CustomDataModulePropertyBindings final : public ModulePropertyBindingsOf<CustomDataModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// Two properties, a flag and a float with no limits.
class ExternalForcesModulePropertyBindings final : public ModulePropertyBindingsOf<ExternalForcesModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class EmissionModulePropertyBindings final : public ModulePropertyBindingsOf<EmissionModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// Indices 1 to 6 go through the axes in pairs, scalar before minScalar, so y's minScalar is 4.
class ForceModulePropertyBindings final : public ModulePropertyBindingsOf<ForceModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class InheritVelocityModulePropertyBindings final : public ModulePropertyBindingsOf<InheritVelocityModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    // Bounds the curve to 100000 either way; the flag at index 0 has no limits.
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// The only binding here named for a module whose table also reaches the system's read-only state,
// for looping, simulation speed and start delay.
class InitialModulePropertyBindings final : public ModulePropertyBindingsOf<InitialModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    // Covers indices 0 to 29. The result points into the system, so it must not be kept beyond the
    // system's lifetime.
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// Mixes flags, a ratio limited to 0 through 1, and curves with a lower limit of 0.
class LightsModulePropertyBindings final : public ModulePropertyBindingsOf<LightsModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class NoiseModulePropertyBindings final : public ModulePropertyBindingsOf<NoiseModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class RotationBySpeedModulePropertyBindings final : public ModulePropertyBindingsOf<RotationBySpeedModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class RotationModulePropertyBindings final : public ModulePropertyBindingsOf<RotationModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class ShapeModulePropertyBindings final : public ModulePropertyBindingsOf<ShapeModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class SizeBySpeedModulePropertyBindings final : public ModulePropertyBindingsOf<SizeBySpeedModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class SizeModulePropertyBindings final : public ModulePropertyBindingsOf<SizeModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class TrailModulePropertyBindings final : public ModulePropertyBindingsOf<TrailModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// Like its siblings it adds no data members, so one instance can serve many particle systems; the
// system is passed in on each call.
class TriggerModulePropertyBindings final : public ModulePropertyBindingsOf<TriggerModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

class UVModulePropertyBindings final : public ModulePropertyBindingsOf<UVModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};

// Being final and having the three virtual functions from the base, the class can be instantiated
// as it stands. Registered entries keep a plain pointer to the instance, so it must outlive the
// entry list.
class VelocityModulePropertyBindings final : public ModulePropertyBindingsOf<VelocityModulePropertyBindings>
{
public:
    static const ModulePropertyBindingTable kTable;
    // Takes the system by non-const reference even for reads, because the same record is used for
    // writing.
    static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
};
