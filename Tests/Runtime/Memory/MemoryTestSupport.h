#pragma once
// Small fixtures of the memory tests: a scope that takes the registry back to its bootstrap
// state and sets it up again afterwards, and an allocator that never has memory.
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
// Runs on the main thread: tears every allocator down on entry; on exit forgets the start-up
// settings a test made and sets the standard allocators up again.
class BootstrapRegistryScope
{
public:
    BootstrapRegistryScope() { AllocatorRegistry::ThreadCleanup(); }
    ~BootstrapRegistryScope()
    {
        // Blocks gtest made for the test object before the scope belong to torn-down allocators;
        // freeing them when the test object goes is refused (and they leak, harmlessly).
        orvan::test::LogCapture::ExpectUntilTestEnd("Freeing a pointer that no allocator owns; it is left alone.");
        AllocatorRegistry::ThreadCleanup();
        AllocatorRegistry::SetDebugAllocatorOption(false, nullptr);
        SetPhysicalMemoryMBOverride(0);
        InitializeMainThreadAllocators();
    }
    BootstrapRegistryScope(const BootstrapRegistryScope&) = delete;
    BootstrapRegistryScope& operator=(const BootstrapRegistryScope&) = delete;
};

class ExhaustedAllocator : public BaseAllocator
{
public:
    explicit ExhaustedAllocator(const char* name = "EXHAUSTED") : BaseAllocator(name) {}
    void* Allocate(size_t, size_t) override { return nullptr; }
    void* Reallocate(void*, size_t, size_t) override { return nullptr; }
    void Deallocate(void*) override {}
    bool Contains(const void*) const override { return false; }
    size_t GetPtrSize(const void*) const override { return 0; }
};
}
