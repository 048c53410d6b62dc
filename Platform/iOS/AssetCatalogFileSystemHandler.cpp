/*
 * Serves read-only files out of the asset catalog through the virtual file system's handler
 * interface. Open turns the entry's path into an asset name, loads the asset and hangs an
 * AssetCatalogOpenFile on entry.handlerData; reading, seeking and closing then work on that record
 * alone. Size and Exists also work on an entry that is not open, by loading the asset for the
 * moment. Close must follow a successful Open, since it frees the record and with it the hold on
 * the asset.
 */
#include "Platform/iOS/AssetCatalogFileSystemHandler.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "Host/UIKit/DataAsset.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
// What an open file keeps: its asset, the data length and where the next read starts.
struct AssetCatalogOpenFile
{
    std::shared_ptr<host::uikit::DataAsset> asset;
    // Taken once in Open, so bounds checks need not ask the asset again.
    uint64_t length = 0;
    // May lie beyond length: ReadAt stores whatever position it was given, even one past the end.
    uint64_t position = 0;
};

AssetCatalogOpenFile* OpenFileOf(const FileSystemEntry& entry)
{
    // handlerData holds the record's address as an integer; 0 means not open and comes back as a
    // null pointer, which the callers test for.
    return reinterpret_cast<AssetCatalogOpenFile*>(static_cast<uintptr_t>(entry.handlerData));
}

void SetCount(uint64_t* count, uint64_t value)
{
    if (count != nullptr)
        *count = value;
}

std::shared_ptr<host::uikit::DataAsset> LoadAsset(const core::string& name)
{
    // Null from here looks the same to callers as an asset that does not exist: Open fails, Size
    // gives 0 and Exists gives false.
    if (!host::uikit::DataAssetClassExists())
    {
        LogString(FormatString("Asset catalog file system is available since iOS9 (path: \"%s\")", name.c_str()).c_str());
        return nullptr;
    }
    return host::uikit::DataAsset::Named(name.c_str());
}
}

// A null root becomes an empty one, and with an empty root IsPathHandled accepts any path that is
// not null.
AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* root) : m_Root(root ? root : "", kMemFile) {}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

core::string AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    const char* rest = path;
    for (const char* root = m_Root.c_str(); *root != 0 && *rest == *root; ++root)
        ++rest;
    while (*rest == '/')
        ++rest;
    return core::string(rest, kMemFile);
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t)
{
    // An entry that is already open is refused, because overwriting handlerData would lose the
    // only pointer to its record.
    if (mode != kFileOpenRead || OpenFileOf(entry) != nullptr)
        return false;
    std::shared_ptr<host::uikit::DataAsset> asset = LoadAsset(AssetName(entry.path));
    if (!asset)
        return false;
    // Freed in Close with ORVAN_DELETE under the same kMemFile label; the two have to stay
    // matched.
    AssetCatalogOpenFile* file = ORVAN_NEW(AssetCatalogOpenFile, kMemFile);
    file->asset = std::move(asset);
    file->length = file->asset->Data().size();
    entry.handlerData = reinterpret_cast<uintptr_t>(file);
    BindEntry(entry);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                           uint64_t* bytesRead)
{
    // Cleared first, so the failing returns below report 0 bytes.
    SetCount(bytesRead, 0);
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr || !file->asset)
        return false;
    // Positions are unsigned here; one beyond the signed range is a negative offset gone astray.
    if (position > uint64_t(INT64_MAX))
        return false;
    // The test against length comes first because length - position would wrap round for a
    // position past the end. With 100 bytes, a read of 20 at 90 gives 10, and one at 150 gives 0.
    const uint64_t count = position > file->length ? 0 : std::min(size, file->length - position);
    // With nothing to copy the buffer is not touched.
    if (count > 0)
        std::memcpy(buffer, file->asset->Data().data() + position, count);
    SetCount(bytesRead, count);
    // A positioned read moves the shared position too, and Read relies on this to advance.
    // Reaching the end is a success with a short or zero count, not a failure.
    file->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        SetCount(bytesRead, 0);
        return false;
    }
    return ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    // Destroying the record also drops its share of the asset.
    ORVAN_DELETE(file, kMemFile);
    // Zero marks the entry as closed: a second Close returns false instead of freeing twice, and
    // Open accepts the entry again.
    entry.handlerData = 0;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    // Worked out in a wider type: a position past the data plus a large offset must not wrap.
    __int128 target;
    switch (origin)
    {
    case kFileOriginBegin:
        target = offset;
        break;
    case kFileOriginCurrent:
        target = __int128(file->position) + offset;
        break;
    case kFileOriginEnd:
        // The offset counts backwards from the end: with 100 bytes, 10 leads to 90, while -10
        // gives 110 and is refused below.
        target = __int128(file->length) - offset;
        break;
    default:
        // Any other origin rewinds to the start, whatever the offset.
        file->position = 0;
        return true;
    }
    // A target equal to the length is allowed and leaves the file at its end. A refused seek keeps
    // the old position.
    if (target < 0 || target > __int128(file->length))
        return false;
    file->position = uint64_t(target);
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileSystemEntry& entry)
{
    const AssetCatalogOpenFile* file = OpenFileOf(entry);
    return file != nullptr ? file->position : 0;
}

bool AssetCatalogFileSystemHandler::SetLength(FileSystemEntry&, uint64_t) { return false; }

uint64_t AssetCatalogFileSystemHandler::Size(FileSystemEntry& entry)
{
    if (const AssetCatalogOpenFile* file = OpenFileOf(entry))
        return file->length;
    // Not open, so the asset is loaded just to measure it; 0 can mean an empty asset or none at
    // all.
    std::shared_ptr<host::uikit::DataAsset> asset = LoadAsset(AssetName(entry.path));
    return asset ? asset->Data().size() : 0;
}

bool AssetCatalogFileSystemHandler::IsPathHandled(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

bool AssetCatalogFileSystemHandler::IsAbsolutePath(const char* path) { return IsPathHandled(path); }

core::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Root, core::string(path ? path : "", kMemFile));
}

void AssetCatalogFileSystemHandler::BindEntry(FileSystemEntry& entry)
{
    // Sends later operations on the entry to this handler, which must therefore outlive the
    // entry's use.
    entry.handler = this;
    entry.accessor = this;
}

// These fixed answers do not look the asset up, so they hold for a path that names nothing as
// well.
bool AssetCatalogFileSystemHandler::IsDirectory(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::IsSymLink(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::IsLocked(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::IsReadOnly(FileSystemEntry&) { return true; }

bool AssetCatalogFileSystemHandler::Exists(FileSystemEntry& entry)
{
    // Existence is found out by loading the asset, so this costs as much as the load itself.
    return LoadAsset(AssetName(entry.path)) != nullptr;
}
