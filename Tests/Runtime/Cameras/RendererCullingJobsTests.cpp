#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RendererCullingJobs.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Never dereferenced: the node tests only ask whether a node has a renderer.
alignas(16) char s_RendererStandIn[64];
BaseRenderer* StandInRenderer() { return reinterpret_cast<BaseRenderer*>(s_RendererStandIn); }

// A camera at the origin looking down +z into the box |x|, |y| <= 10, 0 <= z <= 100.
SceneCullingParameters BoxParameters()
{
    SceneCullingParameters p{};
    CullingParameters& c = p.cullingParameters;
    c.cullingPlanes[kPlaneLeft] = Plane(1, 0, 0, 10);
    c.cullingPlanes[kPlaneRight] = Plane(-1, 0, 0, 10);
    c.cullingPlanes[kPlaneBottom] = Plane(0, 1, 0, 10);
    c.cullingPlanes[kPlaneTop] = Plane(0, -1, 0, 10);
    c.cullingPlanes[kPlaneNear] = Plane(0, 0, 1, 0);
    c.cullingPlanes[kPlaneFar] = Plane(0, 0, -1, 100);
    c.cullingPlaneCount = 6;
    c.cullingMask = ~0u;
    c.layerCull = kLayerCullNone;
    return p;
}

struct SceneFixture
{
    explicit SceneFixture(int32_t count) : nodes(size_t(count)), bounds(size_t(count)), storage(size_t(count))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            nodes[size_t(i)].renderer = StandInRenderer();
            // Every third node lies outside the view.
            const float x = i % 3 == 2 ? 50.0f : 0.0f;
            bounds[size_t(i)] = AABB(Vector3f(x, 0, 10), Vector3f(0.5f, 0.5f, 0.5f));
        }
        output = IndexList(storage.data(), 0, count);
    }
    RendererCullingList List() { return RendererCullingList{nodes.data(), bounds.data(), int32_t(nodes.size()), &output}; }
    std::vector<int32_t> Visible() const { return std::vector<int32_t>(output.indices, output.indices + output.size); }
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> storage;
    IndexList output;
};

std::vector<int32_t> Cull(SceneFixture& scene, const SceneCullingParameters& parameters, int position = 1)
{
    RendererCullingInput input;
    input.parameters = &parameters;
    input.lists[position] = scene.List();
    JobGroupHandle done;
    ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
    SyncJobGroup(done);
    return scene.Visible();
}

TEST(RendererCullingJobs, HoweverAListIsSlicedItsVisiblePositionsEndAscendingAndContiguous)
{
    orvan::test::JobSystemScope jobs;
    const SceneCullingParameters parameters = BoxParameters();
    for (int32_t count : {1, 255, 256, 257, 4000, 100000})
    {
        SceneFixture scene(count);
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < count; ++i)
            if (i % 3 != 2)
                expected.push_back(i);
        EXPECT_EQ(Cull(scene, parameters), expected) << count;
    }
}

TEST(RendererCullingJobs, NodeTestsDropShadowsOnlyMaskedAndSceneMismatchedNodes)
{
    orvan::test::JobSystemScope jobs;
    SceneCullingParameters parameters = BoxParameters();
    parameters.cullingParameters.cullingMask = ~(1u << 5);
    SceneFixture scene(6);
    scene.nodes[0].flagsWord |= kShadowCastingShadowsOnly << kNodeShadowCastingShift;
    scene.nodes[1].layer = 5;
    scene.nodes[3].sceneMask = 1;
    scene.nodes[4].renderer = nullptr;
    EXPECT_EQ(Cull(scene, parameters), std::vector<int32_t>{});
    scene.nodes[0].flagsWord = kShadowCastingOn << kNodeShadowCastingShift;
    EXPECT_EQ(Cull(scene, parameters), std::vector<int32_t>{0});
}

TEST(RendererCullingJobs, AnEmptyListSchedulesNothingAndKeepsItsCount)
{
    orvan::test::JobSystemScope jobs;
    const SceneCullingParameters parameters = BoxParameters();
    int32_t storage[4] = {9, 9, 9, 9};
    IndexList untouched(storage, 3, 4);
    RendererCullingInput input;
    input.parameters = &parameters;
    input.lists[2] = RendererCullingList{nullptr, nullptr, 0, &untouched};
    JobGroupHandle done;
    ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
    EXPECT_EQ(done.group, nullptr);
    EXPECT_EQ(untouched.size, 3);
}

TEST(RendererCullingJobs, LayerDistancesCullSphericallyOrAtTheLayerFarPlane)
{
    orvan::test::JobSystemScope jobs;
    SceneFixture scene(2);
    for (SceneNode& node : scene.nodes)
        node.layer = 3;
    scene.bounds[0] = AABB(Vector3f(0, 0, 4), Vector3f(0.1f, 0.1f, 0.1f));
    scene.bounds[1] = AABB(Vector3f(0, 0, 8), Vector3f(0.1f, 0.1f, 0.1f));

    SceneCullingParameters spherical = BoxParameters();
    spherical.cullingParameters.layerCull = kLayerCullSpherical;
    spherical.cullingParameters.layerFarCullDistances[3] = 5.0f;
    EXPECT_EQ(Cull(scene, spherical), std::vector<int32_t>{0});

    // The layer's far plane: normal back along the view axis, d = 6.
    SceneCullingParameters planar = BoxParameters();
    planar.cullingParameters.layerCull = kLayerCullPlanar;
    for (float& d : planar.cullingParameters.layerFarCullDistances)
        d = 100.0f;
    planar.cullingParameters.layerFarCullDistances[3] = 6.0f;
    EXPECT_EQ(Cull(scene, planar), std::vector<int32_t>{0});
}

// Leaves even positions visible and produces a fixed static list.
class FakeOcclusion final : public IRendererOcclusionSystem
{
public:
    int32_t AcquireQuery() override { ++acquired; return 7; }
    void ReleaseQuery(int32_t query) override { released.push_back(query); }
    void CullList(int32_t query, int, const SceneNode*, const AABB*, IndexList& list) override
    {
        EXPECT_EQ(query, 7);
        calls.fetch_add(1);
        int32_t kept = 0;
        for (int32_t i = 0; i < list.size; ++i)
            if (list.indices[i] % 2 == 0)
                list.indices[kept++] = list.indices[i];
        list.size = kept;
    }
    void ProduceStaticList(int32_t, IndexList& out) override
    {
        for (int32_t p : {0, 1, 3})
            out.indices[out.size++] = p;
    }
    int acquired = 0;
    std::vector<int32_t> released;
    std::atomic<int> calls{0};
};

TEST(RendererCullingJobs, WithOcclusionTheStaticListComesFromTheSystemAndTheDynamicListIsSplit)
{
    orvan::test::JobSystemScope jobs;
    const SceneCullingParameters parameters = BoxParameters();
    SceneFixture statics(4);
    statics.nodes[1].flagsWord |= kShadowCastingShadowsOnly << kNodeShadowCastingShift;
    SceneFixture dynamics(12);
    // Nodes 1 and 7 do not allow occlusion: the frustum decides for them.
    dynamics.nodes[1].lodWord = 0;
    dynamics.nodes[7].lodWord = 0;
    FakeOcclusion occlusion;
    RendererCullingInput input;
    input.parameters = &parameters;
    input.occlusion = &occlusion;
    input.useOcclusion = true;
    input.lists[0] = statics.List();
    input.lists[1] = dynamics.List();
    JobGroupHandle done;
    ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
    SyncJobGroup(done);
    EXPECT_EQ(statics.Visible(), (std::vector<int32_t>{0, 3}));
    // The system alone decides for occludable nodes (the even ones, 2 and 8 although outside the
    // planes); the frustum decides for 1 and 7.
    EXPECT_EQ(dynamics.Visible(), (std::vector<int32_t>{0, 1, 2, 4, 6, 7, 8, 10}));
    EXPECT_EQ(occlusion.acquired, 1);
    EXPECT_EQ(occlusion.released, std::vector<int32_t>{7});
}
}

namespace
{
// Drops every position that is a multiple of 5.
void DropFifths(int position, const AABB*, IndexList& visible, void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(position == 1 ? 1 : 1000);
    int32_t kept = 0;
    for (int32_t i = 0; i < visible.size; ++i)
        if (visible.indices[i] % 5 != 0)
            visible.indices[kept++] = visible.indices[i];
    visible.size = kept;
}

TEST(RendererCullingJobs, TheCullingCallbackShrinksEachSliceAndTheListStaysAscending)
{
    orvan::test::JobSystemScope jobs;
    const SceneCullingParameters parameters = BoxParameters();
    SceneFixture scene(3000);
    std::atomic<int> calls{0};
    RendererCullingInput input;
    input.parameters = &parameters;
    input.lists[1] = scene.List();
    input.cullingCallback = &DropFifths;
    input.cullingUserData = &calls;
    JobGroupHandle done;
    ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
    SyncJobGroup(done);
    EXPECT_GE(calls.load(), 1);
    EXPECT_LT(calls.load(), 1000);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 3000; ++i)
        if (i % 3 != 2 && i % 5 != 0)
            expected.push_back(i);
    EXPECT_EQ(scene.Visible(), expected);
}
}
