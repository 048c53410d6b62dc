#pragma once
// A process file system over a temporary folder and the object model, for tests that open
// serialized files written to disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
// Releases the file when the test is done with it.
struct SerializedFileHandle
{
    SerializedFile* file = nullptr;
    int result = 0;

    SerializedFileHandle() = default;
    SerializedFileHandle(SerializedFileHandle&& other) noexcept
        : file(other.file)
        , result(other.result)
    {
        other.file = nullptr;
    }
    SerializedFileHandle& operator=(SerializedFileHandle&&) = delete;
    ~SerializedFileHandle()
    {
        if (file != nullptr)
            file->Release();
    }
    SerializedFile* operator->() const { return file; }
};

class SerializedFileFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    SerializedFileHandle OpenPath(const std::string& path, uint32_t options = 0, uint64_t baseOffset = 0, int64_t length = -1) const;
    SerializedFileHandle OpenBytes(const std::vector<uint8_t>& bytes, uint32_t options = 0) const;

    FakePlatformFileServices platform;
    TempFolder temp;
};

// Field pokes for corruption tests: big-endian words in the header, file byte order elsewhere.
void PokeHeaderWord(std::vector<uint8_t>& file, size_t at, uint32_t value);
void Poke32(std::vector<uint8_t>& file, size_t at, uint32_t value, bool bigEndian);
void Poke64(std::vector<uint8_t>& file, size_t at, uint64_t value, bool bigEndian);
}
