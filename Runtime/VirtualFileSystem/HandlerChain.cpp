#include "Runtime/VirtualFileSystem/HandlerChain.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"

HandlerChain::HandlerChain()
    : m_Handlers(kMemFile)
{
}

template<typename Operation>
bool HandlerChain::FirstSuccess(Operation operation)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (operation(*m_Handlers[i]))
            return true;
    }
    return false;
}

FileSystemHandler* HandlerChain::FirstExisting(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    }
    return nullptr;
}

// A successful open rebinds the entry to the handler that opened it, so reads, writes and
// seeks on the open file never reach the chain.
bool HandlerChain::Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Open(entry, mode, flags); });
}

bool HandlerChain::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool HandlerChain::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool HandlerChain::Close(FileSystemEntry&) { return true; }
bool HandlerChain::Seek(FileSystemEntry&, int64_t, FileOrigin) { return false; }
uint64_t HandlerChain::Position(FileSystemEntry&) { return 0; }
bool HandlerChain::SetLength(FileSystemEntry&, uint64_t) { return false; }

uint64_t HandlerChain::Size(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr ? handler->Size(entry) : 0;
}

bool HandlerChain::IsPathHandled(const char* path)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsPathHandled(path); });
}

core::string HandlerChain::ToAbsolutePath(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string answer = m_Handlers[i]->ToAbsolutePath(path);
        if (std::strcmp(answer.c_str(), path) != 0)
            return answer;
    }
    return core::string(path, kMemString);
}

bool HandlerChain::IsAbsolutePath(const char* path)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsAbsolutePath(path); });
}

void HandlerChain::BindEntry(FileSystemEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

void HandlerChain::ReleaseEntry(FileSystemEntry&) {}

bool HandlerChain::GetParentDirectory(const char* path, core::string& parent)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.GetParentDirectory(path, parent); });
}

const char* HandlerChain::GetLastPathComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (const char* component = m_Handlers[i]->GetLastPathComponent(path))
            return component;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::IsFileFlagged(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsFileFlagged(entry);
}

bool HandlerChain::IsSymLink(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsSymLink(entry);
}

bool HandlerChain::IsReadOnly(FileSystemEntry& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

uint64_t HandlerChain::GetLastModified(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr ? handler->GetLastModified(entry) : 0;
}

bool HandlerChain::IsLocked(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::ReservedQueryA(FileSystemEntry& entry, uint64_t value)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.ReservedQueryA(entry, value); });
}

bool HandlerChain::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.SetFileFlags(entry, mask, value); });
}

bool HandlerChain::CreateAsFile(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDirectory(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.CreateAsDirectory(entry); });
}

bool HandlerChain::Delete(FileSystemEntry& entry, bool recursive)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::DeleteRecursive(FileSystemEntry& entry)
{
    return Delete(entry, true);
}

bool HandlerChain::ResolveRealPath(FileSystemEntry& entry, FileSystemEntry& target)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.ResolveRealPath(entry, target); });
}

bool HandlerChain::Lock(FileSystemEntry& entry, int operation)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Lock(entry, operation); });
}

bool HandlerChain::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool HandlerChain::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Copy(from, to); });
}

bool HandlerChain::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Move(from, to); });
}

FileSystemReservedRecord HandlerChain::ReservedQueryB(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FileSystemReservedRecord record = m_Handlers[i]->ReservedQueryB(entry);
        if (record.first != 0 || record.second != 0)
            return record;
    }
    return FileSystemReservedRecord{0, 0};
}

bool HandlerChain::IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsDirectlyReadable(entry, flags); });
}

bool HandlerChain::GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.GetPhysicalLocation(entry, physicalPath, offset, size); });
}

bool HandlerChain::Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any = m_Handlers[i]->Enumerate(entry, list, recursive, totalSize, flags) || any;
    return any;
}

bool HandlerChain::Touch(FileSystemEntry&) { return false; }

bool HandlerChain::Exists(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Exists(entry); });
}

bool HandlerChain::ReservedOperation(FileSystemEntry& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool HandlerChain::CanResolveRelativePath(const char*) { return false; }
core::string HandlerChain::GetNativePath(const char*) { return core::string(kMemString); }
