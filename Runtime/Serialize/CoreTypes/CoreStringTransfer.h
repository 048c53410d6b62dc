#pragma once
// Binary and converting transfers of the engine string. The binary form is a signed 32-bit
// length, the characters without terminator, then padding to the next multiple of 4 bytes (the
// field transfer's align step). The transfer is a template argument; a binary read transfer
// provides:
//
//     bool ReadInt32(int32_t& value);          // byte-swapped for data of the other byte order
//     bool ReadBytes(void* destination, size_t byteCount);
//     size_t BytesLeft() const;
//     void Align();
//
// and a binary write transfer: WriteInt32(int32_t), WriteBytes(const void*, size_t), Align().
#include <cstdint>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Memory/MemLabel.h"

// Reads the length and the characters; the caller aligns afterwards. A length that is negative or
// longer than the stream's remaining bytes fails the read before anything is allocated, leaving
// the string unchanged.
template<class TTransfer>
bool TransferStringBinaryRead(core::string& s, TTransfer& transfer)
{
    int32_t length = 0;
    if (!transfer.ReadInt32(length))
        return false;
    if (!CheckStoredCount(transfer, length, 1))
        return false;
    if (!CoreStringResize(s, static_cast<size_t>(length), false))
        return false;
    return length == 0 || transfer.ReadBytes(CoreStringMutableData(s), static_cast<size_t>(length));
}

// The length, the characters and the align step.
template<class TTransfer>
void TransferStringBinaryWrite(const core::string& s, TTransfer& transfer)
{
    transfer.WriteInt32(static_cast<int32_t>(s.size()));
    if (!s.empty())
        transfer.WriteBytes(s.data(), s.size());
    transfer.Align();
}

// The same for a field that holds a plain C string.
template<class TTransfer>
void TransferStringWrite(const char* text, TTransfer& transfer)
{
    const core::string copy(text, kMemTempAlloc);
    TransferStringBinaryWrite(copy, transfer);
}

// A string stored as an array "Array" of "data" elements of type "char". An absent array leaves
// the string unchanged.
template<class TTransfer>
bool TransferStringConvertingRead(core::string& s, TTransfer& transfer)
{
    return transfer_detail::ConvertingReadArray(
        transfer, s.size(), "char", 1,
        [&s](size_t n) {
            if (!CoreStringResize(s, n, false))
                return false;
            char* data = CoreStringMutableData(s);
            if (n != 0)
                std::memset(data, 0, n);
            return true;
        },
        [&s](int32_t i) -> void* { return CoreStringMutableData(s) + i; },
        [&s, &transfer](int32_t i) { transfer_detail::ReadFieldInPlace(transfer, CoreStringMutableData(s) + i, 1); });
}
