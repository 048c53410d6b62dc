#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

uint8_t* GetEmptyCacheBlock()
{
    static uint8_t s_Empty[4];
    return s_Empty;
}

bool ReadFromCacher(CacheReaderBase& cacher, void* destination, size_t position, size_t size)
{
    if (size == 0)
        return true;
    const size_t length = cacher.GetFileLength();
    if (position > length || size > length - position)
        return false;
    const size_t cacheSize = cacher.GetCacheSize();
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t end = position + size;
    for (size_t block = position / cacheSize; block <= (end - 1) / cacheSize; ++block)
    {
        uint8_t* begin = nullptr;
        uint8_t* blockEnd = nullptr;
        if (!cacher.LockCacheBlock(static_cast<int>(block), &begin, &blockEnd))
            return false;
        const size_t blockStart = block * cacheSize;
        const size_t from = std::max(position, blockStart);
        const size_t to = std::min(end, blockStart + static_cast<size_t>(blockEnd - begin));
        if (to < std::min(end, blockStart + cacheSize))
        {
            // The block holds fewer bytes than the range needs.
            cacher.UnlockCacheBlock(static_cast<int>(block));
            return false;
        }
        std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        cacher.UnlockCacheBlock(static_cast<int>(block));
    }
    return true;
}
