// Scripts that move level objects: following another object's place, a dying shake, a sideways drift, dragging by
// the pointer and a tilt toward it.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

using zorbel::Ref;

class PositionSnapshot final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PositionSnapshot, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> followed;
    bool useOffset;
    Managed::OrvanEngine::Vector2 offset;

    static constexpr float Depth = 5.0f;

    void Update();
    void CaptureOffset();
    void SetFollowed(Ref<Managed::OrvanEngine::GameObject> object) { followed = object; }
};

// A camera shake that dies away over one second of game time.
class RandomWander final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomWander, Managed::OrvanEngine::MonoBehaviour)
    float shakeAmount;
    Managed::OrvanEngine::Vector3 restPosition;
    Managed::OrvanEngine::Quaternion restRotation;
    bool shaking;
    float jitter;

    static constexpr const char* StopMethod = "StopShake";
    static constexpr float StartAmount = 0.1f;
    static constexpr float StopAfter = 2.0f;
    static constexpr float ShakeDepth = -10.0f;

    void StartShake();
    void StartShakeAndStop();
    void Update();
    void StopShake();
    void OnLevelEnded() { StopShake(); }
    // Sets x to j and moves y by j, as the levels expect.
    void Jitter();
};

// Drifts sideways toward a random offset from where it started, picking a new one every interval.
class RandomJitter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RandomJitter, Managed::OrvanEngine::MonoBehaviour)
    float minOffset;
    float maxOffset;
    float interval;
    float speed;
    float timer;
    float lastOffset;
    Managed::OrvanEngine::Vector3 jitterTarget;
    float baseX;

    void ctor();
    void Tick();
    void Start();
    void Update();
};

// Drags its object with the pointer while the editor switch is on; one object at a time holds the drag lock.
class WorldPointerDrag final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(WorldPointerDrag, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Vector3 startPosition;
    Managed::OrvanEngine::Vector3 grabOffset;
    float grabDepth;

    static inline Ref<Managed::OrvanEngine::GameObject> currentDragged;

    void Start();
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
};

// Tilts the object a few degrees toward the pointer.
class DebugMouseLook final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DebugMouseLook, Managed::OrvanEngine::MonoBehaviour)
    float maxAngle;
    float lookSpeed;
    bool useUnscaledTime;

    void ctor();
    void Update();
};

void RegisterTransformBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
