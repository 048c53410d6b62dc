/*
 * Advances game time in two stages. AdvanceFrame moves the frame clock from the raw clock and
 * copies it to the active clock; AdvanceFixedStep is then called until it returns false, moving
 * the fixed clock towards the frame clock and making it the active one for each step. The final
 * false puts the frame values back, so leaving that loop early would leave queries on fixed time.
 * Restarts and scene loads set flags that the next calls consume.
 */
#include "Runtime/PlayerLoop/TimeManager.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Core/TimeSinceStartup.h"
#include "Runtime/Shaders/ShaderClock.h"

ORVAN_IMPLEMENT_CLASS(TimeManager, nullptr, nullptr, nullptr)

namespace
{
RawClockFunction gRawClock = &GetTimeSinceStartup;

// The object model's delayed calls read the clocks of whichever time manager is loaded.
class LoadedTimeManagerClock : public GameClock
{
public:
    double GetFixedTime() const override { return ReadLoadedTimeManager(&TimeManager::GetFixedTime); }
    double GetFrameTime() const override { return ReadLoadedTimeManager(&TimeManager::GetFrameTime); }
    double GetCurrentTime() const override { return ReadLoadedTimeManager(&TimeManager::GetCurrentTime); }
    int32_t GetFrameCount() const override { return ReadLoadedTimeManager(&TimeManager::GetFrameCount); }
    double GetTimeSinceSceneLoad() const override { return ReadLoadedTimeManager(&TimeManager::GetTimeSinceSceneLoad); }
    float GetDeltaTime() const override { return ReadLoadedTimeManager(&TimeManager::GetDeltaTime); }
    float GetSmoothDeltaTime() const override { return ReadLoadedTimeManager(&TimeManager::GetSmoothDeltaTime); }
};

LoadedTimeManagerClock gLoadedClock;

void InstallClock(void*)
{
    SetGameClock(&gLoadedClock);
}

void RemoveClock(void*)
{
    // Clears the clock only if it is still this one, so a clock installed later by other code
    // survives.
    if (GetGameClock() == &gLoadedClock)
        SetGameClock(nullptr);
}

RuntimeInitRegistration gClockRegistration(&InstallClock, &RemoveClock, kRuntimeInitOrderDefault);
}

void SetTimeManagerRawClock(RawClockFunction clock)
{
    // The stored offsets are readings of the previous clock, so a clock with another origin needs
    // RestartClocks to rebase them.
    gRawClock = clock != nullptr ? clock : &GetTimeSinceStartup;
}

double ReadTimeManagerRawClock()
{
    return gRawClock();
}

namespace
{
// The shaders' time vectors follow the time manager's clock.
bool ReadShaderClock(ShaderClock& out)
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return false;
    // Active-clock values: during a fixed step the shaders get fixed time, counted from the last
    // scene load.
    out.time = static_cast<float>(time->GetTimeSinceSceneLoad());
    out.deltaTime = time->GetDeltaTime();
    out.smoothDeltaTime = time->GetSmoothDeltaTime();
    return true;
}
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    std::memset(&m_FixedTime, 0, sizeof(m_FixedTime));
    std::memset(&m_DynamicTime, 0, sizeof(m_DynamicTime));
    std::memset(&m_ActiveTime, 0, sizeof(m_ActiveTime));
    m_SkipNextFrame = false;
    m_FirstFrameAfterReset = false;
    m_ForceFixedStep = false;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_ClockOffset = 0.0;
    m_StartupZero = 0.0;
    m_SceneLoadOffset = 0.0;
    m_InFixedStep = false;
    m_TimeScale = 0.0f;
    m_MaximumTimestep = 0.0f;
    m_MaximumParticleTimestep = 0.0f;
    m_FixedStepsThisFrame = 0;
    SetShaderClockQuery(&ReadShaderClock);
    // Must precede RestartClocks, which divides by this step to get its inverse.
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    RestartClocks(IsGamePlaying());
}

void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // The fixed step is clamped first because both maximums are then raised to at least its final
    // value. A step of 0 becomes 0.0001, and a maximum of 0.01 with a step of 0.02 becomes 0.02.
    if (m_FixedTime.deltaTime < kMinimumFixedTimestep)
        m_FixedTime.deltaTime = kMinimumFixedTimestep;
    else if (m_FixedTime.deltaTime > kMaximumFixedTimestep)
        m_FixedTime.deltaTime = kMaximumFixedTimestep;
    if (m_MaximumTimestep < m_FixedTime.deltaTime)
        m_MaximumTimestep = m_FixedTime.deltaTime;
    if (m_MaximumParticleTimestep < m_FixedTime.deltaTime)
        m_MaximumParticleTimestep = m_FixedTime.deltaTime;
}

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::AdvanceFrame()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    m_FixedStepsThisFrame = 0;

    const double now = gRawClock();
    const double real = now - m_StartupZero;
    // Neither capped nor scaled: a two-second stall shows here as two seconds.
    m_DynamicTime.unscaledDeltaTime = static_cast<float>(real - m_DynamicTime.unscaledTime);
    m_DynamicTime.unscaledTime = real;

    // Game time stands still for this frame. The stale clock offset does no harm, since the code
    // that sets this flag also sets m_FirstFrameAfterReset, and that path ignores measured time
    // and rebases the offset.
    if (m_SkipNextFrame)
    {
        m_SkipNextFrame = false;
        return;
    }

    const double current = m_DynamicTime.currentTime;
    double next;
    const bool firstFrame = m_FirstFrameAfterReset;
    if (firstFrame)
    {
        next = current + static_cast<double>(kFirstFrameDeltaTime * m_TimeScale);
    }
    else
    {
        // Real time since the last advance, because the offset was rebased then. With the last
        // advance at raw 10 and game time 4, the offset is 6; at raw 10.016 elapsed is 0.016,
        // which a scale of 0.5 turns into 4.008. The cap applies before scaling, so a scale of 10
        // can still advance 3.33 seconds. At scale 1 the time comes straight from the clock, so no
        // rounding builds up.
        const double elapsed = (now - m_ClockOffset) - current;
        if (elapsed > static_cast<double>(m_MaximumTimestep))
            next = current + static_cast<double>(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < static_cast<double>(kMinimumDeltaTime))
            next = current + static_cast<double>(m_TimeScale * kMinimumDeltaTime);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            next = now - m_ClockOffset;
        else
            next = current + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
    }

    const float delta = static_cast<float>(next - current);
    // A paused frame has a delta of 0; the fallback of 1 avoids dividing by it.
    m_DynamicTime.inverseDeltaTime = delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;

    // Running average that corrects for its short history: from weight 0, k is 1 and the first
    // delta is taken whole, then 0.56, settling towards 0.2.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = delta * k + m_DynamicTime.smoothDeltaTime * (1.0f - k);

    m_DynamicTime.previousTime = current;
    m_DynamicTime.currentTime = next;
    m_DynamicTime.deltaTime = delta;
    m_ActiveTime = m_DynamicTime;

    // Rebasing drops whatever the cap cut off, so a stall is not caught up in later frames.
    m_ClockOffset = now - next;

    if (firstFrame)
    {
        m_FirstFrameAfterReset = false;
        // Makes the next frame's k equal 1 again, so the artificial first delta leaves the
        // average.
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

int32_t TimeManager::GetMaximumFixedStepsPerFrame() const
{
    // With the defaults, 0.333 / 0.02 is 16.67, giving 17 steps.
    const double steps = std::ceil(static_cast<double>(m_MaximumTimestep) / static_cast<double>(m_FixedTime.deltaTime));
    if (!(steps >= 1.0))
        return 1;
    // Checked before the cast, since converting an out-of-range double to an integer is undefined.
    if (steps >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(steps);
}

bool TimeManager::AdvanceFixedStep()
{
    const double next = m_FixedTime.currentTime + static_cast<double>(m_FixedTime.deltaTime);
    bool due = next <= m_DynamicTime.currentTime;
    if (due && m_FixedStepsThisFrame >= GetMaximumFixedStepsPerFrame())
    {
        // The frame has run as many steps as its largest allowed advance needs: the rest of the
        // backlog is dropped, as the frame clock drops a stall, instead of piling up.
        const double behind = m_DynamicTime.currentTime - m_FixedTime.currentTime;
        // Whole steps only, so fixed time keeps its phase. If 17 steps of 0.02 covered 0.34 of a
        // 3.33 second advance, 149 more are skipped and less than one step remains.
        const double skipped = std::floor(behind / static_cast<double>(m_FixedTime.deltaTime));
        m_FixedTime.currentTime += skipped * static_cast<double>(m_FixedTime.deltaTime);
        due = false;
    }

    if (due)
    {
        // A forced step runs at the present fixed time without advancing it, so after a restart
        // the first step is at time 0. A step that was also due stays due for the next call.
        m_FixedTime.previousTime = m_FixedTime.currentTime;
        if (!m_ForceFixedStep)
            m_FixedTime.currentTime = next;
    }
    else if (m_ForceFixedStep)
    {
        m_FixedTime.previousTime = m_FixedTime.currentTime;
    }
    else
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }

    if (m_TimeScale != 0.0f)
    {
        // Maps fixed time back to real time: 0.1 behind the frame clock at scale 0.5 is 0.2 real
        // seconds behind. Scale 0 has no such mapping, so the old values stay.
        const double unscaled = m_DynamicTime.unscaledTime
            + (m_FixedTime.currentTime - m_DynamicTime.currentTime) / static_cast<double>(m_TimeScale);
        m_FixedTime.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedTime.unscaledTime);
        m_FixedTime.unscaledTime = unscaled;
    }

    ++m_FixedStepsThisFrame;
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_ForceFixedStep = false;
    return true;
}

bool TimeManager::HasPendingFixedStep() const
{
    // Leaves the per-frame step limit out of account, so it can be true when AdvanceFixedStep
    // would drop the backlog and return false.
    return m_FixedTime.currentTime + static_cast<double>(m_FixedTime.deltaTime) <= m_DynamicTime.currentTime || m_ForceFixedStep;
}

void TimeManager::RestartClocks(bool playing)
{
    m_DynamicTime.currentTime = 0.0;
    m_DynamicTime.previousTime = 0.0;
    m_DynamicTime.unscaledTime = 0.0;
    if (playing)
    {
        m_DynamicTime.deltaTime = kFirstFrameDeltaTime;
        m_DynamicTime.unscaledDeltaTime = kFirstFrameDeltaTime;
        m_DynamicTime.inverseDeltaTime = 1.0f / kFirstFrameDeltaTime;
    }
    else
    {
        m_DynamicTime.deltaTime = 0.0f;
        m_DynamicTime.inverseDeltaTime = 0.0f;
    }
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.currentTime = 0.0;
    m_FixedTime.previousTime = 0.0;
    m_FixedTime.unscaledTime = 0.0;
    m_FixedTime.unscaledDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;

    // The first AdvanceFrame after this only counts and updates unscaled time; the second advances
    // by 0.02 times the scale, keeping start-up time out of game time.
    m_SkipNextFrame = true;
    m_FirstFrameAfterReset = true;
    m_ForceFixedStep = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_FixedStepsThisFrame = 0;

    m_StartupZero = gRawClock();
    m_ClockOffset = m_StartupZero;
    m_SceneLoadOffset = 0.0;

    // Last, so listeners see the finished reset. The constructor comes through here too.
    GetGlobalCallbacks().timeManagerReset.Invoke();
}

void TimeManager::MarkSceneLoaded()
{
    // Game time runs on; only the origin moves. A load at 42 stores -42, so at 45 the time since
    // load is 3.
    m_SceneLoadOffset = -m_DynamicTime.currentTime;
    m_SkipNextFrame = true;
    m_FirstFrameAfterReset = true;
}

void TimeManager::MarkPauseChanged()
{
    // The next advance becomes the fixed first-frame step, so the length of the pause stays out of
    // game time, though not out of unscaled time.
    m_FirstFrameAfterReset = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale < 0.0f)
    {
        ErrorString(FormatString(kTimeScaleOutOfRangeFormat, 0.0).c_str());
        return;
    }
    m_TimeScale = scale;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the raw clock on each call, so it moves within a frame, unlike the unscaled time.
    return gRawClock() - m_StartupZero;
}

TimeManager& GetTimeManager()
{
    // Call only once the managers are loaded; GetTimeManagerPtr is the form that can be tested for
    // null.
    return *GetTimeManagerPtr();
}

TimeManager* GetTimeManagerPtr()
{
    return dynamic_object_cast<TimeManager>(GetGlobalManager(kTimeManagerIndex));
}
