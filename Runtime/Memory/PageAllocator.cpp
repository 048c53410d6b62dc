/*
 * Takes pages from the labelled allocator and records each in a fixed table, so that one call can
 * free them all. An atomic counter assigns the table slots, and a linear buffer only borrows its
 * pages from this table.
 */
#include "Runtime/Memory/PageAllocator.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

// Release earlier pages first: the count returns to 0 here without freeing them.
void PageAllocator::Initialize(const char* name, MemLabelId label)
{
    m_Name = name;
    m_Label = label;
    m_PageCount.store(0);
}

void* PageAllocator::AllocatePage(size_t size)
{
    // Each caller gets its own slot. Refused calls count as well, so the counter can pass
    // kMaxPages and its readers have to clamp it.
    int32_t index = m_PageCount.fetch_add(1);
    if (index >= kMaxPages)
    {
        core::string budget = FormatBytes(static_cast<int64_t>(kMaxPages) * static_cast<int64_t>(kPageSize));
        core::string message = FormatString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, budget.c_str());
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError);
        return nullptr;
    }
    // A failed allocation still uses up its slot; the null stored there is harmless, as
    // FreeWithLabel ignores null.
    void* page = AllocateWithLabel(size, m_Label, 64, "", __LINE__);
    m_Pages[index] = page;
    return page;
}

void PageAllocator::ReleaseAll()
{
    int32_t count = m_PageCount.load();
    for (int32_t i = 0; i < count && i < kMaxPages; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

int PageAllocator::GetPageCount() const
{
    int32_t count = m_PageCount.load();
    return count < kMaxPages ? count : kMaxPages;
}

void PagedLinearBuffer::Reset()
{
    page = nullptr;
    used = 0;
    capacity = 0;
    allocator = nullptr;
}

void PagedLinearBuffer::Initialize(PageAllocator& pageAllocator)
{
    allocator = &pageAllocator;
    NewPage(PageAllocator::kPageSize);
}

// The previous page is not freed here; it stays in the allocator's table until ReleaseAll.
void PagedLinearBuffer::NewPage(size_t size)
{
    used = 0;
    page = static_cast<char*>(allocator->AllocatePage(size));
    capacity = page ? static_cast<int32_t>(size) : 0;
}
