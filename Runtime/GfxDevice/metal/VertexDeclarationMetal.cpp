/*
 * Makes and frees the declarations the shared cache asks for; both calls use kMemGfxDevice, so
 * allocation and release match.
 */
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

#include "Runtime/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsInfo& channels)
{
    return ORVAN_NEW(VertexDeclarationMetal, kMemGfxDevice, channels);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ORVAN_DELETE(declaration, kMemGfxDevice);
}
