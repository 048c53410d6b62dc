/*
 * Checks how vertex layouts are shared as format records and how a record turns a requested
 * channel mask into a vertex declaration, filling absent channels from other UV sets or from
 * default streams. Layouts go into a manager, which hands back a record; the record then asks a
 * device for a declaration. A recording device stands in for the graphics API and keeps the
 * layouts it was asked for, so a test can go from a returned declaration back to the channel table
 * behind it. The static format test works on global records instead, which are usable only between
 * the resolve and clear calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

namespace
{
constexpr uint32_t Bit(int channel) { return 1u << channel; }

// Hands out one declaration per distinct layout and keeps every layout asked for.
class DeclarationRecordingDevice : public orvan::test::GeometryTestDevice
{
public:
    // Layouts match only when all their bytes are equal. An entry in keys and the entry in made
    // with the same index belong together, so both vectors must grow in step. The declarations are
    // held by unique_ptr, so the returned pointers stay valid when made reallocates.
    VertexDeclaration* LookupVertexLayout(const VertexChannelsInfo& channels) override
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            if (std::memcmp(&keys[i], &channels, sizeof(channels)) == 0)
                return made[i].get();
        }
        keys.push_back(channels);
        made.push_back(std::make_unique<VertexDeclaration>(channels));
        return made.back().get();
    }
    // Returns null for a declaration this device did not make. The result points into keys, so a
    // later lookup that adds a layout may leave it dangling; fetch it again after each
    // GetDeclaration.
    const VertexChannelsInfo* KeyOf(const VertexDeclaration* declaration) const
    {
        for (size_t i = 0; i < made.size(); ++i)
        {
            if (made[i].get() == declaration)
                return &keys[i];
        }
        return nullptr;
    }
    std::vector<VertexChannelsInfo> keys;
    std::vector<std::unique_ptr<VertexDeclaration>> made;
};

// Lets a one-vertex VertexData work out the default offsets, then returns the channel table by
// value so that it outlives the local data.
VertexChannelsInfo PositionUVLayout()
{
    VertexData data;
    data.Resize(1, Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0), 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    return data.GetChannels();
}
}

TEST(MeshVertexFormat, IdenticalLayoutsShareOneRecordAndItsDeclarations)
{
    MeshVertexFormatManager manager(kMemDefault);
    MeshVertexFormat* a = manager.GetFormat(PositionUVLayout());
    MeshVertexFormat* b = manager.GetFormat(PositionUVLayout());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetChannelMask(), Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(a->GetStreamCount(), 1);
    VertexChannelsInfo other = PositionUVLayout();
    // One differing format in one channel is enough to need a second record, which gives the count
    // of 2: one shared by a and b, one for this layout.
    other.channels[kShaderChannelTexCoord0].format = kVertexFormatFloat16;
    EXPECT_NE(manager.GetFormat(other), a);
    EXPECT_EQ(manager.GetFormatCount(), 2u);

    DeclarationRecordingDevice device;
    VertexDeclaration* first = a->GetDeclaration(device, Bit(kShaderChannelVertex));
    // The masks differ, but the mesh has every channel in both, so both requests describe the same
    // full layout.
    VertexDeclaration* again = b->GetDeclaration(device, Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(first, again); // same bucket: nothing missing
    EXPECT_EQ(device.keys.size(), 1u);
}

TEST(MeshVertexFormat, MissingChannelsComeFromLowerUVSetsOrTheDefaultStream)
{
    MeshVertexFormatManager manager(kMemDefault);
    MeshVertexFormat* format = manager.GetFormat(PositionUVLayout());
    DeclarationRecordingDevice device;

    // UV set 1 reads UV set 0; no default stream is needed.
    const uint32_t twoUVs = Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTexCoord1);
    const VertexChannelsInfo* key = device.KeyOf(format->GetDeclaration(device, twoUVs));
    ASSERT_NE(key, nullptr);
    // Four bytes cover the stream, offset, format and size of one channel entry, so UV 1 must
    // alias UV 0 completely.
    EXPECT_EQ(std::memcmp(&key->channels[kShaderChannelTexCoord1], &key->channels[kShaderChannelTexCoord0], 4), 0);
    EXPECT_FALSE(VertexFormatNeedsDefaultStream(twoUVs, format->GetChannelMask()));

    // A normal comes from the default stream (stream 1, bytes at offset 0); the bucket also lays out
    // the tangent and colour.
    const uint32_t withNormal = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal);
    key = device.KeyOf(format->GetDeclaration(device, withNormal));
    ASSERT_NE(key, nullptr);
    const ChannelInfo expectedNormal{1, 0, kVertexFormatColor, 4};
    EXPECT_EQ(std::memcmp(&key->channels[kShaderChannelNormal], &expectedNormal, 4), 0);
    // The filled-in channels sit four bytes apart in the default stream: normal at 0, tangent at
    // 4, colour at 8.
    EXPECT_EQ(key->channels[kShaderChannelTangent].offset, 4);
    EXPECT_EQ(key->channels[kShaderChannelColor].offset, 8);
    EXPECT_TRUE(VertexFormatNeedsDefaultStream(withNormal, format->GetChannelMask()));
}

TEST(MeshVertexFormat, BucketsAndDefaultStreamTest)
{
    struct Case
    {
        uint32_t requested;
        uint32_t present;
        int bucket;
        bool needsDefault;
    };
    const uint32_t pos = Bit(kShaderChannelVertex);
    const uint32_t uv0 = Bit(kShaderChannelTexCoord0);
    const uint32_t uv1 = Bit(kShaderChannelTexCoord1);
    const uint32_t uv3 = Bit(kShaderChannelTexCoord3);
    const uint32_t uv5 = Bit(kShaderChannelTexCoord5);
    // The rows show how a bucket is composed: 1 for a missing normal, tangent or colour, then 2, 4
    // or 6 as the missing UV set rises (0 or 1, 3, 5), and 8 for blend weights. A missing UV set
    // needs the default stream only if no lower set is present, and missing blend weights do not
    // need it.
    const Case cases[] = {
        {pos, pos, 0, false},
        {pos | Bit(kShaderChannelColor), pos, 1, true},
        {pos | uv0, pos, 2, true},                 // no UV set at all: default
        {pos | uv0 | uv1, pos | uv1, 2, true},     // UV 0 below the lowest present
        {pos | uv1, pos | uv0, 2, false},          // UV 0 present
        {pos | uv3, pos | uv0, 4, false},
        {pos | uv5, pos | uv0, 6, false},
        {pos | Bit(kShaderChannelBlendWeights), pos, 8, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MeshVertexFormat::GetDeclarationBucket(c.requested, c.present), c.bucket) << c.requested;
        EXPECT_EQ(VertexFormatNeedsDefaultStream(c.requested, c.present), c.needsDefault) << c.requested;
    }
    // Bucket 3 is 1 + 2, so it adds normal, tangent and colour (0xE) and UV sets 0 and 1 (0x30) to
    // the position. The mesh's blend weights are left out of the result.
    EXPECT_EQ(MeshVertexFormat::GetBucketChannels(3, pos | Bit(kShaderChannelBlendWeights)), pos | 0xE | 0x30);
}

TEST(MeshVertexFormat, SecondFormatStreamsFollowTheFirst)
{
    MeshVertexFormatManager manager(kMemDefault);
    MeshVertexFormat* first = manager.GetFormat(PositionUVLayout());
    VertexChannelsInfo colors{};
    colors.channels[kShaderChannelColor] = {0, 0, kVertexFormatColor, 4};
    MeshVertexFormat* second = manager.GetFormat(colors);
    DeclarationRecordingDevice device;
    const uint32_t wanted = Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelNormal);
    const VertexChannelsInfo* key = device.KeyOf(first->GetDeclaration(device, wanted, second));
    ASSERT_NE(key, nullptr);
    // Colour is on stream 0 of its own format and moves up by the one stream of the first format.
    // The missing normal then takes the next free stream, 1 + 1 = 2.
    EXPECT_EQ(key->channels[kShaderChannelColor].stream, 1);
    EXPECT_EQ(key->channels[kShaderChannelNormal].stream, 2); // default stream after both
}

TEST(MeshVertexFormat, StaticFormatsResolveAtGraphicsStartAndClearAtShutdown)
{
    // The reference is taken before resolving: the same object is filled in by the resolve call
    // and emptied by the clear call, so its format pointer must not be kept past the clear.
    StaticVertexFormat& positionColorUV = GetStaticVertexFormatPositionColorUV();
    ResolveStaticVertexFormats();
    ASSERT_NE(positionColorUV.format, nullptr);
    const VertexChannelsInfo& channels = positionColorUV.format->GetChannels();
    // 25 is 1 + 8 + 16: position, colour and UV 0. Three position floats take 12 bytes and the
    // colour 4, hence the offsets 12 and 16.
    EXPECT_EQ(positionColorUV.format->GetChannelMask(), 25u);
    EXPECT_EQ(channels.channels[kShaderChannelColor].offset, 12);
    EXPECT_EQ(channels.channels[kShaderChannelTexCoord0].offset, 16);
    EXPECT_EQ(GetStaticVertexFormatPositionNormalTangentColorUV01().format->GetChannelMask(), 63u);
    ClearStaticVertexFormats();
    EXPECT_EQ(positionColorUV.format, nullptr);
}

TEST(MeshVertexFormat, SpriteDeclarationsUseOneStreamPerDefaultKind)
{
    DeclarationRecordingDevice device;
    VertexChannelsInfo present = PositionUVLayout();
    const uint32_t wanted = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent) | Bit(kShaderChannelColor) |
        Bit(kShaderChannelTexCoord0);
    const DefaultStreamDeclaration made = MakeDefaultStreamDeclaration(device, present, wanted, 1, true);
    const VertexChannelsInfo* key = device.KeyOf(made.declaration);
    ASSERT_NE(key, nullptr);
    // Normal and tangent share stream 1 as full floats, 12 + 16 bytes, which is the stride of 28
    // expected below. Colour is read from a different stream, at offset 8 of a 16-byte stride.
    const ChannelInfo normal{1, 0, kVertexFormatFloat, 3};
    const ChannelInfo tangent{1, 12, kVertexFormatFloat, 4};
    const ChannelInfo color{2, 8, kVertexFormatColor, 4};
    EXPECT_EQ(std::memcmp(&key->channels[kShaderChannelNormal], &normal, 4), 0);
    EXPECT_EQ(std::memcmp(&key->channels[kShaderChannelTangent], &tangent, 4), 0);
    EXPECT_EQ(std::memcmp(&key->channels[kShaderChannelColor], &color, 4), 0);
    EXPECT_EQ(made.kinds[0], 1);
    EXPECT_EQ(made.kinds[1], 0);
    EXPECT_EQ(made.missingChannels, 0xEu);

    GfxBuffer* streams[kMaxVertexStreams] = {};
    int strides[kMaxVertexStreams] = {};
    // One stream is already in use, so the two default streams land in slots 1 and 2 and the new
    // total is 3.
    EXPECT_EQ(AppendDefaultStreamDeclarationBuffers(device, made, streams, strides, 1, 4), 3);
    EXPECT_EQ(strides[1], 28);
    EXPECT_EQ(strides[2], 16);
}

TEST(MeshVertexFormat, ANewDeviceNeverSeesAnOldDevicesDeclarations)
{
    MeshVertexFormatManager manager(kMemDefault);
    MeshVertexFormat* format = manager.GetFormat(PositionUVLayout());
    const uint32_t wanted = Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0);
    for (int round = 0; round < 3; ++round)
    {
        // Devices made one after another may reuse one address.
        auto device = std::make_unique<DeclarationRecordingDevice>();
        // The format outlives each device, and the device destroys its declarations with it. A
        // cache that knew devices by address alone could return a dead pointer here; exactly one
        // declaration made in each round shows that the lookup reached the new device.
        VertexDeclaration* declaration = format->GetDeclaration(*device, wanted);
        ASSERT_EQ(device->made.size(), 1u) << round;
        EXPECT_EQ(declaration, device->made[0].get()) << round;
    }
}
