// Archive reads against the codec alone, in the same run:
// - a whole LZ4 block read through the archive (decoded straight into the caller's buffer, file
//   read included) against LZ4_decompress_safe of the same stored bytes;
// - the same block read in 4 KiB pieces through the block cache, from a cold cache each time;
// - the first 64 KiB of a streamed LZMA block against reading all of it.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/ArchiveWriter.h"

namespace
{
using orvan::test::ArchiveImage;
using orvan::test::ArchiveWriter;
using orvan::test::Bytes;

// One block holds 64 pieces of 4096 bytes.
constexpr uint32_t kBlockSize = 256 * 1024;
constexpr uint32_t kPieceSize = 4096;
// The 65,536 bytes read from the start of the streamed block are 1/64 of it.
constexpr uint32_t kStreamedBlockSize = 4 * 1024 * 1024;

// One archive file and an open reader over it for a benchmark's lifetime.
struct OpenArchive
{
    // Writes an archive with a single file in a single block of the given kind, then opens it. The
    // benchmarks pass 2 for LZ4 and 1 for LZMA. Failure to open is only recorded in ok, which the
    // caller must test before reading.
    OpenArchive(int kind, bool streamed, uint32_t size)
    {
        CreateFileSystem();
        ArchiveWriter writer;
        writer.AddFile("block", orvan::test::MakeCompressibleBytes(size, 3));
        writer.AddBlock(kind, streamed, size);
        image = writer.Build();
        // The process id keeps two runs at the same time from sharing a file.
        path = (std::filesystem::temp_directory_path() / ("orvan-archive-bench-" + std::to_string(getpid()) + ".orvan3d")).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
        reader = ORVAN_NEW(ArchiveStorageReader, kMemFile, kMemFile);
        ok = reader->ReadHeader(FileSystemEntry(path.c_str()), true, true) == 0;
        // Large enough for the whole file, so a piece can be read to its own offset.
        destination.resize(size);
    }
    // Undoes the constructor in reverse: the reader lets go of the file before it is removed, and
    // the file system goes last.
    ~OpenArchive()
    {
        if (ok)
            reader->CloseFileIfIdle();
        reader->Release();
        std::remove(path.c_str());
        DestroyFileSystem();
    }

    // Kept after the file is written because DecodeRaw takes the stored block from this memory
    // copy.
    ArchiveImage image;
    std::string path;
    ArchiveStorageReader* reader = nullptr;
    bool ok = false;
    Bytes destination;
};

// Decodes block 0 from memory with no file access or reader involved. out must already have the
// decoded size, since its size is the limit given to the decoder.
void DecodeRaw(const OpenArchive& archive, Bytes& out)
{
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(archive.image.bytes.data() + archive.image.blockOffsets[0]),
        reinterpret_cast<char*>(out.data()), static_cast<int>(archive.image.blockStoredSizes[0]), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(produced);
}

void BM_Lz4WholeBlockReadVsRawDecode(benchmark::State& state)
{
    OpenArchive archive(2, false, kBlockSize);
    if (!archive.ok)
    {
        // Returning here still runs the destructor, which handles an archive that did not open.
        state.SkipWithError("archive did not open");
        return;
    }
    // The baseline decodes into a buffer of its own, leaving the reader's destination alone.
    Bytes raw(kBlockSize);
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            uint64_t read = 0;
            archive.reader->Read(0, kBlockSize, archive.destination.data(), &read);
            benchmark::DoNotOptimize(read);
        },
        [&] { DecodeRaw(archive, raw); });
}
BENCHMARK(BM_Lz4WholeBlockReadVsRawDecode);

void BM_Lz4PiecesThroughColdCacheVsRawDecode(benchmark::State& state)
{
    OpenArchive archive(2, false, kBlockSize);
    if (!archive.ok)
    {
        state.SkipWithError("archive did not open");
        return;
    }
    Bytes raw(kBlockSize);
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            // Closing and reopening empties the cache: the block is decoded once per round.
            archive.reader->CloseFileIfIdle();
            archive.reader->OpenFile(true);
            // 64 reads cover the block, each placed at its own offset, so the destination ends up
            // holding the whole block.
            for (uint32_t offset = 0; offset < kBlockSize; offset += kPieceSize)
            {
                uint64_t read = 0;
                archive.reader->Read(offset, kPieceSize, archive.destination.data() + offset, &read);
            }
        },
        [&] { DecodeRaw(archive, raw); });
}
BENCHMARK(BM_Lz4PiecesThroughColdCacheVsRawDecode);

// Measures a single piece against the decode of a whole block, so the ratio compares 4 KiB with
// 256 KiB and is not a cost per byte.
void BM_Lz4PieceFromWarmCacheVsRawDecode(benchmark::State& state)
{
    OpenArchive archive(2, false, kBlockSize);
    if (!archive.ok)
    {
        state.SkipWithError("archive did not open");
        return;
    }
    Bytes raw(kBlockSize);
    uint64_t read = 0;
    // This untimed read brings the block into the cache, so the timed reads need not decode it.
    archive.reader->Read(0, kPieceSize, archive.destination.data(), &read);
    uint32_t offset = 0;
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            // Steps through the block and wraps at its end: after 258,048 comes 262,144 % 262,144
            // = 0. The offset stays a multiple of the piece size, so no read crosses the block's
            // end.
            offset = (offset + kPieceSize) % kBlockSize;
            archive.reader->Read(offset, kPieceSize, archive.destination.data(), &read);
            benchmark::DoNotOptimize(read);
        },
        [&] { DecodeRaw(archive, raw); });
}
BENCHMARK(BM_Lz4PieceFromWarmCacheVsRawDecode);

// Shows what a reader of only the start of a streamed block pays: a low ratio means the rest of
// the block was not decoded for it.
void BM_StreamedLzmaFirstWindowVsWholeBlock(benchmark::State& state)
{
    OpenArchive archive(1, true, kStreamedBlockSize);
    if (!archive.ok)
    {
        state.SkipWithError("archive did not open");
        return;
    }
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // Reopening before each window drops what the previous reads left behind, so the
            // window is decoded from the block's start. The cost of reopening is included.
            archive.reader->CloseFileIfIdle();
            archive.reader->OpenFile(true);
            uint64_t read = 0;
            archive.reader->Read(0, 65536, archive.destination.data(), &read);
            benchmark::DoNotOptimize(read);
        },
        [&] {
            uint64_t read = 0;
            archive.reader->Read(0, kStreamedBlockSize, archive.destination.data(), &read);
            benchmark::DoNotOptimize(read);
        });
}
BENCHMARK(BM_StreamedLzmaFirstWindowVsWholeBlock);
}
