#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Objects/GameClock.h"

AnimationState::AnimationState() = default;

double AnimationState::CurrentGlobalTime()
{
    const GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetCurrentTime() : 0.0;
}

// A wrapper that scripts still hold outlives the state: its native pointer is cleared, so it names nothing.
AnimationState::~AnimationState()
{
    if (ScriptingObjectPtr wrapper = GetGCHandleRecordTarget(m_ScriptingHandle))
    {
        if (ScriptingHandleProvider* provider = GetScriptingHandleProvider())
            provider->SetCachedPtr(wrapper, nullptr);
    }
    if (m_ScriptingHandle.handle != -1)
        ReleaseGCHandle(m_ScriptingHandle);
}

void AnimationState::Init(const core::string& name, int32_t clipID, int32_t wrapMode, double globalTime)
{
    m_Clip = clipID;
    m_Name = name;
    m_Weight = 0.0f;
    m_Time = 0.0;
    m_FadeLength = 0.0f;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_Enabled = false;
    m_WrapMode = wrapMode;
}

void AnimationState::Stop()
{
    m_Enabled = false;
    m_Time = 0.0;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !m_Enabled)
        m_LastGlobalTime = CurrentGlobalTime();
    m_Enabled = enabled;
}
