#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

#include <algorithm>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystemPropertyBinding* s_PropertyBinding = nullptr;

ParticleSystem& BoundParticleSystem(const ResolvedBinding& bound)
{
    return *static_cast<ParticleSystem*>(bound.targetObject);
}
}

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding()
{
    m_Entries.reserve(339);
    const IParticleSystemModulePropertyBindings* classes[] = {&m_ClampVelocity, &m_Collision, &m_ColorBySpeed, &m_Color, &m_CustomData,
        &m_ExternalForces, &m_Emission, &m_Force, &m_InheritVelocity, &m_Initial, &m_Lights, &m_Noise, &m_RotationBySpeed, &m_Rotation, &m_Shape,
        &m_SizeBySpeed, &m_Size, &m_Trail, &m_Trigger, &m_UV, &m_Velocity};
    for (const IParticleSystemModulePropertyBindings* bindings : classes)
        bindings->RegisterBindings(m_Entries);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const ParticlePropertyBindingEntry& a, const ParticlePropertyBindingEntry& b) { return a.hash < b.hash; });
}

const ParticlePropertyBindingEntry* ParticleSystemPropertyBinding::Find(uint32_t hash) const
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, [](const ParticlePropertyBindingEntry& e, uint32_t h) { return e.hash < h; });
    return it != m_Entries.end() && it->hash == hash ? &*it : nullptr;
}

bool ParticleSystemPropertyBinding::GenerateBinding(const core::string& attribute, bool, GenericBinding& binding) const
{
    const uint32_t hash = ParticlePropertyHash(attribute.c_str());
    binding.attribute = hash;
    return Find(hash) != nullptr;
}

const TypeDescriptor* ParticleSystemPropertyBinding::BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const
{
    if (binding.isPPtrCurve)
        return nullptr;
    const ParticlePropertyBindingEntry* entry = Find(binding.attribute);
    if (entry == nullptr)
        return nullptr;
    bound.targetObject = &target;
    // The entry is found again by its name's hash.
    bound.targetPtr = BindingIndexToTarget(binding.attribute);
    return entry->type;
}

float ParticleSystemPropertyBinding::GetFloatValue(const ResolvedBinding& bound) const
{
    const ParticlePropertyBindingEntry* entry = Find(static_cast<uint32_t>(BindingTargetToIndex(bound)));
    if (entry == nullptr || bound.targetObject == nullptr)
        return 0.0f;
    return entry->bindings->GetFloatValue(BoundParticleSystem(bound), entry->index);
}

void ParticleSystemPropertyBinding::SetFloatValue(const ResolvedBinding& bound, float value) const
{
    const ParticlePropertyBindingEntry* entry = Find(static_cast<uint32_t>(BindingTargetToIndex(bound)));
    if (entry == nullptr || bound.targetObject == nullptr)
        return;
    entry->bindings->SetFloatValue(BoundParticleSystem(bound), entry->index, value);
}

const ParticleSystemPropertyBinding* GetParticlePropertyBinding()
{
    return s_PropertyBinding;
}

void RegisterParticlePropertyBinding()
{
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_PropertyBinding != nullptr)
        return;
    s_PropertyBinding = ORVAN_NEW(ParticleSystemPropertyBinding, kMemParticles);
    if (s_PropertyBinding != nullptr)
        animation->RegisterAnimationBinding(ParticleSystem::GetClassTypeStatic(), kParticleSystemBindingType, s_PropertyBinding);
}

void UnregisterParticlePropertyBinding()
{
    ParticleSystemPropertyBinding* binding = s_PropertyBinding;
    s_PropertyBinding = nullptr;
    ORVAN_DELETE(binding, kMemParticles);
}
