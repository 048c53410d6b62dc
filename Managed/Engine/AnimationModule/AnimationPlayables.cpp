/*
 * Builds the null values of the playable wrappers, guards the controller playable's handle and
 * publishes the wrappers to the runtime. Each get_Null feeds the null handle through the wrapper's
 * own ctor, so null values take the same path as real ones. A macro writes get_Null and the class
 * table for the types that have both, and the register function adds them to the image being
 * built.
 */
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine::Animations {

namespace {

template<class T>
T NullOf() {
    T made{};
    // T{} only zeroes the struct; ctor is an ordinary method and has to be called by hand.
    made.ctor(PlayableHandle::get_Null());
    return made;
}

}  // namespace

void AnimatorControllerPlayable::SetHandle(PlayableHandle handle) {
    if (m_Handle.IsValid()) zorbel::RaiseInvalidOperation(kAlreadySetMessage);
    // Only valid handles are type-tested, so an invalid one is stored and a later SetHandle can
    // still succeed.
    if (handle.IsValid() && !handle.IsPlayableOfType<AnimatorControllerPlayable>()) RaisePlayableCast(kCastMessage);
    m_Handle = handle;
}

// The value is built on the first call and returned by copy, so callers can't alter the shared
// one.
#define ORVAN_PLAYABLE_DEFINITIONS(Name)                                                      \
    Name Name::get_Null() {                                                                   \
        static const Name value = NullOf<Name>();                                             \
        return value;                                                                         \
    }                                                                                         \
    ZORBEL_STRUCT_BEGIN(Name, "OrvanEngine.Animations", #Name, AnimationModuleImage)          \
        ZORBEL_FIELD(m_Handle, zorbel::kPrivate)                                              \
        ZORBEL_METHOD(GetHandle, zorbel::kPublic)                                             \
    ZORBEL_CLASS_END()

// AnimationClipPlayable stays out of this list because it declares no get_Null.
ORVAN_PLAYABLE_DEFINITIONS(AnimationLayerMixerPlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationMixerPlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationMotionXToDeltaPlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationOffsetPlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationPosePlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationRemoveScalePlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimationScriptPlayable)
ORVAN_PLAYABLE_DEFINITIONS(AnimatorControllerPlayable)
#undef ORVAN_PLAYABLE_DEFINITIONS

ZORBEL_STRUCT_BEGIN(AnimationClipPlayable, "OrvanEngine.Animations", "AnimationClipPlayable", AnimationModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
    ZORBEL_METHOD(GetHandle, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAnimationPlayables(zorbel::ImageBuilder& b) {
    b.Add<AnimationClipPlayable>();
    b.Add<AnimationLayerMixerPlayable>();
    b.Add<AnimationMixerPlayable>();
    b.Add<AnimationMotionXToDeltaPlayable>();
    b.Add<AnimationOffsetPlayable>();
    b.Add<AnimationPosePlayable>();
    b.Add<AnimationRemoveScalePlayable>();
    b.Add<AnimatorControllerPlayable>();
    b.Add<AnimationScriptPlayable>();
}

}  // namespace Managed::OrvanEngine::Animations
