// Damaged and hostile serialized files: each must be refused with a logged error, without reading
// or allocating out of bounds (these tests run under the address and undefined-behaviour
// sanitizers in CI).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Tests/Runtime/Serialize/SerializedFileFixtures.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
class SerializedFileHostileInputTest : public SerializedFileFixture
{
protected:
    // Opens the bytes and expects a refusal ending with the unknown-error message.
    void ExpectRefused(const std::vector<uint8_t>& bytes, int expected = -1)
    {
        const std::string path = WriteBytes("hostile.assets", bytes);
        LogCapture log;
        SerializedFileHandle file = OpenPath(path);
        EXPECT_EQ(file.result, expected);
        ASSERT_GE(log.Count(), 1u);
        if (expected == -1)
        {
            EXPECT_EQ(log.Messages().back(), "Unknown error occurred while loading '" + path + "'.");
        }
    }
};

TEST_F(SerializedFileHostileInputTest, EveryTruncationOfTheFileIsRefused)
{
    for (uint32_t version : {17u, 14u, 9u, 8u})
    {
        for (bool bigEndian : {false, true})
        {
            const std::vector<uint8_t> valid = WriteSerializedFile(TwoObjectContents(version, bigEndian));
            ASSERT_EQ(OpenBytes(valid).result, 0);
            for (size_t length = 0; length < valid.size(); ++length)
            {
                SCOPED_TRACE("version " + std::to_string(version) + " cut at " + std::to_string(length));
                ExpectRefused(std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
            }
        }
    }
}

TEST_F(SerializedFileHostileInputTest, EveryShorterMetadataSizeIsRefused)
{
    // The file stays whole; only the header's metadata size shrinks, so the parser meets the end
    // of the metadata inside every field in turn.
    for (bool bigEndian : {false, true})
    {
        SerializedFileLayout layout;
        const std::vector<uint8_t> valid = WriteSerializedFile(TwoObjectContents(17, bigEndian), &layout);
        for (uint32_t size = 0; size < layout.metadataSize; ++size)
        {
            SCOPED_TRACE("metadata size " + std::to_string(size));
            std::vector<uint8_t> bytes = valid;
            PokeHeaderWord(bytes, 0, size);
            ExpectRefused(bytes);
        }
    }
}

TEST_F(SerializedFileHostileInputTest, SingleFieldCorruptionsAreRefused)
{
    struct Case
    {
        const char* field;
        uint64_t value;
        int width;        // 4 or 8 bytes; header words are big-endian
        int expected;
    };
    const Case cases[] = {
        {"header.metadataSize", 0xFFFFFFFFu, 4, -1},
        {"header.metadataSize", 0xFFFFFF00u, 4, -1},
        {"header.fileSize", 0, 4, -1},
        {"header.fileSize", 0xFFFFFFFFu, 4, -1},
        {"header.fileSize", 0x10000, 4, -1},
        {"header.version", 1, 4, -1},
        {"header.version", 18, 4, 1},
        {"header.dataOffset", 0xFFFFFFF0u, 4, -1},
        {"typeCount", 0x7FFFFFFF, 4, -1},
        {"typeCount", 0xFFFFFFFFu, 4, -1},
        {"type0.tree", 0x0AAAAAABu, 4, -1},
        {"type0.tree", 0xFFFFFFFBu, 4, -1},
        {"type0.treeStrings", 0x7FFFFFFF, 4, -1},
        {"type0.treeStrings", 0xFFFFFFFFu, 4, -1},
        {"objectCount", 0x7FFFFFFF, 4, -1},
        {"objectCount", 0x80000000u, 4, -1},
        {"object1.localID", 1, 8, -1},
        {"object1.localID", 0, 8, -1},
        {"object0.byteSize", 0xFFFFFFF0u, 4, -1},
        {"object1.byteStart", 0xFFFFFFFFu, 4, -1},
        {"object1.type", 1, 4, -1},
        {"object1.type", 0xFFFFFFFFu, 4, -1},
        {"scriptTypeCount", 1000, 4, -1},
        {"scriptTypeCount", 0xFFFFFFFFu, 4, -1},
        {"scriptType0.fileIndex", 2, 4, -1},
        {"scriptType0.fileIndex", 0xFFFFFFFFu, 4, -1},
        {"externalCount", 0x10000000, 4, -1},
        {"externalCount", 0xFFFFFFFFu, 4, -1},
    };
    for (bool bigEndian : {false, true})
    {
        SerializedFileLayout layout;
        const std::vector<uint8_t> valid = WriteSerializedFile(TwoObjectContents(17, bigEndian), &layout);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value) + (bigEndian ? " big-endian" : ""));
            std::vector<uint8_t> bytes = valid;
            const bool header = std::string(c.field).rfind("header.", 0) == 0;
            if (c.width == 8)
                Poke64(bytes, layout.At(c.field), c.value, bigEndian);
            else
                Poke32(bytes, layout.At(c.field), static_cast<uint32_t>(c.value), header || bigEndian);
            ExpectRefused(bytes, c.expected);
        }
    }
}

TEST_F(SerializedFileHostileInputTest, ByteCorruptionsAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&, const SerializedFileLayout&)> corrupt;
    };
    const Case cases[] = {
        {"endianness byte 2", [](std::vector<uint8_t>& b, const SerializedFileLayout& l) { b[l.At("header.endianness")] = 2; }},
        // The user information is the metadata's last string: without its terminator it would
        // run past the metadata.
        {"unterminated last string", [](std::vector<uint8_t>& b, const SerializedFileLayout& l) { b[l.metadataStart + l.metadataSize - 1] = 'x'; }},
        {"unterminated engine version",
         [](std::vector<uint8_t>& b, const SerializedFileLayout& l) {
             // Fill from the engine version to the metadata's end with non-zero bytes.
             for (size_t i = l.At("engineVersion"); i < l.metadataStart + l.metadataSize; ++i)
                 b[i] = 'x';
         }},
    };
    for (bool bigEndian : {false, true})
    {
        SerializedFileLayout layout;
        const std::vector<uint8_t> valid = WriteSerializedFile(TwoObjectContents(17, bigEndian), &layout);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> bytes = valid;
            c.corrupt(bytes, layout);
            ExpectRefused(bytes);
        }
    }
}

TEST_F(SerializedFileHostileInputTest, ObjectsMustEndBeforeTheMetadataOfOldFiles)
{
    // Below version 9 the metadata closes the file, so an object running into it is refused.
    SerializedFileLayout layout;
    std::vector<uint8_t> bytes = WriteSerializedFile(TwoObjectContents(8, false), &layout);
    Poke32(bytes, layout.At("object1.byteSize"), static_cast<uint32_t>(layout.At("header.endianness") - layout.At("objectData1") + 1), false);
    ExpectRefused(bytes);
}

TEST_F(SerializedFileHostileInputTest, RecordKeysOfOldFilesMustNameAStoredClass)
{
    SerializedFileLayout layout;
    std::vector<uint8_t> bytes = WriteSerializedFile(TwoObjectContents(15, false), &layout);
    Poke32(bytes, layout.At("object1.type"), 77, false);
    ExpectRefused(bytes);
}
}
}
