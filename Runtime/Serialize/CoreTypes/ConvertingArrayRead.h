#pragma once
// Reading an array whose stored type tree may differ from the current one. The transfer is a
// template argument; a converting read transfer provides:
//
//     using ConversionFunction = bool (*)(void* data, Transfer& transfer);
//     bool BeginArray(const char* name, const char* typeName, int32_t& count);   // false: absent
//     void SetArrayElementIndex(int32_t index);   // the element the next "data" field reads
//     void EndArray();
//     int BeginField(const char* name, const char* typeName, ConversionFunction& conversion, int acceptAnyType);
//         // 0 absent, 1 same type, 2 same type of fixed size, negative: convert with `conversion`
//     void EndField();   // closes a field BeginField opened: only after a result other than 0
//     int32_t CurrentNodeByteSize() const;    // stored byte size of the current field's node
//     size_t ArrayDataStart() const;          // stream position of the current array's first element
//     size_t CurrentFieldPosition() const;    // stream position of the current field
//     bool ReadAt(size_t position, void* destination, size_t byteCount);
//     size_t BytesLeft() const;               // bytes from the current array's data to the end
//     bool NeedsSwap() const;                 // the stored data has the other byte order
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/StoredCountCheck.h"

namespace transfer_detail
{
// Values of 2, 4 and 8 bytes are stored byte-reversed in files of the other byte order; single
// bytes and composite elements are left as they are.
inline void SwapBytesIfNeeded(void* element, size_t elementSize, bool swap)
{
    if (!swap)
        return;
    if (elementSize == 2)
    {
        uint16_t value;
        __builtin_memcpy(&value, element, 2);
        value = __builtin_bswap16(value);
        __builtin_memcpy(element, &value, 2);
    }
    else if (elementSize == 4)
    {
        uint32_t value;
        __builtin_memcpy(&value, element, 4);
        value = __builtin_bswap32(value);
        __builtin_memcpy(element, &value, 4);
    }
    else if (elementSize == 8)
    {
        uint64_t value;
        __builtin_memcpy(&value, element, 8);
        value = __builtin_bswap64(value);
        __builtin_memcpy(element, &value, 8);
    }
}

// Reads one element of fixed size from the current field's stored position.
template<class TTransfer>
bool ReadFieldInPlace(TTransfer& transfer, void* element, size_t elementSize)
{
    if (!transfer.ReadAt(transfer.CurrentFieldPosition(), element, elementSize))
        return false;
    SwapBytesIfNeeded(element, elementSize, transfer.NeedsSwap());
    return true;
}

// The one algorithm of every converting array read. The caller supplies how to resize its
// container (new elements zeroed), where element i lives and how to read one element whose stored
// type matches. Elements of fixed size (fixedElementSize not 0) may be read in bulk.
// Returns false when the stored array is absent (the container is unchanged) or unreadable.
template<class TTransfer, class TResize, class TElementAt, class TReadElement>
bool ConvertingReadArray(TTransfer& transfer, size_t currentSize, const char* elementTypeName, size_t fixedElementSize, TResize&& resize,
                         TElementAt&& elementAt, TReadElement&& readElement)
{
    int32_t count = static_cast<int32_t>(currentSize);
    if (!transfer.BeginArray("Array", "Array", count))
        return false;
    if (!CheckStoredCount(transfer, count, 1) || !resize(static_cast<size_t>(count)))
    {
        transfer.EndArray();
        return false;
    }

    if (count != 0)
    {
        typename TTransfer::ConversionFunction conversion = nullptr;
        const int found = transfer.BeginField("data", elementTypeName, conversion, 0);
        const bool bulk = found == 2 && fixedElementSize != 0 && static_cast<size_t>(transfer.CurrentNodeByteSize()) == fixedElementSize;
        if (bulk)
        {
            // Same type of fixed size: every element sits at data start + element size × index.
            const size_t start = transfer.ArrayDataStart();
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.SetArrayElementIndex(i);
                void* element = elementAt(i);
                transfer.ReadAt(start + fixedElementSize * static_cast<size_t>(i), element, fixedElementSize);
                SwapBytesIfNeeded(element, fixedElementSize, transfer.NeedsSwap());
            }
            transfer.EndField();
        }
        else
        {
            if (found != 0)
                transfer.EndField();
            for (int32_t i = 0; i < count; ++i)
            {
                conversion = nullptr;
                transfer.SetArrayElementIndex(i);
                const int result = transfer.BeginField("data", elementTypeName, conversion, 0);
                if (result > 0)
                    readElement(i);
                else if (result < 0 && conversion != nullptr)
                    conversion(elementAt(i), transfer);
                if (result != 0)
                    transfer.EndField();
            }
        }
    }
    transfer.EndArray();
    return true;
}
}
