#pragma once
// The backend and its device objects live in memory of the input label.
#include <memory>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"

namespace iphone::NewInput
{
template <typename T>
struct InputLabelDelete
{
    void operator()(T* object) const { ORVAN_DELETE(object, kMemInput); }
};

template <typename T>
using InputOwned = std::unique_ptr<T, InputLabelDelete<T>>;

// Null when the memory could not be had.
template <typename T, typename... Args>
InputOwned<T> MakeInputOwned(Args&&... args)
{
    return InputOwned<T>(ORVAN_NEW(T, kMemInput, std::forward<Args>(args)...));
}
}
