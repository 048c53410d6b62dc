#include "Runtime/Scripting/ManagedCall.h"

#include <cstring>

#include "Runtime/Core/GccOptimize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
bool IsValueKind(int32_t kind)
{
    switch (kind)
    {
        case kManagedArgBool:
        case kManagedArgInt:
        case kManagedArgFloat:
        case kManagedArgValue64:
        case kManagedArgEnum:
        case kManagedArgInt64:
        case kManagedArgIntPtr:
        case kManagedArgId64:
            return true;
        default:
            return false;
    }
}

// The record is fixed in size: an argument past the last slot would write outside it.
bool HasRoom(const ManagedCall& call)
{
    if (call.argumentCount < kManagedCallMaxArguments)
        return true;
    ErrorString("Too many arguments for a managed call");
    return false;
}

template<class T>
void PushValue(ManagedCall& call, int32_t kind, T value)
{
    if (!HasRoom(call))
        return;
    int i = call.argumentCount++;
    call.values[i] = 0;
    std::memcpy(&call.values[i], &value, sizeof(T));
    call.arguments[i] = &call.values[i];
    call.kinds[i] = kind;
}

void PushPointer(ManagedCall& call, int32_t kind, void* pointer)
{
    if (!HasRoom(call))
        return;
    int i = call.argumentCount++;
    call.values[i] = 0;
    call.arguments[i] = pointer;
    call.kinds[i] = kind;
}

void CopyCallFields(ManagedCall& destination, const ManagedCall& source)
{
    destination.method = source.method;
    destination.target = source.target;
    destination.targetValue = source.targetValue;
    destination.contextInstanceID = source.contextInstanceID;
    destination.logExceptions = source.logExceptions;
}
}

ManagedCall::ManagedCall(const ManagedCall& other)
{
    ClearManagedCallArgs(*this);
    CopyManagedCallArgs(*this, other);
    CopyCallFields(*this, other);
}

ManagedCall& ManagedCall::operator=(const ManagedCall& other)
{
    if (this == &other)
        return *this;
    CopyManagedCallArgs(*this, other);
    CopyCallFields(*this, other);
    return *this;
}

// Every managed call clears its record first: plain vector stores, because the compiler's string
// instruction for a block this small costs more than the call it prepares.
ORVAN_GCC_OPTIMIZE("no-tree-loop-distribute-patterns") void ClearManagedCallArgs(ManagedCall& call)
{
    for (int i = 0; i < kManagedCallMaxArguments; ++i)
    {
        call.values[i] = 0;
        call.arguments[i] = nullptr;
        call.kinds[i] = 0;
    }
    call.argumentCount = 0;
}

void CopyManagedCallArgs(ManagedCall& destination, const ManagedCall& source)
{
    ClearManagedCallArgs(destination);
    destination.argumentCount = source.argumentCount;
    for (int i = 0; i < source.argumentCount; ++i)
    {
        destination.kinds[i] = source.kinds[i];
        if (IsValueKind(source.kinds[i]))
        {
            destination.values[i] = source.values[i];
            if (source.kinds[i] == kManagedArgBool)
                destination.values[i] = (source.values[i] & 0xff) != 0 ? 1 : 0;
            destination.arguments[i] = &destination.values[i];
        }
        else
        {
            destination.arguments[i] = source.arguments[i];
        }
    }
}

void InitManagedCall(ManagedCall& call, ScriptingMethodPtr method)
{
    ClearManagedCallArgs(call);
    call.method = method;
    call.target = nullptr;
    call.targetValue = nullptr;
    call.contextInstanceID = 0;
    call.logExceptions = 1;
}

void InitManagedCallOnObject(ManagedCall& call, ScriptingObjectRef target, ScriptingMethodPtr method)
{
    InitManagedCall(call, method);
    call.target = target;
}

void InitManagedCallByName(ManagedCall& call, ScriptingObjectRef target, const char* methodName)
{
    ScriptingClassPtr klass = target ? GetObjectClass(target) : nullptr;
    InitManagedCallOnObject(call, target, FindScriptingMethodByName(klass, methodName));
}

void InitStaticManagedCallByName(ManagedCall& call, ScriptingClassPtr klass, const char* methodName)
{
    InitManagedCall(call, FindScriptingMethodByName(klass, methodName));
}

void ManagedCallAddBool(ManagedCall& call, bool value) { PushValue<uint8_t>(call, kManagedArgBool, value ? 1 : 0); }
void ManagedCallAddInt(ManagedCall& call, int32_t value) { PushValue(call, kManagedArgInt, value); }
void ManagedCallAddFloat(ManagedCall& call, float value) { PushValue(call, kManagedArgFloat, value); }
void ManagedCallAddEnum(ManagedCall& call, int32_t value) { PushValue(call, kManagedArgEnum, value); }
void ManagedCallAddInt64(ManagedCall& call, int64_t value) { PushValue(call, kManagedArgInt64, value); }
void ManagedCallAddIntPtr(ManagedCall& call, intptr_t value) { PushValue(call, kManagedArgIntPtr, value); }
void ManagedCallAddId64(ManagedCall& call, uint64_t value) { PushValue(call, kManagedArgId64, value); }
void ManagedCallAddString(ManagedCall& call, const char* utf8) { PushPointer(call, kManagedArgString, NewManagedString(utf8)); }
void ManagedCallAddManagedString(ManagedCall& call, ScriptingStringPtr string) { PushPointer(call, kManagedArgString, string); }
void ManagedCallAddObject(ManagedCall& call, ScriptingObjectRef object) { PushPointer(call, kManagedArgObject, object); }
void ManagedCallAddValueRef(ManagedCall& call, void* address) { PushPointer(call, kManagedArgValueRef, address); }
void ManagedCallAddArray(ManagedCall& call, ScriptingArrayPtr array) { PushPointer(call, kManagedArgArray, array); }
void ManagedCallAddOutRef(ManagedCall& call, ScriptingObjectRef* variable) { PushPointer(call, kManagedArgOutRef, variable); }

namespace
{
[[gnu::noinline]] void AfterManagedException(ScriptingExceptionPtr exception, bool log, int32_t contextInstanceID)
{
    if (log)
        LogManagedException(exception, contextInstanceID, nullptr, true);
    if (IsFatalExceptionFlagSet())
        zorbel::ReportUnhandled(exception);
}
}

ScriptingObjectRef InvokeManagedCall(ManagedCall& call, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    void* self = call.target ? static_cast<void*>(call.target) : call.targetValue;
    ScriptingObjectRef result = zorbel::Invoke(call.method, self, call.arguments, exception, call.argumentCount);
    if (*exception == nullptr)
        return result;
    AfterManagedException(*exception, call.logExceptions == 1, call.contextInstanceID);
    return nullptr;
}

ScriptingObjectRef InvokeManagedMethod(ScriptingMethodPtr method, ScriptingObjectRef target, void** arguments,
    int32_t argumentCount, int32_t contextInstanceID, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectRef result = zorbel::Invoke(method, target, arguments, exception, argumentCount);
    if (*exception == nullptr)
        return result;
    AfterManagedException(*exception, true, contextInstanceID);
    return nullptr;
}

void HandleManagedCallException(ScriptingExceptionPtr exception, int32_t contextInstanceID)
{
    AfterManagedException(exception, true, contextInstanceID);
}

ScriptingObjectRef InvokeManagedMethodWithoutArguments(ScriptingMethodPtr method, ScriptingObjectRef target,
    int32_t contextInstanceID, ScriptingExceptionPtr* exception)
{
    ScriptingObjectRef result = zorbel::InvokeWithoutArguments(method, target, exception);
    if (*exception == nullptr)
        return result;
    AfterManagedException(*exception, true, contextInstanceID);
    return nullptr;
}

bool IsManagedCallValid(const ManagedCall& call)
{
    if (call.method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    return call.argumentCount == zorbel::MethodParamCount(call.method);
}

bool IsManagedCallRunnable(const ManagedCall& call)
{
    if (IsManagedCallValid(call))
        return true;
    if (call.method == nullptr)
        return false;
    // A refused call would otherwise vanish without a trace: say which one and why.
    const zorbel::Class* owner = zorbel::MethodClass(call.method);
    const char* space = owner != nullptr ? zorbel::ClassNamespace(owner) : "";
    const char* name = owner != nullptr ? zorbel::ClassName(owner) : "";
    LogMessageOnce(FormatString("The managed call %s%s%s::%s was not made: the method takes %d arguments and the call passes %d.",
                       space != nullptr ? space : "", space != nullptr && space[0] != 0 ? "." : "", name != nullptr ? name : "",
                       zorbel::MethodName(call.method), zorbel::MethodParamCount(call.method), call.argumentCount),
        kScriptingWarning, 0);
    return false;
}

void TrimManagedCallArgs(ManagedCall& call)
{
    int count = zorbel::MethodParamCount(call.method);
    if (call.argumentCount > count)
        call.argumentCount = count;
}

ScriptingObjectRef InvokeIfValid(ManagedCall& call, ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr local = nullptr;
    ScriptingExceptionPtr* slot = exception ? exception : &local;
    *slot = nullptr;
    if (!IsManagedCallRunnable(call))
        return nullptr;
    return InvokeManagedCall(call, slot);
}

bool InvokeManagedCallBool(ManagedCall& call, ScriptingExceptionPtr* exception)
{
    ScriptingObjectRef result = InvokeManagedCall(call, exception);
    if (*exception != nullptr || result == nullptr)
        return false;
    return *static_cast<const uint8_t*>(UnboxValue(result)) != 0;
}

int32_t InvokeManagedCallInt(ManagedCall& call, ScriptingExceptionPtr* exception)
{
    ScriptingObjectRef result = InvokeManagedCall(call, exception);
    if (*exception != nullptr || result == nullptr)
        return 0;
    int32_t value;
    std::memcpy(&value, UnboxValue(result), sizeof(value));
    return value;
}

void LogManagedException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix, bool forwardToCallbacks)
{
    ManagedExceptionText text;
    LogEntry entry;
    entry.errorNum = 0;
    entry.line = -1;
    entry.mode = kStacktraceIsPostprocessed | kScriptingException | kScriptingError;
    entry.instanceID = instanceID;
    entry.identifier = 0;
    entry.forwardToCallbacks = forwardToCallbacks;
    core::string message(kMemString);
    core::string className(kMemString);
    if (ExtractExceptionText(exception, text))
    {
        if (prefix != nullptr)
            message = prefix;
        message += text.message;
        className = GetClassName(GetObjectClass(exception));
        entry.processedStackTrace = text.stackTrace.c_str();
        entry.stackTrace = text.rawStackTrace.c_str();
        entry.file = text.file.c_str();
        entry.line = text.line;
    }
    entry.message = message.c_str();
    entry.exceptionClassName = className.c_str();
    PostLogEntry(&entry);
}
