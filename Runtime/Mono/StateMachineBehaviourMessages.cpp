/*
 * Delivers animation state messages to the managed behaviours of a controller and gives the
 * animation layer its way to clone and destroy those behaviours. Both sends pack their arguments
 * once and go through one dispatcher, which finds the behaviours by path hash and layer and calls
 * the method held in the slot for the message. Methods pass a parameter type filter named at slot
 * installation, so the dispatcher itself compares no types. Slots and services are installed and
 * removed separately, and a send finds no method to call for a slot that holds none.
 */
#include "Runtime/Mono/StateMachineBehaviourMessages.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Zorbel/Api.h"

namespace
{
// An unknown message ID is reported as a scripting warning.
constexpr int kUnknownMessageMode = kScriptingWarning;

// Gives -1 for an ID outside the seven messages; Dispatch reports that instead of using it as a
// slot.
int MethodSlotOf(int32_t messageID)
{
    switch (messageID)
    {
    case kOnStateEnter: return kSlotOnStateEnter;
    case kOnStateExit: return kSlotOnStateExit;
    case kOnStateUpdate: return kSlotOnStateUpdate;
    case kOnStateMove: return kSlotOnStateMove;
    case kOnStateIK: return kSlotOnStateIK;
    case kOnStateMachineEnter: return kSlotOnStateMachineEnter;
    case kOnStateMachineExit: return kSlotOnStateMachineExit;
    default: return -1;
    }
}

// Filled once per send and shared by all behaviours called in it. stateMessage tells which of
// stateInfo and pathHash carries the value; the other keeps its default.
struct PreparedArguments
{
    ScriptingObjectRef animator = nullptr;
    AnimatorStateInfo stateInfo;
    uint32_t pathHash = 0;
    int32_t layer = 0;
    bool stateMessage = false;
};

// Null when the messenger's owner cannot be found; the message is still sent, with a null
// animator.
ScriptingObjectRef SmbOwnerWrapper(const StateMachineBehaviourMessenger& messenger)
{
    Animator* owner = messenger.GetOwner();
    return owner != nullptr ? WrapperForObject(owner) : nullptr;
}

// Walks the behaviours registered under the key and calls them one after the other. No sender or
// no range for the key means false with nothing called.
bool Dispatch(const StateMachineBehaviourMessenger& messenger, const StateMachineBehaviourKey& key, PreparedArguments& arguments,
    int32_t messageID)
{
    IStateMachineBehaviourSender* sender = messenger.sender;
    if (sender == nullptr)
        return false;
    const StateMachineBehaviourVectorDescription& description = sender->GetBehaviourVectorDescription();
    const StateMachineBehaviourRange* range = description.Find(key);
    if (range == nullptr)
        return false;
    bool anyCalled = false;
    // The range selects entries of description.indices, and those entries are positions in the
    // sender's behaviour list. With start 2 and count 3, entries 2, 3 and 4 are read; if indices
    // holds only 4 entries, the walk ends after entry 3.
    for (uint32_t i = range->start; i < range->start + range->count && i < description.indices.size(); ++i)
    {
        // The previous behaviour's script may have made the sender invalid, so this is asked
        // before touching its list again.
        if (!sender->IsSenderValid())
            break;
        // Read again for every behaviour: a called behaviour may change what the sender holds.
        const dynamic_array<int32_t>& behaviours = sender->GetStateMachineBehaviourIDs();
        const uint32_t index = description.indices[i];
        // The list may have become shorter than the description expects; such a position is
        // skipped and the walk goes on.
        if (index >= behaviours.size())
            continue;
        // Skips IDs that no longer resolve to a script behaviour, behaviours without a managed
        // instance, and disabled ones.
        auto* behaviour = dynamic_object_cast<MonoBehaviour>(InstanceIdToObject(behaviours[index]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int slot = MethodSlotOf(messageID);
        // Tested after the checks above, so an unknown ID is reported once per live, enabled
        // behaviour and not at all when there is none.
        if (slot < 0)
        {
            DebugStringToFile(FormatString("Unknow Message ID: %x", static_cast<unsigned>(messageID)).c_str(), __FILE__, __LINE__,
                kUnknownMessageMode, messenger.GetOwner() != nullptr ? messenger.ownerInstanceID : 0);
            continue;
        }
        // Null when the slot holds no method for this class, for instance because the filter
        // turned it down.
        ScriptingMethodPtr method = behaviour->GetMethod(slot);
        if (method == nullptr)
            continue;
        ManagedCall call;
        InitManagedCallOnObject(call, behaviour->GetInstance(), method);
        call.contextInstanceID = behaviour->GetInstanceID();
        ManagedCallAddObject(call, arguments.animator);
        if (arguments.stateMessage)
            ManagedCallAddValueRef(call, &arguments.stateInfo);
        else
            ManagedCallAddInt(call, static_cast<int32_t>(arguments.pathHash));
        ManagedCallAddInt(call, arguments.layer);
        const int32_t parameters = zorbel::MethodParamCount(method);
        PlayableHandle playable = messenger.controllerPlayable;
        if ((arguments.stateMessage && parameters == 4) || (!arguments.stateMessage && parameters == 3))
            ManagedCallAddValueRef(call, &playable);
        // The exception is caught per behaviour, so one that throws does not keep the following
        // ones from being called; it just does not count towards the result.
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedCall(call, &exception);
        anyCalled = anyCalled || exception == nullptr;
    }
    return anyCalled;
}
}

namespace
{
// Demands the exact class: a parameter declared as a base class, or passed by reference, does not
// fit. A class that was not found (null) fits nothing.
bool ParameterIs(ScriptingMethodPtr method, int32_t index, ScriptingClassPtr klass)
{
    const zorbel::Type* type = zorbel::MethodParamType(method, index);
    return klass != nullptr && type != nullptr && !zorbel::IsByRef(type) && zorbel::TypeClass(type) == klass;
}

// A method taking all of a message's arguments (the controller playable last) must have their types; one taking
// another count gets the leading arguments only (the rest of its parameters zeros and nulls), and those must have
// their types too, else the call would hand a parameter an object of another type.
ScriptingMethodPtr KeepIfArgumentsFit(ScriptingMethodPtr method, const ScriptingClassPtr* types, int32_t fullCount)
{
    // With fullCount 4, a method of 4 parameters has all 4 checked, one of 3 or of 6 has its first
    // 3 checked, and one of none is kept without a check.
    const int32_t count = zorbel::MethodParamCount(method);
    const int32_t passed = count == fullCount ? fullCount : std::min(count, fullCount - 1);
    for (int32_t i = 0; i < passed; ++i)
        if (!ParameterIs(method, i, types[i]))
            return nullptr;
    return method;
}

// The types stand in the order in which Dispatch adds the arguments of a state message; change
// both together, since the call itself does not compare types.
ScriptingMethodPtr KeepStateMessage(ScriptingMethodPtr method, ScriptingClassPtr, MonoScript*, ScriptingManager& manager)
{
    const AnimationScriptingClasses& animation = GetAnimationScriptingClasses();
    const ScriptingClassPtr types[] = {animation.animator, animation.animatorStateInfo, manager.GetCommonClasses().int32,
        animation.animatorControllerPlayable};
    return KeepIfArgumentsFit(method, types, 4);
}

ScriptingMethodPtr KeepStateMachineMessage(ScriptingMethodPtr method, ScriptingClassPtr, MonoScript*, ScriptingManager& manager)
{
    const AnimationScriptingClasses& animation = GetAnimationScriptingClasses();
    const ScriptingClassPtr types[] = {animation.animator, manager.GetCommonClasses().int32, animation.animatorControllerPlayable};
    return KeepIfArgumentsFit(method, types, 3);
}
}

// Ties each slot to a method name and a filter. The last two messages carry a path hash where the
// others carry an AnimatorStateInfo, hence their own filter.
void InstallStateMachineBehaviourSlots()
{
    SetScriptMethodSlot(kSlotOnStateEnter, &KeepStateMessage, "OnStateEnter");
    SetScriptMethodSlot(kSlotOnStateExit, &KeepStateMessage, "OnStateExit");
    SetScriptMethodSlot(kSlotOnStateUpdate, &KeepStateMessage, "OnStateUpdate");
    SetScriptMethodSlot(kSlotOnStateMove, &KeepStateMessage, "OnStateMove");
    SetScriptMethodSlot(kSlotOnStateIK, &KeepStateMessage, "OnStateIK");
    SetScriptMethodSlot(kSlotOnStateMachineEnter, &KeepStateMachineMessage, "OnStateMachineEnter");
    SetScriptMethodSlot(kSlotOnStateMachineExit, &KeepStateMachineMessage, "OnStateMachineExit");
}

void RemoveStateMachineBehaviourSlots()
{
    // Relies on the seven slots being consecutive, from kSlotOnStateEnter to
    // kSlotOnStateMachineExit; another slot numbered in between would be cleared too.
    for (int slot = kSlotOnStateEnter; slot <= kSlotOnStateMachineExit; ++slot)
        SetScriptMethodSlot(slot, nullptr, nullptr);
}

// The behaviours are looked up by the state's full path hash and the layer. The managed calls get
// the address of the local copy of stateInfo, not of the caller's.
bool SendStateMessage(const StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& stateInfo, int32_t layer, int32_t messageID)
{
    PreparedArguments arguments;
    arguments.animator = SmbOwnerWrapper(messenger);
    arguments.stateInfo = stateInfo;
    arguments.layer = layer;
    arguments.stateMessage = true;
    return Dispatch(messenger, StateMachineBehaviourKey{static_cast<uint32_t>(stateInfo.fullPathHash), layer}, arguments, messageID);
}

// The path hash serves twice, as lookup key and as message argument. stateMessage stays false,
// which makes Dispatch pass the hash.
bool SendStateMachineMessage(const StateMachineBehaviourMessenger& messenger, uint32_t stateMachinePathHash, int32_t layer,
    int32_t messageID)
{
    PreparedArguments arguments;
    arguments.animator = SmbOwnerWrapper(messenger);
    arguments.pathHash = stateMachinePathHash;
    arguments.layer = layer;
    return Dispatch(messenger, StateMachineBehaviourKey{stateMachinePathHash, layer}, arguments, messageID);
}

// The same two conditions under which Dispatch goes on sending.
bool IsMessengerSending(const StateMachineBehaviourMessenger& messenger)
{
    return messenger.sender != nullptr && messenger.sender->IsSenderValid();
}

namespace
{
// Hidden and never saved: an Animator's own copy of a controller's behaviour.
constexpr uint32_t kAnimatorBehaviourCloneHideFlags = 61;

// Null also for a behaviour that exists without its managed instance.
MonoBehaviour* LiveScriptBehaviour(int32_t instanceID)
{
    auto* behaviour = dynamic_object_cast<MonoBehaviour>(InstanceIdToObject(instanceID));
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

// A behaviour without a script cache counts as not shared, so it gets cloned per Animator.
bool IsSharedBetweenAnimators(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->isSharedBetweenAnimators != 0;
}

// Returns the ID the Animator should use: the given one when the behaviour is shared or not live,
// a new clone's otherwise, and 0 when cloning failed. A clone is given back through
// DestroyAnimatorBehaviourInstance.
int32_t BehaviourInstanceForAnimator(int32_t behaviourID, char* className, size_t classNameSize)
{
    MonoBehaviour* behaviour = LiveScriptBehaviour(behaviourID);
    if (behaviour == nullptr)
        return behaviourID;
    const MonoScriptCache* cache = behaviour->GetScriptCache();
    // Written before the shared test, so shared behaviours report their class name as well. A long
    // name is cut to the buffer and stays terminated; for a behaviour that is not live the buffer
    // is left untouched.
    if (className != nullptr && classNameSize > 0)
        std::snprintf(className, classNameSize, "%s", cache != nullptr && cache->klass != nullptr ? zorbel::ClassName(cache->klass) : "");
    if (IsSharedBetweenAnimators(*behaviour))
        return behaviourID;
    Object* clone = CloneObject(*behaviour);
    if (clone == nullptr)
        return 0;
    clone->SetHideFlags(kAnimatorBehaviourCloneHideFlags);
    return clone->GetInstanceID();
}

// Repeats the shared test made at creation: a shared behaviour was handed out under its own ID and
// other Animators may still use it.
void DestroyAnimatorBehaviourInstance(int32_t instanceID)
{
    MonoBehaviour* behaviour = LiveScriptBehaviour(instanceID);
    if (behaviour != nullptr && !IsSharedBetweenAnimators(*behaviour))
        DestroyObjectChecked(behaviour, false);
}

// Filled by position, so the order must match the fields of StateMachineBehaviourServices. It is
// static because the animation layer is given its address.
const StateMachineBehaviourServices kScriptStateMachineBehaviourServices{
    &BehaviourInstanceForAnimator,
    &DestroyAnimatorBehaviourInstance,
    &SendStateMessage,
    &SendStateMachineMessage,
};
}

void InstallStateMachineBehaviourServices()
{
    SetStateMachineBehaviourServices(&kScriptStateMachineBehaviourServices);
}

// Clears the services only while they are still these, so a table installed later by someone else
// stays in place.
void RemoveStateMachineBehaviourServices()
{
    if (GetStateMachineBehaviourServices() == &kScriptStateMachineBehaviourServices)
        SetStateMachineBehaviourServices(nullptr);
}
