/*
 * Keeps the outcome of one response and, in the file variant, writes the body to disk. Open must
 * succeed before Write accepts data; the first Write opens the file, and completion or error
 * closes it before the base sets its flags and calls the listener. Reset clears only those flags,
 * while Open restarts the file state.
 */
#include "Services/Analytics/RestDownloader.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Services/Analytics/AnalyticsFileFlags.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace OrvanEngine::Analytics
{
size_t RestDownloader::Write(const void*, size_t size) { return size; }

void RestDownloader::SetContentLength(uint64_t) {}

void RestDownloader::OnComplete()
{
    done = 1;
    failed = 0;
    // The flags are set first, so the listener already sees the result when it asks.
    if (listener != nullptr)
        listener->OnRestDownloaderDone(this);
}

void RestDownloader::OnError()
{
    done = 1;
    failed = 1;
    if (listener != nullptr)
        listener->OnRestDownloaderDone(this);
}

void RestDownloader::Reset()
{
    done = 0;
    failed = 0;
}

RestFileDownloader::~RestFileDownloader() { CloseFile(); }

void RestFileDownloader::CloseFile()
{
    if (opened)
        file.Close();
    opened = 0;
}

bool RestFileDownloader::Open(const core::string& targetPath)
{
    CloseFile();
    ready = 0;
    openFailed = 0;
    bytesWritten = 0;
    path = targetPath;
    const core::string folder = DeleteLastPathNameComponent(path);
    if (!folder.empty() && !IsDirectoryCreated(folder) && !CreateDirectoryRecursive(folder))
        return false;
    if (!IsFileOrDirectoryCreated(path) && !CreateEmptyFile(path))
        return false;
    // A directory at this path passes the check above without a file being made, so ready stays 0
    // and Write refuses data.
    ready = IsFileCreated(path) ? 1 : 0;
    return ready != 0;
}

size_t RestFileDownloader::Write(const void* data, size_t size)
{
    // A failed open is remembered until the next Open, so later chunks do not try again.
    if (openFailed || !ready)
        return 0;
    if (!opened)
    {
        FileSystemEntry entry(path.c_str());
        entry.SetFileFlags(kAnalyticsNoBackupFlags, kAnalyticsNoBackupFlags);
        if (!file.Open(path, kFileOpenWrite))
        {
            openFailed = 1;
            return 0;
        }
        opened = 1;
    }
    const uint64_t written = size == 0 ? 0 : file.Write(data, size);
    bytesWritten += written;
    return static_cast<size_t>(written);
}

void RestFileDownloader::OnComplete()
{
    if (ready)
        CloseFile();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    if (ready)
        CloseFile();
    RestDownloader::OnError();
}
}
