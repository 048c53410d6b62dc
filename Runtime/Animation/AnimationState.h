#pragma once
// The play head of one clip inside a legacy Animation: the clip, its name, time, weight, layer, wrap mode and
// the enabled (playing) flag, with the handle of the managed wrapper scripts hold.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class AnimationState
{
public:
    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // The game clock's current time that states start from; 0 while no clock runs.
    static double CurrentGlobalTime();

    // A fresh state of the clip (by instance ID) at the given global time: not playing, weight 0, time 0,
    // layer 0, speed 1.
    void Init(const core::string& name, int32_t clipID, int32_t wrapMode, double globalTime);
    // Not playing, rewound to 0; the weight stays.
    void Stop();
    // Enabling a stopped state restarts its clock at the current global time.
    void SetEnabled(bool enabled);

    // The wrapper's handle record is the state's first field, so a wrapper's native pointer names both.
    GCHandleRecord& GetScriptingHandle() { return m_ScriptingHandle; }
    const core::string& GetName() const { return m_Name; }
    int32_t GetClip() const { return m_Clip; }
    bool IsEnabled() const { return m_Enabled; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    double GetTime() const { return m_Time; }
    void SetTime(double time) { m_Time = time; }
    int32_t GetLayer() const { return m_Layer; }
    void SetLayer(int32_t layer) { m_Layer = layer; }
    float GetSpeed() const { return m_Speed; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    float GetFadeLength() const { return m_FadeLength; }
    void SetFadeLength(float length) { m_FadeLength = length; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }

private:
    GCHandleRecord m_ScriptingHandle;
    float m_Weight = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_FadeLength = 0.0f;
    int32_t m_WrapMode = 0;
    int32_t m_Clip = 0;
    bool m_Enabled = false;
    core::string m_Name{kMemAnimation};
};
