// The effect viewer's controller: an orbiting, zooming camera, two effect sets (one shown at a time, or copies
// spawned at the pointer), a time-scale slider, pages of options and a quality switch.
#pragma once
#include "Game/EffectScripts/EffectLists.h"
#include "Game/EffectScripts/RotationScripts.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/UI/UiSlider.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"

namespace Game {

using zorbel::Ref;

// The engine calls Awake before Start and then Update once a frame, so the sets that FindSets
// looks up belong to the earliest step, ahead of any work in Start or Update.
class EffectViewerController final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EffectViewerController, Managed::OrvanEngine::MonoBehaviour)
    using Vector3 = Managed::OrvanEngine::Vector3;
    using Transform = Managed::OrvanEngine::Transform;
    using UiToggle = Managed::OrvanEngine::UI::UiToggle;
    using UiText = Managed::OrvanEngine::UI::UiText;

    Ref<Transform> pivot;
    Ref<Transform> cameraTransform;
    Vector3 lookTarget;
    Ref<MouseFollower> pointerFollower;
    Vector3 targetPosition;
    Vector3 targetAngles;
    Vector3 initialPosition;
    Vector3 initialAngles;
    float axisAValue;
    float axisBValue;
    Vector3 currentAngles;
    float zoomSpeed;
    float rotateSpeed;
    float positionSharpness;
    float rotationSharpness;
    float minPitch;
    float maxPitch;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> pages;
    int32_t currentPage;
    // Only HolderMode (0) and SpawnerMode (1) name a set. A mode left at zero therefore means the
    // holder set, and a new mode needs its own case in ShownSet, or code that uses the result gets
    // none.
    int32_t mode;
    bool highQuality;
    Ref<UiToggle> holderToggle;
    Ref<UiToggle> spawnerToggle;
    Ref<UiToggle> qualityToggle;
    Ref<Managed::System::Array<Ref<UiToggle>>> pageToggles;
    Ref<Managed::OrvanEngine::Component> pageToggleRoot;
    // The two sets have different classes; ShownSet hands out either one as the common EffectList,
    // so code that works on the shown set need not know which kind it has.
    Ref<EffectListHolder> holderSet;
    Ref<EffectPreviewSpawner> spawnerSet;
    Ref<Managed::OrvanEngine::GameObject> uiRoot;
    Ref<UiText> countLabel;
    Ref<UiText> nameLabel;
    Ref<Managed::OrvanEngine::Component> spawnerPanel;
    Ref<Managed::OrvanEngine::UI::UiSlider> speedSlider;
    Ref<UiText> speedLabel;
    Ref<Managed::OrvanEngine::Camera> viewCamera;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Behaviour>>> qualityBehaviours;
    Vector3 positionVelocityState;
    Vector3 angleVelocityState;

    static constexpr int32_t HolderMode = 0;
    static constexpr int32_t SpawnerMode = 1;
    // The option pages: effects, settings, help.
    static constexpr int32_t PageCount = 3;
    static constexpr int32_t UiKey = 117;
    static constexpr int32_t SetKey = 111;
    static constexpr int32_t PageKey = 108;
    static constexpr int32_t ResetKey = 114;
    static constexpr int32_t ZoomKey = 304;
    // Zoom values are negative and the nearest is the larger number, so a clamp needs FarthestZoom
    // as its lower bound and NearestZoom as its upper: -8 would become -6.3, and 0 would become
    // -1.
    static constexpr float NearestZoom = -1.0f;
    static constexpr float FarthestZoom = -6.3f;
    static constexpr int32_t HighQualityLevel = 32;
    static constexpr int32_t LowQualityLevel = 0;
    // The trailing space separates the label from a number appended directly after it.
    static constexpr const char* CountText = "Particles: ";
    // A managed composite format with two decimals: 0.5 is shown as 0.50 and 1.257 as 1.26.
    static constexpr const char* SpeedFormat = "{0:F2}";
    static constexpr const char* UnknownModeMessage = "Effect viewer: unknown mode";

    void ctor();
    void FindSets();
    void Awake() { FindSets(); }
    void Start();
    void Update();
    void ShowHolderSet(bool on);
    void ShowSpawnerSet(bool on);
    void SetHighQuality(bool on);
    void OnSpeedChanged(float v);
    void SelectPage(int32_t i);
    void OnPageToggle(Ref<UiToggle> t);
    void UpdateNameLabel();
    void UpdateCountLabel();
    void StepForward();
    void StepBack();
    void ResetView();
    // Static, with the time step passed in, so it can use no camera state of the controller except
    // what the caller hands over.
    static Vector3 Damp(Vector3 a, Vector3 b, float lambda, float dt);

private:
    // The set the mode shows, or none for an unknown mode.
    Ref<EffectList> ShownSet();
};

void RegisterEffectViewer(zorbel::ImageBuilder& b);

}  // namespace Game
