// Behaviours that move things or adapt rendering to the camera: dragging rigidbodies with the mouse through a
// spring joint, shadow settings that follow the camera's height, a fixed-offset follower, a chase camera, and
// constant movement and rotation.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Lighting.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Joint.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

using zorbel::Ref;

// The spring joint lives on a separate object made at the first successful grab and reused for
// later ones, so springJoint is null until then.
class MouseDragBody final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MouseDragBody, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::SpringJoint> springJoint;

    static constexpr const char* DraggerName = "Rigidbody dragger";
    // Must equal the registered method name, because the coroutine is started by this string.
    static constexpr const char* DragRoutine = "DragObject";
    static constexpr float RayLength = 100.0f;
    // Every layer but the ignore-raycast layer.
    static constexpr int32_t RayMask = ~(1 << 2);

    void Update();
    // The distance is measured along the mouse ray, from its origin to the grabbed point.
    zorbel::Enumerator DragObject(float distance);

private:
    Ref<Managed::OrvanEngine::Camera> FindCamera();
};

// Blends between a near-ground and a high-altitude shadow setup by a smoothed height.
class HeightShadowAdjuster final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HeightShadowAdjuster, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Light> keyLight;
    float lowAltitude;
    float nearShadowRange;
    float nearBias;
    float highAltitude;
    float farShadowRange;
    float farBias;
    float settleTime;
    // Can lag the measured height by up to 1 unit, as smaller differences are ignored.
    float filteredAltitude;
    // Velocity state of SmoothDamp; it must persist between frames.
    float altitudeRate;
    float initialShadowStrength;

    void ctor();
    void Start();
    void Update();
};

class OffsetFollower final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(OffsetFollower, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> target;
    // Added in world axes, so it does not turn with the target.
    Managed::OrvanEngine::Vector3 offset;

    void ctor();
    void LateUpdate();
};

class SmoothChaseCamera final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SmoothChaseCamera, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> target;
    float trailDistance;
    float rise;
    // Share of the remaining angle closed per second: 2 at a 0.02 second frame closes 4 percent.
    float turnSmoothing;
    float riseSmoothing;

    void ctor();
    void LateUpdate();
};

// A serializable pair of a per-second vector and the axes it applies to.
class AxisVectorSetting final : public Managed::System::Object {
    ZORBEL_CLASS(AxisVectorSetting, Managed::System::Object)
    Managed::OrvanEngine::Vector3 value;
    // 1 the object's own axes, 0 the world's.
    int32_t space;

    void ctor();
};

class ConstantMoveRotate final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ConstantMoveRotate, Managed::OrvanEngine::MonoBehaviour)
    Ref<AxisVectorSetting> drift;
    Ref<AxisVectorSetting> spin;
    // Real time keeps running when the time scale slows or pauses the game.
    bool useRealTime;
    // Refreshed only while useRealTime is on.
    float lastRealTime;

    void ctor();
    void Start();
    void Update();
};

void RegisterCameraAndMotionScripts(zorbel::ImageBuilder& b);

}  // namespace Game
