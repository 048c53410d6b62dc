#pragma once
// Animation of particle settings: a clip curve bound to a path such as
// "EmissionModule.rateOverTime.scalar" or "ColorModule.enabled" reads and writes that setting.
// Paths are hashed once when a clip binds; every frame's access is a binary search over the
// sorted hashes. Registered with the animation module under custom binding number 27 while its
// interface is present.
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"

class MinMaxCurve;
class ParticleSystem;

inline constexpr int kParticleSystemBindingType = 27;

// Where one animatable property lives in a system: a float, a flag, or a curve scalar (whose
// polynomial form follows a write). All null for settings of modules still to come. A module
// whose settings have ranges brings them back into range after every write.
struct ParticlePropertyRef
{
    float* value = nullptr;
    int32_t* integer = nullptr;
    bool* flag = nullptr;
    MinMaxCurve* scalarOf = nullptr;
    void (*clampAfterWrite)(ParticleSystem&) = nullptr;
};

struct ParticlePropertyEntry
{
    int32_t hash;
    bool isBool;
    int32_t index;
    std::string path;
    std::function<ParticlePropertyRef(ParticleSystem&)> locate;
};

class ParticleSystemPropertyBinding : public IAnimationBinding
{
public:
    ParticleSystemPropertyBinding();

    float GetFloatValue(const ResolvedBinding& bound) const override;
    void SetFloatValue(const ResolvedBinding& bound, float value) const override;
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override;
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override;
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

    // The entry of a path's hash, or null.
    const ParticlePropertyEntry* Find(int32_t hash) const;
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    std::vector<ParticlePropertyEntry> m_Entries;
};

// The CRC-32 of a property path, as the entries store it.
int32_t ParticlePropertyHash(const char* path);

void RegisterParticlePropertyBinding();
void UnregisterParticlePropertyBinding();
