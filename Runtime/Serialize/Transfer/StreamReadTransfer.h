#pragma once
// The binary read kind: reads back exactly the bytes StreamWriteTransfer wrote, from a
// CachedStreamReader. Stored counts and lengths are checked against the bytes left in the window
// before anything is allocated; a count that cannot fit fails the read (the reader logs the
// corruption message and sets its error flag, so the caller sees the stream as damaged) and leaves
// the field as it was.
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/SerializeTypeName.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class StreamReadTransfer
{
public:
    explicit StreamReadTransfer(uint32_t options = kNoTransferInstructionFlags, MemLabelId label = kMemDefault)
        : m_Flags(options)
        , m_MemLabel(label)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t options) { m_Flags = options; }
    void* GetUserData() const { return m_UserData; }
    // The label under which the object being read allocates.
    MemLabelId GetMemLabel() const { return m_MemLabel; }
    void SetMemLabel(MemLabelId label) { m_MemLabel = label; }
    CachedStreamReader& GetCachedReader() { return m_Reader; }
    bool HadError() const { return m_Reader.HadError(); }

    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
        requires kIsSerializePlainValue<T>
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored bool is a byte; any value other than 0 is true.
            uint8_t byte = 0;
            m_Reader.Read(byte);
            value = byte != 0;
        }
        else if constexpr (std::is_same_v<T, int32_t>)
        {
            CachedReaderReadInt32(m_Reader, value);
        }
        else
        {
            m_Reader.Read(value);
        }
    }
    void Transfer(core::string& value, const char*, uint32_t = 0)
    {
        if (!TransferStringBinaryRead(value, *this))
            MarkFailed();
        Align();
    }
    template<class T>
    void Transfer(dynamic_array<T>& array, const char*, uint32_t = 0)
    {
        if constexpr (kIsSerializePlainValue<T> && !std::is_same_v<T, bool>)
        {
            if (!transfer_detail::ReadArrayBinary(array, *this))
                MarkFailed();
        }
        else
        {
            // Every element takes at least one byte.
            int32_t count = 0;
            if (!ReadInt32(count) || !CheckStoredCount(*this, count, 1) || !array.resize_initialized(static_cast<size_t>(count), true))
            {
                MarkFailed();
                return;
            }
            for (T& element : array)
                Transfer(element, "data");
        }
        Align();
    }
    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
        requires requires(StreamReadTransfer& t) { value.Transfer(t); }
    {
        value.Transfer(*this);
    }

    void Align() { m_Reader.Align(); }
    void SetVersion(int) {}

    // The raw operations the shared string, array, curve and gradient transfers use. Each answers
    // false once the stream is damaged.
    bool ReadInt32(int32_t& value)
    {
        CachedReaderReadInt32(m_Reader, value);
        return !m_Reader.HadError();
    }
    bool ReadBytes(void* destination, size_t size)
    {
        m_Reader.ReadBlock(destination, size);
        return !m_Reader.HadError();
    }
    size_t BytesLeft() const { return m_Reader.BytesLeft(); }
    static constexpr bool NeedsSwap() { return false; }
    // A stored count or length did not fit: the stream is treated as damaged from here on.
    void MarkFailed() { m_Reader.MarkFailed(); }

private:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    MemLabelId m_MemLabel;
    CachedStreamReader m_Reader;
};
