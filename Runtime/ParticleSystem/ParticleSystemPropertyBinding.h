#pragma once
// Animation of particle settings: a clip curve bound to a name such as
// "EmissionModule.rateOverTime.scalar" or "ColorModule.enabled" reads and writes that setting
// through the module's property-binding class. Names are hashed once when a clip binds; every
// frame's access is a bisection over the sorted hashes. Registered with the animation module
// under custom binding number 27 while its interface is present.
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

class ParticleSystem;

inline constexpr int kParticleSystemBindingType = 27;

class ParticleSystemPropertyBinding : public IAnimationBinding
{
public:
    // Registers the 21 classes' names in class order, then sorts the entries by hash.
    ParticleSystemPropertyBinding();

    float GetFloatValue(const ResolvedBinding& bound) const override;
    void SetFloatValue(const ResolvedBinding& bound, float value) const override;
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override;
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override;
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

    // The entry of a name's hash, or null.
    const ParticlePropertyBindingEntry* Find(uint32_t hash) const;
    size_t GetEntryCount() const { return m_Entries.size(); }
    const std::vector<ParticlePropertyBindingEntry>& GetEntries() const { return m_Entries; }

private:
    ClampVelocityModulePropertyBindings m_ClampVelocity;
    CollisionModulePropertyBindings m_Collision;
    ColorBySpeedModulePropertyBindings m_ColorBySpeed;
    ColorModulePropertyBindings m_Color;
    CustomDataModulePropertyBindings m_CustomData;
    ExternalForcesModulePropertyBindings m_ExternalForces;
    EmissionModulePropertyBindings m_Emission;
    ForceModulePropertyBindings m_Force;
    InheritVelocityModulePropertyBindings m_InheritVelocity;
    InitialModulePropertyBindings m_Initial;
    LightsModulePropertyBindings m_Lights;
    NoiseModulePropertyBindings m_Noise;
    RotationBySpeedModulePropertyBindings m_RotationBySpeed;
    RotationModulePropertyBindings m_Rotation;
    ShapeModulePropertyBindings m_Shape;
    SizeBySpeedModulePropertyBindings m_SizeBySpeed;
    SizeModulePropertyBindings m_Size;
    TrailModulePropertyBindings m_Trail;
    TriggerModulePropertyBindings m_Trigger;
    UVModulePropertyBindings m_UV;
    VelocityModulePropertyBindings m_Velocity;
    std::vector<ParticlePropertyBindingEntry> m_Entries;
};

// The binding the player registered with the animation module, or null.
const ParticleSystemPropertyBinding* GetParticlePropertyBinding();
void RegisterParticlePropertyBinding();
void UnregisterParticlePropertyBinding();
