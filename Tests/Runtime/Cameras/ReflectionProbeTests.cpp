// Reflection probes: defaults and validation, the stored form, the texture each mode shows, and the
// registry's enabled list, data arrays, default entries, managed events and snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Cameras/ReflectionProbeCameraCulling.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// The managed events in the order they were sent. It is global because the callbacks are lambdas
// without captures.
std::vector<std::string> gEvents;

// Gives each test a new registry and event callbacks that log to gEvents. Probes report to the
// registry when they are enabled or disabled, so it has to exist before the first probe and
// outlast the last one.
class ReflectionProbeTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        gEvents.clear();
        CreateReflectionProbeRegistry();
        m_Saved = GetReflectionProbeEventServices();
        GetReflectionProbeEventServices().callReflectionProbeEvent = [](ReflectionProbe& probe, int32_t event) {
            // Event 0 is logged as added and any other value as removed.
            gEvents.push_back(std::string(event == 0 ? "added " : "removed ") + probe.GetGameObject().GetName());
        };
        GetReflectionProbeEventServices().callSetDefaultReflection = [](int32_t texture) {
            gEvents.push_back("default " + std::to_string(texture));
        };
    }
    void TearDown() override
    {
        // The base tears down first, while the registry and the recording callbacks are still
        // there for probes that go away with their objects.
        TransformObjectTest::TearDown();
        DestroyReflectionProbeRegistry();
        GetReflectionProbeEventServices() = m_Saved;
    }
    ReflectionProbe* MakeProbe(const char* name, const Vector3f& position)
    {
        Transform* t = Root(name);
        // Placed before the component is added, so the probe is already in position when it first
        // reaches the registry.
        t->SetPosition(position);
        ReflectionProbe* probe = AddComponent<ReflectionProbe>(t->GetGameObject());
        EXPECT_NE(probe, nullptr);
        return probe;
    }
    // Valid between SetUp and TearDown, since the registry exists only then.
    ReflectionProbeRegistry& Registry() { return *GetReflectionProbeRegistry(); }

    orvan::test::CreatedObjects<ReflectionProbe> objects;
    ReflectionProbeEventServices m_Saved;
};

TEST_F(ReflectionProbeTest, DefaultsSurviveTheConsistencyCheckAndOutOfRangeValuesAreRepaired)
{
    ReflectionProbe* probe = objects.Create();
    probe->CheckConsistency();
    EXPECT_EQ(probe->m_Resolution, 128);
    EXPECT_EQ(probe->m_BoxSize, Vector3f(10, 10, 10));
    EXPECT_FLOAT_EQ(probe->m_NearClip, 0.3f);
    EXPECT_FLOAT_EQ(probe->m_FarClip, 1000.0f);
    EXPECT_FLOAT_EQ(probe->m_ShadowDistance, 100.0f);
    EXPECT_EQ(probe->m_ClearFlags, 1u);
    EXPECT_EQ(probe->m_BackGroundColor, ColorRGBAf(0.19215687f, 0.3019608f, 0.4745098f, 0.0f));
    EXPECT_TRUE(probe->m_HDR);
    EXPECT_TRUE(probe->m_UseOcclusionCulling);

    probe->m_Resolution = 1;
    probe->m_NearClip = 0.0f;
    // Below the near clip's repaired value, so the far clip has to be checked after the near clip:
    // near goes from 0 to 0.01, and far then becomes 0.01001, just beyond it.
    probe->m_FarClip = 0.005f;
    probe->m_Importance = -3;
    probe->m_BlendDistance = -1.0f;
    probe->m_IntensityMultiplier = -2.0f;
    probe->CheckConsistency();
    // 1 is raised to the smallest stored resolution, 2. The minimum of 16 for rendering is applied
    // elsewhere, when the face size is worked out.
    EXPECT_EQ(probe->m_Resolution, 2);
    EXPECT_FLOAT_EQ(probe->m_NearClip, 0.01f);
    EXPECT_FLOAT_EQ(probe->m_FarClip, 0.01001f);
    EXPECT_EQ(probe->m_Importance, 0);
    EXPECT_EQ(probe->m_BlendDistance, 0.0f);
    EXPECT_EQ(probe->m_IntensityMultiplier, 0.0f);
}

TEST_F(ReflectionProbeTest, AllTransfersRoundTripInTheStoredOrder)
{
    ReflectionProbe* probe = objects.Create();
    probe->m_Mode = 2;
    probe->m_BoxSize = Vector3f(1, 2, 3);
    probe->m_CullingMask = 0x0F0F;
    probe->m_Importance = 7;
    probe->m_CustomBakedTexture = 0;
    orvan::test::ExpectRoundTrips(*probe, objects, "ReflectionProbe");
    const TypeTree tree = orvan::test::OwnTypeTree(*probe, "ReflectionProbe");
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    const std::vector<std::string> expected = {"m_Type", "m_Mode", "m_RefreshMode", "m_TimeSlicingMode", "m_Resolution",
        "m_UpdateFrequency", "m_BoxSize", "m_BoxOffset", "m_NearClip", "m_FarClip", "m_ShadowDistance", "m_ClearFlags",
        "m_BackGroundColor", "m_CullingMask", "m_IntensityMultiplier", "m_BlendDistance", "m_HDR", "m_BoxProjection",
        "m_RenderDynamicObjects", "m_UseOcclusionCulling", "m_Importance", "m_CustomBakedTexture", "m_BakedTexture"};
    // Guards the next line: with fewer fields, end minus the expected count would point before the
    // beginning.
    ASSERT_GE(fields.size(), expected.size());
    // Compares the tail of the list, because fields the probe inherits are stored ahead of its
    // own. The order is part of the stored form, so a reordered transfer fails here.
    EXPECT_EQ(std::vector<std::string>(fields.end() - long(expected.size()), fields.end()), expected);
}

TEST_F(ReflectionProbeTest, EachModeShowsItsTextureAndAnUnknownModeIsAnError)
{
    ReflectionProbe* probe = objects.Create();
    probe->m_BakedTexture = 11;
    probe->m_CustomBakedTexture = 12;
    // A new probe is in baked mode, so the baked texture shows without the mode being set.
    EXPECT_EQ(probe->GetCurrentTexture(), 11);
    probe->m_Mode = ReflectionProbe::kModeCustom;
    EXPECT_EQ(probe->GetCurrentTexture(), 12);
    // Realtime before its first finished update: the baked texture.
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    probe->m_RealtimeTexture = 13;
    EXPECT_EQ(probe->GetCurrentTexture(), 11);
    // Having a realtime texture is not enough. This flag, which the refresher sets when an update
    // finishes, switches the probe over to it.
    probe->m_RealtimeTextureValid = true;
    EXPECT_EQ(probe->GetCurrentTexture(), 13);
    orvan::test::LogCapture log;
    probe->m_Mode = 5;
    // An unknown mode yields texture 0 along with the error, so callers get no texture instead of
    // a wrong one.
    EXPECT_EQ(probe->GetCurrentTexture(), 0);
    EXPECT_NE(log.ConsoleText().find("Unknown probe mode: 5"), std::string::npos) << log.ConsoleText();
}

TEST_F(ReflectionProbeTest, TheRegistryListsEnabledCubeProbesAndTheDefaultEntriesCoverEverything)
{
    ReflectionProbe* cube = MakeProbe("Cube", Vector3f(1, 2, 3));
    cube->m_BoxOffset = Vector3f(0, 1, 0);
    // A negative size is allowed on purpose of the extent check below.
    cube->m_BoxSize = Vector3f(-4, 2, 2);
    ReflectionProbe* card = MakeProbe("Card", Vector3f(0, 0, 0));
    card->m_Type = ReflectionProbe::kTypeCard;
    // Adding the component already enables the probe, so the event is sent before the test sets
    // the type to card.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"added Cube", "added Card"}));
    // The enabled list holds probes of both types; the arrays checked next hold the cube probe
    // alone.
    ASSERT_EQ(Registry().GetEnabledProbes().size(), 2u);

    Registry().SetDefaultReflection(0, 0.5f);
    ASSERT_EQ(Registry().GetProbeBounds().size(), 1u);
    // Position (1, 2, 3) plus offset (0, 1, 0).
    EXPECT_EQ(Registry().GetProbeBounds()[0].m_Center, Vector3f(1, 3, 3));
    // Half the size with the sign dropped: (-4, 2, 2) gives (2, 1, 1).
    EXPECT_EQ(Registry().GetProbeBounds()[0].m_Extent, Vector3f(2, 1, 1));
    EXPECT_EQ(Registry().GetProbeData()[0].probeInstanceID, cube->GetInstanceID());
    EXPECT_EQ(cube->m_DataIndex, 0);
    // Also 0, because cards are numbered apart from cubes. The index identifies a probe only
    // together with its type.
    EXPECT_EQ(card->m_DataIndex, 0);
    // Infinite extents make a default entry contain any position, so it can serve where no probe
    // reaches.
    EXPECT_TRUE(std::isinf(Registry().GetDefaultReflections()[0].extents.x));
    EXPECT_TRUE(std::isinf(Registry().GetDefaultReflections()[1].extents.z));
    EXPECT_EQ(gEvents.back(), "default 0");

    ReflectionProbeSnapshot snapshot;
    // The copy carries the bounds, the data and the default entries.
    CopyReflectionProbeSnapshot(snapshot, Registry());
    EXPECT_EQ(snapshot.bounds.size(), 1u);
    EXPECT_EQ(snapshot.data.size(), 1u);
    EXPECT_TRUE(std::isinf(snapshot.defaults[0].extents.y));

    cube->SetEnabled(false);
    EXPECT_EQ(gEvents.back(), "removed Cube");
    // -1 marks a probe with no place in the data arrays, so a stale index cannot pick another
    // probe's entry.
    EXPECT_EQ(cube->m_DataIndex, -1);
    ASSERT_EQ(Registry().GetEnabledProbes().size(), 1u);
    EXPECT_EQ(Registry().GetEnabledProbes()[0], card);
}

TEST_F(ReflectionProbeTest, WithoutTheManagedClassTheEventsAreSkippedSilently)
{
    // Default-made services replace the recording callbacks; TearDown puts the saved ones back.
    GetReflectionProbeEventServices() = ReflectionProbeEventServices();
    orvan::test::LogCapture log;
    ReflectionProbe* probe = MakeProbe("Quiet", Vector3f(0, 0, 0));
    Registry().SetDefaultReflection(0, 1.0f);
    probe->SetEnabled(false);
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ReflectionProbeTest, ARealtimeHDRProbeWithoutAnHDRRenderTargetFormatGivesUpHDR)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat format = caps.defaultFormats[kDefaultFormatHDRRenderTexture];
    // The default format may lie outside the table, so it is checked before indexing here and at
    // both writes below.
    const uint32_t saved = uint32_t(format) < uint32_t(kGraphicsFormatCount) ? caps.formatUsage[format] : 0u;
    // Clears the render bit alone and leaves the format's other uses as they were.
    if (uint32_t(format) < uint32_t(kGraphicsFormatCount))
        caps.formatUsage[format] &= ~(1u << kUsageRender);
    ReflectionProbe* probe = objects.Create();
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    orvan::test::LogCapture log;
    // The check for support runs when the probe wakes after loading, so the mode has to be set
    // before this call.
    probe->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(probe->m_HDR);
    EXPECT_NE(log.ConsoleText().find("HDR Render Texture not supported, disabling HDR on reflection probe."), std::string::npos);
    // A baked probe keeps its flag.
    ReflectionProbe* baked = objects.Create();
    baked->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(baked->m_HDR);
    // The caps are shared by the whole process; without this, later tests would see a format that
    // cannot be rendered to.
    if (uint32_t(format) < uint32_t(kGraphicsFormatCount))
        caps.formatUsage[format] = saved;
}

TEST_F(ReflectionProbeTest, AnEnabledRealtimeProbeIsListedAndSaysOnceThatItIsNotRendered)
{
    ReflectionProbe* first = MakeProbe("First", Vector3f(0, 0, 0));
    // MakeProbe enables the probe in baked mode. It is disabled, switched to realtime and enabled
    // again, so that enabling is what meets the new mode.
    first->SetEnabled(false);
    first->m_Mode = ReflectionProbe::kModeRealtime;
    ReflectionProbe* second = MakeProbe("Second", Vector3f(1, 0, 0));
    second->SetEnabled(false);
    second->m_Mode = ReflectionProbe::kModeRealtime;
    orvan::test::LogCapture log;
    first->SetEnabled(true);
    second->SetEnabled(true);
    // Two realtime probes are enabled but one message is logged, and it carries the instance ID of
    // the first.
    ASSERT_EQ(log.Count(), 1u) << log.ConsoleText();
    EXPECT_EQ(log.Entries()[0].message, "Realtime reflection probes are not supported in this build: the probe shows its baked texture.");
    EXPECT_EQ(log.Entries()[0].instanceID, first->GetInstanceID());
    // The missing realtime support does not keep the probes out: both still send their added event
    // the second time.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"added First", "removed First", "added Second", "removed Second", "added First", "added Second"}));
}

TEST_F(ReflectionProbeTest, AProbeWhoseTransformIsARenderersAnchorIsMarkedInTheRegistrysData)
{
    ReflectionProbe* probe = MakeProbe("Anchored", Vector3f(0, 0, 0));
    // Anchors are tracked by the transform's instance ID, not by that of the probe or its game
    // object.
    const int32_t transform = probe->GetGameObject().GetTransformPtr()->GetInstanceID();
    Registry().RebuildReflectionProbeData();
    ASSERT_EQ(Registry().GetProbeData().size(), 1u);
    EXPECT_FALSE(Registry().GetProbeData()[0].anchor);
    GetReflectionProbeAnchorManager().AddAnchor(transform);
    // The mark is worked out during a rebuild, so a change of anchors shows in the data after the
    // next one.
    Registry().RebuildReflectionProbeData();
    EXPECT_TRUE(Registry().GetProbeData()[0].anchor);
    // Balances the AddAnchor above, since the manager is shared with other tests.
    GetReflectionProbeAnchorManager().RemoveAnchor(transform);
    Registry().RebuildReflectionProbeData();
    EXPECT_FALSE(Registry().GetProbeData()[0].anchor);
}
}

TEST_F(ReflectionProbeTest, ACamerasCullingListsEveryCandidateProbeWithWhetherItIsSeen)
{
    // The camera sees z >= 0; probe boxes are 1 x 1 x 1 around their positions.
    MakeProbe("Front", Vector3f(0, 0, 5))->m_BoxSize = Vector3f(1, 1, 1);
    MakeProbe("Behind", Vector3f(0, 0, -5))->m_BoxSize = Vector3f(1, 1, 1);
    // Same place as the front probe, so its absence from the results is due to its type, not its
    // position.
    ReflectionProbe* card = MakeProbe("Card", Vector3f(0, 0, 5));
    card->m_Type = ReflectionProbe::kTypeCard;
    struct Case
    {
        const char* name;
        uint64_t cameraSceneMask;
        // In the expected order, which is the order the probes were made in.
        std::vector<std::pair<float, bool>> probes; // box centre z, visible
    };
    // The probes are in the default scene, whose bit is 63. Mask 0x30 has just bits 4 and 5, so it
    // shares no bit with them and the list comes out empty instead of filled with unseen probes.
    const Case cases[] = {
        {"the default scene", uint64_t(1) << 63, {{5.0f, true}, {-5.0f, false}}},
        {"a custom scene's mask: no candidates", 0x30, {}},
    };
    for (const Case& c : cases)
    {
        CullResults results;
        CullingParameters& parameters = results.sceneCullingParameters.cullingParameters;
        parameters.cullingPlaneCount = 1;
        parameters.cullingPlanes[0] = Plane(0, 0, 1, 0);
        parameters.sceneMask = c.cameraSceneMask;
        // Added since the registry's last rebuild: the culling rebuilds it first.
        CullCameraReflectionProbes(results);
        // The list is filled by a job, so it must not be read before this returns.
        SyncJobGroup(results.reflectionProbeGatherJob);
        std::vector<std::pair<float, bool>> seen;
        // The box behind the camera spans z from -5.5 to -4.5, wholly outside the plane z >= 0. It
        // is still listed, with its flag off.
        for (const VisibleReflectionProbe& probe : results.visibleReflectionProbes)
            seen.emplace_back(probe.worldBox.m_Center.z, probe.visible);
        EXPECT_EQ(seen, c.probes) << c.name;
    }
}
