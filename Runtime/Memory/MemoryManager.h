#pragma once
// The allocation entry points. Every engine allocation goes through these with a label, an
// alignment and its source line; the file name serves only the out-of-memory report.
#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Memory/MemLabel.h"

enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    // A failed allocation returns null silently instead of producing the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* AllocateWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line);
void* AllocateWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelId label);
void FreeWithLabelNoThrow(void* ptr, MemLabelId label) noexcept;
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);

constexpr size_t kDefaultMemoryAlignment = 16;

#define ORVAN_MALLOC(label, size) ::AllocateWithLabel((size), (label), kDefaultMemoryAlignment, "", __LINE__)
#define ORVAN_MALLOC_ALIGNED(label, size, align) ::AllocateWithLabel((size), (label), (align), "", __LINE__)
#define ORVAN_MALLOC_NULL(label, size) \
    ::AllocateWithLabelAndOptions((size), kDefaultMemoryAlignment, (label), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define ORVAN_REALLOC(label, ptr, size) \
    ::ReallocateWithLabel((ptr), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, "", __LINE__)
#define ORVAN_REALLOC_ALIGNED(label, ptr, size, align) \
    ::ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, "", __LINE__)
#define ORVAN_FREE(label, ptr) ::FreeWithLabel((ptr), (label))

// Constructs a T in memory of the label; null (and nothing constructed) when allocation fails.
template<typename T, typename... Args>
T* OrvanNew(MemLabelId label, int line, Args&&... args)
{
    void* memory = AllocateWithLabel(sizeof(T), label, alignof(T), "", line);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template<typename T>
void OrvanDelete(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(object)), label);
}

#define ORVAN_NEW(T, label, ...) ::OrvanNew<T>((label), __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVAN_DELETE(ptr, label) ::OrvanDelete((ptr), (label))
