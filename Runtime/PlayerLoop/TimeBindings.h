#pragma once
// The native side of the managed Time class's internal calls. They read the active clock of the
// loaded time manager; before one is loaded they read 0 (and setting the scale does nothing).
#include <cstddef>
#include <cstdint>

float Time_Get_Time();
float Time_Get_DeltaTime();
float Time_Get_FixedTime();
float Time_Get_UnscaledTime();
float Time_Get_UnscaledDeltaTime();
float Time_Get_FixedDeltaTime();
float Time_Get_TimeScale();
void Time_Set_TimeScale(float value);
int32_t Time_Get_FrameCount();
float Time_Get_RealtimeSinceStartup();

struct TimeInternalCall
{
    const char* fullName;
    const void* function;
};
// The ten calls under their managed names, for the internal-call registration.
const TimeInternalCall* GetTimeInternalCalls(size_t& count);
