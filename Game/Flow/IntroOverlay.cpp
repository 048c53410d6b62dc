/*
 * Runs the intro overlay and the change between the title and the play screen. At boot the loader
 * builds the play screen, or the title, or opens the overlay first and has the title built by its
 * close callback. Open and Close are a pair: taps, marker, hazards, sound and sleep timeout set by
 * one are changed back or replaced by the other. The title and play screens are instances made
 * from prefabs under the loader, and each is destroyed when the other takes over.
 */
#include "Game/Flow/IntroOverlay.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SaveData.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SoundController.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {


// A scene without a marker is accepted.
void SetIntroMarker(bool active) {
    Ref<GameObject> marker = GameObject::Find(Lit(FlowText::IntroMarkerName));
    if (marker) marker->SetActive(active);
}

// The overlay's own delayed mover, when it has one, releases its hazard.
void ReleaseOverlayMover(Ref<GameObject> overlay) {
    if (Ref<DelayedMover> mover = overlay->GetComponentInChildren<DelayedMover>(false)) mover->ReleaseAttached();
}

// Blocks or allows taps on the objects the intro covers; nothing while the intro itself is shown.
void SetIntroTargets(bool blocked) {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    // Open and Close both pass here, so with showIntro set neither blocks nor allows anything, and
    // the two stay matched.
    if (settings->showIntro) return;
    auto apply = [blocked](const char* name) {
        if (blocked)
            TapBehaviourBase::BlockTapsOn(Lit(name));
        else
            TapBehaviourBase::AllowTapsOn(Lit(name));
    };
    // The alternative layout has two targets, the usual one a single target.
    if (settings->altIntroTargets) {
        apply(FlowText::IntroTargetA);
        apply(FlowText::IntroTargetB);
    } else {
        apply(FlowText::IntroTargetC);
    }
}

}  // namespace

void IntroOverlay::ctor() {
    // Created here because Open and Close use the event without a null check.
    closed = zorbel::New<OrvanEvent>();
    MonoBehaviour::ctor();
}

void IntroOverlay::Open(Ref<EventAction<>> callback) {
    // Covers an overlay that was never set and one that Close has destroyed.
    if (!overlay) return;
    overlay->SetActive(true);
    ReleaseOverlayMover(overlay);
    SetIntroMarker(true);
    BroadcastMessage(Lit(GameText::IntroOpenedMessage), nullptr,
        Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    SetIntroTargets(true);
    // Drops the callback of an earlier opening, which would otherwise run again at the next close.
    closed->RemoveAllListeners();
    // Without a callback, ClosedByDefault is bound, so closing has a listener either way.
    closed->AddListener(zorbel::IsNull(callback) ? EventAction<>::Bind<&IntroOverlay::ClosedByDefault>(this) : callback);
    if (Ref<MovingHazardManager> hazards = MovingHazardManager::get_Instance()) hazards->SelectOverlay();
    if (Ref<SoundController> sound = SoundController::get_Instance()) sound->TransitionToSnapshotD();
    Managed::OrvanEngine::Screen::set_sleepTimeout(-1);
}

void IntroOverlay::Close() {
    if (!overlay) return;
    SetIntroMarker(false);
    SetIntroTargets(false);
    // The callback runs while the overlay still exists and before the intro is saved as seen. In
    // the first-run case this is where the title gets built.
    closed->Invoke();
    if (Ref<MovingHazardManager> hazards = MovingHazardManager::get_Instance()) hazards->SelectNormal();
    if (Ref<SoundController> sound = SoundController::get_Instance()) sound->PlayClip6WithSnapshotA();
    ReleaseOverlayMover(overlay);
    // The first-run intro is shown once: it is recorded as seen and its object destroyed. In other
    // cases the overlay is only hidden, so Open can show it again.
    if (GameSettings::get_Instance()->showIntro) {
        SaveData::MarkIntroSeen();
        Managed::OrvanEngine::Object::Destroy(overlay);
        // Makes later calls of Open and Close stop at their first check.
        overlay = nullptr;
    } else {
        overlay->SetActive(false);
    }
    // Replaces the -1 set in Open.
    Managed::OrvanEngine::Screen::set_sleepTimeout(-2);
}

void LevelLoader::ShowTitleMessage(Ref<Managed::OrvanEngine::MonoBehaviour> target) {
    // The welcome's confirmation plays on through the loader it was shown for.
    Ref<LevelLoader> loader = zorbel::As<LevelLoader>(Ref<Managed::System::Object>(target));
    // A null target and one of another type both end here, before the panel is shown, rather than
    // later when Play is called on it.
    if (zorbel::IsNull(loader)) zorbel::RaiseNullReference();
    MenuEventBinder::get_Instance()->ShowWithExtra(
        Lit(FlowText::TitleMessageText), FlowText::TitleMessageFontSize, EventAction<>::Bind<&LevelLoader::Play>(loader.Get()));
}

// Static, so it can serve as the panel's action without a loader. It does nothing when no mover is
// found.
void LevelLoader::RespawnMover() {
    if (Ref<DelayedMover> mover = DelayedMover::Find()) mover->ReleaseAttached();
}

// Removes the placeholder, then builds the first screen. startInPlay skips the title and the intro
// alike.
void LevelLoader::Boot() {
    if (placeholder) Managed::OrvanEngine::Object::Destroy(placeholder);
    if (startInPlay)
        BuildPlay();
    else
        ShowTitleOrIntro();
}

void LevelLoader::ShowTitleOrIntro() {
    // The intro needs both its setting and a save that has not seen it; if either fails, the title
    // is built at once.
    if (!GameSettings::get_Instance()->showIntro || SaveData::IntroSeen()) {
        BuildTitle();
        return;
    }
    // The title is not built yet: BuildTitle runs when the overlay is closed.
    introOverlay->Open(EventAction<>::Bind<&LevelLoader::BuildTitle>(this));
}

// Overwrites titleInstance without destroying what it held, so an earlier title has to be
// destroyed first. BuildPlay works the same way with playInstance.
void LevelLoader::BuildTitle() {
    titleInstance = zorbel::Cast<GameObject>(Managed::OrvanEngine::Object::Instantiate(titlePrefab, get_transform()));
}

void LevelLoader::BuildPlay() {
    playInstance = zorbel::Cast<GameObject>(Managed::OrvanEngine::Object::Instantiate(playPrefab, get_transform()));
}

void LevelLoader::DestroyTitle() {
    if (titleInstance) Managed::OrvanEngine::Object::Destroy(titleInstance);
}

void LevelLoader::DestroyPlay() {
    if (playInstance) Managed::OrvanEngine::Object::Destroy(playInstance);
}

// Needs a title on screen, as titleInstance is used unchecked. It is hidden first, so it is out of
// view while the play screen is built, and destroyed last.
void LevelLoader::Play() {
    titleInstance->SetActive(false);
    BuildPlay();
    DestroyTitle();
}

void LevelLoader::PlayEditor() {
    titleInstance->SetActive(false);
    BuildPlay();
    // Editor mode is entered after the play prefab is instantiated, so code that runs during
    // instantiation still sees the setting as it was.
    GameSettings::get_Instance()->EnterEditor();
    DestroyTitle();
    if (!SavedFlag::IsFirstTime()) return;
    // Takes the mover's hazard away while the help is read; RespawnMover, passed to the panel as
    // its action, releases it again.
    if (Ref<DelayedMover> mover = DelayedMover::Find()) mover->RemoveAttached();
    // Once the help is read, the mover lets its hazard go again.
    MenuEventBinder::get_Instance()->ShowConfirm(
        Lit(FlowText::EditorHelpText), FlowText::EditorHelpFontSize, EventAction<>::BindStatic<&LevelLoader::RespawnMover>());
    // Marked once the panel has been asked for, not when the player confirms it.
    SavedFlag::MarkDone();
}

// The way back from Play or PlayEditor: the play screen goes before the title is built anew from
// its prefab, then the camera is reset and the hazards return to normal. Sound and hazard managers
// may be missing.
void LevelLoader::BackToTitle() {
    if (Ref<SoundController> sound = SoundController::get_Instance()) sound->TransitionToSnapshotB();
    DestroyPlay();
    BuildTitle();
    CameraController::SendReset();
    if (Ref<MovingHazardManager> hazards = MovingHazardManager::get_Instance()) hazards->SelectNormal();
}

ZORBEL_CLASS_BEGIN(IntroOverlay, "", "IntroOverlay", GameImage)
    ZORBEL_FIELD(overlay, zorbel::kPublic)
    ZORBEL_FIELD(closed, zorbel::kPublic)
    ZORBEL_METHOD(Open, zorbel::kPublic)
    ZORBEL_METHOD(OpenPlain, zorbel::kPublic)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(ClosedByDefault, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelLoader, "", "LevelLoader", GameImage)
    ZORBEL_FIELD(titlePrefab, zorbel::kPublic)
    ZORBEL_FIELD(playPrefab, zorbel::kPublic)
    ZORBEL_FIELD(placeholder, zorbel::kPublic)
    ZORBEL_FIELD(introOverlay, zorbel::kPublic)
    ZORBEL_FIELD(startInPlay, zorbel::kPublic)
    ZORBEL_FIELD(titleInstance, zorbel::kPrivate)
    ZORBEL_FIELD(playInstance, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Boot, zorbel::kPublic)
    ZORBEL_METHOD(ShowTitleMessage, zorbel::kPublic)
    ZORBEL_METHOD(RespawnMover, zorbel::kPublic)
    ZORBEL_METHOD(ShowTitleOrIntro, zorbel::kPublic)
    ZORBEL_METHOD(BuildTitle, zorbel::kPublic)
    ZORBEL_METHOD(BuildPlay, zorbel::kPublic)
    ZORBEL_METHOD(DestroyTitle, zorbel::kPublic)
    ZORBEL_METHOD(DestroyPlay, zorbel::kPublic)
    ZORBEL_METHOD(Play, zorbel::kPublic)
    ZORBEL_METHOD(PlayEditor, zorbel::kPublic)
    ZORBEL_METHOD(BackToTitle, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
