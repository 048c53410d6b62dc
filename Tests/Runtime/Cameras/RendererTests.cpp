/*
 * Checks the renderer classes through a TestRenderer: default state, packed flag and sorting
 * words, material and static batch limits, the serialized forms and sorting layers. Most
 * serialization tests write one renderer to bytes, sometimes patch those bytes at fixed offsets,
 * read them into a second renderer and compare fields or the rewritten bytes. The offsets
 * therefore depend on the field order that the type tree test pins down. Converting reads pair the
 * same bytes with a described type tree, and SwapNode walks that tree to build big-endian input.
 * The sorting layer tests need a tag manager installed as a global manager, which their fixture
 * swaps in and restores.
 */
#include "Runtime/Cameras/Renderer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// Fixture that tracks the renderers it creates by instance ID, so a test can ask for several and
// leave their deletion to TearDown.
class RendererTest : public GameObjectTestFixture
{
protected:
    TestRenderer& NewRenderer()
    {
        TestRenderer* renderer = CreateObject<TestRenderer>();
        m_Renderers.push_back(renderer->GetInstanceID());
        return *renderer;
    }
    void TearDown() override
    {
        // The base fixture cleans up first and may already have deleted some renderers. The loop
        // then looks each ID up again and deletes just those still registered, which a list of raw
        // pointers could not tell apart.
        GameObjectTestFixture::TearDown();
        for (int32_t id : m_Renderers)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
    }

private:
    std::vector<int32_t> m_Renderers;
};

// A renderer with every stored field away from its default, so each one is seen to travel.
void FillDistinctFields(TestRenderer& r)
{
    r.SetEnabled(false);
    r.SetShadowCastingMode(3);
    r.SetReceiveShadows(false);
    RendererData& data = r.GetRendererData();
    // The old field values are cleared before the new ones are OR-ed in. Without that, default
    // bits would mix with the values 2, 4 and 3 and the stored numbers would be different ones.
    // The occludee bit is cleared and not set again.
    data.flags = (data.flags & ~(kRendererMotionVectorsMask | kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask |
                                    kRendererDynamicOccludeeBit)) |
                 (2u << kRendererMotionVectorsShift) | (4u << kRendererLightProbeUsageShift) | (3u << kRendererReflectionProbeUsageShift);
    data.renderingLayerMask = 0x81;
    data.rendererPriority = -7;
    data.lightmapIndex = 3;
    // One below the default 0xFFFF, so a read that left the default in place would show.
    data.realtimeLightmapIndex = 0xFFFE;
    data.lightmapScaleOffset = Vector4f(0.5f, 0.25f, 0.125f, 2.0f);
    data.realtimeLightmapScaleOffset = Vector4f(-1.0f, 3.0f, 0.0f, 1.5f);
    // The material count comes first: SetMaterialID needs the slots to exist, and changing the
    // count can clamp the static batch. With two materials a batch count of 2 is kept as it is.
    r.SetMaterialCount(2);
    r.SetMaterialID(11, 0);
    r.SetMaterialID(12, 1);
    r.SetStaticBatchInfo(1, 2);
}

TEST_F(RendererTest, ConstructionGivesTheBaseDefaultsAndTheRendererProbeBits)
{
    TestRenderer& r = NewRenderer();
    const RendererData& data = r.GetRendererData();
    // The low bits of the flag word hold the renderer type and the rest are option bits. Bit 10 is
    // already part of 0x40540, so what Renderer adds to the base default is bits 13 and 15, giving
    // 0x4A540 plus the type.
    EXPECT_EQ(data.flags, 0x40540u | kRendererMesh | (1u << 10) | (1u << 13) | (1u << 15));
    EXPECT_EQ(r.GetRendererType(), kRendererMesh);
    // Layer 0 and order 0 are each stored with the sign bit flipped, hence 0x8000 in both halves.
    EXPECT_EQ(data.sortingKey, 0x80008000u);
    // The upper 20 bits hold the group ID, all ones for no group, and the lower 12 bits hold the
    // order, here 0.
    EXPECT_EQ(data.sortingGroupWord, 0xFFFFF000u);
    EXPECT_EQ(r.GetSortingGroupID(0), kNoSortingGroupID);
    EXPECT_EQ(data.lightmapIndex, 0xFFFF);
    EXPECT_EQ(data.realtimeLightmapIndex, 0xFFFF);
    EXPECT_EQ(data.lightmapScaleOffset, Vector4f(1, 1, 0, 0));
    EXPECT_EQ(data.renderingLayerMask, 1u);
    EXPECT_EQ(data.rendererPriority, 0);
    EXPECT_EQ(r.GetMaterialCount(), 0);
    EXPECT_EQ(r.GetCullingSceneHandle(), -1);
    EXPECT_TRUE(r.GetEnabled());
    EXPECT_EQ(r.GetCustomProperties(), nullptr);
    EXPECT_EQ(r.GetSortingRangeCount(), 1);
    EXPECT_EQ(r.GetStaticBatchMeshID(), 0);
}

TEST(BaseRenderer, ConstructionSetsTypeAndDefaultFlags)
{
    // Smallest concrete BaseRenderer: it fills in the overrides needed to construct one, so the
    // base constructor's flags can be seen without the bits that Renderer adds.
    struct Probe final : BaseRenderer
    {
        Probe() : BaseRenderer(kRendererIntermediate) {}
        uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
        int32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterialID(int32_t) const override { return 0; }
    };
    Probe probe;
    // The intermediate type has the value 12, the same number that the name table test expects for
    // "IntermediateRenderer".
    EXPECT_EQ(probe.GetRendererData().flags, 0x40540u | 12u);
}

TEST(RendererType, NameTableLabelsTheFourteenTypes)
{
    // A sample of the table, including its first entry 0 and its last entry 13. These names are
    // tied to the numeric type values, so renumbering a type breaks the match.
    const std::pair<uint32_t, const char*> cases[] = {{0, "Unknown"}, {1, "MeshRenderer"}, {3, "SpriteRenderer"},
        {9, "VFXRenderer"}, {10, "SpriteMask"}, {12, "IntermediateRenderer"}, {13, "QuadTreeBatchedNodeRenderer"}};
    for (const auto& [type, name] : cases)
        EXPECT_STREQ(GetRendererTypeName(type), name) << type;
    // 14 is the first value past the table, and the lookup answers null for it instead of reading
    // beyond the end.
    EXPECT_EQ(GetRendererTypeName(14), nullptr);
}

TEST(RendererSortingKey, LayerThenOrderAsUnsigned)
{
    struct Case
    {
        int16_t layer, order;
        uint32_t key;
    };
    // Each half is the signed value with its top bit flipped, which makes unsigned comparison
    // follow signed order. Layer -1 is 0xFFFF and becomes 0x7FFF; 32767 becomes 0xFFFF; -32768
    // becomes 0.
    const Case cases[] = {{-1, -1, 0x7FFF7FFFu}, {0, 0, 0x80008000u}, {32767, -32768, 0xFFFF0000u}, {-32768, 32767, 0x0000FFFFu}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSortingKey(c.layer, c.order), c.key) << c.layer << " " << c.order;
    // The layer sits in the high half, so it outweighs any order: 0x7FFFFFFF for the highest order
    // in layer -1 is still below 0x80000000 for the lowest order in layer 0.
    EXPECT_LT(ComputeSortingKey(-1, 32767), ComputeSortingKey(0, -32768));
}

TEST_F(RendererTest, SortingGroupSlotsWriteTheirBitsOnly)
{
    TestRenderer& r = NewRenderer();
    // The order field is 12 bits wide, so 0x1234 is cut to 0x234. The dropped bit must not spill
    // into the group ID above it, which the next check on the ID confirms.
    r.SetSortingGroupOrder(0x1234, 0);
    EXPECT_EQ(r.GetSortingGroupOrder(0), 0x234u);
    EXPECT_EQ(r.GetSortingGroupID(0), kNoSortingGroupID);
    r.SetSortingGroupID(5, 0);
    EXPECT_EQ(r.GetRendererData().sortingGroupWord, (5u << 12) | 0x234u);
    // The 64-bit sorting data has the group word in its high half and the sorting key in its low
    // half, so comparing two such values compares the groups first.
    EXPECT_EQ(r.GetSortingData(0), (static_cast<uint64_t>((5u << 12) | 0x234u) << 32) | 0x80008000u);
    // The high half is 0x00001000, which is group ID 1 with order 0 after the shift by 12. The low
    // half replaces the sorting key with 7.
    r.SetSortingData(0x0000100000000007ull, 0);
    EXPECT_EQ(r.GetRendererData().sortingKey, 7u);
    EXPECT_EQ(r.GetSortingGroupID(0), 1u);
}

TEST_F(RendererTest, ResetAndMaterialCountClampTheStaticBatch)
{
    TestRenderer& r = NewRenderer();
    // Reset gives the renderer one empty material slot, whereas construction alone leaves it with
    // none.
    r.ResetWithContext();
    ASSERT_EQ(r.GetMaterialCount(), 1);
    EXPECT_EQ(r.GetMaterialID(0), 0);
    r.SetMaterialCount(4);
    r.SetMaterialID(9, 3);
    r.SetStaticBatchInfo(1, 4);
    // Shrinking to two materials lowers the batch's submesh count from 4 to 2 but leaves its first
    // submesh at 1. The count is limited by the number of materials alone, not by first plus
    // count.
    r.SetMaterialCount(2);
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.subMeshCount, 2);
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.firstSubMesh, 1);
    // Growing again fills the added slot with ID 0, meaning no material.
    r.SetMaterialCount(5);
    EXPECT_EQ(r.GetMaterialID(4), 0);
    // A count of 7 exceeds the five materials, and CheckConsistency brings it down to 5.
    r.SetStaticBatchInfo(0, 7);
    r.CheckConsistency();
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.subMeshCount, 5);
}

// Serializes a renderer to bytes. The default flags include the 12-byte game object reference at
// the start; kCopyThroughMemory leaves it out, so every later field sits 12 bytes earlier.
std::vector<uint8_t> WriteBinary(Renderer& r, uint32_t flags = kNoTransferInstructionFlags)
{
    MemoryWriteTransfer writer(flags);
    r.TransferWrite(writer);
    return writer.Bytes();
}

TEST_F(RendererTest, BinaryRoundTripCarriesEveryField)
{
    TestRenderer& source = NewRenderer();
    FillDistinctFields(source);
    const std::vector<uint8_t> bytes = WriteBinary(source);
    TestRenderer& read = NewRenderer();
    MemoryReadTransfer reader(bytes);
    read.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // A reader that stops early or runs on would have a different field order from the writer even
    // if the values checked below happened to match.
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(read.GetRendererData().flags, source.GetRendererData().flags);
    EXPECT_FALSE(read.GetEnabled());
    // 32 bytes cover two vectors of four floats, so this compares the realtime scale offset as
    // well. It relies on the two members being neighbours in RendererData.
    EXPECT_EQ(std::memcmp(&read.GetRendererData().lightmapScaleOffset, &source.GetRendererData().lightmapScaleOffset, 32), 0);
    EXPECT_EQ(read.GetRendererData().rendererPriority, -7);
    EXPECT_EQ(read.GetRendererData().realtimeLightmapIndex, 0xFFFE);
    EXPECT_EQ(std::vector<int32_t>(read.GetMaterials().begin(), read.GetMaterials().end()), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(read.GetRendererData().staticBatchInfo.subMeshCount, 2);
    // Writing the copy again and comparing whole buffers also covers stored fields that have no
    // check of their own here.
    EXPECT_EQ(WriteBinary(read), bytes);
}

TEST_F(RendererTest, BinaryReadMasksFlagBytesToTheirFieldWidths)
{
    TestRenderer& source = NewRenderer();
    std::vector<uint8_t> bytes = WriteBinary(source, kCopyThroughMemory);
    // Seven bytes from the start (no component reference through memory): all ones.
    for (int i = 1; i < 7; ++i)
        bytes[static_cast<size_t>(i)] = 0xFF;
    TestRenderer& read = NewRenderer();
    MemoryReadTransfer reader(bytes, kCopyThroughMemory);
    read.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // A byte of 0xFF can set no more bits than its field owns. The type bits survive, and so do
    // the gaps: bits 9 and 12 stay clear in 0x7EDC0, so no field leaked into its neighbours.
    EXPECT_EQ(read.GetRendererData().flags, kRendererMesh | 0x7EDC0u);
}

TEST_F(RendererTest, EachReadKeepsTheAnchorItReplaces)
{
    TestRenderer& source = NewRenderer();
    std::vector<uint8_t> bytes = WriteBinary(source, kCopyThroughMemory);
    // No materials: the anchor follows 56 bytes, the static batch words and the batch root.
    constexpr size_t kAnchorOffset = 72;
    TestRenderer& read = NewRenderer();
    // Both reads go into the same renderer. The first sets the anchor to 5, and the second sets 7
    // and moves 5 into the previous anchor.
    for (int32_t anchor : {5, 7})
    {
        std::memcpy(&bytes[kAnchorOffset], &anchor, 4);
        MemoryReadTransfer reader(bytes, kCopyThroughMemory);
        read.TransferRead(reader);
        ASSERT_FALSE(reader.HadError());
    }
    EXPECT_EQ(read.GetProbeAnchor(), 7);
    EXPECT_EQ(read.GetPreviousProbeAnchor(), 5);

    TypeTree tree = orvan::test::DescribedTypeTree("Renderer", [&](TypeTreeBuilderTransfer& b) { source.TransferTypeTree(b); });
    std::vector<uint8_t> stored = WriteBinary(source);
    const int32_t anchor = 9;
    // This form was written without kCopyThroughMemory, so the game object reference pushes the
    // anchor 12 bytes further, to 84.
    std::memcpy(&stored[kAnchorOffset + 12], &anchor, 4);
    orvan::test::StoredObject object(std::move(tree), std::move(stored));
    // The converting path must keep the replaced anchor too, so the 7 left by the binary reads
    // becomes the previous one.
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Renderer");
    EXPECT_EQ(read.GetProbeAnchor(), 9);
    EXPECT_EQ(read.GetPreviousProbeAnchor(), 7);
}

TEST_F(RendererTest, BinaryReadOfADamagedMaterialCountChangesNothing)
{
    TestRenderer& source = NewRenderer();
    FillDistinctFields(source);
    std::vector<uint8_t> bytes = WriteBinary(source, kCopyThroughMemory);
    // The count follows 8 + 12 + 32 bytes.
    const int32_t huge = 0x10000000;
    std::memcpy(&bytes[52], &huge, 4);
    TestRenderer& read = NewRenderer();
    read.SetMaterialCount(1);
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(bytes, kCopyThroughMemory);
    read.TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_GE(log.CountOfType(LogType_Error), 1u);
    // The enabled flag and layer mask come before the count in the stream and the source holds
    // other values for them (false and 0x81). Seeing the old values shows that fields read before
    // the error are not applied either.
    EXPECT_EQ(read.GetMaterialCount(), 1);
    EXPECT_TRUE(read.GetEnabled());
    EXPECT_EQ(read.GetRendererData().renderingLayerMask, 1u);
}

// One expected child of the root: its name, type name and meta flags.
struct TreeField
{
    const char* name;
    const char* type;
    uint32_t meta;
};

TEST_F(RendererTest, TypeTreeNamesTheFieldsWithTheirMetaFlags)
{
    TestRenderer& r = NewRenderer();
    TypeTree tree = orvan::test::DescribedTypeTree("Renderer", [&](TypeTreeBuilderTransfer& b) { r.TransferTypeTree(b); });
    const TreeField expected[] = {{"m_GameObject", "PPtr<GameObject>", 0x41}, {"m_Enabled", "bool", 1}, {"m_CastShadows", "UInt8", 0},
        {"m_ReceiveShadows", "UInt8", 0x100}, {"m_DynamicOccludee", "UInt8", 0x100}, {"m_MotionVectors", "UInt8", 0},
        {"m_LightProbeUsage", "UInt8", 0}, {"m_ReflectionProbeUsage", "UInt8", 0x4000}, {"m_RenderingLayerMask", "unsigned int", 0},
        {"m_RendererPriority", "int", 0}, {"m_LightmapIndex", "UInt16", 0x800001}, {"m_LightmapIndexDynamic", "UInt16", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0x800001}, {"m_LightmapTilingOffsetDynamic", "Vector4f", 0x800001},
        {"m_Materials", "vector", 0}, {"m_StaticBatchInfo", "StaticBatchInfo", 1}, {"m_StaticBatchRoot", "PPtr<Transform>", 1},
        {"m_ProbeAnchor", "PPtr<Transform>", 0}, {"m_LightProbeVolumeOverride", "PPtr<GameObject>", 0x4000},
        {"m_SortingLayerID", "int", 0x800001}, {"m_SortingLayer", "SInt16", 1}, {"m_SortingOrder", "SInt16", 0x4001}};
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const TreeField& field : expected)
    {
        ASSERT_FALSE(child.IsNull()) << field.name;
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.Type(), field.type) << field.name;
        // Bit 0x8000 is removed before comparing, so the table holds for nodes with or without it.
        EXPECT_EQ(child.GetNode().m_MetaFlag & ~0x8000u, field.meta) << field.name;
        child = child.NextSibling();
    }
    // The list must end here; an extra field at the end would otherwise go unnoticed.
    EXPECT_TRUE(child.IsNull());
    TypeTreeIterator batch = tree.Root().FirstChild();
    while (std::string(batch.Name()) != "m_StaticBatchInfo")
        batch = batch.NextSibling();
    EXPECT_STREQ(batch.FirstChild().Name(), "firstSubMesh");
    EXPECT_STREQ(batch.FirstChild().Type(), "UInt16");
    EXPECT_STREQ(batch.FirstChild().NextSibling().Name(), "subMeshCount");
    TypeTreeIterator materials = tree.Root().FirstChild();
    while (std::string(materials.Name()) != "m_Materials")
        materials = materials.NextSibling();
    // The first child of the vector is its array node. Below that come the element count and then
    // the element type, which is why the next check steps to a sibling. SwapNode depends on the
    // same shape.
    EXPECT_NE(materials.FirstChild().GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_STREQ(materials.FirstChild().FirstChild().NextSibling().Type(), "PPtr<Material>");
}

// The stored bytes in the byte order of the tree, for the converting read.
std::vector<uint8_t> SwappedToBigEndian(const TypeTree& tree, const std::vector<uint8_t>& little);

TEST_F(RendererTest, ConvertingReadOfTheWrittenForm)
{
    TestRenderer& source = NewRenderer();
    FillDistinctFields(source);
    TypeTree tree = orvan::test::DescribedTypeTree("Renderer", [&](TypeTreeBuilderTransfer& b) { source.TransferTypeTree(b); });
    orvan::test::StoredObject stored(std::move(tree), WriteBinary(source));
    TestRenderer& read = NewRenderer();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Renderer");
    // Tree and bytes come from the same class, so no field needs converting and the rewritten
    // bytes must be identical.
    EXPECT_EQ(WriteBinary(read), WriteBinary(source));
}

TEST_F(RendererTest, ConvertingReadOfBigEndianData)
{
    TestRenderer& source = NewRenderer();
    FillDistinctFields(source);
    TypeTree tree = orvan::test::DescribedTypeTree("Renderer", [&](TypeTreeBuilderTransfer& b) { source.TransferTypeTree(b); });
    const std::vector<uint8_t> little = WriteBinary(source);
    std::vector<uint8_t> big = SwappedToBigEndian(tree, little);
    // Guards the test itself: if the swap had changed nothing, the read below would prove nothing
    // about byte order.
    ASSERT_NE(big, little);
    // The last argument marks the stored data as big-endian. The little-endian copy is kept aside
    // because the rewritten result is compared with it.
    orvan::test::StoredObject stored(std::move(tree), std::move(big), true);
    TestRenderer& read = NewRenderer();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Renderer");
    EXPECT_EQ(WriteBinary(read), little);
}

TEST_F(RendererTest, ConvertingReadMasksFlagBytesToTheirFieldWidths)
{
    TestRenderer& source = NewRenderer();
    TypeTree tree = orvan::test::DescribedTypeTree("Renderer", [&](TypeTreeBuilderTransfer& b) { source.TransferTypeTree(b); });
    std::vector<uint8_t> bytes = WriteBinary(source);
    // The 12-byte game object reference and the enabled flag at byte 12 come first, so the six
    // flag fields are bytes 13 to 18. The result must equal that of the binary read.
    for (size_t i = 13; i < 19; ++i)
        bytes[i] = 0xFF;
    orvan::test::StoredObject stored(std::move(tree), std::move(bytes));
    TestRenderer& read = NewRenderer();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read.TransferConvertingRead(t); }, "Renderer");
    EXPECT_EQ(read.GetRendererData().flags, kRendererMesh | 0x7EDC0u);
}

// Walks the stored layout and reverses every value's bytes; counts are read before they are swapped.
size_t SwapNode(TypeTreeIterator node, const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t pos)
{
    const TypeTreeNode& n = node.GetNode();
    // A node without children is a plain value. A mask of 0x81 stored as 81 00 00 00 becomes 00 00
    // 00 81, and a one-byte value stays as it is.
    if (node.FirstChild().IsNull())
    {
        const size_t size = static_cast<size_t>(n.m_ByteSize);
        for (size_t i = 0; i < size; ++i)
            out[pos + i] = in[pos + size - 1 - i];
        pos += size;
    }
    else if (n.m_IsArray)
    {
        int32_t count = 0;
        // The count is taken from the untouched input, since the output holds it reversed after
        // the next call. The first child is the count itself and its sibling describes the
        // element, which is walked once per element.
        std::memcpy(&count, &in[pos], 4);
        pos = SwapNode(node.FirstChild(), in, out, pos);
        TypeTreeIterator element = node.FirstChild().NextSibling();
        for (int32_t i = 0; i < count; ++i)
            pos = SwapNode(element, in, out, pos);
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            pos = SwapNode(child, in, out, pos);
    }
    // Padding follows the value that carries the flag. After the flag bytes the position is 19,
    // and (19 + 3) & ~3 gives 20. Skipped bytes keep what the output was initialised with.
    if ((n.m_MetaFlag & kAlignBytesFlag) != 0)
        pos = (pos + 3) & ~size_t(3);
    return pos;
}

std::vector<uint8_t> SwappedToBigEndian(const TypeTree& tree, const std::vector<uint8_t>& little)
{
    std::vector<uint8_t> big = little;
    // The walk must end exactly at the end of the buffer, which shows that tree and bytes describe
    // the same layout.
    EXPECT_EQ(SwapNode(tree.Root(), little, big, 0), little.size());
    return big;
}

TEST_F(RendererTest, RemapVisitsMaterialsThenRootAnchorAndVolumeAndWritesBack)
{
    TestRenderer& r = NewRenderer();
    r.SetMaterialCount(2);
    r.SetMaterialID(21, 0);
    r.SetMaterialID(22, 1);
    // Notes each ID with its meta flags and answers with the ID plus 100. An ID of 0 stays 0, so
    // an empty reference is not turned into a real one.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<std::pair<int32_t, uint32_t>> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t metaFlags) override
        {
            seen.emplace_back(id, metaFlags);
            return id == 0 ? 0 : id + 100;
        }
    } recorder;
    ReferenceRemapTransfer remap(kCopyThroughMemory, &recorder, true);
    r.TransferRemap(remap);
    // Two materials, the batch root, the probe anchor and the volume override make five. Unset
    // references are visited as well, with ID 0.
    ASSERT_EQ(recorder.seen.size(), 5u);
    EXPECT_EQ(recorder.seen[0].first, 21);
    EXPECT_EQ(recorder.seen[1].first, 22);
    EXPECT_EQ(recorder.seen[2].second & 1u, 1u);
    EXPECT_EQ(r.GetMaterialID(0), 121);
    EXPECT_EQ(r.GetMaterialID(1), 122);
}
}

namespace
{
// A tag manager with the sorting layers "Default" (ID 0), "Back" (ID 77) and "Front" (ID 12), in
// that order, installed while the test runs.
class RendererSortingLayerTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The layer's position in the list, not its unique ID, becomes the layer value: "Front"
        // has ID 12 but value 2. The IDs are out of order so that mixing the two up would show.
        m_Tags = CreateObject<TagManager>();
        SortingLayerEntry layers[3];
        layers[0].name = "Default";
        layers[0].uniqueID = 0;
        layers[1].name = "Back";
        layers[1].uniqueID = 77;
        layers[2].name = "Front";
        layers[2].uniqueID = 12;
        m_Tags->ApplyStoredContent(nullptr, 0, nullptr, 0, layers, 3);
        m_Previous = GetGlobalManager(kTagManagerIndex);
        SetGlobalManager(kTagManagerIndex, m_Tags);
    }
    void TearDown() override
    {
        // The previous manager goes back before the tag manager is deleted, so the global slot is
        // not left pointing at a deleted object.
        SetGlobalManager(kTagManagerIndex, m_Previous);
        DeleteObject(m_Tags);
        RendererTest::TearDown();
    }

private:
    TagManager* m_Tags = nullptr;
    GameManager* m_Previous = nullptr;
};

TEST_F(RendererSortingLayerTest, KnownIDsSetTheLayerValueAndKeyButNotTheStoredID)
{
    TestRenderer& r = NewRenderer();
    r.SetSortingLayerID(12);
    EXPECT_EQ(r.GetSortingLayerValue(), 2);
    EXPECT_EQ(r.GetSortingLayerID(), 12);
    // The setter changes the layer value and the sorting key, here 0x80028000, while the
    // separately stored ID keeps its default. GetSortingLayerID still reports 12, so the two
    // getters can disagree.
    EXPECT_EQ(r.GetStoredSortingLayerID(), 0);
    EXPECT_EQ(r.GetRendererData().sortingKey, ComputeSortingKey(2, 0));
    r.SetSortingLayerName("Back");
    EXPECT_EQ(r.GetSortingLayerValue(), 1);
    EXPECT_EQ(r.GetSortingLayerID(), 77);
}

TEST_F(RendererSortingLayerTest, AnUnknownIDIsRefusedWithTheMessage)
{
    TestRenderer& r = NewRenderer();
    r.SetSortingLayerID(12);
    r.SetSortingOrder(-3);
    // Layer 2 with order -3 gives 0x80027FFD. The refused call must leave this key, the layer and
    // the order alone.
    const uint32_t key = r.GetRendererData().sortingKey;
    orvan::test::LogCapture log;
    r.SetSortingLayerID(5);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
        "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(r.GetSortingLayerValue(), 2);
    EXPECT_EQ(r.GetSortingOrder(), -3);
    EXPECT_EQ(r.GetRendererData().sortingKey, key);
}

TEST_F(RendererSortingLayerTest, TheSameOrderAgainRefreshesNothing)
{
    TestRenderer& r = NewRenderer();
    r.SetSortingOrder(4);
    EXPECT_EQ(r.GetRendererData().sortingKey, ComputeSortingKey(0, 4));
    // A key written behind the renderer's back shows whether a refresh ran.
    r.GetRendererData().sortingKey = 1;
    r.SetSortingOrder(4);
    EXPECT_EQ(r.GetRendererData().sortingKey, 1u);
}
}
