/*
 * Adds the blob sizes of relative pointers, vectors and uint32 arrays to one running total, where
 * a pending skip drops a pointer or transform.
 */
#include "Runtime/Animation/Stridel/BlobSize.h"

namespace stridel
{
void BlobSize::AddOffsetPtr()
{
    if (TakeSkip())
        return;
    Align(8);
    m_Size += m_PointerSize;
    // With 4-byte pointers this gives 4 + 8 = 12, padded to 16.
    if (m_WidePointers != 0)
        m_Size += 8;
    Align(8);
}

void BlobSizeOfFloat3(BlobSize& size)
{
    size.Add(16, 16);
}

void BlobSizeOfXform(BlobSize& size)
{
    if (size.TakeSkip())
        return;
    size.Align(16);
    size.Add(16 + 32, 16);
    size.Align(16);
}

void BlobSizeOfUInt32Array(uint32_t count, BlobSize& size)
{
    size.AddField<uint32_t>();
    size.AddOffsetPtr();
    if (count != 0)
        size.Add(sizeof(uint32_t) * count, alignof(uint32_t));
}
}
