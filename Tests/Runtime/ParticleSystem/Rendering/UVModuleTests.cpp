/*
 * Checks how a particle's age becomes a position on a texture sheet, and how the module's settings
 * are limited, stored and summarised. The fixture holds one buffer and one module. The frame tests
 * call Ages first, which sizes and fills the buffer, then change the module and call Frames, which
 * runs the update over that buffer. The storage and layout tests use the module alone.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
class UVModuleTest : public testing::Test
{
protected:
    // Particles of a 1 s life at the given ages in seconds, still.
    void Ages(const std::vector<float>& seconds)
    {
        buffer.Reserve(64);
        buffer.Resize(seconds.size());
        for (size_t i = 0; i < seconds.size(); ++i)
        {
            // Ages are stored as a percentage of life, so with a reciprocal lifetime of 1, 0.25 s
            // becomes 25.
            buffer.lifePercent[i] = seconds[i] * 100.0f;
            buffer.startLifetimeReciprocal[i] = 1.0f;
            // Seeds are fixed but differ per particle, so random rows vary over the buffer and
            // repeat between runs.
            buffer.randomSeed[i] = uint32_t(1000 + 7919 * i);
            buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
            buffer.moduleVelocity.x[i] = buffer.moduleVelocity.y[i] = buffer.moduleVelocity.z[i] = 0.0f;
        }
    }
    std::vector<float> Frames()
    {
        // The size is rounded up to a multiple of four, 3 to 4, to leave room for a whole last
        // block. The -1 lies outside every expected range, so a value left unwritten fails.
        std::vector<float> frames((buffer.GetParticleCount() + 3) & ~size_t(3), -1.0f);
        UVModuleUpdate(module, buffer, frames.data());
        frames.resize(buffer.GetParticleCount());
        return frames;
    }

    ParticleBuffer buffer{kMemTempAlloc};
    UVModule module{kMemTempAlloc};
};

TEST_F(UVModuleTest, FrameValuesFollowTheTimeModeAndLayout)
{
    Ages({0.0f, 0.25f, 0.5f});
    module.enabled = true;
    // Defaults: the lifetime ramp to 0.9999.
    std::vector<float> f = Frames();
    EXPECT_FLOAT_EQ(f[0], 0.0f);
    EXPECT_NEAR(f[2], 0.49995f, 1e-6f);

    // A constant 0.75 over 2 cycles gives 1.5, of which the fraction 0.5 is kept.
    MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.75f);
    module.cycles = 2.0f;
    for (float v : Frames())
        EXPECT_FLOAT_EQ(v, 0.5f);

    // At 0.25 s and 10 frames per second 2.5 frames have passed, and 2.5 of 4 tiles is 0.625.
    module.timeMode = kAnimationTimeFPS;
    module.fps = 10.0f;
    module.tilesX = module.tilesY = 2;
    EXPECT_FLOAT_EQ(Frames()[1], 0.625f);
}

TEST_F(UVModuleTest, ASingleRowKeepsEveryValueInItsRow)
{
    std::vector<float> ages;
    for (int i = 0; i < 64; ++i)
        ages.push_back(float(i) / 64.0f);
    Ages(ages);
    module.enabled = true;
    module.animationType = kAnimationSingleRow;
    module.tilesX = 3;
    module.tilesY = 4;
    module.randomRow = false;
    // Row 7 of four is limited to the last, 3, whose values span 3/4 up to but not including 1.
    module.rowIndex = 7;
    UVModuleCheckConsistency(module);
    EXPECT_EQ(module.rowIndex, 3);
    for (float v : Frames())
    {
        EXPECT_GE(v, 0.75f);
        EXPECT_LT(v, 1.0f);
    }
    // Random rows stay on the sheet.
    module.randomRow = true;
    for (float v : Frames())
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

TEST_F(UVModuleTest, StoredValuesAreLimitedAfterReading)
{
    module.cycles = -2.0f;
    module.fps = 0.0f;
    module.tilesX = 0;
    module.tilesY = -3;
    module.mode = 5;
    module.speedRange = Vector2f(-1.0f, 2.0f);
    module.sprites.push_back(42);
    orvan::test::MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    UVModule read(kMemTempAlloc);
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    ASSERT_FALSE(reader.HadError());
    // Reading must use up exactly the bytes written, so a field handled in one direction only
    // shows here.
    EXPECT_EQ(reader.Position(), writer.Bytes().size());
    EXPECT_EQ(read.cycles, 1.0f);
    EXPECT_EQ(read.fps, 0.0001f);
    EXPECT_EQ(read.tilesX, 1);
    EXPECT_EQ(read.tilesY, 1);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.speedRange.x, 0.0f);
    ASSERT_EQ(read.sprites.size(), 2u);
    EXPECT_EQ(read.sprites[1], 42);
}

TEST_F(UVModuleTest, TheSheetLayoutFillsTheParameterWordOnlyWhenItAnimates)
{
    // An active sheet has tiles squared frames. A disabled module reports one frame despite its 4
    // x 4 tiles, an empty channel mask stops the animation but keeps the 4 frames, and sprite mode
    // is active even with a single tile.
    const struct
    {
        bool enabled;
        int32_t tiles;
        int32_t mask;
        int32_t mode;
        bool active;
        float frames;
    } cases[] = {
        {false, 4, -1, kAnimationGrid, false, 1.0f},
        {true, 1, -1, kAnimationGrid, false, 1.0f},
        {true, 2, -1, kAnimationGrid, true, 4.0f},
        {true, 2, 0, kAnimationGrid, false, 4.0f},
        {true, 1, 1, kAnimationSprites, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        module.enabled = c.enabled;
        module.tilesX = module.tilesY = c.tiles;
        module.uvChannelMask = c.mask;
        module.mode = c.mode;
        uint32_t tilesX = 0, tilesY = 0, mask = 0;
        float frames = 0.0f;
        bool active = false;
        UVModuleSheetLayout(module, tilesX, tilesY, frames, active, mask);
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(frames, c.frames);
    }
}
}
