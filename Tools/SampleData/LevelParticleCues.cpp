/*
 * Adds the level's particle effects and the button's press cue to objects that other builders have
 * already put in the scene. Targets are found by local ID, given particle systems or scripts, and
 * the scripts' fields are then pointed at what they drive. The tap effect lives in the prefab file
 * and is referenced from the scene, while the goal burst is a scene object. Both are made by the
 * same burst builder, whereas the sparkle is an existing system that is only restyled. A missing
 * target is logged and ends just its own step, so the others still run.
 */
#include "Tools/SampleData/LevelParticleCues.h"

#include "Game/EffectScripts/ParticleControllers.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Stages/LevelEffectCues.h"
#include "Managed/UI/UiButton.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelEffectObjects.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelUiEvents.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Behind every sprite of the level, so no sprite's own colour is covered.
constexpr int16_t kLevelParticleOrder = -1;
// Fixed seeds make a burst draw the same random numbers on each run. The sparks take this one plus
// 1, which is 12.
constexpr int32_t kLevelTapEffectSeed = 11;
constexpr int32_t kLevelGoalBurstSeed = 12;

// Null when the lookup finds nothing or the object is of another class, so callers test the result
// before using it.
template<class T>
T* CueObject(SampleFileBuilder& file, int64_t localID)
{
    return dynamic_cast<T*>(InstanceIdToObject(file.InstanceIDOf(localID)));
}

template<class T>
zorbel::Ref<T> CueWrapped(Object& object)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}

template<class T>
T* CueScript(ScriptingObjectRef instance)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(instance));
}

// The managed instance of the first script of class T on the object.
template<class T>
T* CueScriptOn(GameObject& host)
{
    // Goes through the components in their order on the object and passes over those that are not
    // scripts or hold another class. The result is null when none fits.
    for (int i = 0; i < host.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&host.GetComponentAt(i)))
            if (T* script = CueScript<T>(ManagedMonoBehaviourRef::GetInstance(*behaviour)))
                return script;
    return nullptr;
}

// Scales 0..255 to 0..1 with full alpha: {255, 140, 0} becomes (1, 0.549, 0, 1).
ColorRGBAf CueColour(const uint8_t (&rgb)[3])
{
    return ColorRGBAf(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}

void DrawParticlesBehindSprites(SampleFileBuilder& file, GameObject& host, int64_t localID)
{
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID))
    {
        renderer->Reset();
        // The shared sprite fields are filled first, so the sorting order set below stands
        // whatever the fill writes.
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        renderer->SetSortingOrder(kLevelParticleOrder);
        host.AppendComponentNoAwake(*renderer);
    }
}


// Outward in the view's plane from a small ring round the emitter.
void EmitFromRing(ParticleSystem& system, float radius)
{
    ShapeModule& shape = system.modules->shape;
    shape.enabled = true;
    shape.type = kShapeCircle;
    shape.radius.value = radius;
    // With zero thickness particles start on the circle's edge; a larger value would let them
    // start inside it too.
    shape.radiusThickness = 0.0f;
}

// The prefab the pulse target's spawner clones per tap: the orange burst with its controller, and the white sparks
// under it, faster and smaller.
ParticleSystem* AddTapEffectPrefab(SampleFileBuilder& prefabs)
{
    // The prefab file gets its own script set with its own ID range, apart from the scene's. The
    // effect takes 13100, its burst 13102, the burst's renderer 13103 and its script 13104; the
    // sparks object takes 13110, with 13112 and 13113.
    LevelScripts scripts(prefabs, kLevelPrefabParticleScriptsLocalID);
    const int64_t id = kLevelTapEffectPrefabLocalID;
    GameObject* effect = MakeLevelObject(prefabs, id, "TapEffect", kUntagged, nullptr);
    ParticleSystem* burst = effect != nullptr
        ? AddLevelCueBurst(prefabs, *effect, id + 2, kLevelTapEffectSeed, 24, 0.6f, 2.0f, kLevelTapEffectSize, kLevelTapEffectColour)
        : nullptr;
    // Each step runs only if the one before it succeeded, so the single test on the sparks below
    // covers the whole chain.
    GameObject* sparksObject = burst != nullptr ? MakeLevelObject(prefabs, id + 10, "TapSparks", kUntagged, effect) : nullptr;
    // The sparks travel 4.0 * 0.4 = 1.6 units against the burst's 2.0 * 0.6 = 1.2, so from the
    // same ring of 0.6 they end outside the orange, at half its size.
    ParticleSystem* sparks = sparksObject != nullptr
        ? AddLevelCueBurst(prefabs, *sparksObject, id + 12, kLevelTapEffectSeed + 1, 16, 0.4f, 4.0f, kLevelTapEffectSize / 2.0f,
              kLevelTapSparksColour)
        : nullptr;
    if (sparks == nullptr)
        return nullptr;
    EmitFromRing(*burst, 0.6f);
    EmitFromRing(*sparks, 0.6f);
    // Sits on the parent object, so destroying that takes the sparks with it.
    scripts.Add(*effect, id + 4, Game::DestroyWhenDone::StaticClass());
    return burst;
}

void AddTapEffect(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs)
{
    GameObject* target = CueObject<GameObject>(scene, kLevelPulseTargetLocalID);
    ParticleSystem* prefab = AddTapEffectPrefab(prefabs);
    if (target == nullptr || prefab == nullptr)
    {
        ErrorString("The level's tap effect could not be made.");
        return;
    }
    auto* spawner = CueScript<Game::ParticleAttach>(scripts.Add(*target, kLevelTapSpawnerLocalID, Game::ParticleAttach::StaticClass()));
    auto* trigger = CueScript<Game::TapEffectTrigger>(
        scripts.Add(*target, kLevelTapSpawnerLocalID + 1, Game::TapEffectTrigger::StaticClass()));
    if (spawner == nullptr || trigger == nullptr)
        return;
    // The field refers to the prefab's particle system, not its object, which is why the prefab
    // builder returns the parent's burst.
    spawner->effectPrefab = CueWrapped<Managed::OrvanEngine::ParticleSystem>(*prefab);
    trigger->spawner = spawner;
}

void AddGoalBurst(SampleFileBuilder& scene, LevelScripts& scripts)
{
    GameObject* goal = CueObject<GameObject>(scene, kLevelGoalLocalID);
    // The goal's own script must already be on the object, so this has to run after the goal was
    // built.
    Game::LevelGoal* reach = goal != nullptr ? CueScriptOn<Game::LevelGoal>(*goal) : nullptr;
    GameObject* holder = reach != nullptr ? MakeLevelObject(scene, kLevelGoalBurstLocalID, "GoalBurst", kUntagged, goal) : nullptr;
    ParticleSystem* burst =
        holder != nullptr ? AddLevelCueBurst(scene, *holder, kLevelGoalBurstLocalID + 2, kLevelGoalBurstSeed, 30, 1.2f, 0.6f,
                                kLevelGoalBurstSize, kLevelGoalBurstColour)
                          : nullptr;
    if (burst == nullptr)
    {
        ErrorString("The level's goal burst could not be made.");
        return;
    }
    // Without this the burst could go off when the level loads; the celebration script is to start
    // it once the goal is reached.
    burst->readOnlyState->playOnAwake = false;
    // From the goal's top edge upward (the cone's axis, the object's z, turned to the view's y), clear of the
    // piece and its label inside the goal.
    Transform* transform = holder->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(0.0f, 0.5f, 0.0f));
    // A turn of -90 degrees about x: the sine and cosine of the half angle, -45 degrees, are
    // -0.7071 and 0.7071. It takes the z axis (0, 0, 1) to (0, 1, 0).
    transform->SetLocalRotation(Quaternionf(-0.70710678f, 0.0f, 0.0f, 0.70710678f));
    auto* celebration =
        CueScript<Game::GoalCelebration>(scripts.Add(*goal, kLevelGoalBurstLocalID + 4, Game::GoalCelebration::StaticClass()));
    if (celebration == nullptr)
        return;
    celebration->goal = zorbel::Ref<Game::LevelGoal>(reach);
    celebration->burst = CueWrapped<Managed::OrvanEngine::ParticleSystem>(*burst);
}

// The sparkle keeps its emission (its logged counts stay), but its particles stand still and small on a ring
// just right of the pause zone, where the piece paused in the zone never passes.
void DrawSparkle(SampleFileBuilder& scene)
{
    GameObject* sparkle = CueObject<GameObject>(scene, kLevelSparkleLocalID);
    ParticleSystem* system = CueObject<ParticleSystem>(scene, kLevelSparkleLocalID + 2);
    if (sparkle == nullptr || system == nullptr)
    {
        ErrorString("The level's sparkle is missing.");
        return;
    }
    // Relative to the pause zone. The ring spans 1.6 - 0.3 = 1.3 to 1.9 in x, and with half a
    // particle's size (0.125) the drawing begins at about 1.175.
    sparkle->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kLevelSparkleX, 0.0f, 0.0f));
    EmitFromRing(*system, kLevelSparkleRadius);
    ParticleSystemModules& modules = *system->modules;
    // Zero speed keeps particles where they appear on the ring; the emission settings are left
    // untouched.
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kLevelSparkleSize);
    modules.initial.startColor.maxColor = CueColour(kLevelSparkleColour);
    DrawParticlesBehindSprites(scene, *sparkle, kLevelSparkleRendererLocalID);
}

// The menu button's press cue listens to its click from its start: a stored call may name only an object loaded
// before the button, and the cue (a higher ID) refers down to the button instead.
void AddPressCue(SampleFileBuilder& scene, LevelScripts& scripts)
{
    auto* buttonObject = CueObject<GameObject>(scene, kLevelMenuButtonLocalID);
    auto* buttonBehaviour = CueObject<MonoBehaviour>(scene, kLevelMenuButtonLocalID + 5);
    // The file holds the native behaviour, so its managed instance is taken first and then checked
    // to be a button.
    auto* button = buttonBehaviour != nullptr
        ? CueScript<Managed::OrvanEngine::UI::UiButton>(ManagedMonoBehaviourRef::GetInstance(*buttonBehaviour))
        : nullptr;
    // The cue is added only when both the button's object and its script were found, so no cue is
    // left without a button to listen to.
    auto* cue = button != nullptr && buttonObject != nullptr
        ? CueScript<Game::UiPressCue>(scripts.Add(*buttonObject, kLevelPressCueLocalID, Game::UiPressCue::StaticClass()))
        : nullptr;
    if (cue == nullptr)
    {
        ErrorString("The level's press cue found no menu button.");
        return;
    }
    cue->button = zorbel::Ref<Managed::OrvanEngine::UI::UiButton>(button);
}
}

// Returns null, with the host untouched, if the system cannot be created. The caller must keep
// localID + 1 free for the renderer. Shape and play-on-awake stay as the reset leaves them, for
// the caller to change afterwards.
ParticleSystem* AddLevelCueBurst(SampleFileBuilder& file, GameObject& host, int64_t localID, int32_t seed, int count, float lifetime,
    float speed, float size, const uint8_t (&colour)[3])
{
    ParticleSystem* system = file.Create<ParticleSystem>(localID);
    if (system == nullptr)
        return nullptr;
    system->Reset();
    system->readOnlyState->looping = false;
    system->readOnlyState->lengthInSec = 0.5f;
    // The given seed counts only while automatic seeding is off.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    ParticleSystemModules& modules = *system->modules;
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, speed);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, size);
    modules.initial.startColor.maxColor = CueColour(colour);
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    // No steady emission, so the particles come from the single burst below and their number is
    // exactly the count given.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(count));
    host.AppendComponentNoAwake(*system);
    DrawParticlesBehindSprites(file, host, localID + 1);
    return system;
}

void AddLevelParticleCues(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs)
{
    // The pulse target, the goal with its script, the sparkle and the menu button must be in the
    // scene before this. None of the four steps uses what another one made.
    AddTapEffect(scene, scripts, prefabs);
    AddGoalBurst(scene, scripts);
    DrawSparkle(scene);
    AddPressCue(scene, scripts);
}
}
