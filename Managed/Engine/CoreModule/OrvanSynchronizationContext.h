// The main thread's synchronization context: work posted from any thread runs on the main thread when the frame
// loop calls ExecuteTasks.
#pragma once
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/Threading.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// One queued callback; a sender waiting for it holds the wait handle.
class WorkRequest final : public System::Object {
    ZORBEL_CLASS(WorkRequest, System::Object)
    Ref<System::Threading::SendOrPostCallback> callback;
    Ref<System::Object> state;
    Ref<System::Threading::ManualResetEvent> m_WaitHandle;
    void Invoke();
};

class OrvanSynchronizationContext final : public System::Threading::SynchronizationContext {
    ZORBEL_CLASS(OrvanSynchronizationContext, System::Threading::SynchronizationContext)
    using Queue = System::Collections::Generic::List<Ref<WorkRequest>>;
    static constexpr int32_t kInitialQueueCapacity = 20;

    // Copies share the queue (which is also its own lock) and the main thread's identifier.
    void ctor(Ref<Queue> queue, int32_t mainThreadID);
    void Send(Ref<System::Threading::SendOrPostCallback> callback, Ref<System::Object> state) override;
    void Post(Ref<System::Threading::SendOrPostCallback> callback, Ref<System::Object> state) override;
    Ref<System::Threading::SynchronizationContext> CreateCopy() override;
    // Runs the requests queued when it starts; later ones wait for the next call.
    void Exec();
    static void InitializeSynchronizationContext();
    static void ExecuteTasks();

    Ref<Queue> m_AsyncWorkQueue;
    int32_t m_MainThreadID;
};

}  // namespace Managed::OrvanEngine
