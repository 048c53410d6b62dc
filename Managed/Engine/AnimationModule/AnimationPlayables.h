// The animation module's typed playables: each wraps one handle. The type-testing ones refuse a valid handle of
// another playable type; the controller playable takes its handle once.
#pragma once
#include "Managed/Engine/CoreModule/Playables.h"

namespace Managed::OrvanEngine::Animations {

using Playables::PlayableHandle;

// Shared by the wrappers: the stored handle, its getter and equality.
#define ORVAN_PLAYABLE_HANDLE_MEMBERS(Name)                                                           \
    PlayableHandle m_Handle;                                                                         \
    PlayableHandle GetHandle() const { return m_Handle; }                                            \
    bool Equals(Name other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }

// A valid handle of another playable type raises InvalidCastException; an invalid one is stored as is.
template<class Self>
Self MakeTypeTested(PlayableHandle handle, const char* message) {
    if (handle.IsValid() && !handle.IsPlayableOfType<Self>()) RaisePlayableCast(message);
    Self made{};
    made.m_Handle = handle;
    return made;
}

#define ORVAN_TYPE_TESTED_PLAYABLE(Name)                                                                   \
    struct Name {                                                                                          \
        ZORBEL_STRUCT(Name)                                                                                \
        ORVAN_PLAYABLE_HANDLE_MEMBERS(Name)                                                                \
        static constexpr const char* kCastMessage = "Can't set handle: the playable is not an " #Name "."; \
        void ctor(PlayableHandle handle) { *this = MakeTypeTested<Name>(handle, kCastMessage); }        \
        static Name get_Null();                                                                            \
    };                                                                                                     \
    static_assert(sizeof(Name) == 16);

ORVAN_TYPE_TESTED_PLAYABLE(AnimationLayerMixerPlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationMixerPlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationMotionXToDeltaPlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationOffsetPlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationPosePlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationRemoveScalePlayable)
ORVAN_TYPE_TESTED_PLAYABLE(AnimationScriptPlayable)
#undef ORVAN_TYPE_TESTED_PLAYABLE

// Made by the engine only: no constructor from a handle, no null value.
struct AnimationClipPlayable {
    ZORBEL_STRUCT(AnimationClipPlayable)
    ORVAN_PLAYABLE_HANDLE_MEMBERS(AnimationClipPlayable)
};

struct AnimatorControllerPlayable {
    ZORBEL_STRUCT(AnimatorControllerPlayable)
    ORVAN_PLAYABLE_HANDLE_MEMBERS(AnimatorControllerPlayable)
    static constexpr const char* kCastMessage = "Can't set handle: the playable is not an AnimatorControllerPlayable.";
    static constexpr const char* kAlreadySetMessage = "Cannot call SetHandle on an AnimatorControllerPlayable that already has a valid handle.";
    void ctor(PlayableHandle handle) {
        m_Handle = PlayableHandle::get_Null();
        SetHandle(handle);
    }
    // Raises when a valid handle is already held, even the same one; nothing is stored when it raises.
    void SetHandle(PlayableHandle handle);
    static AnimatorControllerPlayable get_Null();
};

}  // namespace Managed::OrvanEngine::Animations
