#pragma once
// The time manager (global manager 7): the single owner of game time. It keeps three clocks (the
// frame clock, the fixed-step clock and the active clock every query reads), counts frames,
// applies the time scale and the limit on one frame's step, and decides how many fixed steps a
// frame runs. Main thread only; readers take the fields directly.
#include <cstdint>

#include "Runtime/Objects/GameManager.h"

struct TimeRecord
{
    double currentTime;
    double previousTime;
    double unscaledTime;
    float deltaTime;
    float unscaledDeltaTime;
    float smoothDeltaTime;
    float smoothingWeight;
    float inverseDeltaTime;
};

// Seconds since some fixed point; the time manager's raw clock.
using RawClockFunction = double (*)();
// Null restores GetTimeSinceStartup.
void SetTimeManagerRawClock(RawClockFunction clock);
double ReadTimeManagerRawClock();

inline constexpr float kDefaultFixedTimestep = 0.02f;
inline constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
inline constexpr float kDefaultMaximumParticleTimestep = 0.03f;
inline constexpr float kMinimumFixedTimestep = 0.0001f;
inline constexpr float kMaximumFixedTimestep = 10.0f;
inline constexpr float kMinimumDeltaTime = 0.00001f;
inline constexpr float kFirstFrameDeltaTime = 0.02f;
inline constexpr const char* kTimeScaleOutOfRangeFormat = "Time.timeScale is out of range. The value cannot be less than %.1f";

class TimeManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(TimeManager)
public:
    TimeManager(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Once per frame, from the first system of the loop.
    void AdvanceFrame();
    // Before each pass of the FixedUpdate group: true when another step is due, with that step's
    // values made current; false once none is, with the frame's values put back.
    bool AdvanceFixedStep();
    bool HasPendingFixedStep() const;
    void RestartClocks(bool playing);
    void MarkSceneLoaded();
    void MarkPauseChanged();
    // Negative values are refused with an error.
    void SetTimeScale(float scale);
    void SetFixedTimestep(float step) { m_FixedTime.deltaTime = step; }
    void SetMaximumTimestep(float step) { m_MaximumTimestep = step; }
    void SetMaximumParticleTimestep(float step) { m_MaximumParticleTimestep = step; }
    // The raw clock minus its reading at the last restart.
    double GetRealtimeSinceStartup() const;

    // The active clock.
    double GetCurrentTime() const { return m_ActiveTime.currentTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    double GetUnscaledTime() const { return m_ActiveTime.unscaledTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.unscaledDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.inverseDeltaTime; }
    double GetTimeSinceSceneLoad() const { return m_ActiveTime.currentTime + m_SceneLoadOffset; }

    const TimeRecord& GetFixedClock() const { return m_FixedTime; }
    const TimeRecord& GetFrameClock() const { return m_DynamicTime; }
    const TimeRecord& GetActiveClock() const { return m_ActiveTime; }
    double GetFixedTime() const { return m_FixedTime.currentTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    double GetFrameTime() const { return m_DynamicTime.currentTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    bool GetSkipNextFrame() const { return m_SkipNextFrame; }
    bool GetFirstFrameAfterReset() const { return m_FirstFrameAfterReset; }
    bool GetForceFixedStep() const { return m_ForceFixedStep; }

    // How many fixed steps one frame may run: the maximum allowed timestep over the fixed
    // timestep, rounded up. A frame at a large time scale would otherwise run a step per fixed
    // timestep of its scaled (and unbounded) advance.
    int32_t GetMaximumFixedStepsPerFrame() const;

private:
    TimeRecord m_FixedTime;
    TimeRecord m_DynamicTime;
    TimeRecord m_ActiveTime;
    bool m_SkipNextFrame;
    bool m_FirstFrameAfterReset;
    bool m_ForceFixedStep;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ClockOffset;
    double m_StartupZero;
    double m_SceneLoadOffset;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
    // Fixed steps run in the current frame; reset by AdvanceFrame.
    int32_t m_FixedStepsThisFrame;
};

// Global manager 7; null before the managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

// A value of the loaded time manager, or the type's zero before one is loaded.
template<typename R>
R ReadLoadedTimeManager(R (TimeManager::*getter)() const)
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? (time->*getter)() : R();
}
