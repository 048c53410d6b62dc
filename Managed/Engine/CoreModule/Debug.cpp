#include "Managed/Engine/CoreModule/Debug.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

void DebugLogHandler::LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) {
    if (!exception.Object()) zorbel::RaiseArgumentNull("exception");
    using Native = void(System::Object*, System::Object*);
    ZORBEL_ICALL(Native, "OrvanEngine.DebugLogHandler::Internal_LogException(System.Exception,OrvanEngine.Object)")(exception.Object(), context.Object());
}

void DebugLogHandler::LogFormat(LogType logType, Ref<OrvanEngine::Object> context, Ref<System::String> message) {
    Internal_Log(logType, message, context);
}

void DebugLogHandler::Internal_Log(LogType level, Ref<System::String> msg, Ref<OrvanEngine::Object> obj) {
    using Native = void(int32_t, System::String*, System::Object*);
    ZORBEL_ICALL(Native, "OrvanEngine.DebugLogHandler::Internal_Log(OrvanEngine.LogType,System.String,OrvanEngine.Object)")(static_cast<int32_t>(level), msg.Get(), obj.Object());
}

void OrvanLogWriter::WriteStringToOrvanLogImpl(Ref<System::String> s) {
    ZORBEL_ICALL(void(System::String*), "OrvanEngine.OrvanLogWriter::WriteStringToOrvanLogImpl(System.String)")(s.Get());
}

bool Debug::get_isDebugBuild() { return ZORBEL_ICALL(bool(), "OrvanEngine.Debug::get_isDebugBuild()")(); }

bool Logger::IsLogTypeAllowed(LogType logType) {
    if (!logEnabled) return false;
    if (logType == LogType::Exception || filterLogType == LogType::Exception) return true;
    return static_cast<int32_t>(logType) <= static_cast<int32_t>(filterLogType);
}

void Logger::Log(LogType logType, Ref<System::Object> message, Ref<OrvanEngine::Object> context) {
    if (!IsLogTypeAllowed(logType)) return;
    Ref<System::String> text = IsNull(message) ? System::String::FromUtf8("Null") : message->ToString();
    logHandler->LogFormat(logType, context, text);
}

void Logger::ctor(Ref<ILogHandler> handler) {
    System::Object::ctor();
    logHandler = handler;
    logEnabled = true;
    filterLogType = LogType::Log;
}

void Logger::LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) {
    if (logEnabled) logHandler->LogException(exception, context);
}

Ref<Logger> Debug::get_logger() {
    if (!s_Logger.Object()) s_Logger = zorbel::New<Logger>(Ref<ILogHandler>(zorbel::New<DebugLogHandler>().Get()));
    return s_Logger;
}

void Debug::LogException(Ref<System::Exception> exception) { get_logger()->LogException(exception, nullptr); }

void Debug::LogException(Ref<System::Exception> exception, Ref<OrvanEngine::Object> context) {
    get_logger()->LogException(exception, context);
}

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

ZORBEL_ENUM_BEGIN(LogType, "OrvanEngine", "LogType", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Error)
    ZORBEL_ENUM_VALUE(Assert)
    ZORBEL_ENUM_VALUE(Warning)
    ZORBEL_ENUM_VALUE(Log)
    ZORBEL_ENUM_VALUE(Exception)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine {

ZORBEL_INTERFACE_BEGIN(ILogHandler, "OrvanEngine", "ILogHandler", CoreModuleImage)
    ZORBEL_METHOD(LogException, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogFormat, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugLogHandler, "OrvanEngine", "DebugLogHandler", CoreModuleImage)
    ZORBEL_IMPLEMENTS(ILogHandler)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(LogException, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LogFormat, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Internal_Log, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Logger, "OrvanEngine", "Logger", CoreModuleImage)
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
    ZORBEL_METHOD(LogException, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Debug, "OrvanEngine", "Debug", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_Logger, zorbel::kPrivate)
    ZORBEL_METHOD(get_logger, zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogException, void (*)(Ref<System::Exception>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogException, void (*)(Ref<System::Exception>, Ref<OrvanEngine::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Log, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogWarning, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LogError, void (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD(get_isDebugBuild, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanLogWriter, "OrvanEngine", "OrvanLogWriter", CoreModuleImage)
    ZORBEL_METHOD(WriteStringToOrvanLog, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
