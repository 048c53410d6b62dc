// The stored form of each layered texture kind, pinned byte for byte and field for field: the kinds
// share their transfer code, and a file written by one build must read in the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Runtime/Graphics/LayeredTextureCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace layered_texture_stored_form_tests
{
using Bytes = std::vector<uint8_t>;

// Gives two lowercase digits per byte, with leading zeros kept, so a mismatch can be read by
// offset: byte n is at characters 2n and 2n + 1. The buffer holds the two digits and the
// terminator.
std::string Hex(const Bytes& bytes)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes)
    {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

// Lists the root's version, then type:name for each direct child in stored order. Children of
// nested types are not walked, so a change inside GLTextureSettings shows up in the bytes and not
// here.
std::string Fields(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::string text = std::to_string(tree.Root().GetNode().m_Version);
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        text += std::string(" ") + child.Type() + ":" + child.Name();
    return text;
}

// The caps and the recording device are members, so they are in place before SetUp runs and
// outlive TearDown. TearDown puts the earlier device back while the recording one still exists, so
// the global pointer never dangles. The caps return to their old values when the fixture is
// destroyed.
class LayeredTextureStoredFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override { SetGfxDeviceInstance(previous); }

    LayeredTextureCaps caps;
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
};

// The lambdas in the table capture nothing, which lets them convert to the plain function pointer
// held here.
struct Case
{
    const char* kind;
    LayeredTexture* (*make)();
    const char* bytes;
    const char* fields;
};

// Fills the image with bytes that differ from their neighbours, so a shifted or dropped byte is
// visible: i * 7 + 1 gives 01, 08, 0f, 16 and so on. If storage can't be created the texture comes
// back without data, and the caller's HasImageData check stops the test.
template<class T>
LayeredTexture* Make(int32_t width, int32_t height, int32_t depth)
{
    T* texture = CreateObject<T>();
    if (!texture->CreateStorage(width, height, depth, kTexFormatAlpha8, false))
        return texture;
    for (uint64_t i = 0; i < texture->GetDataSize(); ++i)
        texture->GetImageData()[i] = uint8_t(i * 7 + 1);
    // This value reaches the file for the two array kinds only: Texture3D has no m_ColorSpace
    // among its fields.
    texture->SetStoredColorSpace(1);
    return texture;
}

TEST_F(LayeredTextureStoredFormTest, EachKindWritesItsFieldsInItsOrderAndReadsThemBack)
{
    // Alpha8 takes one byte per texel, so the sizes are 2 * 1 * 3 = 6, 2 * 2 * 2 = 8 and, for one
    // cubemap of six 1 by 1 faces, 6. The size is written twice, as m_DataSize and again as the
    // length in front of the image bytes. Six image bytes are followed by two zero bytes of
    // padding to reach a multiple of four, while Texture3D's eight need none. The twelve zero
    // bytes at the end are the empty m_StreamData.
    const Case cases[] = {
        {"Texture2DArray", [] { return Make<Texture2DArray>(2, 1, 3); },
         "00000000040000000000000002000000010000000300000001000000010000000600000001000000010000000000000000000000000000000000000001000000010000000600000001080f161d240000000000000000000000000000",
         "1 string:m_Name int:m_ForcedFallbackFormat bool:m_DownscaleFallback int:m_Width int:m_Height int:m_Depth int:m_Format int:m_MipCount unsigned int:m_DataSize GLTextureSettings:m_TextureSettings int:m_ColorSpace bool:m_IsReadable TypelessData:image data StreamingInfo:m_StreamData"},
        {"Texture3D", [] { return Make<Texture3D>(2, 2, 2); },
         "000000000400000000000000020000000200000002000000010000000100000008000000010000000100000000000000000000000000000000000000010000000800000001080f161d242b32000000000000000000000000",
         "2 string:m_Name int:m_ForcedFallbackFormat bool:m_DownscaleFallback int:m_Width int:m_Height int:m_Depth int:m_Format int:m_MipCount unsigned int:m_DataSize GLTextureSettings:m_TextureSettings bool:m_IsReadable TypelessData:image data StreamingInfo:m_StreamData"},
        {"CubemapArray", [] { return Make<CubemapArray>(1, 1, 1); },
         "000000000400000000000000010000000100000001000000010000000600000001000000010000000000000000000000000000000000000001000000010000000600000001080f161d240000000000000000000000000000",
         "1 string:m_Name int:m_ForcedFallbackFormat bool:m_DownscaleFallback int:m_Width int:m_CubemapCount int:m_Format int:m_MipCount unsigned int:m_DataSize GLTextureSettings:m_TextureSettings int:m_ColorSpace bool:m_IsReadable TypelessData:image data StreamingInfo:m_StreamData"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        LayeredTexture* texture = c.make();
        ASSERT_TRUE(texture->HasImageData());
        orvan::test::MemoryWriteTransfer write;
        texture->TransferWrite(write);
        const Bytes bytes = write.Bytes();
        EXPECT_EQ(Hex(bytes), c.bytes);
        EXPECT_EQ(Fields(*texture), c.fields);

        // The second object has the same kind and dimensions, and is read from the first one's
        // bytes. Writing it again must give those bytes back.
        LayeredTexture* loaded = c.make();
        {
            orvan::test::MemoryReadTransfer read(bytes);
            loaded->TransferRead(read);
            EXPECT_FALSE(read.HadError());
        }
        orvan::test::MemoryWriteTransfer again;
        loaded->TransferWrite(again);
        EXPECT_EQ(Hex(again.Bytes()), Hex(bytes));
        // CubemapArray stores m_CubemapCount and no m_Depth, so the depth is compared through the
        // accessor, not as a stored field.
        EXPECT_EQ(loaded->GetDataDepth(), texture->GetDataDepth());
        DeleteObject(loaded);
        DeleteObject(texture);
    }
}
}
