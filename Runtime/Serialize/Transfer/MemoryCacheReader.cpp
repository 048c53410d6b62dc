/*
 * Lends out pointers straight into memory that already holds the data, so locking a block copies
 * nothing. Both readers cut the last block to the data's length and answer a block outside the
 * data with success and an empty range.
 */
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

bool MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    // Position is tested first so that the subtraction cannot wrap. Reading 0 bytes exactly at the
    // end succeeds.
    if (position > m_Length || size > m_Length - position)
        return false;
    if (size != 0)
        std::memcpy(destination, m_Data + position, size);
    return true;
}

bool MemoryCacheReader::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    // Counted for empty ranges too, because UnlockCacheBlock lowers the count whatever block it is
    // given.
    ++m_LockCount;
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    // With 600 bytes, block 2 covers 512 to 600, which is 88 bytes, and block 3 is empty.
    if (block < 0 || start >= m_Length)
    {
        *begin = *end = GetEmptyCacheBlock();
        return true;
    }
    *begin = const_cast<uint8_t*>(m_Data) + start;
    *end = *begin + std::min(kCacheSize, m_Length - start);
    return true;
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    // The range may span blocks that are not adjacent in memory, so a single memcpy would not do.
    return ReadFromCacher(*this, destination, position, size);
}

bool MemoryCacherReadBlocks::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * m_BlockSize;
    // A start below the length also keeps the index within the pointer array, given the count the
    // constructor asks for.
    if (block < 0 || start >= m_FileLength)
    {
        *begin = *end = GetEmptyCacheBlock();
        return true;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_FileLength - start);
    return true;
}
