/*
 * Checks how a list of vertex streams becomes a packed layout with a stride, shader channels and a
 * key, and how wide an instance record gets. Most tests describe their input as a LayoutCase and
 * pass it through BuildCase, which ends the list with the marker and runs the builder. The
 * instance test calls its stride function directly and has to add the marker itself.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleVertexLayout.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <vector>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct LayoutCase
{
    const char* name;
    std::vector<uint8_t> custom; // empty: the default list of the mode
    uint16_t mode;
    // Zero also means that there is no mesh at all, because BuildCase derives hasMesh from this
    // count.
    uint32_t meshUVSets;
    bool meshNormals;
    std::vector<uint8_t> expectedStreams;
    uint32_t expectedStride;
    // Dimensions of texture-coordinate channels 0 and 1 (0: not declared).
    uint8_t tc0;
    uint8_t tc1;
};

// The caller owns the storage, since the input only points at the list. An empty custom list
// leaves just the end marker and turns custom streams off, so the builder picks the mode's
// default.
ParticleVertexLayout BuildCase(const LayoutCase& c, std::vector<uint8_t>& storage)
{
    ParticleVertexLayoutInput in;
    storage = c.custom;
    storage.push_back(kStreamEnd);
    in.userStreams = storage.data();
    in.customStreams = !c.custom.empty();
    in.renderMode = c.mode;
    in.hasMesh = c.meshUVSets > 0;
    in.meshUVSets = c.meshUVSets;
    in.meshNormals = c.meshNormals;
    ParticleVertexLayout layout;
    BuildParticleVertexLayout(in, layout);
    return layout;
}

TEST(ParticleVertexLayout, StreamListsStridesAndChannels)
{
    // The default billboard list takes 12 + 12 + 4 + 8 = 36 bytes. In the custom row, streams 4, 5
    // and 8 have 2, 2 and 1 floats, which fill channel 0 with four and spill one into channel 1.
    // With two mesh UV sets, stream 5 grows to four floats in a channel of its own: 12 + 4 + 8 +
    // 16 = 40.
    const LayoutCase cases[] = {
        {"plain billboards", {}, kRenderBillboard, 0, false, {0, 1, 3, 4}, 36, 2, 0},
        {"custom list packs densely", {0, 3, 4, 5, 8}, kRenderBillboard, 0, false, {0, 3, 4, 5, 8}, 36, 4, 1},
        {"mesh with two UV sets", {}, kRenderMesh, 2, false, {0, 3, 4, 5}, 40, 2, 4},
        {"mesh with normals and one set", {}, kRenderMesh, 1, true, {0, 1, 3, 4}, 36, 2, 0},
        {"mesh mode without a mesh draws nothing", {}, kRenderMesh, 0, false, {}, 0, 0, 0},
    };
    for (const LayoutCase& c : cases)
    {
        std::vector<uint8_t> storage;
        const ParticleVertexLayout layout = BuildCase(c, storage);
        std::vector<uint8_t> active;
        for (int i = 0; layout.activeStreams[i] != kStreamEnd; ++i)
            active.push_back(layout.activeStreams[i]);
        EXPECT_EQ(active, c.expectedStreams) << c.name;
        EXPECT_EQ(layout.stride, c.expectedStride) << c.name;
        EXPECT_EQ(layout.channels.channels[kShaderChannelTexCoord0].GetDimension(), c.tc0) << c.name;
        EXPECT_EQ(layout.channels.channels[kShaderChannelTexCoord1].GetDimension(), c.tc1) << c.name;
        // Bytes after the end marker are zero, so the key sees only the list.
        EXPECT_EQ(layout.key, XXH32(layout.activeStreams, 46, 0x8f37154b)) << c.name;
    }
}

TEST(ParticleVertexLayout, TheKeyTellsListsApartAndTheChannelsFollowTheWriterLayout)
{
    std::vector<uint8_t> a, b;
    const ParticleVertexLayout plain = BuildCase({"", {}, kRenderBillboard, 0, false, {}, 0, 0, 0}, a);
    // Spells out the default billboard list as a custom one, so the two differ only in how the
    // list was chosen.
    const ParticleVertexLayout custom = BuildCase({"", {0, 1, 3, 4}, kRenderBillboard, 0, false, {}, 0, 0, 0}, b);
    // The same list gives the same key whatever path built it.
    EXPECT_EQ(plain.key, custom.key);
    const ParticleVertexLayout other = BuildCase({"", {0, 3, 4}, kRenderBillboard, 0, false, {}, 0, 0, 0}, b);
    EXPECT_NE(plain.key, other.key);
    // Position, normal, colour, UV at 0, 12, 24, 28.
    EXPECT_EQ(plain.channels.channels[kShaderChannelNormal].offset, 12);
    EXPECT_EQ(plain.channels.channels[kShaderChannelColor].offset, 24);
    EXPECT_EQ(plain.channels.channels[kShaderChannelColor].format, kVertexFormatUNorm8);
    EXPECT_EQ(plain.channels.channels[kShaderChannelTexCoord0].offset, 28);
}

TEST(ParticleVertexLayout, AnInvalidStreamIsReportedAndSkipped)
{
    // Capturing starts before the build, which is when the message is logged.
    orvan::test::LogCapture log;
    std::vector<uint8_t> storage;
    const ParticleVertexLayout layout = BuildCase({"", {0, 50, 3}, kRenderBillboard, 0, false, {}, 0, 0, 0}, storage);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("Unexpected Particle System vertex stream (50)"), std::string::npos);
    // Stream 50 takes no room: 12 bytes for stream 0 and 4 for stream 3 remain.
    EXPECT_EQ(layout.stride, 16u);
}

TEST(ParticleVertexLayout, InstanceRecordsTakeAMatrixColourAndThePerParticleStreams)
{
    // The matrix and colour take 52 bytes in every row. Stream 9 adds 4 and stream 19 another 12,
    // so the second row has 16 extra bytes and a stride of 68. Streams 0 to 5 add nothing to the
    // record.
    const struct
    {
        std::vector<uint8_t> streams;
        uint32_t stride;
        uint32_t extra;
    } cases[] = {
        {{0, 3, 9}, 56, 4},
        {{0, 3, 9, 19}, 68, 16},
        {{0, 1, 2, 3, 4, 5}, 52, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> list = c.streams;
        list.push_back(kStreamEnd);
        uint32_t extra = 0;
        EXPECT_EQ(ComputeParticleInstanceStride(list.data(), extra), c.stride);
        EXPECT_EQ(extra, c.extra);
    }
}
}
