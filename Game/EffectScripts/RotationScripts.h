// Procedural turning and following: constant rotation, a pivot steered by two input axes (two twin types), an
// object that follows the pointer and one that keeps facing the main camera.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using zorbel::Ref;

class AutoRotate final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AutoRotate, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Vector3 selfSpeed;
    Managed::OrvanEngine::Vector3 worldSpeed;
    bool editPreview;
    bool useUnscaledTime;

    void RotateStep();
    void Update();
    // The editor's preview entry: in the running game it does nothing.
    void PreviewUpdate();
};

// The two twins share their fields and their steps; scenes tell them apart by class.
class AxisRotatorA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AxisRotatorA, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> pivot;
    Managed::OrvanEngine::Vector3 targetAngles;
    float limit;
    float speed;
    float smoothing;
    Managed::OrvanEngine::Vector3 initialAngles;

    static constexpr int32_t ResetKey = 114;

    void ctor();
    void Start();
    void Update();
};

class AxisRotatorB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AxisRotatorB, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> pivot;
    Managed::OrvanEngine::Vector3 targetAngles;
    float limit;
    float speed;
    float smoothing;
    Managed::OrvanEngine::Vector3 initialAngles;

    void ctor();
    void Start();
    void Update();
};

class MouseFollower final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MouseFollower, Managed::OrvanEngine::MonoBehaviour)
    float speed;
    float distance;
    bool useUnscaledTime;

    void ctor();
    // Frame-rate independent: after one second the gap is e^-speed of what it was.
    void Update();
};

class LookAtCamera final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LookAtCamera, Managed::OrvanEngine::MonoBehaviour)
    void Update();
};

void RegisterRotationScripts(zorbel::ImageBuilder& b);

}  // namespace Game
