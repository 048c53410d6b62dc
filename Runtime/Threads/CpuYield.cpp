/*
 * Issues one pause instruction; the thread keeps its time slice.
 */
#include "Runtime/Threads/CpuYield.h"

void CpuYield()
{
    __builtin_ia32_pause();
}
