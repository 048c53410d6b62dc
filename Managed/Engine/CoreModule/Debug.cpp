/*
 * Carries log messages, exceptions and console text to the engine's log. Messages pass through
 * Logger, which filters them and hands the accepted ones to its ILogHandler; the default
 * DebugLogHandler formats the text and makes the native call. Debug keeps one shared Logger,
 * created on first use. Console output takes a separate path: once OrvanLogWriter::Init has run,
 * console writes reach the engine through that writer, without Logger's filter.
 */
#include "Managed/Engine/CoreModule/Debug.h"

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

// The text is fully formatted here, so the engine receives a finished string and no arguments. The
// context moves from second place to last.
void DebugLogHandler::LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> format,
                                Ref<LogArguments> args) {
    Internal_Log(logType, FormatComposite(format, args), context);
}

void DebugLogHandler::LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) {
    // A null exception is refused before the engine is called, while the context is passed on
    // without a check.
    if (!exception.Object()) zorbel::RaiseArgumentNull("exception");
    Internal_LogException(exception, context);
}

void DebugLogHandler::Internal_Log(LogType level, Ref<System::String> msg, Ref<OrvanEngine::Object> obj) {
    using Native = void(int32_t, System::String*, System::Object*);
    // The level crosses as a 32-bit integer, and the references are unwrapped to plain pointers to
    // match the native signature.
    ZORBEL_ICALL(Native, "OrvanEngine.DebugLogHandler::Internal_Log(OrvanEngine.LogType,System.String,OrvanEngine.Object)")(static_cast<int32_t>(level), msg.Get(), obj.Object());
}

void DebugLogHandler::Internal_LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> obj) {
    using Native = void(System::Object*, System::Object*);
    ZORBEL_ICALL(Native, "OrvanEngine.DebugLogHandler::Internal_LogException(System.Exception,OrvanEngine.Object)")(exception.Object(), obj.Object());
}

// Replaces the console's output for the whole process, so it has to run before any console text
// that should reach the engine's log.
void OrvanLogWriter::Init() { System::Console::SetOut(zorbel::New<OrvanLogWriter>()); }

// A null string is dropped silently; an empty one is still passed on.
void OrvanLogWriter::WriteStringToOrvanLog(Ref<System::String> s) {
    if (s.Object()) WriteStringToOrvanLogImpl(s);
}

// Does no null check of its own, so callers must pass a real string.
void OrvanLogWriter::WriteStringToOrvanLogImpl(Ref<System::String> s) {
    ZORBEL_ICALL(void(System::String*), "OrvanEngine.OrvanLogWriter::WriteStringToOrvanLogImpl(System.String)")(s.Get());
}

// Makes a string of one UTF-16 unit per call, so a character outside the basic plane, written as
// two units, arrives as two separate strings.
void OrvanLogWriter::Write(char16_t value) { WriteStringToOrvanLog(System::String::New(std::u16string_view(&value, 1))); }

void OrvanLogWriter::Write(Ref<System::Array<char16_t>> buffer, int32_t index, int32_t count) {
    if (!buffer.Object()) zorbel::RaiseArgumentNull("value");
    // Subtracting avoids the overflow that index + count could cause. With length 10, index 8 and
    // count 3, 10 - 8 = 2 is less than 3 and the call raises. An index past the end makes the
    // difference negative, which also raises.
    if (index < 0 || count < 0 || buffer->get_Length() - index < count)
        zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "Index was out of range.");
    // The string has just been made here, so the null filter is bypassed.
    WriteStringToOrvanLogImpl(System::String::New(std::u16string_view(&(*buffer)[index], static_cast<size_t>(count))));
}

bool Debug::get_isDebugBuild() { return ZORBEL_ICALL(bool(), "OrvanEngine.Debug::get_isDebugBuild()")(); }

// Decides in order: a disabled logger allows nothing, an enabled one allows exceptions whatever
// the filter, and other types must have a number no higher than the filter's.
bool Logger::IsLogTypeAllowed(LogType logType) {
    if (!logEnabled) return false;
    if (logType == LogType::Exception) return true;
    // A filter of Exception means exceptions only. It needs its own test, because the numeric
    // comparison alone would also admit the types numbered below it.
    return filterLogType != LogType::Exception && static_cast<int32_t>(logType) <= static_cast<int32_t>(filterLogType);
}

// A null message is replaced by the kNullMessage text, so ToString is never called on null.
Ref<System::String> Logger::GetString(Ref<System::Object> message) {
    return message.Object() ? message->ToString() : System::String::FromUtf8(kNullMessage);
}

void Logger::Log(LogType logType, Ref<System::Object> message, Ref<OrvanEngine::Object> context) {
    // Filtering comes first, so a rejected message costs no ToString call and no argument array.
    if (!IsLogTypeAllowed(logType)) return;
    Ref<LogArguments> args = LogArguments::New(1);
    (*args)[0] = Ref<System::Object>(GetString(message));
    // The message travels as an argument under the fixed kMessageFormat and is not itself used as
    // the format, so braces in its text are not taken for placeholders.
    logHandler->LogFormat(logType, context, System::String::FromUtf8(kMessageFormat), args);
}

void Logger::LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> format,
                       Ref<LogArguments> args) {
    if (IsLogTypeAllowed(logType)) logHandler->LogFormat(logType, context, format, args);
}

// A new logger is enabled with its filter at Log. The handler is stored as given and later used
// without a null check, so it must be a real one.
void Logger::ctor(Ref<ILogHandler> handler) {
    System::Object::ctor();
    logHandler = handler;
    logEnabled = true;
    filterLogType = LogType::Log;
}

void Logger::LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) {
    // Testing logEnabled alone matches IsLogTypeAllowed, which accepts exceptions under any filter
    // while logging is on.
    if (logEnabled) logHandler->LogException(exception, context);
}

Ref<Logger> Debug::get_logger() {
    // The first call builds the logger around a DebugLogHandler. Later calls return the same
    // object, so a changed filter or handler affects everyone who logs through it.
    if (!s_Logger.Object()) s_Logger = zorbel::New<Logger>(Ref<ILogHandler>(zorbel::New<DebugLogHandler>().Get()));
    return s_Logger;
}

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// Registered at global scope, so the namespace is closed before this table and reopened after it.
ZORBEL_ENUM_BEGIN(LogType, "OrvanEngine", "LogType", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Error)
    ZORBEL_ENUM_VALUE(Assert)
    ZORBEL_ENUM_VALUE(Warning)
    ZORBEL_ENUM_VALUE(Log)
    ZORBEL_ENUM_VALUE(Exception)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine {

// The methods are registered as virtual because Logger reaches its handler only through this
// interface, which lets another handler take the default one's place.
ZORBEL_INTERFACE_BEGIN(ILogHandler, "OrvanEngine", "ILogHandler", CoreModuleImage)
    ZORBEL_METHOD(LogFormat, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogException, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

// Its classes list ILogHandler beside it: the registration tables have no interface inheritance.
ZORBEL_INTERFACE_BEGIN(ILogger, "OrvanEngine", "ILogger", CoreModuleImage)
    ZORBEL_METHOD_SIG(Log, void (Self::*)(LogType, Ref<System::Object>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Log, void (Self::*)(LogType, Ref<System::Object>, Ref<OrvanEngine::Object>),
                      zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugLogHandler, "OrvanEngine", "DebugLogHandler", CoreModuleImage)
    ZORBEL_IMPLEMENTS(ILogHandler)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(LogFormat, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogException, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Internal_Log, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_LogException, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Logger, "OrvanEngine", "Logger", CoreModuleImage)
    ZORBEL_IMPLEMENTS(ILogger)
    ZORBEL_IMPLEMENTS(ILogHandler)
    ZORBEL_FIELD(logHandler, zorbel::kPrivate)
    ZORBEL_FIELD(logEnabled, zorbel::kPrivate)
    ZORBEL_FIELD(filterLogType, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<ILogHandler>), zorbel::kPublic)
    ZORBEL_METHOD(get_logHandler, zorbel::kPublic)
    ZORBEL_METHOD(set_logHandler, zorbel::kPublic)
    ZORBEL_METHOD(get_logEnabled, zorbel::kPublic)
    ZORBEL_METHOD(set_logEnabled, zorbel::kPublic)
    ZORBEL_METHOD(get_filterLogType, zorbel::kPublic)
    ZORBEL_METHOD(set_filterLogType, zorbel::kPublic)
    ZORBEL_METHOD(IsLogTypeAllowed, zorbel::kPublic)
    ZORBEL_METHOD(GetString, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(Log, void (Self::*)(LogType, Ref<System::Object>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Log, void (Self::*)(LogType, Ref<System::Object>, Ref<OrvanEngine::Object>),
                      zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogFormat, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogException, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Debug, "OrvanEngine", "Debug", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_Logger, zorbel::kPrivate)
    ZORBEL_METHOD(get_logger, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Log, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogError, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogError, void (*)(Ref<System::Object>, Ref<OrvanEngine::Object>), zorbel::kPublic)
    ZORBEL_METHOD(LogErrorFormat, zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogException, void (*)(Ref<System::Exception>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogException, void (*)(Ref<System::Exception>, Ref<OrvanEngine::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogWarning, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogWarning, void (*)(Ref<System::Object>, Ref<OrvanEngine::Object>), zorbel::kPublic)
    ZORBEL_METHOD(LogWarningFormat, zorbel::kPublic)
    ZORBEL_METHOD(LogAssertion, zorbel::kPublic)
    ZORBEL_METHOD(get_isDebugBuild, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanLogWriter, "OrvanEngine", "OrvanLogWriter", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(Init, zorbel::kPublic)
    ZORBEL_METHOD(WriteStringToOrvanLog, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(char16_t), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(Ref<System::String>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(Ref<System::Array<char16_t>>, int32_t, int32_t),
                      zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ClassLibraryInitializer, "OrvanEngine", "ClassLibraryInitializer", CoreModuleImage)
    ZORBEL_METHOD(Init, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
