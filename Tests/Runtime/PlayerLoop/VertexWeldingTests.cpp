/*
 * Checks vertex welding through its results: vertices whose position and extra data match collapse
 * into the first of them, and the index list is rewritten to the kept slots. Each test fills small
 * arrays, runs WeldVertexPositions or WeldVertices on them in place and then reads the same arrays
 * back. The remap output holds, for each old vertex, its new slot. A true result means something
 * merged, while false covers both nothing to merge and refused input, which the logged message
 * tells apart.
 */
#include "Runtime/PlayerLoop/VertexWelding.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
template<typename T>
dynamic_array<T> Array(std::initializer_list<T> values)
{
    dynamic_array<T> array(kMemDynamicArray);
    for (const T& value : values)
        array.push_back(value);
    return array;
}

template<typename T>
std::vector<T> ToVector(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Spreads each vector into three floats so that whole position arrays compare as plain vectors.
// The comparison is exact, which suits these tests because a weld moves positions without
// recomputing them.
std::vector<float> Flatten(const dynamic_array<Vector3f>& positions)
{
    std::vector<float> out;
    for (const Vector3f& p : positions)
        out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

TEST(VertexWeldingTest, DuplicatesMergeIntoTheFirstOccurrenceInOrder)
{
    dynamic_array<Vector3f> positions = Array<Vector3f>({{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {7, 8, 9}, {4, 5, 6}, {1, 2, 3}});
    dynamic_array<uint32_t> indices = Array<uint32_t>({0, 1, 2, 3, 4, 5, 5, 2, 0});
    dynamic_array<uint32_t> remap(kMemDynamicArray);

    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ(Flatten(positions), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Old vertex 3 lands in slot 2, since the duplicate at 2 takes no slot of its own and later
    // vertices close up.
    EXPECT_EQ(ToVector(remap), (std::vector<uint32_t>{0, 1, 0, 2, 1, 0}));
    // Each index is passed through the remap: the old list 0, 1, 2, 3, 4, 5, 5, 2, 0 becomes
    // remap[0], remap[1], remap[2] and so on, and its length does not change.
    EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{0, 1, 0, 2, 1, 0, 0, 0, 0}));
}

TEST(VertexWeldingTest, NegativeZeroMergesWithPositiveZero)
{
    // The two zeros compare equal but differ in their sign bit, so a hash or comparison of the raw
    // bits would keep both vertices.
    dynamic_array<Vector3f> positions = Array<Vector3f>({{0.0f, 0, 0}, {-0.0f, 0, 0}});
    dynamic_array<uint32_t> indices = Array<uint32_t>({0, 1});
    dynamic_array<uint32_t> remap(kMemDynamicArray);

    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{0, 0}));
}

TEST(VertexWeldingTest, UniqueOrEmptyInputIsLeftAloneWithAnIdentityRemap)
{
    for (size_t count : {0u, 1u, 5u})
    {
        SCOPED_TRACE(count);
        dynamic_array<Vector3f> positions(kMemDynamicArray);
        dynamic_array<uint32_t> indices(kMemDynamicArray);
        for (size_t i = 0; i < count; ++i)
        {
            positions.push_back(Vector3f(static_cast<float>(i), 0, 0));
            // Indices run downwards, 4, 3, 2, 1, 0 for five vertices, so that they differ from the
            // identity remap and a mix-up of the two arrays would show.
            indices.push_back(static_cast<uint32_t>(count - 1 - i));
        }
        std::vector<float> positionsBefore = Flatten(positions);
        std::vector<uint32_t> indicesBefore = ToVector(indices);
        dynamic_array<uint32_t> remap(kMemDynamicArray);

        EXPECT_FALSE(WeldVertexPositions(positions, indices, remap));
        EXPECT_EQ(Flatten(positions), positionsBefore);
        EXPECT_EQ(ToVector(indices), indicesBefore);
        // Even with nothing to merge the remap must be filled. The size is asserted because the
        // loop below reads that many entries.
        ASSERT_EQ(remap.size(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(remap[i], i);
    }
}

TEST(VertexWeldingTest, ExtraDataMustMatchWithinToleranceAndBitwiseForIntegers)
{
    const Vector3f p(1, 1, 1);
    struct Case
    {
        const char* name;
        BoneWeights4 second;
        bool merges;
    };
    const BoneWeights4 first{{0.5f, 0.25f, 0.25f, 0}, {1, 2, 3, 0}};
    // The position is the same in every row, so only the extra data decides. The weight tolerance
    // is bracketed from both sides: a difference of 5e-7 still merges and 1e-5 does not. Integers
    // get no tolerance, so 3 against 4 keeps both vertices.
    const Case cases[] = {
        {"equal", first, true},
        {"weight within tolerance", {{0.5f + 5e-7f, 0.25f, 0.25f, 0}, {1, 2, 3, 0}}, true},
        {"weight beyond tolerance", {{0.5f + 1e-5f, 0.25f, 0.25f, 0}, {1, 2, 3, 0}}, false},
        {"different integer", {{0.5f, 0.25f, 0.25f, 0}, {1, 2, 4, 0}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Vector3f> positions = Array<Vector3f>({p, p});
        dynamic_array<BoneWeights4> extra = Array<BoneWeights4>({first, c.second});
        dynamic_array<uint32_t> indices = Array<uint32_t>({0, 1});
        dynamic_array<uint32_t> remap(kMemDynamicArray);

        EXPECT_EQ(WeldVertices(positions, extra, indices, remap), c.merges);
        EXPECT_EQ(positions.size(), c.merges ? 1u : 2u);
        EXPECT_EQ(extra.size(), c.merges ? 1u : 2u);
        EXPECT_EQ(indices[1], c.merges ? 0u : 1u);
    }
}

TEST(VertexWeldingTest, KeptExtraDataFollowsItsVertex)
{
    dynamic_array<Vector3f> positions = Array<Vector3f>({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    BoneWeights4 a{{1, 0, 0, 0}, {0, 0, 0, 0}};
    // The 7 marks this entry, so it can be recognised after moving from slot 2 to slot 1 along
    // with its position.
    BoneWeights4 c{{0, 1, 0, 0}, {7, 0, 0, 0}};
    dynamic_array<BoneWeights4> extra = Array<BoneWeights4>({a, a, c});
    dynamic_array<uint32_t> indices = Array<uint32_t>({2, 1, 0});
    dynamic_array<uint32_t> remap(kMemDynamicArray);

    ASSERT_TRUE(WeldVertices(positions, extra, indices, remap));
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[1].boneIndex[0], 7);
    // The remap is 0, 0, 1 here, so the indices 2, 1, 0 turn into 1, 0, 0.
    EXPECT_EQ(ToVector(indices), (std::vector<uint32_t>{1, 0, 0}));
}

TEST(VertexWeldingTest, MismatchedInputIsRefusedUnchanged)
{
    struct Case
    {
        const char* name;
        size_t extraCount;
        uint32_t badIndex;
        const char* message;
    };
    // Each row triggers one message. With two vertices, index 2 is the first value out of range;
    // that row passes no extra data at all and must still be told about the index, not about the
    // length.
    const Case cases[] = {
        {"short extra data", 1, 0, "WeldVertices: the extra data does not have one entry per vertex."},
        {"index past the end", 0, 2, "WeldVertices: a vertex index is out of range."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two positions are equal and would otherwise be candidates for merging, so a size of
        // 2 afterwards shows that the refusal left them alone.
        dynamic_array<Vector3f> positions = Array<Vector3f>({{0, 0, 0}, {0, 0, 0}});
        dynamic_array<BoneWeights4> extra(kMemDynamicArray);
        for (size_t i = 0; i < c.extraCount; ++i)
            extra.push_back(BoneWeights4{});
        dynamic_array<uint32_t> indices = Array<uint32_t>({0, c.badIndex});
        dynamic_array<uint32_t> remap(kMemDynamicArray);

        orvan::test::LogCapture log;
        EXPECT_FALSE(WeldVertices(positions, extra, indices, remap));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(positions.size(), 2u);
        EXPECT_EQ(indices[1], c.badIndex);
    }
}
}
