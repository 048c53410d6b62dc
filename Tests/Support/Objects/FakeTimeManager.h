#pragma once
// A settable game clock standing in for the time manager: tests set the times, the delta times
// and the frame counter directly. ScopedFakeTimeManager installs one as the game clock for its
// lifetime.
#include <cstdint>

#include "Runtime/Objects/GameClock.h"

class FakeTimeManager : public GameClock
{
public:
    double GetFixedTime() const override { return fixedTime; }
    double GetFrameTime() const override { return frameTime; }
    double GetCurrentTime() const override { return inFixedStep ? fixedTime : frameTime; }
    int32_t GetFrameCount() const override { return frameCount; }
    double GetTimeSinceSceneLoad() const override { return GetCurrentTime() + sceneLoadOffset; }
    float GetDeltaTime() const override { return deltaTime; }
    float GetSmoothDeltaTime() const override { return smoothDeltaTime; }

    double fixedTime = 0.0;
    double frameTime = 0.0;
    // Added to the current time for the time since the last scene load.
    double sceneLoadOffset = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    int32_t frameCount = 0;
    bool inFixedStep = false;
};

class ScopedFakeTimeManager : public FakeTimeManager
{
public:
    ScopedFakeTimeManager() { SetGameClock(this); }
    ~ScopedFakeTimeManager() override
    {
        if (GetGameClock() == this)
            SetGameClock(nullptr);
    }
    ScopedFakeTimeManager(const ScopedFakeTimeManager&) = delete;
    ScopedFakeTimeManager& operator=(const ScopedFakeTimeManager&) = delete;
};
