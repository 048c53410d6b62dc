/*
 * Checks the texel encoders, then drives an UpdateManager from environment light to output memory.
 * The fixture builds the manager in a Geo block, turns lockstep on so that RunUpdate returns with
 * its update done, and compares the live block count at the end. A solve and its commit fall in
 * different RunUpdate calls: the first leaves new output waiting, the next writes it to textures
 * and probes. Checks on written memory therefore come after a second call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitSystems.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Tests/Kits/GIKit/KitTestObjects.h"

namespace
{
using namespace Enlighten;
using orvan::test::BufferTexture;
using orvan::test::BufferUpdater;
using orvan::test::KitGuid;

TEST(KitEncodingTest, RGB9e5AndRGBMTexels)
{
    // Exponent 16 sits in the top five bits and mantissa 256 in each channel: 256 / 512 * 2^(16 -
    // 15) = 1.
    EXPECT_EQ(EncodeRGB9e5(1.0f, 1.0f, 1.0f), 0x84020100u);
    EXPECT_EQ(EncodeRGB9e5(0.0f, 0.0f, 0.0f), 0u);
    EXPECT_EQ(EncodeRGB9e5(-1.0f, 0.0f, 0.0f), 0u);
    // 0.5 has exponent 15 and mantissa 256 in each channel.
    EXPECT_EQ(EncodeRGB9e5(0.5f, 0.5f, 0.5f), 0x7C020100u);
    // The top byte 0x33 is 51, a fifth of 255, with the three colour bytes full.
    EXPECT_EQ(EncodeRGBM(1.0f, 1.0f, 1.0f), 0x33FFFFFFu);
    EXPECT_EQ(EncodeRGBM(0.0f, 0.0f, 0.0f), 0u);
    // Input beyond the range saturates the top byte instead of wrapping round.
    EXPECT_EQ(EncodeRGBM(100.0f, 0.0f, 0.0f) >> 24, 255u);
}

class KitSystemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the manager's own block is allocated, so the comparison in TearDown covers
        // that block too.
        liveAtStart = Geo::GetLiveBlockCount();
        UpdateManagerProperties properties;
        void* block = Geo::GeoAlloc(sizeof(UpdateManager), alignof(UpdateManager), "UpdateManager");
        manager = new (block) UpdateManager(properties);
        // Lockstep is a static switch shared by all managers, so TearDown has to turn it off again
        // for the tests that follow.
        UpdateManager::SetLockstep(true);
        workspace.guid = KitGuid(1);
        core.guid = KitGuid(1);
        core.outputWidth = 2;
        core.outputHeight = 2;
        probes.guid = KitGuid(2);
        probes.probeCount = 3;
    }
    void TearDown() override
    {
        manager->Release();
        UpdateManager::SetLockstep(false);
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveAtStart);
    }

    InputWorkspace workspace;
    RadSystemCore core;
    RadProbeSetCore probes;
    UpdateManager* manager = nullptr;
    int64_t liveAtStart = 0;
    Geo::GeoGuid environment{{0, 0, 0, 0, 0, 0, 0, 0, 8}};
};

TEST_F(KitSystemsTest, ASolutionSpaceNeedsOutputTexturesOfTheRightFormats)
{
    // Two rows of 16 bytes make 32 bytes a texture, so the second one starts at pixels + 32.
    uint8_t pixels[64] = {};
    struct Case
    {
        int32_t irradianceFormat;
        int32_t directionalityFormat;
        int32_t irradianceOutput;
        bool accepted;
    };
    // The irradiance texture has to accept the format of the chosen output; the last case matches
    // there but fails on its directionality format.
    const Case cases[] = {{kGpuTextureFormatRGB9e5, 3, kIrradianceOutputRGB9e5, true}, {3, 3, kIrradianceOutputRGBM, true},
                          {3, 3, kIrradianceOutputRGB9e5, false}, {kGpuTextureFormatRGB9e5, 3, kIrradianceOutputRGBM, false},
                          {kGpuTextureFormatRGB9e5, kGpuTextureFormatRGB9e5, kIrradianceOutputRGB9e5, false}};
    for (const Case& c : cases)
    {
        BufferUpdater irradiance(c.irradianceFormat, 16, pixels);
        BufferUpdater directionality(c.directionalityFormat, 16, pixels + 32);
        BufferTexture textures[2] = {BufferTexture(irradiance), BufferTexture(directionality)};
        IGpuTexture* outputs[3] = {&textures[0], &textures[1], nullptr};
        SystemSolutionSpace* space = manager->AllocateSystemSolutionSpace(&core, outputs, c.irradianceOutput);
        EXPECT_EQ(space != nullptr, c.accepted);
        if (space != nullptr)
        {
            // No system took this space over, so the test runs the destructor and returns the
            // block itself.
            space->~SystemSolutionSpace();
            Geo::GeoFree(space, "SystemSolutionSpace");
        }
    }
}

TEST_F(KitSystemsTest, SolvedOutputReachesTheTexturesOnlyAtTheNextRunUpdate)
{
    // A 2 x 2 output in a 4-texel-wide buffer, at offset 1 of each row.
    std::vector<uint8_t> irradiancePixels(4 * 4 * 3, 0xEE);
    std::vector<uint8_t> directionPixels(4 * 4 * 3, 0xEE);
    BufferUpdater irradiance(kGpuTextureFormatRGB9e5, 16, irradiancePixels.data() + 4);
    BufferUpdater directionality(kGpuTextureFormatRGBM, 16, directionPixels.data() + 4);
    BufferTexture textures[2] = {BufferTexture(irradiance), BufferTexture(directionality)};
    IGpuTexture* outputs[3] = {&textures[0], &textures[1], nullptr};

    BaseSystem* system = manager->AllocateSystem(&workspace, nullptr, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->AddSystem(system));
    EXPECT_TRUE(manager->HasSystem(KitGuid(1)));
    // A second system with a GUID already added is refused and stays with the caller, who releases
    // it.
    BaseSystem* twin = manager->AllocateSystem(&workspace, nullptr, 1);
    EXPECT_FALSE(manager->AddSystem(twin));
    twin->Release();
    SystemSolutionSpace* space = manager->AllocateSystemSolutionSpace(&core, outputs, kIrradianceOutputRGB9e5);
    ASSERT_NE(space, nullptr);
    system->SetSolutionSpace(space);
    std::vector<float> faces(8 * 8 * 24, 0.5f);
    manager->SetEnvironmentFaces(environment, 8, faces.data());
    manager->SetSystemEnvironment(KitGuid(1), environment);
    // A probe takes 27 floats, 108 bytes, so three need 324; the first call below offers 320 and
    // gets null. The -1 fill shows later that the zeros were really written.
    std::vector<float> probeOutput(3 * 27, -1.0f);
    EXPECT_EQ(manager->AllocateProbeSet(&probes, 0, nullptr, 9, probeOutput.data(), 3 * 108 - 4), nullptr);
    BaseProbeSet* probeSet = manager->AllocateProbeSet(&probes, 0, nullptr, 9, probeOutput.data(), 3 * 108);
    ASSERT_TRUE(manager->AddProbeSet(probeSet));
    manager->SetProbeSetEnvironment(KitGuid(2), environment);

    manager->RunUpdate();   // starts the thread; the solve runs, nothing is written yet
    EXPECT_EQ(irradiancePixels[4], 0xEE);
    EXPECT_EQ(probeSet->GetUpdateCounter(), 0);
    EXPECT_TRUE(system->IsConverged());
    EXPECT_TRUE(space->HasNewOutput());

    manager->RunUpdate();   // commits on this thread
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint32_t texel = 0;
            std::memcpy(&texel, irradiancePixels.data() + y * 16 + x * 4, 4);
            // Columns 1 and 2 are the output; 0 and 3 must keep their 0xEE fill, which a wrong
            // offset or pitch would overwrite.
            EXPECT_EQ(texel, x == 1 || x == 2 ? EncodeRGB9e5(0.5f, 0.5f, 0.5f) : 0xEEEEEEEEu) << x << "," << y;
        }
    uint32_t direction = 0;
    std::memcpy(&direction, directionPixels.data() + 4, 4);
    EXPECT_EQ(direction, 0x7F7F7F7Fu);
    EXPECT_TRUE(space->IsOutputValid(0));
    EXPECT_EQ(probeSet->GetUpdateCounter(), 1);
    // Light that is equal from all sides leaves only the first of each nine coefficients, at i =
    // 0, 9 and 18.
    for (int probe = 0; probe < 3; ++probe)
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(probeOutput[size_t(probe * 27 + i)], i % 9 == 0 ? 0.5f : 0.0f) << probe << " " << i;

    // Converged: no further solve until the inputs change or a full update is asked for.
    manager->RunUpdate();
    EXPECT_FALSE(space->HasNewOutput());
    EXPECT_EQ(probeSet->GetUpdateCounter(), 1);
    manager->RequestFullUpdate(-1);
    // One call solves and the next commits, so the counter goes from 1 to 2 only after both.
    manager->RunUpdate();
    manager->RunUpdate();
    EXPECT_EQ(probeSet->GetUpdateCounter(), 2);
    manager->RequestFullUpdate(2);
    // The request is a command for the update thread; without the flush the count could be read
    // before it is set.
    manager->FlushCommands();
    EXPECT_EQ(system->GetForcedUpdateCount(), 2);
    manager->RunUpdate();
    manager->RunUpdate();
    EXPECT_EQ(system->GetForcedUpdateCount(), 0);

    // Removal runs on the update thread and destroys the objects.
    SystemSolutionSpace* spaces[1] = {space};
    manager->ReleaseSystemSolutionSpaces(spaces, 1, 1);
    manager->RemoveSystem(KitGuid(1), false);
    manager->RemoveProbeSet(KitGuid(2), false);
    // The Has calls answer no as soon as the removal is issued, while the Find calls are checked
    // only after the flush has let the update thread carry it out.
    EXPECT_FALSE(manager->HasSystem(KitGuid(1)));
    EXPECT_FALSE(manager->HasProbeSet(KitGuid(2)));
    manager->FlushCommands();
    EXPECT_EQ(manager->FindSystem(KitGuid(1)), nullptr);
    EXPECT_EQ(manager->FindProbeSet(KitGuid(2)), nullptr);
}
}
