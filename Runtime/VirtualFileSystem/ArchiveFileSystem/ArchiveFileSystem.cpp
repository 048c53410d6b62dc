#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"

#include <cstring>
#include <string_view>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveReadFile.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"

namespace
{
std::string_view DropTrailingSlash(std::string_view text)
{
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

bool BeginsWith(std::string_view text, const core::string& prefix)
{
    return text.substr(0, prefix.size()) == prefix.view();
}

void SetCount(uint64_t* count, uint64_t value)
{
    if (count != nullptr)
        *count = value;
}

// The player data archive's handler comes from here once the engine has started.
RuntimeInitRegistration s_ArchiveFactoryRegistration(
    [](void*) { SetPlayerDataArchiveFactory(&CreateArchiveFileSystem); }, [](void*) { SetPlayerDataArchiveFactory(nullptr); },
    kRuntimeInitOrderDefault);
}

PlayerDataArchiveFileSystem* CreateArchiveFileSystem(MemLabelId label, const char* mountPoint)
{
    return ORVAN_NEW(ArchiveFileSystem, label, label, mountPoint);
}

ArchiveFileSystem::ArchiveFileSystem(MemLabelId label, const char* mountPoint)
    : m_Label(label)
    , m_MountPoint(DropTrailingSlash(mountPoint), label)
    , m_Readers(label)
    , m_ArchivesByPath(StringMap<ArchiveStorageReader*>::key_compare(), StringMap<ArchiveStorageReader*>::allocator_type(label))
    , m_Nodes(StringMap<NodeLocation>::key_compare(), StringMap<NodeLocation>::allocator_type(label))
{
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    m_Nodes.clear();
    for (auto& archive : m_ArchivesByPath)
        archive.second->Release();
    m_ArchivesByPath.clear();
}

bool ArchiveFileSystem::RegisterArchiveFile(const char* archivePath, const char* prefix)
{
    ArchiveStorageReader* reader = ORVAN_NEW(ArchiveStorageReader, kMemFile, kMemFile);
    if (reader == nullptr)
        return false;
    FileSystemEntry archive(archivePath);
    if (reader->ReadHeader(archive, true, true) != kArchiveReadOk)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(prefix != nullptr ? prefix : "");

    {
        Mutex::AutoLock lock(m_Lock);
        const core::string key(archivePath, m_Label);
        if (m_ArchivesByPath.find(key) != m_ArchivesByPath.end())
        {
            reader->CloseFileIfIdle();
            reader->Release();
            return false;
        }
        m_ArchivesByPath[key] = reader;

        const std::string_view path(archivePath);
        const size_t slash = path.rfind('/');
        reader->SetArchiveDirectory(core::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash), kMemTempAlloc));
        m_Readers.push_back(reader);
        // A later archive's node replaces an earlier one's of the same key.
        for (const ArchiveNodeRecord& node : reader->GetNodes())
        {
            core::string nodeKey(reader->GetMountPrefix(), m_Label);
            nodeKey.append(node.path);
            m_Nodes[nodeKey] = NodeLocation{reader, &node};
        }
    }
    reader->CloseFileIfIdle();
    return true;
}

ArchiveStorageReader* ArchiveFileSystem::GetReader(const char* archivePath)
{
    Mutex::AutoLock lock(m_Lock);
    auto found = m_ArchivesByPath.find(core::string(archivePath, kMemTempAlloc));
    return found == m_ArchivesByPath.end() ? nullptr : found->second;
}

core::string ArchiveFileSystem::StripMountPrefix(const char* pathText)
{
    std::string_view path(pathText);
    if (BeginsWith(path, m_MountPoint))
    {
        path.remove_prefix(m_MountPoint.size());
    }
    else
    {
        Mutex::AutoLock lock(m_Lock);
        for (ArchiveStorageReader* reader : m_Readers)
        {
            if (BeginsWith(path, reader->GetArchiveDirectory()))
            {
                path.remove_prefix(reader->GetArchiveDirectory().size());
                break;
            }
        }
    }
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return core::string(path, kMemTempAlloc);
}

const ArchiveFileSystem::NodeLocation* ArchiveFileSystem::FindNode(const char* path)
{
    auto found = m_Nodes.find(StripMountPrefix(path));
    return found == m_Nodes.end() ? nullptr : &found->second;
}

ArchiveReadFile* ArchiveFileSystem::OpenFileOf(FileSystemEntry& entry)
{
    return reinterpret_cast<ArchiveReadFile*>(static_cast<uintptr_t>(entry.handle));
}

bool ArchiveFileSystem::Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t)
{
    if (mode != kFileOpenRead)
        return false;
    ArchiveReadFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        const NodeLocation* location = FindNode(entry.path);
        if (location == nullptr)
            return false;
        file = ORVAN_NEW(ArchiveReadFile, m_Label, location->reader, location->node);
        if (file != nullptr)
            location->reader->OpenFile(true);
    }
    if (file == nullptr || !file->IsValid())
    {
        ORVAN_DELETE(file, m_Label);
        entry.lastError = kFileSystemErrorFailed;
        return false;
    }
    BindEntry(entry);
    entry.handle = reinterpret_cast<uintptr_t>(file);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesRead, 0);
        return false;
    }
    return file->ReadAt(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesRead, 0);
        return false;
    }
    return file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    return false;
}

bool ArchiveFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    return false;
}

bool ArchiveFileSystem::Close(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    ORVAN_DELETE(file, m_Label);
    entry.lastError = kFileSystemErrorNone;
    entry.handle = 0;
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool ArchiveFileSystem::SetLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(FileSystemEntry& entry)
{
    if (ArchiveReadFile* file = OpenFileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Lock);
    const NodeLocation* location = FindNode(entry.path);
    return location != nullptr ? static_cast<uint64_t>(location->node->size) : 0;
}

bool ArchiveFileSystem::IsPathHandled(const char* pathText)
{
    const std::string_view path(pathText);
    if (BeginsWith(path, m_MountPoint))
        return true;
    Mutex::AutoLock lock(m_Lock);
    for (ArchiveStorageReader* reader : m_Readers)
    {
        if (BeginsWith(path, reader->GetArchiveDirectory()))
            return true;
    }
    return false;
}

core::string ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    core::string result(m_MountPoint, kMemString);
    if (*path != '/')
        result.push_back('/');
    result.append(path);
    return result;
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path)
{
    return IsPathHandled(path);
}

void ArchiveFileSystem::BindEntry(FileSystemEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

void ArchiveFileSystem::ReleaseEntry(FileSystemEntry&)
{
}

bool ArchiveFileSystem::GetParentDirectory(const char* pathText, core::string& parent)
{
    const std::string_view path = DropTrailingSlash(pathText);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        parent.clear();
    else if (slash == 0)
        parent.assign("/", 1);
    else
        parent.assign(path.data(), slash);
    Mutex::AutoLock lock(m_Lock);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const NodeLocation* location = FindNode(entry.path);
    return location != nullptr && (location->node->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size)
{
    Mutex::AutoLock lock(m_Lock);
    const NodeLocation* location = FindNode(entry.path);
    return location != nullptr && location->reader->GetNodeLocation(*location->node, physicalPath, offset, size);
}

bool ArchiveFileSystem::Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t**, uint32_t flags)
{
    const core::string stripped = StripMountPrefix(entry.path);
    const std::string_view directory = DropTrailingSlash(stripped.view());
    const bool prefixed = IsAbsolutePath(entry.path);

    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.begin();
    if (!directory.empty())
    {
        it = m_Nodes.find(core::string(directory, kMemTempAlloc));
        if (it == m_Nodes.end())
            return false;
        ++it;
    }
    const size_t nested = directory.empty() ? 0 : directory.size() + 1;
    for (; it != m_Nodes.end(); ++it)
    {
        const std::string_view key = it->first.view();
        if (!directory.empty() && key.substr(0, directory.size()) != directory)
            break;
        if (!recursive && key.find('/', nested) != std::string_view::npos)
            continue;
        core::string listed(kMemTempAlloc);
        if (prefixed)
        {
            listed.append(it->second.reader->GetArchiveDirectory());
            listed.push_back('/');
        }
        listed.append(it->first);
        const bool isDirectory = (it->second.node->flags & kArchiveNodeDirectory) != 0;
        const size_t slash = listed.view().rfind('/');
        const char* name = listed.c_str() + (slash == std::string_view::npos ? 0 : slash + 1);
        if (flags != 0 && ShouldSkipFileEntry(name, isDirectory, false, flags))
            continue;
        FileEntryInfo* record = list.Append();
        if (record == nullptr)
            return false;
        const size_t length = std::min(listed.size(), static_cast<size_t>(kFileSystemEntryPathSize - 1));
        std::memcpy(record->path, listed.c_str(), length);
        record->path[length] = 0;
        record->isDirectory = isDirectory ? 1 : 0;
    }
    return true;
}

bool ArchiveFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindNode(entry.path) != nullptr;
}
