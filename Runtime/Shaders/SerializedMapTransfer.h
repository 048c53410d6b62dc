#pragma once
// Stored maps of shader records: an "Array" of "pair" elements, laid out exactly like a vector
// but named "map" in the type tree. The pairs travel through a plain array; turning them into the
// in-memory map (and which duplicate wins) is the caller's choice.
#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

// One stored pair of two strings.
struct SerializedStringPair
{
    core::string first;
    core::string second;

    static const char* GetTypeString() { return "pair"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// False only when a converting read finds no stored field of that name; the pairs are then
// left as they were.
template<class TTransfer, class TPair>
bool TransferSerializedMap(TTransfer& transfer, dynamic_array<TPair>& pairs, const char* name)
{
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.TransferContainer(name, "map", &pairs, 0, [&transfer]() {
            TPair element{};
            transfer.Transfer(element, "data");
        });
    }
    else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        if (transfer.BeginField(name, "map", true) == ConvertingReadTransfer::kFieldAbsent)
            return false;
        transfer_detail::ConvertingReadArray(
            transfer, pairs.size(), TPair::GetTypeString(), 0, [&pairs](size_t n) { return pairs.resize_initialized(n, true); },
            [&pairs](int32_t i) -> void* { return &pairs[static_cast<size_t>(i)]; },
            [&pairs, &transfer](int32_t i) { pairs[static_cast<size_t>(i)].Transfer(transfer); });
        transfer.EndField();
    }
    else
    {
        // The binary kinds and the reference walk see a vector of pairs.
        transfer.Transfer(pairs, name);
    }
    return true;
}
