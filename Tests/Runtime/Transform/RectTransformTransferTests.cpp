/*
 * Takes RectTransform's fields through a binary write and read in memory, the generated type tree,
 * and a converting read driven by a tree built by hand. Binary form and type tree must end with
 * the same sequence: anchor min, anchor max, anchored position, size delta, pivot. Both reads must
 * also leave the rect dirty, so those tests call GetRect on the target first to start from a
 * computed rect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/StoredObject.h"
#include "Tests/Runtime/Transform/RectTransformTestObjects.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"

using namespace orvan::test;
using UI::RectTransform;

namespace
{
// All ten numbers differ, so swapped fields or components cannot pass for each other. The closing
// GetRect is called for its side effect: the rect is already computed when the object is written.
void SetValues(RectTransform& rt)
{
    rt.SetAnchorMin(Vector2f(0.1f, 0.2f));
    rt.SetAnchorMax(Vector2f(0.8f, 0.9f));
    rt.SetAnchoredPosition(Vector2f(-3, 4));
    rt.SetSizeDelta(Vector2f(50, 60));
    rt.SetPivot(Vector2f(0.25f, 0.75f));
    rt.GetRect();
}

// The buffer must hold at least count * 4 bytes, or the start pointer falls before its beginning.
// Copying with memcpy avoids reading floats from an address that may not be aligned for them.
std::vector<float> TrailingFloats(const std::vector<uint8_t>& bytes, size_t count)
{
    std::vector<float> floats(count);
    std::memcpy(floats.data(), bytes.data() + bytes.size() - count * sizeof(float), count * sizeof(float));
    return floats;
}

void AddVector2fNode(std::vector<WrittenTypeTreeNode>& nodes, const char* name)
{
    AddValueNode(nodes, 1, "Vector2f", name, 8);
    AddValueNode(nodes, 2, "float", "x", 4);
    AddValueNode(nodes, 2, "float", "y", 4);
}
}

TEST_F(RectTransformTest, BinaryFormEndsWithTheTenRectFloatsAndReadsBackDirty)
{
    RectTransform* source = Rect("source");
    SetValues(*source);
    // Copying through memory leaves out the owner and hierarchy links: reading the source's links
    // into the target would hand it the source's GameObject and children.
    MemoryWriteTransfer writer(kCopyThroughMemory);
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    ASSERT_GE(bytes.size(), 40u);
    EXPECT_EQ(TrailingFloats(bytes, 10), (std::vector<float>{0.1f, 0.2f, 0.8f, 0.9f, -3, 4, 50, 60, 0.25f, 0.75f}));

    RectTransform* target = Rect("target");
    // Computing the rect clears the dirty flag, so the flag seen after the read comes from the
    // read alone.
    target->GetRect();
    ASSERT_FALSE(target->IsRectDirty());
    MemoryReadTransfer reader(bytes, kCopyThroughMemory);
    target->TransferRead(reader);
    // The read must consume exactly what was written; a field handled on one side only would leave
    // the position off.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_TRUE(target->IsRectDirty());
    EXPECT_EQ(target->GetAnchorMin(), Vector2f(0.1f, 0.2f));
    EXPECT_EQ(target->GetAnchorMax(), Vector2f(0.8f, 0.9f));
    EXPECT_EQ(target->GetSizeDelta(), Vector2f(50, 60));
    EXPECT_EQ(target->GetPivot(), Vector2f(0.25f, 0.75f));
    EXPECT_EQ(target->GetAnchoredPosition(), Vector2f(-3, 4));
    const Rectf rect = target->GetRect();
    EXPECT_FLOAT_EQ(rect.width, 50);
    EXPECT_FLOAT_EQ(rect.height, 60);
}

TEST_F(RectTransformTest, TypeTreeEndsWithTheFiveVectorFields)
{
    RectTransform* rt = Rect("rt");
    TypeTree tree;
    GenerateTypeTree(*rt, tree, 0);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.Type()) + " " + child.Name());
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fields.end() - 5, fields.end()),
        (std::vector<std::string>{"Vector2f m_AnchorMin", "Vector2f m_AnchorMax", "Vector2f m_AnchoredPosition", "Vector2f m_SizeDelta",
            "Vector2f m_Pivot"}));
    TypeTreeIterator pivot = tree.Root().FirstChild();
    // The loop needs a first child to start from, which the size check above guarantees, and stops
    // on the last one, m_Pivot.
    while (!pivot.NextSibling().IsNull())
        pivot = pivot.NextSibling();
    EXPECT_STREQ(pivot.FirstChild().Name(), "x");
    EXPECT_STREQ(pivot.FirstChild().NextSibling().Name(), "y");
}

TEST_F(RectTransformTest, ConvertingReadTakesTheFormerPositionFieldAsTheAnchoredPosition)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("RectTransform");
    AddVector2fNode(nodes, "m_AnchorMin");
    AddVector2fNode(nodes, "m_Position");
    FinishTree(nodes);
    // The first pair fills m_AnchorMin and the second m_Position, in the order the nodes were
    // added.
    const float values[] = {0.0f, 1.0f, 12.0f, -7.0f};
    std::vector<uint8_t> bytes(sizeof(values));
    std::memcpy(bytes.data(), values, sizeof(values));
    StoredObject stored(nodes, bytes);

    RectTransform* rt = Rect("rt");
    rt->SetSizeDelta(Vector2f(20, 30));
    rt->GetRect();
    stored.transfer.BeginField("Base", "RectTransform", true);
    rt->TransferConvertingRead(stored.transfer);
    stored.transfer.EndField();
    EXPECT_TRUE(stored.transfer.Balanced());

    EXPECT_TRUE(rt->IsRectDirty());
    EXPECT_EQ(rt->GetAnchorMin(), Vector2f(0, 1));
    // Anchor max and pivot are neither stored nor set here, so 0.5 is what the object held before
    // the read.
    EXPECT_EQ(rt->GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rt->GetSizeDelta(), Vector2f(20, 30)) << "absent fields keep their values";
    EXPECT_EQ(rt->GetPivot(), Vector2f(0.5f, 0.5f));
    // The anchored position is read; the pending state of the block does not overwrite it.
    rt->GetRect();
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(12, -7));
}
