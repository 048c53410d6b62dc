// An explosion built from prefabs, physics and particle systems: one number that scales every particle system of the
// effect, debris and flames, a physics blast, an object that explodes on a hard impact, and a resetter that puts a
// moved object back.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Collision.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

class ParticleScaleMultiplier final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleScaleMultiplier, Managed::OrvanEngine::MonoBehaviour)
    float scaleFactor;

    void ctor();
    void Start();
};

class ExplosionDebrisAndFire final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ExplosionDebrisAndFire, Managed::OrvanEngine::MonoBehaviour)
    using Transform = Managed::OrvanEngine::Transform;
    Ref<Managed::System::Array<Ref<Transform>>> fragmentPrefabs;
    Ref<Transform> flamePrefab;
    int32_t fragmentCount;
    int32_t flameCount;

    zorbel::Enumerator Start();
    void SpawnFlame(Ref<Transform> parent, Managed::OrvanEngine::Vector3 position, Managed::OrvanEngine::Vector3 normal);
};

class ExplosionForceBurst final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ExplosionForceBurst, Managed::OrvanEngine::MonoBehaviour)
    float blastStrength;

    void ctor();
    zorbel::Enumerator Start();
};

class TransformResetter;

class ImpactExplosive final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ImpactExplosive, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> blastPrefab;
    float impactSpeedThreshold;
    float detailScale;
    bool restoreAfterwards;
    float restoreWait;
    bool exploded;
    Ref<TransformResetter> resetter;

    static constexpr const char* ExplodedMessage = "OnExploded";
    // The resetter's message after a reset; it re-arms the explosive.
    static constexpr const char* RearmMessage = "Rearm";

    void ctor();
    void Start();
    void OnCollisionEnter(Ref<Managed::OrvanEngine::Collision> collision);
    zorbel::Enumerator Impact(Ref<Managed::OrvanEngine::Collision> collision);
    void Rearm() { exploded = false; }
};

class TransformResetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TransformResetter, Managed::OrvanEngine::MonoBehaviour)
    using TransformList = Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Transform>>;
    Managed::OrvanEngine::Vector3 recordedPosition;
    Managed::OrvanEngine::Quaternion recordedRotation;
    Ref<TransformList> recordedHierarchy;
    Ref<Managed::OrvanEngine::Rigidbody> body;

    void Start();
    void ResetAfter(float delay);
    zorbel::Enumerator ResetRoutine(float delay);
};

void RegisterExplosionScripts(zorbel::ImageBuilder& b);

}  // namespace Game
