/*
 * Once registered, the handler receives an exception that escaped in the app domain, logs its
 * whole chain and then passes its details to the native iOS handler.
 */
#include "Managed/Engine/CoreModule/UnhandledExceptionHandler.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

using System::String;

void UnhandledExceptionHandler::RegisterUECatcher() {
    // One handler object is made on first use and kept in the static field for later calls.
    if (!s_handler.Object())
        s_handler = System::UnhandledExceptionEventHandler::BindStatic<&UnhandledExceptionHandler::HandleUnhandledException>();
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(s_handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<System::Object>, Ref<System::UnhandledExceptionEventArgs> args) {
    using Native = void(String*, String*, String*);
    Ref<System::Object> escaped = args.Object() ? args->get_ExceptionObject() : Ref<System::Object>();
    // An escaped object that is not a System.Exception leaves e null.
    auto* e = zorbel::IsInstanceOf(escaped.Object(), &System::Exception::StaticClass())
                  ? static_cast<System::Exception*>(escaped.Object())
                  : nullptr;
    auto* native = ZORBEL_ICALL(Native, "OrvanEngine.UnhandledExceptionHandler::iOSNativeUnhandledExceptionHandler(System.String,System.String,System.String)");
    if (!e) {
        // The platform is still notified when there is no exception to describe, with three null
        // strings.
        native(nullptr, nullptr, nullptr);
        return;
    }
    PrintException(e);
    // Only the outermost exception goes to the platform; inner ones reach the log alone, through
    // PrintException above.
    native(String::FromUtf8(zorbel::ClassName(zorbel::ObjectClass(e))).Get(), e->get_Message().Get(),
           e->get_StackTrace().Get());
}

void UnhandledExceptionHandler::PrintException(Ref<System::Exception> exception) {
    // The walk ends at the first exception without an inner one; a null argument logs nothing.
    for (Ref<System::Exception> e = exception; e.Object(); e = e->get_InnerException()) Debug::LogException(e);
}

ZORBEL_CLASS_BEGIN(UnhandledExceptionHandler, "OrvanEngine", "UnhandledExceptionHandler", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_handler, zorbel::kPrivate)
    ZORBEL_METHOD(RegisterUECatcher, zorbel::kPublic)
    ZORBEL_METHOD(HandleUnhandledException, zorbel::kPrivate)
    ZORBEL_METHOD(PrintException, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
