// Reading an archive's layout into the reader's model: the four signatures, the block-info
// section, the legacy directory, and the checks that every table fits the file.
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveByteReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

namespace
{
// Block-info buffers up to this size live on the stack.
constexpr size_t kStackBlockInfoSize = 1999;
// Two u32 sizes and a u16 of flags: 4 + 4 + 2 = 10 bytes, as ParseBlockInfo reads them.
constexpr uint64_t kBlockRecordSize = 10;
// Offset, size, flags and at least the path's NUL.
constexpr uint64_t kMinNodeRecordSize = 21;
// A path's NUL and two u32.
constexpr uint64_t kMinLegacyDirectoryEntrySize = 9;
// The legacy web stream stores 8 bytes after its LZMA properties that the reader skips.
constexpr uint32_t kWebSkippedBytes = 8;

// A byte buffer on the stack when small enough, else on the heap (TempAlloc).
class BlockInfoBuffer
{
public:
    // Points m_Heap at the stack array for up to 1999 bytes and gives it memory of its own above
    // that, so data() works the same either way. The contents start out undefined.
    bool Allocate(uint64_t size)
    {
        if (size <= kStackBlockInfoSize)
        {
            m_Heap.set_external(m_Stack, static_cast<size_t>(size), kStackBlockInfoSize);
            return true;
        }
        return m_Heap.resize_uninitialized(static_cast<size_t>(size), true);
    }
    uint8_t* data() { return m_Heap.data(); }

private:
    uint8_t m_Stack[kStackBlockInfoSize];
    dynamic_array<uint8_t> m_Heap{kMemTempAlloc};
};

// Node flag 4 marks a serialized file: no extension, or "assets" or "sharedAssets".
uint32_t LegacyNodeFlags(const core::string& path)
{
    std::string_view name = path.view();
    // Folders are cut off first, so that a dot in a folder name is not taken for an extension:
    // "v1.2/level0" is judged as "level0", has no dot and gets the flag.
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    // A name that ends in a dot counts as having no extension too. "data/main.assets" gets the
    // flag, "data/movie.bin" gets 0. Case matters in the comparison.
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    const bool serialized = extension.empty() || extension == "assets" || extension == "sharedAssets";
    return serialized ? static_cast<uint32_t>(kArchiveNodeSerializedFile) : 0u;
}

int StringFailure(ArchiveByteReader::StringResult result)
{
    return result == ArchiveByteReader::kStringShort ? kArchiveReadShortFile : kArchiveReadInvalid;
}
}

// Hands its first argument back, so that a check can record the reason and leave in one statement.
// The reason must be NUL-terminated, and a later call replaces an earlier one.
int ArchiveStorageReader::Reject(int result, const char* reason)
{
    // Kept for whoever asks why; the refusal itself logs at most the one unreadable-header line.
    m_RejectionReason.assign(reason, std::strlen(reason));
    return result;
}

// Each step needs the one before: open the file, let ReadLayout fill the header, blocks and nodes,
// then let ValidateTables check them and build the end tables that reads search. On success the
// file stays open and counted.
int ArchiveStorageReader::ReadHeader(const FileSystemEntry& entry, bool closeWhenIdle, bool logErrors)
{
    m_FileEntry = entry;
    m_RejectionReason.clear();
    m_CloseWhenIdle = closeWhenIdle;
    m_LogErrors = logErrors;
    if (!OpenFile(logErrors))
    {
        // OpenFile raises the open count even when it fails, so a failed open is paired with this
        // call too.
        CloseFileIfIdle();
        return kArchiveReadInvalid;
    }

    const uint64_t fileLength = m_Accessor.Size();
    ArchiveByteReader file(m_Accessor, fileLength);
    int result = ReadLayout(file, fileLength);
    if (result == kArchiveReadOk)
        result = ValidateTables(fileLength);
    if (result != kArchiveReadOk)
    {
        // Only an invalid archive is logged. A short file goes back to the caller as
        // kArchiveReadShortFile without this line.
        if (result == kArchiveReadInvalid && logErrors)
            ErrorString(FormatString("Unable to read header from archive file: %s", m_FileEntry.Path()).c_str());
        // A refused layout may leave half-filled tables behind. Once they are empty, FindBlock and
        // Read turn every position down.
        m_Blocks.clear();
        m_Nodes.clear();
        m_UncompressedEnds.clear();
        m_CompressedEnds.clear();
        m_DirectoryRead = false;
        CloseFileIfIdle();
        return result;
    }
    return kArchiveReadOk;
}

// The second text is read only after the first succeeded. On success the reader stands right
// behind both, where each layout goes on with its own fields.
int ArchiveStorageReader::ReadVersionTexts(ArchiveByteReader& file)
{
    ArchiveByteReader::StringResult text = file.ReadString(m_Header.versionString, kArchiveMaxVersionLength);
    if (text == ArchiveByteReader::kStringOk)
        text = file.ReadString(m_Header.engineVersion, kArchiveMaxVersionLength);
    if (text != ArchiveByteReader::kStringOk)
        return Reject(StringFailure(text), "its header's version texts are cut or too long");
    return kArchiveReadOk;
}

// Appends to m_Nodes before it reads, so the caller must have reserved the room. A failed read
// leaves a partly filled node at the end, which ReadHeader clears with the rest.
bool ArchiveStorageReader::ReadNodeRecord(ArchiveByteReader& table)
{
    ArchiveNodeRecord* node = m_Nodes.emplace_back_uninitialized();
    // The slot is raw memory: its string has to be constructed before ReadString may write to the
    // path.
    new (node) ArchiveNodeRecord{0, 0, 0, core::string(m_Label)};
    return table.ReadI64(node->offset) && table.ReadI64(node->size) && table.ReadU32(node->flags)
        && table.ReadString(node->path, static_cast<size_t>(table.Remaining())) == ArchiveByteReader::kStringOk;
}

int ArchiveStorageReader::ReadLayout(ArchiveByteReader& file, uint64_t fileLength)
{
    core::string signature(m_Label);
    const ArchiveByteReader::StringResult read = file.ReadString(signature, kArchiveMaxSignatureLength - 1);
    if (read == ArchiveByteReader::kStringShort)
        return Reject(kArchiveReadShortFile, "the file is empty");
    if (read == ArchiveByteReader::kStringTooLong)
        return Reject(kArchiveReadInvalid, "it does not begin with an archive signature");

    if (signature == kArchiveSignatureCurrent)
        return ReadCurrentLayout(file, fileLength);
    if (signature == kArchiveSignatureLegacy)
        return ReadLegacyArchiveLayout(file, fileLength);
    if (signature == kArchiveSignatureRaw)
        return ReadLegacyStreamedLayout(file, fileLength, false);
    if (signature == kArchiveSignatureWeb)
    {
        // The version is only peeked at: both layouts read it again themselves, so the position
        // has to go back. Version 6 takes the current layout, any other the legacy streamed one.
        const uint64_t afterSignature = file.Position();
        uint32_t version = 0;
        if (!file.ReadU32(version))
            return Reject(kArchiveReadShortFile, "the file ends inside its header");
        file.Seek(afterSignature);
        return version == 6 ? ReadCurrentLayout(file, fileLength) : ReadLegacyStreamedLayout(file, fileLength, true);
    }
    return Reject(kArchiveReadInvalid, "it does not begin with an archive signature");
}

// Locates the block-info section from the header, brings it into memory, decompresses it if needed
// and hands it to ParseBlockInfo. Sizes are checked against the file length or a fixed limit
// before a buffer is made from them.
int ArchiveStorageReader::ReadCurrentLayout(ArchiveByteReader& file, uint64_t fileLength)
{
    ArchiveHeaderRecord& header = m_Header;
    header.signature.assign(kArchiveSignatureCurrent, std::strlen(kArchiveSignatureCurrent));
    if (!file.ReadU32(header.formatVersion))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    if (header.formatVersion > 6)
        return Reject(kArchiveReadInvalid, FormatString("its format version %u is not supported", header.formatVersion).c_str());
    if (const int result = ReadVersionTexts(file); result != kArchiveReadOk)
        return result;
    if (!file.ReadI64(header.size) || !file.ReadU32(header.compressedBlockInfoSize) || !file.ReadU32(header.uncompressedBlockInfoSize)
        || !file.ReadU32(header.flags))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    // Together with the next check this bounds both buffers: stored size <= decompressed size <=
    // kArchiveMaxBlockInfoSize.
    if (header.uncompressedBlockInfoSize < header.compressedBlockInfoSize)
        return Reject(kArchiveReadInvalid, "its block-info section is smaller decompressed than stored");
    if (header.uncompressedBlockInfoSize > kArchiveMaxBlockInfoSize)
        return Reject(kArchiveReadInvalid, FormatString("its block-info section claims %u bytes", header.uncompressedBlockInfoSize).c_str());

    // The 27 is three NULs, the u32 version, the i64 size and three u32 fields: 3 + 4 + 8 + 12. A
    // signature of 8 characters with texts of 5 and 10 gives 50. The long rule leaves the
    // signature's length out and adds 36.
    const uint64_t headerLength = (header.flags & kArchiveLongHeaderRule)
        ? header.versionString.size() + header.engineVersion.size() + 36
        : header.signature.size() + header.versionString.size() + header.engineVersion.size() + 27;
    const uint64_t storedSize = header.compressedBlockInfoSize;
    // By default the section follows the header and the data follows the section: a 50-byte header
    // and 100 stored bytes put the data at 150.
    uint64_t blockInfoOffset = headerLength;
    uint64_t dataStart = headerLength + storedSize;
    // Here the section closes the archive and the data follows the header: size 1000, header 50
    // and 100 stored bytes put the section at 900 and the data at 50. The end is header.size, not
    // the file length, so the file may be longer than the archive.
    if (header.flags & kArchiveBlockInfoAtEnd)
    {
        const uint64_t size = static_cast<uint64_t>(header.size);
        if (header.size == 0)
            return Reject(kArchiveReadShortFile, "its block-info section cannot be located");
        if (header.size < 0 || size > fileLength)
            return Reject(kArchiveReadShortFile, "the file is shorter than its header says");
        // Keeps the subtraction below from wrapping.
        if (storedSize > size)
            return Reject(kArchiveReadInvalid, "its block-info section is larger than the archive");
        blockInfoOffset = size - storedSize;
        dataStart = headerLength;
    }
    // Subtracting after the first test avoids a sum that could overflow. ValidateTables and
    // ValidateNodes use the same form.
    if (blockInfoOffset > fileLength || storedSize > fileLength - blockInfoOffset)
        return Reject(kArchiveReadShortFile, "the file ends inside its block-info section");

    const int kind = static_cast<int>(header.flags & kArchiveCompressionMask);
    BlockInfoBuffer stored;
    if (!stored.Allocate(storedSize) || !file.Seek(blockInfoOffset) || !file.ReadBytes(stored.data(), storedSize))
        return Reject(kArchiveReadShortFile, "the file ends inside its block-info section");

    int result = kArchiveReadOk;
    if (kind == kCompressionNone)
    {
        // Parsed from exactly the stored section, never into the data after it.
        ArchiveByteReader section(stored.data(), storedSize);
        result = ParseBlockInfo(section);
    }
    else
    {
        // Made for this one section and deleted with the same label before the outcome is tested,
        // so the failing exit frees it as well.
        IDecompressor* decompressor = DecompressorForKind(kind, kMemTempAlloc);
        if (decompressor == nullptr)
            return Reject(kArchiveReadInvalid, FormatString("its block-info section uses compression kind %d", kind).c_str());
        BlockInfoBuffer decoded;
        uint64_t sourceLength = storedSize;
        // Goes in as the room in the buffer and comes back as the bytes produced. Anything but the
        // size stated in the header is refused, so the parser does not run into undefined bytes.
        uint64_t produced = header.uncompressedBlockInfoSize;
        const bool ok = decoded.Allocate(produced) && decompressor->DecodeAll(stored.data(), sourceLength, decoded.data(), produced);
        ORVAN_DELETE(decompressor, kMemTempAlloc);
        if (!ok || produced != header.uncompressedBlockInfoSize)
            return Reject(kArchiveReadShortFile, "its block-info section does not decompress to its stated size");
        ArchiveByteReader section(decoded.data(), produced);
        result = ParseBlockInfo(section);
    }
    m_DataStart = dataStart;
    return result;
}

int ArchiveStorageReader::ParseBlockInfo(ArchiveByteReader& section)
{
    uint32_t blockCount = 0;
    if (!section.ReadBytes(m_SkippedBlockInfoBytes, sizeof(m_SkippedBlockInfoBytes)) || !section.ReadU32(blockCount))
        return Reject(kArchiveReadShortFile, "its block-info section is cut short");
    // Bounds the count by the bytes left before memory is reserved for it: 95 bytes allow 9
    // blocks, so a count of 10 is refused.
    if (blockCount > section.Remaining() / kBlockRecordSize)
        return Reject(kArchiveReadInvalid, FormatString("its block table of %u blocks does not fit its section", blockCount).c_str());
    m_Blocks.clear();
    if (!m_Blocks.reserve(blockCount))
        return Reject(kArchiveReadInvalid, "its block table cannot be held");
    for (uint32_t i = 0; i < blockCount; ++i)
    {
        ArchiveBlockRecord block;
        // These results go unchecked because the count test above already proved that every record
        // fits.
        section.ReadU32(block.uncompressedSize);
        section.ReadU32(block.compressedSize);
        section.ReadU16(block.flags);
        m_Blocks.push_back(block);
    }

    m_Nodes.clear();
    if (m_Header.flags & kArchiveBlockInfoHasNodes)
    {
        uint32_t nodeCount = 0;
        if (!section.ReadU32(nodeCount))
            return Reject(kArchiveReadShortFile, "its block-info section is cut short");
        // Only a first bound, as paths vary in length: 63 bytes allow at most 3 nodes, and longer
        // paths can still make ReadNodeRecord fail.
        if (nodeCount > section.Remaining() / kMinNodeRecordSize)
            return Reject(kArchiveReadInvalid, FormatString("its node table of %u nodes does not fit its section", nodeCount).c_str());
        if (!m_Nodes.reserve(nodeCount))
            return Reject(kArchiveReadInvalid, "its node table cannot be held");
        for (uint32_t i = 0; i < nodeCount; ++i)
        {
            if (!ReadNodeRecord(section))
                return Reject(kArchiveReadShortFile, "its node table is cut short");
        }
    }
    // Set without a node table as well, so that Read does not take the stream's first bytes for a
    // legacy directory.
    m_DirectoryRead = true;
    return kArchiveReadOk;
}

// Reads a count, then a path, a u32 offset and a u32 size for each entry. The entries go to a
// local table that is swapped in only when complete, so false leaves m_Nodes as it was and
// FeedLegacyDirectory can try again with more bytes.
bool ArchiveStorageReader::ParseLegacyDirectory(ArchiveByteReader& section, bool logErrors)
{
    uint32_t count = 0;
    if (!section.ReadU32(count))
        return false;
    if (count > section.Remaining() / kMinLegacyDirectoryEntrySize)
    {
        // Possibly more bytes are still to come (a directory fed piece by piece).
        if (logErrors)
            Reject(kArchiveReadInvalid, FormatString("its directory of %u entries does not fit its data", count).c_str());
        return false;
    }
    dynamic_array<ArchiveNodeRecord> nodes(m_Label);
    if (!nodes.reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNodeRecord* node = nodes.emplace_back_uninitialized();
        new (node) ArchiveNodeRecord{0, 0, 0, core::string(m_Label)};
        uint32_t offset = 0;
        uint32_t size = 0;
        if (section.ReadString(node->path, static_cast<size_t>(section.End())) != ArchiveByteReader::kStringOk || !section.ReadU32(offset)
            || !section.ReadU32(size))
        {
            if (logErrors)
                Reject(kArchiveReadShortFile, "its directory is cut short");
            return false;
        }
        node->offset = offset;
        node->size = size;
        // This directory stores no flags, so they are derived from the name.
        node->flags = LegacyNodeFlags(node->path);
    }
    m_Nodes.swap(nodes);
    return true;
}

// Describes the whole stream as a single streamed block. The raw form's directory is parsed at
// once; the web form's is left for FeedLegacyDirectory to pick up as the stream is read.
int ArchiveStorageReader::ReadLegacyStreamedLayout(ArchiveByteReader& file, uint64_t fileLength, bool web)
{
    ArchiveHeaderRecord& header = m_Header;
    const char* signature = web ? kArchiveSignatureWeb : kArchiveSignatureRaw;
    header.signature.assign(signature, std::strlen(signature));
    if (!file.ReadU32(header.formatVersion))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    if (const int result = ReadVersionTexts(file); result != kArchiveReadOk)
        return result;

    uint32_t headerSize = 0;
    uint32_t threshold = 0;
    uint32_t levelCount = 0;
    // The tests follow the order of the fields. From version 4 on, 20 more bytes come before the 4
    // that are skipped in every version.
    if ((header.formatVersion >= 4 && !file.Skip(20)) || !file.Skip(4) || !file.ReadU32(headerSize) || !file.ReadU32(threshold)
        || !file.ReadU32(levelCount))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    if (threshold > levelCount)
        return Reject(kArchiveReadShortFile, "its streamed-level threshold is above its level count");
    if (levelCount > file.Remaining() / 8)
        return Reject(kArchiveReadInvalid, FormatString("its table of %u levels does not fit the file", levelCount).c_str());
    uint32_t compressedEnd = 0;
    uint32_t uncompressedEnd = 0;
    // Each round overwrites the pair, so the last level's values remain: (100, 300) and then (250,
    // 900) give a block of 250 stored and 900 decompressed bytes. Without levels the block is
    // empty.
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!file.ReadU32(compressedEnd) || !file.ReadU32(uncompressedEnd))
            return Reject(kArchiveReadShortFile, "the file ends inside its header");
    }
    uint32_t fileSize = 0;
    // The size field exists from version 2 on, and 4 skipped bytes follow it from version 3 on.
    // Below version 2 fileSize stays 0.
    if ((header.formatVersion >= 2 && !file.ReadU32(fileSize)) || (header.formatVersion >= 3 && !file.Skip(4)))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    header.size = fileSize;
    header.compressedBlockInfoSize = headerSize;
    header.uncompressedBlockInfoSize = headerSize;
    header.flags = 0;

    m_Blocks.clear();
    m_Nodes.clear();
    const ArchiveBlockRecord block{uncompressedEnd, compressedEnd,
        static_cast<uint16_t>(ArchiveBlockRecord::kArchiveBlockStreamed | (web ? kCompressionLzma : kCompressionNone))};
    m_Blocks.push_back(block);
    m_DataStart = headerSize;
    if (m_DataStart > fileLength)
        return Reject(kArchiveReadShortFile, "the file ends before its data");

    if (web)
    {
        // The directory lies inside the compressed stream.
        m_LegacyWebStream = true;
        m_DirectoryRead = false;
        // Takes the skipped bytes out of the block's size because ReadRaw hides them: 1008 stored
        // bytes become 1000. ValidateTables adds them back when it measures the file. Blocks of 8
        // bytes or fewer stay as they are.
        if (m_Blocks[0].compressedSize > kWebSkippedBytes)
        {
            m_SkipEight = true;
            m_Blocks[0].compressedSize -= kWebSkippedBytes;
        }
        return kArchiveReadOk;
    }
    // The directory opens the raw data, so it is read straight from the file, up to the block's
    // end or the file's end, whichever comes first.
    ArchiveByteReader directory(m_Accessor, std::min<uint64_t>(fileLength, m_DataStart + block.compressedSize));
    directory.Seek(m_DataStart);
    if (!ParseLegacyDirectory(directory, m_LogErrors))
        return kArchiveReadShortFile;
    m_DirectoryRead = true;
    return kArchiveReadOk;
}

// Follows two offsets: one behind the signature leads to the header, one in the header leads to
// the directory. There the nodes come before the blocks, the reverse of ParseBlockInfo.
int ArchiveStorageReader::ReadLegacyArchiveLayout(ArchiveByteReader& file, uint64_t fileLength)
{
    ArchiveHeaderRecord& header = m_Header;
    header.signature.assign(kArchiveSignatureLegacy, std::strlen(kArchiveSignatureLegacy));
    int64_t headerOffset = 0;
    if (!file.ReadI64(headerOffset))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    if (headerOffset < 0 || !file.Seek(static_cast<uint64_t>(headerOffset)) || !file.ReadU32(header.formatVersion))
        return Reject(kArchiveReadShortFile, "the file ends before its header");
    if (header.formatVersion != 5)
        return Reject(kArchiveReadInvalid, FormatString("its format version %u is not supported", header.formatVersion).c_str());
    if (const int result = ReadVersionTexts(file); result != kArchiveReadOk)
        return result;
    uint32_t directoryOffset = 0;
    uint32_t dataOffset = 0;
    uint32_t nodeCount = 0;
    // The directory offset counts from the header, not from the start of the file: a header at
    // 1000 and an offset of 64 lead to 1064.
    if (!file.Skip(24) || !file.ReadU32(directoryOffset) || !file.Seek(static_cast<uint64_t>(headerOffset) + directoryOffset)
        || !file.ReadU32(dataOffset) || !file.ReadU32(nodeCount))
        return Reject(kArchiveReadShortFile, "the file ends inside its header");
    if (nodeCount > file.Remaining() / kMinNodeRecordSize)
        return Reject(kArchiveReadInvalid, FormatString("its node table of %u nodes does not fit the file", nodeCount).c_str());

    m_Nodes.clear();
    if (!m_Nodes.reserve(nodeCount))
        return Reject(kArchiveReadInvalid, "its node table cannot be held");
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        if (!ReadNodeRecord(file))
            return Reject(kArchiveReadShortFile, "its node table is cut short");
    }

    uint32_t blockCount = 0;
    if (!file.ReadU32(blockCount))
        return Reject(kArchiveReadShortFile, "the file ends inside its block table");
    m_Blocks.clear();
    if (blockCount > 0)
    {
        // The table stores block boundaries, one more than there are blocks. The sum is made in 64
        // bits, so that a count of 0xffffffff does not wrap to 0.
        const uint64_t entries = static_cast<uint64_t>(blockCount) + 1;
        // Each boundary takes a u64 in the first array and a u64 with two u32 in the second: 8 +
        // 16 = 24 bytes. This test is why the reads below go unchecked.
        if (entries > file.Remaining() / 24)
            return Reject(kArchiveReadInvalid, FormatString("its block table of %u blocks does not fit the file", blockCount).c_str());
        dynamic_array<uint64_t> uncompressed(kMemTempAlloc);
        if (!uncompressed.resize_uninitialized(static_cast<size_t>(entries)) || !m_Blocks.reserve(blockCount))
            return Reject(kArchiveReadInvalid, "its block table cannot be held");
        for (uint64_t& offset : uncompressed)
            file.ReadU64(offset);
        uint64_t previous = 0;
        // Each entry closes the block before it and opens the next; the last one only closes.
        // Uncompressed offsets 0, 100, 250 with stored offsets 0, 60, 130 give blocks of 100 bytes
        // from 60 and 150 bytes from 70.
        for (uint64_t j = 0; j < entries; ++j)
        {
            uint64_t offset = 0;
            uint32_t kind = 0;
            uint32_t streamed = 0;
            file.ReadU64(offset);
            file.ReadU32(kind);
            file.ReadU32(streamed);
            if (j > 0)
            {
                const uint64_t uncompressedSize = uncompressed[j] - uncompressed[j - 1];
                const uint64_t compressedSize = offset - previous;
                // Offsets that go backwards or leap 4 GiB would wrap when cut to 32-bit sizes.
                if (uncompressed[j] < uncompressed[j - 1] || offset < previous || uncompressedSize > 0xffffffffu || compressedSize > 0xffffffffu)
                    return Reject(kArchiveReadInvalid, "its block offsets are out of order");
                m_Blocks.back().uncompressedSize = static_cast<uint32_t>(uncompressedSize);
                m_Blocks.back().compressedSize = static_cast<uint32_t>(compressedSize);
            }
            // The two sizes are placeholders until the next round fills them in. Only bit 0 of the
            // streamed word counts.
            if (j < blockCount)
                m_Blocks.push_back(ArchiveBlockRecord{0, 0,
                    static_cast<uint16_t>((kind & kArchiveCompressionMask) | ((streamed & 1) ? ArchiveBlockRecord::kArchiveBlockStreamed : 0))});
            previous = offset;
        }
    }
    header.compressedBlockInfoSize = dataOffset;
    header.uncompressedBlockInfoSize = dataOffset;
    header.flags = kArchiveBlockInfoHasNodes;
    m_DataStart = dataOffset;
    m_DirectoryRead = true;
    (void)fileLength;
    return kArchiveReadOk;
}

// Checks the tables and builds the running sums that map positions to blocks: sizes 100 and 50
// give the ends 0, 100, 150. FindBlock insists on exactly one more end than there are blocks.
int ArchiveStorageReader::ValidateTables(uint64_t fileLength)
{
    const size_t count = m_Blocks.size();
    if (!m_UncompressedEnds.resize_uninitialized(count + 1, true) || !m_CompressedEnds.resize_uninitialized(count + 1, true))
        return Reject(kArchiveReadInvalid, "its block table cannot be held");
    m_UncompressedEnds[0] = 0;
    m_CompressedEnds[0] = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ArchiveBlockRecord& block = m_Blocks[i];
        const int kind = block.Kind();
        const unsigned index = static_cast<unsigned>(i);
        // A kind no decompressor serves, or a streamed LZ4 block, fails only the reads that touch
        // the block: the rest of the archive stays readable.
        if (kind == kCompressionNone && block.compressedSize != block.uncompressedSize)
            return Reject(kArchiveReadInvalid, FormatString("stored block %u has two different sizes", index).c_str());
        if (kind == kCompressionLzma && block.compressedSize < kLzmaPropertiesSize && !m_LegacyWebStream)
            return Reject(kArchiveReadInvalid, FormatString("LZMA block %u is shorter than its properties", index).c_str());
        // A block that is not streamed is decoded in one piece, and this limit bounds that piece.
        // Streamed blocks can be decoded window by window and may be larger.
        if (kind != kCompressionNone && !block.IsStreamed() && block.uncompressedSize > kArchiveMaxWholeBlockSize)
            return Reject(kArchiveReadInvalid, FormatString("block %u decompresses to %u bytes, more than a whole block may hold", index, block.uncompressedSize).c_str());
        m_UncompressedEnds[i + 1] = m_UncompressedEnds[i] + block.uncompressedSize;
        m_CompressedEnds[i + 1] = m_CompressedEnds[i] + block.compressedSize;
    }
    // The legacy web stream is decoded only as it is read, its directory included: bytes the file
    // lacks fail the reads that need them, not the mount.
    const uint64_t stored = m_CompressedEnds[count] + (m_SkipEight ? kWebSkippedBytes : 0);
    if (m_DataStart > fileLength || (stored > fileLength - m_DataStart && !m_LegacyWebStream))
        return Reject(kArchiveReadShortFile,
            FormatString("its blocks need %llu bytes after offset %llu, the file has %llu", static_cast<unsigned long long>(stored),
                static_cast<unsigned long long>(m_DataStart), static_cast<unsigned long long>(fileLength)).c_str());
    // For a legacy web stream the node table is still empty here and passes. FeedLegacyDirectory
    // validates the nodes once it has them.
    return ValidateNodes(true) ? kArchiveReadOk : kArchiveReadInvalid;
}

// Nodes are ranges of the decompressed stream. In a stream of 150 bytes a node at 100 may hold up
// to 50, and one at 150 passes only when empty. Overlapping nodes are not refused.
bool ArchiveStorageReader::ValidateNodes(bool logErrors)
{
    const uint64_t streamSize = GetStreamSize();
    for (const ArchiveNodeRecord& node : m_Nodes)
    {
        // The signs are tested before the casts, and the offset before the subtraction that relies
        // on it.
        if (node.offset < 0 || node.size < 0 || static_cast<uint64_t>(node.offset) > streamSize
            || static_cast<uint64_t>(node.size) > streamSize - static_cast<uint64_t>(node.offset))
        {
            if (logErrors)
                Reject(kArchiveReadInvalid, FormatString("node '%s' lies outside the data stream", node.path.c_str()).c_str());
            return false;
        }
    }
    return true;
}
