/*
 * Checks the page budget of PageAllocator and how PagedLinearBuffer draws pages from it. Pages are
 * allocated under the label given to Initialize, which lets the first test compare them with the
 * counter for that label. The second test follows the buffer's page, capacity and used fields
 * through Reset, Initialize and NewPage.
 */
#include "Runtime/Memory/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::AllocationCounter;
using orvan::test::LogCapture;

TEST(PageAllocator, BudgetOfPagesAndReleaseOfAll)
{
    auto pages = std::make_unique<PageAllocator>();
    pages->Initialize("RenderNodeQueue", kMemTempJobAlloc);
    AllocationCounter counter;
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
    {
        void* page = pages->AllocatePage(16);
        ASSERT_NE(page, nullptr) << i;
        // The request names a size of 16 and no alignment, yet each page must start on a multiple
        // of 64.
        ASSERT_EQ(reinterpret_cast<uintptr_t>(page) % 64, 0u);
    }
    EXPECT_EQ(counter.Allocations(kMemTempJobAlloc), PageAllocator::kMaxPages);
    {
        LogCapture log;
        EXPECT_EQ(pages->AllocatePage(16), nullptr);
        EXPECT_EQ(pages->AllocatePage(16), nullptr);
        // The message is expected twice: every refused request logs it, not just the first.
        const std::string message = "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB";
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{message, message}));
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    }
    EXPECT_EQ(pages->GetPageCount(), PageAllocator::kMaxPages);
    pages->ReleaseAll();
    EXPECT_EQ(counter.Frees(kMemTempJobAlloc), PageAllocator::kMaxPages);
    // A count of 0 after ReleaseAll makes the whole budget available again, so the next request
    // succeeds.
    EXPECT_EQ(pages->GetPageCount(), 0);
    EXPECT_NE(pages->AllocatePage(16), nullptr);
}

TEST(PagedLinearBuffer, TakesWholePagesFromItsAllocator)
{
    auto pages = std::make_unique<PageAllocator>();
    pages->Initialize("ScriptableRenderContext", kMemTempJobAlloc);
    PagedLinearBuffer buffer;
    buffer.Reset();
    EXPECT_EQ(buffer.page, nullptr);
    buffer.Initialize(*pages);
    ASSERT_NE(buffer.page, nullptr);
    EXPECT_EQ(buffer.capacity, 32768);
    EXPECT_EQ(buffer.used, 0);
    buffer.used = 100;
    buffer.NewPage(1000);
    // NewPage takes exactly the size asked for, below the 32768 of the first page, and sets used
    // from 100 back to 0. The earlier page still counts, hence two pages.
    EXPECT_EQ(buffer.capacity, 1000);
    EXPECT_EQ(buffer.used, 0);
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(GetAllocatorForLabel(kMemTempJobAlloc)->GetPtrSize(buffer.page), 1000u);
}
}
