#pragma once
// A thin allocator straight over the C library: it serves every label before set-up ("IOS
// new_delete", the bootstrap allocator) and operator new afterwards. It keeps no statistics, but
// records its own blocks, so that ownership tests never probe memory the C library did not give it.
#include "Runtime/Memory/AddressBitmap.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    // Moves to a new recorded block and frees the old one only on success.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // The ownership test and the release under one lock.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    // The C library's usable size, asked only about blocks this allocator owns (0 otherwise).
    size_t GetPtrSize(const void* ptr) const override;

private:
    mutable Mutex m_Mutex;
    AddressBitmap m_Blocks;
};
