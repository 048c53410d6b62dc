#pragma once
// The in-memory model of an archive, filled from every on-disk layout: one header record, the
// block table and the node table. All integers are stored big-endian.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

struct ArchiveHeaderRecord
{
    core::string signature;
    uint32_t formatVersion = 0;
    core::string versionString;
    core::string engineVersion;
    // Total length of the archive file.
    int64_t size = 0;
    uint32_t compressedBlockInfoSize = 0;
    uint32_t uncompressedBlockInfoSize = 0;
    uint32_t flags = 0;
};

enum ArchiveHeaderFlags : uint32_t
{
    kArchiveCompressionMask = 0x3f,
    kArchiveBlockInfoHasNodes = 0x40,
    kArchiveBlockInfoAtEnd = 0x80,
    kArchiveLongHeaderRule = 0x100,
};

struct ArchiveBlockRecord
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    int Kind() const { return flags & kArchiveCompressionMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }

    static constexpr uint16_t kArchiveBlockStreamed = 0x40;
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 1,
    kArchiveNodeSerializedFile = 4,
};

struct ArchiveNodeRecord
{
    // A byte range of the uncompressed data stream.
    int64_t offset;
    int64_t size;
    uint32_t flags;
    core::string path;
};

// Header reading results.
enum ArchiveReadResult : int
{
    kArchiveReadOk = 0,
    // A read came up short: the file is cut.
    kArchiveReadShortFile = 1,
    // The file is not a readable archive.
    kArchiveReadInvalid = -1,
};

inline constexpr const char* kArchiveSignatureCurrent = "OrvanFS";
inline constexpr const char* kArchiveSignatureWeb = "OrvanWeb";
inline constexpr const char* kArchiveSignatureRaw = "OrvanRaw";
inline constexpr const char* kArchiveSignatureLegacy = "OrvanArchive";

// Limits that keep a damaged or hostile archive from driving huge allocations or long loops.
// The block-info section and a legacy directory are small tables; a whole (non-streamed)
// compressed block is decoded into one cache entry at once.
constexpr uint64_t kArchiveMaxBlockInfoSize = 64ull << 20;
constexpr uint64_t kArchiveMaxWholeBlockSize = 256ull << 20;
constexpr uint64_t kArchiveMaxLegacyDirectorySize = 64ull << 20;
// The longest signature with its NUL, and the longest version text accepted.
constexpr size_t kArchiveMaxSignatureLength = 13;
constexpr size_t kArchiveMaxVersionLength = 256;
