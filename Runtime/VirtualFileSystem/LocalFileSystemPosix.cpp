/*
 * Carries out file requests on entries with POSIX calls, working either on the entry's path or on
 * the descriptor behind its handle. Open allocates a holder for the descriptor, reading, writing,
 * seeking and locking find it through DescriptorOf, and Close frees it, so an entry that went
 * through Open needs Close even when the open failed. Size, SetLength and the existence and type
 * queries go by path and need no open entry. Most failing operations return false and leave a
 * translated errno in lastError. Delete and IsLocked walk folders with Enumerate, taking the list
 * of one folder before acting on its items.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"

namespace
{
// Listing times are calendar ticks (100 ns since 1 January of year 1).
uint64_t ModificationTicks(const struct stat& info)
{
    // Starts at 0 so that the result is defined even if the conversion stores nothing. Only whole
    // seconds of st_mtime go in, so two changes within one second give equal ticks.
    int64_t ticks = 0;
    UnixSecondsToCalendarTicks(info.st_mtime, ticks);
    return static_cast<uint64_t>(ticks);
}

// The most one read() or write() call is asked to move.
constexpr uint64_t kMaxTransferPerCall = 0x7ffff000;
// Upper bound of the buffer used by Copy; a smaller file gets a buffer of just its own size.
constexpr size_t kCopyChunkSize = 64 * 1024;
// Longest directory item name appended to a listing path.
constexpr size_t kMaxItemNameLength = 1024;

// Repeats a call that a signal cut short before it did anything. The call must report failure as
// -1 with errno set. Any other failure ends the loop, and errno is then still that of the last
// attempt, which callers read right after.
template<typename Call>
auto RetryOnInterrupt(Call call)
{
    decltype(call()) result;
    do
    {
        result = call();
    }
    while (result == -1 && errno == EINTR);
    return result;
}

// The handle is an integer field that carries the holder's address; 0 becomes a null pointer and
// means that the entry is not open.
int* HolderOf(const FileSystemEntry& entry)
{
    return reinterpret_cast<int*>(static_cast<uintptr_t>(entry.handle));
}

// Gives -1 both for an entry without a holder and for one whose open failed, so callers need a
// single test for "no usable descriptor".
int DescriptorOf(const FileSystemEntry& entry)
{
    int* holder = HolderOf(entry);
    return holder != nullptr ? *holder : -1;
}

// Must run directly after the failing call, since another library call in between may change
// errno.
void SetErrorFromErrno(FileSystemEntry& entry)
{
    entry.lastError = FileSystemErrorFromErrno(errno);
}

// Byte counts are optional for callers, so a null pointer is accepted here and nowhere else needs
// the test.
void SetCount(uint64_t* count, uint64_t value)
{
    if (count != nullptr)
        *count = value;
}

// Serves as the test for hidden items, following the Unix convention of a leading dot.
bool StartsWithDot(const char* name)
{
    return name[0] == '.';
}

// Cuts at the last slash and drops the slash too: "/a/b" gives "/a", while "/a" and "a" both give
// an empty string.
core::string WithoutLastComponent(const core::string& path)
{
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    if (slash == nullptr)
        return core::string(kMemString);
    return core::string(text, static_cast<size_t>(slash - text), kMemString);
}

// Creates every missing folder of path with the given permissions.
bool CreateFolders(const char* path, mode_t permissions)
{
    // Works on a private copy because the loop below cuts the text at each slash and then puts the
    // slash back.
    core::string partial(path, kMemTempAlloc);
    char* text = partial.mutable_data();
    // Starts at the second character so that a leading slash is not cut into an empty name; path
    // must therefore hold at least one character. For "/a/b/c" the loop makes "/a" and "/a/b", and
    // the final mkdir makes "/a/b/c".
    for (char* cursor = text + 1; *cursor != 0; ++cursor)
    {
        if (*cursor != '/')
            continue;
        *cursor = 0;
        // EEXIST counts as success, which covers folders that were there before and those another
        // process makes at the same moment.
        if (mkdir(text, permissions) != 0 && errno != EEXIST)
            return false;
        *cursor = '/';
    }
    return mkdir(text, permissions) == 0 || errno == EEXIST;
}
}

// Decides whether a listing leaves an item out. The flags add up: one matching rule is enough to
// skip. Hidden and visible items have separate flags for files and for directories, so setting
// both flags of a kind removes that kind entirely.
bool ShouldSkipFileEntry(const char* name, bool isDirectory, bool isHidden, uint32_t flags)
{
    if (isDirectory)
    {
        if ((flags & kEnumerateSkipHiddenDirectories) && isHidden)
            return true;
        if ((flags & kEnumerateSkipVisibleDirectories) && !isHidden)
            return true;
    }
    else
    {
        if ((flags & kEnumerateSkipHiddenFiles) && isHidden)
            return true;
        if ((flags & kEnumerateSkipVisibleFiles) && !isHidden)
            return true;
    }
    size_t length = std::strlen(name);
    if (flags & kEnumerateSkipVersionControlAndBackups)
    {
        // Applies to files and directories alike: ".git", "CVS" in any letter case and
        // "notes.txt~" are all skipped. The length test keeps an empty name from being read before
        // its start.
        if (StartsWithDot(name) || strcasecmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((flags & kEnumerateSkipTemporaryFiles) && !isDirectory)
    {
        // Compares the last four characters without regard to case, so "a.TMP" is skipped and
        // "tmp" is not. The length test keeps the pointer inside the name.
        if (length >= 4 && strcasecmp(name + length - 4, ".tmp") == 0)
            return true;
    }
    return false;
}

LocalFileSystemPosix::LocalFileSystemPosix()
    : m_HomeDirectory(kMemString)
{
}

// Opens the path and ties the entry to this handler. The holder is stored even on failure, with -1
// in it, so the caller still has to close the entry.
bool LocalFileSystemPosix::Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t)
{
    // An entry can be reopened; without this the earlier holder and descriptor would leak.
    if (entry.handle != 0)
        Close(entry);

    const char* path = entry.path;
    int descriptor;
    switch (mode)
    {
        case kFileOpenWrite:
            // O_CLOEXEC keeps the descriptor from passing to programs started with exec. The 0666
            // permissions are narrowed by the process's umask.
            descriptor = RetryOnInterrupt([&] { return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
            break;
        case kFileOpenReadWrite:
            // Tries the file as it stands first, which keeps its contents. Only when that fails
            // does the second call try to create it.
            descriptor = RetryOnInterrupt([&] { return open(path, O_RDWR | O_CLOEXEC); });
            if (descriptor == -1)
                descriptor = RetryOnInterrupt([&] { return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
            break;
        case kFileOpenAppend:
            // With O_APPEND the kernel puts written data at the end of the file. The lseek below
            // matters for Position, which would otherwise report 0 until the first write.
            descriptor = RetryOnInterrupt([&] { return open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666); });
            if (descriptor != -1)
                lseek(descriptor, 0, SEEK_END);
            break;
        default:
            descriptor = RetryOnInterrupt([&] { return open(path, O_RDONLY | O_CLOEXEC); });
            break;
    }
    // Taken now because the allocation and binding below may change errno. The value has meaning
    // only when descriptor is -1.
    int openError = errno;

    int* holder = static_cast<int*>(ORVAN_MALLOC_ALIGNED(kMemFile, sizeof(int), 16));
    *holder = descriptor;
    entry.handle = reinterpret_cast<uintptr_t>(holder);
    BindEntry(entry);
    entry.lastError = descriptor == -1 ? FileSystemErrorFromErrno(openError) : kFileSystemErrorNone;
    return descriptor != -1;
}

// Seeks and then reads, so the entry's position moves and stays behind the bytes read. As these
// are two separate steps, threads sharing an entry must not interleave them.
bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    SetCount(bytesRead, 0);
    // Seek takes a signed offset; a position above INT64_MAX would turn negative in the cast, so
    // it is refused first.
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Read(entry, size, buffer, bytesRead);
}

// Makes one transfer and may return fewer bytes than asked, so callers that need all of them must
// loop. End of file gives false with a count of 0 and no error, which is how it is told apart from
// a failed read.
bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    SetCount(bytesRead, 0);
    int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    // A request for 4 GiB is cut to 2147479552 bytes here; the rest takes further calls.
    size_t asked = static_cast<size_t>(std::min(size, kMaxTransferPerCall));
    ssize_t got = RetryOnInterrupt([&] { return read(descriptor, buffer, asked); });
    if (got <= 0)
    {
        // errno says nothing when read returns 0, so the value set here is replaced by "no error"
        // in that case.
        SetErrorFromErrno(entry);
        if (got == 0)
            entry.lastError = kFileSystemErrorNone;
        return false;
    }
    SetCount(bytesRead, static_cast<uint64_t>(got));
    return true;
}

// Moves the entry's position like ReadAt, with the same limit on the range.
bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Write(entry, size, data, bytesWritten);
}

// A short write is a success, so callers must compare the count with the size they asked for.
// Unlike in Read, a result of 0 also returns true.
bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    size_t asked = static_cast<size_t>(std::min(size, kMaxTransferPerCall));
    ssize_t put = RetryOnInterrupt([&] { return write(descriptor, data, asked); });
    if (put < 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    SetCount(bytesWritten, static_cast<uint64_t>(put));
    return true;
}

// Closing an entry that is not open succeeds, so a second Close does no harm.
bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    int* holder = HolderOf(entry);
    if (holder == nullptr)
        return true;
    // The descriptor is copied out before the holder is freed, and the handle is cleared before
    // close(). Even a failing close() thus leaves no pointer to freed memory in the entry.
    int descriptor = *holder;
    ORVAN_FREE(kMemFile, holder);
    entry.handle = 0;
    if (descriptor == -1)
        return true;
    // close() is not retried: on Linux the descriptor is gone even when it reports EINTR.
    if (close(descriptor) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    // Any origin other than current or end is treated as the beginning of the file.
    int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    if (lseek(descriptor, static_cast<off_t>(offset), whence) == -1)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

uint64_t LocalFileSystemPosix::Position(FileSystemEntry& entry)
{
    int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return 0;
    return static_cast<uint64_t>(lseek(descriptor, 0, SEEK_CUR));
}

// Works on the path, so the entry need not be open and the position of an open descriptor stays
// where it was. A larger size extends the file with zero bytes.
bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t size)
{
    if (size > static_cast<uint64_t>(INT64_MAX))
    {
        entry.lastError = kFileSystemErrorFailed;
        return false;
    }
    if (RetryOnInterrupt([&] { return truncate(entry.path, static_cast<off_t>(size)); }) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

// Returns 0 for a path that cannot be examined as well as for an empty file; use Exists to tell
// them apart.
uint64_t LocalFileSystemPosix::Size(FileSystemEntry& entry)
{
    struct stat info;
    if (stat(entry.path, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

void LocalFileSystemPosix::BindListedItem(FileSystemEntry& item, const FileEntryInfo& info)
{
    // Listed paths always fit an entry (longer ones are refused by the listing).
    std::memcpy(item.path, info.path, std::strlen(info.path) + 1);
    BindEntry(item);
}

bool LocalFileSystemPosix::IsPathHandled(const char*)
{
    return true;
}

core::string LocalFileSystemPosix::GetHomeDirectory()
{
    // Held through the lookup and the copy of the result, so no thread sees the string while
    // another one fills it.
    Mutex::AutoLock lock(m_HomeMutex);
    if (m_HomeDirectory.empty())
    {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] != 0)
            m_HomeDirectory = core::string(home, kMemString);
        else
        {
            struct passwd record;
            struct passwd* found = nullptr;
            char buffer[4096];
            // The strings of the record lie in buffer, so pw_dir is copied before the block ends.
            // If buffer is too small the call returns an error and the cached string stays empty.
            if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
                m_HomeDirectory = core::string(found->pw_dir, kMemString);
        }
    }
    return m_HomeDirectory;
}

// Leaves a path starting with "/" as it is, replaces a leading "~" with the home directory and
// puts the current directory before anything else. With the home "/home/u", "~/saves" becomes
// "/home/u/saves".
core::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (path[0] == '/')
        return core::string(path, kMemString);
    if (path[0] == '~')
    {
        core::string result = GetHomeDirectory();
        result.append(path + 1, std::strlen(path + 1));
        return result;
    }
    core::string current = GetCurrentDirectory();
    return AppendPathName(current, path);
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path)
{
    return path[0] == '/';
}

// Treats backslashes as slashes and ignores trailing ones: "/a/b/" gives "/a", and "/a" gives an
// empty parent with true. "a", "/" and an empty path have no parent, and parent is then left
// untouched.
bool LocalFileSystemPosix::GetParentDirectory(const char* path, core::string& parent)
{
    core::string copy(path, kMemTempAlloc);
    char* text = copy.mutable_data();
    size_t length = copy.size();
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == '\\')
            text[i] = '/';
    }
    while (length > 0 && text[length - 1] == '/')
        --length;
    const char* slash = static_cast<const char*>(memrchr(text, '/', length));
    if (slash == nullptr)
        return false;
    parent = core::string(text, static_cast<size_t>(slash - text), kMemString);
    return true;
}

// Follows links, so a link to a directory counts as a directory; Delete and IsLocked test for
// links separately for that reason.
bool LocalFileSystemPosix::IsDirectory(FileSystemEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsFileFlagged(FileSystemEntry&)
{
    return false;
}

bool LocalFileSystemPosix::IsSymLink(FileSystemEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && S_ISLNK(info.st_mode);
}

// Looks only at the owner's write bit, not at whether the current user could really write.
bool LocalFileSystemPosix::IsReadOnly(FileSystemEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

uint64_t LocalFileSystemPosix::GetLastModified(FileSystemEntry& entry)
{
    struct stat info;
    if (stat(entry.path, &info) != 0)
        return 0;
    return ModificationTicks(info);
}

// Tests by trying to take an exclusive lock. A directory counts as locked as soon as one item
// below it is; a path that does not exist is not locked.
bool LocalFileSystemPosix::IsLocked(FileSystemEntry& entry)
{
    struct stat info;
    if (stat(entry.path, &info) != 0)
        return false;

    if (S_ISDIR(info.st_mode))
    {
        FileEntryInfoList items;
        if (!Enumerate(entry, items, false, nullptr, 0))
            return false;
        for (size_t i = 0; i < items.size(); ++i)
        {
            // A link to a directory is not followed: it may lead back up the tree.
            if (items[i].isDirectory && items[i].isSymLink)
                continue;
            FileSystemEntry item;
            BindListedItem(item, items[i]);
            if (IsLocked(item))
                return true;
        }
        return false;
    }

    // A file that exists but cannot be opened for reading is reported as locked.
    int descriptor = RetryOnInterrupt([&] { return open(entry.path, O_RDONLY | O_CLOEXEC); });
    if (descriptor == -1)
        return true;
    // LOCK_NB makes the attempt return at once. flock locks belong to the opened file rather than
    // the process, so one held by this process through another descriptor is noticed too.
    bool locked = RetryOnInterrupt([&] { return flock(descriptor, LOCK_EX | LOCK_NB); }) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    close(descriptor);
    return locked;
}

bool LocalFileSystemPosix::SetFileFlags(FileSystemEntry&, uint32_t, uint32_t)
{
    return true;
}

bool LocalFileSystemPosix::CreateAsFile(FileSystemEntry& entry)
{
    // Follows links, so a link with a missing target passes this test; the O_EXCL open below then
    // refuses it.
    if (Exists(entry))
    {
        entry.lastError = kFileSystemErrorAlreadyExists;
        return false;
    }
    // O_EXCL: a file that appeared meanwhile is not truncated.
    int descriptor = RetryOnInterrupt([&] { return open(entry.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (descriptor == -1)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    close(descriptor);
    return true;
}

// Makes one level only: the parent must exist, and a folder that is already there is an error,
// unlike in CreateFolders.
bool LocalFileSystemPosix::CreateAsDirectory(FileSystemEntry& entry)
{
    if (mkdir(entry.path, 0755) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

// Removes a file, a link or a folder. A folder that is not empty goes only when recursive is set.
bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    if (IsDirectory(entry))
    {
        // A link to a directory must reach unlink below, which removes just the link. Descending
        // would delete the contents of the target.
        bool isLink = IsSymLink(entry);
        if (!isLink)
        {
            if (recursive)
            {
                FileEntryInfoList items;
                // Flags of 0 list hidden items too; one left behind would make rmdir fail. Results
                // of the inner deletes are not checked, because a remaining item shows up as the
                // failure of rmdir.
                Enumerate(entry, items, false, nullptr, 0);
                for (size_t i = 0; i < items.size(); ++i)
                {
                    FileSystemEntry item;
                    BindListedItem(item, items[i]);
                    Delete(item, true);
                }
            }
            if (rmdir(entry.path) != 0)
            {
                SetErrorFromErrno(entry);
                return false;
            }
            return true;
        }
    }
    if (unlink(entry.path) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::ResolveRealPath(FileSystemEntry& entry, FileSystemEntry& target)
{
    // realpath needs room for PATH_MAX bytes when it is given a buffer.
    char resolved[PATH_MAX];
    if (realpath(entry.path, resolved) == nullptr)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return target.Set(resolved);
}

// Takes or releases an advisory flock lock. An entry that is not open is opened for it, which
// creates a missing file, and unlocking closes the entry again.
bool LocalFileSystemPosix::Lock(FileSystemEntry& entry, int operation)
{
    if (operation == kFileLockUnlock)
    {
        int descriptor = DescriptorOf(entry);
        if (descriptor == -1)
            return false;
        if (RetryOnInterrupt([&] { return flock(descriptor, LOCK_UN); }) != 0)
        {
            SetErrorFromErrno(entry);
            return false;
        }
        return Close(entry);
    }

    if (DescriptorOf(entry) == -1)
    {
        if (!Open(entry, kFileOpenReadWrite, 0))
        {
            // The failed open left a descriptor holder behind; release it.
            uint32_t error = entry.lastError;
            Close(entry);
            entry.lastError = error;
            return false;
        }
    }
    int descriptor = DescriptorOf(entry);
    // The operation goes to flock as it is, so its values must match the LOCK_ constants. LOCK_NB
    // turns a lock held elsewhere into an immediate failure instead of a wait.
    if (RetryOnInterrupt([&] { return flock(descriptor, operation | LOCK_NB); }) == 0)
        return true;
    SetErrorFromErrno(entry);
    // Close may store an error of its own, so the reason for the refused lock is kept and put
    // back. The entry ends up closed even if it was open before the call.
    uint32_t error = entry.lastError;
    Close(entry);
    entry.lastError = error;
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileSystemEntry& entry, bool readOnly)
{
    struct stat info;
    if (lstat(entry.path, &info) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    // Clears write permission for everyone but gives it back to the owner alone: 0664 becomes
    // 0444, and then 0644.
    mode_t mode = readOnly ? (info.st_mode & ~static_cast<mode_t>(0222)) : (info.st_mode | S_IWUSR);
    if (chmod(entry.path, mode & 07777) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    // Opening the destination truncates it: when it is the source itself, the data would be lost.
    struct stat source;
    struct stat destination;
    // Device and inode together identify a file, so this also catches two spellings of one path,
    // hard links and links to the source.
    if (stat(from.path, &source) == 0 && stat(to.path, &destination) == 0 && source.st_dev == destination.st_dev && source.st_ino == destination.st_ino)
    {
        to.lastError = kFileSystemErrorFailed;
        return false;
    }

    FileAccessor reader;
    if (!reader.Open(from.path, kFileOpenRead))
    {
        from.lastError = reader.GetEntry().lastError;
        return false;
    }
    FileAccessor writer;
    if (!writer.Open(to.path, kFileOpenWrite))
    {
        to.lastError = writer.GetEntry().lastError;
        return false;
    }

    // The size is read once and sets how much is copied. An empty source skips the loop and leaves
    // an empty destination.
    uint64_t size = reader.Size();
    if (size != 0)
    {
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, kCopyChunkSize));
        void* buffer = ORVAN_MALLOC_ALIGNED(kMemTempAlloc, chunk, 16);
        uint64_t total = 0;
        bool ok = true;
        while (total < size)
        {
            uint64_t got = 0;
            if (!reader.Read(chunk, buffer, &got))
            {
                // If the source shrank meanwhile, the read meets the end of the file and reports
                // no error; a general failure is stored so that the caller still sees a reason.
                from.lastError = reader.GetEntry().lastError != kFileSystemErrorNone ? reader.GetEntry().lastError : kFileSystemErrorFailed;
                ok = false;
                break;
            }
            uint64_t put = 0;
            // A successful write of 0 bytes is treated as a failure, since the loop would
            // otherwise never advance.
            if (!writer.Write(got, buffer, &put) || put == 0)
            {
                to.lastError = writer.GetEntry().lastError != kFileSystemErrorNone ? writer.GetEntry().lastError : kFileSystemErrorFailed;
                ok = false;
                break;
            }
            // A short write leaves the rest of the chunk unwritten; go back for it.
            if (put < got && !reader.Seek(static_cast<int64_t>(put) - static_cast<int64_t>(got), kFileOriginCurrent))
            {
                from.lastError = kFileSystemErrorFailed;
                ok = false;
                break;
            }
            // Counts the bytes written, not those read. With 4096 read and 1000 written, the
            // reader has gone back 3096 bytes and total grows by 1000.
            total += put;
        }
        ORVAN_FREE(kMemTempAlloc, buffer);
        if (!ok)
            return false;
    }

    if (stat(from.path, &source) != 0)
    {
        SetErrorFromErrno(from);
        return false;
    }
    // Permissions come last and are set explicitly, because the mode given when the file is
    // created is subject to the umask.
    if (chmod(to.path, source.st_mode & 07777) != 0)
    {
        SetErrorFromErrno(to);
        return false;
    }
    return true;
}

// Uses rename, which replaces an existing destination file in one step but cannot cross file
// systems; there is no fallback to copying. Errors are stored in from, even those caused by the
// destination.
bool LocalFileSystemPosix::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    core::string source = ToAbsolutePath(from.path);
    core::string destination = ToAbsolutePath(to.path);
    if (rename(source.c_str(), destination.c_str()) != 0)
    {
        SetErrorFromErrno(from);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags)
{
    if (flags & 1)
        return false;
    return Exists(entry);
}

// A local file is its own storage, so the range starts at 0 and spans the whole file. The outputs
// are untouched when the path does not exist.
bool LocalFileSystemPosix::GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size)
{
    if (!Exists(entry))
        return false;
    physicalPath = core::string(entry.path, kMemString);
    offset = 0;
    size = Size(entry);
    return true;
}

bool LocalFileSystemPosix::Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags)
{
    return EnumerateDirectory(entry.path, list, recursive, totalSize, flags, entry);
}

bool LocalFileSystemPosix::EnumerateDirectory(const char* directory, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags, FileSystemEntry& errorEntry)
{
    DIR* folder = opendir(directory);
    if (folder == nullptr)
    {
        SetErrorFromErrno(errorEntry);
        return false;
    }

    // One string serves all items: it keeps the folder with its closing slash, and each round cuts
    // it back to baseLength before adding the next name.
    core::string path(directory, kMemTempAlloc);
    if (path.empty() || path.c_str()[path.size() - 1] != '/')
        path += "/";
    const size_t baseLength = path.size();

    bool ok = true;
    while (struct dirent* item = readdir(folder))
    {
        const char* name = item->d_name;
        // Descending into these two would list the same folders again without end.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        size_t nameLength = std::min(std::strlen(name), kMaxItemNameLength);
        path.resize(baseLength);
        path.append(name, nameLength);

        struct stat info;
        // stat describes the target of a link and lstat the link itself. A link with a missing
        // target fails the first, so it is listed as a file with a modification time of 0.
        bool statOk = stat(path.c_str(), &info) == 0;
        struct stat linkInfo;
        bool isSymLink = lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
        bool isDirectory = statOk && S_ISDIR(info.st_mode);
        bool isHidden = StartsWithDot(name);
        // Comes before the descent, so a skipped directory hides everything below it as well.
        if (ShouldSkipFileEntry(name, isDirectory, isHidden, flags))
            continue;
        // Links to directories are listed but never descended into: they may lead back up the tree.
        bool descend = recursive && isDirectory && !isSymLink;

        if (flags & kEnumerateTotalSizeOnly)
        {
            // Adds to the caller's number without resetting it, so the caller must start it at 0.
            // Recursive calls share the same counter.
            if (!isDirectory && statOk && totalSize != nullptr && *totalSize != nullptr)
                **totalSize += static_cast<uint64_t>(info.st_size);
        }
        else
        {
            // A cut path would name another file: refuse the listing instead.
            if (path.size() >= kFileSystemEntryPathSize)
            {
                ReportPathTooLong("Listed file path", path.c_str(), path.size());
                errorEntry.lastError = kFileSystemErrorFailed;
                ok = false;
                break;
            }
            FileEntryInfo* record = list.Append();
            if (record == nullptr)
            {
                errorEntry.lastError = kFileSystemErrorFailed;
                ok = false;
                break;
            }
            // The size test above leaves room for the terminator, which the added 1 copies along.
            std::memcpy(record->path, path.c_str(), path.size() + 1);
            record->isDirectory = isDirectory ? 1 : 0;
            record->isSymLink = isSymLink ? 1 : 0;
            record->isHidden = isHidden ? 1 : 0;
            record->lastModified = statOk ? ModificationTicks(info) : 0;
        }

        // A folder's record comes before those of its contents. A subfolder that cannot be listed
        // ends the whole listing with false, though records added so far stay in the list.
        if (descend && !EnumerateDirectory(path.c_str(), list, true, totalSize, flags, errorEntry))
        {
            ok = false;
            break;
        }
    }
    // Errors in the loop break out instead of returning, so that the folder handle is released
    // here on those paths too.
    closedir(folder);
    return ok;
}

bool LocalFileSystemPosix::Touch(FileSystemEntry& entry)
{
    // Null times set both the access and the modification time to now. A missing file is not
    // created.
    if (utimensat(AT_FDCWD, entry.path, nullptr, 0) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Exists(FileSystemEntry& entry)
{
    return access(entry.path, F_OK) == 0;
}

bool LocalFileSystemPosix::CanResolveRelativePath(const char*)
{
    return true;
}

core::string LocalFileSystemPosix::GetNativePath(const char* path)
{
    return core::string(path, kMemString);
}

core::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return core::string(kMemString);
}

core::string LocalFileSystemPosix::GetApplicationPath()
{
    // The folder queries build on each other: this one cuts the last component of the contents
    // path, GetDataPath adds "Data" and GetManagedPath adds "Managed". A change to the contents
    // path therefore moves them all.
    return WithoutLastComponent(GetApplicationContentsPath());
}

core::string LocalFileSystemPosix::GetManagedPath()
{
    return AppendPathName(GetDataPath(), "Managed");
}

core::string LocalFileSystemPosix::GetDataPath()
{
    return AppendPathName(GetApplicationPath(), "Data");
}

core::string LocalFileSystemPosix::GetApplicationContentsPathAlias()
{
    return GetApplicationContentsPath();
}

core::string LocalFileSystemPosix::GetCachesPath()
{
    core::string caches = AppendPathName(GetLibraryPath(), "Caches");
    struct stat info;
    // A single mkdir is enough, as the folder above is created by GetUserConfigFolder. The path is
    // returned whether or not the creation worked.
    if (stat(caches.c_str(), &info) != 0)
        mkdir(caches.c_str(), 0755);
    return caches;
}

core::string LocalFileSystemPosix::GetLibraryPath()
{
    return GetUserConfigFolder();
}

core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    // Reads HOME on each call and does not use the cached value or the password database of
    // GetHomeDirectory.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0)
        return core::string(kMemString);
    core::string folder = AppendPathName(home, ".config/orvan3d");
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
    {
        printf_console("Creating user config folder: %s\n", folder.c_str());
        // 0700 keeps other users out of the new folders. Existing folders keep their permissions.
        CreateFolders(folder.c_str(), 0700);
    }
    return folder;
}

core::string LocalFileSystemPosix::GetReservedPath()
{
    return core::string(kMemString);
}

core::string LocalFileSystemPosix::GetLastErrorText()
{
    return core::string(kMemString);
}

bool LocalFileSystemPosix::ReservedLocalQuery()
{
    return false;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs info;
    if (statvfs(path, &info) != 0)
    {
        printf_console("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    // f_bavail counts blocks of f_frsize bytes: 4096 times 1000000 free blocks gives 4096000000.
    // Both are widened first so that the product is computed in 64 bits.
    bytes = static_cast<uint64_t>(info.f_frsize) * static_cast<uint64_t>(info.f_bavail);
    return true;
}
