#pragma once
// Writes archives for tests: the current layout with any mix of stored, LZ4, LZ4HC and LZMA
// blocks (whole or streamed), and the three older layouts. Blocks are compressed with liblz4 and
// the LZMA SDK's encoder; nothing in the engine writes archives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvan::test
{
using Bytes = std::vector<uint8_t>;

// Deterministic bytes that compress well but not trivially (text-like runs with noise).
Bytes MakeCompressibleBytes(size_t count, uint32_t seed);

// The block's stored bytes: kind 0 as is, 2 and 3 an LZ4 block, 1 the 5 LZMA property bytes and
// the raw LZMA data (no end mark).
Bytes CompressBlock(int kind, const Bytes& data);
// Kind 1's stored bytes from an encoder with the given dictionary size (CompressBlock uses 1 MiB).
Bytes CompressLzmaWithDictionary(const Bytes& data, uint32_t dictionarySize);
// The same stream closed by the LZMA end mark.
Bytes CompressLzmaWithEndMark(const Bytes& data);

struct ArchiveWriterBlock
{
    int kind;
    bool streamed;
    uint32_t uncompressedSize;
};

struct ArchiveWriterNode
{
    int64_t offset;
    int64_t size;
    uint32_t flags;
    std::string path;
};

// Where the parts of a written current-layout archive lie.
struct ArchiveImage
{
    Bytes bytes;
    size_t headerLength = 0;
    size_t blockInfoOffset = 0;
    size_t blockInfoStoredSize = 0;
    size_t dataStart = 0;
    // File offset of each block's stored bytes, and their sizes.
    std::vector<size_t> blockOffsets;
    std::vector<size_t> blockStoredSizes;
};

class ArchiveWriter
{
public:
    // Appends bytes to the uncompressed data stream as a file node; returns its stream offset.
    int64_t AddFile(const std::string& path, const Bytes& data, uint32_t flags = 0);
    // A directory node (flag 1) with no bytes.
    void AddDirectory(const std::string& path);
    // Cuts the stream into blocks; what the listed blocks leave over becomes one last block of the
    // last kind given (a stored block when none is given).
    void AddBlock(int kind, bool streamed, uint32_t uncompressedSize) { blocks.push_back({kind, streamed, uncompressedSize}); }

    ArchiveImage Build() const;

    std::string signature = "OrvanFS";
    uint32_t formatVersion = 6;
    std::string versionString = "5.x.x";
    std::string engineVersion = "2026.1.0f1";
    // Bits 0-5 give the block-info kind; 0x40 (nodes) is set by default.
    uint32_t headerFlags = 0x40;
    // A size field other than the real length (negative: write the real length).
    int64_t sizeOverride = -1;

    Bytes stream;
    std::vector<ArchiveWriterBlock> blocks;
    std::vector<ArchiveWriterNode> nodes;
};

struct LegacyDirectoryEntry
{
    std::string path;
    Bytes data;
};

// "OrvanRaw" (stored) or "OrvanWeb" (one streamed LZMA block with 8 skipped bytes after the
// properties): a legacy directory at the start of the data stream, then each entry's bytes.
Bytes BuildLegacyStreamedArchive(const std::string& signature, uint32_t formatVersion, const std::vector<LegacyDirectoryEntry>& entries);

// "OrvanArchive" (format version 5) over the given stream, nodes and blocks.
Bytes BuildLegacyArchive(const Bytes& stream, const std::vector<ArchiveWriterNode>& nodes, const std::vector<ArchiveWriterBlock>& blocks);

// Big-endian writers over a byte vector.
void PutU16(Bytes& out, uint16_t value);
void PutU32(Bytes& out, uint32_t value);
void PutU64(Bytes& out, uint64_t value);
void PutString(Bytes& out, const std::string& text);
void SetU32(Bytes& out, size_t offset, uint32_t value);
void SetU64(Bytes& out, size_t offset, uint64_t value);
}
