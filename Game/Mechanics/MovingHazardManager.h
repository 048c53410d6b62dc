// The moving hazards' pace (one of three stored values is current, as the intro, the map and the title choose) and
// the blend of the camera's post-processing profile toward one of its preset profiles, picked by game events.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Mechanics/ProfileModels.h"

namespace Game {

class MovingHazardManager final : public SingletonBehaviour<MovingHazardManager> {
    ZORBEL_CLASS(MovingHazardManager, SingletonBehaviour<MovingHazardManager>)
    float normalValue;
    float overlayValue;
    float resetValue;
    float currentValue;
    // The timer: the last reset's time and the time it counts from; its state restarts from TimerStartState.
    float lastTime;
    float startTime;
    int32_t timerState;
    static constexpr int32_t TimerStartState = 0;

    Ref<Managed::OrvanEngine::Object> profile;
    Ref<Managed::OrvanEngine::Object> startPreset;
    Ref<Managed::OrvanEngine::Object> presetA;
    Ref<Managed::OrvanEngine::Object> presetB;
    Ref<Managed::OrvanEngine::Object> presetC;
    Ref<Managed::OrvanEngine::Object> presetD;
    Ref<Managed::OrvanEngine::Object> presetE;
    Ref<Managed::OrvanEngine::Object> presetF;
    bool blendEnabled;
    Ref<Managed::OrvanEngine::Object> targetPreset;
    Ref<Managed::OrvanEngine::Object> presetG;
    float blendSpeed;

    static inline float blendThreshold = 0.001f;
    static inline float defaultBlendSpeed = 1.0f;

    static constexpr const char* UnsupportedText =
        "MovingHazardManager: no post-processing stack is installed; the profile blend stays off.";

    // Installed by the post-processing stack; without it the blend logs once and stays off.
    static void SetProfileModels(ProfileModels* models) { profileModels = models; }

    void ctor();
    void SelectNormal() { currentValue = normalValue; }
    void SelectOverlay() { currentValue = overlayValue; }
    void SelectReset() { currentValue = resetValue; }
    void ResetTimer() {
        startTime = lastTime;
        timerState = TimerStartState;
    }

    void Start();
    void Update();
    void SelectPresetG();
    void SelectPresetB() { targetPreset = presetB; }
    void SelectPresetA() { targetPreset = presetA; }
    void SelectPresetC() { targetPreset = presetC; }
    void SelectPresetD() { targetPreset = presetD; }
    // A second name for the same choice.
    void SelectPresetC2() { targetPreset = presetC; }
    void SelectPresetF() { targetPreset = presetF; }
    void SelectPresetE() { targetPreset = presetE; }

    // Moves current toward target by the frame's share of the blend speed; true when it moved.
    static bool BlendValue(float& current, float target, float t);

private:
    static inline ProfileModels* profileModels = nullptr;
    static inline bool warnedUnsupported = false;
    void BlendModels(ProfileModels& models);
};

void RegisterMovingHazardManager(zorbel::ImageBuilder& b);

}  // namespace Game
