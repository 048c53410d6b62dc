// The canvas renderer's vertex-stream conversions and the text generator's record lists, written
// straight into managed lists.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/Engine/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/Bindings/UIVertexStreamBindings.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/Corlib/List.h"

namespace
{
using Managed::OrvanEngine::Color32;
using Managed::OrvanEngine::UIVertex;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::Vector4;
template<class T>
using ManagedListOf = Managed::System::Collections::Generic::List<T>;

// One managed list per vertex channel plus the index list. A new Channels starts with nine
// separate empty lists, so a test can refill or shorten one without touching the others.
struct Channels
{
    zorbel::Ref<ManagedListOf<Vector3>> positions = zorbel::New<ManagedListOf<Vector3>>();
    zorbel::Ref<ManagedListOf<Color32>> colors = zorbel::New<ManagedListOf<Color32>>();
    zorbel::Ref<ManagedListOf<Vector2>> uv0 = zorbel::New<ManagedListOf<Vector2>>();
    zorbel::Ref<ManagedListOf<Vector2>> uv1 = zorbel::New<ManagedListOf<Vector2>>();
    zorbel::Ref<ManagedListOf<Vector2>> uv2 = zorbel::New<ManagedListOf<Vector2>>();
    zorbel::Ref<ManagedListOf<Vector2>> uv3 = zorbel::New<ManagedListOf<Vector2>>();
    zorbel::Ref<ManagedListOf<Vector3>> normals = zorbel::New<ManagedListOf<Vector3>>();
    zorbel::Ref<ManagedListOf<Vector4>> tangents = zorbel::New<ManagedListOf<Vector4>>();
    zorbel::Ref<ManagedListOf<int32_t>> indices = zorbel::New<ManagedListOf<int32_t>>();
};

class UIVertexStreamBindingTest : public BindingTest
{
protected:
    // Splitting takes two calls: the first fills the eight channel lists, and the second needs
    // only the vertices to produce the indices.
    void Split(const zorbel::Ref<ManagedListOf<UIVertex>>& vertices, Channels& c)
    {
        CanvasRenderer_SplitUIVertexStreamsInternal(vertices.Object(), c.positions.Object(), c.colors.Object(), c.uv0.Object(), c.uv1.Object(),
            c.uv2.Object(), c.uv3.Object(), c.normals.Object(), c.tangents.Object());
        CanvasRenderer_SplitIndicesStreamsInternal(vertices.Object(), c.indices.Object());
    }
    // The reverse direction is a single call, since the indices decide which channel elements go
    // into each output vertex.
    void Create(const zorbel::Ref<ManagedListOf<UIVertex>>& vertices, Channels& c)
    {
        CanvasRenderer_CreateUIVertexStreamInternal(vertices.Object(), c.positions.Object(), c.colors.Object(), c.uv0.Object(), c.uv1.Object(),
            c.uv2.Object(), c.uv3.Object(), c.normals.Object(), c.tangents.Object(), c.indices.Object());
    }
};

TEST_F(UIVertexStreamBindingTest, SplittingGivesEveryChannelAndSequentialIndices)
{
    auto vertices = zorbel::New<ManagedListOf<UIVertex>>();
    for (int i = 0; i < 6; ++i)
    {
        // Starts from the default vertex, whose normal z and tangent w are both -1. The test
        // leaves them alone and checks that they come through the split.
        UIVertex v = UIVertex::simpleVert();
        // Each vertex gets values derived from its number, so a swapped or shifted element would
        // show up. Vertex 3, for instance, has position (3, 6, 0) and red 3.
        v.position = {float(i), 2.0f * float(i), 0.0f};
        v.uv1 = {0.5f, float(i)};
        v.color = {uint8_t(i), 0, 0, 255};
        vertices->Add(v);
    }
    Channels c;
    Split(vertices, c);
    // The counts are asserted first because the loop below reads six elements from each list.
    ASSERT_EQ(c.positions->get_Count(), 6);
    ASSERT_EQ(c.indices->get_Count(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(c.positions->get_Item(i).y, 2.0f * float(i));
        EXPECT_EQ(c.uv1->get_Item(i).y, float(i));
        EXPECT_EQ(c.colors->get_Item(i).r, uint8_t(i));
        EXPECT_EQ(c.normals->get_Item(i).z, -1.0f);
        EXPECT_EQ(c.tangents->get_Item(i).w, -1.0f);
        // The split shares no vertices: six vertices give the indices 0 to 5 in order.
        EXPECT_EQ(c.indices->get_Item(i), i);
    }
    // An empty list empties every channel; arrays long enough are kept.
    auto kept = c.positions->_items;
    Split(zorbel::New<ManagedListOf<UIVertex>>(), c);
    EXPECT_EQ(c.positions->get_Count(), 0);
    EXPECT_EQ(c.indices->get_Count(), 0);
    // The same array object must remain in place after the list is emptied, so a caller that
    // splits repeatedly into the same lists does not reallocate.
    EXPECT_EQ(c.positions->_items.Object(), kept.Object());
}

TEST_F(UIVertexStreamBindingTest, CreatingReadsEveryChannelThroughTheIndices)
{
    Channels c;
    for (int i = 0; i < 4; ++i)
    {
        c.positions->Add({float(i), 0, 0});
        c.colors->Add({255, 255, 255, 255});
        // The four UV lists are filled alike through their addresses, since they share one type.
        // Every channel must reach the highest index used below.
        for (auto* uv : {&c.uv0, &c.uv1, &c.uv2, &c.uv3})
            (*uv)->Add({float(i), 1});
        c.normals->Add({0, 0, -1});
        c.tangents->Add({1, 0, 0, -1});
    }
    // Two triangles over four corners, with corners 0 and 2 used twice. Six indices therefore
    // expand to six vertices, although each channel has only four elements.
    for (int32_t index : {0, 1, 2, 2, 3, 0})
        c.indices->Add(index);
    // A capacity of 100 leaves ample room for six vertices, so the call should fill the existing
    // array. The handle to it is kept to prove that.
    auto vertices = zorbel::New<ManagedListOf<UIVertex>>(100);
    auto array = vertices->_items;
    Create(vertices, c);
    ASSERT_EQ(vertices->get_Count(), 6);
    EXPECT_EQ(vertices->_items.Object(), array.Object());
    // Output 3 reads index 2, so its x is 2. Outputs 2 and 3 share that index and must agree in
    // every channel, and output 5 goes back to corner 0.
    EXPECT_EQ(vertices->get_Item(3).position.x, 2.0f);
    EXPECT_EQ(vertices->get_Item(3).uv2.x, vertices->get_Item(2).uv2.x);
    EXPECT_EQ(vertices->get_Item(5).position.x, 0.0f);

    // An index past a channel list (here the shortest, uv3) is refused before anything is written.
    c.uv3->RemoveAt(3);
    // The list's version changes when the list is modified, so an equal version after the
    // exception shows that the output was not touched, even briefly.
    const int32_t version = vertices->_version;
    // The indices are 0, 1, 2, 2, 3, 0, so the first 3 stands at position 4, counted from zero.
    // With uv3 down to three elements, its last valid index is 2.
    EXPECT_EQ(Raised([&] { Create(vertices, c); }),
        "ArgumentException: Index 3 at position 4 is outside the channel lists (3 elements)");
    EXPECT_EQ(vertices->_version, version);
    EXPECT_EQ(vertices->get_Count(), 6);
}
}
