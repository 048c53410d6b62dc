/*
 * Builds rings of motionless particles and attaches one of the game's effect scripts to each, plus
 * a pair of objects that follow a target. Rings are made first, then each script is added either
 * to the ring's own object or to a field object that holds a list naming the ring. Native objects
 * are handed to scripts through their managed wrappers. A ring that could not be made is skipped,
 * and the rest of the row goes on.
 */
#include "Tools/SampleData/ParticleScriptRow.h"

#include "Game/EffectScripts/DelayedFollower.h"
#include "Game/EffectScripts/ParticleCohesion.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/ParticleLinkLines.h"
#include "Game/EffectScripts/PerParticleLights.h"
#include "Game/EffectScripts/ThreadedTurbulence.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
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
// Each ring adds its local ID to this, so no two share a seed: slot 0 gets 14100, slot 1 gets
// 14200.
constexpr int32_t kRowSeed = 7100;

template<class T>
zorbel::Ref<T> RowWrapped(Object& object)
{
    // Script fields hold managed references, so a native object is passed as its wrapper. T must
    // be the managed class that matches the object.
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}

template<class T>
T* RowScriptOf(ScriptingObjectRef instance)
{
    // Gives null both for a null instance and for a script of another class, so callers need just
    // one test before they set fields.
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(instance));
}

GameObject* AddRowObject(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    if (gameObject != nullptr)
        gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return gameObject;
}

// One burst of motionless particles spread evenly on a ring in the screen's plane, living far longer than a run.
ParticleSystem* AddRingBurst(SampleFileBuilder& file, int64_t localID, const char* name, float x)
{
    GameObject* gameObject = AddRowObject(file, localID, name, x, kParticleScriptRowY);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    // Must come before the settings below, which it would otherwise return to their defaults.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    ParticleSystemReadOnlyState& settings = *system->readOnlyState;
    settings.autoRandomSeed = false;
    settings.randomSeed = kRowSeed + static_cast<int32_t>(localID);
    settings.looping = false;
    settings.lengthInSec = 1.0f;
    settings.moveWithTransform = 1;
    // Out of view: never culled, so the burst is made and the scripts find it.
    settings.cullingMode = kNeverCull;
    ParticleSystemModules& modules = *system->modules;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    // Particles must not expire while the scripts work on them: the burst fires once and nothing
    // replaces a particle that dies.
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, 1000.0f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.2f);
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(kParticleScriptRowCount));
    modules.shape.enabled = true;
    modules.shape.type = kShapeCircle;
    modules.shape.radius.value = kParticleScriptRowRadius;
    // Zero thickness emits from the rim alone, so each particle starts exactly one radius from the
    // centre, the distance the attractor's fade and dead radii are chosen against.
    modules.shape.radiusThickness = 0.0f;
    // Spreads the burst evenly round the arc: twelve particles stand 30 degrees apart, about 0.52
    // from their neighbours at radius 1.
    modules.shape.arc.mode = kMultiModeBurstSpread;
    return system;
}

// A field on an object of its own at the system's centre, pushing that system only, seen or not.
template<class Field>
Field* AddRowField(SampleFileBuilder& file, LevelScripts& scripts, int64_t localID, float x, ParticleSystem& system)
{
    // The field needs a place of its own, as its position is the centre of its push; it shares the
    // ring's x and y.
    GameObject* holder = AddRowObject(file, localID, "Field", x, kParticleScriptRowY);
    Field* field = holder != nullptr ? RowScriptOf<Field>(scripts.Add(*holder, localID + 2, Field::StaticClass())) : nullptr;
    if (field == nullptr)
        return nullptr;
    // The row is out of view, so a field that heeded visibility would leave its system alone.
    field->ignoreVisibility = true;
    // The list must exist before the system is added. Holding just this one system, it keeps the
    // field off the neighbouring rings.
    field->systems = zorbel::New<typename Field::SystemList>();
    field->systems->Add(RowWrapped<Managed::OrvanEngine::ParticleSystem>(system));
    return field;
}

// A hundred IDs per slot: slot 5 starts at 7500, with its line template at 7550 and its script at
// 7560. New objects must keep clear of those and of the system and renderer offsets.
int64_t SlotID(int slot) { return kParticleScriptRowLocalID + 100 * slot; }
}

void AddParticleScriptRow(SampleFileBuilder& file, LevelScripts& scripts)
{
    // The count matches kParticleScriptRowNames, and both sevens must change with it. Slot 7 is
    // already taken by the followers below, so an eighth ring would clash with their IDs and
    // position.
    ParticleSystem* systems[7] = {};
    for (int slot = 0; slot < 7; ++slot)
        systems[slot] = AddRingBurst(file, SlotID(slot), kParticleScriptRowNames[slot], ParticleScriptRowX(slot));
    // The ring lies outside the fade zone, so the whole pull reaches it.
    if (systems[0] != nullptr)
        if (auto* attractor = AddRowField<Game::AttractorField>(file, scripts, SlotID(0) + 50, ParticleScriptRowX(0), *systems[0]))
        {
            // The ring's radius of 1 is beyond 0.5, so the pull starts at full strength and fades
            // only as particles come near the centre.
            attractor->fadeRadius = 0.5f;
            attractor->deadRadius = 0.2f;
        }
    // The axis up turned 90 degrees about x: toward the camera, so the swirl stays in the screen's plane.
    if (systems[1] != nullptr)
        if (auto* vortex = AddRowField<Game::VortexField>(file, scripts, SlotID(1) + 50, ParticleScriptRowX(1), *systems[1]))
            vortex->axisRotation = Managed::OrvanEngine::Vector3{90.0f, 0.0f, 0.0f};
    if (systems[2] != nullptr)
        AddRowField<Game::NoiseField>(file, scripts, SlotID(2) + 50, ParticleScriptRowX(2), *systems[2]);
    // The script goes on the ring's own object, so unlike the fields it is given no list of
    // systems.
    if (systems[3] != nullptr)
        scripts.Add(systems[3]->GetGameObject(), SlotID(3) + 10, Game::ThreadedTurbulence::StaticClass());
    if (systems[4] != nullptr)
        if (auto* cohesion = RowScriptOf<Game::ParticleCohesion>(scripts.Add(systems[4]->GetGameObject(), SlotID(4) + 10,
                Game::ParticleCohesion::StaticClass())))
            cohesion->updateWhenHidden = true;
    if (systems[5] != nullptr)
    {
        // The template: a world-space line of two points, switched off; its clones are switched on as they are used.
        GameObject* holder = AddRowObject(file, SlotID(5) + 50, "LineTemplate", ParticleScriptRowX(5), kParticleScriptRowY);
        LineRenderer* line = holder != nullptr ? file.Create<LineRenderer>(SlotID(5) + 52) : nullptr;
        // The script is added only when the line exists, since it clones that line. Without the
        // line, the ring stays in the row with no script.
        if (line != nullptr)
        {
            line->Reset();
            FillSampleSpriteRendererFields(*line, SampleSpriteMaterialInstanceID(file));
            line->SetPositionCount(2);
            // The clones join particles by their world positions, so the line must not add its
            // holder's position to its points.
            line->SetUseWorldSpace(true);
            holder->AppendComponentNoAwake(*line);
            if (auto* links = RowScriptOf<Game::ParticleLinkLines>(scripts.Add(systems[5]->GetGameObject(), SlotID(5) + 60,
                    Game::ParticleLinkLines::StaticClass())))
            {
                links->updateWhenHidden = true;
                links->linePrototype = RowWrapped<Managed::OrvanEngine::LineRenderer>(*line);
            }
        }
    }
    if (systems[6] != nullptr)
        scripts.Add(systems[6]->GetGameObject(), SlotID(6) + 10, Game::PerParticleLights::StaticClass());

    // Followers use the slot after the last ring: both start at x 16, y 40, and the goal at (20,
    // 44) is 4 units away on each axis.
    GameObject* goal = AddRowObject(file, SlotID(7), "LeaderGoal", kParticleScriptLeaderGoal[0], kParticleScriptLeaderGoal[1]);
    GameObject* leader = AddRowObject(file, SlotID(7) + 10, "Leader", ParticleScriptRowX(7), kParticleScriptRowY);
    GameObject* trailer = AddRowObject(file, SlotID(7) + 20, "Trailer", ParticleScriptRowX(7), kParticleScriptRowY);
    // All three objects are needed: the leader aims at the goal and the trailer at the leader.
    // Those already made stay in the level.
    if (goal == nullptr || leader == nullptr || trailer == nullptr)
        return;
    if (auto* follower = RowScriptOf<Game::DelayedFollower>(scripts.Add(*leader, SlotID(7) + 30, Game::DelayedFollower::StaticClass())))
        follower->target = RowWrapped<Managed::OrvanEngine::Transform>(*goal->GetTransformPtr<Transform>());
    if (auto* follower = RowScriptOf<Game::DelayedFollower>(scripts.Add(*trailer, SlotID(7) + 40, Game::DelayedFollower::StaticClass())))
    {
        // The target is the leader, not the goal, so the trailer repeats the leader's path late
        // instead of taking its own.
        follower->target = RowWrapped<Managed::OrvanEngine::Transform>(*leader->GetTransformPtr<Transform>());
        follower->delay = kParticleScriptTrailerDelay;
    }
}
}
