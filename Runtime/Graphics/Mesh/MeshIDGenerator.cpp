#include "Runtime/Graphics/Mesh/MeshIDGenerator.h"

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<HandleAllocator> s_MeshIDGenerator(kMemRenderer, "Rendering", "MeshIDGenerator");
}

uint32_t HandleAllocator::Allocate()
{
    if (!m_Free.empty())
    {
        const uint32_t handle = m_Free.back();
        m_Free.resize_uninitialized(m_Free.size() - 1);
        return handle;
    }
    return m_Next++;
}

void HandleAllocator::Free(uint32_t handle)
{
    if (handle != 0)
        m_Free.push_back(handle);
}

HandleAllocator& GetMeshIDGenerator()
{
    return *s_MeshIDGenerator;
}
