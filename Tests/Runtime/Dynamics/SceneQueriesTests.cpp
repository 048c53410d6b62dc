// Scene queries over real colliders: the raycast test, the single raycast and its record, all hits past
// one batch, the sphere overlap, the ray against one collider, triggers by the interaction and the
// settings, bodies that detect no collisions, layer masks, rays from inside, unknown scenes, and the
// hit's GameObject; the box overlap's collector; the cameras' 3D picking ray while the module runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Aims rays and overlaps at spheres placed at round coordinates, so that each expected distance
// and count can be worked out by hand. The fixture's helper builds a sphere, sets its layer and
// activates its object; the queries then run on the default scene's handle with no simulation step
// in between. Hits come back as records holding a collider's instance ID, which GetHitGameObject
// turns into an object, while overlaps hand back collider pointers. A handle 1000 above the
// default stands for an unknown scene. The mask -1 has every layer bit set.
constexpr int32_t kAllLayers = -1;
const Vector3f kRight(1.0f, 0.0f, 0.0f);

class SceneQueriesTest : public ColliderTest
{
protected:
    // An active sphere at the position, on the layer.
    SphereCollider& Sphere(const char* name, Vector3f at, float radius = 0.5f, int layer = 0)
    {
        Transform& t = MakeObject(name, nullptr, at);
        SphereCollider& sphere = AddSphere(t, radius);
        t.GetGameObject().SetLayer(layer);
        t.GetGameObject().Activate();
        return sphere;
    }
    int32_t Scene() const { return GetDefaultPhysicsSceneHandle(); }
};

TEST(SceneQueryRecord, TheHitRecordHasTheLayoutScriptsCopy)
{
    // The fields pack without gaps: 12 + 12 + 4 + 4 + 8 + 4 = 44. The collider is a 4-byte
    // instance ID, not a pointer, so the size does not depend on the platform's pointer width.
    EXPECT_EQ(sizeof(RaycastHit), 44u);
    EXPECT_EQ(offsetof(RaycastHit, point), 0u);
    EXPECT_EQ(offsetof(RaycastHit, normal), 12u);
    EXPECT_EQ(offsetof(RaycastHit, faceID), 24u);
    EXPECT_EQ(offsetof(RaycastHit, distance), 28u);
    EXPECT_EQ(offsetof(RaycastHit, uv), 32u);
    EXPECT_EQ(offsetof(RaycastHit, collider), 40u);
}

TEST_F(SceneQueriesTest, TheSingleRaycastFillsTheRecordOnlyWhenItHitsAndTheTestAgrees)
{
    // The farther sphere is created first, so a raycast that returned the first collider made
    // would fail here.
    Sphere("Far", Vector3f(10.0f, 0.0f, 0.0f));
    SphereCollider& near = Sphere("Near", Vector3f(5.0f, 0.0f, 0.0f));
    RaycastHit hit{};
    ASSERT_TRUE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, 100.0f, kAllLayers, 0, hit));
    EXPECT_EQ(hit.collider, near.GetInstanceID());
    // The near surface lies at 5 - 0.5 = 4.5, and its normal points back towards the origin.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FLOAT_EQ(hit.point.x, 4.5f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
    EXPECT_EQ(hit.faceID, kNoHitFace);
    EXPECT_EQ(hit.uv[0], 0.0f);
    EXPECT_EQ(GetHitGameObject(hit), &near.GetGameObject());
    EXPECT_TRUE(RaycastTest(Scene(), Vector3f(0, 0, 0), kRight, 100.0f, kAllLayers, 0));

    // A miss leaves the record as it was; so does an unknown scene.
    RaycastHit untouched{};
    untouched.distance = 123.0f;
    // A reach of 4 ends short of the surface at 4.5. The same record goes through this miss and
    // the unknown scene, so the one distance check below covers both.
    EXPECT_FALSE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, 4.0f, kAllLayers, 0, untouched));
    EXPECT_FALSE(Raycast(Scene() + 1000, Vector3f(0, 0, 0), kRight, 100.0f, kAllLayers, 0, untouched));
    EXPECT_EQ(untouched.distance, 123.0f);
    EXPECT_FALSE(RaycastTest(Scene(), Vector3f(0, 0, 0), kRight, 4.0f, kAllLayers, 0));
    EXPECT_FALSE(RaycastTest(Scene() + 1000, Vector3f(0, 0, 0), kRight, 100.0f, kAllLayers, 0));
    // Infinity reaches as far as the largest float.
    EXPECT_TRUE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, std::numeric_limits<float>::infinity(), kAllLayers, 0, hit));
    // A mask without the sphere's layer sees nothing.
    EXPECT_FALSE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, 100.0f, ~1, 0, hit));
}

TEST_F(SceneQueriesTest, TriggersFollowTheInteractionOrTheSettingsAndBodiesThatDetectNothingAreLeftOut)
{
    SphereCollider& gate = Sphere("Gate", Vector3f(3.0f, 0.0f, 0.0f));
    gate.SetIsTrigger(true);
    SphereCollider& wall = Sphere("Wall", Vector3f(8.0f, 0.0f, 0.0f));
    RaycastHit hit{};
    // The gate's surface is at 2.5 and the wall's at 7.5, so whichever collider is hit shows
    // whether triggers counted. Interaction 2 hits the gate with the setting off, 1 passes through
    // it with the setting on, and 0 follows the setting.
    const struct
    {
        int32_t interaction;
        bool settingsHitTriggers;
        const Collider* expected;
    } cases[] = {{2, false, &gate}, {1, true, &wall}, {0, true, &gate}, {0, false, &wall}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.interaction << " " << c.settingsHitTriggers);
        InstallSettings().SetQueriesHitTriggers(c.settingsHitTriggers);
        ASSERT_TRUE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, 100.0f, kAllLayers, c.interaction, hit));
        EXPECT_EQ(hit.collider, c.expected->GetInstanceID());
    }

    // A child sphere of a body: found while the body detects collisions, its hit names the body's object.
    Transform& holder = MakeObject("Holder", nullptr, Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(holder);
    body.SetUseGravity(false);
    Transform& child = MakeObject("Child", &holder, Vector3f(2.0f, 0.0f, 0.0f));
    SphereCollider& part = AddSphere(child);
    holder.GetGameObject().Activate();
    // This ray runs at y = 5, clear of the gate and wall at y = 0, so the child sphere is the one
    // thing in its way.
    const Vector3f above(0.0f, 5.0f, 0.0f);
    ASSERT_TRUE(Raycast(Scene(), above, kRight, 100.0f, kAllLayers, 1, hit));
    EXPECT_EQ(hit.collider, part.GetInstanceID());
    EXPECT_EQ(GetHitGameObject(hit), &holder.GetGameObject());
    body.SetDetectCollisions(false);
    EXPECT_FALSE(Raycast(Scene(), above, kRight, 100.0f, kAllLayers, 1, hit));
    dynamic_array<Collider*> found(kMemTempAlloc);
    // The overlap is centred on the child sphere and lets triggers in, so an empty result comes
    // from the body's switch and not from aim or the trigger rule.
    OverlapSphere(Scene(), above + Vector3f(2.0f, 0.0f, 0.0f), 1.0f, kAllLayers, 2, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(SceneQueriesTest, ARayFromInsideFindsNothingThereWhileTheOverlapFindsTheSphere)
{
    SphereCollider& around = Sphere("Around", Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    RaycastHit hit{};
    // The start is inside the sphere of radius 2, and the ray leaves through its surface at x = 2.
    // That exit does not count as a hit, for the scene queries or for the single collider.
    EXPECT_FALSE(Raycast(Scene(), Vector3f(0.5f, 0, 0), kRight, 100.0f, kAllLayers, 0, hit));
    EXPECT_FALSE(RaycastTest(Scene(), Vector3f(0.5f, 0, 0), kRight, 100.0f, kAllLayers, 0));
    EXPECT_FALSE(RaycastCollider(around, Vector3f(0.5f, 0, 0), kRight, 100.0f, hit));
    dynamic_array<Collider*> found(kMemTempAlloc);
    // The small sphere lies wholly inside the big one and touches no surface, so the overlap has
    // to treat colliders as solid.
    OverlapSphere(Scene(), Vector3f(0.5f, 0, 0), 0.1f, kAllLayers, 0, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &around);

    // From outside, the collider's own raycast hits; no mask or trigger setting applies to it.
    around.SetIsTrigger(true);
    // From x = -5 to the surface at -2 is 3, which is also why the reach of 2.5 below misses.
    ASSERT_TRUE(RaycastCollider(around, Vector3f(-5.0f, 0, 0), kRight, 100.0f, hit));
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    EXPECT_EQ(hit.collider, around.GetInstanceID());
    EXPECT_FALSE(RaycastCollider(around, Vector3f(-5.0f, 0, 0), kRight, 2.5f, hit));
}

TEST_F(SceneQueriesTest, RaycastAllReturnsEveryHitPastOneBatchAndTheOverlapEveryColliderItMeets)
{
    // Centres run from 2 to 400 in steps of 2, with a gap of 1 between neighbours. Layers
    // alternate between 0 and 1, which puts 100 spheres on each.
    for (int i = 0; i < 200; ++i)
        Sphere("Row", Vector3f(2.0f * float(i) + 2.0f, 0.0f, 0.0f), 0.5f, i % 2);
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    RaycastAll(Scene(), Vector3f(0, 0, 0), kRight, std::numeric_limits<float>::infinity(), kAllLayers, 0, hits);
    ASSERT_EQ(hits.size(), 200u);
    EXPECT_EQ(hits.capacity(), 256u) << "128, then doubled once";
    // Creation order, which here is also along the ray.
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    // Appended to what the caller holds; the mask picks layer 1 only.
    RaycastAll(Scene(), Vector3f(0, 0, 0), kRight, 1000.0f, 1 << 1, 0, hits);
    // The 200 hits already held stay, and the 100 spheres on layer 1 are added.
    EXPECT_EQ(hits.size(), 300u);

    dynamic_array<Collider*> found(kMemTempAlloc);
    // The query spans x from 0 to 400; the last sphere is centred on that edge and still counts.
    OverlapSphere(Scene(), Vector3f(200.0f, 0.0f, 0.0f), 200.0f, kAllLayers, 0, found);
    EXPECT_EQ(found.size(), 200u);
    found.clear();
    // The reach ends at x = 4. The sphere centred there starts at 3.5 and is met; the next starts
    // at 5.5 and is not.
    OverlapSphere(Scene(), Vector3f(2.0f, 0.0f, 0.0f), 2.0f, kAllLayers, 0, found);
    EXPECT_EQ(found.size(), 2u) << "the one at the centre and the next, touching";
}

TEST_F(SceneQueriesTest, TheCamerasPickingRayFindsTheBodysObjectWhileTheModuleRuns)
{
    Transform& holder = MakeObject("Holder", nullptr, Vector3f(0.0f, 0.0f, 5.0f));
    Rigidbody& body = Add<Rigidbody>(holder);
    body.SetUseGravity(false);
    // The child sits exactly where the holder does, so position cannot tell them apart: the pick
    // must name the object of the body that carries the collider.
    Transform& child = MakeObject("Child", &holder, Vector3f(0.0f, 0.0f, 0.0f));
    AddSphere(child);
    holder.GetGameObject().Activate();
    auto* pick = GetCameraServices().raycast3D;
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 100.0f, 0xFFFFFFFFu), &holder.GetGameObject());
    EXPECT_EQ(pick(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 100.0f, 0u), nullptr) << "no layer in the mask";
    EXPECT_EQ(pick(Ray(Vector3f(3, 0, -10), Vector3f(0, 0, 1)), 100.0f, 0xFFFFFFFFu), nullptr) << "beside";
}

TEST_F(SceneQueriesTest, TheTestAndTheSingleRaycastAllocateNothingAndAllHitsGrowTheResultOnceByDoubling)
{
    for (int i = 0; i < 200; ++i)
        Sphere("Row", Vector3f(2.0f * float(i) + 2.0f, 0.0f, 0.0f));
    RaycastHit hit{};
    {
        // The counter lives in its own block, after the spheres are built, so their allocations
        // stay out of the count.
        orvan::test::AllocationCounter counter;
        EXPECT_TRUE(RaycastTest(Scene(), Vector3f(0, 0, 0), kRight, 1000.0f, kAllLayers, 0));
        EXPECT_TRUE(Raycast(Scene(), Vector3f(0, 0, 0), kRight, 1000.0f, kAllLayers, 0, hit));
        EXPECT_EQ(counter.Allocations(), 0);
        EXPECT_EQ(counter.Reallocations(), 0);
    }
    // The result array: one block for up to 128 hits; for 200, one more growth to twice that.
    const struct
    {
        // Sphere i has its near surface at 2i + 1.5, so a reach of 100 takes i = 0 to 49, which is
        // 50 hits and fits the first block of 128. All 200 overflow it once, giving a second
        // growth to 256.
        float distance;
        size_t hits;
        int growths;
        size_t capacity;
    } cases[] = {{100.0f, 50, 1, 128}, {1000.0f, 200, 2, 256}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hits);
        // The array uses the label the counter is asked about below; under another label its
        // growth would not show in that count.
        dynamic_array<RaycastHit> hits(kMemDynamicArray);
        orvan::test::AllocationCounter counter;
        RaycastAll(Scene(), Vector3f(0, 0, 0), kRight, c.distance, kAllLayers, 0, hits);
        EXPECT_EQ(hits.size(), c.hits);
        EXPECT_EQ(hits.capacity(), c.capacity);
        // A growth may be counted as a new allocation or as a reallocation, so the two are added.
        EXPECT_EQ(counter.Allocations(kMemDynamicArray) + counter.Reallocations(kMemDynamicArray), c.growths);
    }
}

// Keeps the colliders it is handed.
class KeepingCollector final : public OverlapColliderCollector
{
public:
    // Colliders are kept in the order of the calls and without filtering, so a collider handed
    // over twice would show up in the comparison.
    void Collect(Collider* collider, const physkit::OverlapHit&) override { colliders.push_back(collider); }
    std::vector<Collider*> colliders;
};

TEST_F(SceneQueriesTest, TheBoxCollectorIsHandedEveryColliderItMeetsWhateverTheMaskTriggerOrBodySay)
{
    // The three spheres near the origin are centred 1.2 away along different axes and reach in to
    // 0.7, inside the box's faces at 1. The far one starts at 4.5.
    SphereCollider& plain = Sphere("Plain", Vector3f(1.2f, 0.0f, 0.0f), 0.5f, 3);
    SphereCollider& gate = Sphere("Gate", Vector3f(0.0f, 1.2f, 0.0f), 0.5f);
    gate.SetIsTrigger(true);
    Transform& holder = MakeObject("Holder", nullptr, Vector3f(0.0f, 0.0f, 1.2f));
    Rigidbody& body = Add<Rigidbody>(holder);
    body.SetUseGravity(false);
    body.SetDetectCollisions(false);
    SphereCollider& carried = AddSphere(holder);
    holder.GetGameObject().Activate();
    Sphere("Far", Vector3f(5.0f, 0.0f, 0.0f));

    KeepingCollector collector;
    // Mask 0 and ignored triggers would filter out all three, yet each is handed over. The result
    // is false all the same, so it does not tell whether the box met anything.
    EXPECT_FALSE(OverlapBoxWithCollector(Scene(), Vector3f(0, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity(), 0, kQueryTriggerIgnore, collector))
        << "nothing is kept";
    EXPECT_EQ(collector.colliders, (std::vector<Collider*>{&plain, &gate, &carried}));
    // The filtered sphere overlap of the same place finds none of them.
    dynamic_array<Collider*> found(kMemTempAlloc);
    // Each sphere is within reach, at 0.7 of a radius of 1, and drops out for its own reason: the
    // plain one is on layer 3 while the mask holds layer 0, the gate is a trigger, and the carried
    // one's body detects no collisions.
    OverlapSphere(Scene(), Vector3f(0, 0, 0), 1.0f, 1, kQueryTriggerIgnore, found);
    EXPECT_TRUE(found.empty());
    KeepingCollector none;
    EXPECT_FALSE(OverlapBoxWithCollector(Scene() + 1000, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity(), -1, 0, none));
    EXPECT_TRUE(none.colliders.empty());
}
}

namespace
{
TEST_F(SceneQueriesTest, ThePublishedRaycastInterfaceAnswersTheSceneRays)
{
    Transform& holder = MakeObject("Holder", nullptr, Vector3f(0.0f, 0.0f, 5.0f));
    Add<Rigidbody>(holder).SetUseGravity(false);
    Transform& child = MakeObject("Child", &holder, Vector3f(0.0f, 0.0f, 0.0f));
    AddSphere(child);
    holder.GetGameObject().Activate();
    SphereCollider& back = Sphere("Back", Vector3f(0.0f, 0.0f, 9.0f));
    // The interface takes a Ray and puts the distance last, while the free functions take it
    // before the mask.
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    const Ray ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1));

    RaycastHit hit{};
    hit.distance = -7.0f;
    EXPECT_FALSE(raycast->Raycast(Scene(), Ray(Vector3f(3, 0, -10), Vector3f(0, 0, 1)), -1, kQueryTriggerUseGlobal, hit, 100.0f));
    EXPECT_EQ(hit.distance, -7.0f) << "untouched on a miss";
    ASSERT_TRUE(raycast->Raycast(Scene(), ray, -1, kQueryTriggerUseGlobal, hit, std::numeric_limits<float>::infinity()));
    // From z = -10 to the centre at 5 is 15, less the radius of 0.5.
    EXPECT_FLOAT_EQ(hit.distance, 14.5f);
    EXPECT_EQ(hit.faceID, kNoHitFace);
    // The child's collider is carried by the holder's body: the hit names the holder.
    EXPECT_EQ(raycast->GetHitGameObject(hit), &holder.GetGameObject());

    dynamic_array<RaycastHit> all(kMemTempAlloc);
    raycast->RaycastAll(Scene(), ray, -1, kQueryTriggerUseGlobal, all, 100.0f);
    // The surfaces lie at 14.5 and 18.5 along the ray, both within 100; the holder's sphere was
    // made first, so the back one is the second entry.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(raycast->GetHitGameObject(all[1]), &back.GetGameObject());
    raycast->RaycastAll(Scene(), ray, -1, kQueryTriggerUseGlobal, all, 5.0f);
    EXPECT_EQ(all.size(), 2u) << "appends, and nothing lies within 5";
}
}
