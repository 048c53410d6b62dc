/*
 * Presents a byte range of a file as a file of its own and clamps reads to that range. Init opens
 * the file and fixes the range, and must succeed before anything can be read. The current position
 * is not stored here but taken from the File, so Read, Seek and GetPosition all depend on where
 * that file stands.
 */
#include "Runtime/VideoBackend/VideoDataProvider.h"

#include <algorithm>

#include "Runtime/Files/File.h"
#include "Runtime/Memory/MemoryManager.h"

VideoDataFileProvider::~VideoDataFileProvider()
{
    CloseFile();
}

void VideoDataFileProvider::CloseFile()
{
    if (m_File == nullptr)
        return;
    m_File->Close();
    ORVAN_DELETE(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    CloseFile();
    // Cleared before opening, so a failed Init leaves an empty range.
    m_Size = 0;
    m_File = ORVAN_NEW(File, kMemVideo);
    if (m_File == nullptr || path == nullptr || !m_File->Open(path, kFileOpenRead))
    {
        CloseFile();
        return false;
    }
    const uint64_t length = m_File->GetFileLength();
    m_Offset = std::min(offset, length);
    // Cannot wrap, as the offset is already clamped to the length: in a 120-byte file, offset 100
    // with size 50 leaves 20 bytes.
    const uint64_t available = length - m_Offset;
    m_Size = size == 0 || size > available ? available : size;
    m_Path = path;
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::Read(uint64_t size, void* destination)
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = GetPosition();
    if (position >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    return m_File->Read(m_File->GetPosition(), destination, count);
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    if (m_File == nullptr || position >= m_Size)
        return 0;
    return m_File->Read(m_Offset + position, destination, std::min(size, m_Size - position));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    position = std::min(position, m_Size);
    char unused = 0;
    // A read of zero bytes serves to place the file's position, from which the next Read
    // continues.
    m_File->Read(m_Offset + position, &unused, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    return m_File != nullptr ? m_File->GetPosition() - m_Offset : 0;
}
