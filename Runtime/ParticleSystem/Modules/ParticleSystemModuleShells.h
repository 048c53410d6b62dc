#pragma once
// The modules whose own settings and passes are still to come: each keeps the members the block
// builds (curves at Constant 1.0, colours white, empty lists, random states seeded 0), resets
// to that, and says once when data enables it (ReportIfEnabled).
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class ColorBySpeedModule : public ParticleSystemModuleShell<ColorBySpeedModule>
{
public:
    static constexpr const char* kName = "ColorBySpeedModule";
    explicit ColorBySpeedModule(MemLabelId label);
    void Reset() override;

    MinMaxGradient gradient;
};

class TrailModule : public ParticleSystemModuleShell<TrailModule>
{
public:
    static constexpr const char* kName = "TrailModule";
    explicit TrailModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve lifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverLifetime;
    MinMaxGradient colorOverTrail;
    // The settings the trail geometry reads (0 per-particle trails, 1 ribbons).
    int32_t mode = 0;
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    float shadowBias = 0.5f;
    bool worldSpace = false;
    bool sizeAffectsWidth = true;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
    bool attachRibbonsToTransform = false;
};

class LightsModule : public ParticleSystemModuleShell<LightsModule>
{
public:
    static constexpr const char* kName = "LightsModule";
    explicit LightsModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    dynamic_array<int32_t> lightsInUse;
    dynamic_array<int32_t> freeLights;
    RandomGenerator random;
    int32_t lightCount = 0;
};

class CustomDataModule : public ParticleSystemModuleShell<CustomDataModule>
{
public:
    static constexpr const char* kName = "CustomDataModule";
    using ParticleSystemModuleShell::ParticleSystemModuleShell;
};
