/*
 * Loads a file into one 16-byte-aligned block that the object owns until its destructor frees it.
 * A length above UINT32_MAX or a failed allocation leaves the object with null data and size 0.
 */
#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

ResourceImage::ResourceImage(const char* path)
{
    FileSystemEntry entry(path);
    const uint64_t length = entry.Size();
    if (length > UINT32_MAX)
    {
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    // An empty file still asks for one byte, so its data pointer is not null although its size is
    // 0.
    m_Data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemResource, m_Size == 0 ? 1 : m_Size, 16));
    if (m_Data == nullptr)
    {
        m_Size = 0;
        return;
    }
    uint64_t read = 0;
    FileAccessor file;
    const bool ok = file.Open(entry, kFileOpenRead) && file.ReadAt(0, m_Size, m_Data, &read) && read == m_Size;
    if (file.IsOpen())
        file.Close();
    if (!ok)
    {
        ErrorString("Resource image couldn't be loaded completely");
        // A count above m_Size would make the subtraction below wrap round, so it is dropped and
        // the whole buffer is zeroed.
        if (read > m_Size)
            read = 0;
        std::memset(m_Data + read, 0, m_Size - read);
    }
}

ResourceImage::~ResourceImage()
{
    ORVAN_FREE(kMemResource, m_Data);
}
