// The level camera: the controller singleton that eases the main camera toward its wanted size and position and,
// under touch control, turns pinches into zoom and one-finger moves into pans; the follower that chases a target;
// and the plain one-finger drag used where the controller's touch control is not.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

// Mode A: the idle return follows; mode B: it returns to the saved level view; mode C: pans stay on a strip from
// x = 100 to the level width. A pinch in mode C never zooms, and in mode B above the gate size it re-arms the delay.
class CameraController final : public SingletonBehaviour<CameraController> {
    ZORBEL_CLASS(CameraController, SingletonBehaviour<CameraController>)
    float baseSize;
    float targetSize;
    float levelSize;
    float pinchFactor;
    Managed::OrvanEngine::Vector3 targetPosition;
    float moveFactor;
    bool touchControl;
    float zoomDelay;
    float minSize;
    Managed::OrvanEngine::Vector3 panTarget;
    float touchTime;
    Managed::OrvanEngine::Vector3 homePosition;
    float idleTime;
    // The player's piece, once it asks the camera to follow it.
    Ref<Managed::OrvanEngine::GameObject> followTarget;
    // The largest size a pinch zooms out to; the view resets lower it to just above the level view.
    float zoomLimit;

    static inline float ZoomSpeedFlagA = 3.0f;
    static inline float OverviewSize = 100.0f;
    static inline float IdleReturnTime = 3.0f;
    static inline float CameraDepth = -10.0f;
    static inline float MediumAspectBonus = 0.0f;
    static inline float NarrowAspectBonus = 1.76f;
    static inline float ExtraLevelViewSize = 29.0f;
    static inline float ZoomSpeed = 9.0f;
    static inline float PinchGateSize = 400.0f;
    static inline float SmallMinSize = 8.0f;
    static inline float DefaultMinSize = 40.0f;
    static inline float ZoomDelayTime = 1.0f;
    static inline Managed::OrvanEngine::Vector3 HomePosition{0.0f, 0.0f, -10.0f};
    static constexpr float PinchDeadBand = 0.1f;
    static constexpr float PinchMaxSize = 2000.0f;
    static constexpr float PanScale = 123.123f;
    static constexpr float PanClampMin = 100.0f;
    static constexpr float TouchIdleStart = 1.0f;
    static constexpr float DefaultSize = 5.0f;

    static constexpr const char* ZoomEvent = "OnCameraZoom";
    static constexpr const char* PositionEvent = "OnCameraMoved";
    static constexpr const char* EventA = "OnCameraFollowing";
    static constexpr const char* EventB = "OnCameraReleased";
    // The reset event; the controller answers it by going back to its home view.
    static constexpr const char* ResetEvent = "OnCameraReset";
    static constexpr const char* WarningPrefix = "Camera: ";

    void ctor();
    void Update();

    void InitSizes();
    void OnLevelLoaded() { InitSizes(); }
    void OnMapLoaded() { InitSizes(); }
    void EnableFollow();
    void EnableFollowWithTouch();
    void ResetView();
    void OnCameraReset() { ResetView(); }
    // The debug menu's resets: home eased (A) or at once (B), then the default size with the pinch bounded
    // 5 above the level view.
    void ResetViewA();
    void ResetViewB();
    void ShowOverview(float x, float y);
    void ResetZoomDelay() { zoomDelay = ZoomDelayTime; }
    void EnterTouchControl();
    void LeaveTouchControl();
    void SetLevelSize(float size) { levelSize = size; }
    void SetHomePosition(float x, float y) { homePosition = {x, y, CameraDepth}; }
    void SetHomePoint(float x, float y) { SetHomePosition(x, y); }
    void AnnounceBaseSize() { AnnounceSize(baseSize); }
    float SetZoom(float size);
    void SnapHome();
    void SetTargetSize(float size) { targetSize = size; }
    void SetSize(float size);
    void ApplyTargetSize();
    void SetTarget(float x, float y, float z, float factor);
    void ShowLevelView();

    static void FollowOn();
    static void FollowOff();
    static int32_t GetAspectMode();
    static float GetAspectBonus() { return GetAspectMode() == 0 ? NarrowAspectBonus : MediumAspectBonus; }
    static float GetExtraSize() { return GetAspectMode() == 0 ? ExtraLevelViewSize : 0.0f; }
    static float GetDefaultSize() { return DefaultSize; }
    static float GetStartSize() { return DefaultSize; }
    static float GetZoomSpeed();
    static bool IsOneFingerPan();
    static void AnnounceSize(float size);
    static void SendCameraEventA();
    static void SendCameraEventB();
    static void SendCameraPosition(float x, float y, float z);
    static void SendReset();
    static void DebugWarning(Ref<Managed::System::String> text);
    // 2 for a main camera wider than 2:1, 1 for one wider than 1.7:1, else 0.
    static int32_t AspectClass();
    // The camera position a pan by the first touch's move gives, clamped to the strip in mode C.
    static Managed::OrvanEngine::Vector3 PanPosition();

private:
    static bool OfMainCameraFollowing();
    void LimitZoomToLevelView();
    void PinchCheck();
    void TouchIdleStep();
    void Pan();
};

class SmoothFollowCamera final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SmoothFollowCamera, Managed::OrvanEngine::MonoBehaviour)
    float speed;
    Ref<Managed::OrvanEngine::GameObject> target;
    Managed::OrvanEngine::Vector3 offset;
    bool clearTargetOnReset;
    bool following;
    Managed::OrvanEngine::Vector3 chasePoint;
    Managed::OrvanEngine::Vector3 startPosition;
    float followRate;

    static constexpr float RateGrowth = 10.0f;
    static constexpr float MaxRate = 50.0f;
    static constexpr float Blend = 0.25f;

    void ctor();
    void Start();
    void Update();
    void SetTarget(Ref<Managed::OrvanEngine::GameObject> value) { target = value; }
    void ResetFollow();
    void EnableFollowing() { following = true; }
    void DisableFollowing() { following = false; }
    bool IsFollowing() { return following; }
    bool IsFollowingDisabled() { return !following; }
    void Accelerate();
    static Ref<SmoothFollowCamera> OfMainCamera();
};

class TouchCameraDrag final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TouchCameraDrag, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Vector3 dragTarget;
    float dragTime;
    bool dragEnabled;
    bool keepFollowing;

    static constexpr float DragStart = 1.0f;
    static constexpr float DragBlend = 0.5f;

    void Start();
    void Update();
    void InitDrag() { dragEnabled = false, keepFollowing = true; }
    void EnableDrag() { dragEnabled = true; }
    void DisableDrag() { dragEnabled = false; }
};

void RegisterCameraScripts(zorbel::ImageBuilder& b);

}  // namespace Game
