// OrvanEngine.CullingGroup: visibility and distance-band notices for a set of spheres, handed by the native
// culling to the group's handler one event record at a time.
#pragma once
#include <cstddef>

#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// One sphere's change, laid out as the native culling writes it.
struct CullingGroupEvent {
    ZORBEL_STRUCT(CullingGroupEvent)
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
    uint8_t m_Unused[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "events travel as packed 8-byte records");

class CullingGroup final : public System::Object {
    ZORBEL_CLASS(CullingGroup, System::Object)
    class StateChanged final : public System::TypedDelegate<StateChanged, void, CullingGroupEvent> {
        ZORBEL_CLASS(StateChanged, System::MulticastDelegate)
    };

    System::IntPtr m_NativeHandle;
    Ref<StateChanged> m_OnStateChanged;

    // Releases the native group once; a second call has nothing left to release.
    void Dispose();
    void Finalize() override;
    // Called by the native culling with `count` packed records at `events`.
    static void SendEvents(Ref<CullingGroup> group, System::IntPtr events, int32_t count);

    void DisposeInternal();
    void FinalizerFailure();
};
static_assert(offsetof(CullingGroup, m_NativeHandle) == 16, "the native group's address is the first field");

}  // namespace Managed::OrvanEngine
