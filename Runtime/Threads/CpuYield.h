#pragma once
// The processor's spin-wait hint. Out of line on purpose: spin loops call it every so often
// so that the loop does not hammer the cache line it waits on.
void CpuYield();

// The inline form for the tight part of spin loops.
inline void CpuYieldInline()
{
    __builtin_ia32_pause();
}
