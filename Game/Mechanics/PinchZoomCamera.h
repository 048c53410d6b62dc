// Two-finger zoom of the main orthographic camera, gated by the game modes and a delay after each reset; and the
// parallax companion that moves a background layer against the camera.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

// Mode A zooms, mode B zooms while the size is at or below the blocked limit (above it every attempt re-arms the
// delay), mode C never zooms.
class PinchZoomCamera final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PinchZoomCamera, Managed::OrvanEngine::MonoBehaviour)
    float zoomSpeed;
    float zoomDelay;
    float minSize;

    static inline float blockedSizeLimit = 400.0f;
    static inline float smallMinSize = 8.0f;
    static inline float largeMinSize = 40.0f;
    static inline float zoomDelayTime = 1.0f;
    static constexpr float MaxSize = 2000.0f;
    static constexpr float DeadBand = 0.1f;

    void ctor();
    void Update();
    void ResetZoomDelay() { zoomDelay = zoomDelayTime; }
    void SetMinimumSize(float value) { minSize = value == 8.0f ? smallMinSize : largeMinSize; }
    void ApplyPinch();
};

class CameraRelativePositioner final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraRelativePositioner, Managed::OrvanEngine::MonoBehaviour)
    float parallaxDivisor;
    Managed::OrvanEngine::Vector3 cameraStart;
    Managed::OrvanEngine::Vector3 ownStart;

    void Start();
    // A divisor of 0 would write non-finite positions; such a frame is skipped.
    void Update();
    void AddToDivisor(float value) { parallaxDivisor += value; }
};

void RegisterPinchZoomCamera(zorbel::ImageBuilder& b);

}  // namespace Game
