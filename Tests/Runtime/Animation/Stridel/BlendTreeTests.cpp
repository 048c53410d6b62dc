// Blend-tree weights: the five algorithms on small layouts with hand-computed weights, the tree walk with its leaf
// records, ordinals and timing factor, damaged child indices, no allocation while evaluating, and the release of
// a tree built at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Stridel/BlendTree.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// The ids must stay consecutive from kParamX: Parameters registers kParamX + i for i from 0 to 4,
// and Set subtracts kParamX to find the slot. kParamB, 104, is slot 3.
constexpr uint32_t kParamX = 101;
constexpr uint32_t kParamY = 102;
constexpr uint32_t kParamA = 103;
constexpr uint32_t kParamB = 104;
constexpr uint32_t kParamC = 105;

// A node with its data blocks in the same allocation, as the run-time builder lays them out.
struct NodeBlock
{
    // The node comes first, so its address is also that of the block. Build stores only this
    // address in the tree.
    BlendTreeNodeConstant node;
    // A parent points at the one block of these three that matches its type; a leaf points at none
    // of them. The rest stay default-constructed.
    Blend1dDataConstant blend1d;
    Blend2dDataConstant blend2d;
    BlendDirectDataConstant direct;
};

// Builds trees from the heap so that DestroyBlendTreeConstant frees exactly what was made.
class TreeBuilder
{
public:
    // The allocator is held by reference and must be the one later given to
    // DestroyBlendTreeConstant.
    explicit TreeBuilder(RuntimeBaseAllocator& alloc) : m_Alloc(alloc) {}

    // The returned number is the order of insertion, not the final node index: Build mirrors it. A
    // leaf keeps the default blend type and has no children.
    uint32_t Leaf(uint32_t clip, float duration = 1.0f, float cycleOffset = 0.0f)
    {
        NodeBlock* block = NewNode();
        block->node.m_ClipID = clip;
        block->node.m_Duration = duration;
        block->node.m_CycleOffset = cycleOffset;
        return Add(block);
    }
    // Threshold i belongs to children[i], so both lists need the same length and order. The data
    // block takes its count from the thresholds, the node takes its own from the children.
    uint32_t Blend1D(uint32_t parameter, std::vector<float> thresholds, std::vector<uint32_t> children)
    {
        NodeBlock* block = NewNode();
        block->node.m_BlendType = kBlend1D;
        block->node.m_BlendEventID = parameter;
        block->blend1d.m_ChildCount = static_cast<uint32_t>(thresholds.size());
        block->blend1d.m_ChildThresholdArray = Copy(thresholds);
        block->node.m_Blend1dData = &block->blend1d;
        return Add(block, children);
    }
    // Each child has its own parameter: parameters[i] gives the weight of children[i]. That is why
    // the node's m_BlendEventID is left alone here.
    uint32_t Direct(std::vector<uint32_t> parameters, bool normalized, std::vector<uint32_t> children)
    {
        NodeBlock* block = NewNode();
        block->node.m_BlendType = kBlendDirect;
        block->direct.m_ChildCount = static_cast<uint32_t>(parameters.size());
        block->direct.m_ChildBlendEventIDArray = Copy(parameters);
        block->direct.m_NormalizedBlendValues = normalized;
        block->node.m_BlendDirectData = &block->direct;
        return Add(block, children);
    }
    // Pair (i, j) at i + j × n: for the cartesian form the vector from i to j and its inverse squared length; for
    // the directional forms the signed angle from i to j and the magnitude step, with an inverse average of 1.
    uint32_t Blend2D(uint32_t type, std::vector<Vector2> positions, std::vector<uint32_t> children)
    {
        NodeBlock* block = NewNode();
        block->node.m_BlendType = type;
        // The inputs are fixed to X and Y, so a test steers any 2D tree through kParamX and
        // kParamY.
        block->node.m_BlendEventID = kParamX;
        block->node.m_BlendEventYID = kParamY;
        const size_t n = positions.size();
        std::vector<float> magnitudes(n), inverse(n * n, 0.0f);
        std::vector<Vector2> pairs(n * n);
        for (size_t i = 0; i < n; ++i)
            magnitudes[i] = std::hypot(positions[i].x, positions[i].y);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
            {
                const Vector2& a = positions[i];
                const Vector2& b = positions[j];
                if (type == kBlend2DFreeformCartesian)
                {
                    // With n = 3, a = {0, 0} at i = 0 and b = {1, 0} at j = 1, slot 3 gets {1, 0};
                    // the opposite pair, slot 1, gets {-1, 0}. Swapping i and j in the index would
                    // turn every vector round.
                    pairs[i + j * n] = {b.x - a.x, b.y - a.y};
                    const float lengthSq = pairs[i + j * n].x * pairs[i + j * n].x + pairs[i + j * n].y * pairs[i + j * n].y;
                    // A child paired with itself, or with another at the same position, has length
                    // 0. It gets 0 instead of a division by zero.
                    inverse[i + j * n] = lengthSq > 0.0f ? 1.0f / lengthSq : 0.0f;
                }
                else
                {
                    // Cross product over dot product gives the angle with its sign: from {1, 0} to
                    // {0, 1} it is atan2(1, 0), a quarter turn, and from {0, 1} to {1, 0} it is
                    // minus a quarter turn. The simple directional type takes this branch too.
                    const float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                    pairs[i + j * n] = {angle, magnitudes[j] - magnitudes[i]};
                    // 1 is the exact inverse average for children at distance 1 from the origin,
                    // such as the ring in the freeform test. A layout with other radii would need
                    // it computed from the two magnitudes.
                    inverse[i + j * n] = 1.0f;
                }
            }
        Blend2dDataConstant& data = block->blend2d;
        // Per-child arrays hold n entries and pair arrays n × n, so five children make 25 pairs.
        data.m_ChildCount = data.m_ChildMagnitudeCount = data.m_ChildNeighborListCount = static_cast<uint32_t>(n);
        data.m_ChildPairVectorCount = data.m_ChildPairAvgMagInvCount = static_cast<uint32_t>(n * n);
        data.m_ChildPositionArray = Copy(positions);
        data.m_ChildMagnitudeArray = Copy(magnitudes);
        data.m_ChildPairVectorArray = Copy(pairs);
        data.m_ChildPairAvgMagInvArray = Copy(inverse);
        std::vector<MotionNeighborList> lists(n);
        // The lists are copied while still empty and filled in place below, so each neighbour
        // array is assigned to a list that no longer moves.
        MotionNeighborList* stored = Copy(lists);
        for (size_t i = 0; i < n; ++i)
        {
            // Every other child counts as a neighbour, so no pair is left out: of four children,
            // child 1 lists 0, 2 and 3. A single child gets count 0 and a null array.
            std::vector<uint32_t> others;
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(static_cast<uint32_t>(j));
            stored[i].m_Count = static_cast<uint32_t>(others.size());
            stored[i].m_NeighborArray = Copy(others);
        }
        data.m_ChildNeighborListArray = stored;
        block->node.m_Blend2dData = &block->blend2d;
        return Add(block, children);
    }

    // Node 0 is the last one added (the root is built after its children); the array is put in root-first order.
    BlendTreeConstant* Build()
    {
        // Raw memory from the allocator, so the constructor is run by hand on the next line. The
        // tree, the pointer array and each node are separate allocations.
        auto* tree = static_cast<BlendTreeConstant*>(m_Alloc.Allocate(sizeof(BlendTreeConstant), 8));
        new (tree) BlendTreeConstant();
        const uint32_t n = static_cast<uint32_t>(m_Nodes.size());
        tree->m_NodeCount = n;
        auto* array = static_cast<OffsetPtr<BlendTreeNodeConstant>*>(m_Alloc.Allocate(sizeof(OffsetPtr<BlendTreeNodeConstant>) * n, 8));
        for (uint32_t i = 0; i < n; ++i)
        {
            new (&array[i]) OffsetPtr<BlendTreeNodeConstant>();
            // The order is mirrored: of five nodes, number 4, the root, lands at 0 and number 0 at
            // 4. The root therefore has to be added last.
            array[i] = &m_Nodes[n - 1 - i]->node;
            BlendTreeNodeConstant& node = array[i].Get()[0];
            // Child indices go through the same mirror. A child was added before its parent and
            // had the smaller number, so it now has the larger one, as the tree walk requires. The
            // nodes are changed in place, so a second Build on the same builder would mirror the
            // indices back.
            for (uint32_t k = 0; k < node.m_ChildCount; ++k)
                node.m_ChildIndices[k] = n - 1 - node.m_ChildIndices[k];
        }
        tree->m_NodeArray = array;
        return tree;
    }

private:
    // Copies a list into memory from the tree's allocator, since the vectors passed in die with
    // the call. An empty list gives null without allocating, which is what a leaf gets for its
    // child indices.
    template<class T>
    T* Copy(const std::vector<T>& items)
    {
        if (items.empty())
            return nullptr;
        auto* copy = static_cast<T*>(m_Alloc.Allocate(sizeof(T) * items.size(), 8));
        // Each element is constructed first and then overwritten byte for byte, so T must be a
        // type that survives a plain memory copy.
        for (size_t i = 0; i < items.size(); ++i)
            new (&copy[i]) T(), std::memcpy(static_cast<void*>(&copy[i]), &items[i], sizeof(T));
        return copy;
    }
    // The parentheses matter: fields that a builder method does not set start from their defaults,
    // not from whatever the heap held.
    NodeBlock* NewNode() { return new (m_Alloc.Allocate(sizeof(NodeBlock), 8)) NodeBlock(); }
    // Children must have been added already, because their numbers are what the caller passes. The
    // number returned is the position in m_Nodes before Build reverses it.
    uint32_t Add(NodeBlock* block, const std::vector<uint32_t>& children = {})
    {
        block->node.m_ChildCount = static_cast<uint32_t>(children.size());
        block->node.m_ChildIndices = Copy(children);
        m_Nodes.push_back(block);
        return static_cast<uint32_t>(m_Nodes.size() - 1);
    }

    RuntimeBaseAllocator& m_Alloc;
    // Kept in order of insertion for Build. The vector does not own the blocks: they are released
    // with the tree.
    std::vector<NodeBlock*> m_Nodes;
};

// The animator's float parameters X, Y, A, B, C.
class Parameters
{
public:
    Parameters()
    {
        // Each record ties an id to its type and to its slot in m_Floats. All five are added
        // before data() is taken below, since a later push_back could move the storage and leave
        // m_ValueArray dangling.
        for (uint32_t i = 0; i < 5; ++i)
            m_Records.push_back({kParamX + i, kFloatType, i});
        m_Constant.m_Count = 5;
        m_Constant.m_ValueArray = m_Records.data();
        m_Values.m_FloatCount = 5;
        m_Values.m_FloatValues = m_Floats;
        parameters.m_Constant = &m_Constant;
        parameters.m_Values = &m_Values;
    }
    // The public member points at this object's own records and floats, so a copy would go on
    // reading the original's values.
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;
    // There is no range check: the id has to be one of the five constants above.
    void Set(uint32_t id, float value) { m_Floats[id - kParamX] = value; }

    BlendTreeParameters parameters;

private:
    std::vector<ValueConstant> m_Records;
    ValueArrayConstant m_Constant;
    ValueArray m_Values;
    // Zeroed, so a parameter that a test never sets reads as 0.
    float m_Floats[5] = {};
};

// Gives each test its own heap, parameters and clip table. WeightsByClip runs a whole evaluation
// with temporary buffers and leaves the timing factor in a member, since it returns the weights.
class BlendTreeTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }

    // The leaf weights by clip after one evaluation.
    std::vector<float> WeightsByClip(BlendTreeConstant* tree, uint32_t clips)
    {
        // Room for 8 leaves, and 8 for the scratch. The largest tree evaluated through this helper
        // has five leaves and a root.
        BlendTreeLeafOutput* output = CreateBlendTreeLeafOutput(8, heap);
        BlendTreeScratch* scratch = CreateBlendTreeScratch(8, heap);
        ComputeBlendTreeWeights(tree, params.parameters, *output, *scratch, clipTable);
        // A clip without a recorded leaf keeps 0, and leaves that share a clip are added up. Clip
        // numbers index this vector unchecked, so they must be below the count passed in.
        std::vector<float> weights(clips, 0.0f);
        // The records end at clip index -1 or at the capacity. The capacity is tested first,
        // because a full output has no end mark to stop at.
        for (uint32_t i = 0; i < output->m_Capacity && output->m_Leaves[i].m_ClipIndex != -1; ++i)
            weights[static_cast<size_t>(output->m_Leaves[i].m_ClipIndex)] += output->m_Leaves[i].m_Weight;
        // Overwritten by every call, so a test has to read it before evaluating again.
        timing = output->m_TimingFactor;
        DestroyBlendTreeLeafOutput(output, heap);
        DestroyBlendTreeScratch(scratch, heap);
        return weights;
    }

    memory::HeapAllocator heap{kMemAnimation};
    Parameters params;
    BlendTreeClipTable clipTable;
    float timing = 0.0f;
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // A size mismatch leaves this helper before the loop can read past the shorter list; the
    // calling test carries on. The tolerance below absorbs rounding in quotients such as 0.8 /
    // 1.4.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " child " << i;
}

TEST_F(BlendTreeTest, OneDimensionalWeightsInterpolateBetweenNeighbouringThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    };
    // Below the first or above the last threshold the end child takes everything. At x = 2 between
    // 1 and 3 the shares are (3 - 2) / 2 and (2 - 1) / 2, and on a threshold its child gets the
    // full weight.
    const Case cases[] = {
        {{0.0f, 1.0f}, 0.25f, {0.75f, 0.25f}},
        {{0.0f, 1.0f}, -5.0f, {1.0f, 0.0f}},
        {{0.0f, 1.0f}, 5.0f, {0.0f, 1.0f}},
        {{0.0f, 1.0f, 3.0f}, 2.0f, {0.0f, 0.5f, 0.5f}},
        {{-1.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Blend1dDataConstant data;
        data.m_ChildCount = static_cast<uint32_t>(c.thresholds.size());
        data.m_ChildThresholdArray = const_cast<float*>(c.thresholds.data());
        // No expected weight is -1, so an entry the function failed to write would show up.
        std::vector<float> weights(c.thresholds.size(), -1.0f);
        ComputeBlend1DWeights(data, c.x, weights.data());
        ExpectWeights(weights, c.expected, "1D");
    }
}

TEST_F(BlendTreeTest, SimpleDirectionalWeightsAndTheirDegenerateLayouts)
{
    struct Case
    {
        const char* what;
        std::vector<Vector2> positions;
        Vector2 input;
        std::vector<float> expected;
    };
    // The inputs split by hand: {0.5, 0.5} is half of {1, 0} plus half of {0, 1}, leaving the
    // centre nothing. {2, 2} would need 2 + 2, scaled down to 0.5 each. With no centre, an input
    // at rest is shared equally, and two centres give no weights at all.
    const Case cases[] = {
        {"centre and input at rest", {{1, 0}, {0, 0}, {0, 1}}, {0, 0}, {0, 1, 0}},
        {"no centre and input at rest", {{1, 0}, {0, 1}}, {0, 0}, {0.5f, 0.5f}},
        {"halfway to the right", {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0.5f, 0}, {0.5f, 0.5f, 0, 0, 0}},
        {"between two directions", {{0, 0}, {1, 0}, {0, 1}}, {0.5f, 0.5f}, {0, 0.5f, 0.5f}},
        {"beyond the outer ring", {{0, 0}, {1, 0}, {0, 1}}, {2, 2}, {0, 0.5f, 0.5f}},
        {"two centres", {{0, 0}, {0, 0}, {1, 0}}, {1, 0}, {0, 0, 0}},
        // Opposite children bracket the input with no triangle between them: the pair shares the weight.
        {"opposite pair", {{1, 0}, {-1, 0}}, {0, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // Leaf i plays clip i, so the weights by clip are also the weights by child and can be
        // compared with the table directly.
        TreeBuilder builder(heap);
        std::vector<uint32_t> leaves;
        for (uint32_t i = 0; i < c.positions.size(); ++i)
            leaves.push_back(builder.Leaf(i));
        builder.Blend2D(kBlend2DSimpleDirectional, c.positions, leaves);
        BlendTreeConstant* tree = builder.Build();
        params.Set(kParamX, c.input.x);
        params.Set(kParamY, c.input.y);
        ExpectWeights(WeightsByClip(tree, static_cast<uint32_t>(c.positions.size())), c.expected, c.what);
        DestroyBlendTreeConstant(tree, heap);
    }
}

TEST_F(BlendTreeTest, FreeformWeightsPeakAtTheirChildAndShareBetweenNeighbours)
{
    const std::vector<Vector2> ring = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2> triangle = {{0, 0}, {1, 0}, {0, 1}};
    // Puts the input at distance 1, the radius of the ring, so only the angle decides: 45 of the
    // 90 degrees to either child leave 0.5 for each.
    const float diagonal = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        uint32_t type;
        const std::vector<Vector2>* positions;
        Vector2 input;
        std::vector<float> expected;
    };
    // For the halfway case, the input {0.5, 0} lies 0.5 along the unit vector between children 0
    // and 1, so each keeps 1 - 0.5. Seen from child 2 it lies the full way towards child 0, which
    // leaves 1 - 1 = 0.
    const Case cases[] = {
        {"directional on a child", kBlend2DFreeformDirectional, &ring, {0, 1}, {0, 1, 0, 0}},
        {"directional between two", kBlend2DFreeformDirectional, &ring, {diagonal, diagonal}, {0.5f, 0.5f, 0, 0}},
        {"cartesian on a child", kBlend2DFreeformCartesian, &triangle, {1, 0}, {0, 1, 0}},
        {"cartesian halfway", kBlend2DFreeformCartesian, &triangle, {0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        TreeBuilder builder(heap);
        std::vector<uint32_t> leaves;
        for (uint32_t i = 0; i < c.positions->size(); ++i)
            leaves.push_back(builder.Leaf(i));
        builder.Blend2D(c.type, *c.positions, leaves);
        BlendTreeConstant* tree = builder.Build();
        params.Set(kParamX, c.input.x);
        params.Set(kParamY, c.input.y);
        ExpectWeights(WeightsByClip(tree, static_cast<uint32_t>(c.positions->size())), c.expected, c.what);
        DestroyBlendTreeConstant(tree, heap);
    }
}

TEST_F(BlendTreeTest, DirectWeightsAreTheParametersNormalisedOnRequest)
{
    struct Case
    {
        std::vector<float> values;
        bool normalized;
        std::vector<float> expected;
    };
    // The first total is 1.4, and 0.8 / 1.4 = 0.5714286. The last total, 0.6, is under 1 and stays
    // unscaled although normalising is requested. The total with the negative value is -0.5 + 0.9
    // + 0.9 = 1.3.
    const Case cases[] = {
        {{0.8f, 0.6f, 0.0f}, true, {0.5714286f, 0.4285714f, 0.0f}},
        {{0.8f, 0.6f, 0.0f}, false, {0.8f, 0.6f, 0.0f}},
        // A negative value gives its child nothing but still lowers the total.
        {{-0.5f, 0.9f, 0.9f}, true, {0.0f, 0.9f / 1.3f, 0.9f / 1.3f}},
        {{0.3f, 0.2f, 0.1f}, true, {0.3f, 0.2f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        const uint32_t ids[] = {kParamA, kParamB, kParamC};
        for (int i = 0; i < 3; ++i)
            params.Set(ids[i], c.values[static_cast<size_t>(i)]);
        BlendDirectDataConstant data;
        const uint32_t eventIDs[] = {kParamA, kParamB, kParamC};
        data.m_ChildCount = 3;
        data.m_ChildBlendEventIDArray = const_cast<uint32_t*>(eventIDs);
        data.m_NormalizedBlendValues = c.normalized;
        std::vector<float> weights(3, -1.0f);
        // Called without a tree: the data block and the parameters are all it needs.
        ComputeBlendDirectWeights(data, params.parameters, weights.data());
        ExpectWeights(weights, c.expected, "direct");
    }
    // A child without parameter, or with one the animator does not have, gets 0.
    BlendDirectDataConstant missing;
    // The registered ids run from 101 to 105, so 999 finds no record. The weights start at -1 to
    // show that 0 is really written.
    const uint32_t unknown[] = {kNoBlendTreeID, 999};
    missing.m_ChildCount = 2;
    missing.m_ChildBlendEventIDArray = const_cast<uint32_t*>(unknown);
    float weights[2] = {-1.0f, -1.0f};
    ComputeBlendDirectWeights(missing, params.parameters, weights);
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
}

TEST_F(BlendTreeTest, TheTreeWalkRecordsWeightedLeavesWithOrdinalsAndTheTimingFactor)
{
    // Root 1D over a leaf and a nested 1D of two leaves.
    TreeBuilder builder(heap);
    // The builder lays nodes out in reverse: root, nested, a, b, c.
    const uint32_t c = builder.Leaf(2);
    // The duration of 0 is deliberate: the second evaluation below checks how it is recorded.
    const uint32_t b = builder.Leaf(1, 0.0f);
    const uint32_t a = builder.Leaf(0, 2.0f, 0.25f);
    const uint32_t nested = builder.Blend1D(kParamY, {0.0f, 1.0f}, {b, c});
    builder.Blend1D(kParamX, {0.0f, 1.0f}, {a, nested});
    BlendTreeConstant* tree = builder.Build();
    // The count goes by the structure of the tree alone; no parameter has been set yet.
    EXPECT_EQ(CountBlendTreeLeaves(tree), 3u);
    // Indexed by clip, so a lasts 1, b 2 and c 4.
    const float lengths[] = {1.0f, 2.0f, 4.0f};
    clipTable = {3, lengths};

    // X = 1 gives everything to the nested node, and Y = 1 passes it all on to c.
    params.Set(kParamX, 1.0f);
    params.Set(kParamY, 1.0f);
    // One more record than there are leaves, so the end mark always has a place. The scratch is
    // sized for the five nodes.
    BlendTreeLeafOutput* output = CreateBlendTreeLeafOutput(4, heap);
    BlendTreeScratch* scratch = CreateBlendTreeScratch(5, heap);
    ComputeBlendTreeWeights(tree, params.parameters, *output, *scratch, clipTable);
    // Only the last leaf is weighted; its ordinal still counts the two before it.
    EXPECT_EQ(output->m_Leaves[0].m_ClipIndex, 2);
    EXPECT_EQ(output->m_Leaves[0].m_LeafOrdinal, 2);
    EXPECT_EQ(output->m_Leaves[1].m_ClipIndex, -1);
    // c alone counts: length 4 × duration 1 × weight 1.
    EXPECT_FLOAT_EQ(output->m_TimingFactor, 4.0f);

    params.Set(kParamX, 0.5f);
    params.Set(kParamY, 0.0f);
    // The same output and scratch are used again, so nothing of the first evaluation may survive
    // in the records or the timing.
    ComputeBlendTreeWeights(tree, params.parameters, *output, *scratch, clipTable);
    EXPECT_EQ(output->m_Leaves[0].m_ClipIndex, 0);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_InverseDuration, 0.5f);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_CycleOffset, 0.25f);
    EXPECT_EQ(output->m_Leaves[1].m_ClipIndex, 1);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_Weight, 0.5f);
    // Only the recorded inverse treats 0 as 1. The timing factor below still multiplies by the
    // stored duration of 0, so b adds nothing to it.
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_InverseDuration, 1.0f) << "a zero duration counts as 1";
    EXPECT_EQ(output->m_Leaves[1].m_LeafOrdinal, 1);
    // |1 × 2| × 0.5 + |2 × 0| × 0.5.
    EXPECT_FLOAT_EQ(output->m_TimingFactor, 1.0f);
    DestroyBlendTreeLeafOutput(output, heap);
    DestroyBlendTreeScratch(scratch, heap);
    DestroyBlendTreeConstant(tree, heap);
}

TEST_F(BlendTreeTest, UnweightedLeavesGiveTimingOneAndPartialWeightsScaleIt)
{
    TreeBuilder builder(heap);
    const uint32_t a = builder.Leaf(0);
    const uint32_t b = builder.Leaf(1);
    // Not normalised, so the weights can add up to less than 1, which the timing factor has to
    // make up for.
    builder.Direct({kParamA, kParamB}, false, {a, b});
    BlendTreeConstant* tree = builder.Build();
    const float lengths[] = {2.0f, 4.0f};
    clipTable = {2, lengths};
    params.Set(kParamA, 0.0f);
    params.Set(kParamB, 0.0f);
    EXPECT_EQ(WeightsByClip(tree, 2), (std::vector<float>{0.0f, 0.0f}));
    // With a total weight of 0 there is nothing to divide by, so the factor falls back to 1.
    EXPECT_EQ(timing, 1.0f);
    params.Set(kParamA, 0.3f);
    params.Set(kParamB, 0.2f);
    WeightsByClip(tree, 2);
    // (2 × 0.3 + 4 × 0.2) / 0.5.
    EXPECT_FLOAT_EQ(timing, 2.8f);
    DestroyBlendTreeConstant(tree, heap);
    // A null tree yields no leaves. The factor was 2.8 before this call, so the 1 checked next was
    // newly written.
    EXPECT_EQ(WeightsByClip(nullptr, 0), std::vector<float>{});
    EXPECT_EQ(timing, 1.0f);
}

TEST_F(BlendTreeTest, ChildIndicesOutsideTheTreeOrBeforeTheirParentAreSkipped)
{
    TreeBuilder builder(heap);
    const uint32_t a = builder.Leaf(0);
    const uint32_t b = builder.Leaf(1);
    builder.Direct({kParamA, kParamB}, false, {a, b});
    BlendTreeConstant* tree = builder.Build();
    BlendTreeNodeConstant* root = tree->m_NodeArray[0].Get();
    // The root is made its own child. Following this index would never end, so a child must come
    // after its parent.
    root->m_ChildIndices[0] = 0;
    // The tree has three nodes, so 40 is far outside the array.
    root->m_ChildIndices[1] = 40;
    // Both children have full weight, so the zeros below can come only from the skipped indices.
    params.Set(kParamA, 1.0f);
    params.Set(kParamB, 1.0f);
    EXPECT_EQ(WeightsByClip(tree, 2), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(CountBlendTreeLeaves(tree), 0u);
    DestroyBlendTreeConstant(tree, heap);
}

TEST_F(BlendTreeTest, EvaluatingAllocatesNothingAndATreeIsFreedWhole)
{
    // Started before the builder, so that every block of the tree, its arrays and the two buffers
    // is counted.
    orvan::test::AllocationCounter lifetime;
    TreeBuilder builder(heap);
    std::vector<uint32_t> leaves;
    for (uint32_t i = 0; i < 4; ++i)
        leaves.push_back(builder.Leaf(i));
    builder.Blend2D(kBlend2DFreeformDirectional, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, leaves);
    BlendTreeConstant* tree = builder.Build();
    // Exactly as many records as leaves, which leaves no spare entry for an end mark.
    BlendTreeLeafOutput* output = CreateBlendTreeLeafOutput(4, heap);
    BlendTreeScratch* scratch = CreateBlendTreeScratch(5, heap);
    params.Set(kParamX, 0.3f);
    // The input lies on none of the children, so the evaluation has to work out shares instead of
    // hitting one child exactly.
    params.Set(kParamY, -0.7f);
    {
        // A counter of its own around the evaluation, because the buffers above are allocated on
        // purpose beforehand.
        orvan::test::AllocationCounter counter;
        ComputeBlendTreeWeights(tree, params.parameters, *output, *scratch, clipTable);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    DestroyBlendTreeLeafOutput(output, heap);
    DestroyBlendTreeScratch(scratch, heap);
    DestroyBlendTreeConstant(tree, heap);
    // Null is accepted and does nothing.
    DestroyBlendTreeConstant(nullptr, heap);
    // Reaches 0 only if the release also finds the nested allocations: child indices, positions,
    // pair tables and each neighbour list.
    EXPECT_EQ(lifetime.LiveBlocks(kMemAnimation), 0);
}
}
