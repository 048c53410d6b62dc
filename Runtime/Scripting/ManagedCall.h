#pragma once
// How native code calls one managed method: a stack record with the method, the target and up to 12 typed
// arguments, run by InvokeManagedCall, which captures a managed exception, logs it against the object the call
// was made for and, with the fatal-exception flag set, ends the process through the runtime's report.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

inline constexpr int kManagedCallMaxArguments = 12;

enum ManagedCallArgumentKind : int32_t
{
    kManagedArgBool = 0,
    kManagedArgInt = 1,
    kManagedArgFloat = 2,
    kManagedArgValue64 = 3,
    kManagedArgString = 4,
    kManagedArgObject = 5,
    kManagedArgValueRef = 6,
    kManagedArgArray = 7,
    kManagedArgEnum = 8,
    kManagedArgInt64 = 9,
    kManagedArgIntPtr = 10,
    kManagedArgId64 = 11,
    kManagedArgOutRef = 12,
};

struct ManagedCall
{
    uint64_t values[kManagedCallMaxArguments];
    // Handed to the runtime: the address of a value slot for value kinds, the reference itself otherwise.
    void* arguments[kManagedCallMaxArguments];
    int32_t kinds[kManagedCallMaxArguments];
    int32_t argumentCount;
    ScriptingMethodPtr method;
    ScriptingObjectRef target;      // this of a reference-type instance method; null for static methods
    void* targetValue;              // this of a value-type instance method, used when target is null
    int32_t contextInstanceID;      // the engine object the call is made for, for the log
    uint8_t logExceptions;

    ManagedCall() = default;
    // Copies the arguments (value pointers re-aimed at the copy's own slots) and the call's other fields.
    ManagedCall(const ManagedCall& other);
    ManagedCall& operator=(const ManagedCall& other);
};

void InitManagedCall(ManagedCall& call, ScriptingMethodPtr method);
void InitManagedCallOnObject(ManagedCall& call, ScriptingObjectRef target, ScriptingMethodPtr method);
// The method of that name in the target's class (any parameter count); it may be null.
void InitManagedCallByName(ManagedCall& call, ScriptingObjectRef target, const char* methodName);
void InitStaticManagedCallByName(ManagedCall& call, ScriptingClassPtr klass, const char* methodName);
void ClearManagedCallArgs(ManagedCall& call);
void CopyManagedCallArgs(ManagedCall& destination, const ManagedCall& source);

// A thirteenth argument is refused with an error and not stored.
void ManagedCallAddBool(ManagedCall& call, bool value);
void ManagedCallAddInt(ManagedCall& call, int32_t value);
void ManagedCallAddFloat(ManagedCall& call, float value);
void ManagedCallAddString(ManagedCall& call, const char* utf8);
void ManagedCallAddManagedString(ManagedCall& call, ScriptingStringPtr string);
void ManagedCallAddObject(ManagedCall& call, ScriptingObjectRef object);
void ManagedCallAddValueRef(ManagedCall& call, void* address);
void ManagedCallAddArray(ManagedCall& call, ScriptingArrayPtr array);
void ManagedCallAddEnum(ManagedCall& call, int32_t value);
void ManagedCallAddInt64(ManagedCall& call, int64_t value);
void ManagedCallAddIntPtr(ManagedCall& call, intptr_t value);
void ManagedCallAddId64(ManagedCall& call, uint64_t value);
// The address of a reference variable the method writes to.
void ManagedCallAddOutRef(ManagedCall& call, ScriptingObjectRef* variable);

// The result (boxed for value results) or null; *exception is always written.
ScriptingObjectRef InvokeManagedCall(ManagedCall& call, ScriptingExceptionPtr* exception);
// What InvokeManagedCall does for a record on a reference-type target (or none) with exceptions logged, for
// callers on per-frame paths that hold the argument list themselves instead of preparing a record: a reference
// argument is the reference, a value argument the address of its value.
ScriptingObjectRef InvokeManagedMethod(ScriptingMethodPtr method, ScriptingObjectRef target, void** arguments,
    int32_t argumentCount, int32_t contextInstanceID, ScriptingExceptionPtr* exception);
ScriptingObjectRef InvokeManagedMethodWithoutArguments(ScriptingMethodPtr method, ScriptingObjectRef target,
    int32_t contextInstanceID, ScriptingExceptionPtr* exception);
// What every call above does with a managed exception: logs it against the engine object the call was made for,
// then, with the fatal-exception flag set, ends the process through the runtime's report.
void HandleManagedCallException(ScriptingExceptionPtr exception, int32_t contextInstanceID);
// InvokeManagedMethodWithoutArguments for per-frame callers that need neither the result nor the exception: the
// runtime hands an exception straight to the handler above, so nothing is checked after the call.
inline void CallManagedMethodWithoutArguments(ScriptingMethodPtr method, ScriptingObjectRef target,
    int32_t contextInstanceID)
{
    zorbel::CallWithoutArguments(method, target, &HandleManagedCallException, contextInstanceID);
}
// InvokeManagedMethodWithoutArguments for a method answering an object: the exception, handled as above, shows only
// as 'raised' (the result is then null).
inline ScriptingObjectRef CallManagedMethodForObject(ScriptingMethodPtr method, ScriptingObjectRef target,
    int32_t contextInstanceID, bool& raised)
{
    return zorbel::CallForObject(method, target, &HandleManagedCallException, contextInstanceID, raised);
}
// InvokeManagedMethod for a static method without result taking an object and a pointer-sized value; answers
// whether an exception was raised (and handled as above).
inline bool CallManagedMethodWithObjectAndWord(ScriptingMethodPtr method, ScriptingObjectRef object, intptr_t word,
    int32_t contextInstanceID)
{
    return zorbel::CallWithObjectAndWord(method, object, word, &HandleManagedCallException, contextInstanceID);
}
// False, after "Failed to call function because it was null", for a null method; else whether the argument count
// equals the method's parameter count.
bool IsManagedCallValid(const ManagedCall& call);
// IsManagedCallValid for a call about to run: a call whose argument count differs from the method's
// is refused with a warning naming the method and both counts (once per method and counts).
bool IsManagedCallRunnable(const ManagedCall& call);
void TrimManagedCallArgs(ManagedCall& call);
// Runs the call when IsManagedCallRunnable lets it.
ScriptingObjectRef InvokeIfValid(ManagedCall& call, ScriptingExceptionPtr* exception = nullptr);
bool InvokeManagedCallBool(ManagedCall& call, ScriptingExceptionPtr* exception);
int32_t InvokeManagedCallInt(ManagedCall& call, ScriptingExceptionPtr* exception);

// Posts the exception with its texts as an exception log entry for the instance ID; a prefix goes right before
// the message.
void LogManagedException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix, bool forwardToCallbacks);
