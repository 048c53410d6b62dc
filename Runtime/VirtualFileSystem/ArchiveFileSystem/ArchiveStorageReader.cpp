/*
 * Serves reads from an archive's decompressed stream, which the block table cuts into pieces. Read
 * looks up the first block and goes on block by block: whole blocks are decoded into the caller's
 * buffer, parts are copied from cached windows, and uncompressed blocks come straight through
 * ReadRaw. ReadHeader must have filled the tables before. OpenFile and CloseFileIfIdle count the
 * users of the file under m_FileLock, which also guards raw reads and the gathering of a legacy
 * web directory from the bytes that Read delivers.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveByteReader.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

namespace
{
constexpr uint64_t kLegacyDirectoryBlockSize = 8192;
// The legacy web stream: 5 property bytes are kept, the 8 bytes after them are not.
constexpr uint64_t kWebKeptBytes = 5;
constexpr uint64_t kWebSkippedBytes = 8;
}

ArchiveStorageReader::ArchiveStorageReader(MemLabelId label)
    : ThreadSharedObject(label)
    , m_Header{core::string(label), 0, core::string(label), core::string(label), 0, 0, 0, 0}
    , m_SkippedBlockInfoBytes{}
    , m_Blocks(label)
    , m_Nodes(label)
    , m_UncompressedEnds(kMemDynamicArray)
    , m_CompressedEnds(kMemDynamicArray)
    , m_LegacyDirectory(nullptr)
    , m_DirectoryRead(false)
    , m_CloseWhenIdle(true)
    , m_DataStart(0)
    , m_OpenCount(0)
    , m_MountPrefix(label)
    , m_ArchiveDirectory(label)
    , m_SkipEight(false)
    , m_LegacyWebStream(false)
    , m_BlockCache(label)
    , m_NextStamp(0)
    , m_Decompressors{}
    , m_Label(label)
    , m_LogErrors(false)
    , m_RejectionReason(label)
    , m_WholeBlockDecodes(0)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    ORVAN_DELETE(m_LegacyDirectory, m_Label);
    EmptyBlockCache();
    for (std::atomic<IDecompressor*>& decompressor : m_Decompressors)
        ORVAN_DELETE(decompressor.exchange(nullptr), m_Label);
    m_Accessor.Close();
}

// Only the first user opens the file; later ones just raise the count. The count goes up before
// the open is tried, so a caller that gets false still owes a CloseFileIfIdle.
bool ArchiveStorageReader::OpenFile(bool logErrors)
{
    Mutex::AutoLock lock(m_FileLock);
    if (m_OpenCount++ != 0)
        return true;
    if (!m_Accessor.Open(m_FileEntry, kFileOpenRead))
    {
        if (logErrors)
            ErrorString(FormatString("Unable to open archive file: %s", m_FileEntry.Path()).c_str());
        return false;
    }
    return true;
}

// Gives one use back and closes the file with the last. With m_CloseWhenIdle off nothing is
// counted down, and the file stays open until the destructor.
void ArchiveStorageReader::CloseFileIfIdle()
{
    if (!m_CloseWhenIdle)
        return;
    Mutex::AutoLock lock(m_FileLock);
    // The test for 0 keeps an unmatched call from wrapping the count.
    if (m_OpenCount == 0 || --m_OpenCount != 0)
        return;
    m_Accessor.Close();
    EmptyBlockCache();
}

// Finds the first end above the position; the block before it holds the byte. With ends 0, 100,
// 150, position 100 finds 150 at index 2 and gives block 1. Empty blocks are passed over, and
// positions at or past the stream's end give -1.
int ArchiveStorageReader::FindBlock(uint64_t position) const
{
    const size_t count = m_Blocks.size();
    if (count == 0 || m_UncompressedEnds.size() != count + 1 || position >= m_UncompressedEnds[count])
        return -1;
    const uint64_t* first = m_UncompressedEnds.begin();
    const uint64_t* after = std::upper_bound(first, m_UncompressedEnds.end(), position);
    return static_cast<int>(after - first) - 1;
}

bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_UncompressedEnds.empty())
        return false;
    const int first = FindBlock(position);
    if (first < 0)
        return false;

    // 64-bit counts: a read of 4 GiB or more is served whole, never cut to 32 bits.
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    for (uint32_t k = static_cast<uint32_t>(first); k < m_Blocks.size() && done < size; ++k)
    {
        const uint64_t blockSize = m_UncompressedEnds[k + 1] - m_UncompressedEnds[k];
        // Only the first block can start in its middle. With blocks of 100 and 50 bytes, a read of
        // 70 at 80 takes 20 through ReadBlockPart and then all 50 of the second through
        // ReadWholeBlock, without the block cache.
        const uint64_t offset = k == static_cast<uint32_t>(first) ? position - m_UncompressedEnds[k] : 0;
        const uint64_t take = std::min(size - done, blockSize - offset);
        uint64_t yielded = 0;
        const bool ok = (offset == 0 && take == blockSize)
            ? ReadWholeBlock(k, out + done, yielded)
            : ReadBlockPart(k, static_cast<uint32_t>(offset), static_cast<uint32_t>(take), out + done, yielded);
        if (!ok)
            return false;
        done += yielded;
        // A block that gives fewer bytes than asked ends the read: the next block's bytes belong
        // further on.
        if (yielded < take)
            break;
    }
    // A range inside the stream that could not be delivered whole is a failed read, never a short
    // success; only a range reaching past the stream's end may come back shorter.
    const uint64_t available = std::min(size, m_UncompressedEnds[m_Blocks.size()] - position);
    // In a stream of 150 bytes, 100 bytes asked for at 100 leave 50 available: 50 succeed, 49
    // fail. On failure the caller's count stays 0, though the buffer may have been written.
    if (done < available)
        return false;

    if (done != 0 && !m_DirectoryRead)
        FeedLegacyDirectory(position, destination, done);
    if (bytesRead != nullptr)
        *bytesRead = done;
    return true;
}

// Offsets count from m_DataStart in stored bytes. Fewer bytes than asked may come back with true,
// so callers have to look at bytesRead.
bool ArchiveStorageReader::ReadRaw(uint64_t offset, uint64_t count, void* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    Mutex::AutoLock lock(m_FileLock);
    if (m_SkipEight)
    {
        // Callers see the 5 property bytes followed by the stored bytes from 13 on.
        if (offset < kWebKeptBytes)
        {
            // With offset 3 and count 10, the head is the 2 bytes at 3 and 4. The offset then
            // stands at 5, moves to 13 below, and the loop reads the other 8.
            const uint64_t head = std::min(count, kWebKeptBytes - offset);
            uint64_t read = 0;
            if (!m_Accessor.ReadAt(m_DataStart + offset, head, out, &read))
                return false;
            bytesRead += read;
            if (read != head)
                return true;
            offset += read;
            count -= read;
            out += read;
        }
        offset += kWebSkippedBytes;
    }
    while (count != 0)
    {
        uint64_t read = 0;
        // An error after some bytes have arrived is reported as a short read; Read then fails the
        // range because it is incomplete.
        if (!m_Accessor.ReadAt(m_DataStart + offset, count, out, &read))
            return bytesRead != 0;
        // Without this a read that delivers nothing would repeat forever.
        if (read == 0)
            break;
        bytesRead += read;
        offset += read;
        count -= read;
        out += read;
    }
    return true;
}

bool ArchiveStorageReader::ReadWholeBlock(uint32_t block, void* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    const ArchiveBlockRecord& record = m_Blocks[block];
    if (record.Kind() == kCompressionNone)
        return ReadRaw(m_CompressedEnds[block], record.uncompressedSize, destination, bytesRead);

    // A temporary entry whose window is the caller's buffer: the block decodes straight into it.
    ArchiveBlockCacheEntry entry(m_Label);
    entry.window.set_external(static_cast<uint8_t*>(destination), 0, record.uncompressedSize);
    AttachCachedBlock(&entry, block);
    const int result = record.IsStreamed() ? DecodeStreamWindow(&entry, record.uncompressedSize) : DecodeWholeBlock(&entry);
    // The entry is local and not in the block cache, so its stream state has to be freed here, on
    // failure as well.
    if (entry.streamState != nullptr)
    {
        if (IDecompressor* decompressor = GetDecompressor(record.Kind()))
            decompressor->FreeStreamState(entry.streamState);
        entry.streamState = nullptr;
    }
    if (result < 0)
        return false;
    // A result that is neither negative nor kArchiveFillOk gives true with 0 bytes, which ends the
    // loop in Read.
    bytesRead = result == kArchiveFillOk ? record.uncompressedSize : 0;
    return true;
}

bool ArchiveStorageReader::ReadBlockPart(uint32_t block, uint32_t offset, uint32_t count, void* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    const ArchiveBlockRecord& record = m_Blocks[block];
    if (record.Kind() == kCompressionNone)
        return ReadRaw(m_CompressedEnds[block] + offset, count, destination, bytesRead);

    int fillResult = kArchiveFillOk;
    ArchiveBlockCacheEntry* entry = AcquireCachedBlock(block, offset, fillResult);
    if (entry == nullptr)
        return fillResult >= 0;

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t copied = 0;
    bool ok = true;
    // Copies what the current window covers and has the next window decoded when it runs out. With
    // a window over 0 to 64, 10 bytes at 60 take 4 from it and 6 from the next.
    while (copied < count)
    {
        const uint32_t wanted = offset + copied;
        const uint32_t windowEnd = entry->windowStart + static_cast<uint32_t>(entry->window.size());
        if (wanted >= entry->windowStart && wanted < windowEnd)
        {
            const uint32_t take = std::min(count - copied, windowEnd - wanted);
            std::memcpy(out + copied, entry->window.data() + (wanted - entry->windowStart), take);
            copied += take;
            continue;
        }
        const int result = DecodeStreamWindow(entry, kArchiveStreamWindowSize);
        if (result != kArchiveFillOk)
        {
            ok = result >= 0;
            break;
        }
    }
    // Pairs with AcquireCachedBlock, which is why the loop above leaves by break and not by
    // return.
    ReleaseCachedBlock(entry);
    bytesRead = copied;
    return ok;
}

void ArchiveStorageReader::FeedLegacyDirectory(uint64_t position, const void* bytes, uint64_t count)
{
    // Read looked at m_DirectoryRead without the lock, so it is tested again here.
    Mutex::AutoLock lock(m_FileLock);
    if (m_DirectoryRead)
        return;
    if (position == 0 && m_LegacyDirectory == nullptr)
    {
        ArchiveByteReader directory(static_cast<const uint8_t*>(bytes), count);
        // A read from position 0 may hold the whole directory and is parsed in place. Errors stay
        // quiet because a cut directory is normal at this stage. Nodes that parse but fail
        // validation are cleared again.
        m_DirectoryRead = ParseLegacyDirectory(directory, false) && ValidateNodes(m_LogErrors);
        if (!m_DirectoryRead)
            m_Nodes.clear();
        if (m_DirectoryRead || count >= kArchiveMaxLegacyDirectorySize)
            return;
    }

    if (m_LegacyDirectory == nullptr)
    {
        MemoryFileData* store = ORVAN_NEW(MultiBlocksMemoryFileData, m_Label, m_Label, kLegacyDirectoryBlockSize);
        if (store == nullptr)
            return;
        m_LegacyDirectory = ORVAN_NEW(MemoryFile, m_Label, m_Label, store, kFileOpenReadWrite);
        store->Release();
        if (m_LegacyDirectory == nullptr)
            return;
    }
    // Only bytes that continue what was gathered are taken: a gap would be parsed as zeros.
    const uint64_t gathered = m_LegacyDirectory->Size();
    // After 4096 gathered bytes only a read at 4096 is added; one at 0 or 8192 is ignored.
    if (position != gathered)
        return;
    // The inner min keeps the subtraction from wrapping once the limit is reached.
    const uint64_t room = kArchiveMaxLegacyDirectorySize - std::min(gathered, kArchiveMaxLegacyDirectorySize);
    uint64_t written = 0;
    if (!m_LegacyDirectory->WriteAt(position, std::min(count, room), bytes, &written))
        return;

    void* contiguous = nullptr;
    MemoryFileData* store = m_LegacyDirectory->GetStore();
    if (store->AcquireContiguous(contiguous))
    {
        ArchiveByteReader directory(static_cast<const uint8_t*>(contiguous), store->Size());
        m_DirectoryRead = ParseLegacyDirectory(directory, false) && ValidateNodes(m_LogErrors);
        if (!m_DirectoryRead)
            m_Nodes.clear();
    }
    store->ReleaseContiguous(contiguous);
    // Gathering ends with a valid directory or at the size limit. The contiguous view was given
    // back first because it belongs to the store.
    if (m_DirectoryRead || store->Size() >= kArchiveMaxLegacyDirectorySize)
    {
        ORVAN_DELETE(m_LegacyDirectory, m_Label);
        m_LegacyDirectory = nullptr;
    }
}

// Translates a node into a byte range of the physical file, so that it can be read without this
// class. That works only if every block it touches is stored uncompressed.
bool ArchiveStorageReader::GetNodeLocation(const ArchiveNodeRecord& node, core::string& path, uint64_t& offset, uint64_t& size)
{
    FileSystemEntry archive(m_FileEntry);
    if (archive.handler == nullptr)
        return false;
    uint64_t baseOffset = 0;
    uint64_t archiveSize = 0;
    if (!archive.handler->GetPhysicalLocation(archive, path, baseOffset, archiveSize))
        return false;
    const uint64_t start = static_cast<uint64_t>(node.offset);
    const int first = FindBlock(start);
    // The last block is the one holding the node's last byte, hence the -1. An empty node uses its
    // start.
    const int last = FindBlock(node.size > 0 ? start + static_cast<uint64_t>(node.size) - 1 : start);
    if (first < 0 || last < 0)
        return false;
    for (int k = first; k <= last; ++k)
    {
        if (m_Blocks[static_cast<size_t>(k)].Kind() != kCompressionNone)
            return false;
    }
    // Adds the distance into the block to the block's stored start. With data at 200, block 1 at
    // 100 in the stream and at 60 in stored bytes, a node at 120 lies at 200 + 120 + 60 - 100 =
    // 280, plus baseOffset. Neighbouring uncompressed blocks touch in the file, so one range
    // covers them all.
    offset = baseOffset + m_DataStart + start + m_CompressedEnds[static_cast<size_t>(first)] - m_UncompressedEnds[static_cast<size_t>(first)];
    size = static_cast<uint64_t>(node.size);
    return true;
}
