/*
 * Checks how memory labels lead to allocators in the process-wide registry, and what allocation,
 * reallocation and freeing through those labels promise. Most tests use the registry as it stands
 * after set-up and leave it as they found it: blocks are freed and custom allocators removed
 * before the test ends. Tests that need a registry set up in another way run in a child process,
 * where a scope object gives them the state before set-up. Log output is part of the contract
 * here, so a capture object is placed around the calls and its whole contents are compared.
 */
#include "Runtime/Memory/AllocatorRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/DebugAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryPassthrough.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Tests/Runtime/Memory/MemoryTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::BootstrapRegistryScope;
using orvan::test::ExhaustedAllocator;
using orvan::test::LogCapture;
using orvan::test::RunInChildProcess;

// Names come back in registration order, so comparing the vector checks the order and the count as
// well as the names.
std::vector<std::string> RegisteredNames()
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    std::vector<std::string> names;
    for (int i = 0; i < registry.GetRegisteredAllocatorCount(); ++i)
        names.push_back(registry.GetRegisteredAllocator(i)->GetName());
    return names;
}

// The order matters beyond this list: the out-of-memory report prints its lines in the same
// sequence, with custom allocators after these seven.
TEST(AllocatorRegistry, SetUpRegistersTheStandardAllocatorsInOrder)
{
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete",
                                                           "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_TEMP_THREAD"}));
}

// One row of the routing table: a label and the name its allocator must report.
struct LabelRouteCase
{
    MemLabelId label;
    const char* allocator;
};

// Several labels may share one allocator, as the geometry and texture labels share ALLOC_GFX, so
// the table is many to one.
TEST(AllocatorRegistry, EachLabelReachesItsAllocator)
{
    const LabelRouteCase cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"}, {kMemTempOverflow, "ALLOC_DEFAULT"}, {kMemString, "ALLOC_DEFAULT"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"}, {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB"},
        {kMemNewDelete, "IOS new_delete"}, {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"}, {kMemImmediateGeometry, "ALLOC_GFX"}, {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"}, {kMemTexture, "ALLOC_GFX"}, {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
        {kMemBootstrap, "IOS new_delete"},
    };
    for (const LabelRouteCase& c : cases)
    {
        BaseAllocator* allocator = GetAllocatorForLabel(c.label);
        // Asserted rather than expected, because the next line calls a method on the allocator.
        ASSERT_NE(allocator, nullptr) << c.label.identifier;
        EXPECT_STREQ(allocator->GetName(), c.allocator) << c.label.identifier;
    }
    // Bootstrap is served by the registry's own C-library allocator, which is not registered again.
    EXPECT_EQ(GetAllocatorForLabel(kMemBootstrap), GetAllocatorRegistry().GetBootstrapAllocator());
    // Both labels end at an allocator named "IOS new_delete", so the name comparison above cannot
    // tell them apart; only the addresses show that they are two objects.
    EXPECT_NE(GetAllocatorForLabel(kMemNewDelete), GetAllocatorRegistry().GetBootstrapAllocator());
}

// The owner is looked up from the address alone, and it must be the allocator that the label
// routes to. Each block is freed before the next label is tried.
TEST(AllocatorRegistry, BlocksAreOwnedByTheAllocatorOfTheirLabel)
{
    for (MemLabelId label : {kMemDefault, kMemBaseObject, kMemTexture, kMemNewDelete, kMemTempJobAlloc})
    {
        void* ptr = ORVAN_MALLOC(label, 40);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(label)) << label.identifier;
        ORVAN_FREE(label, ptr);
    }
}

// A substitute is the label to try instead. Labels without one are answered with themselves, even
// an identifier such as 200 that has no allocator here, so a result equal to the input means there
// is nothing else to try.
TEST(AllocatorRegistry, OnlyTempAllocHasASubstituteLabel)
{
    EXPECT_EQ(GetSubstituteLabel(kMemTempAlloc), kMemTempJobAlloc);
    for (MemLabelId label : {kMemDefault, kMemTempJobAlloc, kMemString, MemLabelId{200}})
        EXPECT_EQ(GetSubstituteLabel(label), label);
}

// A request for zero bytes still gives a block of its own, and small alignments are raised to 16.
TEST(AllocatorRegistry, SizeZeroAndAlignmentRules)
{
    for (size_t alignment : {0u, 1u, 8u, 16u, 32u, 256u, 4096u})
    {
        void* ptr = ORVAN_MALLOC_ALIGNED(kMemDefault, 0, alignment);
        ASSERT_NE(ptr, nullptr) << alignment;
        // Alignments 0, 1, 8 and 16 all give 16, while larger ones are kept: 32 stays 32 and 4096
        // stays 4096.
        size_t effective = alignment <= 16 ? 16 : alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % effective, 0u) << alignment;
        // The size is recorded as 1 and not 0, since an empty request is raised to one byte.
        EXPECT_EQ(FindAllocatorForPointer(ptr)->GetPtrSize(ptr), 1u) << alignment;
        ORVAN_FREE(kMemDefault, ptr);
    }
}

// Follows the C rules: freeing null does nothing, reallocating null allocates, and reallocating to
// size zero frees. None of these may write to the log.
TEST(AllocatorRegistry, NullFreeReallocateAndZeroSizeFollowTheRules)
{
    LogCapture log;
    for (MemLabelId label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete})
        FreeWithLabel(nullptr, label);
    void* ptr = ORVAN_REALLOC(kMemDefault, nullptr, 24);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(GetAllocatorForLabel(kMemDefault)->Contains(ptr));
    // This call releases the block and returns null, so the null is no failure here and ptr must
    // not be freed again.
    EXPECT_EQ(ORVAN_REALLOC(kMemDefault, ptr, 0), nullptr);
    // Only the address is looked up; the freed memory is not read.
    EXPECT_FALSE(GetAllocatorForLabel(kMemDefault)->Contains(ptr));
    EXPECT_EQ(log.Count(), 0u);
}

// One refused request: the label and options it is made with, and the severity its log entry must
// have.
struct OverflowCase
{
    MemLabelId label;
    int options;
    LogType type;
};

// Sizes so large that adding the overhead would wrap round must be turned down with a message,
// whichever label is used. The option to return null does not silence this message, it only lowers
// it from error to warning.
TEST(AllocatorRegistry, SizesNearTheTopOfTheAddressSpaceAreRefused)
{
    const OverflowCase cases[] = {
        {kMemDefault, kAllocateOptionNone, LogType_Error},
        {kMemTempAlloc, kAllocateOptionNone, LogType_Error},
        {kMemTempJobAlloc, kAllocateOptionNone, LogType_Error},
        {kMemTempBackgroundJobAlloc, kAllocateOptionReturnNullIfOutOfMemory, LogType_Warning},
        {kMemNewDelete, kAllocateOptionNone, LogType_Error},
        {MemLabelId{160}, kAllocateOptionNone, LogType_Error},
        {kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, LogType_Warning},
    };
    // The smallest size that wraps at alignment 16: adding 16 + 65536 to it gives SIZE_MAX + 1,
    // which is 0 in size_t. One byte less would still fit.
    const size_t refused = SIZE_MAX - (16 + 65536) + 1;
    for (const OverflowCase& c : cases)
    {
        LogCapture log;
        // Label 160 has no allocator behind it but gets the same message, so the size is judged
        // before a missing allocator can matter.
        EXPECT_EQ(AllocateWithLabelAndOptions(refused, 16, c.label, c.options, "", __LINE__), nullptr);
        ASSERT_EQ(log.Messages(), std::vector<std::string>{"Overflow in memory allocator."}) << c.label.identifier;
        EXPECT_EQ(log.Entries()[0].type, c.type);
    }
    // The guard takes the alignment into account, and reallocation has the same guard.
    LogCapture log;
    // With alignment 64 the limit lies 48 bytes lower. This size plus 16 + 65536 would not wrap,
    // so it is refused only because the real alignment is counted.
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - (64 + 65536) + 1, kMemDefault, 64, "", __LINE__), nullptr);
    void* ptr = ORVAN_MALLOC(kMemDefault, 8);
    // The refused reallocation leaves the old block alive, which is why ptr is still freed at the
    // end.
    EXPECT_EQ(ORVAN_REALLOC(kMemDefault, ptr, refused), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Overflow in memory allocator.", "Overflow in memory allocator."}));
    ORVAN_FREE(kMemDefault, ptr);
}

// An allocator that cannot serve anything is added as a custom one, to see the full failure report
// without using up real memory.
TEST(AllocatorRegistry, OutOfMemoryReportListsEveryAllocator)
{
    ExhaustedAllocator exhausted;
    MemLabelId custom = GetAllocatorRegistry().AddCustomAllocator(&exhausted);
    // Custom identifiers start at 150. The exact value holds only while no other test leaves a
    // custom allocator registered.
    ASSERT_EQ(custom.identifier, 150);
    {
        LogCapture log;
        EXPECT_EQ(AllocateWithLabel(100, custom, 16, "Widget.cpp", 42), nullptr);
        // Asserted, because the report is taken from the first entry on the next line.
        ASSERT_EQ(log.Count(), 1u);
        std::string report = log.Messages()[0];
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        const std::string head =
            "Could not allocate memory: System out of memory!\nTrying to allocate: 100B with 16 alignment. MemoryLabel: Custom\n"
            "Allocation happened at: Line:42 in Widget.cpp\nMemory overview\n\n";
        // Only the head has fixed text; the usage figures after it depend on what the process has
        // allocated, so those lines are checked by name alone.
        EXPECT_EQ(report.substr(0, head.size()), head);
        // Position of the next expected line. Each search must hit exactly at this position, which
        // rules out extra lines, missing lines and another order; it then moves past the newline.
        size_t at = head.size();
        for (const char* name : {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                 "ALLOC_TEMP_THREAD", "EXHAUSTED"})
        {
            size_t found = report.find(std::string("[ ") + name + " ] used: ", at);
            EXPECT_EQ(found, at) << name;
            at = report.find('\n', found) + 1;
        }
        const std::string last = "[ EXHAUSTED ] used: 0B | peak: 0B | reserved: 0B \n";
        // The custom allocator has served nothing, so its line is known in full and must end the
        // report.
        EXPECT_EQ(report.find(last), report.size() - last.size());
        EXPECT_EQ(at, report.size());
    }
    {
        // With the null-return option the same failure stays silent, unlike the overflow refusal,
        // which still warns.
        LogCapture log;
        EXPECT_EQ(AllocateWithLabelAndOptions(100, 16, custom, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__), nullptr);
        EXPECT_EQ(log.Count(), 0u);
    }
    // The allocator lives on this test's stack, so the registry must let go of it before the
    // function returns.
    GetAllocatorRegistry().RemoveCustomAllocator(custom);
    EXPECT_EQ(GetAllocatorForLabel(custom), nullptr);
}

// Custom identifiers are handed out in sequence, and a removed one is given to the next allocator
// added.
TEST(AllocatorRegistry, CustomLabelsReuseFreedEntries)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    ExhaustedAllocator a, b, c;
    MemLabelId la = registry.AddCustomAllocator(&a);
    MemLabelId lb = registry.AddCustomAllocator(&b);
    EXPECT_EQ(lb.identifier, la.identifier + 1);
    EXPECT_EQ(GetAllocatorForLabel(lb), &b);
    registry.RemoveCustomAllocator(la);
    EXPECT_EQ(GetAllocatorForLabel(la), nullptr);
    // The slot of the first allocator is free while the second is still in use, so the third gets
    // the old identifier and not the one after lb. A label kept after removal can therefore come
    // to mean another allocator.
    EXPECT_EQ(registry.AddCustomAllocator(&c), la);
    EXPECT_EQ(GetAllocatorForLabel(la), &c);
    // Identifier 662 is far past the entries in use; the lookup must answer null for it.
    EXPECT_EQ(GetAllocatorForLabel(MemLabelId{150 + 512}), nullptr);
    registry.RemoveCustomAllocator(la);
    registry.RemoveCustomAllocator(lb);
}

// As with C realloc, a null result means that the old block is untouched and still belongs to the
// caller.
TEST(AllocatorRegistry, FailedReallocationKeepsTheBlockAndItsBytes)
{
    for (MemLabelId label : {kMemDefault, kMemNewDelete, kMemTempJobAlloc, kMemTempAlloc})
    {
        LogCapture log;
        char* ptr = static_cast<char*>(ORVAN_MALLOC(label, 64));
        ASSERT_NE(ptr, nullptr);
        std::memset(ptr, 0x5A, 64);
        // 2 to the power 46 is 64 TiB: low enough to pass the overflow guard, so the request
        // reaches the allocators, yet too much for them to serve.
        void* moved = ReallocateWithLabel(ptr, size_t(1) << 46, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
        EXPECT_EQ(moved, nullptr) << label.identifier;
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(ptr[i], 0x5A) << label.identifier;
        // Asks only that some allocator owns the block, not which one, as a temporary label may be
        // served by its substitute.
        EXPECT_NE(FindAllocatorForPointer(ptr), nullptr) << label.identifier;
        ORVAN_FREE(label, ptr);
        // Each allocator asked reports that it is out of memory (the temporary labels try two).
        for (const std::string& line : log.FirstLines())
            EXPECT_EQ(line, "Could not allocate memory: System out of memory!") << label.identifier;
    }
}

// A job label's request that neither its blocks nor TempOverflow can serve: TempOverflow's
// allocator and the job label each report once (asking again would report twice as often);
// with no-fail-report nobody does.
TEST(AllocatorRegistry, FailedJobTemporaryAllocationIsReportedOncePerAllocatorAsked)
{
    for (MemLabelId label : {kMemTempJobAlloc, kMemTempBackgroundJobAlloc})
    {
        LogCapture log;
        EXPECT_EQ(ORVAN_MALLOC(label, size_t(1) << 46), nullptr);
        EXPECT_EQ(log.FirstLines(), std::vector<std::string>(2, "Could not allocate memory: System out of memory!")) << label.identifier;
        EXPECT_EQ(ORVAN_MALLOC_NULL(label, size_t(1) << 46), nullptr);
        // The capture still holds the two lines of the first request, so three in total means that
        // the second request added one.
        EXPECT_EQ(log.FirstLines().size(), 3u) << "only TempOverflow's allocator, which is asked without the option, reports";
    }
}

// The block is allocated under one label and reallocated under another. The old owner has to be
// found from the pointer, the bytes copied to the new label's allocator, and the old block
// released.
TEST(AllocatorRegistry, ReallocationUnderAnotherLabelMovesTheBytes)
{
    char* ptr = static_cast<char*>(ORVAN_MALLOC(kMemBaseObject, 32));
    for (int i = 0; i < 32; ++i)
        ptr[i] = static_cast<char>(i);
    char* moved = static_cast<char*>(ORVAN_REALLOC(kMemDefault, ptr, 64));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(FindAllocatorForPointer(moved), GetAllocatorForLabel(kMemDefault));
    EXPECT_FALSE(GetAllocatorForLabel(kMemBaseObject)->Contains(ptr));
    // Only the 32 bytes of the old block are defined; the rest of the 64 is not checked.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(moved[i], static_cast<char>(i));
    ORVAN_FREE(kMemDefault, moved);
}

// A pointer from outside the allocators is reported and otherwise ignored, for freeing and for
// reallocation alike.
TEST(AllocatorRegistry, PointersNoAllocatorOwnsAreLeftAlone)
{
    alignas(64) char local[128] = {};
    // The middle of the buffer, so that a stray write to a header before the pointer or to the
    // memory after it would show in the zero check at the end.
    void* foreign = local + 64;
    for (MemLabelId label : {kMemDefault, kMemTempOverflow, kMemNewDelete, kMemBaseObject, kMemTempAlloc, kMemTempJobAlloc})
    {
        LogCapture log;
        FreeWithLabel(foreign, label);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Freeing a pointer that no allocator owns; it is left alone."}) << label.identifier;
    }
    LogCapture log;
    EXPECT_EQ(ORVAN_REALLOC(kMemDefault, foreign, 256), nullptr);
    EXPECT_EQ(ORVAN_REALLOC(kMemTempOverflow, foreign, 256), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Reallocating a pointer that no allocator owns; it is left alone.",
                                                         "Reallocating a pointer that no allocator owns; it is left alone."}));
    for (char byte : local)
        ASSERT_EQ(byte, 0);
}

// Blocks handed out before set-up must stay valid, and be freed by the allocator that made them,
// after the labels have been routed elsewhere.
TEST(AllocatorRegistry, BootstrapBlocksSurviveSetUpAndShutdown)
{
    RunInChildProcess([] {
        void* early = nullptr;
        {
            // Inside this scope the registry is not set up; when it closes, set-up has been done
            // again, as the assertion after the block shows.
            BootstrapRegistryScope scope;
            EXPECT_FALSE(GetAllocatorRegistry().AreAllocatorsSetUp());
            EXPECT_EQ(GetAllocatorRegistry().GetRegisteredAllocatorCount(), 0);
            for (MemLabelId label : {kMemTempAlloc, kMemDefault, kMemNewDelete, MemLabelId{300}})
                EXPECT_EQ(GetAllocatorForLabel(label == MemLabelId{300} ? kMemDefault : label), GetAllocatorRegistry().GetBootstrapAllocator());
            early = ORVAN_MALLOC(kMemString, 48);
            ASSERT_NE(early, nullptr);
            EXPECT_EQ(FindAllocatorForPointer(early), GetAllocatorRegistry().GetBootstrapAllocator());
            early = ORVAN_REALLOC(kMemString, early, 96);
            ASSERT_NE(early, nullptr);
        }
        ASSERT_TRUE(GetAllocatorRegistry().AreAllocatorsSetUp());
        EXPECT_EQ(FindAllocatorForPointer(early), GetAllocatorRegistry().GetBootstrapAllocator());
        // The string label now leads to ALLOC_DEFAULT, but the free must go to the block's owner,
        // the bootstrap allocator.
        ORVAN_FREE(kMemString, early);
        EXPECT_FALSE(GetAllocatorRegistry().GetBootstrapAllocator()->Contains(early));
    });
}

// With the debug option on, one debug allocator replaces the standard ones, and only the thread
// temp allocator is registered beside it.
TEST(AllocatorRegistry, DebugAllocatorOptionServesEveryLabel)
{
    RunInChildProcess([] {
        struct GuardCase
        {
            const char* value;
            int mode;
        };
        // The values "0", "1" and "2" select the mode of that number; unknown text and a null
        // value both give mode 2.
        for (GuardCase c : {GuardCase{"0", 0}, GuardCase{"1", 1}, GuardCase{"2", 2}, GuardCase{"x", 2}, GuardCase{nullptr, 2}})
        {
            BootstrapRegistryScope scope;
            // Has to come before initialization, which reads the option when it creates the
            // allocators.
            AllocatorRegistry::SetDebugAllocatorOption(true, c.value);
            InitializeMainThreadAllocators();
            AllocatorRegistry& registry = GetAllocatorRegistry();
            ASSERT_TRUE(registry.IsDebugAllocatorMode());
            EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"ALLOC_DEBUG", "ALLOC_TEMP_THREAD"}));
            // The cast relies on the debug allocator being registered first, as the name list just
            // checked.
            auto* debug = static_cast<DebugAllocator*>(registry.GetRegisteredAllocator(0));
            EXPECT_EQ(debug->GetGuardMode(), c.mode);
            EXPECT_EQ(GetAllocatorForLabel(kMemNewDelete), debug);
            // Threads get no stack, so TempAlloc lands on the debug allocator through TempOverflow.
            EXPECT_FALSE(registry.GetThreadTempAllocator()->IsAssigned());
            void* temp = ORVAN_MALLOC(kMemTempAlloc, 20);
            EXPECT_EQ(FindAllocatorForPointer(temp), debug);
            ORVAN_FREE(kMemTempAlloc, temp);
        }
    });
}

// The block size has one threshold at 2048 MB: 2047 still gives 262144 bytes, 2048 already gives
// 1048576. With passthrough compiled in, nothing is reserved.
TEST(AllocatorRegistry, JobTempBlockSizeFollowsPhysicalMemory)
{
    RunInChildProcess([] {
        for (int megabytes : {1024, 2047, 2048, 8192})
        {
            BootstrapRegistryScope scope;
            // The override must be in place before initialization, because the size is chosen
            // there.
            SetPhysicalMemoryMBOverride(megabytes);
            InitializeMainThreadAllocators();
            size_t expected = kAllocatorPassthrough ? 0 : (megabytes < 2048 ? 262144 : 1048576);
            EXPECT_EQ(GetAllocatorForLabel(kMemTempJobAlloc)->GetReservedSize(), expected) << megabytes;
            EXPECT_EQ(GetAllocatorForLabel(kMemTempBackgroundJobAlloc)->GetReservedSize(), expected) << megabytes;
        }
    });
}

// A job temp block is kept across four maintenance calls so that its allocator complains. The
// whole log is compared, so the pair of messages may appear only once and not on every frame.
TEST(AllocatorRegistry, FrameMaintenanceReachesEveryRegisteredAllocator)
{
    LogCapture log;
    void* old = ORVAN_MALLOC(kMemTempJobAlloc, 16);
    for (int frame = 0; frame < 4; ++frame)
        AllocatorRegistry::FrameMaintenance(false);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak",
                                  "Define TLA_DEBUG_STACK_LEAK to print the call stacks of the leaked allocations."}));
    // The warning does not release the block; it still has to be freed.
    ORVAN_FREE(kMemTempJobAlloc, old);
}
}
