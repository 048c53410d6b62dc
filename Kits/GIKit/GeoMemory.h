#pragma once
// The kit's allocation hook. Every block the kit hands out (data blocks, their sections, objects
// made for the engine) comes from here with a description and an alignment, and goes back with a
// description. The live-block count lets tests and shutdown check that nothing leaked.
#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoMemory
{
public:
    virtual void* Allocate(size_t size, size_t alignment, const char* description) = 0;
    virtual void Free(void* block, const char* description) = 0;

protected:
    ~IGeoMemory() = default;
};

// Allocates under the engine's "GI" label; the default hook is one of these.
class AnsiAllocator final : public IGeoMemory
{
public:
    void* Allocate(size_t size, size_t alignment, const char* description) override;
    void Free(void* block, const char* description) override;
};

// Null restores the default.
void SetMemoryHook(IGeoMemory* memory);
IGeoMemory* GetMemoryHook();

// Null when the hook refuses. Zero-byte requests get a minimal block, so a non-null result always
// means success.
void* GeoAlloc(size_t size, size_t alignment, const char* description);
// Null is ignored.
void GeoFree(void* block, const char* description);
// Blocks from GeoAlloc not yet given back.
int64_t GetLiveBlockCount();
}
