// The spawner of force fields, effects and the start piece, and the part of the field prefab that holds its
// effector. Spawned clones go under the board in the first game variant and under the spawner otherwise.
#pragma once
#include "Game/Flow/SpeedControls.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

// The field's effector and particles, found by the spawner among the field prefab's children.
class ForceFieldPart final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ForceFieldPart, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::PointEffector2D> effector;
    Ref<Managed::OrvanEngine::ParticleSystem> particles;
};

class ForceFieldPlayer final : public SingletonBehaviour<ForceFieldPlayer> {
    ZORBEL_CLASS(ForceFieldPlayer, SingletonBehaviour<ForceFieldPlayer>)
    Ref<Managed::OrvanEngine::GameObject> extraPrefab;
    Ref<Managed::OrvanEngine::GameObject> fieldPrefab;
    Ref<Managed::OrvanEngine::GameObject> contactPrefab;
    Ref<Managed::OrvanEngine::GameObject> effectPrefab;
    Ref<Managed::OrvanEngine::GameObject> startPrefab;

    static constexpr float DefaultFieldMagnitude = 20.0f;
    static constexpr float FieldSizePerMagnitude = 0.5f;
    static constexpr const char* StartLogText = "Spawning the start piece";

    // A clone at the position, unrotated and active; a clone that is not a game object raises.
    Ref<Managed::OrvanEngine::GameObject> Spawn(Ref<Managed::OrvanEngine::GameObject> prefab, Managed::OrvanEngine::Vector3 position);
    // Edits the prefab itself, so every later clone starts with this magnitude; the game relies on that.
    void SetFieldMagnitude(float magnitude);
    void SpawnField(Managed::OrvanEngine::Vector3 position);
    void SpawnFieldWithMagnitude(float magnitude, Managed::OrvanEngine::Vector3 position);
    void SpawnAtObject(Ref<Managed::OrvanEngine::GameObject> target);
    void SpawnEffect(Managed::OrvanEngine::Vector3 position) { Spawn(effectPrefab, position); }
    // The effect at the position, unrotated and active; the first variant hands it to the mode controller's attach
    // container, otherwise this singleton moves under it.
    void SpawnAt(Managed::OrvanEngine::Vector3 position);
    void SpawnExtra(Managed::OrvanEngine::Vector3 position) { Spawn(extraPrefab, position); }
    void SpawnAtStart();
};

// The pausing trigger of force-field levels: its own message, otherwise the time-scale trigger's pause.
class ForceFieldSpeedTrigger final : public TimeScaleTrigger {
    ZORBEL_CLASS(ForceFieldSpeedTrigger, TimeScaleTrigger)
    static constexpr const char* FieldMessage = "Force fields push and pull. Tap to go on.";
    void Start();
};

void RegisterForceFieldPlayer(zorbel::ImageBuilder& b);

}  // namespace Game
