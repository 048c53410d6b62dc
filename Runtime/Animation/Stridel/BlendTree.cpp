/*
 * Turns a blend tree and its float parameters into a list of weighted clips.
 * ComputeBlendTreeWeights walks the node array once from the root, gives each child its parent's
 * weight times its own share, and writes a leaf record for clip nodes that end up above 0. One
 * pass is enough because children sit after their parents; links pointing backwards are ignored.
 * The shares come from one function per blend type and pass through the scratch arrays, which are
 * overwritten node by node, so one scratch can serve just one evaluation at a time.
 */
#include "Runtime/Animation/Stridel/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Stridel/StridelRecords.h"

namespace stridel
{
namespace
{
constexpr float kNoBestDot = -100000.0f;
// Below this the two children bracketing a simple directional input are taken as opposite.
constexpr float kOppositePairEpsilon = 1e-6f;
constexpr float kBlendPi = 3.14159265358979f;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// An exact test: a child merely close to the centre still counts as having a direction.
bool IsOrigin(const Vector2& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float Length(const Vector2& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// The float parameter with the identifier, or false when the constant has none.
bool ReadParameter(const BlendTreeParameters& parameters, uint32_t id, float& value)
{
    if (parameters.m_Constant == nullptr || parameters.m_Values == nullptr || id == kNoBlendTreeID)
        return false;
    // The lookup takes two steps: the identifier gives a position in the constant, and the entry
    // there gives the index among the floats. On failure value is left untouched.
    const int32_t position = FindValueIndex(parameters.m_Constant, id);
    if (position < 0)
        return false;
    const uint32_t index = parameters.m_Constant->m_ValueArray[static_cast<size_t>(position)].m_Index;
    if (index >= parameters.m_Values->m_FloatCount)
        return false;
    value = parameters.m_Values->m_FloatValues[index];
    return true;
}

// The pair tables are n by n, so a node with 4 children needs 16 entries in each. The freeform
// functions index them without checks and would read past a shorter table.
bool Has2dData(const Blend2dDataConstant* data, uint32_t n)
{
    return data != nullptr && data->m_ChildCount >= n && data->m_ChildMagnitudeCount >= n && data->m_ChildPairVectorCount >= n * n &&
           data->m_ChildPairAvgMagInvCount >= n * n && data->m_ChildNeighborListCount >= n;
}

// The weight of child i bounded by its pair weight towards each existing neighbour: the smallest of them, or 0
// once one blocks (below 0, or at 0 too when blockAtZero). A pair that bounds nothing answers +infinity.
template<class PairWeight>
float BoundByNeighbors(const Blend2dDataConstant& data, uint32_t i, float weight, bool blockAtZero, PairWeight&& pairWeightTowards)
{
    const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
    for (uint32_t k = 0; k < list.m_Count; ++k)
    {
        const uint32_t j = list.m_NeighborArray[k];
        // A neighbour index outside the children is skipped, as the pair tables have no entry for
        // it.
        if (j >= data.m_ChildCount)
            continue;
        const float pairWeight = pairWeightTowards(j);
        if (pairWeight < 0.0f || (blockAtZero && pairWeight == 0.0f))
            return 0.0f;
        weight = std::min(weight, pairWeight);
    }
    return weight;
}

// Scales the weights to a sum of 1: 0.6 and 0.2 become 0.75 and 0.25. If every child was blocked
// they share evenly, so the node still hands out its full weight.
void NormalizeOrSpread(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(n);
}

// The recursion ends because it descends only to higher indices. A leaf listed under two parents
// is counted once for each.
uint32_t CountLeavesBelow(const BlendTreeConstant& tree, uint32_t node)
{
    const BlendTreeNodeConstant* constant = tree.m_NodeArray[node].Get();
    if (constant == nullptr)
        return 0;
    if (constant->m_ClipID != kNoBlendTreeID)
        return 1;
    uint32_t count = 0;
    for (uint32_t k = 0; k < constant->m_ChildCount; ++k)
    {
        const uint32_t child = constant->m_ChildIndices[k];
        if (child > node && child < tree.m_NodeCount)
            count += CountLeavesBelow(tree, child);
    }
    return count;
}

// The child weights of a blend node into weights; false when the node's data or parameters are missing.
bool ComputeNodeChildWeights(const BlendTreeNodeConstant& node, const BlendTreeParameters& parameters, BlendTreeScratch& scratch)
{
    // The data's own child count has to equal this one: the weight functions write as many entries
    // as the data has, while the caller checked the scratch against the node's count.
    const uint32_t n = node.m_ChildCount;
    float x = 0.0f, y = 0.0f;
    switch (node.m_BlendType)
    {
        case kBlend1D:
            if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildCount != n || !ReadParameter(parameters, node.m_BlendEventID, x))
                return false;
            ComputeBlend1DWeights(*node.m_Blend1dData, x, scratch.m_ChildWeights);
            return true;
        case kBlend2DSimpleDirectional:
        case kBlend2DFreeformDirectional:
        case kBlend2DFreeformCartesian:
            if (!Has2dData(node.m_Blend2dData.Get(), n) || node.m_Blend2dData->m_ChildCount != n ||
                !ReadParameter(parameters, node.m_BlendEventID, x) || !ReadParameter(parameters, node.m_BlendEventYID, y))
                return false;
            if (node.m_BlendType == kBlend2DSimpleDirectional)
                ComputeBlendSimpleDirectionalWeights(*node.m_Blend2dData, x, y, scratch.m_ChildWeights);
            else if (node.m_BlendType == kBlend2DFreeformDirectional)
                ComputeBlendFreeformDirectionalWeights(*node.m_Blend2dData, x, y, scratch.m_ChildWeights, scratch.m_Pairs);
            else
                ComputeBlendFreeformCartesianWeights(*node.m_Blend2dData, x, y, scratch.m_ChildWeights, scratch.m_Pairs);
            return true;
        case kBlendDirect:
            if (node.m_BlendDirectData.IsNull() || node.m_BlendDirectData->m_ChildCount != n)
                return false;
            ComputeBlendDirectWeights(*node.m_BlendDirectData, parameters, scratch.m_ChildWeights);
            return true;
        // An unknown blend type yields no weights, and the caller then passes nothing on to the
        // node's children.
        default:
            return false;
    }
}
}

// The leaf array is a block of its own beside the record. With capacity 0 a null array is accepted
// as success.
BlendTreeLeafOutput* CreateBlendTreeLeafOutput(uint32_t capacity, RuntimeBaseAllocator& alloc)
{
    auto* output = NewStridelRecord<BlendTreeLeafOutput>(alloc);
    if (output == nullptr)
        return nullptr;
    output->m_Leaves = NewStridelArray<BlendTreeLeaf>(capacity, alloc);
    if (capacity != 0 && output->m_Leaves == nullptr)
    {
        alloc.Deallocate(output);
        return nullptr;
    }
    output->m_Capacity = capacity;
    return output;
}

void DestroyBlendTreeLeafOutput(BlendTreeLeafOutput* output, RuntimeBaseAllocator& alloc)
{
    if (output == nullptr)
        return;
    FreeStridelBlock(output->m_Leaves, alloc);
    alloc.Deallocate(output);
}

BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, RuntimeBaseAllocator& alloc)
{
    auto* scratch = NewStridelRecord<BlendTreeScratch>(alloc);
    if (scratch == nullptr)
        return nullptr;
    scratch->m_NodeWeights = NewStridelArray<float>(capacity, alloc);
    scratch->m_ChildWeights = NewStridelArray<float>(capacity, alloc);
    scratch->m_Ints = NewStridelArray<int32_t>(capacity, alloc);
    scratch->m_Pairs = NewStridelArray<Vector2>(capacity, alloc);
    scratch->m_Capacity = capacity;
    // The arrays are checked together after all four requests, so DestroyBlendTreeScratch can
    // receive a record in which some of them are null.
    if (capacity != 0 && (scratch->m_NodeWeights == nullptr || scratch->m_ChildWeights == nullptr || scratch->m_Ints == nullptr || scratch->m_Pairs == nullptr))
    {
        DestroyBlendTreeScratch(scratch, alloc);
        return nullptr;
    }
    return scratch;
}

void DestroyBlendTreeScratch(BlendTreeScratch* scratch, RuntimeBaseAllocator& alloc)
{
    if (scratch == nullptr)
        return;
    FreeStridelBlock(scratch->m_NodeWeights, alloc);
    FreeStridelBlock(scratch->m_ChildWeights, alloc);
    FreeStridelBlock(scratch->m_Ints, alloc);
    FreeStridelBlock(scratch->m_Pairs, alloc);
    alloc.Deallocate(scratch);
}

// Blends linearly between the two thresholds around x. They must be in ascending order, since the
// first and last serve as the limits. With thresholds 0, 1, 3 and x = 1.5, the second child gets
// (1.5 - 3) / (1 - 3) = 0.75, the third (1.5 - 1) / (3 - 1) = 0.25 and the first 0; x = 5 is
// clamped to 3 and gives everything to the last.
void ComputeBlend1DWeights(const Blend1dDataConstant& data, float x, float* weights)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    const float clamped = std::min(std::max(x, t[0]), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        float w;
        if (clamped >= t[i])
        {
            // The last child has no threshold after it to fade towards, so it must be caught
            // before t[i + 1] is read.
            if (i == n - 1)
                w = 1.0f;
            else if (t[i + 1] < clamped)
                w = 0.0f;
            else
                w = t[i] == t[i + 1] ? 1.0f : (clamped - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else if (i == 0)
            w = 1.0f;
        else if (clamped < t[i - 1])
            w = 0.0f;
        else
            w = t[i] == t[i - 1] ? 1.0f : (clamped - t[i - 1]) / (t[i] - t[i - 1]);
        weights[i] = w;
    }
}

// Finds the child whose direction is nearest to the input on each side and weighs the triangle
// these two form with the centre. The centre's part goes to the child at the origin, or is spread
// over all children when there is none.
void ComputeBlendSimpleDirectionalWeights(const Blend2dDataConstant& data, float x, float y, float* weights)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0.0f;
    if (n == 0)
        return;
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // An input at the centre has no direction to pick a pair by, so a child at the origin takes
    // everything and otherwise all share evenly.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / static_cast<float>(n);
        return;
    }

    int32_t centre = -1, a = -1, b = -1;
    float bestA = kNoBestDot, bestB = kNoBestDot, dotA = 0.0f, dotB = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre != -1)
                return;
            centre = static_cast<int32_t>(i);
            continue;
        }
        // Children at the origin have left the loop by now; their length of 0 could not be divided
        // by.
        const float length = Length(p[i]);
        const float dx = p[i].x / length, dy = p[i].y / length;
        const float dot = dx * x + dy * y;
        // The sign tells the side: with y pointing up, a collects children clockwise of the input
        // and b the others, including one the input points straight at.
        const float cross = dx * y - dy * x;
        if (cross > 0.0f)
        {
            if (dot > bestA)
            {
                bestA = dot;
                a = static_cast<int32_t>(i);
                dotA = dot;
            }
        }
        else if (dot > bestB)
        {
            bestB = dot;
            b = static_cast<int32_t>(i);
            dotB = dot;
        }
    }

    float c = 1.0f;
    if (a != -1 && b != -1)
    {
        const Vector2& pa = p[a];
        const Vector2& pb = p[b];
        const float u = pa.x * pb.y - pa.y * pb.x;
        float wa, wb;
        if (std::fabs(u) < kOppositePairEpsilon)
        {
            // The two children lie on one line through the centre: no triangle to interpolate in, so the pair
            // shares the whole weight, leaning towards the one the input points at.
            wa = (1.0f + dotA) / (2.0f + dotA + dotB);
            // For children at (1, 0) and (-1, 0) and input (0.5, 0.5) the dots are 0.5 and -0.5,
            // so wa = 1.5 / 2 = 0.75 and wb = 0.25.
            wb = 1.0f - wa;
            c = 0.0f;
        }
        else
        {
            // Solves input = wa * pa + wb * pb. For pa = (1, 0), pb = (0, 1) and input (0.5, 0.25)
            // this gives 0.5 and 0.25, leaving 0.25 for the centre.
            wa = (pb.y * x - pb.x * y) / u;
            wb = (pa.x * y - pa.y * x) / u;
            c = 1.0f - wa - wb;
            // The input lies beyond the line joining the two children. With the same children, (1,
            // 1) gives 1 and 1 with c = -1, which is brought back to 0.5 each and nothing for the
            // centre.
            if (c < 0.0f)
            {
                c = 0.0f;
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
            }
            else if (c > 1.0f)
            {
                // Here wa + wb is below 0: the input points away from the pair, so the centre
                // takes the whole weight.
                c = 1.0f;
                wa = wb = 0.0f;
            }
        }
        weights[a] = wa;
        weights[b] = wb;
    }
    // When children were found on one side only, c is still 1 and the centre, or the even spread,
    // carries everything.
    if (centre != -1)
        weights[centre] = c;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += c / static_cast<float>(n);
}

// Compares the input with the children by angle and by distance from the centre, so children lying
// in one direction can still blend by distance. Each child starts with a weight that falls as its
// angle to the input grows, and its neighbours then lower it further. The caller's items array
// must hold n entries.
void ComputeBlendFreeformDirectionalWeights(const Blend2dDataConstant& data, float x, float y, float* weights, Vector2* items)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2* p = data.m_ChildPositionArray.Get();
    const float* magnitude = data.m_ChildMagnitudeArray.Get();
    const bool atOrigin = x == 0.0f && y == 0.0f;
    const float g = std::sqrt(x * x + y * y);
    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0.0f;
        if (!atOrigin && !IsOrigin(p[i]))
        {
            // Clamped because rounding can push the cosine slightly past 1, where acos returns
            // NaN.
            angle = std::acos(std::clamp((p[i].x * x + p[i].y * y) / (g * Length(p[i])), -1.0f, 1.0f));
            // acos loses the side, and the cross product gives it back: positive when the input
            // lies counterclockwise of the child.
            if (p[i].x * y - p[i].y * x < 0.0f)
                angle = -angle;
        }
        items[i] = {angle, g - magnitude[i]};
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        weights[i] = BoundByNeighbors(data, i, 1.0f - std::fabs(items[i].x) / kBlendPi, true, [&](uint32_t j) {
            // The result is 1 minus the projection of the input's offset from child i onto the
            // pair vector, over that vector's squared length. It is 1 for no offset and 0 once the
            // offset equals the pair vector.
            const uint32_t k = i + j * n;
            float c = data.m_ChildPairVectorArray[k].x;
            const float d = data.m_ChildPairVectorArray[k].y;
            const float f = data.m_ChildPairAvgMagInvArray[k];
            float a = items[i].x;
            const float e = items[i].y;
            // A child at the origin has no direction, so the stored angle between the two is of no
            // use; the input's angle to the other child takes its place.
            if (IsOrigin(p[i]))
                c = items[j].x;
            else if (IsOrigin(p[j]))
                c = a;
            else if (c == 0.0f || atOrigin)
                a = c;
            const float lengthSq = c * c + d * d;
            // Two children at the same place bound nothing.
            if (lengthSq == 0.0f)
                return kUnbounded;
            return 1.0f - (c * a + d * e * f) / lengthSq;
        });
    }
    NormalizeOrSpread(weights, n);
}

// Works like the directional form but on plain positions: items holds the input relative to each
// child, and a neighbour lowers the weight as the input moves along the pair vector.
void ComputeBlendFreeformCartesianWeights(const Blend2dDataConstant& data, float x, float y, float* weights, Vector2* items)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        items[i] = {x - p[i].x, y - p[i].y};
    for (uint32_t i = 0; i < n; ++i)
    {
        weights[i] = BoundByNeighbors(data, i, 1.0f, false, [&](uint32_t j) {
            // A child listed as its own neighbour must not limit itself.
            if (j == i)
                return kUnbounded;
            // With a pair vector of (2, 0) and a factor of 0.25, an input 1 to the right of child
            // i gives 1 - 1 * 2 * 0.25 = 0.5, and one 2 to the right gives 0.
            const uint32_t k = j * n + i;
            const Vector2& pair = data.m_ChildPairVectorArray[k];
            return 1.0f - (items[i].x * pair.x + items[i].y * pair.y) * data.m_ChildPairAvgMagInvArray[k];
        });
    }
    NormalizeOrSpread(weights, n);
}

// Each child takes its weight straight from its own parameter. A missing parameter counts as 0 and
// a negative one is raised to 0, so unlike the other blend types the weights need not sum to 1.
void ComputeBlendDirectWeights(const BlendDirectDataConstant& data, const BlendTreeParameters& parameters, float* weights)
{
    float total = 0.0f;
    for (uint32_t k = 0; k < data.m_ChildCount; ++k)
    {
        float e = 0.0f;
        if (!ReadParameter(parameters, data.m_ChildBlendEventIDArray[k], e))
            e = 0.0f;
        weights[k] = std::max(e, 0.0f);
        total += e;
    }
    // With normalising on, parameters of 1.5 and 0.5 become 0.75 and 0.25, while 0.3 and 0.2 stay
    // as they are: small sums are not scaled up.
    if (total > 1.0f && data.m_NormalizedBlendValues)
        for (uint32_t k = 0; k < data.m_ChildCount; ++k)
            weights[k] /= total;
}

void ComputeBlendTreeWeights(const BlendTreeConstant* tree, const BlendTreeParameters& parameters, BlendTreeLeafOutput& output,
    BlendTreeScratch& scratch, const BlendTreeClipTable& clips)
{
    // Only the clip index is reset: -1 marks a slot as unused, and its other fields may be left
    // over from an earlier evaluation.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Leaves[i].m_ClipIndex = -1;
    output.m_TimingFactor = 0.0f;
    if (tree == nullptr || tree->m_NodeCount == 0 || scratch.m_Capacity == 0)
    {
        output.m_TimingFactor = 1.0f;
        return;
    }
    // Nodes past the scratch capacity are left out of the walk, and links to them are ignored
    // below.
    const uint32_t nodeCount = std::min(tree->m_NodeCount, scratch.m_Capacity);
    // Cleared so that a node no parent reaches stays at 0 and yields no leaf.
    for (uint32_t i = 0; i < nodeCount; ++i)
        scratch.m_NodeWeights[i] = 0.0f;
    scratch.m_NodeWeights[0] = 1.0f;

    uint32_t leafCount = 0;
    int32_t ordinal = 0;
    float weightSum = 0.0f;
    float timing = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        const float w = scratch.m_NodeWeights[i];
        if (node->m_ClipID != kNoBlendTreeID)
        {
            // Leaves beyond the output's capacity are dropped and count neither towards the timing
            // nor towards the weight sum.
            if (w > 0.0f && leafCount < output.m_Capacity)
            {
                BlendTreeLeaf& leaf = output.m_Leaves[leafCount++];
                leaf.m_Weight = w;
                leaf.m_ClipIndex = static_cast<int32_t>(node->m_ClipID);
                // A duration of 0 has no inverse, so 1 is used in its place.
                leaf.m_InverseDuration = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                leaf.m_Mirror = node->m_Mirror;
                leaf.m_CycleOffset = node->m_CycleOffset;
                leaf.m_LeafOrdinal = ordinal;
                // A clip outside the table gets length 0: it still adds its weight, but no time.
                const float length = node->m_ClipID < clips.m_Count && clips.m_Lengths != nullptr ? clips.m_Lengths[node->m_ClipID] : 0.0f;
                timing += std::fabs(length * node->m_Duration) * w;
                weightSum += w;
            }
            // Counted for leaves without weight too, so a clip node keeps its ordinal whatever the
            // parameters are.
            ++ordinal;
            continue;
        }
        // A node that cannot be weighed leaves its children without a share from it instead of
        // failing the whole tree. The capacity test protects m_ChildWeights, which the call fills.
        if (node->m_ChildCount == 0 || node->m_ChildCount > scratch.m_Capacity || !ComputeNodeChildWeights(*node, parameters, scratch))
            continue;
        // The shares are passed on at once, as the next blend node overwrites m_ChildWeights. A
        // node of weight 0.5 gives a child with share 0.4 a weight of 0.2. The product is stored,
        // not added, so a child reached twice keeps the later value.
        for (uint32_t k = 0; k < node->m_ChildCount; ++k)
        {
            const uint32_t child = node->m_ChildIndices[k];
            // A child must come after its parent; anything else would be a loop or a node outside the tree.
            if (child > i && child < nodeCount)
                scratch.m_NodeWeights[child] = scratch.m_ChildWeights[k] * w;
        }
    }
    // A sum below 1 is scaled up to an average: one leaf of weight 0.5 with length 2 and duration
    // 1 adds 1, and 1 / 0.5 = 2. A sum above 1, possible below a direct node, is not divided out.
    if (weightSum == 0.0f)
        timing = 1.0f;
    else if (weightSum < 1.0f)
        timing /= weightSum;
    output.m_TimingFactor = timing;
}

// Goes by structure alone, so clips whose weight happens to be 0 are counted as well.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant* tree)
{
    if (tree == nullptr || tree->m_NodeCount == 0)
        return 0;
    return CountLeavesBelow(*tree, 0);
}

// Frees from the inside out, because each inner pointer is read from a block that is released
// after it. Each block has to be an allocation of its own from alloc.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, RuntimeBaseAllocator& alloc)
{
    if (tree == nullptr)
        return;
    for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
    {
        BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        FreeStridelBlock(node->m_ChildIndices.Get(), alloc);
        if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
            FreeStridelBlock(data->m_ChildThresholdArray.Get(), alloc);
        if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
            FreeStridelBlock(data->m_ChildBlendEventIDArray.Get(), alloc);
        if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
        {
            FreeStridelBlock(data->m_ChildPositionArray.Get(), alloc);
            FreeStridelBlock(data->m_ChildMagnitudeArray.Get(), alloc);
            FreeStridelBlock(data->m_ChildPairVectorArray.Get(), alloc);
            FreeStridelBlock(data->m_ChildPairAvgMagInvArray.Get(), alloc);
            // The neighbour arrays are reached through the list entries, so they have to go before
            // the list itself.
            for (uint32_t k = 0; k < data->m_ChildNeighborListCount; ++k)
                FreeStridelBlock(data->m_ChildNeighborListArray[k].m_NeighborArray.Get(), alloc);
            FreeStridelBlock(data->m_ChildNeighborListArray.Get(), alloc);
        }
        alloc.Deallocate(node);
    }
    FreeStridelBlock(tree->m_NodeArray.Get(), alloc);
    alloc.Deallocate(tree);
}
}
