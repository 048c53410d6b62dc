// The managed logging front end: Debug hands messages to its logger, the logger to its handler, and the engine's
// handler to the native log; the log writer sends the managed console's text to the native log.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Console.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogArguments = System::Array<Ref<System::Object>>;

class ILogHandler {
    ZORBEL_INTERFACE(ILogHandler)
    virtual void LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> format,
                           Ref<LogArguments> args) = 0;
    virtual void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) = 0;
};

class ILogger : public ILogHandler {
    ZORBEL_INTERFACE(ILogger)
    virtual void Log(LogType logType, Ref<System::Object> message) = 0;
    virtual void Log(LogType logType, Ref<System::Object> message, Ref<OrvanEngine::Object> context) = 0;
};

// Formats messages and hands them to the native log.
class DebugLogHandler final : public System::Object, public ILogHandler {
    ZORBEL_CLASS(DebugLogHandler, System::Object)
    void ctor() { System::Object::ctor(); }
    void LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> format,
                   Ref<LogArguments> args) override;
    // A null exception raises ArgumentNullException.
    void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) override;
    static void Internal_Log(LogType level, Ref<System::String> msg, Ref<OrvanEngine::Object> obj);
    static void Internal_LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> obj);
};

class Logger final : public System::Object, public ILogger {
    ZORBEL_CLASS(Logger, System::Object)
    static constexpr const char* kNullMessage = "Null";
    static constexpr const char* kMessageFormat = "{0}";

    // Logging starts enabled with a filter that admits every type up to Log.
    void ctor(Ref<ILogHandler> handler);
    Ref<ILogHandler> get_logHandler() { return logHandler; }
    void set_logHandler(Ref<ILogHandler> handler) { logHandler = handler; }
    bool get_logEnabled() { return logEnabled; }
    void set_logEnabled(bool enabled) { logEnabled = enabled; }
    LogType get_filterLogType() { return filterLogType; }
    void set_filterLogType(LogType type) { filterLogType = type; }

    // Nothing passes while disabled; exceptions always pass otherwise; a filter of Exception admits nothing else,
    // any other filter admits the types up to its own.
    bool IsLogTypeAllowed(LogType logType);
    static Ref<System::String> GetString(Ref<System::Object> message);
    // The message's text goes to the handler as the one argument of a fixed format.
    void Log(LogType logType, Ref<System::Object> message) override { Log(logType, message, nullptr); }
    void Log(LogType logType, Ref<System::Object> message, Ref<OrvanEngine::Object> context) override;
    void LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> format,
                   Ref<LogArguments> args) override;
    // Passes whenever logging is enabled; the filter is not asked.
    void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) override;

    Ref<ILogHandler> logHandler;
    bool logEnabled;
    LogType filterLogType;
};

class Debug final : public System::Object {
    ZORBEL_CLASS(Debug, System::Object)
    static Ref<Logger> get_logger();
    static void Log(Ref<System::Object> message) { get_logger()->Log(LogType::Log, message); }
    static void LogError(Ref<System::Object> message) { get_logger()->Log(LogType::Error, message); }
    static void LogError(Ref<System::Object> message, Ref<OrvanEngine::Object> context) { get_logger()->Log(LogType::Error, message, context); }
    static void LogErrorFormat(Ref<OrvanEngine::Object> context, Ref<System::String> format, Ref<LogArguments> args)
    {
        get_logger()->LogFormat(LogType::Error, context, format, args);
    }
    static void LogException(Ref<System::Exception> exception) { get_logger()->LogException(exception, nullptr); }
    static void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) { get_logger()->LogException(exception, context); }
    static void LogWarning(Ref<System::Object> message) { get_logger()->Log(LogType::Warning, message); }
    static void LogWarning(Ref<System::Object> message, Ref<OrvanEngine::Object> context) { get_logger()->Log(LogType::Warning, message, context); }
    static void LogWarningFormat(Ref<OrvanEngine::Object> context, Ref<System::String> format, Ref<LogArguments> args)
    {
        get_logger()->LogFormat(LogType::Warning, context, format, args);
    }
    static void LogAssertion(Ref<System::Object> message) { get_logger()->Log(LogType::Assert, message); }
    static bool get_isDebugBuild();

    static inline Ref<Logger> s_Logger;
};

// The managed console's writer once the class library is set up: each write goes to the native log as it comes.
class OrvanLogWriter final : public System::IO::TextWriter {
    ZORBEL_CLASS(OrvanLogWriter, System::IO::TextWriter)
    void ctor() { System::IO::TextWriter::ctor(); }
    static void Init();
    // A null text is ignored.
    static void WriteStringToOrvanLog(Ref<System::String> s);
    static void WriteStringToOrvanLogImpl(Ref<System::String> s);
    void Write(char16_t value) override;
    void Write(Ref<System::String> s) override { WriteStringToOrvanLog(s); }
    void Write(Ref<System::Array<char16_t>> buffer, int32_t index, int32_t count) override;
};

// Called by name once the managed runtime is up.
class ClassLibraryInitializer final : public System::Object {
    ZORBEL_CLASS(ClassLibraryInitializer, System::Object)
    static void Init() { OrvanLogWriter::Init(); }
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::LogType)
