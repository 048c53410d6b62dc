// System.AppDomain: the one domain's UnhandledException event, raised by the runtime's unhandled-exception report.
#pragma once
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::System {

// Carries one report to the handlers. RaiseAppDomainUnhandled passes the exception and the flag
// through New, which match the parameters of ctor.
class UnhandledExceptionEventArgs final : public Object {
    ZORBEL_CLASS(UnhandledExceptionEventArgs, Object)
    void ctor(Ref<Object> exception, bool isTerminating) {
        _exception = exception;
        _isTerminating = isTerminating;
    }
    Ref<Object> get_ExceptionObject() { return _exception; }
    bool get_IsTerminating() { return _isTerminating; }

    Ref<Object> _exception;
    bool _isTerminating;
};

using UnhandledExceptionEventHandler = Action<Ref<Object>, Ref<UnhandledExceptionEventArgs>>;

// The add and remove methods are instance members but work on static state, so the handler list
// does not depend on which reference is used.
class AppDomain final : public Object {
    ZORBEL_CLASS(AppDomain, Object)
    static Ref<AppDomain> get_CurrentDomain();
    void add_UnhandledException(Ref<UnhandledExceptionEventHandler> handler);
    void remove_UnhandledException(Ref<UnhandledExceptionEventHandler> handler);

    // Null while no handler is registered; RaiseAppDomainUnhandled then returns without creating
    // the event arguments.
    static inline Ref<UnhandledExceptionEventHandler> s_unhandledException;   // static data: a collector root
};

}  // namespace Managed::System
