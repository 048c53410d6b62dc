#include "Runtime/Profiler/ProfilerCallbacksInterface.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The interface's backing object. It would hand registrations on to the running profiler, which
// this player never creates, so it holds nothing.
class ProfilerCallbacksHandler
{
};

ProfilerCallbacksHandler* s_Handler = nullptr;

// Every registration needs the running profiler: without one it fails and nothing is kept.
template<typename... Args>
int32_t Refuse(Args...)
{
    return -1;
}

IOrvanProfilerCallbacks s_ProfilerCallbacks = {
    &Refuse<ProfilerCategoryCallback, void*>,
    &Refuse<ProfilerCategoryCallback, void*>,
    &Refuse<ProfilerCreateMarkerCallback, void*>,
    &Refuse<ProfilerCreateMarkerCallback, void*>,
    &Refuse<const OrvanProfilerMarkerDesc*, ProfilerMarkerEventCallback, void*>,
    &Refuse<const OrvanProfilerMarkerDesc*, ProfilerMarkerEventCallback, void*>,
    &Refuse<ProfilerFrameCallback, void*>,
    &Refuse<ProfilerFrameCallback, void*>,
    &Refuse<ProfilerCreateThreadCallback, void*>,
    &Refuse<ProfilerCreateThreadCallback, void*>,
};

RuntimeInitRegistration s_ProfilerCallbacksInit(
    [](void*) {
        if (s_Handler == nullptr)
        {
            void* memory = ORVAN_MALLOC_ALIGNED(kMemProfiler, sizeof(ProfilerCallbacksHandler), 64);
            s_Handler = memory != nullptr ? new (memory) ProfilerCallbacksHandler() : nullptr;
        }
        GetPluginInterfaces()->InterfaceRegister(&kProfilerCallbacksInterfaceGUID, reinterpret_cast<IOrvanInterface*>(&s_ProfilerCallbacks));
    },
    [](void*) {
        if (s_Handler != nullptr)
        {
            s_Handler->~ProfilerCallbacksHandler();
            ORVAN_FREE(kMemProfiler, s_Handler);
            s_Handler = nullptr;
        }
    },
    kProfilerCallbacksInterfaceInitOrder);
}
