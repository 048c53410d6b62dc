// Subscribes to the domain's unhandled-exception event and hands an escaped exception to the platform.
#pragma once
#include "Zorbel/Corlib/AppDomain.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class UnhandledExceptionHandler final : public System::Object {
    ZORBEL_CLASS(UnhandledExceptionHandler, System::Object)
    // Repeated calls subscribe the same handler object again.
    static void RegisterUECatcher();
    // Logs the exception chain, then hands the escaped exception's type name, message and stack text to the
    // platform.
    static void HandleUnhandledException(Ref<System::Object> sender, Ref<System::UnhandledExceptionEventArgs> args);
    // Logs the exception and each inner one, outermost first.
    static void PrintException(Ref<System::Exception> exception);

    static inline Ref<System::UnhandledExceptionEventHandler> s_handler;
};

}  // namespace Managed::OrvanEngine
