// The managed logging front end: Debug hands messages to its logger, the logger to its handler, and the engine's
// handler to the native log; the log writer prints raw console text.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class ILogHandler {
    ZORBEL_INTERFACE(ILogHandler)
    virtual void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) = 0;
    virtual void LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> message) = 0;
};

// Hands messages to the native log.
class DebugLogHandler final : public System::Object, public ILogHandler {
    ZORBEL_CLASS(DebugLogHandler, System::Object)
    void ctor() { System::Object::ctor(); }
    // A null exception raises ArgumentNullException.
    void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) override;
    void LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> message) override;
    static void Internal_Log(LogType level, Ref<System::String> msg, Ref<OrvanEngine::Object> obj);
};

class Logger final : public System::Object {
    ZORBEL_CLASS(Logger, System::Object)
    // Logging starts enabled with a filter that admits every type up to Log.
    void ctor(Ref<ILogHandler> handler);
    Ref<ILogHandler> get_logHandler() { return logHandler; }
    void set_logHandler(Ref<ILogHandler> handler) { logHandler = handler; }
    bool get_logEnabled() { return logEnabled; }
    void set_logEnabled(bool enabled) { logEnabled = enabled; }
    LogType get_filterLogType() { return filterLogType; }
    void set_filterLogType(LogType type) { filterLogType = type; }
    // Exceptions pass whenever logging is enabled; the filter is not asked.
    void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context);
    // Exceptions always pass the filter; other types pass up to the filter's type.
    bool IsLogTypeAllowed(LogType logType);
    // A null message is logged as "Null".
    void Log(LogType logType, Ref<System::Object> message, Ref<OrvanEngine::Object> context);

    Ref<ILogHandler> logHandler;
    bool logEnabled;
    LogType filterLogType;
};

class Debug final : public System::Object {
    ZORBEL_CLASS(Debug, System::Object)
    static Ref<Logger> get_logger();
    static void LogException(Ref<System::Exception> exception);
    static void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context);
    static void Log(Ref<System::Object> message) { get_logger()->Log(LogType::Log, message, nullptr); }
    static void Log(Ref<System::Object> message, Ref<OrvanEngine::Object> context) { get_logger()->Log(LogType::Log, message, context); }
    static void LogWarning(Ref<System::Object> message) { get_logger()->Log(LogType::Warning, message, nullptr); }
    static void LogWarning(Ref<System::Object> message, Ref<OrvanEngine::Object> context) { get_logger()->Log(LogType::Warning, message, context); }
    static void LogError(Ref<System::Object> message) { get_logger()->Log(LogType::Error, message, nullptr); }
    static void LogError(Ref<System::Object> message, Ref<OrvanEngine::Object> context) { get_logger()->Log(LogType::Error, message, context); }
    static void LogAssertion(Ref<System::Object> message) { get_logger()->Log(LogType::Assert, message, nullptr); }
    static bool get_isDebugBuild();

    static inline Ref<Logger> s_Logger;
};

// The console stream's writer: text goes to the console without a log entry.
class OrvanLogWriter final : public System::Object {
    ZORBEL_CLASS(OrvanLogWriter, System::Object)
    static void WriteStringToOrvanLog(Ref<System::String> s) { WriteStringToOrvanLogImpl(s); }
    static void WriteStringToOrvanLogImpl(Ref<System::String> s);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::LogType)
