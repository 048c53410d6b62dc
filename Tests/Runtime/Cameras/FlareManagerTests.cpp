/*
 * Steps a FlareManager by hand and reads back the brightness it holds for a camera: a value that
 * rises shows that the flare was seen. The manager tests mostly build a local manager, while those
 * with a layer or a light go through the shared one from GetFlareManager(), because the components
 * register there. Occlusion rays are replaced by lambdas without captures, so what they answer or
 * record lives in statics that must be reset before use. The last tests need no manager or camera:
 * they call the brightness step, the image rectangles and the quad building directly with fixed
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/FlareGeometry.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Transform/TransformChangeKinds.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Runtime/Cameras/FlareTest.h"

namespace
{
using orvan::test::FlareTest;

class FlareManagerTest : public FlareTest
{
protected:
    void SetUp() override
    {
        // The base empties the occlusion hooks, so a flare in view counts as unblocked until a
        // test installs a ray of its own.
        FlareTest::SetUp();
        s_Blocked = false;
    }

    // Static so that a raycast lambda without captures can read it. It outlives a test, which is
    // why SetUp clears it.
    static inline bool s_Blocked = false;
};

TEST_F(FlareManagerTest, AddingReusesTheFirstFreeEntryAndResetsItsBrightnessForEveryCamera)
{
    FlareManager manager;
    Camera* camera = MakeOrthoCamera();
    manager.AddCamera(*camera);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AddPointFlare(manager, Vector3f(0, 0, 10)), i);
    // One update of 0.1 s at fade speed 3 lifts a seen flare from 0 to 3 x 0.1 = 0.3, so a value
    // left behind in a reused entry can be told from a fresh one.
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_FLOAT_EQ(manager.GetCameraBrightness(*camera, 1), 0.3f);

    manager.ReleaseFlare(1);
    EXPECT_EQ(manager.GetEntries()[1].used, 0);
    EXPECT_EQ(manager.AddFlare(FlareManager::kOwnerLight), 1);
    // Without the reset the new owner would start at the 0.3 of the released flare. Entry 0 keeps
    // its 0.3, so the reset touches one entry and not the camera's whole list.
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 1), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetCameraBrightness(*camera, 0), 0.3f);

    // Entry 1 is taken again and no gap is left, so this one goes to the end. What follows are the
    // values an entry has before UpdateFlare fills it.
    const int32_t appended = manager.AddFlare(FlareManager::kOwnerLensFlare);
    ASSERT_EQ(appended, 3);
    const FlareEntry& entry = manager.GetEntries()[3];
    EXPECT_EQ(entry.used, 1);
    EXPECT_EQ(entry.layers, 0xFFFFFFFFu);
    EXPECT_EQ(entry.brightness, 0.0f);
    EXPECT_EQ(entry.fadeSpeed, 3.0f);
    EXPECT_EQ(entry.transform, nullptr);
    // The camera's list has to grow with the entries: 0 means known and dark, whereas a camera
    // that is not registered answers -1.
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 3), 0.0f);
}

TEST_F(FlareManagerTest, ACameraAddedAfterFlaresStartsDarkAndRemovingItForgetsIt)
{
    FlareManager manager;
    Camera* first = MakeOrthoCamera();
    manager.AddCamera(*first);
    AddPointFlare(manager, Vector3f(0, 0, 10));
    AddPointFlare(manager, Vector3f(1, 1, 10));
    manager.UpdateVisibility(*first, 0.1f);

    // Two entries exist already, so adding this camera must give it a value for both and not just
    // for flares added later.
    Camera* second = MakeCamera("Second", Vector3f(0, 0, 0));
    manager.AddCamera(*second);
    EXPECT_EQ(manager.GetCameraBrightness(*second, 0), 0.0f);
    EXPECT_EQ(manager.GetCameraBrightness(*second, 1), 0.0f);
    // Adding again clears the values.
    manager.AddCamera(*first);
    EXPECT_EQ(manager.GetCameraBrightness(*first, 0), 0.0f);

    manager.RemoveCamera(*second);
    EXPECT_FALSE(manager.HasCamera(*second));
    // The -1 sets a forgotten camera apart from one that knows the flare but sees it dark.
    EXPECT_EQ(manager.GetCameraBrightness(*second, 0), -1.0f);
    // A camera the manager does not know gets no update.
    manager.UpdateVisibility(*second, 0.1f);
    // The update must not register the camera again as a side effect.
    EXPECT_FALSE(manager.HasCamera(*second));
}

TEST_F(FlareManagerTest, EveryFlareInUseIsTestedWhateverTheNumberOfJobs)
{
    // With a count of 1 the release below leaves no flare in use, so that round checks the empty
    // update. The x positions cycle through -2 to 2, well inside the view, so the remaining flares
    // must all reach 0.3.
    for (int count : {1, 10, 11, 23})
    {
        FlareManager manager;
        Camera* camera = MakeOrthoCamera();
        manager.AddCamera(*camera);
        for (int i = 0; i < count; ++i)
            AddPointFlare(manager, Vector3f(float(i % 5) - 2.0f, 0, 10));
        // A free entry in the middle is left alone.
        manager.ReleaseFlare(0);
        manager.UpdateVisibility(*camera, 0.1f);
        EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 0.0f) << count;
        for (int i = 1; i < count; ++i)
            EXPECT_FLOAT_EQ(manager.GetCameraBrightness(*camera, i), 0.3f) << count << " flares, flare " << i;
        DestroyCamera(camera);
    }
}

TEST(FlareBrightnessTest, StepsUpByTheFadeAndDownByHalfOfIt)
{
    struct Case
    {
        float current, target, fade, dt, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 3.0f, 0.1f, 0.3f},
        {0.9f, 1.0f, 3.0f, 0.1f, 1.0f},
        {1.0f, 0.0f, 3.0f, 0.1f, 0.85f},
        {0.1f, 0.0f, 3.0f, 0.1f, 0.0f},
        {0.5f, 1.0f, 3.0f, 1.0f, 1.0f},
        {0.4f, 0.4f, 3.0f, 0.1f, 0.4f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StepFlareBrightness(c.current, c.target, c.fade, c.dt), c.expected) << c.current << " -> " << c.target;
}

// Rising by 0.3 gives 0.3, 0.6, 0.9 and then 1, four updates. Falling by 0.15 gives 0.85, 0.7,
// 0.55, 0.4, 0.25, 0.1 and then 0, seven updates.
TEST_F(FlareManagerTest, AVisibleFlareIsFullAfterFourUpdatesAndGoneSevenAfterOcclusion)
{
    FlareManager manager;
    Camera* camera = MakeOrthoCamera();
    manager.AddCamera(*camera);
    const int32_t handle = AddPointFlare(manager, Vector3f(2, 1, 10));
    // True means that the ray hit something, which makes the target brightness 0. Reading the
    // static lets the test block the flare midway without installing another hook.
    GetFlareOcclusionServices().raycast3D = [](GameObject&, const Vector3f&, const Vector3f&, float, uint32_t) { return s_Blocked; };
    int updates = 0;
    // The limit of 20 ends the loop if the brightness never arrives, so a failure shows as a wrong
    // count and not as a hang.
    while (manager.GetCameraBrightness(*camera, handle) < 1.0f && updates < 20)
    {
        manager.UpdateVisibility(*camera, 0.1f);
        ++updates;
    }
    EXPECT_EQ(updates, 4);
    s_Blocked = true;
    updates = 0;
    while (manager.GetCameraBrightness(*camera, handle) > 0.0f && updates < 20)
    {
        manager.UpdateVisibility(*camera, 0.1f);
        ++updates;
    }
    EXPECT_EQ(updates, 7);
}

// A point exactly on a border (x = -10, y = 5) or at the far distance (depth 100) is out. Depth
// has an upper bound but no lower one here: the point flare at z = -10 counts as seen.
TEST_F(FlareManagerTest, OnlyFlaresStrictlyInsideTheViewAndNearerThanTheFarPlaneAreSeen)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        bool directional;
        bool seen;
    };
    // The view spans x in (-10, 10), y in (-5, 5), depth up to 100.
    const Case cases[] = {
        {"centre", Vector3f(0, 0, 10), false, true},
        {"left border", Vector3f(-10, 0, 10), false, false},
        {"top border", Vector3f(0, 5, 10), false, false},
        {"just inside", Vector3f(9.9f, 4.9f, 10), false, true},
        {"beyond the far plane", Vector3f(0, 0, 100), false, false},
        {"behind", Vector3f(0, 0, -10), false, true},
        {"directional ahead", Vector3f(0, 0, 1), true, true},
        {"directional, its depth not checked", Vector3f(0, 0, -1), true, true},
    };
    for (const Case& c : cases)
    {
        FlareManager manager;
        Camera* camera = MakeOrthoCamera();
        manager.AddCamera(*camera);
        const int32_t handle = AddPointFlare(manager, c.position);
        // From here the position is read as a direction, so the far plane has no say in whether
        // the flare is seen.
        manager.GetEntry(handle)->directional = c.directional;
        manager.UpdateVisibility(*camera, 0.1f);
        // A single update is enough: a seen flare stands at 0.3 and an unseen one is still at 0.
        EXPECT_EQ(manager.GetCameraBrightness(*camera, handle) > 0.0f, c.seen) << c.name;
        DestroyCamera(camera);
    }
}

TEST_F(FlareManagerTest, OcclusionRaysGoFromTheCameraTowardsTheFlareIgnoringItsLayers)
{
    struct Ray
    {
        Vector3f origin, direction;
        float distance;
        uint32_t mask;
        int calls;
    };
    // Static for the lambda's sake, and set back to empty on the next line because a static keeps
    // its values if the test is run again in the same process.
    static Ray ray;
    ray = Ray{};
    FlareManager manager;
    Camera* camera = MakeOrthoCamera();
    manager.AddCamera(*camera);
    const int32_t point = AddPointFlare(manager, Vector3f(3, 4, 0.0f));
    // Replaces the position given above with one of easy length: (0, 3, 4) is 5 away from the
    // camera at the origin, so the unit direction is (0, 0.6, 0.8).
    manager.GetEntry(point)->position = Vector3f(0, 3, 4);
    manager.GetEntry(point)->ignoreLayers = 6;
    GetFlareOcclusionServices().raycast2D = [](GameObject&, const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask) {
        // The old call count is read before the record is overwritten, so it runs on while the
        // other fields hold the latest ray.
        ray = Ray{origin, direction, distance, mask, ray.calls + 1};
        return false;
    };
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_EQ(ray.calls, 1);
    EXPECT_NEAR(ray.direction.y, 0.6f, 1e-6f);
    EXPECT_NEAR(ray.direction.z, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(ray.distance, 5.0f);
    // The entry names layers to ignore while the ray takes layers to hit, hence the complement: 6
    // takes bits 1 and 2 out of the mask.
    EXPECT_EQ(ray.mask, ~6u);

    // For a directional flare the position holds the way the light travels. The ray runs against
    // it, so (0, 0, 1) gives a direction of -z, with a fixed length of 10000 in place of a
    // distance to the flare.
    manager.GetEntry(point)->directional = 1;
    manager.GetEntry(point)->position = Vector3f(0, 0, 1);
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_EQ(ray.calls, 2);
    EXPECT_FLOAT_EQ(ray.direction.z, -1.0f);
    EXPECT_FLOAT_EQ(ray.distance, 10000.0f);
}

TEST_F(FlareManagerTest, ACamerasRaysRunBetweenOneBeginOfThe2DRaysAndItsEnd)
{
    // What happened, in order: 'b' begin, 'r' a 2D ray, 'e' end with the value begin gave.
    static std::string s_Trace;
    // What begin returns and end must be handed back. End writes 'E' for true and 'e' for false,
    // so the trace shows which value arrived.
    static bool s_AutoSync;
    s_Trace.clear();
    GetFlareOcclusionServices().beginRays2D = [] {
        s_Trace += 'b';
        return s_AutoSync;
    };
    GetFlareOcclusionServices().raycast2D = [](GameObject&, const Vector3f&, const Vector3f&, float, uint32_t) {
        s_Trace += 'r';
        return false;
    };
    GetFlareOcclusionServices().endRays2D = [](bool autoSync) { s_Trace += autoSync ? "E" : "e"; };
    FlareManager manager;
    Camera* camera = MakeOrthoCamera();
    manager.AddCamera(*camera);
    // No entry in use: no rays and nothing begun.
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_EQ(s_Trace, "");

    // Two flares, because with one a begin and end around each ray would give the same trace as a
    // single pair around them all.
    AddPointFlare(manager, Vector3f(0, 0, 10));
    AddPointFlare(manager, Vector3f(1, 0, 10));
    // Both values are tried, so an end that passes a constant fails in one of the rounds.
    for (bool autoSync : {true, false})
    {
        s_AutoSync = autoSync;
        s_Trace.clear();
        manager.UpdateVisibility(*camera, 0.1f);
        EXPECT_EQ(s_Trace, autoSync ? "brrE" : "brre");
    }
}

TEST_F(FlareManagerTest, AFlareLayerRegistersItsCameraWhileEnabled)
{
    Camera* camera = MakeCamera("Layered");
    // Adding the component to an active object enables it, which is enough to register the camera
    // with the shared manager.
    FlareLayer* layer = AddComponent<FlareLayer>(camera->GetGameObject());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(GetFlareManager().HasCamera(*camera));
    layer->SetEnabled(false);
    EXPECT_FALSE(GetFlareManager().HasCamera(*camera));
    layer->SetEnabled(true);
    EXPECT_TRUE(GetFlareManager().HasCamera(*camera));
    // The layer's own enabled flag is still on here. Deactivating its object must unregister the
    // camera all the same.
    camera->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(GetFlareManager().HasCamera(*camera));
}

TEST_F(FlareManagerTest, ALightWithAKnownFlareKeepsAnEntryFollowingItsTransform)
{
    const LightHaloFlareServices saved = GetLightHaloFlareServices();
    InstallLightFlareServices();
    FlareDescription flare;
    flare.elements.resize(2);
    // Registers the description directly under an id, so the light can resolve 4242 without any
    // Flare object behind it.
    GetFlareManager().SetFlareAsset(4242, flare);

    Transform* transform = Root("Flare Light");
    Light* light = AddComponent<Light>(transform->GetGameObject());
    ASSERT_NE(light, nullptr);
    light->SetFlare(4242);
    const int32_t handle = light->GetFlareHandle();
    ASSERT_GE(handle, 0);
    const FlareEntry* entry = GetFlareManager().GetEntry(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->used, 1);
    EXPECT_EQ(entry->flare, 4242);
    EXPECT_EQ(entry->transform, transform);
    EXPECT_EQ(entry->ownerKind, uint32_t(FlareManager::kOwnerLight));

    // A replaced transform is told through the light-owner system: the entry follows it.
    FlareEntry* writable = GetFlareManager().GetEntry(handle);
    // Cleared by hand so that nothing but the notification below can bring the transform back.
    writable->transform = nullptr;
    const TransformAccess access = transform->GetTransformAccess();
    ASSERT_NE(GetTransformHierarchyChangeDispatch(), nullptr);
    GetTransformHierarchyChangeDispatch()->NotifyTransform(*access.hierarchy, access.index, kTransformHierarchyReplaced);
    EXPECT_EQ(entry->transform, transform);

    // Disabling gives the entry back to the manager. The entry is marked free and not removed, so
    // it can still be read through the pointer taken above.
    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_EQ(entry->used, 0);
    EXPECT_EQ(entry->transform, nullptr);

    light->SetEnabled(true);
    // No description is registered under 99, so the enabled light must end up without an entry
    // instead of keeping the one for 4242.
    light->SetFlare(99);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    // The manager and the services are shared by the whole process, so both are put back for the
    // tests that follow.
    GetFlareManager().RemoveFlareAsset(4242);
    GetLightHaloFlareServices() = saved;
}

// Layout 3 is a 2 x 2 grid: image 3 covers u 0.5 to 1 and v 0.5 to 1, which the flip turns into v
// 0 to 0.5 before the inset of k. Layout 4 is 3 x 3 with image 4 in the middle. In layout 1,
// images 0 to 2 are inset at umax and vmin alone, while images 3 and 6 are inset on all four
// sides.
TEST(FlareImageRectTest, LayoutsGiveTheirCellsInsetByHalfATexelAndFlippedInV)
{
    struct Case
    {
        int32_t layout, image;
        FlareImageRect expected;
    };
    // The two insets differ, so a rectangle that mixes up the u and v insets fails.
    const float h = 0.01f, k = 0.02f;
    // Expected rectangles after the flip (v' = 1 - v).
    const Case cases[] = {
        {0, 0, {h, 0.5f + k, 1 - h, 1 - k}},
        {0, 1, {h, 0.25f + k, 0.5f - h, 0.5f - k}},
        {0, 4, {0.5f + h, k, 1 - h, 0.25f - k}},
        {1, 0, {0, 0.5f + k, 1 - h, 1}},
        {1, 1, {0, 0.25f + k, 0.5f - h, 0.5f}},
        {1, 2, {0, k, 0.5f - h, 0.25f}},
        {1, 3, {0.5f + h, 0.375f + k, 0.75f - h, 0.5f - k}},
        {1, 6, {0.75f + h, 0.25f + k, 1 - h, 0.375f - k}},
        {3, 3, {0.5f + h, k, 1 - h, 0.5f - k}},
        {4, 4, {1.0f / 3 + h, 1.0f / 3 + k, 2.0f / 3 - h, 2.0f / 3 - k}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, h, k);
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        EXPECT_NEAR(r.umin, c.expected.umin, 1e-6f);
        EXPECT_NEAR(r.vmin, c.expected.vmin, 1e-6f);
        EXPECT_NEAR(r.umax, c.expected.umax, 1e-6f);
        EXPECT_NEAR(r.vmax, c.expected.vmax, 1e-6f);
    }
}

// With identity matrices the given point is the view position itself. The record keeps a pointer
// to the element, so the caller's element must outlive it.
FlareDrawRecord PointRecord(const FlareElement& element, const Vector3f& viewPoint)
{
    FlareDrawRecord record;
    record.view.SetIdentity();
    record.inverseView.SetIdentity();
    record.brightness = 0.5f;
    record.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    record.position = viewPoint;
    record.elements = &element;
    record.elementCount = 1;
    return record;
}

TEST(FlareGeometryTest, ElementsSitOnTheFlareLineWithTheirSizeAndTriangles)
{
    struct Case
    {
        const char* name;
        float position;
        uint8_t zoom, rotate;
        float centreX, centreY, halfX, halfY;
    };
    // The flare at view (3, 4, 10): |g| = 5, n = (0.6, 0.8); size 20 percent.
    const Case cases[] = {
        {"at the source", 0.0f, 0, 0, 3, 4, 2, 2},
        {"at the centre", 1.0f, 0, 0, 0, 0, 2, 2},
        {"mirrored", 2.0f, 0, 0, -3, -4, 2, 2},
        {"zoomed by brightness", 0.0f, 1, 0, 3, 4, 1, 1},
        {"rotated along the line", 0.0f, 0, 1, 3, 4, 1.4f * 2 * 0.6f, 1.4f * 2 * 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlareElement element;
        element.position = c.position;
        element.size = 20.0f;
        element.zoom = c.zoom;
        element.rotate = c.rotate;
        FlareVertex v[4];
        uint16_t indices[6];
        BuildFlareGeometry(PointRecord(element, Vector3f(3, 4, 10)), v, indices, 8);
        // Each corner is the one before it turned by 90 degrees. Equal halves give an upright
        // square; in the rotated case corners 0 and 2 lie on the flare line, so the diagonal
        // points along it.
        const float e[4][2] = {{-c.halfX, -c.halfY}, {c.halfY, -c.halfX}, {c.halfX, c.halfY}, {-c.halfY, c.halfX}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(v[i].x, c.centreX + e[i][0], 1e-5f) << i;
            EXPECT_NEAR(v[i].y, c.centreY + e[i][1], 1e-5f) << i;
            EXPECT_FLOAT_EQ(v[i].z, 10.0f);
        }
        // The last argument above is the first vertex number, 8, so quads can share one buffer.
        // The two triangles meet along the diagonal from corner 0 to corner 2.
        const uint16_t expected[6] = {8, 9, 10, 8, 10, 11};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(indices[i], expected[i]);
    }
}

TEST(FlareGeometryTest, ColoursTakeTheLightColourAndTheSRGBBrightnessAsTheElementAsks)
{
    struct Case
    {
        uint8_t useLightColor, fade;
        float r, g;
    };
    const float b = FlareLinearToSRGB(0.5f);
    // An element that takes the light's colour is dimmed by brightness only if it fades; one that
    // does not is dimmed either way. The light's green is 0.5, so equal red and green show that
    // its colour was left out.
    const Case cases[] = {
        {1, 1, b, 0.5f * b},
        {1, 0, 1.0f, 0.5f},
        {0, 0, b, b},
        {0, 1, b, b},
    };
    for (const Case& c : cases)
    {
        FlareElement element;
        element.useLightColor = c.useLightColor;
        element.fade = c.fade;
        FlareVertex v[4];
        uint16_t indices[6];
        BuildFlareGeometry(PointRecord(element, Vector3f(0, 0, 10)), v, indices, 0);
        // The expected colour goes through the same conversion to bytes, so rounding cannot make
        // the two sides differ.
        EXPECT_EQ(v[0].color.r(), ColorRGBA32(ColorRGBAf(c.r, c.g, 0, 1)).r()) << int(c.useLightColor) << int(c.fade);
        EXPECT_EQ(v[0].color.g(), ColorRGBA32(ColorRGBAf(c.r, c.g, 0, 1)).g()) << int(c.useLightColor) << int(c.fade);
    }
    // A point on the view axis points its rotated quads along x.
    FlareElement rotated;
    // On the axis the line from the centre has no length and so no direction to normalise; x
    // stands in for it. Size 10 at depth 10 gives a half size of 1, stretched to 1.4, so corner 0
    // lies at (-1.4, 0). Zoom is off, or the brightness of 0.5 would halve that.
    rotated.rotate = 1;
    rotated.zoom = 0;
    rotated.size = 10.0f;
    FlareVertex v[4];
    uint16_t indices[6];
    BuildFlareGeometry(PointRecord(rotated, Vector3f(0, 0, 10)), v, indices, 0);
    EXPECT_NEAR(v[0].x, -1.4f, 1e-5f);
    EXPECT_NEAR(v[0].y, 0.0f, 1e-5f);
}

TEST(FlareGeometryTest, FogDimsByDepthAndDirectionalFlaresSitAtTheFarValue)
{
    FlareElement element;
    element.useLightColor = 0;
    element.size = 10.0f;
    FlareDrawRecord record = PointRecord(element, Vector3f(0, 0, 10));
    // Full brightness leaves fog as the sole dimming: density 0.1 x depth 10 gives exp(-1), about
    // 0.37, which is applied before the conversion to sRGB.
    record.brightness = 1.0f;
    record.useFog = true;
    record.fogDensity = 0.1f;
    FlareVertex v[4];
    uint16_t indices[6];
    BuildFlareGeometry(record, v, indices, 0);
    EXPECT_EQ(v[0].color.r(), ColorRGBA32(ColorRGBAf(FlareLinearToSRGB(std::exp(-1.0f)), 0, 0, 1)).r());

    record.useFog = false;
    record.directional = true;
    // Again a direction of travel: light going along -z comes from +z, so the flare sits on the
    // axis ahead. Its depth is the far value, 200, and size 10 gives a half size of 200 x 0.1 =
    // 20.
    record.position = Vector3f(0, 0, -1);
    record.farValue = 200.0f;
    BuildFlareGeometry(record, v, indices, 0);
    EXPECT_FLOAT_EQ(v[0].z, 200.0f);
    EXPECT_FLOAT_EQ(v[2].x, 200.0f * 0.1f);
}
}
