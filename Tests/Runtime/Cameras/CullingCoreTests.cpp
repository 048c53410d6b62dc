/*
 * Checks the culling filters on small hand-made scenes: node visibility, plane and layer distance
 * tests, light filters and list bounds. CullingTestNodes keeps nodes and bounds in parallel
 * arrays, which the filters read by index. Range functions append positions to an empty list,
 * while list filters compact a filled one in place. Both kinds of list are views of the scene's
 * one storage vector, so asking the same scene for a new list overwrites the entries of the
 * previous one.
 */
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The least a node needs as its renderer: it builds no render node and has no materials. A
// lightmap index of 0xFFFF passes the light filter's excludeLightmapped test, while an index such
// as 3 is rejected by it.
struct CullingTestRenderer final : BaseRenderer
{
    explicit CullingTestRenderer(uint16_t lightmapIndex = 0xFFFF) { m_RendererData.lightmapIndex = lightmapIndex; }
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
    // Sets the matrix and local box that a filter reads when it tests the renderer's own oriented
    // box instead of the node's world bounds.
    void Place(const Matrix4x4f& world, const AABB& local)
    {
        m_RendererData.transformInfo.worldMatrix = world;
        m_RendererData.transformInfo.localAABB = local;
    }
};

// Puts a shadow casting mode into its place in flagsWord. The tests pass 0 to 3, where 0 is
// shadows off and 3 is shadows only; the value is not masked.
uint32_t CullingShadowBits(uint32_t mode) { return mode << kNodeShadowCastingShift; }

// A scene of nodes with bounds; every node has a renderer, layer 0 and shadow casting on.
struct CullingTestNodes
{
    // Added nodes point at this member, so a scene must not be copied or moved once it has nodes:
    // the copies would still refer to the old renderer.
    CullingTestRenderer renderer;
    CullingTestRenderer lightmapped{3};
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> storage;

    int Add(const AABB& box, uint32_t layer = 0, uint32_t flags = CullingShadowBits(kShadowCastingOn))
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = layer;
        node.flagsWord = flags;
        nodes.push_back(node);
        bounds.push_back(box);
        return static_cast<int>(nodes.size()) - 1;
    }
    // Lists all positions in ascending order. The result does not own its memory and is good until
    // the next All() or Empty() call on this scene.
    IndexList All()
    {
        storage.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            storage[i] = static_cast<int32_t>(i);
        return IndexList(storage.data(), static_cast<int32_t>(storage.size()), static_cast<int32_t>(storage.size()));
    }
    // Gives a list of size 0 over storage filled with -7, a value that is no valid position, so a
    // test can tell whether an entry was written. There is room for one entry more than there are
    // nodes.
    IndexList Empty()
    {
        storage.assign(nodes.size() + 1, -7);
        return IndexList(storage.data(), 0, static_cast<int32_t>(storage.size()));
    }
};

std::vector<int32_t> ListEntries(const IndexList& list) { return std::vector<int32_t>(list.indices, list.indices + list.size); }

// `e` is the half size, so CullBox(10.5f, 0, 0) spans x from 10 to 11.
AABB CullBox(float x, float y, float z, float e = 0.5f) { return AABB(Vector3f(x, y, z), Vector3f(e, e, e)); }

CullingParameters AllLayerParameters()
{
    CullingParameters parameters{};
    // All layer and scene bits are set, so a test has to clear just the bits it is about.
    parameters.cullingMask = ~0u;
    parameters.sceneMask = ~uint64_t(0);
    return parameters;
}

// The planes of the box [-10, 10]^3.
void SetCullingCubePlanes(CullingParameters& parameters)
{
    // A point is inside when normal · point + distance is not negative: x = -10 gives -10 + 10 = 0
    // here, and x = 10 gives 0 on the right plane.
    parameters.cullingPlanes[kPlaneLeft] = Plane(1, 0, 0, 10);
    parameters.cullingPlanes[kPlaneRight] = Plane(-1, 0, 0, 10);
    parameters.cullingPlanes[kPlaneBottom] = Plane(0, 1, 0, 10);
    parameters.cullingPlanes[kPlaneTop] = Plane(0, -1, 0, 10);
    parameters.cullingPlanes[kPlaneNear] = Plane(0, 0, 1, 10);
    parameters.cullingPlanes[kPlaneFar] = Plane(0, 0, -1, 10);
    parameters.cullingPlaneCount = 6;
}

TEST(CullingCore, NodeVisibilityTestsLayerSceneRendererDisabledAndLOD)
{
    CullingTestRenderer renderer;
    // LOD masks of one camera set, indexed by group. Entry 0 is not consulted, because group 0
    // means that a node has no LOD group.
    const uint8_t masks[] = {0, 0b0110, 0b0001};
    const LODDataSet sets[] = {{masks, nullptr, 3}};
    const LODDataArray lod{sets, 1};
    // The low bits of flagsWord hold the LOD group. In lodWord the upper 16 bits are the node's
    // level mask and the lower 16 the set index. So 0x00040000 is mask 0b0100 in set 0, which
    // shares a bit with group 1's 0b0110, while 0x00080000 is 0b1000 and shares none. 0x00080004
    // names set 4, past the single set here.
    auto node = [&](uint32_t layer, uint32_t flags = 0, uint32_t lodWord = 0) {
        SceneNode n;
        n.renderer = &renderer;
        n.layer = layer;
        n.flagsWord = flags;
        n.lodWord = lodWord;
        return n;
    };
    struct Case
    {
        const char* what;
        SceneNode node;
        // The layer picks its bit modulo 32, so layer 35 reads bit 35 - 32 = 3.
        uint32_t cullingMask;
        bool visible;
    } cases[] = {
        {"layer 31, mask bit 31", node(31), 1u << 31, true},
        {"layer 3, mask 0", node(3), 0, false},
        {"layer 35 reads bit 3", node(35), 1u << 3, true},
        {"disabled", node(0, kNodeDisabled), ~0u, false},
        {"group 0 ignores its LOD mask", node(0, 0, 0x0000FFFF), ~0u, true},
        {"group 1, mask shares a bit", node(0, 1, 0x00040000), ~0u, true},
        {"group 1, mask shares none", node(0, 1, 0x00080000), ~0u, false},
        {"group 2, level 0 active", node(0, 2, 0x00010000), ~0u, true},
        // Stale indices past the camera's LOD data count as no LOD group.
        {"group past the set's count", node(0, 9, 0x00010000), ~0u, true},
        {"set past the data", node(0, 1, 0x00080004), ~0u, true},
    };
    CullingParameters parameters = AllLayerParameters();
    for (const Case& c : cases)
    {
        parameters.cullingMask = c.cullingMask;
        EXPECT_EQ(IsSceneNodeVisible(c.node, parameters, lod), c.visible) << c.what;
    }
    // With all masks open, the missing renderer alone must hide the node.
    SceneNode orphan = node(0);
    orphan.renderer = nullptr;
    EXPECT_FALSE(IsSceneNodeVisible(orphan, parameters, lod));
    SceneNode otherScene = node(0);
    otherScene.sceneMask = 1;
    // Scene masks 1 and 2 have no bit in common, so the node belongs to a scene this camera does
    // not draw.
    parameters.sceneMask = 2;
    EXPECT_FALSE(IsSceneNodeVisible(otherScene, parameters, lod));
    EXPECT_EQ(SceneNode().sceneMask, uint64_t(1) << 63);
    EXPECT_EQ(SceneNode().occlusionIndex, -1);
    EXPECT_TRUE(SceneNode().AllowsOcclusion());
}

TEST(CullingCore, CollectNodeRangeSkipsShadowsOnlyAndWritesAscendingPositions)
{
    CullingTestNodes scene;
    for (uint32_t mode : {1u, 3u, 0u, 2u, 3u, 1u})
        scene.Add(CullBox(0, 0, 0), 0, CullingShadowBits(mode));
    // Position 5 is now in the layer that the mask below leaves out.
    scene.nodes[5].layer = 4;
    SceneCullingParameters parameters{AllLayerParameters(), {}};
    parameters.cullingParameters.cullingMask = ~(1u << 4);
    IndexList out = scene.Empty();
    // Covers positions 1 to 5. Of these, 1 and 4 are shadows only and 5 is on the masked layer,
    // which leaves 2 and 3. Mode 0, at position 2, casts no shadow but is still visible.
    CollectNodeRange(parameters, scene.nodes.data(), 1, 6, out);
    EXPECT_EQ(ListEntries(out), (std::vector<int32_t>{2, 3}));
}

// The plain form of the plane loops: each test on its own, each plane on its own.
std::vector<int32_t> ReferencePlaneCull(const CullingParameters& parameters, const CullingTestNodes& scene)
{
    // Positions are pushed in scene order, so comparing with this result also checks that the fast
    // loops write ascending entries.
    std::vector<int32_t> result;
    for (size_t i = 0; i < scene.nodes.size(); ++i)
        if (IsSceneNodeVisible(scene.nodes[i], parameters, {}) && IsInLayerCullDistance(scene.nodes[i], scene.bounds[i], parameters) &&
            IntersectAABBPlanes(scene.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
            result.push_back(static_cast<int32_t>(i));
    return result;
}

TEST(CullingCore, PlaneLoopsMatchThePlainTestsForEveryBlockCountAndLayerMode)
{
    // A fixed seed, so that a failure can be repeated with the same build.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f), size(0.0f, 3.0f), unit(-1.0f, 1.0f);
    CullingTestNodes scene;
    for (int i = 0; i < 400; ++i)
        scene.Add(AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Vector3f(size(random), size(random), size(random))),
                  static_cast<uint32_t>(i % 4));
    scene.nodes[3].flagsWord |= kNodeDisabled;
    CullingParameters parameters = AllLayerParameters();
    parameters.cullingMask = ~(1u << 2);
    parameters.position = Vector3f(1, 2, 3);
    for (int i = 0; i < kMaxCullingPlanes; ++i)
    {
        const Vector3f normal = Normalize(Vector3f(unit(random), unit(random), unit(random)));
        // Distances lie between 8 and 16, so the origin is inside all planes and some boxes near
        // it survive even the largest plane count.
        parameters.cullingPlanes[i] = Plane(normal, 12.0f + 4.0f * unit(random));
    }
    // A distance of 0 means no limit. Layer 1 has none, layer 0 gets 9 and layer 3 gets 12, so
    // limited and unlimited nodes are mixed within one loop; layer 2 is already masked out.
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        parameters.layerFarCullDistances[layer] = layer == 1 ? 0.0f : 9.0f + static_cast<float>(layer);
    for (int count = 1; count <= kMaxCullingPlanes; ++count)
        for (int mode = 0; mode <= 2; ++mode)
        {
            parameters.cullingPlaneCount = count;
            parameters.layerCull = mode;
            IndexList out = scene.Empty();
            CullNodeRangeWithPlanes(out, parameters, {}, scene.nodes.data(), scene.bounds.data(), 0, static_cast<int>(scene.nodes.size()));
            const std::vector<int32_t> expected = ReferencePlaneCull(parameters, scene);
            EXPECT_EQ(ListEntries(out), expected) << count << " planes, mode " << mode;
            // Two empty lists would compare equal and prove nothing, so each combination must keep
            // at least one node.
            EXPECT_FALSE(expected.empty());
        }
}

TEST(CullingCore, PlaneLoopsLeaveTheOutputUntouchedForNoPlanesOrAnUnknownLayerMode)
{
    CullingTestNodes scene;
    scene.Add(CullBox(0, 0, 0));
    CullingParameters parameters = AllLayerParameters();
    SetCullingCubePlanes(parameters);
    // Two plane counts below 1 with valid modes, then two modes outside 0 to 2 with valid planes.
    for (const auto& [count, mode] : {std::pair{0, 0}, std::pair{-1, 1}, std::pair{6, 3}, std::pair{6, -1}})
    {
        parameters.cullingPlaneCount = count;
        parameters.layerCull = mode;
        IndexList out = scene.Empty();
        // The list starts with one entry, so clearing it would show as well as appending to it.
        // The node at the origin lies inside the cube and would be added if the loop ran.
        out.size = 1;
        CullNodeRangeWithPlanes(out, parameters, {}, scene.nodes.data(), scene.bounds.data(), 0, 1);
        EXPECT_EQ(out.size, 1);
        EXPECT_EQ(out.indices[0], -7);
    }
}

TEST(CullingCore, TouchingBoxesPassAndSphericalDistanceComparesTheCentreOnly)
{
    CullingTestNodes scene;
    scene.Add(CullBox(10.5f, 0, 0), 2);           // touches the right plane
    scene.Add(CullBox(10.5001f, 0, 0), 2);        // just outside it
    scene.Add(CullBox(0, 0, 0), 0);               // layer 0, centre at distance 0
    scene.Add(AABB(Vector3f(0, 0, 10), Vector3f(5, 5, 5)), 1);       // centre at 10
    scene.Add(AABB(Vector3f(0, 0, 10.001f), Vector3f(5, 5, 5)), 1);  // a big box, centre at 10.001
    scene.Add(CullBox(0, 9.9f, 0), 2);            // layer 2 has no limit
    CullingParameters parameters = AllLayerParameters();
    SetCullingCubePlanes(parameters);
    // Moved out to 30 so that the two big boxes, which reach z = 15, lie wholly inside the planes.
    // The distance test alone then decides that position 4 goes: its centre is at 10.001, although
    // the box begins at 5.001.
    parameters.cullingPlanes[kPlaneFar] = Plane(0, 0, -1, 30);
    parameters.layerCull = kLayerCullSpherical;
    parameters.layerFarCullDistances[0] = 10.0f;
    parameters.layerFarCullDistances[1] = 10.0f;
    IndexList out = scene.Empty();
    CullNodeRangeWithPlanes(out, parameters, {}, scene.nodes.data(), scene.bounds.data(), 0, 6);
    EXPECT_EQ(ListEntries(out), (std::vector<int32_t>{0, 2, 3, 5}));

    // The same through the list filters.
    IndexList list = scene.All();
    // These two filters together must give what the combined loop gave. The list reuses the
    // storage of `out`, which has been checked by now.
    FrustumCullIndexList(parameters, scene.bounds.data(), list);
    LayerDistanceCullIndexList(parameters, scene.nodes.data(), scene.bounds.data(), list);
    EXPECT_EQ(ListEntries(list), (std::vector<int32_t>{0, 2, 3, 5}));
}

TEST(CullingCore, PlanarLayerDistanceTestsTheFarPlaneNormalAtTheLayersEntry)
{
    CullingTestNodes scene;
    scene.Add(CullBox(0, 0, 4.5f));
    scene.Add(CullBox(0, 0, 5.6f));
    CullingParameters parameters = AllLayerParameters();
    SetCullingCubePlanes(parameters);
    parameters.layerCull = kLayerCullPlanar;
    // The far plane's normal is tested with this distance in place of its own 10. The first box
    // begins at z = 4, and -4 + 5 = 1 keeps it; the second begins at 5.1, and -5.1 + 5 = -0.1
    // drops it. Both would pass the cube's planes.
    parameters.layerFarCullDistances[0] = 5.0f;
    IndexList list = scene.All();
    RefilterIndexList(parameters, {}, scene.nodes.data(), scene.bounds.data(), list);
    EXPECT_EQ(ListEntries(list), (std::vector<int32_t>{0}));
}

TEST(CullingCore, CompactingFiltersKeepTheSurvivorsOrderAndAllocateNothing)
{
    CullingTestNodes scene;
    for (int i = 0; i < 12; ++i)
        scene.Add(CullBox(i % 3 == 0 ? 50.0f : static_cast<float>(i), 0, 0), 0, CullingShadowBits(i % 4 == 1 ? 3u : 1u));
    CullingParameters parameters = AllLayerParameters();
    SetCullingCubePlanes(parameters);
    SceneCullingParameters sceneParameters{parameters, {}};
    IndexList list = scene.All();
    // Descending input tells a filter that keeps the order from one that sorts.
    std::reverse(list.indices, list.indices + list.size);
    std::vector<int32_t> otherStorage(12);
    IndexList others(otherStorage.data(), 0, 12);
    // A lodWord of zero makes SplitOcclusionCandidates move these two nodes to `others`, while
    // nodes with the default word stay in the list.
    scene.nodes[7].lodWord = 0;
    scene.nodes[8].lodWord = 0;
    LightCullingInfo light;
    light.cullingMask = ~0u;
    // Created after the vectors have taken their memory, so it counts what the filters allocate.
    // ListEntries allocates too and is therefore called after the count is checked.
    orvan::test::AllocationCounter counter;
    // Drops 0, 3, 6 and 9, placed at x = 50, and 11, whose box begins at 10.5. That leaves 10, 8,
    // 7, 5, 4, 2, 1.
    FrustumCullIndexList(parameters, scene.bounds.data(), list);
    // Removes the shadows only nodes 5 and 1; the light filter after it then keeps all of 10, 8,
    // 7, 4 and 2.
    RefilterVisibleIndexList(sceneParameters, scene.nodes.data(), scene.bounds.data(), list);
    CullIndexListForLight(list, scene.nodes.data(), scene.bounds.data(), light);
    SplitOcclusionCandidates(scene.nodes.data(), list, others);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(ListEntries(list), (std::vector<int32_t>{10, 4, 2}));
    EXPECT_EQ(ListEntries(others), (std::vector<int32_t>{8, 7}));
}

TEST(CullingCore, LightFilterAcceptsByModeLightmapLayerAndShadowDistance)
{
    CullingTestNodes scene;
    ShadowCullData shadow;
    shadow.position = Vector3f(0, 0, 0);
    shadow.shadowCullingPlanes[kPlaneFar] = Plane(0, 0, -1, 0);
    shadow.shadowFarPlaneOffset = 2.0f;
    // All other layers stay at 0, which means no limit, so the layer 0 box at z = 500 is accepted.
    float distances[kLayerCount] = {};
    distances[1] = 10.0f;
    LightCullingInfo info;
    info.shadowCullData = &shadow;
    info.layerCullDistances = distances;
    info.cullingMask = ~(1u << 5);
    info.excludeLightmapped = true;
    // The spherical rows compare the centre with the layer's 10 alone: neither the offset of 2 nor
    // the box's half size of 4 helps the centre at 10.01.
    struct Case
    {
        const char* what;
        uint32_t mode;
        uint32_t layer;
        bool lightmapped;
        AABB bounds;
        bool spherical;
        bool accepted;
    } cases[] = {
        {"shadows off", 0, 0, false, CullBox(0, 0, 0), false, false},
        {"shadows only", 3, 0, false, CullBox(0, 0, 0), false, true},
        {"lightmapped", 1, 0, true, CullBox(0, 0, 0), false, false},
        {"layer not in the mask", 1, 5, false, CullBox(0, 0, 0), false, false},
        {"no distance for the layer", 1, 0, false, CullBox(0, 0, 500), false, true},
        // Planar: the far plane at distance 10 + offset 2.
        {"planar, box reaching 12", 2, 1, false, CullBox(0, 0, 12.5f), false, true},
        {"planar, box beyond 12", 1, 1, false, CullBox(0, 0, 12.6f), false, false},
        {"spherical, centre at 10", 1, 1, false, AABB(Vector3f(0, 10, 0), Vector3f(4, 4, 4)), true, true},
        {"spherical, centre past 10", 1, 1, false, AABB(Vector3f(0, 10.01f, 0), Vector3f(4, 4, 4)), true, false},
    };
    for (const Case& c : cases)
    {
        SceneNode node;
        node.renderer = c.lightmapped ? &scene.lightmapped : &scene.renderer;
        node.layer = c.layer;
        node.flagsWord = CullingShadowBits(c.mode);
        // The filter sees this change through info.shadowCullData, which points at `shadow`.
        shadow.layerCullSpherical = c.spherical;
        EXPECT_EQ(IsSceneNodeInLightCulling(info, node, c.bounds), c.accepted) << c.what;
    }
    // The lightmapped node rejected in the table must now pass, which ties that rejection to the
    // flag.
    info.excludeLightmapped = false;
    SceneNode lightmapped;
    lightmapped.renderer = &scene.lightmapped;
    lightmapped.flagsWord = CullingShadowBits(1);
    EXPECT_TRUE(IsSceneNodeInLightCulling(info, lightmapped, CullBox(0, 0, 0)));
}

TEST(CullingCore, PointAndSpotLightFiltersTestTheLightsVolume)
{
    CullingTestNodes scene;
    scene.Add(CullBox(3, 0, 0));      // 2.5 from the light's centre
    scene.Add(CullBox(0, 3.6f, 0));   // 3.1 away
    LightCullingInfo info;
    info.cullingMask = ~0u;
    info.sphereCenter = Vector3f(0, 0, 0);
    // The sphere test measures to the nearest point of the box, so the box at 2.5 stays although
    // its centre lies on the radius.
    info.sphereRadius = 3.0f;
    IndexList list = scene.All();
    CullIndexListForLightSphere(list, scene.nodes.data(), scene.bounds.data(), info);
    EXPECT_EQ(ListEntries(list), (std::vector<int32_t>{0}));

    // A spot volume: the slab 0 <= x <= 1 (and wide in y and z). A thin rod rotated 45 degrees
    // about z has world bounds that reach into the slab while the rod itself stays outside it.
    info.planes[0] = Plane(1, 0, 0, 0);
    info.planes[1] = Plane(-1, 0, 0, 1);
    info.planes[2] = Plane(0, 1, 0, 100);
    info.planes[3] = Plane(0, -1, 0, 100);
    info.planes[4] = Plane(0, 0, 1, 100);
    info.planes[5] = Plane(0, 0, -1, 100);
    CullingTestRenderer rod, cube;
    Matrix4x4f world;
    // A quaternion holds the half angle, hence pi / 8 for 45 degrees. The rod's right end is at x
    // = -2.4 + (3 + 0.05) * 0.707 = -0.24, outside the slab, while the bounds given below reach
    // -2.4 + 2.6 = 0.2. The rod can thus be rejected just by its oriented box.
    world.SetTR(Vector3f(-2.4f, 2.4f, 0), Quaternionf(0, 0, std::sin(3.14159265f / 8), std::cos(3.14159265f / 8)));
    rod.Place(world, AABB(Vector3f(0, 0, 0), Vector3f(3, 0.05f, 0.05f)));
    Matrix4x4f identity;
    identity.SetIdentity();
    cube.Place(identity, CullBox(0.5f, 0, 0));
    CullingTestNodes spot;
    spot.Add(AABB(Vector3f(-2.4f, 2.4f, 0), Vector3f(2.6f, 2.6f, 0.1f)));
    spot.Add(CullBox(0.5f, 0, 0));
    // Add() gives nodes the shared renderer, which was never placed, so both get their own before
    // the filter reads matrix and local box from them.
    spot.nodes[0].renderer = &rod;
    spot.nodes[1].renderer = &cube;
    IndexList spotList = spot.All();
    CullIndexListForLightFrustum(spotList, spot.nodes.data(), spot.bounds.data(), info);
    EXPECT_EQ(ListEntries(spotList), (std::vector<int32_t>{1}));
}

TEST(CullingCore, IndexListBoundsAndShadowDistance)
{
    // The third box is not in the index list, so it must not widen the result.
    const AABB bounds[] = {CullBox(0, 0, 0), CullBox(5, -3, 2, 1), CullBox(100, 100, 100)};
    int32_t storage[] = {0, 1};
    const MinMaxBox box = CalculateIndexListBounds(bounds, IndexList(storage, 2, 2));
    EXPECT_EQ(box.m_Min, Vector3f(-0.5f, -4, -0.5f));
    EXPECT_EQ(box.m_Max, Vector3f(6, 0.5f, 3));
    // An empty list gives the inside out box, which a caller has to expect before using it as a
    // volume.
    const MinMaxBox empty = CalculateIndexListBounds(bounds, IndexList(storage, 0, 2));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));

    ShadowDistanceCheck check;
    // The box at 20.5 begins at z = 20, exactly on the plane, and passes; the one at 20.6 begins
    // at 20.1.
    check.farPlane = Plane(0, 0, -1, 20);
    EXPECT_TRUE(IsWithinShadowDistance(check, CullBox(0, 0, 20.5f)));
    EXPECT_FALSE(IsWithinShadowDistance(check, CullBox(0, 0, 20.6f)));
    check.spherical = true;
    check.cameraPosition = Vector3f(1, 0, 0);
    check.shadowDistance = 10.0f;
    // The squared radius 4 stands for 2. The point box below is 1.9 from the camera, and 1.9 * 1.9
    // = 3.61 is within it.
    check.innerRadiusSquared = 4.0f;
    EXPECT_TRUE(IsWithinShadowDistance(check, CullBox(1, 1.9f, 0, 0)));
    // Unlike the layer distance, this one reaches to the nearest point of the box: 10.4 - 0.5 =
    // 9.9 is within 10, and 10.6 - 0.5 = 10.1 is not.
    EXPECT_TRUE(IsWithinShadowDistance(check, CullBox(1, 10.4f, 0)));
    EXPECT_FALSE(IsWithinShadowDistance(check, CullBox(1, 10.6f, 0)));
}
}
