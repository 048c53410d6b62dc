/*
 * Owns the shared pass context through one file-local pointer: creating it twice keeps the first
 * object, and destroying it nulls the pointer, so the getter returns null and a later create
 * allocates afresh.
 */
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
ShaderPassContext* s_SharedPassContext = nullptr;
}

ShaderPassContext* GetSharedPassContext()
{
    return s_SharedPassContext;
}

void CreateSharedPassContext()
{
    if (s_SharedPassContext == nullptr)
        s_SharedPassContext = ORVAN_NEW(ShaderPassContext, kMemShader);
}

void DestroySharedPassContext()
{
    ORVAN_DELETE(s_SharedPassContext, kMemShader);
    s_SharedPassContext = nullptr;
}

void CopyPassContext(ShaderPassContext& destination, const ShaderPassContext& source)
{
    // Copying onto itself would hand CopyFrom its own sheet as the source.
    if (&destination == &source)
        return;
    destination.keywords = source.keywords;
    destination.properties.CopyFrom(source.properties);
    destination.applyStencilState = source.applyStencilState;
}
