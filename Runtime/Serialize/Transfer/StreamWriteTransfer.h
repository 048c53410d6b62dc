#pragma once
// The binary write kind: every field visit appends the field's bytes to a CachedStreamWriter, in
// memory order. Plain values go through the writer's inline fast path; strings are a 32-bit length,
// the characters and padding to 4; arrays are a 32-bit count and the elements, then padding to 4.
//
//     StreamWriteTransfer transfer(kCopyThroughMemory);
//     transfer.GetCachedWriter().Init(cacher);
//     transfer.Transfer(m_Speed, "m_Speed");
//     transfer.Transfer(m_Name, "m_Name");
//     transfer.GetCachedWriter().CompleteWriting();
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"
#include "Runtime/Serialize/Transfer/SerializeTypeName.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class StreamWriteTransfer
{
public:
    explicit StreamWriteTransfer(uint32_t options = kNoTransferInstructionFlags)
        : m_Flags(options)
    {
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t options) { m_Flags = options; }
    void* GetUserData() const { return m_UserData; }
    CachedStreamWriter& GetCachedWriter() { return m_Writer; }

    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
        requires kIsSerializePlainValue<std::remove_const_t<T>>
    {
        if constexpr (std::is_same_v<std::remove_const_t<T>, bool>)
            m_Writer.Write(static_cast<uint8_t>(value ? 1 : 0));
        else if constexpr (std::is_same_v<std::remove_const_t<T>, int32_t>)
            CachedWriterWriteInt32(m_Writer, value);
        else
            m_Writer.Write(value);
    }
    void Transfer(const core::string& value, const char*, uint32_t = 0) { TransferStringBinaryWrite(value, *this); }
    template<class T>
    void Transfer(const dynamic_array<T>& array, const char*, uint32_t = 0)
    {
        WriteInt32(static_cast<int32_t>(array.size()));
        if constexpr (kIsSerializePlainValue<T> && !std::is_same_v<T, bool>)
        {
            if (!array.empty())
                m_Writer.Write(array.data(), array.size() * sizeof(T));
        }
        else
        {
            for (const T& element : array)
                Transfer(const_cast<T&>(element), "data");
        }
        Align();
    }
    // A structure with its own transfer routine.
    template<class T>
    void Transfer(T& value, const char*, uint32_t = 0)
        requires requires(StreamWriteTransfer& t) { value.Transfer(t); }
    {
        value.Transfer(*this);
    }

    void Align() { m_Writer.Align(); }
    void SetVersion(int) {}

    // The raw operations the shared string, array, curve and gradient transfers use.
    void WriteInt32(int32_t value) { CachedWriterWriteInt32(m_Writer, value); }
    void WriteBytes(const void* source, size_t size) { m_Writer.Write(source, size); }
    // The binary kinds copy values in memory order.
    static constexpr bool NeedsSwap() { return false; }

private:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    CachedStreamWriter m_Writer;
};
