#pragma once
// The engine's binary transfers over memory, set up for tests: a writer into its own byte array,
// and a reader over a copy of given bytes (an exact-size block, so a read past it is caught).
// Tests that include this link OrvanTransfer.
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

namespace orvan::test
{
class MemoryWriteTransfer : public StreamWriteTransfer
{
public:
    explicit MemoryWriteTransfer(uint32_t options = kNoTransferInstructionFlags)
        : StreamWriteTransfer(options)
        , m_Data(kMemTempAlloc)
        , m_Cacher(m_Data)
    {
        GetCachedWriter().Init(m_Cacher);
    }
    // The writer lets go of its block while the buffer it writes into still exists.
    ~MemoryWriteTransfer()
    {
        if (!m_Completed)
            GetCachedWriter().CompleteWriting();
    }
    MemoryWriteTransfer(const MemoryWriteTransfer&) = delete;
    MemoryWriteTransfer& operator=(const MemoryWriteTransfer&) = delete;

    // Completes the writing (once) and returns the bytes.
    std::vector<uint8_t> Bytes()
    {
        if (!m_Completed)
        {
            m_Completed = true;
            GetCachedWriter().CompleteWriting();
        }
        return std::vector<uint8_t>(m_Data.begin(), m_Data.end());
    }

private:
    dynamic_array<uint8_t> m_Data;
    MemoryCacheWriter m_Cacher;
    bool m_Completed = false;
};

class MemoryReadTransfer : public StreamReadTransfer
{
public:
    explicit MemoryReadTransfer(const std::vector<uint8_t>& bytes, uint32_t options = kNoTransferInstructionFlags)
        : StreamReadTransfer(options, kMemTempAlloc)
        , m_Data(bytes.size(), kMemTempAlloc)
        , m_Cacher(m_Data.data(), bytes.size())
    {
        if (!bytes.empty())
            std::memcpy(m_Data.data(), bytes.data(), bytes.size());
        GetCachedReader().Init(m_Cacher, 0, bytes.size());
    }
    ~MemoryReadTransfer() { GetCachedReader().End(); }

    size_t Position() const { return const_cast<MemoryReadTransfer*>(this)->GetCachedReader().GetAbsolutePosition(); }

private:
    dynamic_array<uint8_t> m_Data;
    MemoryCacheReader m_Cacher;
};
}
