/*
 * Forwards each managed time query to the loaded manager by passing a TimeManager getter to
 * ReadLoadedTimeManager, which looks the manager up again on every call. Times the manager keeps
 * as double are narrowed to float here, so beyond 16384 seconds neighbouring values lie about
 * 0.002 apart. GetTimeInternalCalls publishes the functions as a name table.
 */
#include "Runtime/PlayerLoop/TimeBindings.h"

#include "Runtime/PlayerLoop/TimeManager.h"

float Time_Get_Time()
{
    return static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetCurrentTime));
}

float Time_Get_DeltaTime()
{
    return ReadLoadedTimeManager(&TimeManager::GetDeltaTime);
}

float Time_Get_FixedTime()
{
    // Reads the fixed clock itself, whereas Time_Get_Time reads the active clock and so equals
    // this only while a fixed step is current.
    return static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetFixedTime));
}

float Time_Get_UnscaledTime()
{
    return static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetUnscaledTime));
}

float Time_Get_UnscaledDeltaTime()
{
    return ReadLoadedTimeManager(&TimeManager::GetUnscaledDeltaTime);
}

float Time_Get_FixedDeltaTime()
{
    return ReadLoadedTimeManager(&TimeManager::GetFixedDeltaTime);
}

float Time_Get_TimeScale()
{
    return ReadLoadedTimeManager(&TimeManager::GetTimeScale);
}

void Time_Set_TimeScale(float value)
{
    // A negative value is refused inside SetTimeScale, and the earlier scale stays in force.
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int32_t Time_Get_FrameCount()
{
    return ReadLoadedTimeManager(&TimeManager::GetFrameCount);
}

float Time_Get_RealtimeSinceStartup()
{
    return static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetRealtimeSinceStartup));
}

const TimeInternalCall* GetTimeInternalCalls(size_t& count)
{
    // Static, so the returned pointer outlives the call. The signatures are erased, so a caller
    // must cast each entry back to its exact type.
    static const TimeInternalCall calls[] = {
        {"OrvanEngine.Time::get_time", reinterpret_cast<const void*>(&Time_Get_Time)},
        {"OrvanEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_Get_DeltaTime)},
        {"OrvanEngine.Time::get_fixedTime", reinterpret_cast<const void*>(&Time_Get_FixedTime)},
        {"OrvanEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&Time_Get_UnscaledTime)},
        {"OrvanEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&Time_Get_UnscaledDeltaTime)},
        {"OrvanEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_Get_FixedDeltaTime)},
        {"OrvanEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_Get_TimeScale)},
        {"OrvanEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_Set_TimeScale)},
        {"OrvanEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_Get_FrameCount)},
        {"OrvanEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_Get_RealtimeSinceStartup)},
    };
    count = sizeof(calls) / sizeof(calls[0]);
    return calls;
}
