#pragma once
// The clocks of the time manager that the object model and the shader module read (delayed calls
// count on them; shaders animate with them; legacy animation states start from them). The time manager installs itself as the clock;
// without one every clock reads 0.
#include <cstdint>

class GameClock
{
public:
    virtual ~GameClock() = default;
    // Implementations override every member; the base gives the answers of no clock: every clock reads 0.
    virtual double GetFixedTime() const { return 0; }
    virtual double GetFrameTime() const { return 0; }
    // The fixed-step time while a fixed step runs, the frame time otherwise.
    virtual double GetCurrentTime() const { return 0; }
    virtual int32_t GetFrameCount() const { return 0; }
    // The current time counted from the last scene load.
    virtual double GetTimeSinceSceneLoad() const { return 0; }
    virtual float GetDeltaTime() const { return 0; }
    virtual float GetSmoothDeltaTime() const { return 0; }
};

void SetGameClock(GameClock* clock);
GameClock* GetGameClock();
