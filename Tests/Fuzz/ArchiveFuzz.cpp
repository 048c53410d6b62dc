// Archives: the header, block and node tables of every layout, then every node's bytes read back
// through the block decoders (whole and in parts).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFormat.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

namespace
{
// Node reads stop here: a table may promise any size.
constexpr uint64_t kMaxNodeRead = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    const std::string& path = orvan::fuzz::WriteScratchFile(data, size);

    orvan::fuzz::QuietLog quiet;
    ArchiveStorageReader* reader = ORVAN_NEW(ArchiveStorageReader, kMemFile, kMemFile);
    if (reader->ReadHeader(FileSystemEntry(path.c_str()), true, true) == 0)
    {
        std::vector<uint8_t> buffer;
        for (const ArchiveNodeRecord& node : reader->GetNodes())
        {
            if (node.offset < 0 || node.size <= 0)
                continue;
            const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(node.size), kMaxNodeRead);
            buffer.assign(count, 0);
            uint64_t read = 0;
            reader->Read(static_cast<uint64_t>(node.offset), count, buffer.data(), &read);
            // A part read from the middle takes the partial-block path.
            if (count > 2)
                reader->Read(static_cast<uint64_t>(node.offset) + count / 2, count / 3, buffer.data(), &read);
        }
        reader->CloseFileIfIdle();
    }
    reader->Release();
    return 0;
}
