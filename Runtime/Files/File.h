#pragma once
// A small blocking file over the file-system layer, used by one thread at a time.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"

class FileSystemEntry;
class FileAccessor;

enum FileOpenFlags : uint32_t
{
    kFileOpenFlagNone = 0,
    // Try the open up to five times, 0.2 seconds apart (a file another process is replacing).
    kFileOpenFlagRetry = 2,
};

class File
{
public:
    static constexpr int kOpenRetryCount = 5;
    static constexpr double kOpenRetryDelaySeconds = 0.2;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes a previous file first. False (and closed) when the path cannot be opened.
    bool Open(const core::string& path, FileOpenMode mode, uint32_t flags = kFileOpenFlagNone);
    // False after posting "Closing file <path>" when the file system could not close it; the
    // file is released either way.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Bytes read at position; the current position moves past them.
    uint64_t Read(uint64_t position, void* buffer, uint64_t size);
    // Bytes written at the current position, which moves past them.
    uint64_t Write(const void* buffer, uint64_t size);
    uint64_t GetFileLength();
    uint64_t GetPosition() const { return m_Position; }
    const core::string& GetPath() const { return m_Path; }

private:
    void Release();

    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    core::string m_Path;
};
