/*
 * Calls methods of script components by name, later through the delayed-call manager or at once
 * with one argument, and delivers messages to them. A delayed call owns a copy of the name and
 * ends in InvokeMethodByNameCallback; the cancel and query functions find it by the behaviour's
 * instance ID, that callback and the name. Calls with a value go through CallMethodWithArgument,
 * which converts simple numbers itself and leaves other mismatches to a managed helper. Engine
 * messages skip the name lookup: ScriptMessageHandler takes the method from the script's cache by
 * message index and unpacks the argument by its type.
 */
#include "Runtime/Mono/ScriptInvoke.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MethodByNameCache.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/IPhysics2D.h"

namespace
{
constexpr uint32_t kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;

// These are element type codes of the CLI metadata standard, compared with what
// zorbel::ElementType reads from a type, so the numbers must not change.
enum ElementType : int32_t
{
    kElementBoolean = 2,
    kElementI4 = 8,
    kElementR4 = 12,
    kElementR8 = 13,
    kElementString = 14,
    kElementValueType = 17,
    kElementClass = 18,
    kElementObject = 28,
};

// A queued call outlives the caller's string, so it gets its own copy; FreeName releases it under
// the same memory label. Null stays null.
char* CopyName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(ORVAN_MALLOC(kMemScriptManager, size));
    std::memcpy(copy, name, size);
    return copy;
}

void FreeName(void* name)
{
    ORVAN_FREE(kMemScriptManager, name);
}

// Compares the text, since each queued call holds its own copy and the pointers differ. A null on
// either side matches nothing.
bool SameName(void* userData, void* matchData)
{
    return userData != nullptr && matchData != nullptr && std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(matchData)) == 0;
}

bool AnyName(void*, void*)
{
    return true;
}

int32_t ValueElementType(ScriptingObjectRef value)
{
    return zorbel::ElementType(zorbel::ClassType(GetObjectClass(value)));
}

// Float to int32 truncates toward zero; values the integer cannot hold saturate instead of being undefined.
int32_t TruncateToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    // Otherwise 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The storage a converted value is passed from.
union ConvertedValue
{
    int32_t i4;
    float r4;
    double r8;
};

// Adds the value as the call's one argument when the parameter takes it directly; false otherwise.
bool AddDirectArgument(ManagedCall& call, ScriptingMethodPtr method, ScriptingObjectRef value, ConvertedValue& converted)
{
    // Expects a value that is not null and a method with exactly one parameter;
    // CallMethodWithArgument sees to both.
    const zorbel::Type* parameter = zorbel::MethodParamType(method, 0);
    const int32_t wanted = zorbel::ElementType(parameter);
    const int32_t given = ValueElementType(value);
    // The range also covers the codes between the named ones, such as char and the other integer
    // sizes. Those are passed when the types are equal, but conversion is offered only among int,
    // float and double.
    if (wanted >= kElementBoolean && wanted <= kElementR8)
    {
        if (given == wanted)
        {
            ManagedCallAddValueRef(call, UnboxValue(value));
            return true;
        }
        const void* raw = UnboxValue(value);
        if (wanted == kElementR8 && (given == kElementR4 || given == kElementI4))
            converted.r8 = given == kElementR4 ? static_cast<double>(*static_cast<const float*>(raw)) : *static_cast<const int32_t*>(raw);
        else if (wanted == kElementR4 && (given == kElementR8 || given == kElementI4))
            converted.r4 = given == kElementR8 ? static_cast<float>(*static_cast<const double*>(raw))
                                               : static_cast<float>(*static_cast<const int32_t*>(raw));
        else if (wanted == kElementI4 && (given == kElementR8 || given == kElementR4))
            converted.i4 = TruncateToInt(given == kElementR8 ? *static_cast<const double*>(raw) : *static_cast<const float*>(raw));
        else
            return false;
        // The storage belongs to the caller, so the address stays valid until the call is made. A
        // boxed double 2.9 for an int parameter is passed as 2; an int for a bool parameter was
        // refused above.
        ManagedCallAddValueRef(call, &converted);
        return true;
    }
    ScriptingClassPtr parameterClass = zorbel::TypeClass(parameter);
    ScriptingClassPtr valueClass = GetObjectClass(value);
    switch (wanted)
    {
        case kElementString:
            if (given != kElementString)
                return false;
            ManagedCallAddObject(call, value);
            return true;
        case kElementObject:
            ManagedCallAddObject(call, value);
            return true;
        // A struct must be of exactly the parameter's class, as its raw contents are passed.
        case kElementValueType:
            if (valueClass != parameterClass)
                return false;
            ManagedCallAddValueRef(call, UnboxValue(value));
            return true;
        case kElementClass:
            if (valueClass != parameterClass && !IsSubclassOf(valueClass, parameterClass))
                return false;
            ManagedCallAddObject(call, value);
            return true;
        default:
            return false;
    }
}

void LogWrongArgumentCount(MonoBehaviour& behaviour, ScriptingMethodPtr method, bool withValue, int count)
{
    const char* name = zorbel::MethodName(method);
    core::string text = FormatString("Failed to call function %s of class %s\n", name, GetClassName(behaviour.GetClass()));
    text += withValue ? FormatString("Calling function %s with 1 parameter but the function requires %d.", name, count)
                      : FormatString("Calling function %s with no parameters but the function requires %d.", name, count);
    ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
}

// Starts a coroutine from what a handler returned, when it is declared to return an enumerator.
void StartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingObjectRef result)
{
    // Calling a C# iterator method only creates the enumerator; its body starts to run with the
    // first step in CreateCoroutine.
    if (result == nullptr || !MethodReturnsEnumerator(method, GetScriptingManager()))
        return;
    Coroutine* coroutine = nullptr;
    CreateCoroutine(behaviour, result, method, &coroutine);
}
}

void InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate)
{
    GetDelayedCallManager().CallDelayed(&InvokeMethodByNameCallback, behaviour.GetInstanceID(), CopyName(name), &FreeName,
        kInvokeMode, time, repeatRate);
}

int InvokeMethodByNameCallback(Object* object, void* name)
{
    if (object == nullptr || name == nullptr)
        return 1;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*object);
    if (behaviour.GetInstance() != nullptr)
        behaviour.CallMethodByName(static_cast<const char*>(name));
    return 1;
}

void CancelInvoke(MonoBehaviour& behaviour, const char* name)
{
    // Without a manager there is nothing to cancel. The const_cast only serves the void*
    // parameter; SameName does not write to the text.
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeMethodByNameCallback, &SameName, const_cast<char*>(name));
}

void CancelInvokeAll(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeMethodByNameCallback, &AnyName, nullptr);
}

// Uses the same key as CancelInvoke, so it asks about the very calls that CancelInvoke would
// remove.
bool IsInvoking(MonoBehaviour& behaviour, const char* name)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr();
    return delayedCalls != nullptr &&
        delayedCalls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeMethodByNameCallback, &SameName, const_cast<char*>(name));
}

bool IsInvokingAll(MonoBehaviour& behaviour)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr();
    return delayedCalls != nullptr && delayedCalls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeMethodByNameCallback, &AnyName, nullptr);
}

ScriptingMethodPtr FindMethodByNameCached(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // Tells a cached miss from a name not looked up yet. A null method is stored as well, so a
    // missing handler is not searched for again while its entry lasts.
    bool found = false;
    ScriptingMethodPtr method = LookupMethodByName(klass, name, found);
    if (found)
        return method;
    method = FindMethodInHierarchy(klass, name, kSearchInstanceMethodsOnly);
    StoreMethodByName(klass, name, method);
    return method;
}

ScriptingObjectRef CallMethodWithArgument(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingObjectRef value,
    ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    const int count = zorbel::MethodParamCount(method);
    ManagedCall call;
    InitManagedCallOnObject(call, behaviour.GetInstance(), method);
    call.contextInstanceID = behaviour.GetInstanceID();
    // The exception is handed back through the parameter instead of being logged by the call, so
    // the caller has to deal with it.
    call.logExceptions = 0;
    // A null value counts as no argument. This test comes first, so a method with two parameters
    // called with null is reported as called with no parameters.
    if (count > 0 && value == nullptr)
    {
        LogWrongArgumentCount(behaviour, method, false, count);
        return nullptr;
    }
    if (count > 1)
    {
        LogWrongArgumentCount(behaviour, method, true, count);
        return nullptr;
    }
    ConvertedValue converted{};
    // A method without parameters is called even if a value was given; the value is dropped.
    if (count == 0 || AddDirectArgument(call, method, value, converted))
        return InvokeManagedCall(call, exception);

    // The value does not fit and has no conversion above, so the managed helper gets the object,
    // the method's name and the value and makes the call by name.
    ManagedCall byName;
    InitManagedCall(byName, GetCoreScriptingClasses().setupCoroutine_InvokeMember);
    ManagedCallAddObject(byName, behaviour.GetInstance());
    ManagedCallAddString(byName, zorbel::MethodName(method));
    ManagedCallAddObject(byName, value);
    byName.contextInstanceID = behaviour.GetInstanceID();
    byName.logExceptions = 0;
    return InvokeManagedCall(byName, exception);
}

// Calls the named method on the object's script components and tells whether at least one had it.
// The unnamed last parameter is ignored.
bool SendScriptMessage(GameObject& gameObject, const char* name, ScriptingObjectRef value, int)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // Only a warning: the message is still sent.
    if ((GetRestrictedCallbackFlags() & kNoSendMessage) != 0)
        WarningStringObject("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", gameObject.GetInstanceID());
    // Taken now, because after a handler has run the object may no longer exist to be asked.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    const TypeDescriptor* scriptType = GetClassType(kClassRow_MonoBehaviour);
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvan::Component& component = gameObject.GetComponentAt(i);
        if (!component.GetTypeDescriptor()->IsDerivedFrom(scriptType))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindMethodByNameCached(behaviour.GetClass(), name);
        if (method == nullptr)
            continue;
        behaviour.CallMethodOrStartCoroutine(method, value);
        received = true;
        // The handler may have destroyed the game object. Only the address is compared, without
        // reading the object, and the loop stops before it would touch its components again.
        if (InstanceIdToObject(gameObjectID) != &gameObject)
            return true;
    }
    return received;
}

void ScriptMessageHandler(Object* object, int messageIndex, MessageData& data)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*object);
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    if (behaviour.IsStateMachineBehaviour() || behaviour.GetInstance() == nullptr || cache == nullptr)
        return;
    // Message methods sit in the cache behind the fixed script method slots, so message 0 is at
    // index kScriptMethodSlotCount. Null means the script has no such handler.
    ScriptingMethodPtr method = cache->GetMethod(kScriptMethodSlotCount + messageIndex);
    if (method == nullptr)
        return;
    const MessageIdentifier* message = GetMessageIdentifier(messageIndex);
    // A disabled behaviour still gets the message unless the message's options rule it out.
    if (!behaviour.GetEnabled() && message != nullptr && (message->options & MessageIdentifier::kDontSendToDisabled) != 0)
        return;

    ManagedCall call;
    InitManagedCallOnObject(call, behaviour.GetInstance(), method);
    call.contextInstanceID = behaviour.GetInstanceID();
    const TypeDescriptor* type = data.type;
    if (type == GetMessageParameterType(kParameterType_int))
        ManagedCallAddInt(call, static_cast<int32_t>(data.data));
    else if (type == GetMessageParameterType(kParameterType_float))
    {
        // The field holds the bits of the float, not its number. The bits 0x3F800000 copied give
        // 1.0, while a cast from the integer would give 1065353216.
        float value = 0.0f;
        std::memcpy(&value, &data.data, sizeof(value));
        ManagedCallAddFloat(call, value);
    }
    else if (type == GetMessageParameterType(kParameterType_bool))
        ManagedCallAddBool(call, static_cast<int32_t>(data.data) != 0);
    else if (type == GetMessageParameterType(kParameterType_Collision2D))
    {
        // The 2D physics module builds the collision object from the pair it sends.
        IPhysics2D* physics = GetPhysics2DInterface();
        // Without the module or the pair the handler still runs, with null as its collision.
        const auto* pair = reinterpret_cast<const ContactPair2D*>(data.data);
        ManagedCallAddObject(call, physics != nullptr && pair != nullptr ? physics->CreateScriptCollision(*pair) : nullptr);
    }
    else if (type == GetMessageParameterType(kParameterType_Collision))
    {
        // The 3D physics module builds the collision object from the report it sends.
        IPhysics* physics = GetPhysicsInterface();
        ManagedCallAddObject(call, physics != nullptr ? physics->MakeManagedCollision(reinterpret_cast<const void*>(data.data)) : nullptr);
    }
    else if (type == GetMessageParameterType(kParameterType_MonoObject))
    {
        // Managed objects come in extra rather than data. A null value, or a method without
        // parameters, skips the check; otherwise the value must be of the parameter's class or
        // derived from it, or the handler is not called.
        ScriptingObjectRef value = reinterpret_cast<ScriptingObjectRef>(data.extra);
        if (zorbel::MethodParamCount(method) > 0 && value != nullptr)
        {
            ScriptingClassPtr parameterClass = zorbel::TypeClass(zorbel::MethodParamType(method, 0));
            ScriptingClassPtr valueClass = GetObjectClass(value);
            if (valueClass != parameterClass && !IsSubclassOf(valueClass, parameterClass))
            {
                const core::string text = FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                    zorbel::MethodName(method), GetClassName(parameterClass), GetClassName(valueClass));
                ErrorStringObject(text.c_str(), behaviour.GetInstanceID());
                return;
            }
        }
        ManagedCallAddObject(call, value);
    }
    else if (type != nullptr && type != GetMessageParameterType(kParameterType_void))
        ManagedCallAddObject(call, WrapperForObject(reinterpret_cast<Object*>(data.data)));
    // A handler without parameter takes no argument.
    if (zorbel::MethodParamCount(method) == 0)
        ClearManagedCallArgs(call);

    ScriptingExceptionPtr exception = nullptr;
    // A handler may itself be a coroutine; after an exception its result is not used to start one.
    ScriptingObjectRef result = InvokeManagedCall(call, &exception);
    if (exception == nullptr)
        StartCoroutineFromResult(behaviour, method, result);
}

// Answers from the same cache slot that ScriptMessageHandler uses. The enabled state is not
// considered here; the handler tests it when the message arrives.
bool ScriptCanHandleMessage(Object* object, int messageIndex, MessageData&)
{
    const MonoBehaviour& behaviour = static_cast<const MonoBehaviour&>(*object);
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return behaviour.GetInstance() != nullptr && cache != nullptr && cache->GetMethod(kScriptMethodSlotCount + messageIndex) != nullptr;
}
