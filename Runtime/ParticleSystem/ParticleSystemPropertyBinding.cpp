/*
 * Lets animation curves read and write particle system settings through hashed property paths.
 * Building the binding fills a table of paths, with a locator for each setting that can be
 * reached, and sorts it by hash. GenerateBinding turns a path into its hash, BindValue stores that
 * hash with the target object, and GetFloatValue and SetFloatValue look the entry up again and run
 * its locator on the target. Locators take the system as an argument, so one binding serves every
 * system. Settings without a locator still bind, but they read as 0 and ignore writes.
 */
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// Owned here from registration until unregistration. A non-null value makes a repeated
// registration do nothing.
ParticleSystemPropertyBinding* s_PropertyBinding = nullptr;
std::atomic<bool> s_UnsupportedReported{false};

using Locate = std::function<ParticlePropertyRef(ParticleSystem&)>;

// Appends one module's properties in index order.
class PropertyTable
{
public:
    // Keeps a reference to the shared entry list, so the list must outlive the table. The module
    // name and its dot are joined once and reused for each path.
    PropertyTable(std::vector<ParticlePropertyEntry>& entries, const char* module)
        : m_Entries(entries)
        , m_Prefix(std::string(module) + ".")
    {
    }

    // Hashes the path and appends the entry. The index advances for settings without a locator
    // too, so removing or moving one shifts the index of everything after it in the module. With
    // prefixed false the bare name is hashed, but the setting still takes its place in the count.
    void Add(const std::string& name, bool isBool, Locate locate = {}, bool prefixed = true)
    {
        const std::string path = prefixed ? m_Prefix + name : name;
        m_Entries.push_back({ParticlePropertyHash(path.c_str()), isBool, m_Index++, path, std::move(locate)});
    }
    void Float(const std::string& name, Locate locate = {}) { Add(name, false, std::move(locate)); }
    void Bool(const std::string& name, Locate locate = {}) { Add(name, true, std::move(locate)); }
    // "name.scalar" then "name.minScalar"; no locator for settings still to come.
    void Curve(const std::string& name, std::function<MinMaxCurve*(ParticleSystem&)> curve = {}, void (*clamp)(ParticleSystem&) = nullptr)
    {
        // Without a curve function the entry gets an empty Locate, which the getter and setter
        // test for. Otherwise the lambda captures copies, because it runs long after this call has
        // returned. It also passes on the whole curve, so that writing the scalar can rebuild its
        // polynomials.
        Float(name + ".scalar", curve ? Locate([curve, clamp](ParticleSystem& s) {
            MinMaxCurve* c = curve(s);
            return ParticlePropertyRef{&c->scalar, nullptr, nullptr, c, clamp};
        }) : Locate());
        // Carries the same curve and clamp as the scalar, so writing either bound rebuilds the
        // same curve. A curve takes two indices even when it has no locator.
        Float(name + ".minScalar", curve ? Locate([curve, clamp](ParticleSystem& s) {
            MinMaxCurve* c = curve(s);
            return ParticlePropertyRef{&c->minScalar, nullptr, nullptr, c, clamp};
        }) : Locate());
    }
    // "name.minColor.r" .. "name.maxColor.a".
    void Gradient(const std::string& name, std::function<MinMaxGradient*(ParticleSystem&)> gradient = {})
    {
        // Adds eight entries, the min colour before the max and r, g, b, a within each. With which
        // 1 and channel 2 the path ends in ".maxColor.b" and is the seventh of the eight.
        for (int which = 0; which < 2; ++which)
            for (int channel = 0; channel < 4; ++channel)
            {
                const std::string path = name + (which == 0 ? ".minColor." : ".maxColor.") + "rgba"[channel];
                Float(path, gradient ? Locate([gradient, which, channel](ParticleSystem& s) {
                    // The channel is reached by stepping from r, so ColorRGBAf must keep r, g, b
                    // and a as adjacent floats in that order. The ref names no curve, so a colour
                    // write rebuilds nothing.
                    MinMaxGradient* g = gradient(s);
                    ColorRGBAf& c = which == 0 ? g->minColor : g->maxColor;
                    return ParticlePropertyRef{&(&c.r)[channel]};
                }) : Locate());
            }
    }
    template<class TModule>
    void Enabled(TModule ParticleSystemModules::*module)
    {
        // The ref fills the flag slot, so a float written by a curve is turned into true or false
        // by SetFloatValue.
        Bool("enabled", [module](ParticleSystem& s) { return ParticlePropertyRef{nullptr, nullptr, &((*s.modules).*module).enabled}; });
    }

private:
    std::vector<ParticlePropertyEntry>& m_Entries;
    std::string m_Prefix;
    // Starts at 0 for each table, so an index is only unique within its module.
    int32_t m_Index = 0;
};

// Builds a curve function from two member pointers, the module within the block and the curve
// within the module. The address is worked out on each call from the system passed in, so nothing
// points into a particular system between calls.
template<class TModule>
std::function<MinMaxCurve*(ParticleSystem&)> CurveOf(TModule ParticleSystemModules::*module, MinMaxCurve TModule::*curve)
{
    return [module, curve](ParticleSystem& s) { return &(((*s.modules).*module).*curve); };
}

// The gradient counterpart of CurveOf, with the address again taken afresh on each call.
template<class TModule>
std::function<MinMaxGradient*(ParticleSystem&)> GradientOf(TModule ParticleSystemModules::*module, MinMaxGradient TModule::*gradient)
{
    return [module, gradient](ParticleSystem& s) { return &(((*s.modules).*module).*gradient); };
}

// Builds a locator for a plain field, with an optional clamp to run after a write.
template<class TModule, class TField>
Locate FieldOf(TModule ParticleSystemModules::*module, TField TModule::*field, void (*clamp)(ParticleSystem&) = nullptr)
{
    return [module, field, clamp](ParticleSystem& s) {
        TField* target = &(((*s.modules).*module).*field);
        ParticlePropertyRef ref;
        // The field's own type picks the slot, whatever type the entry announces to the animation
        // system. A bool field registered through Float is therefore still written as a flag. Any
        // other type must be float, or the assignment to value does not compile.
        if constexpr (std::is_same_v<TField, bool>)
            ref.flag = target;
        else
            ref.value = target;
        ref.clampAfterWrite = clamp;
        return ref;
    };
}

using ModuleBlock = ParticleSystemModules;

// Clamps the whole collision module after a write to one of its settings, since the callback is
// not told which one changed.
void ClampCollisionSettings(ParticleSystem& s)
{
    s.modules->collision.ClampSettings();
}

// Keeps the radius scale at 0.0001 or more, with no upper limit.
void ClampTriggerSettings(ParticleSystem& s)
{
    s.modules->trigger.radiusScale = ClampStoredFloat(s.modules->trigger.radiusScale, 0.0001f, std::numeric_limits<float>::infinity());
}

// Mixes two homes: looping, simulationSpeed and startDelay live in the read-only state, the rest
// in the initial module. There is no "enabled" entry here, unlike in the other tables.
void AddInitial(std::vector<ParticlePropertyEntry>& e)
{
    PropertyTable t(e, "InitialModule");
    // The main settings go by their bare names.
    t.Add("looping", true, [](ParticleSystem& s) { return ParticlePropertyRef{nullptr, nullptr, &s.readOnlyState->looping}; }, false);
    t.Add("simulationSpeed", false, [](ParticleSystem& s) { return ParticlePropertyRef{&s.readOnlyState->simulationSpeed}; }, false);
    // Only the scalar can be animated, under the plain name "startDelay" without ".scalar". The
    // curve is still passed along so that its polynomials follow the new value. The three bare
    // settings take indices 0 to 2, which puts startLifetime.scalar at 3.
    t.Add("startDelay", false, [](ParticleSystem& s) {
        MinMaxCurve& c = s.readOnlyState->startDelay;
        return ParticlePropertyRef{&c.scalar, nullptr, nullptr, &c};
    }, false);
    t.Curve("startLifetime", CurveOf(&ModuleBlock::initial, &InitialModule::startLifetime));
    t.Curve("startSpeed", CurveOf(&ModuleBlock::initial, &InitialModule::startSpeed));
    t.Curve("startSize", CurveOf(&ModuleBlock::initial, &InitialModule::startSize));
    t.Curve("startSizeY", CurveOf(&ModuleBlock::initial, &InitialModule::startSizeY));
    t.Curve("startSizeZ", CurveOf(&ModuleBlock::initial, &InitialModule::startSizeZ));
    t.Curve("startRotationX", CurveOf(&ModuleBlock::initial, &InitialModule::startRotationX));
    t.Curve("startRotationY", CurveOf(&ModuleBlock::initial, &InitialModule::startRotationY));
    t.Curve("startRotation", CurveOf(&ModuleBlock::initial, &InitialModule::startRotation));
    t.Gradient("startColor", GradientOf(&ModuleBlock::initial, &InitialModule::startColor));
    t.Float("randomizeRotationDirection", [](ParticleSystem& s) { return ParticlePropertyRef{&s.modules->initial.randomizeRotationDirection}; });
    t.Curve("gravityModifier", CurveOf(&ModuleBlock::initial, &InitialModule::gravityModifier));
}

// Only "enabled" has a locator. The other entries keep their paths and indices, so clips that
// animate them still bind, while writes to them have no effect.
void AddShape(std::vector<ParticlePropertyEntry>& e)
{
    PropertyTable t(e, "ShapeModule");
    t.Enabled(&ModuleBlock::shape);
    t.Float("radius.value");
    t.Float("radius.spread");
    t.Curve("radius.speed");
    t.Float("radiusThickness");
    t.Float("angle");
    t.Float("length");
    t.Float("boxThickness.x");
    t.Float("boxThickness.y");
    t.Float("boxThickness.z");
    t.Float("arc.value");
    t.Float("arc.spread");
    t.Curve("arc.speed");
    t.Float("m_MeshMaterialIndex");
    t.Float("m_MeshNormalOffset");
    t.Float("m_MeshSpawn.value");
    t.Float("m_MeshSpawn.spread");
    t.Curve("m_MeshSpawn.speed");
    t.Bool("alignToDirection");
    t.Float("randomDirectionAmount");
    t.Float("sphericalDirectionAmount");
    t.Float("randomPositionAmount");
    t.Bool("m_UseMeshMaterialIndex");
    t.Bool("m_UseMeshColors");
    for (const char* group : {"m_Position", "m_Rotation", "m_Scale"})
        for (const char* axis : {".x", ".y", ".z"})
            t.Float(std::string(group) + axis);
    t.Float("m_TextureClipThreshold");
}

void AddEmission(std::vector<ParticlePropertyEntry>& e)
{
    PropertyTable t(e, "EmissionModule");
    t.Enabled(&ModuleBlock::emission);
    // The index order is enabled 0, rateOverTime 1 and 2, rateOverDistance 3 and 4, and then the
    // bursts.
    t.Curve("rateOverTime", [](ParticleSystem& s) { return &s.modules->emission.emissionData.rateOverTime; });
    t.Curve("rateOverDistance", [](ParticleSystem& s) { return &s.modules->emission.emissionData.rateOverDistance; });
    // Gives the path of one array element, such as "m_Bursts.Array.data[2]." for k = 2, to which
    // the field name is added.
    const auto burst = [](int k) { return std::string(FormatString("m_Bursts.Array.data[%d].", k).c_str()); };
    // The bursts are listed field by field, not burst by burst: first the count curve of each
    // slot, then each time, and so on. Merging these loops into one would keep the paths but
    // change the indices. Slots are addressed whatever the current burst count is.
    for (int k = 0; k < ParticleSystemEmissionData::kMaxNumBursts; ++k)
        t.Curve(burst(k) + "countCurve", [k](ParticleSystem& s) { return &s.modules->emission.emissionData.bursts[k].countCurve; });
    for (int k = 0; k < ParticleSystemEmissionData::kMaxNumBursts; ++k)
        t.Float(burst(k) + "time", [k](ParticleSystem& s) { return ParticlePropertyRef{&s.modules->emission.emissionData.bursts[k].time}; });
    // cycleCount is an integer, so it goes into the second slot of the ref and a written 2.9 is
    // stored as 2.
    for (int k = 0; k < ParticleSystemEmissionData::kMaxNumBursts; ++k)
        t.Float(burst(k) + "cycleCount",
            [k](ParticleSystem& s) { return ParticlePropertyRef{nullptr, &s.modules->emission.emissionData.bursts[k].cycleCount}; });
    for (int k = 0; k < ParticleSystemEmissionData::kMaxNumBursts; ++k)
        t.Float(burst(k) + "repeatInterval", [k](ParticleSystem& s) { return ParticlePropertyRef{&s.modules->emission.emissionData.bursts[k].repeatInterval}; });
    for (int k = 0; k < ParticleSystemEmissionData::kMaxNumBursts; ++k)
        t.Float(burst(k) + "probability", [k](ParticleSystem& s) { return ParticlePropertyRef{&s.modules->emission.emissionData.bursts[k].probability}; });
    t.Float("m_BurstCount", [](ParticleSystem& s) { return ParticlePropertyRef{nullptr, &s.modules->emission.emissionData.burstCount}; });
}

// The modules whose own settings are still to come keep only what the block builds.
void AddShellModules(std::vector<ParticlePropertyEntry>& e)
{
    {
        // Each block opens its own table, which restarts the index at 0 and sets the prefix for
        // the paths inside it.
        PropertyTable t(e, "SizeModule");
        t.Enabled(&ModuleBlock::size);
        // These curves have no function behind them, so each adds two entries that can be bound
        // but not written.
        t.Curve("curve");
        t.Curve("y");
        t.Curve("z");
    }
    {
        PropertyTable t(e, "RotationModule");
        t.Enabled(&ModuleBlock::rotation);
        t.Curve("x");
        t.Curve("y");
        t.Curve("curve");
    }
    {
        PropertyTable t(e, "ColorModule");
        t.Enabled(&ModuleBlock::color);
        t.Gradient("gradient", GradientOf(&ModuleBlock::color, &ColorModule::gradient));
    }
    {
        PropertyTable t(e, "UVModule");
        t.Enabled(&ModuleBlock::uv);
        t.Curve("frameOverTime", CurveOf(&ModuleBlock::uv, &UVModule::frameOverTime));
        t.Curve("startFrame", CurveOf(&ModuleBlock::uv, &UVModule::startFrame));
        t.Float("fps");
        t.Float("speedRange.x");
        t.Float("speedRange.y");
    }
    {
        PropertyTable t(e, "VelocityModule");
        t.Enabled(&ModuleBlock::velocity);
        t.Curve("x", CurveOf(&ModuleBlock::velocity, &VelocityModule::x));
        t.Curve("y", CurveOf(&ModuleBlock::velocity, &VelocityModule::y));
        t.Curve("z", CurveOf(&ModuleBlock::velocity, &VelocityModule::z));
        t.Curve("orbitalX", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalX));
        t.Curve("orbitalY", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalY));
        t.Curve("orbitalZ", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalZ));
        t.Curve("orbitalOffsetX", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalOffsetX));
        t.Curve("orbitalOffsetY", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalOffsetY));
        t.Curve("orbitalOffsetZ", CurveOf(&ModuleBlock::velocity, &VelocityModule::orbitalOffsetZ));
        t.Curve("radial", CurveOf(&ModuleBlock::velocity, &VelocityModule::radial));
        t.Curve("speedModifier", CurveOf(&ModuleBlock::velocity, &VelocityModule::speedModifier));
    }
    {
        PropertyTable t(e, "InheritVelocityModule");
        t.Enabled(&ModuleBlock::inheritVelocity);
        t.Curve("m_Curve", CurveOf(&ModuleBlock::inheritVelocity, &InheritVelocityModule::m_Curve));
    }
    {
        PropertyTable t(e, "ForceModule");
        t.Enabled(&ModuleBlock::force);
        t.Curve("x", CurveOf(&ModuleBlock::force, &ForceModule::x));
        t.Curve("y", CurveOf(&ModuleBlock::force, &ForceModule::y));
        t.Curve("z", CurveOf(&ModuleBlock::force, &ForceModule::z));
        t.Bool("randomizePerFrame");
    }
    {
        PropertyTable t(e, "ExternalForcesModule");
        t.Enabled(&ModuleBlock::externalForces);
        t.Float("multiplier", [](ParticleSystem& s) { return ParticlePropertyRef{&s.modules->externalForces.multiplier}; });
    }
    {
        PropertyTable t(e, "ClampVelocityModule");
        t.Enabled(&ModuleBlock::clampVelocity);
        t.Curve("x", CurveOf(&ModuleBlock::clampVelocity, &ClampVelocityModule::x));
        t.Curve("y", CurveOf(&ModuleBlock::clampVelocity, &ClampVelocityModule::y));
        t.Curve("z", CurveOf(&ModuleBlock::clampVelocity, &ClampVelocityModule::z));
        t.Curve("magnitude", CurveOf(&ModuleBlock::clampVelocity, &ClampVelocityModule::magnitude));
        t.Float("dampen");
        t.Curve("drag", CurveOf(&ModuleBlock::clampVelocity, &ClampVelocityModule::drag));
    }
    {
        PropertyTable t(e, "NoiseModule");
        t.Enabled(&ModuleBlock::noise);
        t.Curve("strength");
        t.Curve("strengthY");
        t.Curve("strengthZ");
        t.Float("frequency");
        t.Bool("damping");
        t.Float("octaveMultiplier");
        t.Float("octaveScale");
        // Seven curves give fourteen entries, indexed in the order of this list.
        for (const char* curve : {"scrollSpeed", "remap", "remapY", "remapZ", "positionAmount", "rotationAmount", "sizeAmount"})
            t.Curve(curve);
    }
    {
        PropertyTable t(e, "SizeBySpeedModule");
        t.Enabled(&ModuleBlock::sizeBySpeed);
        t.Curve("curve");
        t.Curve("y");
        t.Curve("z");
        t.Float("range.x");
        t.Float("range.y");
    }
    {
        PropertyTable t(e, "RotationBySpeedModule");
        t.Enabled(&ModuleBlock::rotationBySpeed);
        t.Curve("x");
        t.Curve("y");
        t.Curve("curve");
        t.Float("range.x");
        t.Float("range.y");
    }
    {
        PropertyTable t(e, "ColorBySpeedModule");
        t.Enabled(&ModuleBlock::colorBySpeed);
        t.Gradient("gradient", GradientOf(&ModuleBlock::colorBySpeed, &ColorBySpeedModule::gradient));
        t.Float("range.x");
        t.Float("range.y");
    }
    {
        PropertyTable t(e, "CollisionModule");
        t.Enabled(&ModuleBlock::collision);
        // The clamp is attached to both the scalar and the minScalar entry, so a write to either
        // brings the module back within its limits before the curve is rebuilt.
        t.Curve("m_Dampen", CurveOf(&ModuleBlock::collision, &CollisionModule::m_Dampen), ClampCollisionSettings);
        t.Curve("m_Bounce", CurveOf(&ModuleBlock::collision, &CollisionModule::m_Bounce), ClampCollisionSettings);
        t.Curve("m_EnergyLossOnCollision", CurveOf(&ModuleBlock::collision, &CollisionModule::m_EnergyLossOnCollision), ClampCollisionSettings);
        t.Float("minKillSpeed", FieldOf(&ModuleBlock::collision, &CollisionModule::minKillSpeed, ClampCollisionSettings));
        t.Float("maxKillSpeed", FieldOf(&ModuleBlock::collision, &CollisionModule::maxKillSpeed, ClampCollisionSettings));
        // A flag, though animated as a float.
        t.Float("collidesWithDynamic", FieldOf(&ModuleBlock::collision, &CollisionModule::collidesWithDynamic));
        t.Float("radiusScale", FieldOf(&ModuleBlock::collision, &CollisionModule::radiusScale, ClampCollisionSettings));
        t.Float("colliderForce", FieldOf(&ModuleBlock::collision, &CollisionModule::colliderForce, ClampCollisionSettings));
    }
    {
        PropertyTable t(e, "TriggerModule");
        t.Enabled(&ModuleBlock::trigger);
        t.Float("radiusScale", FieldOf(&ModuleBlock::trigger, &TriggerModule::radiusScale, ClampTriggerSettings));
    }
    {
        PropertyTable t(e, "LightsModule");
        t.Enabled(&ModuleBlock::lights);
        t.Float("ratio");
        for (const char* name : {"randomDistribution", "useParticleColor", "sizeAffectsRange", "alphaAffectsIntensity"})
            t.Bool(name);
        t.Curve("rangeCurve", CurveOf(&ModuleBlock::lights, &LightsModule::rangeCurve));
        t.Curve("intensityCurve", CurveOf(&ModuleBlock::lights, &LightsModule::intensityCurve));
    }
    {
        PropertyTable t(e, "TrailModule");
        t.Enabled(&ModuleBlock::trail);
        t.Float("ratio");
        t.Curve("lifetime", CurveOf(&ModuleBlock::trail, &TrailModule::lifetime));
        t.Float("minVertexDistance");
        for (const char* name : {"dieWithParticles", "sizeAffectsWidth", "sizeAffectsLifetime", "inheritParticleColor"})
            t.Bool(name);
        t.Gradient("colorOverLifetime", GradientOf(&ModuleBlock::trail, &TrailModule::colorOverLifetime));
        t.Curve("widthOverTrail", CurveOf(&ModuleBlock::trail, &TrailModule::widthOverTrail));
        t.Gradient("colorOverTrail", GradientOf(&ModuleBlock::trail, &TrailModule::colorOverTrail));
        t.Float("shadowBias");
    }
    {
        PropertyTable t(e, "CustomDataModule");
        t.Enabled(&ModuleBlock::customData);
        // Produces "vector0_0" to "vector1_3" with the stream in the outer loop, so all four
        // components of stream 0 come before those of stream 1.
        for (int stream = 0; stream < 2; ++stream)
            for (int component = 0; component < 4; ++component)
                t.Curve(std::string(FormatString("vector%d_%d", stream, component).c_str()));
        t.Gradient("color0");
        t.Gradient("color1");
    }
}

// The cast is unchecked. It relies on the binding being registered for the ParticleSystem class,
// and both callers reject a null target first.
ParticleSystem& TargetOf(const ResolvedBinding& bound)
{
    return *static_cast<ParticleSystem*>(bound.targetObject);
}

// exchange returns the previous value, so only the first call logs, even when threads race. Later
// calls stay silent, also for other properties.
void ReportUnsupportedProperty(const std::string& path)
{
    if (!s_UnsupportedReported.exchange(true))
        WarningString(FormatString("The animated particle property '%s' belongs to a module that is not supported yet; the curve has no effect.",
            path.c_str()).c_str());
}
}

// CRC-32 of the path without its terminating zero, kept as a signed number. A checksum of
// 0xFFFFFFFF becomes -1, so the table is ordered by signed value. The path must not be null.
int32_t ParticlePropertyHash(const char* path)
{
    return static_cast<int32_t>(CRC32End(CRC32Feed(CRC32Begin(), path, std::strlen(path))));
}

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding()
{
    // Apart from the bursts the tables add 291 entries, and each burst slot adds 6, so 339 covers
    // 8 slots. The number only avoids reallocation and does not limit the table.
    m_Entries.reserve(339);
    AddInitial(m_Entries);
    AddShape(m_Entries);
    AddEmission(m_Entries);
    AddShellModules(m_Entries);
    // Find searches by halving, so the list must be sorted before the first lookup. Sorting mixes
    // the modules, and an entry's place within its module survives only in its stored index.
    std::sort(m_Entries.begin(), m_Entries.end(), [](const ParticlePropertyEntry& a, const ParticlePropertyEntry& b) { return a.hash < b.hash; });
}

const ParticlePropertyEntry* ParticleSystemPropertyBinding::Find(int32_t hash) const
{
    // lower_bound stops at the first hash that is not smaller. For an unknown hash that is the
    // next larger entry or the end, hence both tests below. The result points into m_Entries and
    // stays valid as long as that list is unchanged.
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, [](const ParticlePropertyEntry& e, int32_t h) { return e.hash < h; });
    return it != m_Entries.end() && it->hash == hash ? &*it : nullptr;
}

// The hash is written to the binding even when the path is unknown; only the return value tells
// whether an entry exists. Settings without a locator count as known.
bool ParticleSystemPropertyBinding::GenerateBinding(const core::string& attribute, bool, GenericBinding& binding) const
{
    const int32_t hash = ParticlePropertyHash(attribute.c_str());
    binding.attribute = static_cast<uint32_t>(hash);
    return Find(hash) != nullptr;
}

const TypeDescriptor* ParticleSystemPropertyBinding::BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const
{
    // Particle settings are plain numbers and flags, so curves of object references are refused.
    if (binding.isPPtrCurve)
        return nullptr;
    const ParticlePropertyEntry* entry = Find(static_cast<int32_t>(binding.attribute));
    if (entry == nullptr)
        return nullptr;
    bound.targetObject = &target;
    // The entry is kept by its path hash.
    bound.targetPtr = BindingIndexToTarget(static_cast<uint32_t>(binding.attribute));
    // The type comes from the entry, not from the field it leads to. No locator is checked here,
    // so a setting that cannot be written still binds.
    return GetMessageParameterType(entry->isBool ? kParameterType_bool : kParameterType_float);
}

float ParticleSystemPropertyBinding::GetFloatValue(const ResolvedBinding& bound) const
{
    // The stored target is the path hash rather than an address, so it is converted back through
    // uint32_t to recover the signed value that Find expects.
    const ParticlePropertyEntry* entry = Find(static_cast<int32_t>(static_cast<uint32_t>(BindingTargetToIndex(bound))));
    if (entry == nullptr || bound.targetObject == nullptr || !entry->locate)
        return 0.0f;
    const ParticlePropertyRef ref = entry->locate(TargetOf(bound));
    // At most one of the three slots is set. Flags read as 1 or 0 and integers are converted to
    // float.
    if (ref.flag != nullptr)
        return *ref.flag ? 1.0f : 0.0f;
    if (ref.integer != nullptr)
        return static_cast<float>(*ref.integer);
    return ref.value != nullptr ? *ref.value : 0.0f;
}

void ParticleSystemPropertyBinding::SetFloatValue(const ResolvedBinding& bound, float value) const
{
    const ParticlePropertyEntry* entry = Find(static_cast<int32_t>(static_cast<uint32_t>(BindingTargetToIndex(bound))));
    // An unknown hash or a null target is ignored silently, whereas a setting without a locator is
    // reported once.
    if (entry == nullptr || bound.targetObject == nullptr)
        return;
    if (!entry->locate)
    {
        ReportUnsupportedProperty(entry->path);
        return;
    }
    ParticleSystem& system = TargetOf(bound);
    // The running update may read what this writes.
    SyncParticleJobs(system, true);
    // A flag becomes true when the value is more than 0.001 away from zero, so 0.0005 gives false
    // and -1 gives true. An integer drops its fraction towards zero.
    const ParticlePropertyRef ref = entry->locate(system);
    if (ref.flag != nullptr)
        *ref.flag = std::fabs(value) > 0.001f;
    else if (ref.integer != nullptr)
        *ref.integer = static_cast<int32_t>(value);
    else if (ref.value != nullptr)
        *ref.value = value;
    // Clamping must come before the rebuild below, or the polynomials would be made from the
    // unclamped scalar.
    if (ref.clampAfterWrite != nullptr)
        ref.clampAfterWrite(system);
    // The scalar is folded into the curve's polynomial forms.
    if (ref.scalarOf != nullptr)
        ref.scalarOf->SetPolynomial(MinMaxCurveBuildOptimizedCurves(*ref.scalarOf));
}

void RegisterParticlePropertyBinding()
{
    IAnimation* animation = GetAnimationInterface();
    // Without an animation interface nothing is created, so registration can be tried again later.
    if (animation == nullptr || s_PropertyBinding != nullptr)
        return;
    // The animation interface receives the raw pointer, while deletion stays with
    // UnregisterParticlePropertyBinding.
    s_PropertyBinding = ORVAN_NEW(ParticleSystemPropertyBinding, kMemParticles);
    if (s_PropertyBinding != nullptr)
        animation->RegisterAnimationBinding(ParticleSystem::GetClassTypeStatic(), kParticleSystemBindingType, s_PropertyBinding);
}

void UnregisterParticlePropertyBinding()
{
    ParticleSystemPropertyBinding* binding = s_PropertyBinding;
    // Clearing the pointer lets a later registration build a new binding.
    s_PropertyBinding = nullptr;
    ORVAN_DELETE(binding, kMemParticles);
}
