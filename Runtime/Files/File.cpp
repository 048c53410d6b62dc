#include "Runtime/Files/File.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

File::File()
    : m_Entry(nullptr)
    , m_Accessor(nullptr)
    , m_Position(0)
    , m_Path(kMemFile)
{
}

File::~File()
{
    Close();
}

bool File::Open(const core::string& path, FileOpenMode mode, uint32_t flags)
{
    Close();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    m_Path = fileSystem->ToAbsolutePath(path.c_str());

    const int attempts = (flags & kFileOpenFlagRetry) != 0 ? kOpenRetryCount : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        m_Entry = ORVAN_NEW(FileSystemEntry, kMemResource, m_Path.c_str());
        m_Accessor = ORVAN_NEW(FileAccessor, kMemResource);
        if (m_Entry != nullptr && m_Accessor != nullptr && m_Accessor->Open(*m_Entry, mode))
        {
            m_Position = 0;
            return true;
        }
        Release();
    }
    return false;
}

bool File::Close()
{
    if (!IsOpen())
    {
        Release();
        return true;
    }
    const bool closed = m_Accessor->Close();
    if (!closed)
        DebugStringToFile(("Closing file " + m_Path).c_str(), __FILE__, __LINE__, kError);
    Release();
    return closed;
}

void File::Release()
{
    ORVAN_DELETE(m_Accessor, kMemResource);
    ORVAN_DELETE(m_Entry, kMemResource);
    m_Accessor = nullptr;
    m_Entry = nullptr;
    m_Position = 0;
}

uint64_t File::Read(uint64_t position, void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    // A handler may return fewer bytes than asked before the end of the file; keep reading.
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t bytesRead = 0;
        if (!m_Accessor->ReadAt(position + done, size - done, static_cast<char*>(buffer) + done, &bytesRead) || bytesRead == 0)
            break;
        done += bytesRead;
    }
    m_Position = position + done;
    return done;
}

uint64_t File::Write(const void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesWritten = 0;
    if (!m_Accessor->WriteAt(m_Position, size, buffer, &bytesWritten))
        bytesWritten = 0;
    m_Position += bytesWritten;
    return bytesWritten;
}

uint64_t File::GetFileLength()
{
    return m_Entry != nullptr ? m_Entry->Size() : 0;
}
