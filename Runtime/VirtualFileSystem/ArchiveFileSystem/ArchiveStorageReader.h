#pragma once
// Owns one open archive file: reads and checks its header, block table and node table, then
// serves any byte range of its uncompressed data stream. Compressed blocks are decoded through
// a cache that any number of threads reading the archive share. Shared by reference count.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveBlockCache.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFormat.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class ArchiveByteReader;
class MemoryFile;

class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader, SharedObjectDeleteReleaseOp<ArchiveStorageReader>>
{
public:
    explicit ArchiveStorageReader(MemLabelId label);
    ~ArchiveStorageReader() override;

    // Opens the archive of the entry and reads its layout: kArchiveReadOk, kArchiveReadShortFile
    // or kArchiveReadInvalid. Every size, count, offset and node range is checked against the
    // file here. With logErrors, an invalid archive logs "Unable to read header from archive
    // file: %s" (a file too short for a header logs nothing); GetRejectionReason says what was
    // wrong. Blocks whose kind cannot be decoded fail only the reads that touch them. The file
    // stays open on success (pair with CloseFileIfIdle).
    int ReadHeader(const FileSystemEntry& entry, bool closeWhenIdle, bool logErrors);
    // Why the last ReadHeader refused the archive; empty after a success.
    const char* GetRejectionReason() const { return m_RejectionReason.c_str(); }
    // Counted opens; every OpenFile, successful or not, is paired with one CloseFileIfIdle.
    bool OpenFile(bool logErrors);
    void CloseFileIfIdle();

    // Reads size bytes of the uncompressed data stream from position; fails at or past its end.
    bool Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);
    // Where a node's bytes lie as plain bytes of a local file; false unless every block under it
    // is stored uncompressed.
    bool GetNodeLocation(const ArchiveNodeRecord& node, core::string& path, uint64_t& offset, uint64_t& size);

    const ArchiveHeaderRecord& GetHeader() const { return m_Header; }
    const dynamic_array<ArchiveBlockRecord>& GetBlocks() const { return m_Blocks; }
    const dynamic_array<ArchiveNodeRecord>& GetNodes() const { return m_Nodes; }
    bool IsDirectoryRead() const { return m_DirectoryRead; }
    uint64_t GetDataStart() const { return m_DataStart; }
    // Total bytes of the uncompressed data stream.
    uint64_t GetStreamSize() const { return m_UncompressedEnds.empty() ? 0 : m_UncompressedEnds.back(); }
    const core::string& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const char* prefix) { m_MountPrefix.assign(prefix, std::strlen(prefix)); }
    const core::string& GetArchiveDirectory() const { return m_ArchiveDirectory; }
    void SetArchiveDirectory(const core::string& directory) { m_ArchiveDirectory.assign(directory.c_str(), directory.size()); }

    // The block cache.
    size_t GetCacheEntryCount();
    // How many whole blocks the cache has decoded so far.
    uint64_t GetWholeBlockDecodeCount() const { return m_WholeBlockDecodes.load(); }

private:
    struct Layout;

    int ReadLayout(ArchiveByteReader& file, uint64_t fileLength);
    int ReadCurrentLayout(ArchiveByteReader& file, uint64_t fileLength);
    int ReadLegacyStreamedLayout(ArchiveByteReader& file, uint64_t fileLength, bool web);
    int ReadLegacyArchiveLayout(ArchiveByteReader& file, uint64_t fileLength);
    int ReadVersionTexts(ArchiveByteReader& file);
    // Appends one node {offset, size, flags, path} read from the table (reserved beforehand).
    bool ReadNodeRecord(ArchiveByteReader& table);
    int ParseBlockInfo(ArchiveByteReader& section);
    // A legacy directory {count, {path, offset u32, size u32}...}; false when it is incomplete.
    bool ParseLegacyDirectory(ArchiveByteReader& section, bool logErrors);
    int ValidateTables(uint64_t fileLength);
    bool ValidateNodes(bool logErrors);
    // Records why the archive is refused and returns result.
    int Reject(int result, const char* reason);

    int FindBlock(uint64_t position) const;
    bool ReadRaw(uint64_t offset, uint64_t count, void* destination, uint64_t& bytesRead);
    bool ReadWholeBlock(uint32_t block, void* destination, uint64_t& bytesRead);
    bool ReadBlockPart(uint32_t block, uint32_t offset, uint32_t count, void* destination, uint64_t& bytesRead);
    void FeedLegacyDirectory(uint64_t position, const void* bytes, uint64_t count);

    // Block cache (with the cache lock held where noted).
    IDecompressor* GetDecompressor(int kind);
    // An entry holding the block whose window can serve offset; cache lock held. A whole-block
    // entry gets a reader before it is returned; a streamed one is taken exclusively.
    ArchiveBlockCacheEntry* FindCachedBlock(uint32_t block, uint32_t offset);
    // An entry of the block that can serve offset: a cached one, or a free or new entry filled now.
    ArchiveBlockCacheEntry* AcquireCachedBlock(uint32_t block, uint32_t offset, int& fillResult);
    void ReleaseCachedBlock(ArchiveBlockCacheEntry* entry);
    void AttachCachedBlock(ArchiveBlockCacheEntry* entry, uint32_t block);
    int DecodeWholeBlock(ArchiveBlockCacheEntry* entry);
    int DecodeStreamWindow(ArchiveBlockCacheEntry* entry, uint32_t limit);
    void EmptyBlockCache();

    ArchiveHeaderRecord m_Header;
    uint8_t m_SkippedBlockInfoBytes[16];
    dynamic_array<ArchiveBlockRecord> m_Blocks;
    dynamic_array<ArchiveNodeRecord> m_Nodes;
    dynamic_array<uint64_t> m_UncompressedEnds;
    dynamic_array<uint64_t> m_CompressedEnds;
    MemoryFile* m_LegacyDirectory;
    bool m_DirectoryRead;
    FileSystemEntry m_FileEntry;
    FileAccessor m_Accessor;
    bool m_CloseWhenIdle;
    uint64_t m_DataStart;
    int m_OpenCount;
    Mutex m_FileLock;
    core::string m_MountPrefix;
    core::string m_ArchiveDirectory;
    bool m_SkipEight;
    bool m_LegacyWebStream;
    dynamic_array<ArchiveBlockCacheEntry*> m_BlockCache;
    Mutex m_CacheLock;
    int m_NextStamp;
    std::atomic<IDecompressor*> m_Decompressors[kCompressionKindCount + 1];
    MemLabelId m_Label;
    bool m_LogErrors;
    core::string m_RejectionReason;
    std::atomic<uint64_t> m_WholeBlockDecodes;
};
