/*
 * Gives each test a fresh process file system over a temporary folder, and turns byte vectors into
 * files opened from disk. The object system is started before the file system is created, and
 * TearDown destroys only the latter. The poke functions overwrite words in a file image before it
 * is written out.
 */
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"

#include <fstream>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
void SerializedFileFixture::SetUp()
{
    EnsureObjectSystemStarted();
    CreateFileSystem(&platform);
}

void SerializedFileFixture::TearDown()
{
    DestroyFileSystem();
}

std::string SerializedFileFixture::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::string path = (temp / name).string();
    // The stream closes when the function returns, so the bytes are on disk before a caller opens
    // the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

SerializedFileHandle SerializedFileFixture::OpenPath(const std::string& path, uint32_t options, uint64_t baseOffset, int64_t length) const
{
    SerializedFileHandle handle;
    handle.file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
    // The handle owns the file even when opening fails, so tests can inspect the result and the
    // file is still released.
    handle.result = handle.file->Open(path.c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, options, baseOffset, length);
    return handle;
}

SerializedFileHandle SerializedFileFixture::OpenBytes(const std::vector<uint8_t>& bytes, uint32_t options) const
{
    // Each call rewrites the same file.assets, so finish reading through one handle before opening
    // the next.
    return OpenPath(WriteBytes("file.assets", bytes), options);
}

void PokeHeaderWord(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    Poke32(file, at, value, true);
}

void Poke32(std::vector<uint8_t>& file, size_t at, uint32_t value, bool bigEndian)
{
    // For 0x11223344 the first byte is 0x11 in big-endian order (shift 24) and 0x44 in
    // little-endian order (shift 0). A position past the end throws through at().
    for (int i = 0; i < 4; ++i)
        file.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (bigEndian ? (3 - i) * 8 : i * 8));
}

void Poke64(std::vector<uint8_t>& file, size_t at, uint64_t value, bool bigEndian)
{
    for (int i = 0; i < 8; ++i)
        file.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (bigEndian ? (7 - i) * 8 : i * 8));
}
}
