/*
 * Follows packed shader programs from the device type to a platform number, to that platform's
 * entry in the stored arrays, through LZ4 unpacking and on to the block table inside the result.
 * The plain tests call each stage directly with good, empty and damaged input. The
 * StoredShaderFields tests run the same stages through whole reads of a ShaderStoredForm, where
 * the unpacking happens as part of the transfer and depends on the current test device. Builders
 * such as WriteUnpackedProgramData and PackShaderPlatforms supply both the input and the expected
 * bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Compression/Lz4Decompressor.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/ShaderPlatformData.h"
#include "Runtime/Shaders/ShaderStoredForm.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    for (uint8_t byte : bytes)
        array.push_back(byte);
    return array;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& array) { return std::vector<uint8_t>(array.begin(), array.end()); }

// The bytes carry no terminator, so "first entry" makes an 11-byte block and an empty text a block
// of length zero.
std::vector<uint8_t> Block(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
}

TEST(ShaderPlatforms, DeviceTypesMapThroughTheTable)
{
    // The position is the device type: 8 gives platform 5, 11 gives 9 and 16 gives 14, while 2 and
    // 18 share 4. Types without a platform of their own give 21, the same answer as for numbers
    // outside the table.
    const uint32_t expected[kShaderDeviceTypeCount] = {21, 21, 4, 21, 21, 21, 21, 21, 5, 21, 21, 9, 21, 11, 12, 21, 14, 15, 4, 21, 21, 18, 19, 20};
    for (int type = 0; type < kShaderDeviceTypeCount; ++type)
        EXPECT_EQ(GetShaderPlatformForDeviceType(type), expected[type]) << type;
    // The valid types are 0 to 23, so these two sit just outside either end.
    EXPECT_EQ(GetShaderPlatformForDeviceType(-1), 21u);
    EXPECT_EQ(GetShaderPlatformForDeviceType(24), 21u);
}

TEST(ShaderPlatforms, TheDevicePicksItsEntryOrTheFirstWithAMessage)
{
    struct Case
    {
        std::vector<uint32_t> platforms;
        int deviceType;
        uint32_t index;
        const char* message;
    };
    // Type 16 wants platform 14 and finds it at index 0; type 8 wants 5 and finds it at index 1.
    // Type 4 maps to 21, which the list lacks, and takes index 0 silently. The last case wants 14,
    // finds only 9, and takes index 0 with a message.
    const Case cases[] = {
        {{14, 5}, 16, 0, nullptr},
        {{14, 5}, 8, 1, nullptr},
        {{9, 14}, 4, 0, nullptr},
        {{9}, 16, 0, "Desired shader compiler platform 14 is not available in shader blob"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deviceType);
        LogCapture log;
        dynamic_array<uint32_t> platforms;
        for (uint32_t p : c.platforms)
            platforms.push_back(p);
        EXPECT_EQ(FindShaderPlatformIndex(platforms, c.deviceType), c.index);
        // The whole message list is compared, so a silent case fails on any output and the last
        // case on a repeated message.
        EXPECT_EQ(log.Messages(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(ShaderPlatforms, UnpackingTakesOnlyTheChosenEntryAndLeavesDataAloneForEmptyOrOutsideRanges)
{
    const std::vector<uint8_t> first = WriteUnpackedProgramData({Block("first entry"), Block("")});
    const std::vector<uint8_t> packed = CompressLz4Block(first);
    const dynamic_array<uint8_t> blob = ToArray(packed);
    Lz4Decompressor decoder;

    dynamic_array<uint8_t> data;
    DecompressShaderPlatformData(decoder, blob, data, static_cast<uint32_t>(first.size()), static_cast<uint32_t>(packed.size()), 0);
    EXPECT_EQ(ToVector(data), first);

    struct Case
    {
        uint32_t decompressed;
        uint32_t compressed;
        uint32_t offset;
    };
    // In turn: nothing to unpack, no packed bytes, a range that ends one byte past the blob, and a
    // sum that overflows. In the last, 0xFFFFFFF0 + 0x20 is 0x100000010, which in 32 bits would
    // become 0x10 and look like a small range.
    const Case untouched[] = {
        {0, static_cast<uint32_t>(packed.size()), 0},
        {static_cast<uint32_t>(first.size()), 0, 0},
        {static_cast<uint32_t>(first.size()), static_cast<uint32_t>(packed.size()), 1},
        // The range check is made in 64 bits: this one would wrap in 32.
        {static_cast<uint32_t>(first.size()), 0xFFFFFFF0u, 0x20u},
    };
    for (const Case& c : untouched)
    {
        // Data already present must survive a skipped unpack. Damaged input behaves differently
        // and empties the array.
        dynamic_array<uint8_t> kept = ToArray({1, 2, 3});
        DecompressShaderPlatformData(decoder, blob, kept, c.decompressed, c.compressed, c.offset);
        EXPECT_EQ(ToVector(kept), (std::vector<uint8_t>{1, 2, 3}));
    }

    const uint8_t* start = nullptr;
    size_t length = 0;
    ASSERT_TRUE(GetShaderProgramDataBlock(data, 0, &start, &length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), length), "first entry");
    // A block that exists but is empty succeeds with length 0, which differs from an index past
    // the two blocks, where the lookup returns false.
    ASSERT_TRUE(GetShaderProgramDataBlock(data, 1, &start, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(GetShaderProgramDataBlock(data, 2, &start, &length));
    EXPECT_FALSE(GetShaderProgramDataBlock(dynamic_array<uint8_t>(), 0, &start, &length));
}

TEST(ShaderPlatforms, DamagedPackedDataIsDroppedWithAnError)
{
    const std::vector<uint8_t> good = WriteUnpackedProgramData({Block("entry")});
    const std::vector<uint8_t> packed = CompressLz4Block(good);
    Lz4Decompressor decoder;

    // A claimed length LZ4 cannot reach, a decode shorter than claimed, bytes that are not LZ4.
    std::vector<uint8_t> garbage(packed.size(), 0xFF);
    // A table whose entry points past the data.
    std::vector<uint8_t> badTable = good;
    // Byte 8 belongs to the only table entry, behind the four-byte count and the entry's offset.
    // The table is damaged before compression, so the LZ4 stream itself decodes correctly and only
    // the table check can refuse it.
    badTable[8] = 0xF0;
    const std::vector<uint8_t> badTablePacked = CompressLz4Block(badTable);
    struct Case
    {
        std::vector<uint8_t> blob;
        uint32_t decompressed;
        const char* message;
    };
    // LZ4 yields at most about 255 bytes for each packed byte, so the first claim is out of reach
    // whatever the content. The second takes a good stream and claims eight bytes more than it
    // decodes to.
    const Case cases[] = {
        {packed, static_cast<uint32_t>(packed.size() * 255 + 1), "claims"},
        {packed, static_cast<uint32_t>(good.size() + 8), "could not be unpacked"},
        {garbage, static_cast<uint32_t>(good.size()), "could not be unpacked"},
        {badTablePacked, static_cast<uint32_t>(badTable.size()), "damaged block table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        // The array starts with content, so finding it empty afterwards proves that the failure
        // cleared it.
        dynamic_array<uint8_t> data = ToArray({7, 7, 7});
        // The range covers the whole blob from offset 0, so it always fits and the failure has to
        // come from the content or the claimed length.
        DecompressShaderPlatformData(decoder, ToArray(c.blob), data, c.decompressed, static_cast<uint32_t>(c.blob.size()), 0);
        EXPECT_TRUE(data.empty());
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Messages()[0].find(c.message), std::string::npos) << log.Messages()[0];
    }
}

TEST(ShaderPlatforms, TablesMustFitTheData)
{
    const std::vector<uint8_t> good = WriteUnpackedProgramData({Block("ab"), Block("cd")});
    EXPECT_TRUE(IsShaderProgramDataWellFormed(good.data(), good.size()));
    // Three bytes cannot even hold the four-byte block count.
    EXPECT_FALSE(IsShaderProgramDataWellFormed(good.data(), 3));
    // N larger than the table room.
    std::vector<uint8_t> bigCount = good;
    bigCount[0] = 9;
    EXPECT_FALSE(IsShaderProgramDataWellFormed(bigCount.data(), bigCount.size()));
    // An offset plus length that wraps in 32 bits.
    std::vector<uint8_t> wrapping = good;
    const uint32_t offset = 0xFFFFFFFEu;
    // The first entry's offset follows the four-byte count. Its block is two bytes long, and
    // 0xFFFFFFFE + 2 is 0 in 32 bits, so a check made in that width would accept it.
    std::memcpy(wrapping.data() + 4, &offset, 4);
    EXPECT_FALSE(IsShaderProgramDataWellFormed(wrapping.data(), wrapping.size()));
}

class StoredShaderFields : public testing::Test
{
protected:
    // Fills every level of the form, from sub-shader and pass to sub-programs, a dependency and a
    // texture, so that a comparison after a round trip has something to compare in each. The
    // unpacked program data stays empty.
    ShaderStoredForm MakeForm()
    {
        ShaderStoredForm form;
        form.parsedForm.name = "Sample/Sprite";
        SerializedSubShader subShader;
        SerializedPass pass;
        pass.state = MakeSpriteRenderState();
        // The value 0x6 sets bits 1 and 2, matching the two program slots filled below; changing
        // one means changing the other.
        pass.programMask = 0x6;
        SerializedSubProgram vertex;
        vertex.blobIndex = 0;
        vertex.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(vertex);
        pass.programs[2].subPrograms.push_back(vertex);
        subShader.passes.push_back(pass);
        form.parsedForm.subShaders.push_back(subShader);
        StoredShaderReference dependency;
        dependency.instanceID = 42;
        form.dependencies.push_back(dependency);
        StoredTextureReference texture;
        texture.instanceID = 7;
        form.nonModifiableTextures.emplace(core::string("_Ramp"), texture);
        return form;
    }

    // State values read their property names through the registry.
    PropertyNameRegistryScope m_PropertyNames;
    // Declared after the property name registry, so it is constructed after it and destroyed
    // before it.
    KestrandModuleScope m_Module;
};

TEST_F(StoredShaderFields, AReadUnpacksTheDevicesPlatformAndDropsThePackedArrays)
{
    ShaderTestDeviceScope device(ApiKindGLES2);
    ShaderStoredForm written = MakeForm();
    const std::vector<uint8_t> gles3 = WriteUnpackedProgramData({Block("gles3")});
    const std::vector<uint8_t> gles2 = WriteUnpackedProgramData({Block("gles2")});
    // The entry for this device is the second one, so a read that simply took the first would
    // return the gles3 block.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {Block("gles3")}}, {5, {Block("gles2")}}});
    const std::vector<uint8_t> bytes = WriteStoredShader("Sample/Sprite", written, packed);

    MemoryReadTransfer reader(bytes);
    core::string name;
    // The stored object begins with its name, which the form does not read itself. It has to be
    // consumed first or every later field would be read from the wrong place.
    reader.Transfer(name, "m_Name");
    ShaderStoredForm read;
    read.Transfer(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(name, "Sample/Sprite");
    EXPECT_EQ(ToVector(read.decompressedProgramData), gles2);
    // The written form never held unpacked data, so it is removed from the copy before the two are
    // compared.
    read.decompressedProgramData.clear();
    EXPECT_TRUE(read == written);

    // The engine's own write keeps no packed data, so that copy reads back with nothing to unpack
    // and keeps the program data it had.
    MemoryWriteTransfer writer;
    read.Transfer(writer);
    const std::vector<uint8_t> rewritten = writer.Bytes();
    ShaderStoredForm again;
    // The single byte marks data from before the read; with no platforms stored, nothing may
    // replace it.
    again.decompressedProgramData = ToArray({1});
    MemoryReadTransfer rereader(rewritten);
    again.Transfer(rereader);
    EXPECT_EQ(ToVector(again.decompressedProgramData), (std::vector<uint8_t>{1}));
    // The builder's bytes differ by the name (4 + 13 + 3) and the packed entries of two platforms.
    const size_t blobBytes = (packed.compressedBlob.size() + 3) & ~size_t(3);
    // The name takes a four-byte length, 13 characters and 3 bytes of padding. Four arrays with
    // two 4-byte entries each add 32 bytes, and the blob is rounded up to a multiple of 4, so 13
    // bytes would count as 16. The array counts are in both copies and cancel out.
    EXPECT_EQ(bytes.size(), rewritten.size() + 20 + 4 * 2 * 4 + blobBytes);
}

TEST_F(StoredShaderFields, TheConvertingReadUnpacksLikeTheBinaryRead)
{
    ShaderTestDeviceScope device(ApiKindMetal);
    ShaderStoredForm written = MakeForm();
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {Block("gles3")}}, {14, {Block("metal-v"), Block("metal-f")}}});
    MemoryWriteTransfer writer;
    written.TransferWithPackedPlatforms(writer, packed);
    const std::vector<uint8_t> bytes = writer.Bytes();

    // The tree is built from a default form and only describes the layout; the values come from
    // the bytes paired with it in the stored object.
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    ShaderStoredForm described;
    builder.Transfer(described, "Base");
    StoredObject stored(tree, bytes);
    ShaderStoredForm converted;
    stored.transfer.Transfer(converted, "Base");
    EXPECT_TRUE(stored.transfer.Balanced());

    ShaderStoredForm binary;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(binary, "Base");
    EXPECT_EQ(ToVector(binary.decompressedProgramData), WriteUnpackedProgramData({Block("metal-v"), Block("metal-f")}));
    // Compared with the direct read rather than with the form that was written, because both of
    // these hold the unpacked program data.
    EXPECT_TRUE(converted == binary);
}

TEST_F(StoredShaderFields, FieldsFollowTheTableInTheTypeTree)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    ShaderStoredForm form;
    builder.Transfer(form, "Base");
    std::vector<std::string> fields;
    const TypeTreeIterator root(&tree, 0);
    // Only direct children of the root are visited, in stored order, so a field that is moved,
    // renamed or given another alignment fails here, while changes deeper inside a field do not
    // show.
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const bool aligned = (child.GetNode().m_MetaFlag & 0x4000) != 0;
        fields.push_back(std::string(child.Name()) + ":" + child.Type() + (aligned ? ":aligned" : ""));
    }
    const std::vector<std::string> expected{
        "m_ParsedForm:SerializedShader",
        "platforms:vector:aligned",
        "offsets:vector:aligned",
        "compressedLengths:vector:aligned",
        "decompressedLengths:vector:aligned",
        "compressedBlob:vector:aligned",
        "m_Dependencies:vector:aligned",
        "m_NonModifiableTextures:map",
        "m_ShaderIsBaked:bool:aligned",
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(StoredShaderFields, DuplicateTextureNamesKeepTheFirst)
{
    MemoryWriteTransfer writer;
    // The map is written by hand, a count and then the entries, because the form's own map could
    // not hold the same name twice.
    int32_t count = 2;
    writer.Transfer(count, "size");
    for (int32_t id : {5, 6})
    {
        core::string name("_Ramp");
        writer.Transfer(name, "first");
        int32_t fileID = id;
        int64_t pathID = 0;
        writer.Transfer(fileID, "m_FileID");
        writer.Transfer(pathID, "m_PathID");
    }
    const std::vector<uint8_t> mapBytes = writer.Bytes();

    ShaderStoredForm empty;
    MemoryWriteTransfer whole;
    empty.Transfer(whole);
    std::vector<uint8_t> bytes = whole.Bytes();
    // The empty form ends with the texture count (0) and the baked flag with its padding.
    ASSERT_GE(bytes.size(), 8u);
    // The textures and the baked flag are the last two fields, so cutting four bytes for the count
    // and four for the padded flag leaves the right place to append the hand-written map and a
    // flag of 1.
    bytes.erase(bytes.end() - 8, bytes.end());
    bytes.insert(bytes.end(), mapBytes.begin(), mapBytes.end());
    bytes.insert(bytes.end(), {1, 0, 0, 0});

    ShaderStoredForm read;
    MemoryReadTransfer reader(bytes);
    read.Transfer(reader);
    // Reaching the end shows that the second entry was read in full even though it was not kept.
    // The flag stored behind the map would otherwise be read from the wrong bytes.
    EXPECT_EQ(reader.Position(), bytes.size());
    ASSERT_EQ(read.nonModifiableTextures.size(), 1u);
    EXPECT_EQ(read.nonModifiableTextures.begin()->second.instanceID, 5);
    EXPECT_TRUE(read.shaderIsBaked);
}
}

namespace orvan::test
{
TEST_F(StoredShaderFields, ADamagedPackedCountFailsTheReadWithoutUnpacking)
{
    ShaderStoredForm written = MakeForm();
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {Block("gles3")}}});
    MemoryWriteTransfer formWriter;
    written.parsedForm.Transfer(formWriter);
    // The parsed form is the first field, so its length when written alone is the position of the
    // platforms count in the full bytes.
    const size_t platformsAt = formWriter.Bytes().size();
    MemoryWriteTransfer writer;
    written.TransferWithPackedPlatforms(writer, packed);
    std::vector<uint8_t> bytes = writer.Bytes();
    // The largest signed 32-bit value, far more elements than the stream holds.
    const int32_t damaged = 0x7FFFFFFF;
    std::memcpy(bytes.data() + platformsAt, &damaged, 4);

    ShaderStoredForm read;
    // Capturing starts before the reader exists and the reader is destroyed before the log is
    // checked, so messages from its whole lifetime are included.
    LogCapture log;
    {
        MemoryReadTransfer reader(bytes);
        read.Transfer(reader);
        EXPECT_TRUE(reader.HadError());
    }
    EXPECT_TRUE(read.decompressedProgramData.empty());
    EXPECT_TRUE(log.HasMessage("The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]"));
}
}
