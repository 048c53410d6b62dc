// Scripts on level bodies: mass from size, shrinking whatever enters a trigger, key-driven torque, and a loop of
// random sounds.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

// A unit scale gives three times massPerScale.
class MassFromScale final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MassFromScale, Managed::OrvanEngine::MonoBehaviour)
    int32_t massPerScale;

    static constexpr const char* MissingBodyText = "MassFromScale needs a Rigidbody2D on ";

    void ctor();
    void Start() { ApplyMass(); }
    void ApplyMass();
};

// Shrinks everything that enters its trigger toward its target scale, destroying it once small when asked to.
class ShrinkAndDestroy final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ShrinkAndDestroy, Managed::OrvanEngine::MonoBehaviour)
    bool destroyWhenSmall;
    Managed::OrvanEngine::Vector3 shrinkTarget;
    Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::GameObject>>> shrinking;

    static constexpr float ShrinkRate = 4.0f;
    static constexpr float SmallSquaredScale = 0.05f;

    void ctor();
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void Update();
};

// Turns a 3D body with the arrow keys; the engine has no 3D bodies, so it says so once and does nothing.
class TorqueByKeys final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TorqueByKeys, Managed::OrvanEngine::MonoBehaviour)
    float torque;
    Ref<Managed::OrvanEngine::Renderer> tintRenderer;

    static constexpr const char* UnsupportedText = "TorqueByKeys: 3D rigid bodies are not supported; the arrow keys turn nothing.";
    static inline bool warned = false;

    void Start();
};

class RandomSoundLoop final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomSoundLoop, Managed::OrvanEngine::MonoBehaviour)
    float clipLength;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::AudioClip>>> clips;

    static constexpr const char* PlayMethod = "PlayRandom";
    static constexpr float FirstDelay = 1.0f;
    static constexpr float Gap = 1.0f;

    void Start();
    void PlayRandom();
};

void RegisterBodyBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
