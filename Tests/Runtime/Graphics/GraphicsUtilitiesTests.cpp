/*
 * Compares the graphics helper functions with hand-worked tables: sprite mask stencil states,
 * barycentric weights, sprite UVs, renderer update records, compressed format support, vertex
 * colour conversion and memoryless depth. Most helpers take their input as arguments, so those
 * tests loop over cases and need no setup. The colour and memoryless tests instead work through
 * process-wide state: a colour space query, a global manager slot, a flag and a callback list.
 * They install their own query or manager first, and put the slot back or clear the query at the
 * end, so that later tests don't see it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
TEST(GraphicsUtilities, SpriteMaskInteractionsGiveTheirStencilStates)
{
    // When made is false the last three values are placeholders: the loop moves on before it
    // compares them. Interactions 3 and -1 probe both sides of the accepted range 0 to 2, where
    // the builder must return false and the device call must return null.
    struct Case
    {
        int32_t interaction;
        bool made;
        uint8_t enable, writeMask, compare;
    };
    const Case cases[] = {
        {0, true, 0, 0xFF, kFuncAlways},
        {1, true, 1, 0x00, kFuncLEqual},
        {2, true, 1, 0x00, kFuncGreater},
        {3, false, 0, 0, 0},
        {-1, false, 0, 0, 0},
    };
    orvan::test::RecordingGfxDevice device;
    for (const Case& c : cases)
    {
        GfxStencilState state;
        ASSERT_EQ(BuildSpriteMaskStencilState(c.interaction, state), c.made) << c.interaction;
        DeviceStencilState* object = CreateSpriteMaskStencilState(device, c.interaction);
        EXPECT_EQ(object != nullptr, c.made) << c.interaction;
        if (!c.made)
            continue;
        // The device object has to carry the very descriptor the builder fills. Comparing the
        // whole struct also covers fields the table doesn't list.
        EXPECT_EQ(std::memcmp(&object->sourceState, &state, sizeof(state)), 0);
        EXPECT_EQ(state.stencilEnable, c.enable);
        EXPECT_EQ(state.readMask, 0xFF);
        EXPECT_EQ(state.writeMask, c.writeMask);
        EXPECT_EQ(state.stencilFuncFront, c.compare);
        EXPECT_EQ(state.stencilFuncBack, c.compare);
        for (uint8_t op : {state.stencilPassOpFront, state.stencilFailOpFront, state.stencilZFailOpFront, state.stencilPassOpBack,
                           state.stencilFailOpBack, state.stencilZFailOpBack})
            EXPECT_EQ(op, kStencilOpKeep);
    }
    EXPECT_FALSE(SpriteMaskUsesExternalStencil());
}

// Each triangle is flat along one axis: z is 1 in the first, y is 5 in the second and x is 7 in
// the third. A projection that dropped the wrong axis would squash the triangle to a line with no
// area to divide by, so the three together exercise each choice of plane.
TEST(GraphicsUtilities, BarycentricWeightsOfTheCornersInEveryProjection)
{
    // Triangles whose normals point along z, y and x.
    const Vector3f triangles[3][3] = {
        {Vector3f(0, 0, 1), Vector3f(2, 0, 1), Vector3f(0, 3, 1)},
        {Vector3f(0, 5, 0), Vector3f(0, 5, 2), Vector3f(3, 5, 0)},
        {Vector3f(7, 0, 0), Vector3f(7, 2, 0), Vector3f(7, 0, 3)},
    };
    for (const auto& t : triangles)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            // A corner must weigh 1 for itself and 0 for the other two, which also pins the order
            // of the weights to the order of the arguments.
            const Vector3f w = ComputeTriangleBarycentric(t[0], t[1], t[2], t[corner]);
            EXPECT_FLOAT_EQ(w.x, corner == 0 ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(w.y, corner == 1 ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(w.z, corner == 2 ? 1.0f : 0.0f);
        }
        // The mean of the corners lies in the triangle's plane and weighs a third each. For the
        // first triangle it is (2/3, 1, 1).
        const Vector3f centre((t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3, (t[0].z + t[1].z + t[2].z) / 3);
        const Vector3f w = ComputeTriangleBarycentric(t[0], t[1], t[2], centre);
        EXPECT_NEAR(w.x, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(w.y, 1.0f / 3, 1e-6f);
    }
}

TEST(GraphicsUtilities, SpriteTextureCoordinatesAndFlips)
{
    // Unflipped, a coordinate is position times scale plus offset, over the texture size of 100 by
    // 50. The second position gives u = (20 + 10) / 100 = 0.3 and v = (10 + 5) / 50 = 0.3.
    const Vector3f positions[2] = {Vector3f(0, 0, 0), Vector3f(20, 10, 0)};
    const float scaleOffset[4] = {1, 10, 1, 5};
    const Rectf rect(10, 5, 20, 10);
    const Vector2f size(20, 10);
    const Vector2f pivot(0.5f, 0.5f);
    const Vector2f offset(0, 0);
    // U = 0 + 10 + 10 - 10 = 10 and V = 0 + 5 + 5 - 5 = 5: u' = (20 - 10) / 100 - u, v' = (10 - 5) / 50 - v.
    struct Case
    {
        int32_t flip;
        float u0, v0, u1, v1;
    };
    // Flip 1 mirrors u, flip 2 mirrors v and flip 3 mirrors both. With flip 1, u' = 0.1 - u, so
    // 0.1 becomes 0 and 0.3 becomes -0.2. Flip 4 is outside the handled values and must leave the
    // output array untouched.
    const Case cases[] = {
        {0, 0.1f, 0.1f, 0.3f, 0.3f},
        {1, 0.0f, 0.1f, -0.2f, 0.3f},
        {2, 0.1f, 0.0f, 0.3f, -0.2f},
        {3, 0.0f, 0.0f, -0.2f, -0.2f},
        {4, 9.0f, 9.0f, 9.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        // The 9s are a marker that no handled flip produces, so case 4 can show that nothing was
        // written.
        Vector2f uvs[2] = {Vector2f(9, 9), Vector2f(9, 9)};
        GenerateSpriteUVs(uvs, positions, 2, 100, 50, scaleOffset, rect, size, pivot, offset, c.flip);
        EXPECT_FLOAT_EQ(uvs[0].x, c.u0) << c.flip;
        EXPECT_FLOAT_EQ(uvs[0].y, c.v0) << c.flip;
        EXPECT_FLOAT_EQ(uvs[1].x, c.u1) << c.flip;
        EXPECT_FLOAT_EQ(uvs[1].y, c.v1) << c.flip;
    }
}

TEST(GraphicsUtilities, RendererUpdateRecordsStartUnstampedAndAreFreedUnderTheirLabel)
{
    int argument = 0;
    // The counter has to exist before the record is created, so that it sees both the allocation
    // and the release under the label.
    orvan::test::AllocationCounter counter;
    RendererUpdateRecord* record = CreateRendererUpdateRecord(&argument, kMemRenderer);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->argument, &argument);
    EXPECT_EQ(record->frame, -1);
    EXPECT_EQ(record->systemBit, 0u);
    EXPECT_EQ(counter.LiveBlocks(kMemRenderer), 1);
    FreeRendererUpdateRecord(record, kMemRenderer);
    EXPECT_EQ(counter.LiveBlocks(kMemRenderer), 0);
}

TEST(GraphicsUtilities, OnlyCompressedFormatsTheGpuCannotSampleLackSupport)
{
    EXPECT_FALSE(CompressedFormatLacksGpuSupport(kTexFormatRGBA32, false));
    EXPECT_FALSE(CompressedFormatLacksGpuSupport(kTexFormatRGB565, false));
    // Whether these formats can be sampled depends on the current caps, so the expected answer is
    // worked out from the caps rather than fixed. The two uncompressed formats above must give
    // false regardless.
    for (int32_t format : {kTexFormatETC2_RGBA8, kTexFormatPVRTC_RGB4, kTexFormatASTC_RGB_4x4})
        EXPECT_EQ(CompressedFormatLacksGpuSupport(format, false),
                  !IsFormatSupported(GetGraphicsCaps(), GetGraphicsFormatForTextureFormat(format, false), kUsageSample));
}
}

namespace graphics_utilities_colour_tests
{
ColorSpace LinearProject()
{
    return kLinearColorSpace;
}
ColorSpace GammaProject()
{
    return kGammaColorSpace;
}

// In a gamma project the channels are only scaled and rounded: 0.5 * 255 = 127.5 gives 128, and
// 0.02 * 255 = 5.1 gives 5. In a linear project the colour channels are converted first, while
// alpha is not.
TEST(GraphicsUtilities, VertexColoursFollowTheProjectsColourSpace)
{
    const ColorRGBAf colour(0.5f, 0.02f, 1.0f, 0.5f);
    SetActiveColorSpaceQuery(&GammaProject);
    EXPECT_EQ(ToActiveColorSpaceBytes(colour), ColorRGBA32(128, 5, 255, 128));
    SetActiveColorSpaceQuery(&LinearProject);
    // 0.5 -> 0.214 (55 of 255); 0.02 -> 0.02 / 12.92 (0); 1 stays; alpha stays.
    EXPECT_EQ(ToActiveColorSpaceBytes(colour), ColorRGBA32(55, 0, 255, 128));
    // The query is global, so it is cleared to keep this test's project out of the tests that
    // follow.
    SetActiveColorSpaceQuery(nullptr);
}
}

namespace graphics_utilities_memoryless_tests
{
TEST(GraphicsUtilities, MemorylessDepthIsOffByDefaultAndSceneUnloadsAllowItAgain)
{
    EnsureObjectSystemStarted();
    PlayerSettings* settings = CreateObject<PlayerSettings>(kMemResource);
    settings->Reset();
    GameManager* previous = GetGlobalManager(kPlayerSettingsIndex);
    // The depth functions take no settings argument, so the test's own settings go into the global
    // slot, freshly reset so that the mode is the default.
    SetGlobalManager(kPlayerSettingsIndex, settings);
    // The default mode 0 never uses memoryless depth, whatever the flag.
    EXPECT_FALSE(UsesMemorylessDepth(true));
    EXPECT_FALSE(MemorylessDepthForced());
    // The reset must be installed before the event is invoked. The flag is then lowered by hand,
    // so that finding it true afterwards can only come from the callback.
    InstallMemorylessDepthReset();
    SetMemorylessDepthAllowed(false);
    EXPECT_FALSE(*GetMemorylessDepthAllowedFlag());
    GetGlobalCallbacks().scenesUnloaded.Invoke();
    EXPECT_TRUE(*GetMemorylessDepthAllowedFlag());
    // The slot is restored before the delete, so it never points at a destroyed object.
    SetGlobalManager(kPlayerSettingsIndex, previous);
    DeleteObject(settings);
}
}
