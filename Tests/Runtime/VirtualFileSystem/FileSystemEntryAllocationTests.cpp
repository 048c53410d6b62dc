#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Tests/Runtime/VirtualFileSystem/FileSystemFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace orvan::test
{
namespace
{
using FileSystemEntryAllocationTest = FileSystemFixture;

// Entries are built on the stack on every file access: building one, copying it and looking up
// its handler through the mounts must not touch the heap.
TEST_F(FileSystemEntryAllocationTest, BuildingCopyingAndDestroyingAnEntryAllocatesNothing)
{
    PrefixHandler mounted[4] = {{"res:", "A"}, {"mem:", "B"}, {"res:", "C"}, {"mem:", "D"}};
    for (PrefixHandler& handler : mounted)
        GetFileSystem()->Mount(&handler);
    {
        AllocationCounter counter;
        for (const char* path : {"/data/level0", "res:icon", "relative\\path", "mem:/x"})
        {
            FileSystemEntry entry(path);
            FileSystemEntry copy(entry);
            copy = entry;
            EXPECT_NE(copy.handler, nullptr);
        }
        EXPECT_EQ(counter.Allocations(), 0);
        EXPECT_EQ(counter.Frees(), 0);
    }
    for (PrefixHandler& handler : mounted)
        GetFileSystem()->Unmount(&handler);
}
}
}
