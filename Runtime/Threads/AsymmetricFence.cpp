#include "Runtime/Threads/AsymmetricFence.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
long Membarrier(int command)
{
    return syscall(SYS_membarrier, command, 0, 0);
}

bool RegisterExpeditedMembarrier()
{
    long supported = Membarrier(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || !(supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED))
        return false;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}
}

bool EnableAsymmetricFences()
{
    static const bool enabled = RegisterExpeditedMembarrier();
    return enabled;
}

void HeavyFence(bool asymmetric)
{
    // After a successful registration the system call does not fail; it is a full fence for the
    // caller too.
    if (!asymmetric || Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
        std::atomic_thread_fence(std::memory_order_seq_cst);
}
