/*
 * Follows albedo and emission changes from a renderer to the lighting kit. A renderer is looked up
 * in the mapping to find its system, whose guid goes into the rebuild queue, or into the apply
 * queue when only an emission colour was set. Applying issues a command that hands the system's
 * buffers to the kit, and nothing shows there until the commands are flushed. The manager holds
 * both queues, so the tests check their contents after each step.
 */
#include "Runtime/GI/Enlighten/GIAlbedoUpdates.h"

#include <gtest/gtest.h>

#include <string>

#include "Kits/GIKit/KitMaterials.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Tests/Runtime/GI/Enlighten/GISceneFixture.h"

namespace
{
using orvan::test::GuidOf;
using orvan::test::H;

class GIAlbedoUpdatesTest : public orvan::test::GISceneFixture
{
protected:
    void SetUp() override
    {
        GISceneFixture::SetUp();
        InstallAlbedoServices();
        // These two become mapping indices 0 and 1, so a renderer listed for system 1 belongs to
        // H(2). They have to be written before the scene update that loads them.
        WriteSystem(H(1));
        WriteSystem(H(2));
        orvan::test::LogCapture quiet;
        manager->UpdateSceneSystems(1, false, folder);
        quiet.ConsoleText();
    }
    // A renderer listed in the mapping for system index `system`.
    MeshRenderer* ListRenderer(int32_t system, uint8_t instance)
    {
        MeshRenderer* renderer = renderers.Create();
        renderer->Reset();
        EnlightenRendererInformation info;
        info.renderer = renderer->GetInstanceID();
        info.systemId = system;
        info.instanceHash = H(instance);
        info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0, 0);
        // The entry's position is the list size before it is added, so this has to run ahead of
        // push_back.
        Mapping().m_Systems[size_t(system)].rendererIndex = uint32_t(Mapping().m_Renderers.size());
        // The range is replaced, not extended: listing a second renderer for the same system
        // leaves only the newer one in it.
        Mapping().m_Systems[size_t(system)].rendererSize = 1;
        Mapping().m_Renderers.push_back(info);
        // Has to come last, once the list holds the new entry, so that the renderer can be found
        // by its instance ID.
        Mapping().RebuildRendererIndex();
        return renderer;
    }
    orvan::test::CreatedObjects<MeshRenderer> renderers;
};

TEST_F(GIAlbedoUpdatesTest, RenderersQueueTheirSystemOnceAndUnknownOnesNothing)
{
    // Set-up may have queued systems already; clearing makes the counts below cover this test
    // alone.
    manager->albedoRebuildQueue.Clear();
    MeshRenderer* listed = ListRenderer(1, 7);
    EXPECT_TRUE(manager->QueueRendererAlbedoUpdate(listed->GetInstanceID()));
    EXPECT_TRUE(manager->QueueRendererAlbedoUpdate(listed->GetInstanceID()));
    // The second request also reports success but adds no second entry for the same system.
    EXPECT_EQ(manager->GetPendingAlbedoUpdateCount(), 1u);
    EXPECT_TRUE(manager->albedoRebuildQueue.Contains(GuidOf(H(2))));
    MeshRenderer* unlisted = renderers.Create();
    EXPECT_FALSE(manager->QueueRendererAlbedoUpdate(unlisted->GetInstanceID()));
    EXPECT_FALSE(manager->SetRendererEmissiveColor(*unlisted, ColorRGBAf(1, 1, 1, 1)));
    // The refused colour must leave no trace: a renderer without a system queues no apply.
    EXPECT_EQ(manager->albedoApplyQueue.size(), 0u);
    manager->QueueAllAlbedoUpdates();
    // H(2) is already waiting, so queueing all systems adds only H(1) and gives 2.
    EXPECT_EQ(manager->GetPendingAlbedoUpdateCount(), 2u);
}

TEST_F(GIAlbedoUpdatesTest, RebuildsWithoutAGraphicsDeviceAreDroppedNotApplied)
{
    ListRenderer(0, 3);
    orvan::test::LogCapture log;
    // The test device is the null device: the albedo render refuses with its message.
    EXPECT_TRUE(ProcessAlbedoRebuildQueue(*manager, 1000, Mapping()));
    // Nothing is queued by the test itself, so the work comes from what set-up left behind. The
    // failed systems leave the rebuild queue too and are not kept for another try.
    EXPECT_EQ(manager->albedoRebuildQueue.size(), 0u);
    EXPECT_EQ(manager->albedoApplyQueue.size(), 0u);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_NE(log.ConsoleText().find("Error: Global Illumination requires a graphics device to render albedo."), std::string::npos);
}

TEST_F(GIAlbedoUpdatesTest, ApplyHandsTheBuffersToTheKitSystemOrSaysWhatIsMissing)
{
    {
        orvan::test::LogCapture log;
        // No system was written for H(9), so there is no data to hand over and the call fails.
        EXPECT_FALSE(ApplyAlbedo(*manager, GuidOf(H(9))));
        EXPECT_NE(log.ConsoleText().find("Failed to apply albedo. SystemCoreData 00000000000000000000000000000000 not found."), std::string::npos);
    }
    ASSERT_TRUE(ApplyAlbedo(*manager, GuidOf(H(1))));
    HLRTManager* kit = manager->PeekUpdateManager();
    // ApplyAlbedo only issues the command; the kit's system can be inspected once the flush has
    // carried it out.
    kit->FlushCommands();
    const Enlighten::BaseSystem* system = kit->FindSystem(GuidOf(H(1)));
    ASSERT_NE(system, nullptr);
    RadiosityData* data = manager->dataStore.FindRadiosityData(H(1));
    const Enlighten::SystemAlbedoData& sent = system->GetAlbedoData();
    EXPECT_TRUE(sent.valid);
    EXPECT_EQ(sent.reserved0, nullptr);
    ASSERT_NE(sent.albedo, nullptr);
    ASSERT_NE(sent.emissive, nullptr);
    // The kit holds copies taken when the command was issued: refilling the engine's buffers
    // afterwards (as the next rebuild does) does not reach it until the next apply.
    EXPECT_NE(sent.albedo, data->GetAlbedoBuffer());
    EXPECT_EQ(sent.albedo->mean[0], data->GetAlbedoBuffer()->mean[0]);
    data->GetAlbedoBuffer()->mean[0] = 0.25f;
    data->GetEmissiveBuffer()->mean[2] = 3.0f;
    // Flushing again without a new apply must bring nothing over, so the kit still shows the old
    // 1.0 and 0.0, not 0.25 and 3.0.
    kit->FlushCommands();
    EXPECT_EQ(sent.albedo->mean[0], 1.0f);
    EXPECT_EQ(sent.emissive->mean[2], 0.0f);

    // The frame update applies the queue and tells the kit its inputs changed.
    manager->albedoApplyQueue.Insert(GuidOf(H(2)));
    orvan::test::LogCapture quiet;
    manager->UpdateRealtimeGI();
    quiet.ConsoleText();
    EXPECT_EQ(manager->albedoApplyQueue.size(), 0u);
    // The frame update empties the queue, but its command too reaches the kit only through a
    // flush.
    kit->FlushCommands();
    EXPECT_TRUE(kit->FindSystem(GuidOf(H(2)))->GetAlbedoData().valid);
}

TEST_F(GIAlbedoUpdatesTest, AnEmissionColourReachesTheEmissiveBufferLinearAndQueuesTheApply)
{
    MeshRenderer* renderer = ListRenderer(1, 5);
    ASSERT_TRUE(manager->SetRendererEmissiveColor(*renderer, ColorRGBAf(0.04045f, 1.0f, 2.0f, 0.5f)));
    EXPECT_TRUE(manager->albedoApplyQueue.Contains(GuidOf(H(2))));
    const Enlighten::EmissiveBuffer* emissive = manager->dataStore.FindRadiosityData(H(2))->GetEmissiveBuffer();
    ASSERT_TRUE(emissive->dynamicColour);
    // Colour channels are converted to linear: 0.04045 / 12.92 gives 0.0031308, 1 stays 1, and 2
    // becomes 2 to the power 2.2, about 4.594794. Alpha is passed on as it is.
    EXPECT_NEAR(emissive->colour[0], 0.0031308f, 1e-7f);
    EXPECT_EQ(emissive->colour[1], 1.0f);
    EXPECT_NEAR(emissive->colour[2], 4.594794f, 1e-5f);
    EXPECT_EQ(emissive->colour[3], 0.5f);
    // No system was loaded for H(5), so there is no emissive buffer to fill.
    EXPECT_FALSE(FastEmissiveUpdate(H(5), nullptr, ColorRGBAf(1, 1, 1, 1)));
}
}
