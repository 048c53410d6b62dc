// OrvanEngine.ReflectionProbe: the two notifications the native probes send by name, each handed to the
// scripts' handler when one is set.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {

class ReflectionProbe : public Behaviour {
    ZORBEL_CLASS(ReflectionProbe, Behaviour)
    // A probe and what happened to it (0 added, 1 removed).
    class ProbeEventHandler final : public System::TypedDelegate<ProbeEventHandler, void, Ref<ReflectionProbe>, int32_t> {
        ZORBEL_CLASS(ProbeEventHandler, System::MulticastDelegate)
    };
    class DefaultReflectionHandler final : public System::TypedDelegate<DefaultReflectionHandler, void, Ref<Cubemap>> {
        ZORBEL_CLASS(DefaultReflectionHandler, System::MulticastDelegate)
    };

    static void CallReflectionProbeEvent(Ref<ReflectionProbe> probe, int32_t probeEvent);
    static void CallSetDefaultReflection(Ref<Cubemap> cubemap);

    static inline Ref<ProbeEventHandler> reflectionProbeChanged;
    static inline Ref<DefaultReflectionHandler> defaultReflectionSet;
};

}  // namespace Managed::OrvanEngine
