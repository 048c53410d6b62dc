// System.AppDomain.
#include "Zorbel/Corlib/AppDomain.h"

namespace Managed::System {

// The domain is made on the first call and kept for the life of the process; C++ runs a local
// static's initializer once even when several threads arrive together, so every caller gets the
// same object.
Ref<AppDomain> AppDomain::get_CurrentDomain() {
    static Ref<AppDomain> domain = zorbel::Allocate<AppDomain>();   // static data: a collector root
    return domain;
}

// The field starts null, so the first handler is combined with null. Combine works on plain
// delegates, hence the cast back to the handler type before storing.
void AppDomain::add_UnhandledException(Ref<UnhandledExceptionEventHandler> handler) {
    s_unhandledException = zorbel::Cast<UnhandledExceptionEventHandler>(
        Delegate::Combine(s_unhandledException, handler));
}

void AppDomain::remove_UnhandledException(Ref<UnhandledExceptionEventHandler> handler) {
    s_unhandledException = zorbel::Cast<UnhandledExceptionEventHandler>(
        Delegate::Remove(s_unhandledException, handler));
}

ZORBEL_CLASS_BEGIN(UnhandledExceptionEventArgs, "System", "UnhandledExceptionEventArgs", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_exception, zorbel::kPrivate)
    ZORBEL_FIELD(_isTerminating, zorbel::kPrivate)
    ZORBEL_METHOD(get_ExceptionObject, zorbel::kPublic)
    ZORBEL_METHOD(get_IsTerminating, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AppDomain, "System", "AppDomain", zorbel::CorlibImageDef)
    ZORBEL_STATIC_FIELD(s_unhandledException, zorbel::kPrivate)
    ZORBEL_METHOD(get_CurrentDomain, zorbel::kPublic)
    ZORBEL_METHOD(add_UnhandledException, zorbel::kPublic)
    ZORBEL_METHOD(remove_UnhandledException, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System

namespace zorbel {

void RaiseAppDomainUnhandled(Object* exception) {
    // The local reference fixes the handlers for this report: one that adds or removes handlers
    // while running changes only the field.
    auto handler = Managed::System::AppDomain::s_unhandledException;
    if (!handler) return;
    // The true becomes IsTerminating, so handlers are told that the process is ending.
    auto args = New<Managed::System::UnhandledExceptionEventArgs>(Ref<Object>::FromObject(exception), true);
    handler->Invoke(Managed::System::AppDomain::get_CurrentDomain(), args);
}

}  // namespace zorbel
