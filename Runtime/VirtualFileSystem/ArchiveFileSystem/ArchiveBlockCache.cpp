// The archive reader's cache of decompressed blocks, shared by every thread reading the archive.
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveBlockCache.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

namespace
{
// How long a reader waits between looks at an entry another thread is filling.
constexpr double kBusyEntryPollSeconds = 0.01;
// Rounds of looking for an entry when fills by other threads keep failing.
constexpr int kMaxAcquireAttempts = 4;

// Tries once and does not wait. Busy means sole use of an entry: during the fill for a whole
// block, until release for a streamed one.
bool TryTakeBusy(ArchiveBlockCacheEntry& entry)
{
    int expected = 0;
    return entry.busy.compare_exchange_strong(expected, 1);
}

// The caller must hold busy, since the loop ends only after changing 1 to 0. The weak exchange may
// fail without cause and overwrites expected, hence the reset.
void GiveBackBusy(ArchiveBlockCacheEntry& entry)
{
    int expected = 1;
    while (!entry.busy.compare_exchange_weak(expected, 0))
        expected = 1;
}
}

// Decompressors are made on first use, one per kind, and shared by the reading threads. Null is
// the normal answer for kCompressionNone, so callers must tell that apart from a failure.
IDecompressor* ArchiveStorageReader::GetDecompressor(int kind)
{
    if (kind < 0 || kind >= kCompressionKindCount)
    {
        // No decompressor serves the kind: the factory logs the refusal, the read fails.
        DecompressorForKind(kind, m_Label);
        return nullptr;
    }
    std::atomic<IDecompressor*>& slot = m_Decompressors[kind];
    IDecompressor* decompressor = slot.load(std::memory_order_acquire);
    if (decompressor != nullptr || kind == kCompressionNone)
        return decompressor;
    IDecompressor* made = DecompressorForKind(kind, m_Label);
    if (made == nullptr)
        return nullptr;
    // Two threads may make one at once: the first stored wins, the other is thrown away.
    if (!slot.compare_exchange_strong(decompressor, made, std::memory_order_acq_rel))
    {
        ORVAN_DELETE(made, m_Label);
        // The failed exchange has loaded the winner's pointer into decompressor.
        return decompressor;
    }
    return made;
}

// The caller holds m_CacheLock. A whole-block entry may still be filling when it is returned,
// whereas a streamed one comes back with busy taken.
ArchiveBlockCacheEntry* ArchiveStorageReader::FindCachedBlock(uint32_t block, uint32_t offset)
{
    const bool streamed = m_Blocks[block].IsStreamed();
    for (ArchiveBlockCacheEntry* entry : m_BlockCache)
    {
        if (entry->blockIndex != block)
            continue;
        if (!streamed)
        {
            // The reader count goes up before the cache lock is left, so the entry cannot be
            // taken for another block while this thread waits for its fill.
            entry->readers.fetch_add(1);
            entry->stamp = ++m_NextStamp;
            return entry;
        }
        // A streamed entry moves on as it is read, so two readers cannot share it. If it is in use
        // the search goes on, and one block may end up in several entries at different positions.
        if (!TryTakeBusy(*entry))
            continue;
        const uint64_t windowEnd = static_cast<uint64_t>(entry->windowStart) + entry->window.size();
        // The end itself counts as a match because the next window starts there: with start 65536
        // and 65536 bytes, offsets 65536 to 131072 fit. Earlier offsets do not, as the decoder
        // only moves forward.
        if (entry->windowStart <= offset && offset <= windowEnd)
        {
            entry->readers.fetch_add(1);
            entry->stamp = ++m_NextStamp;
            return entry;
        }
        GiveBackBusy(*entry);
    }
    return nullptr;
}

// Returns an entry with one reader counted, to be given back through ReleaseCachedBlock, or null
// with the reason in fillResult. A newly attached streamed block has just its first window
// decoded, so the requested offset may lie beyond it.
ArchiveBlockCacheEntry* ArchiveStorageReader::AcquireCachedBlock(uint32_t block, uint32_t offset, int& fillResult)
{
    fillResult = kArchiveFillOk;
    const ArchiveBlockRecord& record = m_Blocks[block];
    if (record.Kind() > kCompressionKindCount)
    {
        fillResult = kArchiveFillDecodeFailed;
        return nullptr;
    }
    for (int attempt = 0; attempt < kMaxAcquireAttempts; ++attempt)
    {
        ArchiveBlockCacheEntry* entry = nullptr;
        bool filler = false;
        {
            Mutex::AutoLock lock(m_CacheLock);
            entry = FindCachedBlock(block, offset);
            if (entry == nullptr)
            {
                // The least recently used free entry, else a new one. Looking and attaching
                // happen under one hold of the lock, so one block is decoded by one thread.
                for (ArchiveBlockCacheEntry* candidate : m_BlockCache)
                {
                    if (!TryTakeBusy(*candidate))
                        continue;
                    // Busy is held on the best candidate so far and given back when an older one
                    // turns up. With free entries stamped 7, 3 and 5, the first is taken, then
                    // swapped for 3, and 5 is refused.
                    if (candidate->readers.load() != 0 || (entry != nullptr && candidate->stamp >= entry->stamp))
                    {
                        GiveBackBusy(*candidate);
                        continue;
                    }
                    if (entry != nullptr)
                        GiveBackBusy(*entry);
                    entry = candidate;
                }
                // The cache grows only when every entry is in use, so its size follows the highest
                // number used at once; no limit is applied here.
                if (entry == nullptr)
                {
                    entry = ORVAN_NEW(ArchiveBlockCacheEntry, m_Label, m_Label);
                    if (entry == nullptr || !m_BlockCache.push_back(entry))
                    {
                        ORVAN_DELETE(entry, m_Label);
                        fillResult = kArchiveFillDecodeFailed;
                        return nullptr;
                    }
                    entry->busy.store(1);
                }
                // Attached before the lock is left: another thread wanting this whole block now
                // finds the entry and waits instead of decoding it again.
                AttachCachedBlock(entry, block);
                entry->readers.store(1);
                filler = true;
            }
        }

        if (filler)
        {
            // Runs outside m_CacheLock, so other blocks can be found and decoded meanwhile.
            fillResult = record.IsStreamed() ? DecodeStreamWindow(entry, kArchiveStreamWindowSize) : DecodeWholeBlock(entry);
            // A short whole block counts as failed. A short stream window is kept, its size
            // telling how much was produced, and is reported as ok.
            if (fillResult < 0 || (fillResult == kArchiveFillShort && !record.IsStreamed()))
            {
                // A failed fill leaves nothing attached, so no reader takes partial data.
                Mutex::AutoLock lock(m_CacheLock);
                AttachCachedBlock(entry, kArchiveNoBlock);
                entry->readers.fetch_sub(1);
                // Comes after the detaching, since waiting readers take busy at 0 as the end of
                // the fill and then look at blockIndex.
                GiveBackBusy(*entry);
                return nullptr;
            }
            fillResult = kArchiveFillOk;
            // A filled whole block no longer changes, so readers may share it; a streamed entry
            // stays busy until it is released.
            if (!record.IsStreamed())
                GiveBackBusy(*entry);
            return entry;
        }
        if (record.IsStreamed())
            return entry;

        // Only whole blocks get here. The reader count taken in FindCachedBlock keeps the entry
        // from being reused during the wait.
        while (entry->busy.load() != 0)
            Thread::Sleep(kBusyEntryPollSeconds);
        {
            Mutex::AutoLock lock(m_CacheLock);
            // A fill that failed meanwhile detached the entry; then look again.
            if (entry->blockIndex == block)
                return entry;
            // Gives up the claim on the detached entry; in the next round this thread may become
            // the one that fills the block.
            entry->readers.fetch_sub(1);
        }
    }
    fillResult = kArchiveFillDecodeFailed;
    return nullptr;
}

void ArchiveStorageReader::ReleaseCachedBlock(ArchiveBlockCacheEntry* entry)
{
    // Read before the count is dropped, because a whole-block entry without readers may be
    // attached to another block at once.
    const bool streamed = entry->blockIndex != kArchiveNoBlock && m_Blocks[entry->blockIndex].IsStreamed();
    entry->readers.fetch_sub(1);
    if (streamed)
        GiveBackBusy(*entry);
}

// Ties an entry to a block, or to none with kArchiveNoBlock, and clears all progress of the old
// one. The caller needs both m_CacheLock and the entry's busy flag.
void ArchiveStorageReader::AttachCachedBlock(ArchiveBlockCacheEntry* entry, uint32_t block)
{
    const ArchiveBlockRecord* old = entry->blockIndex != kArchiveNoBlock ? &m_Blocks[entry->blockIndex] : nullptr;
    const ArchiveBlockRecord* next = block != kArchiveNoBlock ? &m_Blocks[block] : nullptr;
    // The decoder state is kept only when the next block is streamed with the same kind, and
    // OpenStreamState below then receives it for reuse. In the other cases it goes back to the
    // decompressor that made it, which must happen while blockIndex still names the old block.
    if (old != nullptr && old->IsStreamed() && (next == nullptr || !next->IsStreamed() || next->Kind() != old->Kind()))
    {
        if (IDecompressor* decompressor = GetDecompressor(old->Kind()))
            decompressor->FreeStreamState(entry->streamState);
        entry->streamState = nullptr;
    }
    entry->blockIndex = block;
    entry->windowStart = 0;
    entry->window.resize_uninitialized(0);
    if (next != nullptr && next->IsStreamed() && next->Kind() != kCompressionNone)
    {
        IDecompressor* decompressor = GetDecompressor(next->Kind());
        // After a failed open the null state makes DecodeStreamWindow report a decode failure.
        if (decompressor != nullptr && !decompressor->OpenStreamState(entry->streamState))
            entry->streamState = nullptr;
        else if (decompressor != nullptr)
            decompressor->LimitStreamOutput(entry->streamState, next->uncompressedSize);
    }
    // These three describe the place in the compressed data and must be reset together, or the new
    // block would continue with the old one's bytes.
    entry->input.resize_uninitialized(0);
    entry->inputPosition = 0;
    entry->fetched = 0;
    entry->stamp = ++m_NextStamp;
}

// Fills the window with the entire block. The caller holds busy, and treats every result but
// kArchiveFillOk as a failure.
int ArchiveStorageReader::DecodeWholeBlock(ArchiveBlockCacheEntry* entry)
{
    const ArchiveBlockRecord& record = m_Blocks[entry->blockIndex];
    IDecompressor* decompressor = GetDecompressor(record.Kind());
    if (decompressor == nullptr && record.Kind() != kCompressionNone)
        return kArchiveFillDecodeFailed;
    if (!entry->window.resize_uninitialized(record.uncompressedSize, true))
        return kArchiveFillDecodeFailed;
    entry->windowStart = 0;
    // The table's value at the block's own index serves as the position of its first compressed
    // byte.
    const uint64_t offset = m_CompressedEnds[entry->blockIndex];
    uint64_t read = 0;
    if (record.compressedSize == record.uncompressedSize)
    {
        // Stored as is although marked compressed: copied, not decoded.
        if (!ReadRaw(offset, record.compressedSize, entry->window.data(), read))
            return kArchiveFillReadFailed;
        return read == record.compressedSize ? kArchiveFillOk : kArchiveFillShort;
    }
    if (decompressor == nullptr || !entry->input.resize_uninitialized(record.compressedSize, true))
        return kArchiveFillDecodeFailed;
    if (!ReadRaw(offset, record.compressedSize, entry->input.data(), read))
        return kArchiveFillReadFailed;
    if (read != record.compressedSize)
        return kArchiveFillShort;
    uint64_t sourceLength = read;
    // Goes in as the room in the window and comes back as the bytes written; anything but the
    // exact block size is a failure.
    uint64_t produced = record.uncompressedSize;
    const bool decoded = decompressor->DecodeAll(entry->input.data(), sourceLength, entry->window.data(), produced);
    // Counts decoding attempts, failed ones included, but not blocks copied as stored.
    m_WholeBlockDecodes.fetch_add(1);
    if (!decoded || produced != record.uncompressedSize)
        return kArchiveFillDecodeFailed;
    return kArchiveFillOk;
}

// Replaces the current window with the next one, so a block is walked from front to back. With a
// limit of 65536, a block of 150000 bytes gives windows of 65536, 65536 and 18928 bytes, and a
// fourth call returns kArchiveFillShort.
int ArchiveStorageReader::DecodeStreamWindow(ArchiveBlockCacheEntry* entry, uint32_t limit)
{
    const ArchiveBlockRecord& record = m_Blocks[entry->blockIndex];
    IDecompressor* decompressor = GetDecompressor(record.Kind());
    if (decompressor == nullptr || entry->streamState == nullptr)
        return kArchiveFillDecodeFailed;

    // Adds the size really produced last time; the early exits of the decoding loop trim the
    // window to that size, so this start stays exact.
    entry->windowStart += static_cast<uint32_t>(entry->window.size());
    const uint32_t windowSize = std::min(limit, record.uncompressedSize - entry->windowStart);
    if (windowSize == 0)
        return kArchiveFillShort;
    if (!entry->window.resize_uninitialized(windowSize, true))
        return kArchiveFillDecodeFailed;

    const uint64_t blockOffset = m_CompressedEnds[entry->blockIndex];
    uint32_t produced = 0;
    while (produced < windowSize)
    {
        // More is read only when the input is used up. Bytes left over from one window stay in the
        // entry for the next.
        if (entry->inputPosition == entry->input.size() && entry->fetched < record.compressedSize)
        {
            const uint32_t chunk = std::min(limit, record.compressedSize - entry->fetched);
            if (!entry->input.resize_uninitialized(chunk, true))
                return kArchiveFillDecodeFailed;
            uint64_t read = 0;
            if (!ReadRaw(blockOffset + entry->fetched, chunk, entry->input.data(), read))
                return kArchiveFillReadFailed;
            // Keeps just the bytes that arrived, so a short read is neither decoded past its end
            // nor counted as fetched in full.
            entry->input.resize_uninitialized(static_cast<size_t>(read));
            entry->inputPosition = 0;
            entry->fetched += static_cast<uint32_t>(read);
        }
        const uint32_t available = static_cast<uint32_t>(entry->input.size()) - entry->inputPosition;
        // With all input consumed, the decoder may still hold output. It is called with no input
        // to finish, but only for the block's last window.
        const bool finish = available == 0 && entry->fetched == record.compressedSize
            && static_cast<uint64_t>(entry->windowStart) + windowSize == record.uncompressedSize;
        if (available == 0 && !finish)
        {
            entry->window.resize_uninitialized(produced);
            return kArchiveFillShort;
        }
        // Both values are limits on the way in and the amounts really used on the way out.
        uint64_t consumed = available;
        uint64_t made = windowSize - produced;
        if (!decompressor->DecodeStreamChunk(entry->streamState, entry->input.data() + entry->inputPosition, consumed,
                entry->window.data() + produced, made, finish))
        {
            entry->window.resize_uninitialized(produced);
            return kArchiveFillDecodeFailed;
        }
        // Without progress on either side the loop would not end.
        if (consumed == 0 && made == 0)
        {
            entry->window.resize_uninitialized(produced);
            return kArchiveFillShort;
        }
        entry->inputPosition += static_cast<uint32_t>(consumed);
        produced += static_cast<uint32_t>(made);
    }
    return kArchiveFillOk;
}

// Deletes the entries without looking at busy or readers, so no thread may still be using one.
void ArchiveStorageReader::EmptyBlockCache()
{
    Mutex::AutoLock lock(m_CacheLock);
    for (ArchiveBlockCacheEntry* entry : m_BlockCache)
    {
        // The block's kind tells which decompressor must free the state, so this comes before the
        // entry is deleted.
        if (entry->streamState != nullptr && entry->blockIndex != kArchiveNoBlock)
        {
            if (IDecompressor* decompressor = GetDecompressor(m_Blocks[entry->blockIndex].Kind()))
                decompressor->FreeStreamState(entry->streamState);
        }
        ORVAN_DELETE(entry, m_Label);
    }
    m_BlockCache.clear();
}

// Counts idle and detached entries as well as those in use.
size_t ArchiveStorageReader::GetCacheEntryCount()
{
    Mutex::AutoLock lock(m_CacheLock);
    return m_BlockCache.size();
}
