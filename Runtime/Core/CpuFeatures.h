#pragma once
// What the processor offers beyond the build's baseline, asked once: the wide kernels that are compiled
// for these extensions are picked at run time by these answers.

inline bool CpuHasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}

inline bool CpuHasAvx()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    return has;
}
