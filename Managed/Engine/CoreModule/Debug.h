// The managed logging front end: Debug hands messages to its logger, the logger to its handler, and the engine's
// handler to the native log. Only the exception path exists so far.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class ILogHandler {
    ZORBEL_INTERFACE(ILogHandler)
    virtual void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) = 0;
};

// Hands messages to the native log.
class DebugLogHandler final : public System::Object, public ILogHandler {
    ZORBEL_CLASS(DebugLogHandler, System::Object)
    void ctor() { System::Object::ctor(); }
    // A null exception raises ArgumentNullException.
    void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) override;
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

    Ref<ILogHandler> logHandler;
    bool logEnabled;
    LogType filterLogType;
};

class Debug final : public System::Object {
    ZORBEL_CLASS(Debug, System::Object)
    static Ref<Logger> get_logger();
    static void LogException(Ref<System::Exception> exception);
    static void LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context);

    static inline Ref<Logger> s_Logger;
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::LogType)
