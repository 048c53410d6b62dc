/*
 * Checks what an IntermediateRenderer derives from its matrix, bounds, layer and shadow arguments,
 * what a render queue takes from it, and who owns it. Initialize fills the flags and the transform
 * info, and AddRenderer builds a node from them that holds references until the queue is cleared.
 * An IntermediateRendererList takes ownership when Add succeeds and deletes renderers when Resize
 * shrinks it; after a refused Add the caller still owns the renderer.
 */
#include "Runtime/Cameras/IntermediateRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// Counts deletions, so a test sees which renderers a list let go.
struct CountedIntermediateRenderer final : IntermediateRenderer
{
    // The destructor writes through this pointer, so the counter has to outlive the renderer. The
    // list tests declare it before the list for that reason.
    explicit CountedIntermediateRenderer(int* deletions) : m_Deletions(deletions) {}
    ~CountedIntermediateRenderer() override { ++*m_Deletions; }
    int* m_Deletions;
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = MathConstants::identity;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

TEST(IntermediateRenderer, InitializeSetsLayerFlagsTransformAndBounds)
{
    struct Case
    {
        int32_t layer;
        int32_t expected;
    };
    // Layers 0 and 31 are kept as the ends of the valid range; 32 and -1 fall outside it and
    // become layer 0.
    for (const Case& c : {Case{0, 0}, Case{31, 31}, Case{32, 0}, Case{-1, 0}})
    {
        IntermediateRenderer r;
        r.Initialize(Translation(1, 2, 3), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 7, c.layer, 2, true);
        EXPECT_EQ(r.GetLayer(), c.expected) << c.layer;
    }
    IntermediateRenderer r;
    // These are the flags before any Initialize. Of 0x40540, bits 6, 8 and 10 lie in the range
    // that Initialize rewrites, while bit 18 lies outside it.
    EXPECT_EQ(r.GetRendererData().flags, 0x40540u | kRendererIntermediate);
    Matrix4x4f scaled = Translation(1, 2, 3);
    scaled.Get(0, 0) = 2;
    scaled.Get(1, 1) = 2;
    scaled.Get(2, 2) = 2;
    r.Initialize(scaled, AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), 7, 4, 3, false);
    // Bits 6-12 replaced: shadows 3, no receive, motion vectors 0, visible; dynamic occludee kept.
    EXPECT_EQ(r.GetRendererData().flags, kRendererIntermediate | (3u << 6) | kRendererVisibleBit | kRendererDynamicOccludeeBit);
    EXPECT_EQ(r.GetMaterialID(0), 7);
    EXPECT_EQ(r.GetMaterialCount(), 1);
    EXPECT_EQ(r.GetTransformInfo().transformType, 1u);
    // The local centre (1, 0, 0) doubled and moved by (1, 2, 3) gives (3, 2, 3), and the extents
    // of 1 double to 2.
    EXPECT_EQ(r.GetTransformInfo().worldAABB, AABB(Vector3f(3, 2, 3), Vector3f(2, 2, 2)));
}

// A single infinite or NaN component, in the centre or the extents, is enough to replace both the
// local and the world bounds as a whole.
TEST(IntermediateRenderer, NonFiniteBoundsBecomeTheInvalidBounds)
{
    const AABB bad[] = {AABB(Vector3f(kInf, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 0), Vector3f(1, std::nanf(""), 1)),
        AABB(Vector3f(0, 0, -kInf), Vector3f(1, 1, 1))};
    for (const AABB& box : bad)
    {
        IntermediateRenderer r;
        r.Initialize(MathConstants::identity, box, 0, 0, 0, false);
        EXPECT_EQ(r.GetTransformInfo().localAABB, kInvalidAABB);
        EXPECT_EQ(r.GetTransformInfo().worldAABB, kInvalidAABB);
    }
}

TEST(IntermediateRenderer, MirroredAndStretchedMatricesAreClassified)
{
    struct Case
    {
        float x, y, z;
        uint32_t type;
    };
    // A scale of 1.000001 still counts as none and gives 0, an even scale gives 1 and an uneven
    // one 2. Mirroring one axis gives 6, the 2 of the uneven case plus 4, although all axes keep
    // length 1.
    for (const Case& c : {Case{1, 1, 1, 0}, Case{1.000001f, 1, 1, 0}, Case{2, 2, 2, 1}, Case{1, 2, 1, 2}, Case{-1, 1, 1, 6}})
    {
        Matrix4x4f m = MathConstants::identity;
        m.Get(0, 0) = c.x;
        m.Get(1, 1) = c.y;
        m.Get(2, 2) = c.z;
        IntermediateRenderer r;
        r.Initialize(m, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0, 0, 0, false);
        EXPECT_EQ(r.GetTransformInfo().transformType, c.type) << c.x << " " << c.y;
    }
}

TEST(IntermediateRenderer, ItsNodeHasNoProbesOneMaterialAndInstanceIDZero)
{
    FakeRenderNodeMaterials materials;
    materials.materials[7] = {2450, true, 0};
    ShaderPropertySheet* sheet = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    RenderNodeQueue queue;
    {
        auto* r = new IntermediateRenderer;
        r->Initialize(MathConstants::identity, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 7, 3, 1, true);
        r->SetPropertySheet(sheet);
        ASSERT_TRUE(queue.AddRenderer(*r, 1.0f));
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.instanceID, 0);
        EXPECT_EQ(node.layer, 3);
        EXPECT_EQ(node.flags & (kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask), 0u);
        EXPECT_EQ(node.lightProbeProxyVolumeIndex, 0xFFFF);
        ASSERT_EQ(node.materialCount, 1);
        EXPECT_EQ(node.materials[0].customRenderQueue, 2450);
        EXPECT_EQ(node.sheets.sheet, sheet);
        // One reference each for this test, the renderer and the queued node.
        EXPECT_EQ(sheet->GetRefCount(), 3);
        queue.Clear();
        delete r;
    }
    // Clearing the queue and deleting the renderer gave back their two references, so only the one
    // released below is left.
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(materials.TotalReferences(), 0);
    sheet->Release();
}

TEST(IntermediateRendererList, AddRecordsEntryAndBoundsAndResizeDeletesTheRest)
{
    int deletions = 0;
    IntermediateRendererList list;
    for (int i = 0; i < 3; ++i)
    {
        auto* r = new CountedIntermediateRenderer(&deletions);
        r->Initialize(Translation(static_cast<float>(i), 0, 0), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0, 5 + i, 2, false);
        // The first renderer has no scene handle and the others pass 9; layers run from 5 to 7, so
        // each entry can be told from its neighbours.
        ASSERT_TRUE(list.Add(r, i == 0 ? kNoSceneHandle : 9u));
    }
    ASSERT_EQ(list.GetSize(), 3u);
    // A missing scene handle is stored as bit 63 alone, while a given one is stored unchanged.
    EXPECT_EQ(list.GetEntries()[0].sceneMask, uint64_t(1) << 63);
    EXPECT_EQ(list.GetEntries()[1].sceneMask, 9u);
    EXPECT_EQ(list.GetEntries()[2].layer, 7u);
    EXPECT_EQ(list.GetEntries()[2].GetShadowCastingMode(), 2u);
    EXPECT_EQ(list.GetBounds()[2].m_Center, Vector3f(2, 0, 0));
    // Growing to 5 adds two places without a renderer, so shrinking back to 3 has nothing to
    // delete.
    list.Resize(5);
    list.Resize(3);
    EXPECT_EQ(deletions, 0);
    // Drops the entries at index 1 and 2 and deletes both renderers; the first one stays.
    list.Resize(1);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(list.GetSize(), 1u);
    list.Resize(0);
    // Repeated on the empty list to show that no renderer is deleted twice: the count stays at 3.
    list.Resize(0);
    EXPECT_EQ(deletions, 3);
}

// A culled list refuses new renderers with an error and a false result. The caller has to check
// that result, because the renderer is then still its own to add later or delete.
TEST(IntermediateRendererList, AddingAfterCullingIsRefusedAndTheRendererStaysWithItsMaker)
{
    int deletions = 0;
    IntermediateRendererList list;
    list.SetCulled(true);
    auto* r = new CountedIntermediateRenderer(&deletions);
    orvan::test::LogCapture log;
    EXPECT_FALSE(list.Add(r, kNoSceneHandle));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera "
                                                       "callback, such as OnPreRender, called Graphics.DrawMesh.\nSolution: If this is "
                                                       "the cause, move the callback to earlier in the frame, to in OnPreCull, for example."});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(list.GetSize(), 0u);
    list.SetCulled(false);
    // The same pointer is accepted once the culled mark is gone, which works only because the
    // refusal did not delete it.
    EXPECT_TRUE(list.Add(r, kNoSceneHandle));
    list.Resize(0);
    // Exactly one deletion: the refused Add neither deleted the renderer nor kept a second entry
    // for it.
    EXPECT_EQ(deletions, 1);
}
}
