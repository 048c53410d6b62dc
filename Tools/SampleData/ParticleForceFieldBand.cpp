/*
 * Fills a scene file with one spherical force field and three particle systems that differ in how
 * their external forces module selects fields. The field is made first, because one of the systems
 * stores its instance ID, and without a field nothing else is added. The systems share one builder
 * that gives them the same still particles, so a difference in motion on screen comes from the
 * selection settings alone.
 */
#include "Tools/SampleData/ParticleForceFieldBand.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemForceField.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Returns null if the object or the component could not be made. The component's local ID is the
// object's plus 2, the same spacing the systems below use.
ParticleSystemForceField* AddBandForceField(SampleFileBuilder& file)
{
    GameObject* gameObject = MakeLevelObject(file, kForceFieldBandFieldLocalID, "Gravity Field", kUntagged, nullptr);
    ParticleSystemForceField* field = gameObject != nullptr ? file.Create<ParticleSystemForceField>(kForceFieldBandFieldLocalID + 2) : nullptr;
    if (field == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kForceFieldBandCentreX, kForceFieldBandCentreY, 0.0f));
    // Reset comes before the edits, which are changes on top of its defaults.
    field->Reset();
    if (ForceFieldParams* params = field->EditParams())
    {
        params->shape = kForceFieldShapeSphere;
        params->endRange = kForceFieldBandEndRange;
        MinMaxCurveReset(params->gravity, kMinMaxStateConstant, kForceFieldBandGravity);
    }
    gameObject->AppendComponentNoAwake(*field);
    return field;
}

// A looping emitter of motionless particles at (x, y), its external forces module on.
ParticleSystem* AddForceFieldBandSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, int32_t seed, const ColorRGBAf& color)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    // Reset first, so that the module settings further down are not overwritten by defaults.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    // A missing renderer does not stop the build: the system is still set up and returned.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    // With a fixed seed in place of an automatic one, the stage plays the same way on every run.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    modules.initial.startColor.maxColor = color;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kForceFieldBandParticleSize);
    // At 30 particles a second and 3 s of life, about 90 are alive at once in each system after
    // the first 3 s.
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, 3.0f);
    MinMaxCurveReset(modules.initial.gravityModifier, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, 30.0f);
    modules.externalForces.enabled = true;
    return system;
}
}

void AddParticleForceFieldBand(SampleFileBuilder& file)
{
    ParticleSystemForceField* field = AddBandForceField(file);
    if (field == nullptr)
        return;
    // All 32 layer bits are set, so the field's layer does not matter. The emitter is about 1.77
    // units from the field's centre (1.6 across, 0.75 up), inside the end range of 2.4.
    if (ParticleSystem* drawn = AddForceFieldBandSystem(file, kForceFieldBandDrawnLocalID, "Drawn", kForceFieldBandDrawnX, kForceFieldBandUpperY, 41,
            kForceFieldBandDrawnColor))
        drawn->modules->externalForces.influenceMask.m_Bits = 0xFFFFFFFFu;
    if (ParticleSystem* listed = AddForceFieldBandSystem(file, kForceFieldBandListedLocalID, "Listed", kForceFieldBandListedX, kForceFieldBandUpperY, 42,
            kForceFieldBandListedColor))
    {
        ExternalForcesModule& forces = listed->modules->externalForces;
        // Filter 1 selects by list. The empty mask shows that the list alone brings the field in.
        forces.influenceFilter = 1;
        forces.influenceMask.m_Bits = 0u;
        forces.influenceList.push_back(field->GetInstanceID());
    }
    // This emitter is 0.95 units from the field's centre, well within range, so its particles stay
    // still because of the empty mask and not because of distance.
    if (ParticleSystem* unmoved = AddForceFieldBandSystem(file, kForceFieldBandUnmovedLocalID, "Unmoved", kForceFieldBandUnmovedX, kForceFieldBandUnmovedY, 43,
            kForceFieldBandUnmovedColor))
        unmoved->modules->externalForces.influenceMask.m_Bits = 0u;
}
}
