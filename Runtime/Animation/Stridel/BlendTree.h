#pragma once
// Blend trees: nodes whose leaves are clips, weighted from the animator's parameters by one of five algorithms
// (1D, 2D simple directional, 2D freeform directional, 2D freeform cartesian, direct). An evaluation fills one
// preallocated leaf output (a weight per reached leaf and the timing factor) and allocates nothing.
#include <cstdint>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlend2DSimpleDirectional = 1,
    kBlend2DFreeformDirectional = 2,
    kBlend2DFreeformCartesian = 3,
    kBlendDirect = 4,
};

inline constexpr uint32_t kNoBlendTreeID = 0xFFFFFFFFu;

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_BlendEventID = kNoBlendTreeID;
    uint32_t m_BlendEventYID = kNoBlendTreeID;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoBlendTreeID;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

struct BlendTreeParameters
{
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    int32_t m_ClipIndex = 0;
    float m_InverseDuration = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    int32_t m_LeafOrdinal = 0;
};

struct BlendTreeLeafOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    float m_TimingFactor = 0.0f;
};

struct BlendTreeScratch
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_Ints = nullptr;
    Vector2* m_Pairs = nullptr;
    uint32_t m_Capacity = 0;
};

// The clips whose runtime length enters the timing factor; a missing clip counts as length 0.
struct BlendTreeClipTable
{
    uint32_t m_Count = 0;
    const float* m_Lengths = nullptr;
};

BlendTreeLeafOutput* CreateBlendTreeLeafOutput(uint32_t capacity, RuntimeBaseAllocator& alloc);
void DestroyBlendTreeLeafOutput(BlendTreeLeafOutput* output, RuntimeBaseAllocator& alloc);
BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, RuntimeBaseAllocator& alloc);
void DestroyBlendTreeScratch(BlendTreeScratch* scratch, RuntimeBaseAllocator& alloc);

// Leaves reached beyond the output's capacity, and child indices outside the tree or past the scratch, are
// skipped; a tree whose children come before their parents is not evaluated past that point.
void ComputeBlendTreeWeights(const BlendTreeConstant* tree, const BlendTreeParameters& parameters, BlendTreeLeafOutput& output,
    BlendTreeScratch& scratch, const BlendTreeClipTable& clips);
uint32_t CountBlendTreeLeaves(const BlendTreeConstant* tree);

// The per-node algorithms: the node's data, one weight per child written to weights.
void ComputeBlend1DWeights(const Blend1dDataConstant& data, float x, float* weights);
void ComputeBlendSimpleDirectionalWeights(const Blend2dDataConstant& data, float x, float y, float* weights);
void ComputeBlendFreeformDirectionalWeights(const Blend2dDataConstant& data, float x, float y, float* weights, Vector2* scratch);
void ComputeBlendFreeformCartesianWeights(const Blend2dDataConstant& data, float x, float y, float* weights, Vector2* scratch);
void ComputeBlendDirectWeights(const BlendDirectDataConstant& data, const BlendTreeParameters& parameters, float* weights);

// Frees a tree built at run time: each node's arrays and the node, then the node array and the tree.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, RuntimeBaseAllocator& alloc);
}
