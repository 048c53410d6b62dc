/*
 * Opens temporary-memory scopes in nested, repeated and concurrent form and checks which block
 * each one gets and what remains once it closes. The innermost open scope of a thread is its
 * current one, and closing it makes the enclosing scope current again. Blocks that are given back
 * are reused, so repeated opening settles into a state without allocations. The last test checks
 * that a ScriptingThreadScope opens such a scope too and gives a worker its managed thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Scripting/ManagedTempMem.h"
#include "Runtime/Scripting/ScriptingThreadScope.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
TEST(ManagedTempMem, NestedScopesUseTheirOwnBlocksAndRestoreTheOuterOne)
{
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), nullptr);
    ManagedTempMemScope outer;
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &outer);
    // A remainder of 0 means that the block starts on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(outer.GetBlock()) % 64, 0u);
    EXPECT_EQ(outer.GetAllocator().GetBlockSize(), kManagedTempMemStackSize);
    const ManagedTempMemBlock* innerBlock = nullptr;
    {
        ManagedTempMemScope inner;
        innerBlock = inner.GetBlock();
        EXPECT_NE(innerBlock, outer.GetBlock());
        EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &inner);
    }
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &outer);
    // The block the inner scope gave back is the next one handed out.
    ManagedTempMemScope next;
    EXPECT_EQ(next.GetBlock(), innerBlock);
}

TEST(ManagedTempMem, ForgottenAllocationsAreFreedAtClose)
{
    orvan::test::AllocationCounter counter;
    {
        ManagedTempMemScope scope;
        EXPECT_NE(scope.Allocate(64, 16), nullptr);
        EXPECT_NE(scope.Allocate(kManagedTempMemStackSize * 2, 16), nullptr);   // too big for the block
        EXPECT_FALSE(scope.GetAllocator().IsEmpty());
    }
    // Neither allocation was freed by hand, so a count of 0 shows that closing the scope released
    // the oversized one too.
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    ManagedTempMemScope again;
    EXPECT_TRUE(again.GetAllocator().IsEmpty());
}

TEST(ManagedTempMem, ConcurrentScopesNeverShareABlock)
{
    // This scope stays open until the worker has been joined, so both blocks are in use at once
    // and must differ.
    ManagedTempMemScope mine;
    const ManagedTempMemBlock* theirs = nullptr;
    std::thread worker([&] {
        ManagedTempMemScope scope;
        theirs = scope.GetBlock();
    });
    worker.join();
    // The worker's scope has closed by now; its pointer is compared but not dereferenced.
    EXPECT_NE(theirs, mine.GetBlock());
}

TEST(ManagedTempMem, SteadyStateOpenAndCloseAllocatesNothing)
{
    {
        // Two nested scopes are as many as the loop below holds at a time, so the blocks it needs
        // exist before counting starts.
        ManagedTempMemScope warm;
        ManagedTempMemScope warmNested;
    }
    const size_t blocks = GetManagedTempMemBlockCount();
    orvan::test::AllocationCounter steady;
    for (int i = 0; i < 10; ++i)
    {
        ManagedTempMemScope scope;
        ManagedTempMemScope nested;
    }
    EXPECT_EQ(steady.Allocations(), 0);
    EXPECT_EQ(GetManagedTempMemBlockCount(), blocks);
}

TEST(ScriptingThreadScope, AttachesAWorkerThreadOnce)
{
    zorbel::Thread* first = nullptr;
    zorbel::Thread* second = nullptr;
    bool detachedBefore = false;
    std::thread worker([&] {
        detachedBefore = zorbel::CurrentThread() == nullptr;
        {
            ScriptingThreadScope scope(zorbel::CurrentDomain());
            first = zorbel::CurrentThread();
            EXPECT_NE(ManagedTempMemScope::GetCurrent(), nullptr);
        }
        EXPECT_EQ(ManagedTempMemScope::GetCurrent(), nullptr);
        // Opened after the first scope has closed: the worker still gets the same zorbel::Thread.
        ScriptingThreadScope again(zorbel::CurrentDomain());
        second = zorbel::CurrentThread();
    });
    // The join comes before the checks, because the worker writes these plain variables without a
    // lock.
    worker.join();
    EXPECT_TRUE(detachedBefore);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}
}
