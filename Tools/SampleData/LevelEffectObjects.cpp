/*
 * Gives an existing body a looping sound source with a script that is handed both, and puts a
 * particle object under an existing zone, each with a logger. The circle, its body, the loop clip
 * and the pause zone are looked up by local ID, so they must have been made in the same file
 * before AddLevelEffectObjects is called. The sound and the sparkle do not depend on each other:
 * one that lacks its host returns without a message and the other is still tried.
 */
#include "Tools/SampleData/LevelEffectObjects.h"

#include "Game/EffectScripts/AudioScripts.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/Stages/EffectStageLoggers.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelPhysics2DObjects.h"

namespace orvan::sample
{
namespace
{
// Null when nothing is registered under the ID or when the object there has another type.
template<class T>
T* ExistingEffectObject(SampleFileBuilder& file, int64_t localID)
{
    return dynamic_cast<T*>(InstanceIdToObject(file.InstanceIDOf(localID)));
}

template<class T>
zorbel::Ref<T> WrappedEffectObject(Object& object)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}

template<class T>
T* EffectScriptOf(ScriptingObjectRef instance)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(instance));
}

void AddCircleSound(SampleFileBuilder& file, LevelScripts& scripts)
{
    auto* circle = ExistingEffectObject<GameObject>(file, kLevelCircleLocalID);
    auto* body = ExistingEffectObject<Rigidbody2D>(file, kLevelCircleLocalID + 2);
    auto* clip = ExistingEffectObject<AudioClip>(file, kLevelLoopClipLocalID);
    AudioSource* source = file.Create<AudioSource>(kLevelCircleSoundSourceLocalID);
    if (circle == nullptr || body == nullptr || clip == nullptr || source == nullptr)
        return;
    // Reset comes before the settings because it puts default values in the fields they change.
    source->Reset();
    source->SetAudioClip(clip);
    source->SetLoop(true);
    source->SetPlayOnAwake(false);
    source->SetVolume(0.0f);
    circle->AppendComponentNoAwake(*source);
    // The scripts' IDs, 1027 and 1028, lie above the source's 1024, so the source is loaded before
    // they read it.
    if (auto* sound = EffectScriptOf<Game::VelocitySound>(
            scripts.Add(*circle, kLevelCircleVelocitySoundLocalID, Game::VelocitySound::StaticClass())))
    {
        sound->body = WrappedEffectObject<Managed::OrvanEngine::Rigidbody2D>(*body);
        sound->source = WrappedEffectObject<Managed::OrvanEngine::AudioSource>(*source);
    }
    if (auto* logger = EffectScriptOf<Game::SoundPitchLogger>(
            scripts.Add(*circle, kLevelCircleSoundLoggerLocalID, Game::SoundPitchLogger::StaticClass())))
    {
        logger->body = WrappedEffectObject<Managed::OrvanEngine::Rigidbody2D>(*body);
        logger->source = WrappedEffectObject<Managed::OrvanEngine::AudioSource>(*source);
    }
}

void AddPauseSparkle(SampleFileBuilder& file, LevelScripts& scripts)
{
    auto* zone = ExistingEffectObject<GameObject>(file, kLevelPauseZoneLocalID);
    if (zone == nullptr)
        return;
    GameObject* sparkle = MakeLevelObject(file, kLevelSparkleLocalID, "Sparkle", kUntagged, zone);
    // 2950 is the object, 2951 its transform and 2952 the system; the scripts follow at 2953 and
    // 2954.
    ParticleSystem* system = sparkle != nullptr ? file.Create<ParticleSystem>(kLevelSparkleLocalID + 2) : nullptr;
    if (system == nullptr)
        return;
    system->Reset();
    // Seed 7 counts only with automatic seeding off; it makes the particle sequence repeat from
    // run to run.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kLevelSparkleSeed;
    sparkle->AppendComponentNoAwake(*system);
    // No field of the simulator is set here, so the result is dropped; the logger below needs the
    // system's wrapper.
    scripts.Add(*sparkle, kLevelSparkleLocalID + 3, Game::UnscaledParticleSimulator::StaticClass());
    if (auto* logger = EffectScriptOf<Game::ParticleCountLogger>(
            scripts.Add(*sparkle, kLevelSparkleLocalID + 4, Game::ParticleCountLogger::StaticClass())))
        logger->system = WrappedEffectObject<Managed::OrvanEngine::ParticleSystem>(*system);
}
}

void AddLevelEffectObjects(SampleFileBuilder& file, LevelScripts& scripts)
{
    AddCircleSound(file, scripts);
    AddPauseSparkle(file, scripts);
}
}
