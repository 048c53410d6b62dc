/*
 * Passes two kinds of probe notification on to static handlers, and drops a notification when its
 * handler is null. Each method copies the handler into a local first, so the null test and the
 * call use the same one even if the field is reassigned.
 */
#include "Managed/Engine/CoreModule/ReflectionProbe.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The probe and the event number are passed on unchecked, so a handler has to cope with whatever
// the caller sends.
void ReflectionProbe::CallReflectionProbeEvent(Ref<ReflectionProbe> probe, int32_t probeEvent) {
    if (Ref<ProbeEventHandler> handler = reflectionProbeChanged; !IsNull(handler)) handler->Invoke(probe, probeEvent);
}

void ReflectionProbe::CallSetDefaultReflection(Ref<Cubemap> cubemap) {
    if (Ref<DefaultReflectionHandler> handler = defaultReflectionSet; !IsNull(handler)) handler->Invoke(cubemap);
}

// The handlers are plain public fields, so assigning one replaces the previous handler.
ZORBEL_CLASS_BEGIN(ReflectionProbe, "OrvanEngine", "ReflectionProbe", CoreModuleImage)
    ZORBEL_METHOD(CallReflectionProbeEvent, zorbel::kPrivate)
    ZORBEL_METHOD(CallSetDefaultReflection, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(reflectionProbeChanged, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(defaultReflectionSet, zorbel::kPublic)
    ZORBEL_NESTED(ProbeEventHandler)
    ZORBEL_NESTED(DefaultReflectionHandler)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(ReflectionProbe::ProbeEventHandler, ReflectionProbe, "ProbeEventHandler", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(ReflectionProbe::DefaultReflectionHandler, ReflectionProbe, "DefaultReflectionHandler", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
