#pragma once
// The lights module: real-time lights carried by a share of a system's particles. Each chosen
// particle gets a private copy of the template light's settings record, placed at the particle and
// coloured, sized and dimmed from it; camera light culling asks the module for them through the
// additional-lights hook. Instances are counted records, so a camera's light list may keep one
// after the module let it go; the last holder frees it.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemModules;
class ParticleSystemReadOnlyState;
struct ScriptParticle;

// Stage offsets of the per-particle draws that mix the two curves.
inline constexpr uint32_t kLightsRangeCurveOffset = 0xAAA0982Au;
inline constexpr uint32_t kLightsIntensityCurveOffset = 0x5B5B290Au;

// A settings record with the links of the module list it is on (at most one). The record comes
// first so that releasing it as a settings record frees the whole instance.
struct ParticleLightInstance : LightSharedSettings
{
    ParticleLightInstance* previous = nullptr;
    ParticleLightInstance* next = nullptr;
};

class ParticleLightList
{
public:
    ParticleLightInstance* First() const { return m_First; }
    bool Empty() const { return m_First == nullptr; }
    size_t Size() const { return m_Size; }
    void PushBack(ParticleLightInstance& instance);
    void Unlink(ParticleLightInstance& instance);
    // Unlinks and returns the first instance, null when empty.
    ParticleLightInstance* PopFront();

private:
    ParticleLightInstance* m_First = nullptr;
    ParticleLightInstance* m_Last = nullptr;
    size_t m_Size = 0;
};

class LightsModule : public ParticleSystemModule
{
public:
    explicit LightsModule(MemLabelId label);
    // Whatever is still held goes too, so a block dropped without the system's clean-up leaks
    // nothing.
    ~LightsModule() override;
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;

    // The table's defaults; the template and every instance released. The random state stays.
    void Reset() override;

    static const char* GetTypeString() { return "LightsModule"; }
    // "enabled", "ratio", "light", the four flags, the two curves, "maxLights"; ratio into [0, 1]
    // and maxLights at least 0 after every kind (a write stores the value held before).
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // xorshift128 state from the system's seed, accumulator 0.
    void SeedRandom(const ParticleSystemReadOnlyState& state);
    // Light flags of particles [first, count) after an emission of newCount particles.
    void AssignLightsToNewParticles(ParticleBuffer& buffer, size_t first, size_t newCount);
    // Main thread, before the update: retakes the template light's current settings.
    void RefreshTemplate();
    // The post-integration step for particles [first, end): an instance per flagged particle.
    void Update(ParticleBuffer& buffer, const ParticleSystem& system, size_t first, size_t end);
    // Active instances nothing else holds go to the end of the pool, in order.
    void RecycleLights();
    void ReleaseAll();
    // The culling hook for one light type: appends the visible instances (one reference each) and
    // counts them.
    void AddVisibleLights(CullResults& results, dynamic_array<CulledLight>& lights, uint64_t& addedCount, int lightType);

    int32_t light = 0; // template light instance ID
    float ratio = 0.0f;
    bool randomDistribution = true;
    bool color = true;
    bool range = true;
    bool intensity = true;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 20;
    uint32_t randomX = 0, randomY = 0, randomZ = 0, randomW = 0;
    float accumulator = 0.0f;
    ParticleLightList activeList;
    ParticleLightList pool;
    LightSharedSettings* templateData = nullptr;
    int32_t templateLightID = 0;

private:
    ParticleLightInstance* TakeInstance();
    void ReleaseList(ParticleLightList& list);
    void ReleaseTemplate();
};

// Appends one entry to a camera's visible-light list and returns it.
CulledLight& AppendVisibleLightEntry(dynamic_array<CulledLight>& lights);

// The particle colour the lights take: the record's colour through colour over lifetime.
uint32_t ParticleLightColor(const ParticleSystemModules& modules, const ScriptParticle& particle);

// The forwarder in the culling code's additional-lights list: every visible particle renderer's
// system with the module enabled, its update completed first. Registered once; removed at cleanup.
void RegisterParticleLightsCullingHook();
void UnregisterParticleLightsCullingHook();
void ParticleLightsCullingHook(CullResults& results, dynamic_array<CulledLight>& lights, uint64_t& addedCount, int lightType);
