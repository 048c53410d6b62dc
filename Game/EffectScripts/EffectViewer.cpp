/*
 * Drives an effect viewer: an orbiting, zooming camera and a choice between two effect lists, one
 * that shows its current entry in place and one that spawns copies at the pointer. FindSets must
 * locate both lists before Start uses them. Update turns input into target values, eases the
 * camera toward them, and passes steps, spawns and page changes on. The mode field decides which
 * list receives them: ShownSet maps it to a list, and ShowHolderSet and ShowSpawnerSet change it
 * together with the active objects and the name label.
 */
#include "Game/EffectScripts/EffectViewer.h"

#include <cmath>
#include <limits>

#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/EffectScriptText.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;

void EffectViewerController::ctor() {
    lookTarget = Vector3{0.0f, 3.0f, 0.0f};
    zoomSpeed = 2.0f;
    rotateSpeed = 2.0f;
    // The inverse serves as the smoothing time, so 12 means about 0.083 s and a larger value makes
    // the camera follow faster.
    positionSharpness = 12.0f;
    rotationSharpness = 12.0f;
    minPitch = -8.0f;
    maxPitch = 60.0f;
    currentPage = 1;
    highQuality = true;
    MonoBehaviour::ctor();
}

// Both lists have to be active when this runs, because the search skips inactive objects. They are
// kept in fields since one of them is switched off as soon as a mode is shown. The lists are
// initialised here so that their names can be read in Start.
void EffectViewerController::FindSets() {
    holderSet = Managed::OrvanEngine::Object::FindObjectOfType<EffectListHolder>();
    spawnerSet = Managed::OrvanEngine::Object::FindObjectOfType<EffectPreviewSpawner>();
    holderSet->InitList();
    spawnerSet->InitList();
}

void EffectViewerController::Start() {
    // The starting pose is recorded before anything moves the camera; ResetView returns to it.
    initialPosition = cameraTransform->get_localPosition();
    initialAngles = pivot->get_localEulerAngles();
    targetPosition = initialPosition;
    targetAngles = initialAngles;
    if (mode == SpawnerMode) {
        // The set is switched directly instead of relying on the toggles below to report a change,
        // as a toggle that already has the right state may report nothing.
        ShowSpawnerSet(true);
        holderToggle->set_isOn(false);
        spawnerToggle->set_isOn(true);
    } else if (mode == HolderMode) {
        ShowHolderSet(true);
        holderToggle->set_isOn(true);
        spawnerToggle->set_isOn(false);
    } else {
        // An unknown mode is logged and the start goes on. ShownSet then returns null, and the
        // labels and step methods do without a list until a set is chosen.
        Managed::OrvanEngine::Debug::LogError(Lit(UnknownModeMessage));
    }
    SetHighQuality(highQuality);
    qualityToggle->set_isOn(highQuality);
    // Inactive toggles are included so that the indices do not depend on what is visible. The
    // toggles must come in the same order as the pages and be at least as many, because one index
    // serves both arrays.
    pageToggles = pageToggleRoot->GetComponentsInChildren<UiToggle>(true);
    for (int32_t j = 0; j < pages->Length(); ++j) {
        (*pages)[j]->SetActive(j == currentPage);
        (*pageToggles)[j]->set_isOn(j == currentPage);
    }
    UpdateNameLabel();
    speedSlider->ValueChanged()->AddListener(
        Managed::OrvanEngine::Events::EventAction<float>::Bind<&EffectViewerController::OnSpeedChanged>(this));
    // Adding a listener does not report the slider's present value, so the handler is called once
    // by hand to set the time scale and the label.
    OnSpeedChanged(speedSlider->Value());
}

void EffectViewerController::Update() {
    axisAValue = Input::GetAxis(Lit(EffectScriptText::AxisA));
    axisBValue = Input::GetAxis(Lit(EffectScriptText::AxisB));
    // While the zoom key is held, axis B moves the camera along its local z and rotation pauses;
    // otherwise the same axis changes the pitch.
    if (Input::GetKey(ZoomKey)) {
        targetPosition.z = Mathf::Clamp(targetPosition.z + axisBValue * zoomSpeed, FarthestZoom, NearestZoom);
    } else {
        targetAngles.x += axisBValue * rotateSpeed;
        targetAngles.y += axisAValue * rotateSpeed;
        // Only the pitch is limited: at 59 an input of 1 adds 2, giving 61, which is cut to 60.
        // The yaw may grow past 360, and since the easing treats angles as plain numbers, a full
        // turn causes no jump.
        targetAngles.x = Mathf::Clamp(targetAngles.x, minPitch, maxPitch);
    }
    // Unscaled time keeps the camera responsive when the speed slider slows or stops the effects
    // through the time scale.
    const float dt = Time::get_unscaledDeltaTime();
    const float unlimited = std::numeric_limits<float>::infinity();
    cameraTransform->set_localPosition(Vector3::SmoothDamp(cameraTransform->get_localPosition(), targetPosition,
                                                           positionVelocityState, 1.0f / positionSharpness, unlimited, dt));
    // Plain numbers, not angles: 350 toward 10 travels back through 180.
    currentAngles = Vector3::SmoothDamp(currentAngles, targetAngles, angleVelocityState, 1.0f / rotationSharpness, unlimited, dt);
    pivot->set_localEulerAngles(currentAngles);
    // Aiming comes after both the position and the pivot have moved; done earlier, it would point
    // from where the camera was before this frame's movement.
    cameraTransform->LookAt(lookTarget);
    const float c = Input::GetAxis(Lit(EffectScriptText::AxisC));
    // Only the sign counts, so a frame moves the list by one entry at most, however far the axis
    // has moved.
    if (c < 0.0f)
        StepForward();
    else if (c > 0.0f)
        StepBack();
    if (Input::GetKeyDown(UiKey)) uiRoot->SetActive(!uiRoot->get_activeSelf());
    if (Input::GetKeyDown(SetKey)) {
        // Any mode other than the holder's leads to the holder set, so this key also gets the
        // viewer out of an unknown mode.
        if (mode != HolderMode)
            ShowHolderSet(true);
        else
            ShowSpawnerSet(true);
    }
    // Wraps to page 0 after the last one. PageCount is separate from the length of the pages
    // array, so the two have to be kept equal.
    if (Input::GetKeyDown(PageKey)) SelectPage((currentPage + 1) % PageCount);
    if (mode == SpawnerMode) {
        const Vector3 p = Input::get_mousePosition();
        // The first button spawns once per press and shakes the camera; the second, below, spawns
        // on every frame it is held and does not shake. The shaker is looked up at each press, so
        // the scene must contain an active one.
        if (Input::GetMouseButtonDown(0)) {
            Ref<CameraShaker> shaker = Managed::OrvanEngine::Object::FindObjectOfType<CameraShaker>();
            shaker->AddShake(0, 1, 0.2f, 5.0f, 0.2f);
            shaker->AddShake(1, 1, 4.0f, 5.0f, 0.5f);
            spawnerSet->SpawnAt(Managed::OrvanEngine::Vector2{p.x, p.y}, pointerFollower->distance);
        }
        if (Input::GetMouseButton(1)) spawnerSet->SpawnAt(Managed::OrvanEngine::Vector2{p.x, p.y}, pointerFollower->distance);
    }
    if (Input::GetKeyDown(ResetKey)) ResetView();
}

void EffectViewerController::ShowHolderSet(bool on) {
    // A toggle can report being switched off as well as on. Ignoring the off report leaves the
    // change to the set that is being switched on.
    if (!on) return;
    // Spawned copies are removed before their list is switched off, so that they do not stay in
    // view beside the held entry.
    spawnerSet->ClearSpawned();
    holderSet->get_gameObject()->SetActive(true);
    spawnerSet->get_gameObject()->SetActive(false);
    spawnerPanel->get_gameObject()->SetActive(false);
    mode = HolderMode;
    UpdateNameLabel();
}

void EffectViewerController::ShowSpawnerSet(bool on) {
    if (!on) return;
    holderSet->get_gameObject()->SetActive(false);
    spawnerSet->get_gameObject()->SetActive(true);
    spawnerPanel->get_gameObject()->SetActive(true);
    mode = SpawnerMode;
    UpdateNameLabel();
}

// Applies the whole quality choice at once and can be called repeatedly with the same value. Low
// quality also hides the pointer follower, but its distance field is still read when spawning.
void EffectViewerController::SetHighQuality(bool on) {
    using Managed::OrvanEngine::QualitySettings;
    highQuality = on;
    viewCamera->set_allowHDR(on);
    if (on) {
        QualitySettings::SetQualityLevel(HighQualityLevel, true);
        viewCamera->set_renderingPath(-1);
        pointerFollower->get_gameObject()->SetActive(true);
    } else {
        QualitySettings::SetQualityLevel(LowQualityLevel, true);
        viewCamera->set_renderingPath(0);
        pointerFollower->get_gameObject()->SetActive(false);
    }
    for (int32_t i = 0; i < qualityBehaviours->Length(); ++i) {
        Ref<Managed::OrvanEngine::Behaviour> b = (*qualityBehaviours)[i];
        // Empty slots in the array are skipped, so an entry may be left unassigned.
        if (b) b->set_enabled(on);
    }
}

void EffectViewerController::OnSpeedChanged(float v) {
    // The time scale is global, so this affects everything that runs on game time, not only the
    // shown effects.
    Time::set_timeScale(v);
    // The formatter takes an array of objects, hence the boxed number in an array of one.
    auto args = Managed::System::Array<Ref<Managed::System::Object>>::New(1);
    (*args)[0] = Ref<Managed::System::Object>(zorbel::Box(v));
    speedLabel->set_text(Managed::OrvanEngine::FormatComposite(Lit(SpeedFormat), args));
}

// Exactly one page is active afterwards if the index is within the array. An index outside it,
// such as -1, hides all pages and is stored all the same; the page key then continues from it,
// with -1 leading to page 0.
void EffectViewerController::SelectPage(int32_t i) {
    for (int32_t j = 0; j < pages->Length(); ++j) (*pages)[j]->SetActive(j == i);
    currentPage = i;
}

void EffectViewerController::OnPageToggle(Ref<UiToggle> t) {
    // Selecting another page also switches the old toggle off; that report must not select the old
    // page again.
    if (!t->SwitchedOn()) return;
    int32_t index = -1;
    for (int32_t j = 0; j < pageToggles->Length(); ++j)
        if ((*pageToggles)[j].Get() == t.Get()) {
            index = j;
            break;
        }
    SelectPage(index);
}

Ref<EffectList> EffectViewerController::ShownSet() {
    if (mode == SpawnerMode) return spawnerSet;
    if (mode == HolderMode) return holderSet;
    return nullptr;
}

void EffectViewerController::UpdateNameLabel() {
    Ref<EffectList> set = ShownSet();
    if (zorbel::IsNull(set)) return;
    nameLabel->set_text(set->GetEffectName(true));
}

void EffectViewerController::UpdateCountLabel() {
    // The caption is written first without a number and stays that way if no list is shown.
    countLabel->set_text(Lit(CountText));
    Ref<EffectList> set = ShownSet();
    if (!zorbel::IsNull(set)) countLabel->set_text(String::Concat(Lit(CountText), TextOf(set->GetCount())));
}

void EffectViewerController::StepForward() {
    Ref<EffectList> set = ShownSet();
    if (!zorbel::IsNull(set)) set->IncrementIndex();
    // The name is refreshed after the step so that it belongs to the new entry.
    UpdateNameLabel();
}

void EffectViewerController::StepBack() {
    Ref<EffectList> set = ShownSet();
    if (!zorbel::IsNull(set)) set->DecrementIndex();
    UpdateNameLabel();
}

// Changes only the targets, so the camera glides back at its usual pace instead of jumping.
void EffectViewerController::ResetView() {
    targetPosition = initialPosition;
    targetAngles = initialAngles;
}

// Moves a toward b by a share that depends on elapsed time, so the result is the same at any frame
// rate: two steps of half the time equal one whole step. With lambda 12 and dt 1/60 the share is 1
// - e^-0.2, about 0.18; with dt 0 the result is a.
Vector3 EffectViewerController::Damp(Vector3 a, Vector3 b, float lambda, float dt) {
    return Vector3::Lerp(a, b, 1.0f - std::exp(-lambda * dt));
}

ZORBEL_CLASS_BEGIN(EffectViewerController, "", "EffectViewerController", GameImage)
    ZORBEL_FIELD(pivot, zorbel::kPublic)
    ZORBEL_FIELD(cameraTransform, zorbel::kPublic)
    ZORBEL_FIELD(lookTarget, zorbel::kPublic)
    ZORBEL_FIELD(pointerFollower, zorbel::kPublic)
    ZORBEL_FIELD(targetPosition, zorbel::kPrivate)
    ZORBEL_FIELD(targetAngles, zorbel::kPrivate)
    ZORBEL_FIELD(initialPosition, zorbel::kPrivate)
    ZORBEL_FIELD(initialAngles, zorbel::kPrivate)
    ZORBEL_FIELD(axisAValue, zorbel::kPrivate)
    ZORBEL_FIELD(axisBValue, zorbel::kPrivate)
    ZORBEL_FIELD(currentAngles, zorbel::kPrivate)
    ZORBEL_FIELD(zoomSpeed, zorbel::kPublic)
    ZORBEL_FIELD(rotateSpeed, zorbel::kPublic)
    ZORBEL_FIELD(positionSharpness, zorbel::kPublic)
    ZORBEL_FIELD(rotationSharpness, zorbel::kPublic)
    ZORBEL_FIELD(minPitch, zorbel::kPublic)
    ZORBEL_FIELD(maxPitch, zorbel::kPublic)
    ZORBEL_FIELD(pages, zorbel::kPublic)
    ZORBEL_FIELD(currentPage, zorbel::kPublic)
    ZORBEL_FIELD(mode, zorbel::kPublic)
    ZORBEL_FIELD(highQuality, zorbel::kPublic)
    ZORBEL_FIELD(holderToggle, zorbel::kPublic)
    ZORBEL_FIELD(spawnerToggle, zorbel::kPublic)
    ZORBEL_FIELD(qualityToggle, zorbel::kPublic)
    ZORBEL_FIELD(pageToggles, zorbel::kPrivate)
    ZORBEL_FIELD(pageToggleRoot, zorbel::kPublic)
    ZORBEL_FIELD(holderSet, zorbel::kPrivate)
    ZORBEL_FIELD(spawnerSet, zorbel::kPrivate)
    ZORBEL_FIELD(uiRoot, zorbel::kPublic)
    ZORBEL_FIELD(countLabel, zorbel::kPublic)
    ZORBEL_FIELD(nameLabel, zorbel::kPublic)
    ZORBEL_FIELD(spawnerPanel, zorbel::kPublic)
    ZORBEL_FIELD(speedSlider, zorbel::kPublic)
    ZORBEL_FIELD(speedLabel, zorbel::kPublic)
    ZORBEL_FIELD(viewCamera, zorbel::kPublic)
    ZORBEL_FIELD(qualityBehaviours, zorbel::kPublic)
    ZORBEL_FIELD(positionVelocityState, zorbel::kPrivate)
    ZORBEL_FIELD(angleVelocityState, zorbel::kPrivate)
    ZORBEL_METHOD(FindSets, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ShowHolderSet, zorbel::kPublic)
    ZORBEL_METHOD(ShowSpawnerSet, zorbel::kPublic)
    ZORBEL_METHOD(SetHighQuality, zorbel::kPublic)
    ZORBEL_METHOD(OnSpeedChanged, zorbel::kPublic)
    ZORBEL_METHOD(SelectPage, zorbel::kPublic)
    ZORBEL_METHOD(OnPageToggle, zorbel::kPublic)
    ZORBEL_METHOD(UpdateNameLabel, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCountLabel, zorbel::kPublic)
    ZORBEL_METHOD(StepForward, zorbel::kPublic)
    ZORBEL_METHOD(StepBack, zorbel::kPublic)
    ZORBEL_METHOD(ResetView, zorbel::kPublic)
    ZORBEL_METHOD(Damp, zorbel::kPublic)
    ZORBEL_METHOD(ShownSet, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEffectViewer(zorbel::ImageBuilder& b) { b.Add<EffectViewerController>(); }

}  // namespace Game
