/*
 * Checks how per-instance constants are packed from render nodes. The fixture describes a layout,
 * queues nodes and their batch items, packs them into an ordinary byte buffer and compares the
 * bytes at known offsets. Order matters: layout first, then FindContiguousBuiltinGroups where
 * neighbouring built-ins should go out as one block, then the items, then PackNodes. The buffer
 * starts filled with a marker byte, so a test can also show that a slot was left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/InstancedPropertyPacking.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Tests/Support/GfxDevice/InstancingNames.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::ScopedInstancingNames;

namespace
{
constexpr int kFloatCode = 0;
constexpr int kIntCode = 1;
constexpr int kHalfCode = 3;
constexpr uint8_t kUntouched = 0xCD;

// The bodies stay empty because only the addresses matter: a node counts as a sprite when its
// prepareDraw equals the plainSpriteDraw service.
void DrawPlainSprite(const RenderNode*, uint32_t, int32_t, int32_t) {}
void DrawSomethingElse(const RenderNode*, uint32_t, int32_t, int32_t) {}

// One mapped buffer of a few instances, prefilled so that untouched bytes show.
class InstancedPackingTest : public ::testing::Test
{
protected:
    void SetUp() override { buffer.assign(4096, kUntouched); }

    InstancedPropertyInfo* Add(const char* name, int typeCode, int rows, int columns, uint32_t stride, uint32_t offset)
    {
        return AddInstancedProperty(layout, ScopedInstancingNames::Id(name), 0, typeCode, rows, columns, stride, offset);
    }
    // Instance k's run of items: the node reference, then the given vectors.
    void AddInstance(uint32_t node, std::vector<Vector4f> vectors = {})
    {
        items.push_back(BatchItem{node, 0, {}});
        for (const Vector4f& v : vectors)
        {
            // A vector takes the place of a whole item, so its bytes are copied over one. Nothing
            // in them marks the item as a vector, so the number added per instance has to match
            // what the built-in mask calls for.
            BatchItem item;
            std::memcpy(static_cast<void*>(&item), &v, sizeof(v));
            items.push_back(item);
        }
    }
    // first counts instances, not items, and instance first lands in slot 0. With eleven items per
    // instance, first = 1 starts at item 11. The batch data gets raw pointers, so items and nodes
    // must be complete before this call.
    void PackNodes(uint32_t builtinMask, uint32_t first, uint32_t count)
    {
        InstancedBatchData batch = MakeInstancedBatchData(builtinMask, items.data(), nodes.data());
        void* buffers[1] = {buffer.data()};
        PackInstancedPropertiesFromNodes(layout, buffers, first, count, nullptr, batch);
    }
    float FloatAt(size_t byteOffset) const
    {
        float value;
        std::memcpy(&value, buffer.data() + byteOffset, 4);
        return value;
    }
    std::vector<float> FloatsAt(size_t byteOffset, size_t count) const
    {
        std::vector<float> values(count);
        std::memcpy(values.data(), buffer.data() + byteOffset, count * 4);
        return values;
    }
    bool Untouched(size_t byteOffset, size_t bytes) const
    {
        for (size_t i = 0; i < bytes; ++i)
            if (buffer[byteOffset + i] != kUntouched)
                return false;
        return true;
    }

    ScopedInstancingNames names;
    InstancedPropertyList layout;
    std::vector<RenderNode> nodes;
    std::vector<BatchItem> items;
    std::vector<uint8_t> buffer;
};
}

TEST_F(InstancedPackingTest, NodePackerWritesBuiltinsFromTheNodesAndTheirItems)
{
    // One buffer, stride 240: layer, LOD fade, the SHA set (one block), occlusion, both lightmap
    // vectors (one block), both object matrices (one block).
    const uint32_t stride = 240;
    Add("orvan_RenderingLayerArray", kFloatCode, 1, 1, stride, 0);
    Add("orvan_LODFadeArray", kFloatCode, 1, 2, stride, 4);
    Add("orvan_SHArArray", kFloatCode, 1, 4, stride, 16);
    Add("orvan_SHAgArray", kFloatCode, 1, 4, stride, 32);
    Add("orvan_SHAbArray", kFloatCode, 1, 4, stride, 48);
    Add("orvan_ProbesOcclusionArray", kFloatCode, 1, 4, stride, 64);
    Add("orvan_LightmapSTArray", kFloatCode, 1, 4, stride, 80);
    Add("orvan_DynamicLightmapSTArray", kFloatCode, 1, 4, stride, 96);
    Add("orvan_ObjectToWorldArray", kFloatCode, 4, 4, stride, 112);
    Add("orvan_WorldToObjectArray", kFloatCode, 4, 4, stride, 176);
    FindContiguousBuiltinGroups(layout);
    // Each block is named by the bit of its first member: 4 for the three SHA vectors, 12 for the
    // two lightmap vectors, 14 for the two matrices. Layer, LOD fade and occlusion stand alone and
    // set no bit.
    EXPECT_EQ(layout.contiguousGroupMask, (1u << 4) | (1u << 12) | (1u << 14));
    const uint32_t mask = 0xF873; // rows 0, 1, 4-6, 11-15
    // One node reference, seven probe coefficients, one occlusion vector and two lightmap vectors
    // make eleven, the same number the loop below adds for each instance.
    ASSERT_EQ(InstancedItemsPerInstance(mask), 11u);

    nodes.resize(3);
    nodes[1].worldMatrix.SetIdentity();
    nodes[1].worldMatrix.Get(0, 3) = 5.0f;
    nodes[1].renderingLayerMask = 0x80000005u;
    nodes[1].lodFade = -0.3f;
    nodes[2].worldMatrix.SetZero(); // no inverse
    nodes[2].lodFade = 1.0f;
    for (uint32_t k = 0; k < 3; ++k)
    {
        std::vector<Vector4f> vectors;
        // The first component encodes its origin as k * 100 + v: 107 is vector 7 of instance 1, so
        // a value taken from the wrong instance or item shows.
        for (int v = 0; v < 10; ++v)
            vectors.push_back(Vector4f(float(k * 100 + v), 0.5f, 0.25f, 1.0f));
        AddInstance(k, vectors);
    }
    // Instances 1 and 2 of the batch go to slots 0 and 1.
    PackNodes(mask, 1, 2);

    // The mask is packed as its bits although the member is declared float. Converted to a float
    // number, 0x80000005 would lose the low 5.
    uint32_t layer;
    std::memcpy(&layer, buffer.data(), 4);
    EXPECT_EQ(layer, 0x80000005u);
    // The first component is the magnitude of the fade, so -0.3 gives 0.3. The second is a whole
    // number of sixteenths: 4/16 for 0.3, and 15/16, not 1, for a full fade.
    EXPECT_EQ(FloatsAt(4, 2), (std::vector<float>{0.3f, 0.25f}));
    EXPECT_EQ(FloatsAt(stride + 4, 2), (std::vector<float>{1.0f, 0.9375f}));
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(FloatAt(16 + 16 * size_t(v)), float(100 + v)) << "SH vector " << v;
    EXPECT_EQ(FloatAt(64), 107.0f);               // the occlusion item follows the seven coefficients
    EXPECT_EQ(FloatAt(80), 108.0f);
    EXPECT_EQ(FloatAt(96), 109.0f);
    // Matrices are stored column by column, so row 0, column 3 is float 12.
    EXPECT_EQ(FloatAt(112 + 12 * 4), 5.0f);        // translation x of the world matrix
    EXPECT_EQ(FloatAt(176 + 12 * 4), -5.0f);       // and of its inverse
    EXPECT_EQ(FloatsAt(stride + 176, 16), std::vector<float>(16, 0.0f)); // a singular matrix packs zeros
    EXPECT_EQ(FloatAt(stride + 16), 200.0f);
    EXPECT_TRUE(Untouched(2 * stride, 16));
}

TEST_F(InstancedPackingTest, UnsupportedAndUnhandledEntriesWarnAndKeepTheirSlots)
{
    const uint32_t stride = 192;
    Add("orvan_RenderingLayerArray", kIntCode, 1, 1, stride, 0);
    Add("orvan_LODFadeArray", kHalfCode, 1, 2, stride, 4);
    Add("_Rotation", kFloatCode, 3, 3, stride, 16);
    Add("orvan_LightmapSTArray", kHalfCode, 1, 4, stride, 64);
    // Four halves take 8 bytes, so the lightmap members at 64 and 72 touch and form one block. It
    // is reported once, under its first member's name, which is why six members give five
    // warnings.
    Add("orvan_DynamicLightmapSTArray", kHalfCode, 1, 4, stride, 72);
    Add("orvan_ObjectToWorldArray", kHalfCode, 4, 4, stride, 80);
    FindContiguousBuiltinGroups(layout);
    nodes.resize(1);
    nodes[0].worldMatrix.SetIdentity();
    AddInstance(0, {Vector4f(1, 1, 1, 1), Vector4f(1, 1, 1, 1)});

    orvan::test::LogCapture log;
    PackNodes((1u << 0) | (1u << 1) | (1u << 12) | (1u << 13) | (1u << 14), 0, 1);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Instancing: Unhandled property 'orvan_RenderingLayer'. Values are undefined.",
                                  "Instancing: Unhandled property 'orvan_LODFade'. Values are undefined.",
                                  "Instancing: Ignore property '_Rotation' because the data type is not supported. Values are undefined.",
                                  "Instancing: Unhandled property 'orvan_LightmapST'. Values are undefined.",
                                  "Instancing: Unhandled property 'orvan_ObjectToWorldArray'. Values are undefined.",
                              }));
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    EXPECT_TRUE(Untouched(0, 112));
}

TEST_F(InstancedPackingTest, SpriteValuesNeedASpriteRendererAtTheFrontOfTheRange)
{
    const auto saved = GetGfxDeviceServices().plainSpriteDraw;
    GetGfxDeviceServices().plainSpriteDraw = &DrawPlainSprite;
    // Flip then colour right after it: one block of six floats.
    Add("orvan_SpriteFlipArray", kFloatCode, 1, 2, 32, 0);
    Add("orvan_SpriteRendererColorArray", kFloatCode, 1, 4, 32, 8);
    FindContiguousBuiltinGroups(layout);
    // Only flipX and two colour channels are set; the expected 1.0 in the other two comes from the
    // record's defaults. The node holds a bare pointer to this local.
    SpriteNodeRecord sprite;
    sprite.flipX = 1;
    sprite.color[0] = 0.1f;
    sprite.color[3] = 0.4f;
    nodes.resize(2);
    nodes[0].prepareDraw = &DrawPlainSprite;
    nodes[0].customData = &sprite;
    nodes[1].prepareDraw = &DrawSomethingElse;
    nodes[1].instanceID = 77;
    AddInstance(0);
    AddInstance(1);

    // Bits 2 and 3 need no item vectors, as flip and colour are read through the node's
    // customData. A set flipX becomes -1, a clear flipY 1, and the four colour floats follow.
    PackNodes((1u << 2) | (1u << 3), 0, 1);
    EXPECT_EQ(FloatsAt(0, 6), (std::vector<float>{-1.0f, 1.0f, 0.1f, 1.0f, 1.0f, 0.4f}));
    // A sprite node without its sprite data packs a plain, unflipped white sprite.
    nodes[0].customData = nullptr;
    PackNodes((1u << 2) | (1u << 3), 0, 1);
    EXPECT_EQ(FloatsAt(0, 6), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));

    // The calls above filled slot 0, so the marker is restored before checking that nothing is
    // written.
    buffer.assign(buffer.size(), kUntouched);
    orvan::test::LogCapture log;
    // Starting at 1 puts the non-sprite node at the front of the range. One warning covers both
    // members and carries that node's instance id.
    PackNodes((1u << 2) | (1u << 3), 1, 1);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined."});
    EXPECT_EQ(log.Entries()[0].instanceID, 77);
    EXPECT_TRUE(Untouched(0, 24));
    GetGfxDeviceServices().plainSpriteDraw = saved;
}
