#pragma once
// A store-then-load handshake between a busy side and a rarely sleeping side (one publishes and
// then looks for the other's waiting flag; the other sets its flag and then looks at the
// published value) needs a full fence on both sides, or both can miss each other and one
// sleeps forever. The busy side pays it on every call. Where the system can make every thread
// of the process run a fence on demand, the busy side only has to keep the compiler from
// reordering, and the sleeping side, which is about to enter the kernel anyway, pays for both.
#include <atomic>

// Sets up the system fence once per process; false when it is not available (then both fences
// are full fences). Call before the threads that pair the fences share any data.
bool EnableAsymmetricFences();

// The busy side, between its publication and the load of the other side's flag. `asymmetric`
// is what EnableAsymmetricFences answered.
inline void LightFence(bool asymmetric)
{
    if (asymmetric)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

// The sleeping side, between setting its flag and the load of the other side's published value.
void HeavyFence(bool asymmetric);
