/*
 * Routes paths to file system handlers and holds the process-wide file system and current
 * directory. Lookups walk the mount list from the back under a read lock and fall through to a
 * default or local handler, while mounting and unmounting change the list under the write lock.
 * Mounting the player data archive replaces the default handler with a chain instead of adding to
 * the list. CreateFileSystem must run before GetFileSystem can answer anything but null.
 */
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/MountListLock.h"
#include "Runtime/VirtualFileSystem/PlayerDataArchiveFileSystem.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
// Has to be registered before the first MountPlayerDataArchive call, which otherwise fails for
// want of an archive handler.
PlayerDataArchiveFactory s_ArchiveFactory = nullptr;
// Set during start-up and shutdown only, so it is not locked.
char s_CurrentDirectory[kFileSystemEntryPathSize] = "";
}

FileSystem::FileSystem(MemLabelId label, PlatformFileServices* platform)
    : m_Label(label)
    , m_DefaultHandler(nullptr)
    , m_LocalHandler(ORVAN_NEW(LocalFileSystemiPhone, label, platform))
    , m_PlayerDataArchive(nullptr)
    , m_PlayerDataChain(nullptr)
    , m_MemoryFileSystem(ORVAN_NEW(MemoryFileSystem, label, label, "mem:/"))
    , m_Mounted(label)
    , m_Lock(ORVAN_NEW(ReadWriteLock, label))
    , m_Mutex(ORVAN_NEW(Mutex, label))
    , m_MountListLock(ORVAN_NEW(MountListLock, label, *m_Lock))
{
    m_DefaultHandler = m_LocalHandler;
}

// Handlers still in m_Mounted are not deleted here; they remain the property of whoever mounted
// them.
FileSystem::~FileSystem()
{
    ORVAN_DELETE(m_MemoryFileSystem, m_Label);
    // The archive's entries may be bound to the chain: the archive goes first.
    ORVAN_DELETE(m_PlayerDataArchive, m_Label);
    ORVAN_DELETE(m_PlayerDataChain, m_Label);
    ORVAN_DELETE(m_LocalHandler, m_Label);
    // The mount list lock was built on a reference to m_Lock, so it goes before it.
    ORVAN_DELETE(m_MountListLock, m_Label);
    ORVAN_DELETE(m_Lock, m_Label);
    ORVAN_DELETE(m_Mutex, m_Label);
}

// The pointer is handed out after the lock is released, so a handler must outlive the callers that
// looked it up, even once it is unmounted.
FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    MountListLock::AutoReadLock lock(*m_MountListLock);
    // The test comes before the decrement, so the unsigned index never wraps inside the body: two
    // mounts are visited as 1, then 0, and an empty list is skipped.
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsPathHandled(path))
            return m_Mounted[i];
    }
    return m_DefaultHandler;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    MountListLock::AutoWriteLock lock(*m_MountListLock);
    // A handler can be listed only once, so a single Unmount removes it completely.
    if (std::find(m_Mounted.begin(), m_Mounted.end(), handler) != m_Mounted.end())
        return false;
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    MountListLock::AutoWriteLock lock(*m_MountListLock);
    auto found = std::find(m_Mounted.begin(), m_Mounted.end(), handler);
    if (found == m_Mounted.end())
        return false;
    // Shifting down keeps the mount order, which is the lookup priority: removing B from A, B, C
    // gives A, C, C, and the pop leaves A, C.
    std::copy(found + 1, m_Mounted.end(), found);
    m_Mounted.pop_back();
    return true;
}

bool FileSystem::MountPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    {
        // Checked before anything is created, so a missing archive leaves the default handler as
        // it was.
        FileSystemEntry archive(archivePath);
        if (archive.handler == nullptr || !archive.handler->Exists(archive))
            return false;
    }
    printf_console("Loading player data from %s\n", archivePath);

    {
        MountListLock::AutoWriteLock lock(*m_MountListLock);
        // The archive handler and its chain are made once; later calls mount further archives into
        // the same handler, and their mountPoint is not used.
        if (m_PlayerDataArchive == nullptr && s_ArchiveFactory != nullptr)
        {
            m_PlayerDataArchive = s_ArchiveFactory(m_Label, mountPoint);
            if (m_PlayerDataArchive != nullptr)
            {
                m_PlayerDataChain = ORVAN_NEW(HandlerChain, m_Label);
                m_PlayerDataChain->Push(m_LocalHandler);
                m_PlayerDataChain->Push(m_PlayerDataArchive);
                // Switched under the write lock and after both pushes, so a lookup sees either the
                // old default or the complete chain.
                m_DefaultHandler = m_PlayerDataChain;
            }
        }
    }

    // Runs after the write lock is released, so opening the archive does not hold up path lookups.
    // The pointer is still null here when no factory is registered or the factory returned null.
    if (m_PlayerDataArchive == nullptr || !m_PlayerDataArchive->MountArchive(archivePath))
    {
        printf_console("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}

core::string FileSystem::ToAbsolutePath(const char* path)
{
    {
        MountListLock::AutoReadLock lock(*m_MountListLock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            FileSystemHandler* handler = m_Mounted[i];
            // Both questions go to one mount before the next is asked, so the newest mount that
            // recognises the path in either way decides the result.
            if (handler->IsAbsolutePath(path))
                return core::string(path, kMemString);
            if (handler->CanResolveRelativePath(path))
                return handler->ToAbsolutePath(path);
        }
    }
    // The fallback is the local handler rather than m_DefaultHandler, so the player data chain
    // takes no part in resolving paths.
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        MountListLock::AutoReadLock lock(*m_MountListLock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            if (m_Mounted[i]->IsAbsolutePath(path))
                return true;
        }
    }
    return m_LocalHandler->IsAbsolutePath(path);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t flags)
{
    FileSystemEntry entry(path);
    if (entry.handler == nullptr)
        return false;
    return entry.handler->Enumerate(entry, list, recursive, nullptr, flags);
}

core::string FileSystem::GetApplicationPath()
{
    return m_LocalHandler->GetApplicationPath();
}

core::string FileSystem::GetLastErrorText()
{
    return m_LocalHandler->GetLastErrorText();
}

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}

void CreateFileSystem(PlatformFileServices* platform)
{
    // A second call keeps the existing object and ignores its platform argument.
    if (s_FileSystem == nullptr)
        s_FileSystem = ORVAN_NEW(FileSystem, kMemFile, kMemFile, platform);
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = s_FileSystem;
    // Cleared before the delete, so GetFileSystem answers null while the handlers are being torn
    // down.
    s_FileSystem = nullptr;
    ORVAN_DELETE(fileSystem, kMemFile);
}

void SetPlayerDataArchiveFactory(PlayerDataArchiveFactory factory)
{
    s_ArchiveFactory = factory;
}

core::string SetCurrentDirectory(const char* path)
{
    core::string previous(s_CurrentDirectory, kMemString);
    size_t length = std::strlen(path);
    // The buffer also holds the terminator: 1,039 characters copy 1,040 bytes and just fit, while
    // 1,040 characters are refused.
    if (length >= kFileSystemEntryPathSize)
    {
        ReportPathTooLong("Current directory path", path, length);
        return previous;
    }
    std::memcpy(s_CurrentDirectory, path, length + 1);
    return previous;
}

core::string GetCurrentDirectory()
{
    return core::string(s_CurrentDirectory, kMemString);
}
