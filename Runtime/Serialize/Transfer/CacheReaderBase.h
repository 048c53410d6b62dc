#pragma once
// The block caches behind the cached stream cursors. A cursor never touches a file or buffer
// directly: it asks a cacher to lend it one fixed-size block at a time.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at an absolute position straight from the source, bypassing the cache.
    // False when the source could not deliver them all (the destination content is then undefined).
    virtual bool DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes block `block` readable and returns its bounds. A block at or past the end of the source
    // is lent as an empty range. False when the block could not be read: the bytes are not there,
    // and the caller must not treat anything as data. A failed lock needs no unlock.
    virtual bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    // Names the source in messages.
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole source when it is one block of memory; the base logs that it is not and gives null.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The final length is known; true on success.
    virtual bool CompleteWriting(size_t size) = 0;
    // No writer reserves anything.
    virtual int ReservedQuery() const { return 0; }
    // Makes block `block` writable, growing the target. False when the target cannot grow.
    virtual bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual void* GetAddressOfMemory();
};

// Copies [position, position + size) of any read cacher through its block operations. False when a
// block could not be read or the range does not lie inside the source.
bool ReadFromCacher(CacheReaderBase& cacher, void* destination, size_t position, size_t size);

// An empty range for blocks past the end of a source (never written through).
uint8_t* GetEmptyCacheBlock();
