// The stored forms of canvases, canvas renderers and canvas groups, in every transfer kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using namespace orvan::test;

// Needs only the GameObject system: the tests read and write stored data and never update a
// canvas.
class CanvasTransferTest : public testing::Test
{
protected:
    void SetUp() override { EnsureGameObjectSystemStarted(); }
};

// One expected field of a stored type: its name, its type name and its meta flags without the
// 0x4000 bit.
struct FieldLayout
{
    const char* name;
    const char* type;
    uint32_t metaFlags;
};

// Compares a type's own top-level fields in order. firstOwnField is the number of fields its base
// classes store first: 2 for a canvas or a group, 1 for a renderer.
void ExpectFields(const TypeTree& tree, const std::vector<FieldLayout>& wanted, size_t firstOwnField)
{
    std::vector<const TypeTreeNode*> top;
    // Starts after the root node and takes only level 1, so the inner nodes of a field such as
    // PPtr<Camera> are not counted.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1)
            top.push_back(&tree.m_Nodes[i]);
    // The exact count makes an added or missing field fail, and keeps the indexing below in range.
    ASSERT_EQ(top.size(), firstOwnField + wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        const TypeTreeNode& node = *top[firstOwnField + i];
        EXPECT_STREQ(tree.GetFieldName(node), wanted[i].name);
        EXPECT_STREQ(tree.GetTypeName(node), wanted[i].type) << wanted[i].name;
        // The 0x4000 bit is masked out, so a difference in it goes unreported.
        EXPECT_EQ(node.m_MetaFlag & ~0x4000u, wanted[i].metaFlags) << wanted[i].name;
    }
}

TEST_F(CanvasTransferTest, ACanvasStoresItsTwelveFieldsAtVersion3AndRoundTrips)
{
    CreatedObjects<UI::Canvas> objects;
    UI::Canvas* canvas = objects.Create();
    // Values that are mostly not the defaults, with a negative sorting order, so a dropped field
    // or a lost sign shows up in the round trip.
    UI::Canvas::StoredSettings settings;
    settings.renderMode = UI::kCanvasScreenSpaceCamera;
    settings.cameraInstanceID = 0;
    settings.planeDistance = 12.5f;
    settings.pixelPerfect = true;
    settings.overrideSorting = true;
    settings.sortingOrder = -7;
    settings.targetDisplay = 3;
    canvas->SetStoredSettings(settings);

    const TypeTree tree = OwnTypeTree(*canvas, "Canvas");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, UI::Canvas::kVersion);
    ExpectFields(tree,
        {{"m_RenderMode", "int", 0}, {"m_Camera", "PPtr<Camera>", 0}, {"m_PlaneDistance", "float", 0}, {"m_PixelPerfect", "bool", 0},
            {"m_ReceivesEvents", "bool", 0}, {"m_OverrideSorting", "bool", 0}, {"m_OverridePixelPerfect", "bool", 0},
            {"m_SortingBucketNormalizedSize", "float", 0}, {"m_AdditionalShaderChannelsFlag", "int", 0}, {"m_SortingLayerID", "int", 0x800001},
            {"m_SortingOrder", "SInt16", 1}, {"m_TargetDisplay", "SInt8", 1}},
        2);

    const std::vector<uint8_t> bytes = ExpectRoundTrips(*canvas, objects, "Canvas");
    // The behaviour's 16 bytes, then 4 + 12 + 4 + four bools + 4 + 4 (aligned) + 4 + 2 + 1, unaligned at the end.
    EXPECT_EQ(bytes.size(), 16u + 4u + 12u + 4u + 4u + 4u + 4u + 4u + 2u + 1u);
}

// The same bytes are read each time and only the version in the type tree changes. Version 3 reads
// the stored 0, so the 25 for versions 1 and 2 is put in by the reader and does not come from the
// data.
TEST_F(CanvasTransferTest, DataOfVersion2OrLowerDrawsWithTheOlderShaderChannels)
{
    CreatedObjects<UI::Canvas> objects;
    UI::Canvas* source = objects.Create();
    TypeTree tree = OwnTypeTree(*source, "Canvas");
    const std::vector<uint8_t> bytes = WrittenBytes(*source);
    for (int16_t version : {2, 1, 3})
    {
        tree.m_Nodes[0].m_Version = version;
        // A fresh object for each version, so no value is carried over from the previous read.
        UI::Canvas* read = objects.Create();
        ReadThroughTypeTree(*read, tree, bytes, "Canvas");
        EXPECT_EQ(read->GetAdditionalShaderChannelsFlag(), version <= 2 ? 25 : 0) << version;
    }
}

TEST_F(CanvasTransferTest, ARendererStoresOneFlagAndAGroupFourFieldsAligned)
{
    CreatedObjects<UI::CanvasRenderer> renderers;
    UI::CanvasRenderer* renderer = renderers.Create();
    renderer->SetCullTransparentMesh(true);
    const TypeTree rendererTree = OwnTypeTree(*renderer, "CanvasRenderer");
    ExpectFields(rendererTree, {{"m_CullTransparentMesh", "bool", 0x800000}}, 1);
    // 12 bytes from the base and one bool, with no padding after it.
    EXPECT_EQ(ExpectRoundTrips(*renderer, renderers, "CanvasRenderer").size(), 12u + 1u);

    CreatedObjects<UI::CanvasGroup> groups;
    UI::CanvasGroup* group = groups.Create();
    group->SetAlpha(0.25f);
    group->SetInteractable(false);
    group->SetIgnoreParentGroups(true);
    const TypeTree groupTree = OwnTypeTree(*group, "CanvasGroup");
    ExpectFields(groupTree, {{"m_Alpha", "float", 0}, {"m_Interactable", "bool", 0}, {"m_BlocksRaycasts", "bool", 0}, {"m_IgnoreParentGroups", "bool", 0}}, 2);
    // 16 bytes from the base, 4 for the alpha, and three bools padded to 4, which makes 24.
    EXPECT_EQ(ExpectRoundTrips(*group, groups, "CanvasGroup").size(), 16u + 4u + 4u);
}

// The alpha is the first field after the base's 16 bytes, so it is patched at offset 16.
// CheckConsistency must run after the read before the value can be relied on.
TEST_F(CanvasTransferTest, ALoadedGroupAlphaOutsideTheRangeIsClampedByTheCheck)
{
    CreatedObjects<UI::CanvasGroup> groups;
    for (float stored : {-1.0f, 3.0f, std::nanf("")})
    {
        UI::CanvasGroup* source = groups.Create();
        std::vector<uint8_t> bytes = WrittenBytes(*source);
        std::memcpy(bytes.data() + 16, &stored, 4);
        UI::CanvasGroup* read = groups.Create();
        MemoryReadTransfer reader(bytes);
        read->TransferRead(reader);
        read->CheckConsistency();
        // -1 and NaN both give 0, since NaN > 1 is false; 3 gives 1.
        EXPECT_EQ(read->GetAlpha(), stored > 1.0f ? 1.0f : 0.0f) << stored;
    }
}
}
