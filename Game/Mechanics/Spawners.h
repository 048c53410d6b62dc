// Scripts that put objects into a running level: a repeating body spawner, timed child replacement, a one-off
// clone, sprite-effect spawners and a projectile that glides to a target and announces its arrival.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Game/Effects/SpriteEffects1To12.h"

namespace Game {

using zorbel::Ref;

// Clones its body prefab at its own height or one unit higher, as its child, and pushes it left.
class RandomImpulseSpawner final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomImpulseSpawner, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> bodyPrefab;
    float firstDelay;
    float spawnInterval;
    float pushForce;

    static constexpr const char* SpawnMethod = "SpawnBody";

    void ctor();
    void Start();
    void SpawnBody();
};

// Every interval, tells its current child it is being replaced and clones a fresh one beside it; the old child
// is expected to go away on that message.
class DelayedReparent final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedReparent, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> childPrefab;
    float firstDelay;
    float repeatInterval;
    bool replacing;
    Ref<Managed::OrvanEngine::GameObject> currentChild;

    static constexpr const char* ReplaceMethod = "ReplaceChild";
    static constexpr const char* ReplacedMessage = "OnReplaced";

    void ctor();
    void Start();
    void ReplaceChild();
    void StopReplacing() { replacing = false; }
    void ResumeReplacing() { replacing = true; }
};

class Reparent final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Reparent, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> childPrefab;
    Ref<Managed::OrvanEngine::GameObject> currentChild;

    void Start();
};

// Adds a glow and a wave effect to its object and sweeps their values, until a loaded prefab replaces the show.
class TimedPrefabSpawner final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TimedPrefabSpawner, Managed::OrvanEngine::MonoBehaviour)
    bool animating;
    // Its amounts are floatA and floatB, its third value value1.
    Ref<Effects::SpriteEffect003> glowEffect;
    // Its first parameter is value1, its second floatA.
    Ref<Effects::SpriteEffect004> waveEffect;

    void Start();
    void SetUpEffects();
    void Update();
    void ReplaceWithPrefab();
    // The sprite of the sprite renderer on the target's object.
    static void SetSprite(Ref<Managed::OrvanEngine::Component> target, Ref<Managed::OrvanEngine::Sprite> sprite);
};

class HomingProjectile final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HomingProjectile, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;
    float fallbackX;
    float fallbackY;
    float speed;
    float arriveDistance;
    Ref<Managed::System::String> arrivalMessage;
    Ref<Managed::System::String> arrivalArgument;
    bool moving;
    Ref<Managed::OrvanEngine::AudioSource> launchSound;
    bool destroyOnArrival;
    Ref<Managed::OrvanEngine::Object> destroyTarget;
    float destroyDelay;
    bool sendToSelf;
    Managed::OrvanEngine::Vector3 targetPosition;

    void ctor();
    void Launch();
    void Start();
    void Update();
    void Arrive();
    void Cleanup();
};

void RegisterSpawners(zorbel::ImageBuilder& b);

}  // namespace Game
