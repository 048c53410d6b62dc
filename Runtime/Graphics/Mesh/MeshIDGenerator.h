#pragma once
// Numbers for meshes, copied into their render nodes: the first is 1 and a released number is the
// next one handed out. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class HandleAllocator
{
public:
    // Never 0.
    uint32_t Allocate();
    // Releasing 0 does nothing.
    void Free(uint32_t handle);

private:
    dynamic_array<uint32_t> m_Free{kMemRenderer};
    uint32_t m_Next = 1;
};

// The run-time static "MeshIDGenerator" of area "Rendering".
HandleAllocator& GetMeshIDGenerator();
