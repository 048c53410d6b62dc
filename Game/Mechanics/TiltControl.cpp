/*
 * Reads the accelerometer for two unrelated scripts. TiltControl turns the sideways reading into a
 * push of fixed strength. TiltReader follows the vertical reading through a slow filter, counts
 * swings away from it and closes the shake after a quiet spell. Its Update reports while the shake
 * is still going on, using the state that DetectShake leaves behind.
 */
#include "Game/Mechanics/TiltControl.h"

#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

void TiltControl::ctor() {
    speed = 10.0f;
    MonoBehaviour::ctor();
}

void TiltControl::Update() {
    const Vector3 a = Input::get_acceleration();
    Vector2 v{-a.x, a.x};
    // Both components have the size of a.x, so this applies once |a.x| passes about 0.707. At 0.8
    // and 60 frames a second, v.x becomes -0.707 and then about -0.0118, past the dead zone, and
    // the body is pushed toward positive x.
    if (v.get_squaredLength() > 1.0f) v.Normalize();
    v = v * Time::get_deltaTime();
    if (v.x > DeadZone)
        GetComponent<Rigidbody2D>()->AddForce(Vector2{-speed, 0.0f});
    else if (v.x < -DeadZone)
        GetComponent<Rigidbody2D>()->AddForce(Vector2{speed, 0.0f});
}

void TiltReader::ctor() {
    smoothing = 0.5f;
    shakeThreshold = 0.6f;
    settleTime = 0.6f;
    MonoBehaviour::ctor();
}

// Advances the filter and the quiet time by one frame, so it should run once per frame; a second
// call would also miss the single true result.
bool TiltReader::DetectShake() {
    const Vector3 a = Input::get_acceleration();
    // The filter drifts toward the reading, so a steady pull fades from the difference and a jolt
    // stands out. From 0 to a reading of 1, with smoothing 0.5 and a 0.02 s frame, it moves to
    // 0.01, leaving 0.99, above the 0.6 threshold.
    filtered = Vector3::Lerp(filtered, a, smoothing * Time::get_deltaTime());
    const float dy = (a - filtered).y;
    const int32_t s = dy > shakeThreshold ? 1 : (dy < -shakeThreshold ? -1 : 0);
    // Only a change of sign counts as a swing, so a push held over several frames is counted once.
    if (s != sign) {
        sign = s;
        if (s != 0) {
            stillTime = 0.0f;
            if (s > 0)
                ++upCount;
            else
                ++downCount;
            if (!inShake) {
                inShake = true;
                firstSign = s;
            }
            return false;
        }
    }
    if (s != 0) return false;
    // A new swing within settleTime resets stillTime and continues the same shake. Swings up, down
    // and up, then quiet, give lastDirection 1 and lastCount 2, the larger of the two counts.
    if (inShake) {
        stillTime += Time::get_deltaTime();
        if (stillTime > settleTime) {
            inShake = false;
            lastDirection = firstSign;
            lastCount = upCount > downCount ? upCount : downCount;
            upCount = 0;
            downCount = 0;
            return true;
        }
    }
    return false;
}

void TiltReader::Update() {
    DetectShake();
    // Tests the state, not DetectShake's result, so the log line repeats each frame from the first
    // swing until the shake settles.
    if (!inShake) return;
    TimestampLogger::Log(Lit(ShakeLogText));
    if (GameSettings::IsStandardVariant())
        MenuEventBinder::get_Instance()->ShowMessage(Lit(ShakeMessage), 42);
    else if (GameSettings::IsVariantA())
        MenuEventBinder::get_Instance()->ShowMessage(Lit(ShakeMessageFlagA), 42);
}

ZORBEL_CLASS_BEGIN(TiltControl, "", "TiltControl", GameImage)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TiltReader, "", "TiltReader", GameImage)
    ZORBEL_FIELD(smoothing, zorbel::kPublic)
    ZORBEL_FIELD(shakeThreshold, zorbel::kPublic)
    ZORBEL_FIELD(settleTime, zorbel::kPublic)
    ZORBEL_FIELD(lastDirection, zorbel::kPublic)
    ZORBEL_FIELD(lastCount, zorbel::kPublic)
    ZORBEL_FIELD(filtered, zorbel::kPublic)
    ZORBEL_FIELD(upCount, zorbel::kPublic)
    ZORBEL_FIELD(downCount, zorbel::kPublic)
    ZORBEL_FIELD(sign, zorbel::kPublic)
    ZORBEL_FIELD(firstSign, zorbel::kPublic)
    ZORBEL_FIELD(inShake, zorbel::kPublic)
    ZORBEL_FIELD(stillTime, zorbel::kPublic)
    ZORBEL_METHOD(DetectShake, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterTiltScripts(zorbel::ImageBuilder& b) {
    b.Add<TiltControl>();
    b.Add<TiltReader>();
}

}  // namespace Game
