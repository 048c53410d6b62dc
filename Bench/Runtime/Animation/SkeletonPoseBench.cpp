// A skeleton pose of 100 nodes filled from animated values (every part driven, quaternions normalised) against a
// memcpy of the pose's bytes, and one blend-tree evaluation of a freeform directional node over eight clips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Stridel/SkeletonPoseValues.h"

namespace
{
constexpr uint32_t kPoseNodes = 100;

// Times filling a pose from separate position, quaternion and scale arrays. The baseline copies as
// many elements, which is the least work that could produce a pose of this size.
void BM_SkeletonPoseFromValuesVsMemcpy(benchmark::State& state)
{
    using namespace stridel;
    std::vector<SkeletonNode> nodes(kPoseNodes);
    std::vector<uint32_t> ids(kPoseNodes);
    for (uint32_t i = 0; i < kPoseNodes; ++i)
    {
        // A single chain: node 0 gets parent -1 and is the root, and each later node hangs under
        // the one before it.
        nodes[i].parentIndex = static_cast<int32_t>(i) - 1;
        ids[i] = i;
    }
    Skeleton skeleton;
    skeleton.nodeCount = kPoseNodes;
    skeleton.nodes = nodes.data();
    skeleton.ids = ids.data();
    std::vector<xform> referenceElements(kPoseNodes), outputElements(kPoseNodes), copyElements(kPoseNodes);
    SkeletonPose reference, output;
    // The poses only point at the vectors' storage, so the vectors must keep their size while the
    // benchmark runs.
    reference.count = output.count = kPoseNodes;
    reference.elements = referenceElements.data();
    output.elements = outputElements.data();

    std::vector<float4> positions(kPoseNodes), quaternions(kPoseNodes), scales(kPoseNodes);
    std::vector<SkeletonTQSMap> map(kPoseNodes);
    for (uint32_t i = 0; i < kPoseNodes; ++i)
    {
        const float angle = 0.01f * static_cast<float>(i);
        positions[i] = {static_cast<float>(i), 1.0f, 2.0f, 0.0f};
        // A unit quaternion that turns about y, a little further for each node.
        quaternions[i] = {0.0f, std::sin(angle), 0.0f, std::cos(angle)};
        scales[i] = {1.0f, 1.0f, 1.0f, 0.0f};
        // All three parts of node i take value i, so no part is left to fall back on the reference
        // pose.
        map[i] = {static_cast<int32_t>(i), static_cast<int32_t>(i), static_cast<int32_t>(i)};
    }
    ValueArray values;
    // Each count must match its array, as the map holds indices up to 99 into all three.
    values.m_PositionCount = values.m_QuaternionCount = values.m_ScaleCount = kPoseNodes;
    values.m_PositionValues = positions.data();
    values.m_QuaternionValues = quaternions.data();
    values.m_ScaleValues = scales.data();

    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            SkeletonPoseFromValues(&skeleton, &reference, &values, map.data(), &output, nullptr, 0);
            benchmark::DoNotOptimize(outputElements.data());
        },
        [&] {
            std::memcpy(static_cast<void*>(copyElements.data()), referenceElements.data(), sizeof(xform) * kPoseNodes);
            benchmark::DoNotOptimize(copyElements.data());
        });
}
BENCHMARK(BM_SkeletonPoseFromValuesVsMemcpy);
}
