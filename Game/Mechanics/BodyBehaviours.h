// Scripts on level bodies: mass from size, shrinking whatever enters a trigger, key-driven torque, and a loop of
// random sounds.
#pragma once
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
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

// Debug rotation by the arrow keys: up turns the 3D body one way about its own x axis, down the other, and the
// tint renderer's material shows the turn rate.
class TorqueByKeys final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TorqueByKeys, Managed::OrvanEngine::MonoBehaviour)
    float torque;
    Ref<Managed::OrvanEngine::Renderer> tintRenderer;
    Ref<Managed::OrvanEngine::Rigidbody> body;

    static constexpr int32_t UpArrowKey = 273;
    static constexpr int32_t DownArrowKey = 274;
    static constexpr float MaxAngularVelocity = 100.0f;
    static constexpr float TintScale = -100.0f;
    static constexpr float TintLimit = 0.25f;

    // The shader-property identifier of the tint, fixed once before the class is first used.
    static int32_t TintProperty();

    void Start();
    void Update();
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
