/*
 * Delivers an animation event to the scripts of a GameObject by calling the managed method the
 * event names. FireAnimationEvent collects the scripts' instance IDs, finds the method on each
 * script's class and hands over to CallEventFunction, which picks the argument from the class of
 * the method's single parameter, invokes it and starts a coroutine when it returns an enumerator.
 * A method with an unsuitable signature is logged against the script and not called. The state,
 * state info and clip info travel inside the event record during each call, where
 * FillManagedAnimationEvent reads them if the method wants the whole event.
 */
#include "Runtime/Mono/AnimationEventDispatch.h"

#include <cstring>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/AnimationBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Scripting/ScriptingClassProxy.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Zorbel/Api.h"

extern ScriptingClassProxy gAnimationEventProxy;

namespace
{
const char kWrongSignatureMessage[] =
    "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: "
    "string, float, int, enum, Object and AnimationEvent.";

// The engine's managed event class, known by its full name: the proxy holds it only once the engine's
// assemblies are open as the player opens them.
bool IsManagedEventClass(ScriptingClassPtr klass)
{
    if (klass == gAnimationEventProxy.GetClass())
        return true;
    return std::strcmp(GetClassName(klass), "AnimationEvent") == 0 && std::strcmp(GetClassNamespace(klass), "OrvanEngine") == 0;
}

void LogWrongSignature(MonoBehaviour& behaviour, ScriptingMethodPtr method)
{
    ErrorStringObject(FormatString(kWrongSignatureMessage, zorbel::MethodName(method), GetClassName(behaviour.GetClass())).c_str(),
        behaviour.GetInstanceID());
}

// Copies the raw bytes of value to the field's offset inside the managed object, so T must have
// the size and layout of the managed field. A name the class lacks is skipped without a report.
template<class T>
void WriteField(ScriptingObjectRef object, ScriptingClassPtr klass, const char* name, const T& value)
{
    ScriptingFieldPtr field = zorbel::FieldFromName(klass, name);
    if (field == nullptr)
        return;
    std::memcpy(reinterpret_cast<char*>(object) + zorbel::FieldOffset(field), &value, sizeof(T));
}

// The managed class an object stands for as an argument: a script's own class, else its engine type's.
ScriptingClassPtr ManagedClassOf(Object* object, ScriptingObjectRef wrapper)
{
    if (auto* behaviour = dynamic_object_cast<MonoBehaviour>(object))
        return behaviour->GetClass();
    return wrapper != nullptr ? zorbel::ObjectClass(wrapper) : nullptr;
}

// An ID that no longer resolves gives null. A script is passed as its own managed instance, any
// other object through its wrapper.
ScriptingObjectRef ObjectArgument(int32_t instanceID)
{
    Object* object = InstanceIdToObject(instanceID);
    if (object == nullptr)
        return nullptr;
    if (auto* behaviour = dynamic_object_cast<MonoBehaviour>(object))
        return behaviour->GetInstance();
    return WrapperForObject(object);
}

enum class ArgumentChoice
{
    kNone,
    kFloat,
    kInt,
    kString,
    kEvent,
    kObject,
    kRefused,
};

// Which argument a one-parameter event function receives, by its parameter's class.
ArgumentChoice ChooseArgument(ScriptingClassPtr parameter, const AnimationEvent& event, ScriptingObjectRef& objectArgument)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (parameter == nullptr)
        return ArgumentChoice::kRefused;
    // The common classes are compared by identity, so only the exact types match: a double or long
    // parameter ends as refused.
    if (parameter == common.floatSingle)
        return ArgumentChoice::kFloat;
    if (parameter == common.int32)
        return ArgumentChoice::kInt;
    if (parameter == common.string)
        return ArgumentChoice::kString;
    if (IsManagedEventClass(parameter))
        return ArgumentChoice::kEvent;
    ScriptingClassPtr engineObject = gObjectProxy.GetClass();
    if (engineObject != nullptr && (parameter == engineObject || zorbel::IsSubclassOf(parameter, engineObject, false)))
    {
        objectArgument = ObjectArgument(event.objectReferenceParameter);
        Object* referenced = InstanceIdToObject(event.objectReferenceParameter);
        ScriptingClassPtr referencedClass = ManagedClassOf(referenced, objectArgument);
        // A null argument is accepted for any engine object parameter, and testing it first keeps
        // a null class out of IsSubclassOf. Otherwise the object's class must be the parameter's
        // or derive from it: a Derived object fits a Base parameter, but a Base object does not
        // fit a Derived one.
        if (objectArgument == nullptr || referencedClass == parameter || zorbel::IsSubclassOf(referencedClass, parameter, false))
            return ArgumentChoice::kObject;
        // Cleared so that a mismatched object is not left in the caller's variable. An engine
        // object class is no enum, so the choice then ends as refused.
        objectArgument = nullptr;
    }
    // Tested after the exact classes; an enum parameter receives the event's integer as its value.
    if (zorbel::ClassIsEnum(parameter))
        return ArgumentChoice::kInt;
    return ArgumentChoice::kRefused;
}

void CallEventFunction(MonoBehaviour& behaviour, ScriptingMethodPtr method, const AnimationEvent& event)
{
    ManagedCall call;
    InitManagedCallOnObject(call, behaviour.GetInstance(), method);
    call.contextInstanceID = behaviour.GetInstanceID();
    const int32_t parameters = zorbel::MethodParamCount(method);
    if (parameters > 1)
    {
        LogWrongSignature(behaviour, method);
        return;
    }
    if (parameters == 1)
    {
        ScriptingObjectRef objectArgument = nullptr;
        ScriptingClassPtr parameter = zorbel::TypeClass(zorbel::MethodParamType(method, 0));
        switch (ChooseArgument(parameter, event, objectArgument))
        {
        case ArgumentChoice::kFloat: ManagedCallAddFloat(call, event.floatParameter); break;
        case ArgumentChoice::kInt: ManagedCallAddInt(call, event.intParameter); break;
        case ArgumentChoice::kString: ManagedCallAddString(call, event.data.c_str()); break;
        // The event object is created from the parameter's own class, so it matches the method's
        // signature even while the proxy holds no class.
        case ArgumentChoice::kEvent: ManagedCallAddObject(call, FillManagedAnimationEvent(event, parameter)); break;
        case ArgumentChoice::kObject: ManagedCallAddObject(call, objectArgument); break;
        case ArgumentChoice::kNone: break;
        case ArgumentChoice::kRefused: LogWrongSignature(behaviour, method); return;
        }
    }
    // Components may not be destroyed immediately from inside an event function.
    const int previousFlags = SetRestrictedCallbackFlags(kNoImmediateDestruction);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = InvokeManagedCall(call, &exception);
    // The previous flags return before a coroutine is created, so the restriction set here covers
    // the invocation alone, and a nested event call hands its outer call back the flags it had.
    SetRestrictedCallbackFlags(previousFlags);
    // Calling an iterator method only produces the enumerator; its body runs once a coroutine
    // steps through it. After an exception the result is not used.
    if (exception == nullptr && result != nullptr && MethodReturnsEnumerator(method, GetScriptingManager()))
    {
        Coroutine* coroutine = nullptr;
        CreateCoroutine(behaviour, result, method, &coroutine);
    }
}
}

ScriptingObjectRef FillManagedAnimationEvent(const AnimationEvent& event, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        klass = gAnimationEventProxy.GetClass();
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectRef managed = zorbel::ObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    WriteField(managed, klass, "m_Time", event.time);
    WriteField(managed, klass, "m_FunctionName", NewManagedString(event.functionName.c_str()));
    WriteField(managed, klass, "m_StringParameter", NewManagedString(event.data.c_str()));
    WriteField(managed, klass, "m_ObjectReferenceParameter", ObjectArgument(event.objectReferenceParameter));
    WriteField(managed, klass, "m_FloatParameter", event.floatParameter);
    WriteField(managed, klass, "m_IntParameter", event.intParameter);
    WriteField(managed, klass, "m_MessageOptions", event.messageOptions);
    // The legacy state is tested first: an event carrying both sources gets 1, although
    // m_StateSender and m_AnimatorStateInfo are then both filled below. With neither source the
    // value is 0.
    const int32_t source = event.sourceAnimationState != nullptr ? 1 : (event.sourceStateInfo != nullptr ? 2 : 0);
    WriteField(managed, klass, "m_Source", source);
    if (event.sourceAnimationState != nullptr)
        WriteField(managed, klass, "m_StateSender", GetAnimationStateWrapper(*event.sourceAnimationState));
    if (event.sourceStateInfo != nullptr)
        WriteField(managed, klass, "m_AnimatorStateInfo", *event.sourceStateInfo);
    if (event.sourceClipInfo != nullptr)
    {
        // Works on a copy, so replacing the ID of a clip that no longer resolves by 0 leaves the
        // caller's record unchanged.
        AnimatorClipInfo clip = *event.sourceClipInfo;
        if (InstanceIdToObject(clip.clipInstanceID) == nullptr)
            clip.clipInstanceID = 0;
        WriteField(managed, klass, "m_AnimatorClipInfo", clip);
    }
    return managed;
}

bool FireAnimationEvent(AnimationEvent& event, Orvan::Component& component, AnimationState* state, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // A called function may add, remove or destroy components: the scripts are collected first and each is
    // looked up again by its instance ID before its call.
    const TypeDescriptor* scriptType = GetClassType(kClassRow_MonoBehaviour);
    dynamic_array<int32_t> scripts(kMemTempAlloc);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvan::Component& candidate = gameObject->GetComponentAt(i);
        if (candidate.GetTypeDescriptor()->IsDerivedFrom(scriptType))
            scripts.push_back(candidate.GetInstanceID());
    }
    for (int32_t instanceID : scripts)
    {
        auto* behaviour = dynamic_object_cast<MonoBehaviour>(InstanceIdToObject(instanceID));
        // A script destroyed by an earlier call, or one without a managed instance, is passed
        // over; the remaining scripts still get the event.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindMethodByNameCached(behaviour->GetClass(), event.functionName.c_str());
        if (method == nullptr)
            continue;
        // The source pointers are set just for the call and cleared after it, so the event keeps
        // no pointers to the caller's state once this function returns.
        event.sourceAnimationState = state;
        event.sourceStateInfo = stateInfo;
        event.sourceClipInfo = clipInfo;
        CallEventFunction(*behaviour, method, event);
        event.sourceAnimationState = nullptr;
        event.sourceStateInfo = nullptr;
        event.sourceClipInfo = nullptr;
    }
    // Also true when no script had the function: it says that the GameObject was active when the
    // event fired, not that anything was called.
    return true;
}
