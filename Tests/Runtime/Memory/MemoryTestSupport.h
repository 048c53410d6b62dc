#pragma once
// Small fixtures of the memory tests: a scope that takes the registry back to its bootstrap
// state and sets it up again afterwards, a way to run such restarts in a child process, and an
// allocator that never has memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
// Restarting the registry orphans every block the old one handed out, GoogleTest's own among them
// (the running test's object, its flag saver, the stack-trace getter): freed later, the new
// registry leaves them alone and the leak checker reports them at exit. So a test that restarts
// the registry does it in a child process, which ends without the exit-time checks; its assertion
// failures print as usual and fail the test through the child's exit status.
template<class Body>
void RunInChildProcess(Body body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        body();
        std::fflush(stdout);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "child process status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process failed";
}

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
