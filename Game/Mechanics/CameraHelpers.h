// Small behaviours that follow the main camera's zoom and position: scale fitters, the size broadcaster and the
// content switch driven by zoom, a camera-facing turn, the main-camera holders and the still-pointer watch.
#pragma once
#include "Game/Framework/ColorFader.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

// The game's shared pair of broadcast messages that switch content on and off.
struct ContentMessages {
    static constexpr const char* Activate = ColorFader::OnMessageName;
    static constexpr const char* Deactivate = ColorFader::OffMessageName;
};

// Eases the local scale toward the orthographic size times `sizeToScale` (z stays 1).
class CameraScaleFitter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraScaleFitter, Managed::OrvanEngine::MonoBehaviour)
    float scaleRate;
    bool restoreScale;
    float sizeToScale;
    Managed::OrvanEngine::Vector3 initialScale;

    void ctor();
    void Start();
    void Update();
    // Back to the start scale with z 0, when allowed.
    void RestoreScale();
};

// Centres the object on the camera and scales it by size / 4.5 (z 0).
class FitToCamera final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FitToCamera, Managed::OrvanEngine::MonoBehaviour)
    static constexpr float SizeDivisor = 4.5f;

    void Start() { Fit(); }
    void Fit();
};

// Sends the deactivate message once when the size rises above the threshold and the activate message once when it
// falls below; exactly at the threshold nothing is sent.
class CameraSizeBroadcaster final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraSizeBroadcaster, Managed::OrvanEngine::MonoBehaviour)
    float sizeThreshold;
    bool activateSent;
    bool deactivateSent;

    void ctor();
    void Update();
};

// Switches its content off when the zoom strays more than 50 from the reference size, and back on within it.
class CameraDrivenEnabler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraDrivenEnabler, Managed::OrvanEngine::MonoBehaviour)
    bool toggleAnimator;
    float referenceSize;
    bool disabled;
    bool armed;

    static constexpr float Band = 50.0f;
    static constexpr const char* ArmMethod = "Arm";
    static constexpr float ArmDelay = 1.0f;

    void ctor();
    void Update();
    // The extra size plus the level's saved view size, in a game mode with a level.
    void UpdateReference();
    // The level's start: its saved view is known then.
    void OnLevelBegin() { UpdateReference(); }
    void SwitchOff();
    void SwitchOn();
    // Stops watching, refreshes the reference and watches again a second later.
    void Rearm();
    void Arm() { armed = true; }
    void Disarm() { armed = false; }
};

// Turns the object to face the camera: its forward is the camera's backward.
class CameraFacing final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraFacing, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Transform> cameraTransform;

    void Start();
    void Update();
};

// Keeps the main camera's object. Declares the follow camera's settings too, which its own code does not use.
class MainCameraBinder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MainCameraBinder, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> target;
    bool clearTargetOnReset;
    bool following;
    float followRate;

    void ctor();
    void Start();
};

class MainCameraTag final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MainCameraTag, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> cameraObject;

    void Start();
};

// Notes whether the pointer stood still since the last frame, restarting the hold countdown while it does.
class MouseWorldPosition final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MouseWorldPosition, Managed::OrvanEngine::MonoBehaviour)
    bool pointerStill;
    Managed::OrvanEngine::Vector3 lastPointer;
    float holdTime;
    float holdCountdown;
    float holdElapsed;

    void Update();
};

void RegisterCameraHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
