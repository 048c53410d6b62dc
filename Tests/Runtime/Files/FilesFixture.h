/*
 * Lets file tests run real disk operations while they watch and shape what reaches the handler.
 * SetUp creates the file system and then mounts the handler, which claims paths under the
 * temporary folder, takes a note of the call and passes it on to the local implementation. A test
 * sets the read limit before it reads and asks for the records afterwards. TearDown goes the
 * opposite way, unmounting before the file system is destroyed.
 */
#pragma once
// A process file system over a fresh temporary folder, with a handler mounted over that folder
// that serves it from the local disk and records the opens and directory creations it sees.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
class RecordingLocalHandler : public LocalFileSystemPosix
{
public:
    explicit RecordingLocalHandler(std::string prefix) : m_Prefix(std::move(prefix)) {}

    // Position 0 makes rfind test only the very start of the path, so a prefix found further along
    // does not count.
    bool IsPathHandled(const char* path) override { return std::string(path).rfind(m_Prefix, 0) == 0; }
    const char* GetName() const override { return "Recording"; }

    bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags) override
    {
        {
            // The attempt is counted before the real open, so failed opens count too, which is how
            // retries become visible. The lock covers only the map and is released before the disk
            // work.
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Opens[entry.path];
        }
        return LocalFileSystemPosix::Open(entry, mode, flags);
    }
    // Serves at most maxReadChunk bytes per call (0: no limit), as some file systems do.
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        // Only the request is shortened, so the caller gets fewer bytes than it asked for and has
        // to continue from a later position. With a limit of 3, a request for 8 is cut to 3.
        if (maxReadChunk != 0 && size > maxReadChunk)
            size = maxReadChunk;
        ++reads;
        return LocalFileSystemPosix::ReadAt(entry, position, size, buffer, bytesRead);
    }
    bool CreateAsDirectory(FileSystemEntry& entry) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Noted before the directory is made, so a creation that then fails is listed as well.
            m_CreatedDirectories.push_back(entry.path);
        }
        return LocalFileSystemPosix::CreateAsDirectory(entry);
    }

    int Opens(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Indexing inserts a zero for a path that was never opened, so this query can change the
        // map and needs the lock.
        return m_Opens[path];
    }
    std::vector<std::string> CreatedDirectories()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_CreatedDirectories;
    }

    // Read without the lock, so set it before any reads begin.
    uint64_t maxReadChunk = 0;
    // Reads served so far.
    std::atomic<uint64_t> reads{0};

private:
    std::string m_Prefix;
    std::mutex m_Mutex;
    std::map<std::string, int> m_Opens;
    std::vector<std::string> m_CreatedDirectories;
};

class FilesFixture : public ::testing::Test
{
protected:
    // Members are built in declaration order, so temp has to stay declared before handler, whose
    // prefix is taken from it.
    FilesFixture() : handler(temp.Path().string()) {}

    void SetUp() override
    {
        CreateFileSystem(&platform);
        GetFileSystem()->Mount(&handler);
    }
    void TearDown() override
    {
        GetFileSystem()->Unmount(&handler);
        DestroyFileSystem();
    }

    std::string PathOf(const std::string& relative) const { return (temp / relative).string(); }
    std::string Write(const std::string& relative, const std::string& contents) const { return temp.WriteFile(relative, contents).string(); }

    FakePlatformFileServices platform;
    TempFolder temp;
    RecordingLocalHandler handler;
};
}
