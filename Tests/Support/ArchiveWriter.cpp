/*
 * Writes archive images byte by byte, most significant byte first, in a block-based layout and two
 * legacy ones. File contents are joined into one stream, which is stored whole or cut into blocks
 * that are compressed separately, while a directory records each file's offset and size. Sizes and
 * offsets that are known only later are first written as zeros and then patched in place, so the
 * field positions noted along the way must stay put.
 */
#include "Tests/Support/ArchiveWriter.h"

#include <lz4.h>
#include <lz4hc.h>

#include <stdexcept>

extern "C"
{
#include <lzma/LzmaEnc.h>
}

namespace orvan::test
{
namespace
{
// The LZMA encoder gets its memory through these callbacks. The opaque first argument is unused,
// and freeing null is harmless because operator delete accepts it.
void* EncoderAlloc(void*, size_t size) { return ::operator new(size); }
void EncoderFree(void*, void* address) { ::operator delete(address); }
ISzAlloc s_EncoderAllocator = {&EncoderAlloc, &EncoderFree};

Bytes CompressLzma(const Bytes& data, uint32_t dictionarySize = 1u << 20, bool endMark = false)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    // The fast coder: test data is repetitive, which makes the thorough match finder crawl.
    props.level = 1;
    props.dictSize = dictionarySize;
    // The result holds 5 property bytes followed by the encoded data. The buffer leaves half the
    // input size and 1024 bytes spare for data that doesn't shrink: 1000 bytes of input get 2529.
    Bytes out(5 + data.size() + data.size() / 2 + 1024);
    SizeT propsSize = 5;
    // Goes in as the room after the property bytes and comes back as the length written, which
    // sets the final size.
    SizeT destLength = out.size() - 5;
    const SRes result = LzmaEncode(out.data() + 5, &destLength, data.data(), data.size(), &props, out.data(), &propsSize, endMark ? 1 : 0, nullptr,
        &s_EncoderAllocator, &s_EncoderAllocator);
    if (result != SZ_OK || propsSize != 5)
        throw std::runtime_error("LZMA encoding failed");
    out.resize(5 + destLength);
    return out;
}

Bytes CompressLz4(const Bytes& data, bool high)
{
    // LZ4's worst-case bound, so data that doesn't compress still fits. Sizes pass through int,
    // which limits the input to what an int can hold.
    Bytes out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    const char* source = reinterpret_cast<const char*>(data.data());
    char* destination = reinterpret_cast<char*>(out.data());
    const int size = high ? LZ4_compress_HC(source, destination, static_cast<int>(data.size()), static_cast<int>(out.size()), LZ4HC_CLEVEL_MAX)
                          : LZ4_compress_default(source, destination, static_cast<int>(data.size()), static_cast<int>(out.size()));
    if (size <= 0)
        throw std::runtime_error("LZ4 encoding failed");
    out.resize(static_cast<size_t>(size));
    return out;
}

void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// The blocks as written: the listed ones plus a last block for what they leave over.
std::vector<ArchiveWriterBlock> EffectiveBlocks(const std::vector<ArchiveWriterBlock>& blocks, size_t streamSize)
{
    std::vector<ArchiveWriterBlock> result = blocks;
    // Summed in 64 bits, so that many 32-bit block sizes can't wrap round and slip past the check
    // below.
    uint64_t covered = 0;
    for (const ArchiveWriterBlock& block : blocks)
        covered += block.uncompressedSize;
    if (covered > streamSize)
        throw std::runtime_error("blocks cover more than the stream");
    if (covered < streamSize)
    {
        // The added block copies the last listed one's kind and streamed mark, or is stored
        // plainly when none is listed. A stream of 100 bytes with blocks of 30 and 50 gets a third
        // of 20; a stream covered exactly gets none.
        ArchiveWriterBlock last = blocks.empty() ? ArchiveWriterBlock{0, false, 0} : blocks.back();
        last.uncompressedSize = static_cast<uint32_t>(streamSize - covered);
        result.push_back(last);
    }
    return result;
}

// Expects blocks that fit the stream, as EffectiveBlocks ensures, because the slices are not
// checked. Result i belongs to block i, which the writers of the block tables rely on.
std::vector<Bytes> StoreBlocks(const Bytes& stream, const std::vector<ArchiveWriterBlock>& blocks)
{
    std::vector<Bytes> stored;
    size_t position = 0;
    for (const ArchiveWriterBlock& block : blocks)
    {
        Bytes data(stream.begin() + static_cast<ptrdiff_t>(position), stream.begin() + static_cast<ptrdiff_t>(position + block.uncompressedSize));
        position += block.uncompressedSize;
        stored.push_back(CompressBlock(block.kind, data));
    }
    return stored;
}

void PutNode(Bytes& out, const ArchiveWriterNode& node)
{
    PutU64(out, static_cast<uint64_t>(node.offset));
    PutU64(out, static_cast<uint64_t>(node.size));
    PutU32(out, node.flags);
    PutString(out, node.path);
}
}

void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The highest byte goes first: 0x01020304 is appended as 01 02 03 04.
void PutU32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU64(Bytes& out, uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The text is followed by a zero byte and carries no length, so a zero inside it would end it
// early for a reader.
void PutString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Overwrites a field written earlier without changing the size. at() throws if the field would run
// past the end.
void SetU32(Bytes& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void SetU64(Bytes& out, size_t offset, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (56 - 8 * i));
}

Bytes CompressLzmaWithDictionary(const Bytes& data, uint32_t dictionarySize)
{
    return CompressLzma(data, dictionarySize);
}

Bytes CompressLzmaWithEndMark(const Bytes& data)
{
    return CompressLzma(data, 1u << 20, true);
}

Bytes MakeCompressibleBytes(size_t count, uint32_t seed)
{
    static const char* const kWords[] = {"tile ", "grid ", "spark ", "level ", "cell ", "board ", "tilt ", "spring "};
    Bytes out;
    out.reserve(count);
    // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run.
    uint32_t state = seed * 2654435761u + 12345u;
    while (out.size() < count)
    {
        state = state * 1664525u + 1013904223u;
        // When the top four bits are zero, one case in sixteen, a single varying byte breaks up
        // the words. Otherwise three other bits choose one of the eight words, and the last word
        // is cut off at count.
        if ((state >> 28) == 0)
        {
            out.push_back(static_cast<uint8_t>(state >> 16));
            continue;
        }
        for (const char* c = kWords[(state >> 20) & 7]; *c != 0 && out.size() < count; ++c)
            out.push_back(static_cast<uint8_t>(*c));
    }
    return out;
}

Bytes CompressBlock(int kind, const Bytes& data)
{
    switch (kind)
    {
        case 0: return data;
        case 1: return CompressLzma(data);
        case 2: return CompressLz4(data, false);
        case 3: return CompressLz4(data, true);
        default: throw std::runtime_error("unknown compression kind");
    }
}

// The offset is the file's place in the uncompressed stream, not in the finished image. Paths are
// not checked for duplicates.
int64_t ArchiveWriter::AddFile(const std::string& path, const Bytes& data, uint32_t flags)
{
    const int64_t offset = static_cast<int64_t>(stream.size());
    PutBytes(stream, data);
    nodes.push_back({offset, static_cast<int64_t>(data.size()), flags, path});
    return offset;
}

void ArchiveWriter::AddDirectory(const std::string& path)
{
    // A directory takes no bytes: it has size 0, flag 1 and the current end of the stream as its
    // offset.
    nodes.push_back({static_cast<int64_t>(stream.size()), 0, 1, path});
}

ArchiveImage ArchiveWriter::Build() const
{
    const std::vector<ArchiveWriterBlock> written = EffectiveBlocks(blocks, stream.size());
    const std::vector<Bytes> stored = StoreBlocks(stream, written);

    Bytes blockInfo(16, 0);
    PutU32(blockInfo, static_cast<uint32_t>(written.size()));
    for (size_t i = 0; i < written.size(); ++i)
    {
        PutU32(blockInfo, written[i].uncompressedSize);
        PutU32(blockInfo, static_cast<uint32_t>(stored[i].size()));
        // The kind and the streamed mark share one field: kind 3 in a streamed block is written as
        // 0x43.
        PutU16(blockInfo, static_cast<uint16_t>(written[i].kind | (written[i].streamed ? 0x40 : 0)));
    }
    // Without this flag the block info lists only blocks, and the nodes do not appear in the
    // image.
    if (headerFlags & 0x40)
    {
        PutU32(blockInfo, static_cast<uint32_t>(nodes.size()));
        for (const ArchiveWriterNode& node : nodes)
            PutNode(blockInfo, node);
    }
    // The low six bits of the header flags are the compression kind of the block info itself,
    // independent of the blocks' kinds.
    const Bytes storedBlockInfo = CompressBlock(static_cast<int>(headerFlags & 0x3f), blockInfo);

    // A signature read as the current layout counts as "OrvanFS" in the header length.
    const size_t headerLength = (headerFlags & 0x100) ? versionString.size() + engineVersion.size() + 36
                                                        : 7 + versionString.size() + engineVersion.size() + 27;
    // With a seven-letter signature the fields fill the current layout's length exactly: 7
    // letters, 3 terminators, 4 version bytes and 20 for the sizes and flags make 34, plus the two
    // version strings. Flag 0x100 makes that 36, leaving two bytes of padding.
    Bytes header;
    PutString(header, signature);
    PutU32(header, formatVersion);
    PutString(header, versionString);
    PutString(header, engineVersion);
    const size_t sizeField = header.size();
    PutU64(header, 0);
    PutU32(header, static_cast<uint32_t>(storedBlockInfo.size()));
    PutU32(header, static_cast<uint32_t>(blockInfo.size()));
    PutU32(header, headerFlags);
    if (header.size() > headerLength)
    {
        // The section begins inside the header: its first (ignored) bytes repeat the header's last ones.
        if (headerFlags & 0x3f)
            throw std::runtime_error("an overlapping block info must be stored");
    }

    ArchiveImage image;
    image.headerLength = headerLength;
    Bytes& out = image.bytes;
    out = header;
    // Pads a short header with zeros, or cuts a long one. When the block info follows the header,
    // the bytes cut off return as the first bytes of that section below.
    out.resize(headerLength, 0);
    const bool atEnd = (headerFlags & 0x80) != 0;
    if (!atEnd)
    {
        image.blockInfoOffset = headerLength;
        Bytes section = storedBlockInfo;
        for (size_t i = headerLength; i < header.size(); ++i)
            section[i - headerLength] = header[i];
        PutBytes(out, section);
    }
    image.blockInfoStoredSize = storedBlockInfo.size();
    // The data follows the block info, or directly the header when flag 0x80 puts the block info
    // at the end.
    image.dataStart = out.size();
    for (const Bytes& block : stored)
    {
        image.blockOffsets.push_back(out.size());
        image.blockStoredSizes.push_back(block.size());
        PutBytes(out, block);
    }
    if (atEnd)
    {
        image.blockInfoOffset = out.size();
        PutBytes(out, storedBlockInfo);
    }
    // Patched last, since the total includes a block info at the end. An override of 0 or more is
    // written instead, which lets a test state a size that differs from the real one.
    SetU64(out, sizeField, sizeOverride >= 0 ? static_cast<uint64_t>(sizeOverride) : out.size());
    return image;
}

Bytes BuildLegacyStreamedArchive(const std::string& signature, uint32_t formatVersion, const std::vector<LegacyDirectoryEntry>& entries)
{
    // File offsets count from the start of the stream, directory included, so its size is needed
    // before the first entry is written. A single entry "a" takes 4 + 1 + 1 + 8 = 14 bytes, and
    // its data starts at 14.
    size_t directorySize = 4;
    for (const LegacyDirectoryEntry& entry : entries)
        directorySize += entry.path.size() + 1 + 8;
    Bytes stream;
    PutU32(stream, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(directorySize);
    for (const LegacyDirectoryEntry& entry : entries)
    {
        PutString(stream, entry.path);
        PutU32(stream, offset);
        PutU32(stream, static_cast<uint32_t>(entry.data.size()));
        offset += static_cast<uint32_t>(entry.data.size());
    }
    for (const LegacyDirectoryEntry& entry : entries)
        PutBytes(stream, entry.data);

    const bool web = signature == "OrvanWeb";
    Bytes data;
    if (web)
    {
        const Bytes lzma = CompressLzma(stream);
        // The uncompressed size goes between the 5 property bytes and the encoded data, so the
        // compressor's output is split there.
        data.assign(lzma.begin(), lzma.begin() + 5);
        PutU64(data, stream.size());
        data.insert(data.end(), lzma.begin() + 5, lzma.end());
    }
    else
    {
        data = stream;
    }

    Bytes header;
    PutString(header, signature);
    PutU32(header, formatVersion);
    PutString(header, "5.x.x");
    PutString(header, "2026.1.0f1");
    if (formatVersion >= 4)
    {
        header.insert(header.end(), 16, 0);
        PutU32(header, 0);
    }
    PutU32(header, 0);
    const size_t headerSizeField = header.size();
    PutU32(header, 0);
    PutU32(header, 1);
    PutU32(header, 1);
    // Stored size, then uncompressed size; they are equal unless the stream was compressed.
    PutU32(header, static_cast<uint32_t>(data.size()));
    PutU32(header, static_cast<uint32_t>(stream.size()));
    const size_t fileSizeField = header.size();
    if (formatVersion >= 2)
        PutU32(header, 0);
    if (formatVersion >= 3)
        PutU32(header, 0);
    // Must come after the version-dependent fields, as they count towards the header's size.
    SetU32(header, headerSizeField, static_cast<uint32_t>(header.size()));
    Bytes out = header;
    PutBytes(out, data);
    // Format 1 has no such field, and the noted position would then fall on the first data bytes.
    if (formatVersion >= 2)
        SetU32(out, fileSizeField, static_cast<uint32_t>(out.size()));
    return out;
}

Bytes BuildLegacyArchive(const Bytes& stream, const std::vector<ArchiveWriterNode>& nodes, const std::vector<ArchiveWriterBlock>& blocks)
{
    const std::vector<ArchiveWriterBlock> written = EffectiveBlocks(blocks, stream.size());
    const std::vector<Bytes> stored = StoreBlocks(stream, written);

    Bytes out;
    PutString(out, "OrvanArchive");
    // Counts the 8-byte offset field itself: 13 bytes of signature with its terminator plus 8 make
    // 21, where the next field starts.
    const uint64_t headerOffset = out.size() + 8;
    PutU64(out, headerOffset);
    PutU32(out, 5);
    PutString(out, "5.x.x");
    PutString(out, "2026.1.0f1");
    out.insert(out.end(), 16, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    const size_t directoryField = out.size();
    PutU32(out, 0);
    // This offset is relative to headerOffset, while the data offset patched in later counts from
    // the start of the image.
    SetU32(out, directoryField, static_cast<uint32_t>(out.size() - headerOffset));
    const size_t dataOffsetField = out.size();
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(nodes.size()));
    for (const ArchiveWriterNode& node : nodes)
        PutNode(out, node);
    PutU32(out, static_cast<uint32_t>(written.size()));
    if (!written.empty())
    {
        uint64_t uncompressed = 0;
        // Uncompressed offsets are running totals with a leading zero: blocks of 10 and 20 bytes
        // give 0, 10, 30, one entry more than there are blocks.
        PutU64(out, 0);
        for (const ArchiveWriterBlock& block : written)
            PutU64(out, uncompressed += block.uncompressedSize);
        uint64_t compressed = 0;
        // The extra last round writes the end of the stored data with zero kind and mark, so a
        // block's stored size is the difference between two neighbouring offsets.
        for (size_t i = 0; i <= written.size(); ++i)
        {
            PutU64(out, compressed);
            PutU32(out, i < written.size() ? static_cast<uint32_t>(written[i].kind) : 0);
            PutU32(out, i < written.size() && written[i].streamed ? 1 : 0);
            if (i < written.size())
                compressed += stored[i].size();
        }
    }
    // The tables are complete here, so the current end is where the first stored block goes.
    SetU32(out, dataOffsetField, static_cast<uint32_t>(out.size()));
    for (const Bytes& block : stored)
        PutBytes(out, block);
    return out;
}
}
