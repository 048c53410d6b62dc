// The animation module's plain types the engine makes or reads by class: the state record handed to state-machine
// behaviours, the marker of behaviours shared between animators, and the animation output's handle value.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Playables.h"
#include "Zorbel/Corlib/Attribute.h"

namespace Managed::OrvanEngine {

struct AnimatorStateInfo {
    ZORBEL_STRUCT(AnimatorStateInfo)
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;
};

// The clip that fired an event, with its weight; the clip is 0 once it no longer exists.
struct AnimatorClipInfo {
    ZORBEL_STRUCT(AnimatorClipInfo)
    int32_t m_ClipInstanceID;
    float m_Weight;
};

class SharedBetweenAnimatorsAttribute final : public System::Attribute {
    ZORBEL_CLASS(SharedBetweenAnimatorsAttribute, System::Attribute)
};

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Animations {

struct AnimationPlayableOutput {
    ZORBEL_STRUCT(AnimationPlayableOutput)
    Playables::PlayableOutputHandle m_Handle;
    Playables::PlayableOutputHandle GetHandle() const { return m_Handle; }
};

}  // namespace Managed::OrvanEngine::Animations
