// Fire and water: a fire light that flickers with noise, particle groups that can be put out, a mouse-driven water
// hose, the receiver of the hose's particle hits that puts out what the water reaches, a timer that stops an effect
// and removes it, and a player of one random clip.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Lighting.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

using zorbel::Ref;

// Broadcast to what the water hits and by a stopping effect to itself; the put-out operations carry its name.
inline constexpr const char* PutOutMessage = "Extinguish";

class FlickeringFireLight final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FlickeringFireLight, Managed::OrvanEngine::MonoBehaviour)
    float noiseSeed;
    bool lit;
    Ref<Managed::OrvanEngine::Light> light;

    void ctor();
    void Start();
    void Update();
    // Keeps the last intensity and position.
    void Extinguish() { lit = false; }
};

class ParticlePutOutGroup final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticlePutOutGroup, Managed::OrvanEngine::MonoBehaviour)
    float detailScale;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> systems;

    void ctor();
    void Start();
    // Emission stops; particles already out live on.
    void Extinguish();
};

class WaterHoseControl final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(WaterHoseControl, Managed::OrvanEngine::MonoBehaviour)
    float highPressure;
    float lowPressure;
    float pressureResponse;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> spraySystems;
    Ref<Managed::OrvanEngine::Renderer> sprayRenderer;
    float pressure;

    // The digit-one key of the top row.
    static constexpr int32_t SprayToggleKey = 49;

    void ctor();
    void Update();
};

class WaterHitBroadcaster final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(WaterHitBroadcaster, Managed::OrvanEngine::MonoBehaviour)
    float detailScale;
    Ref<Managed::System::Array<Managed::OrvanEngine::ParticleCollisionEvent>> events;
    Ref<Managed::OrvanEngine::ParticleSystem> system;

    void ctor();
    void Start();
    void OnParticleCollision(Ref<Managed::OrvanEngine::GameObject> other);
};

class TimedParticleDestroyer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TimedParticleDestroyer, Managed::OrvanEngine::MonoBehaviour)
    float shortestRun;
    float longestRun;
    float lifetimeBound;
    bool stopSuppressed;

    void ctor();
    zorbel::Enumerator Start();
    // From now on the effect is neither stopped nor removed.
    void Suppress() { stopSuppressed = true; }
};

class RandomClipPlayer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomClipPlayer, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::AudioClip>>> clipPool;

    void Start();
};

void RegisterFireAndWaterScripts(zorbel::ImageBuilder& b);

}  // namespace Game
