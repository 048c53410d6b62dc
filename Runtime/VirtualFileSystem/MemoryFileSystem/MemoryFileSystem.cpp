/*
 * Implements a file system held in memory: an ordered map from normalized path keys to entries,
 * where an entry with a store is a file and one without is a directory. Open wraps an entry's
 * store in a MemoryFile and keeps the pointer in the caller's handle; reads, writes and seeks go
 * straight to that file until Close deletes it. m_Lock guards the map and entry states, while each
 * store locks its own bytes. Methods holding m_Lock call others that take it again, so it must be
 * re-entrant.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include <cstring>
#include <string_view>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

namespace
{
constexpr uint64_t kMemoryFileSystemBlockSize = 8192;

// Folds ASCII letters alone; other bytes, such as those of UTF-8 characters, pass unchanged. The
// text keeps its length, which Move relies on.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Removes one slash at most: "a//" becomes "a/".
std::string_view DropTrailingSlash(std::string_view text)
{
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

// The text after the root (or the whole path) without its leading '/'s and one trailing '/'.
std::string_view StripRoot(std::string_view path, std::string_view root)
{
    // The root may stand anywhere in the path, and what comes before it is dropped as well. With
    // root "mem:", "mem:/Dir/A.txt/" gives "Dir/A.txt".
    const size_t found = path.find(root);
    if (found != std::string_view::npos)
        path.remove_prefix(found + root.size());
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return DropTrailingSlash(path);
}

std::string_view LastComponent(std::string_view path)
{
    // A backslash counts as a separator when the path has no '/' at all. The result is the tail of
    // path, so over zero-terminated text its data() can be used as a C string, as the callers do.
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void CopyPath(char (&destination)[kFileSystemEntryPathSize], std::string_view path)
{
    // Longer paths are cut to leave room for the terminating zero.
    const size_t length = path.size() < kFileSystemEntryPathSize - 1 ? path.size() : kFileSystemEntryPathSize - 1;
    std::memcpy(destination, path.data(), length);
    destination[length] = 0;
}

void SetCount(uint64_t* count, uint64_t value)
{
    if (count != nullptr)
        *count = value;
}
}

// Tells whether path is the directory itself or lies below it, ignoring ASCII case and one
// trailing slash on either text.
bool PathLiesUnder(const char* pathText, const char* directoryText)
{
    const std::string_view path = DropTrailingSlash(pathText);
    const std::string_view directory = DropTrailingSlash(directoryText);
    if (path.size() < directory.size())
        return false;
    // An empty directory text stands for the root, which holds everything.
    if (directory.empty())
        return true;
    for (size_t i = 0; i < directory.size(); ++i)
    {
        if (FoldCase(path[i]) != FoldCase(directory[i]) && path[i] != '/')
            return false;
    }
    if (path.size() == directory.size())
        return true;
    // A shared beginning is not enough: "a/bc" is not under "a/b", because the next character must
    // be a separator.
    return path[directory.size()] == '/' || directory.back() == '/';
}

MemoryFileSystem::MemoryFileSystem(MemLabelId label, const char* root)
    : m_Label(label)
    , m_Entries(EntryMap::key_compare(), EntryMap::allocator_type(label))
    , m_Root(DropTrailingSlash(root), label)
{
    // The root directory is the entry with the empty key. Enumerate expects it to be first in the
    // map, and Delete and Move refuse to remove it.
    CreateEntry(core::string(kMemFile), "", true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    // The entries give up their store references here; a file that is still open holds its own.
    for (auto& item : m_Entries)
        DestroyEntry(item.second);
    m_Entries.clear();
}

// Builds the map key from the path below the root, in lower case, so lookups ignore case and the
// root prefix. With root "mem:", "mem:/Dir/A.txt" and "dir/a.txt" both give "dir/a.txt".
core::string MemoryFileSystem::NormalizePath(const char* path) const
{
    const std::string_view rest = StripRoot(path, m_Root.view());
    core::string key(rest, kMemFile);
    char* characters = key.mutable_data();
    for (size_t i = 0; i < key.size(); ++i)
        characters[i] = FoldCase(characters[i]);
    return key;
}

MemoryFileEntry* MemoryFileSystem::FindEntryByKey(const core::string& key)
{
    auto found = m_Entries.find(key);
    return found == m_Entries.end() ? nullptr : found->second;
}

MemoryFileEntry* MemoryFileSystem::FindEntry(const char* path)
{
    return FindEntryByKey(NormalizePath(path));
}

// The key must not be in the map yet, since storing over an old entry would lose its pointer.
// Apart from the constructor, the calling methods hold m_Lock from their lookup until this
// returns.
MemoryFileEntry* MemoryFileSystem::CreateEntry(const core::string& key, const char* path, bool directory)
{
    MemoryFileEntry* entry = ORVAN_NEW(MemoryFileEntry, kMemFile);
    if (entry == nullptr)
        return nullptr;
    // A null store is what marks a directory.
    entry->store = directory ? nullptr : ORVAN_NEW(MultiBlocksMemoryFileData, kMemFile, kMemFile, kMemoryFileSystemBlockSize);
    entry->modificationTime = 0;
    entry->state = kMemoryFileClosed;
    entry->fileFlags = 0;
    entry->copyOnWrite = false;
    entry->givenPath = core::string(kMemFile);
    const std::string_view given = StripRoot(path, m_Root.view());
    // The caller's spelling is kept just when folding changed it; otherwise DisplayPath falls back
    // to the key.
    if (given != key.view())
        entry->givenPath.assign(given.data(), given.size());
    m_Entries[key] = entry;
    return entry;
}

// The directory argument matters when the entry is created. An existing entry is returned whatever
// its kind, which is why Open checks the store afterwards.
MemoryFileEntry* MemoryFileSystem::FindOrCreateEntry(const char* path, bool directory)
{
    Mutex::AutoLock lock(m_Lock);
    const core::string key = NormalizePath(path);
    MemoryFileEntry* entry = FindEntryByKey(key);
    return entry != nullptr ? entry : CreateEntry(key, path, directory);
}

void MemoryFileSystem::DestroyEntry(MemoryFileEntry* entry)
{
    if (entry->store != nullptr)
        entry->store->Release();
    ORVAN_DELETE(entry, kMemFile);
}

const core::string& MemoryFileSystem::DisplayPath(const core::string& key, const MemoryFileEntry& entry)
{
    return entry.givenPath.empty() ? key : entry.givenPath;
}

// Compares the store's reference count with the number of entries sharing it; the caller holds
// m_Lock. Two copies and one open file give 3 references against 2 entries, so a file is open,
// whichever copy it was opened through.
bool MemoryFileSystem::HasOpenFiles(const MemoryFileEntry& entry) const
{
    if (entry.store == nullptr)
        return false;
    // Copies share a store between entries; only references beyond those are open files.
    int entryReferences = 0;
    for (const auto& item : m_Entries)
    {
        if (item.second->store == entry.store)
            ++entryReferences;
    }
    return entry.store->GetRefCount() > entryReferences;
}

// The handle holds the MemoryFile pointer as an integer; 0 means that no file is open.
MemoryFile* MemoryFileSystem::OpenFileOf(FileSystemEntry& entry)
{
    return reinterpret_cast<MemoryFile*>(static_cast<uintptr_t>(entry.handle));
}

// A file being written refuses readers and further writers, while open readers do not stop a
// writer. The write modes create a missing file; read mode fails on one.
bool MemoryFileSystem::Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        if (mode == kFileOpenRead)
        {
            MemoryFileEntry* item = FindEntry(entry.path);
            if (item == nullptr || (item->store != nullptr && item->state == kMemoryFileOpenForWriting))
                return false;
            item->state = kMemoryFileOpenForReading;
            file = ORVAN_NEW(MemoryFile, kMemFile, kMemFile, item->store, kFileOpenRead);
        }
        else if (mode == kFileOpenWrite || mode == kFileOpenReadWrite || mode == kFileOpenAppend)
        {
            MemoryFileEntry* item = FindOrCreateEntry(entry.path, false);
            if (item == nullptr || item->store == nullptr || item->state == kMemoryFileOpenForWriting)
                return false;
            // The store may still be shared with the entry it was copied from, so a clone takes
            // its place before the first write; writing in place would change the other file too.
            // A failed clone leaves the entry as it was.
            if (item->copyOnWrite)
            {
                MemoryFileData* copy = item->store->Clone();
                if (copy == nullptr)
                    return false;
                item->store->Release();
                item->store = copy;
                item->copyOnWrite = false;
            }
            item->state = kMemoryFileOpenForWriting;
            file = ORVAN_NEW(MemoryFile, kMemFile, kMemFile, item->store, mode);
            // A failure is passed on by closing the file, which makes IsValid false for the common
            // check after the lock.
            if (file != nullptr && mode == kFileOpenWrite && !file->SetLength(0))
                file->Close();
            // Append starts at the end of the data; read-write mode keeps the bytes too but starts
            // at position 0.
            if (file != nullptr && mode == kFileOpenAppend && !file->Seek(0, kFileOriginEnd))
                file->Close();
        }
        else
        {
            return false;
        }
    }

    if (file == nullptr || !file->IsValid())
    {
        ORVAN_DELETE(file, kMemFile);
        entry.lastError = kFileSystemErrorFailed;
        return false;
    }
    // The caller's entry is bound after success alone, so a failed open leaves its handle
    // unchanged.
    BindEntry(entry);
    entry.handle = reinterpret_cast<uintptr_t>(file);
    return true;
}

bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // The open file's own store reference keeps the bytes alive even if the entry is deleted, so
    // the map and m_Lock are not needed here.
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesRead, 0);
        return false;
    }
    return file->ReadAt(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesRead, 0);
        return false;
    }
    return file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesWritten, 0);
        return false;
    }
    return file->WriteAt(position, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    // The open mode is checked further down: MemoryFile::WriteAt refuses a file opened for
    // reading.
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesWritten, 0);
        return false;
    }
    return file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    // Closing an entry that has no open file counts as success.
    if (file == nullptr)
        return true;
    // The file must go before the check below: its destructor drops the store reference that
    // HasOpenFiles would otherwise count, and the entry would stay marked as open.
    ORVAN_DELETE(file, kMemFile);
    entry.lastError = kFileSystemErrorNone;
    entry.handle = 0;

    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    // Other files open on the same store, through this entry or a copy, keep the state as it is.
    if (item != nullptr && !HasOpenFiles(*item))
        item->state = kMemoryFileClosed;
    return true;
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t size)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->SetLength(size);
}

uint64_t MemoryFileSystem::Size(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file != nullptr)
        return file->Size();
    // Without an open file the size comes from the map; a missing path and a directory both give
    // 0.
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    return item != nullptr && item->store != nullptr ? item->store->Size() : 0;
}

// Accepts the root anywhere in the path, matching StripRoot, whereas IsAbsolutePath wants it at
// the start. Both compare with case.
bool MemoryFileSystem::IsPathHandled(const char* path)
{
    return std::strstr(path, m_Root.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    core::string result(m_Root, kMemString);
    // The constructor dropped the root's trailing slash, so one is added unless path brings its
    // own: "a" and "/a" both become the root followed by "/a".
    if (*path != '/')
        result.push_back('/');
    result.append(path);
    return result;
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void MemoryFileSystem::BindEntry(FileSystemEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

// Nothing is released here; an open file lives until Close deletes it.
void MemoryFileSystem::ReleaseEntry(FileSystemEntry&)
{
}

// Cuts the path at its last '/' and reports whether the map has an entry for the rest: "a/b/"
// gives "a". The parent text is filled in even when that entry is missing, but a path without '/'
// leaves it untouched.
bool MemoryFileSystem::GetParentDirectory(const char* path, core::string& parent)
{
    const std::string_view text = DropTrailingSlash(path);
    const size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return false;
    parent.assign(text.data(), slash);
    Mutex::AutoLock lock(m_Lock);
    return FindEntry(parent.c_str()) != nullptr;
}

const char* MemoryFileSystem::GetLastPathComponent(const char* path)
{
    // Points into path itself, so it is valid as long as path is; a path ending in '/' gives an
    // empty string.
    return LastComponent(path).data();
}

bool MemoryFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    return item != nullptr && item->store == nullptr;
}

bool MemoryFileSystem::IsFileFlagged(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    return item != nullptr && (item->fileFlags & kFileFlagMarked) != 0;
}

bool MemoryFileSystem::IsSymLink(FileSystemEntry&)
{
    return false;
}

uint64_t MemoryFileSystem::GetLastModified(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    return item != nullptr ? static_cast<uint64_t>(item->modificationTime) : 0;
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    // Locked means open for writing; readers do not count, and a directory gives false.
    return item != nullptr && item->store != nullptr && item->state == kMemoryFileOpenForWriting;
}

bool MemoryFileSystem::ReservedQueryA(FileSystemEntry&, uint64_t)
{
    return false;
}

bool MemoryFileSystem::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* item = FindEntry(entry.path);
    if (item == nullptr)
        return false;
    // The bits in mask are cleared first, then value is added: flags 6 with mask 2 and value 0
    // become 4.
    item->fileFlags = value | (item->fileFlags & ~mask);
    return true;
}

bool MemoryFileSystem::CreateAsFile(FileSystemEntry& entry)
{
    // One lock spans the check and the creation, so two threads cannot both create the same path.
    // Missing parent directories are neither created nor treated as an error.
    Mutex::AutoLock lock(m_Lock);
    const core::string key = NormalizePath(entry.path);
    if (FindEntryByKey(key) != nullptr)
        return false;
    return CreateEntry(key, entry.path, false) != nullptr;
}

bool MemoryFileSystem::CreateAsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const core::string key = NormalizePath(entry.path);
    if (FindEntryByKey(key) != nullptr)
    {
        entry.lastError = kFileSystemErrorAlreadyExists;
        return false;
    }
    if (CreateEntry(key, entry.path, true) == nullptr)
    {
        entry.lastError = kFileSystemErrorFailed;
        return false;
    }
    entry.lastError = kFileSystemErrorNone;
    return true;
}

// Open files do not prevent a delete: a MemoryFile holds its own store reference, so the bytes
// last until it is closed.
bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Lock);
    const core::string key = NormalizePath(entry.path);
    if (key.empty())
        return false;
    auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return false;

    if (found->second->store == nullptr)
    {
        // Everything is checked before anything is removed.
        dynamic_array<EntryMap::iterator> doomed(kMemTempAlloc);
        // Keys that begin with the same text stand together in the ordered map, so the scan can
        // stop at the first one that differs.
        for (auto it = std::next(found); it != m_Entries.end(); ++it)
        {
            const std::string_view other = it->first.view();
            if (other.substr(0, key.size()) != key.view())
                break;
            if (!recursive)
                return false;
            // Tells children from neighbours: for key "a", "a/b" is removed and "a-b" stays. The
            // index is in range because keys are unique, so another key with this beginning must
            // be longer.
            if (other[key.size()] == '/')
                doomed.push_back(it);
        }
        for (EntryMap::iterator it : doomed)
        {
            DestroyEntry(it->second);
            // This relies on an erase leaving the iterators of the other elements, including
            // found, valid.
            m_Entries.erase(it);
        }
    }
    DestroyEntry(found->second);
    m_Entries.erase(found);
    return true;
}

bool MemoryFileSystem::DeleteRecursive(FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::ResolveRealPath(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, int)
{
    // Taking and releasing m_Lock just waits for a running operation to finish; no file becomes
    // locked and the answer is false.
    m_Lock.Lock();
    m_Lock.Unlock();
    return false;
}

// No bytes are copied: the destination shares the source's store and is marked copyOnWrite, so
// Open clones the store before the destination is written.
bool MemoryFileSystem::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryFileEntry* source = FindEntry(from.path);
    // Directories and files being written cannot be copied.
    if (source == nullptr || source->store == nullptr || source->state == kMemoryFileOpenForWriting)
        return false;
    // Asking for a directory creates a new entry without a store of its own; the source's store,
    // assigned below, then makes it a file.
    MemoryFileEntry* destination = FindOrCreateEntry(to.path, true);
    if (destination == nullptr)
        return false;
    if (destination == source)
        return true;
    // The destination needs a reference of its own, because DestroyEntry releases the store once
    // for each entry.
    source->store->Retain();
    if (destination->store != nullptr)
        destination->store->Release();
    destination->store = source->store;
    destination->copyOnWrite = true;
    return true;
}

// Moves by changing keys: the store and attributes of an entry pass to an entry under the target
// path, and the old entry is removed. The root as source, an existing directory as destination and
// a move onto the same entry are refused before anything changes.
bool MemoryFileSystem::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Lock);
    const core::string sourceKey = NormalizePath(from.path);
    if (sourceKey.empty() || IsDirectory(to))
        return false;
    auto found = m_Entries.find(sourceKey);
    if (found == m_Entries.end())
        return false;
    MemoryFileEntry* existing = FindEntry(to.path);
    if (existing == found->second || (existing != nullptr && existing->store != nullptr && existing->state == kMemoryFileOpenForWriting))
        return false;

    // The source and, for a directory, everything under it; nothing moves while one is being written.
    dynamic_array<EntryMap::iterator> moving(kMemTempAlloc);
    moving.push_back(found);
    if (found->second->store == nullptr)
    {
        // The keys "a", "a-b" and "a/c" sort in that order, as '-' comes before '/'. When "a"
        // moves, "a-b" is therefore passed over, and the scan ends when a key no longer begins
        // with "a".
        for (auto it = std::next(found); it != m_Entries.end(); ++it)
        {
            if (PathLiesUnder(it->first.c_str(), sourceKey.c_str()))
                moving.push_back(it);
            else if (it->first.view().substr(0, sourceKey.size()) != sourceKey.view())
                break;
        }
    }
    for (EntryMap::iterator it : moving)
    {
        if (it->second->store != nullptr && it->second->state == kMemoryFileOpenForWriting)
            return false;
    }

    // Backslashes become '/' because Delete and Enumerate look for '/' when they tell directory
    // levels apart.
    core::string destination(DropTrailingSlash(to.path), kMemTempAlloc);
    for (char* c = destination.mutable_data(); c != destination.mutable_end(); ++c)
        *c = *c == '\\' ? '/' : *c;
    for (EntryMap::iterator it : moving)
    {
        MemoryFileEntry* old = it->second;
        core::string target(destination, kMemTempAlloc);
        // For the source itself nothing follows this slash, and NormalizePath and CreateEntry
        // strip it again: "new/" ends as "new".
        target.push_back('/');
        // A display path is as long as its key, so the cut fits both spellings. When "old" moves
        // to "new", "Old/Sub/A.txt" leaves "/Sub/A.txt" and ends as "new/Sub/A.txt", with its case
        // kept.
        std::string_view rest = DisplayPath(it->first, *old).view().substr(sourceKey.size());
        // The separator after the source's own path is already there: "new/a", not "new//a".
        if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
            rest.remove_prefix(1);
        for (char c : rest)
            target.push_back(c == '\\' ? '/' : c);

        const core::string targetKey = NormalizePath(target.c_str());
        MemoryFileEntry* moved = FindEntryByKey(targetKey);
        if (moved != nullptr)
        {
            // A file that is replaced gives up its own store before it takes over the moved one.
            if (moved->store != nullptr)
                moved->store->Release();
            moved->copyOnWrite = false;
        }
        else
        {
            // Created without a store, since old->store is handed over below; for a moved
            // directory it stays null.
            moved = CreateEntry(targetKey, target.c_str(), true);
            if (moved == nullptr)
                return false;
        }
        moved->store = old->store;
        moved->modificationTime = old->modificationTime;
        moved->fileFlags = old->fileFlags;
        moved->copyOnWrite = old->copyOnWrite;
        // The reference moves along with the pointer. Clearing it here keeps DestroyEntry from
        // releasing a store that the new entry now uses.
        old->store = nullptr;
        DestroyEntry(old);
        m_Entries.erase(it);
    }
    return true;
}

FileSystemReservedRecord MemoryFileSystem::ReservedQueryB(FileSystemEntry&)
{
    return FileSystemReservedRecord{0, 0};
}

bool MemoryFileSystem::IsDirectlyReadable(FileSystemEntry&, uint32_t)
{
    return false;
}

bool MemoryFileSystem::GetPhysicalLocation(FileSystemEntry&, core::string&, uint64_t&, uint64_t&)
{
    return false;
}

// Appends one record per entry found, in key order. A request that starts with the root gets paths
// that include the root; other requests get paths relative to it. An unknown directory gives
// false, an empty one gives true with nothing added.
bool MemoryFileSystem::Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t**, uint32_t flags)
{
    Mutex::AutoLock lock(m_Lock);
    const bool prefixed = IsAbsolutePath(entry.path);
    const core::string key = NormalizePath(entry.path);

    EntryMap::iterator it;
    if (key.empty())
    {
        // Steps over the root's own entry, whose empty key sorts first.
        it = std::next(m_Entries.begin());
    }
    else
    {
        it = m_Entries.find(key);
        if (it == m_Entries.end())
            return false;
        ++it;
        // Passes neighbours such as "a-b", which sort between "a" and "a/c". Once the first entry
        // below the directory is reached, the others follow it without gaps, so the loop below can
        // stop at the first mismatch.
        while (it != m_Entries.end() && !PathLiesUnder(it->first.c_str(), key.c_str()))
            ++it;
    }

    // Index at which names directly below the directory begin. For key "a" it is 2: "a/b" has no
    // '/' from there on and is listed, while "a/b/c" has one at index 3 and is left out unless
    // recursive is set.
    const size_t nested = key.empty() ? 0 : key.size() + 1;
    for (; it != m_Entries.end(); ++it)
    {
        if (!key.empty() && !PathLiesUnder(it->first.c_str(), key.c_str()))
            break;
        if (!recursive && it->first.view().find('/', nested) != std::string_view::npos)
            continue;
        const MemoryFileEntry& item = *it->second;
        const core::string& shown = DisplayPath(it->first, item);
        core::string listed(kMemTempAlloc);
        if (prefixed)
        {
            listed.append(m_Root);
            listed.push_back('/');
        }
        listed.append(shown);
        const bool isDirectory = item.store == nullptr;
        if (flags != 0 && ShouldSkipFileEntry(LastComponent(listed.view()).data(), isDirectory, false, flags))
            continue;
        FileEntryInfo* record = list.Append();
        // Records appended before this failure stay in the list.
        if (record == nullptr)
            return false;
        CopyPath(record->path, listed.view());
        record->isDirectory = isDirectory ? 1 : 0;
        record->lastModified = static_cast<uint64_t>(item.modificationTime);
    }
    return true;
}

bool MemoryFileSystem::Touch(FileSystemEntry&)
{
    // As in Lock, this just waits for a running operation; no modification time changes.
    m_Lock.Lock();
    m_Lock.Unlock();
    return false;
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindEntry(entry.path) != nullptr;
}

bool MemoryFileSystem::CanResolveRelativePath(const char*)
{
    return false;
}

core::string MemoryFileSystem::GetNativePath(const char*)
{
    return core::string(kMemString);
}
