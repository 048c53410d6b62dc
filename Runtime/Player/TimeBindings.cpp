/*
 * Answers scripts' questions about time by reading the TimeManager, and lists each function beside
 * its managed name in one table. The manager is looked up afresh on every call, so no pointer to
 * it is kept here. Without a manager the getters answer zero and the setter does nothing.
 */
#include "Runtime/Player/TimeBindings.h"

#include "Runtime/Player/TimeManager.h"

// The result is a float, so its steps coarsen as the time grows: near 100000 seconds neighbouring
// values are about 0.0078 apart.
float Time_Get_Time()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetCurrentTime()) : 0.0f;
}

float Time_Get_DeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float Time_Get_FixedTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetFixedTime()) : 0.0f;
}

float Time_Get_UnscaledTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetUnscaledTime()) : 0.0f;
}

float Time_Get_UnscaledDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;
}

float Time_Get_FixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
}

// Answers 0 rather than 1 without a manager, so a caller cannot tell a missing manager from a
// scale of 0.
float Time_Get_TimeScale()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetTimeScale() : 0.0f;
}

// The value is handed on unchecked; any limit on it is the manager's to apply.
void Time_Set_TimeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int32_t Time_Get_FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float Time_Get_RealtimeSinceStartup()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetRealtimeSinceStartup()) : 0.0f;
}

// The table is static, so the returned pointer stays valid after the call and the caller must not
// free it.
const TimeInternalCall* GetTimeInternalCalls(size_t& count)
{
    // Each function is stored as an untyped address, so the compiler cannot check a row against
    // its managed declaration: name, return type and parameters must be kept matching by hand.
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
    // Rows, not bytes; taken from the array itself, so an added row is counted without another
    // edit.
    count = sizeof(calls) / sizeof(calls[0]);
    return calls;
}
