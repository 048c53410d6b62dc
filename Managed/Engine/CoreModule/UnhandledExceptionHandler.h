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
    static void HandleUnhandledException(Ref<System::Object> sender, Ref<System::UnhandledExceptionEventArgs> args);

    static inline Ref<System::UnhandledExceptionEventHandler> s_handler;
};

}  // namespace Managed::OrvanEngine
