/*
 * Turns moments in a level into effects, sounds and log lines that carry the frame number.
 * TapEffectTrigger and GoalCelebration poll other objects in Update and use a flag to report a
 * change once, while UiPressCue and TapPressCue prepare their source in Start and log from a
 * handler.
 */
#include "Game/Stages/LevelEffectCues.h"

#include <string>

#include "Game/Framework/SoundController.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

namespace {
// For an object named "Door" a line reads "Level: Door tap effect gone at frame 42".
void LogCue(Ref<Managed::System::String> name, const char* text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(
        "Level: " + name->ToUtf8() + " " + text + " at frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount())));
}
}  // namespace

void TapEffectTrigger::OnLevelTap() {
    spawner->SetEffectActive(true);
    // Watching starts only if activation really left a live instance, so Update never reports the
    // end of an effect that did not appear.
    watching = Managed::OrvanEngine::Object::EngineObjectIsAlive(spawner->effectInstance.Object());
    if (watching) LogCue(get_name(), "tap effect spawned");
}

void TapEffectTrigger::Update() {
    if (!watching || Managed::OrvanEngine::Object::EngineObjectIsAlive(spawner->effectInstance.Object())) return;
    // Cleared before logging, so the end is reported once per watched effect.
    watching = false;
    LogCue(get_name(), "tap effect gone");
}

void GoalCelebration::Update() {
    if (celebrated || !goal->reached) return;
    // The goal's flag may stay set, so this latch keeps the burst and the sound from starting
    // again every frame.
    celebrated = true;
    burst->Play();
    SoundController::get_Instance()->PlayAtObject(get_gameObject());
    LogCue(get_name(), "goal burst and cue");
}

void UiPressCue::Start() {
    // Subscribed once in Start, so one press gives one sound and one line.
    button->clickEvent->AddListener(Managed::OrvanEngine::Events::EventAction<>::Bind<&UiPressCue::OnPress>(this));
}

void UiPressCue::OnPress() {
    SoundController::get_Instance()->PlayClip6();
    LogCue(get_name(), "press cue");
}

void TapPressCue::Start() { tap->AllowTaps(); }

void TapPressCue::OnTapPressed() { LogCue(get_name(), "tap press cue"); }

ZORBEL_CLASS_BEGIN(TapEffectTrigger, "", "TapEffectTrigger", GameImage)
    ZORBEL_FIELD(spawner, zorbel::kPublic)
    ZORBEL_FIELD(watching, zorbel::kPrivate)
    ZORBEL_METHOD(OnLevelTap, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GoalCelebration, "", "GoalCelebration", GameImage)
    ZORBEL_FIELD(goal, zorbel::kPublic)
    ZORBEL_FIELD(burst, zorbel::kPublic)
    ZORBEL_FIELD(celebrated, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiPressCue, "", "UiPressCue", GameImage)
    ZORBEL_FIELD(button, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnPress, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapPressCue, "", "TapPressCue", GameImage)
    ZORBEL_FIELD(tap, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnTapPressed, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelEffectCues(zorbel::ImageBuilder& b) {
    b.Add<TapEffectTrigger>();
    b.Add<GoalCelebration>();
    b.Add<UiPressCue>();
    b.Add<TapPressCue>();
}

}  // namespace Game
