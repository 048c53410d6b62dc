#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
// Formats into the fixed message buffer; longer texts are cut.
struct ExceptionMessage
{
    char text[kExceptionMessageBufferSize];

    void Format(const char* format, va_list args) { std::vsnprintf(text, sizeof(text), format, args); }
};

ScriptingExceptionPtr CreateSystem(const char* className, const char* message)
{
    return zorbel::NewException(zorbel::CorlibImage(), "System", className, message);
}

ScriptingImagePtr CoreModuleImage()
{
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        for (size_t i = 0; i < manager->GetAssemblyCount(); ++i)
            if (manager->GetAssemblyNames()[i] == "OrvanEngine.CoreModule.dll")
                return manager->GetAssemblyImage(i);
    }
    // Before the assembly list is known the runtime's own image of that name serves.
    zorbel::Assembly* assembly = zorbel::OpenAssembly(zorbel::CurrentDomain(), "OrvanEngine.CoreModule.dll");
    return assembly ? zorbel::AssemblyImage(assembly) : nullptr;
}

ScriptingExceptionPtr CreateOrvan(const char* message)
{
    ScriptingImagePtr image = CoreModuleImage();
    return image ? zorbel::NewException(image, "OrvanEngine", "OrvanException", message) : nullptr;
}
}

#define FORMAT_MESSAGE(format)    \
    ExceptionMessage message;     \
    va_list args;                 \
    va_start(args, format);       \
    message.Format(format, args); \
    va_end(args)

ScriptingExceptionPtr CreateArgumentException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    return CreateSystem("ArgumentException", message.text);
}

ScriptingExceptionPtr CreateNullReferenceExceptionFormat(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    return CreateSystem("NullReferenceException", message.text);
}

ScriptingExceptionPtr CreateNullReferenceException()
{
    return CreateSystem("NullReferenceException", "");
}

ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    return CreateSystem("InvalidOperationException", message.text);
}

ScriptingExceptionPtr CreateIndexOutOfRangeException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    return CreateSystem("IndexOutOfRangeException", message.text);
}

ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName)
{
    return zorbel::NewArgumentNull(parameterName);
}

ScriptingExceptionPtr CreateOrvanException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    return CreateOrvan(message.text);
}

void RaiseManagedException(ScriptingExceptionPtr exception)
{
    zorbel::Raise(exception);
}

void RaiseException(const char* ns, const char* className, const char* format, ...)
{
    FORMAT_MESSAGE(format);
    zorbel::Raise(zorbel::NewException(zorbel::CorlibImage(), ns, className, message.text));
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    FORMAT_MESSAGE(format);
    zorbel::Raise(CreateSystem(className, message.text));
}

void RaiseArgumentException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    zorbel::Raise(CreateSystem("ArgumentException", message.text));
}

void RaiseNullReferenceExceptionMessage(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    zorbel::Raise(CreateSystem("NullReferenceException", message.text));
}

void RaiseOrvanException(const char* format, ...)
{
    FORMAT_MESSAGE(format);
    zorbel::Raise(CreateOrvan(message.text));
}

void RaiseNullReferenceException()
{
    zorbel::Raise(CreateNullReferenceException());
}

#undef FORMAT_MESSAGE

void ExtractLogStackTrace(const core::string&, core::string& processedStackTrace, core::string& stackTrace, int32_t,
    core::string& file, int32_t& line, int32_t mode, int32_t)
{
    if (mode & kDontExtractStacktrace)
        return;
    if (zorbel::CurrentThread() == nullptr)
        return;
    ScriptingClassPtr klass = FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", "StackTraceUtility");
    ScriptingMethodPtr method = FindScriptingMethodByName(klass, "ExtractStackTrace", 0);
    if (method == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = zorbel::Invoke(method, nullptr, nullptr, &exception, 0);
    if (exception != nullptr)
    {
        PrintConsole("Failed to extract zorbel stacktrace from Log message\n");
        return;
    }
    stackTrace = ManagedStringToUtf8(AsScriptingString(result));
    if (stackTrace.empty())
        return;
    if ((mode & kMayIgnoreLineNumber) == 0)
        stackTrace = FormatString("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line);
    PostprocessStackTrace(stackTrace.c_str(), processedStackTrace);
}

void PostprocessStackTrace(const char* text, core::string& output)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().stackTraceUtility_PostprocessStacktrace;
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    call.logExceptions = 0;
    ManagedCallAddString(call, text);
    ManagedCallAddBool(call, true);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = InvokeManagedCall(call, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    output = ManagedStringToUtf8(AsScriptingString(result));
}

bool ExtractExceptionText(ScriptingExceptionPtr exception, ManagedExceptionText& output)
{
    if (ScriptingMethodPtr method = GetCoreScriptingClasses().stackTraceUtility_ExtractStringFromExceptionInternal)
    {
        ScriptingObjectRef message = nullptr;
        ScriptingObjectRef rawStackTrace = nullptr;
        ManagedCall call;
        InitManagedCall(call, method);
        call.logExceptions = 0;
        ManagedCallAddObject(call, exception);
        ManagedCallAddOutRef(call, &message);
        ManagedCallAddOutRef(call, &rawStackTrace);
        ScriptingExceptionPtr thrown = nullptr;
        InvokeManagedCall(call, &thrown);
        if (thrown != nullptr)
        {
            core::string text = FormatString(
                "Couldn't extract exception string from exception (another exception of class '%s' was thrown while "
                "processing the stack trace)",
                GetClassName(GetObjectClass(thrown)));
            DebugStringToFile(text.c_str(), "", 0, kError);
            return false;
        }
        output.message = ManagedStringToUtf8(AsScriptingString(message));
        output.rawStackTrace = ManagedStringToUtf8(AsScriptingString(rawStackTrace));
    }
    PostprocessStackTrace(output.rawStackTrace.c_str(), output.stackTrace);
    output.errorNum = 0;
    output.file = kExceptionFileText;
    output.line = -1;
    return true;
}
