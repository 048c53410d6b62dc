#pragma once
// The modules whose own settings and passes are still to come: each keeps the members the block
// builds (curves at Constant 1.0, colours white, empty lists, random states seeded 0), resets
// to that, and says once when data enables it (ReportIfEnabled).
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class ShapeModule : public ParticleSystemModuleShell<ShapeModule>
{
public:
    static constexpr const char* kName = "ShapeModule";
    using ParticleSystemModuleShell::ParticleSystemModuleShell;

    // The emission mesh changed or was deleted. Until the shape settings land no mesh is
    // referenced, so nothing cached needs refreshing or dropping.
    void OnMeshModified() {}
    void OnMeshDeleted() {}
};

class RotationModule : public ParticleSystemModuleShell<RotationModule>
{
public:
    static constexpr const char* kName = "RotationModule";
    using ParticleSystemModuleShell::ParticleSystemModuleShell;
};

class UVModule : public ParticleSystemModuleShell<UVModule>
{
public:
    static constexpr const char* kName = "UVModule";
    explicit UVModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    dynamic_array<int32_t> sprites;
    dynamic_array<int32_t> unstoredSprites;
};

class InheritVelocityModule : public ParticleSystemModuleShell<InheritVelocityModule>
{
public:
    static constexpr const char* kName = "InheritVelocityModule";
    explicit InheritVelocityModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve m_Curve;
};

class ForceModule : public ParticleSystemModuleShell<ForceModule>
{
public:
    static constexpr const char* kName = "ForceModule";
    explicit ForceModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    RandomGenerator4 random;
};

class ExternalForcesModule : public ParticleSystemModuleShell<ExternalForcesModule>
{
public:
    static constexpr const char* kName = "ExternalForcesModule";
    explicit ExternalForcesModule(MemLabelId label);
    void Reset() override;

    dynamic_array<int32_t> influenceList;
};

class ClampVelocityModule : public ParticleSystemModuleShell<ClampVelocityModule>
{
public:
    static constexpr const char* kName = "ClampVelocityModule";
    explicit ClampVelocityModule(MemLabelId label);
    void Reset() override;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
};

class NoiseModule : public ParticleSystemModuleShell<NoiseModule>
{
public:
    static constexpr const char* kName = "NoiseModule";
    using ParticleSystemModuleShell::ParticleSystemModuleShell;
};

class RotationBySpeedModule : public ParticleSystemModuleShell<RotationBySpeedModule>
{
public:
    static constexpr const char* kName = "RotationBySpeedModule";
    using ParticleSystemModuleShell::ParticleSystemModuleShell;
};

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
