// Device tilt in play: a fixed sideways push on the object's own body, and the shake detector along the screen's
// vertical axis.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

// The tilt vector is (-a.x, a.x), normalised when longer than 1 and scaled by the frame time before the 0.01 dead
// zone: the tilt that moves the body depends on the frame rate (|a.x| > 0.6 at 60 frames a second; above about
// 70.7 frames a second nothing moves). The game plays it that way, so it is kept.
class TiltControl final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TiltControl, Managed::OrvanEngine::MonoBehaviour)
    float speed;

    static constexpr float DeadZone = 0.01f;

    void ctor();
    void Update();
};

class TiltReader final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TiltReader, Managed::OrvanEngine::MonoBehaviour)
    float smoothing;
    float shakeThreshold;
    float settleTime;
    int32_t lastDirection;
    int32_t lastCount;
    Managed::OrvanEngine::Vector3 filtered;
    int32_t upCount;
    int32_t downCount;
    int32_t sign;
    int32_t firstSign;
    bool inShake;
    float stillTime;

    static constexpr const char* ShakeLogText = "Shake";
    static constexpr const char* ShakeMessage = "Shaking!";
    static constexpr const char* ShakeMessageFlagA = "Shaking the level!";

    void ctor();
    // True on the frame a shake completes.
    bool DetectShake();
    void Update();
};

void RegisterTiltScripts(zorbel::ImageBuilder& b);

}  // namespace Game
