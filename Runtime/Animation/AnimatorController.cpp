/*
 * Runs the life of an animator controller in memory. Loading fills the constant and its tables,
 * AwakeAfterLoad then merges the bindings of the clips, and the accessors hand out what is held.
 * Constant and bindings both live in m_Allocator, so they go together when it is released.
 * Messages about clips are passed on to the controller's users, and CleanupBeforeDestroy tells
 * listeners before the memory goes.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"

ORVAN_IMPLEMENT_CLASS(AnimatorController, &AnimatorController::InitializeClass, nullptr, nullptr)

namespace animator_controller_detail
{
// A clip the controller plays changed or went away: whoever plays the controller rebuilds.
void HandleControllerClipChanged(Object* receiver, int, MessageData&)
{
    SendMessageToControllerUsers(static_cast<AnimatorController&>(*receiver), kOnDidModifyAnimatorController);
}

// Listener arguments: the constant is about to go (0), the controller itself goes (1, the base's).
constexpr int kConstantGoingEvent = 0;
}

void AnimatorController::InitializeClass()
{
    using animator_controller_detail::HandleControllerClipChanged;
    const TypeDescriptor* type = GetClassTypeStatic();
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidModifyMotion, &HandleControllerClipChanged, nullptr);
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidDeleteMotion, &HandleControllerClipChanged, nullptr);
}

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_AnimationClips(kMemDynamicArray)
    , m_Allocator(kAllocatorBlockSize, label)
    , m_StateMachineBehaviours(kMemDynamicArray)
{
}

AnimatorController::~AnimatorController()
{
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.indices.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.ranges.clear_dealloc();
    m_TOS.clear();
    ForgetConstant();
    m_AnimationClips.clear_dealloc();
}

// Both pointers lead into m_Allocator, so they are cleared before its memory is released as a
// whole. m_ControllerSize stays as it was; the transfer code sets it to 0 itself after calling
// this.
void AnimatorController::ForgetConstant()
{
    m_ClipSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Release();
}

void AnimatorController::CleanupBeforeDestroy()
{
    // Has to come first: while listeners react, the constant and the bindings are still in memory.
    GetInvalidationCallbacks().Notify(animator_controller_detail::kConstantGoingEvent);
    m_ClipSetBindings = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Release();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.ranges.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.indices.clear_dealloc();
    m_MultiThreadedStateMachine = true;
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    // Bindings that already exist are kept, and without a constant there is nothing to bind.
    if (m_ClipSetBindings != nullptr || m_Controller == nullptr)
        return;
    UpdateControllerClipLinks();
    const dynamic_array<int32_t>& ids = GetAnimationClipIDs();
    // Taken from m_Allocator, so there is no separate destroy call: releasing the allocator takes
    // the bindings along with the constant.
    m_ClipSetBindings = CreateClipSetBindingsFromIDs(ids.data(), ids.size(), m_Allocator);
}

stridel::ControllerConstant* AnimatorController::GetControllerConstant(bool)
{
    // The build flag has no effect here, since the constant is either loaded or set from outside;
    // null means there is none.
    return m_Controller;
}

const dynamic_array<int32_t>& AnimatorController::GetAnimationClipIDs()
{
    GetControllerConstant(true);
    return m_AnimationClips;
}

core::string AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : core::string();
}

dynamic_array<int32_t> AnimatorController::CopyAnimationClipIDs()
{
    dynamic_array<int32_t> copy(m_AnimationClips.get_memory_label());
    copy.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return copy;
}

void AnimatorController::SetControllerConstant(stridel::ControllerConstant* constant, uint32_t size)
{
    // The old bindings went with the old constant; with null here the next AwakeAfterLoad merges
    // them anew.
    m_ClipSetBindings = nullptr;
    m_Controller = constant;
    m_ControllerSize = size;
}

void AnimatorController::SetAnimationClipIDs(const dynamic_array<int32_t>& clips)
{
    m_AnimationClips.assign(clips.begin(), clips.end());
}

void AnimatorController::SetStringForID(uint32_t id, const char* text)
{
    // A later call replaces the text of the same identifier, whereas reading stored entries keeps
    // the first one.
    m_TOS[id] = core::string(text);
}
