#pragma once
// The modules whose own settings and passes are still to come: each keeps the members the block
// builds (curves at Constant 1.0, colours white, empty lists, random states seeded 0), resets
// to that, and says once when data enables it (ReportIfEnabled).
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class ExternalForcesModule : public ParticleSystemModuleShell<ExternalForcesModule>
{
public:
    static constexpr const char* kName = "ExternalForcesModule";
    explicit ExternalForcesModule(MemLabelId label);
    void Reset() override;

    dynamic_array<int32_t> influenceList;
    float multiplier = 1.0f;
};
