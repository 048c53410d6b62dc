#pragma once
// Hands out pages up to a fixed budget and releases them all at once (render queues); pages may
// be taken from several threads at once. PagedLinearBuffer bumps through such pages.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr size_t kPageSize = 32768;

    PageAllocator() = default;
    ~PageAllocator() { ReleaseAll(); }
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    void Initialize(const char* name, MemLabelId label);
    // Null, with an error naming the budget, once the page budget is used up.
    void* AllocatePage(size_t size);
    // Frees every page; no page may be in use.
    void ReleaseAll();

    int GetPageCount() const;

private:
    MemLabelId m_Label = kMemDefault;
    const char* m_Name = "";
    void* m_Pages[kMaxPages] = {};
    std::atomic<int32_t> m_PageCount{0};
};

struct PagedLinearBuffer
{
    char* page;
    int32_t used;
    int32_t capacity;
    PageAllocator* allocator;

    void Reset();
    void Initialize(PageAllocator& pageAllocator);
    // Starts a new page of the given size (capacity 0 when the page could not be had).
    void NewPage(size_t size);
};
