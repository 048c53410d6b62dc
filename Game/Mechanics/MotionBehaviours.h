// Small motion scripts for level prefabs: random pushes and sizes, rotations that ease toward a goal angle, and a
// rotation reset. All run on the frame's delta time.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

// Grows or shrinks to a random size once activated, then is pushed sideways every frame, smaller copies harder.
class RandomScaleBody final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomScaleBody, Managed::OrvanEngine::MonoBehaviour)
    bool active;
    float scaleFactor;
    Managed::OrvanEngine::Vector2 pushDirection;
    Ref<Managed::OrvanEngine::Rigidbody2D> body;

    static constexpr float MinScale = 0.5f;
    static constexpr float MaxScale = 2.0f;
    static constexpr float PushStrength = 3.0f;

    void ctor();
    void Start();
    void Activate();
    void Randomize();
    // The marker behaviours among its children stop once the body is in play.
    void DisableMarkedBehaviours();
    void Update();
};

// Every one or two seconds, pushes its body further the way it last moved.
class RandomImpulseBody final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomImpulseBody, Managed::OrvanEngine::MonoBehaviour)
    float pushTimer;
    Managed::OrvanEngine::Vector3 lastPosition;
    float minPush;
    float maxPush;

    void ctor();
    void Start();
    void Update();
    static Managed::OrvanEngine::Vector3 SideOf(float dx);
};

class RandomSlerpRotator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomSlerpRotator, Managed::OrvanEngine::MonoBehaviour)
    float turnSpeed;
    float minAngle;
    float maxAngle;
    float retargetInterval;
    bool retarget;
    bool turnPositive;
    float timer;
    float goalAngle;

    void ctor();
    void Start();
    void Update();
};

// Advances its goal by a fixed step each frame, whatever the frame time.
class AxisSlerpRotator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AxisSlerpRotator, Managed::OrvanEngine::MonoBehaviour)
    float angleStep;
    float goalAngle;

    static constexpr float TurnRate = 0.5f;

    void ctor();
    void Update();
};

// Turns its local up axis toward the level's start object, looking it up again every 2 s until there is one.
class LookAtRotator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LookAtRotator, Managed::OrvanEngine::MonoBehaviour)
    float angleOffset;
    float turnSpeed;
    Ref<Managed::OrvanEngine::Transform> target;

    static constexpr const char* RetryMethod = "FindTarget";
    static constexpr float RetryDelay = 2.0f;

    void ctor();
    void FindTarget();
    void Start() { FindTarget(); }
    void OnLevelBegin() { FindTarget(); }
    void OnLevelRestarted() { FindTarget(); }
    void Update();
};

class RotationSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RotationSetter, Managed::OrvanEngine::MonoBehaviour)
    void ResetRotation();
    void OnLevelRestarted() { ResetRotation(); }
};

void RegisterMotionBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
