/*
 * Exercises the reference-counted light settings record and the light falloff functions. The
 * fixture gives each of its tests a reset record and a cookie resolver backed by a map, so a test
 * decides which cookie IDs resolve by filling that map first. Tests write raw fields, call
 * validation, derivation or copying, and read the fields back. Validation and derivation are
 * separate calls, so a test that derives from out-of-range input validates it first. The command
 * buffer test also swaps global service callbacks and restores them at its end.
 */
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Outlives each fixture, so the fixture constructor empties it to keep one test's cookies out of
// the next.
std::map<int32_t, LightCookieInfo> gCookies;

// An unknown ID returns false and leaves the output untouched; the cookie test uses ID 99 for this
// path.
bool ResolveTestCookie(int32_t instanceID, LightCookieInfo& out)
{
    auto it = gCookies.find(instanceID);
    if (it == gCookies.end())
        return false;
    out = it->second;
    return true;
}

struct SettingsFixture : ::testing::Test
{
    SettingsFixture()
    {
        gCookies.clear();
        SetLightCookieResolver(&ResolveTestCookie);
        settings = CreateLightSharedSettings(kMemRenderer);
        ResetLightSharedSettings(*settings);
    }
    ~SettingsFixture() override
    {
        // Drops only the fixture's own reference. A test that retains the record must release it
        // again itself, or the record outlives the test.
        ReleaseLightSharedSettings(settings);
        SetLightCookieResolver(nullptr);
    }
    LightSharedSettings* settings = nullptr;
};

TEST_F(SettingsFixture, NewRecordsCarryTheDefaults)
{
    const LightSharedSettings& s = *settings;
    EXPECT_EQ(s.refCount.load(), 1);
    EXPECT_EQ(s.type, kLightPoint);
    EXPECT_EQ(s.range, 10.0f);
    EXPECT_EQ(s.spotAngle, 30.0f);
    // These two belong to the 30 degree spot angle above: half of it is 15 degrees, whose
    // cotangent is about 3.73205 and whose inverse cosine is about 1.03528. Changing the default
    // angle means changing both.
    EXPECT_EQ(s.spotCotangent, 3.7320507f);
    EXPECT_EQ(s.spotInvCosine, 1.0352762f);
    EXPECT_EQ(s.cookieSize, 10.0f);
    EXPECT_EQ(s.colorTemperature, 6570.0f);
    // The same number that derivation returns for intensity 1 and a 1 x 1 area in the spot and
    // area test below.
    EXPECT_EQ(s.areaRange, 7.053368f);
    EXPECT_EQ(s.lightmapping, kLightmappingRealtime);
    EXPECT_EQ(s.auxIndex, -1);
    EXPECT_EQ(s.shadows.type, 0);
    EXPECT_EQ(s.shadows.resolution, -1);
    EXPECT_EQ(s.shadows.customResolution, -1);
    EXPECT_EQ(s.shadows.strength, 1.0f);
    EXPECT_EQ(s.shadows.bias, 0.05f);
    EXPECT_EQ(s.shadows.normalBias, 0.4f);
    EXPECT_EQ(s.shadows.nearPlane, 0.2f);
    EXPECT_EQ(s.bakingOutput.probeOcclusionLightIndex, -1);
    EXPECT_EQ(s.bakingOutput.occlusionMaskChannel, -1);
    EXPECT_EQ(s.bakingOutput.lightmapBakeType, 4);
    EXPECT_EQ(s.bakingOutput.mixedLightingMode, 2);
    EXPECT_FALSE(s.bakingOutput.isBaked);
    EXPECT_EQ(s.extraBlock, nullptr);
    EXPECT_EQ(s.giFalloff.table, nullptr);
    EXPECT_EQ(kLightExtraBlockSize, 128u);
}

TEST_F(SettingsFixture, ValidationClampsEveryValue)
{
    struct Case
    {
        float angle, expectedAngle;
        float bias, expectedBias;
        float normalBias, expectedNormalBias;
        float strength, expectedStrength;
        float range, nearPlane, expectedNear;
    };
    // The near plane's lower limit depends on the range: 0.01 rises to 0.1 with range 50, but only
    // to 0.05 with range 5, a hundredth of that range. The upper limit is the range itself, so 20
    // with range 10 comes down to 10.
    const Case cases[] = {
        {0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 0.0f, -0.5f, 0.0f, 50.0f, 0.01f, 0.1f},
        {200.0f, 179.0f, 12.0f, 10.0f, 4.0f, 3.0f, 2.0f, 1.0f, 5.0f, 0.01f, 0.05f},
        {45.0f, 45.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 10.0f, 20.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        // One record serves all rows, so each row writes every field it checks; otherwise it would
        // see the values clamped by the row before.
        settings->type = kLightSpot;
        settings->spotAngle = c.angle;
        settings->shadows.bias = c.bias;
        settings->shadows.normalBias = c.normalBias;
        settings->shadows.strength = c.strength;
        settings->range = c.range;
        settings->shadows.nearPlane = c.nearPlane;
        ValidateLightSharedSettings(*settings);
        EXPECT_EQ(settings->spotAngle, c.expectedAngle);
        EXPECT_EQ(settings->shadows.bias, c.expectedBias);
        EXPECT_EQ(settings->shadows.normalBias, c.expectedNormalBias);
        EXPECT_EQ(settings->shadows.strength, c.expectedStrength);
        // Allows a few units in the last place, because a limit worked out from the range need not
        // round to the same float as the literal.
        EXPECT_FLOAT_EQ(settings->shadows.nearPlane, c.expectedNear);
    }

    // Pairs of given and expected type: values are clamped to 0 to 4, so -3 becomes 0 and 9
    // becomes 4.
    const int32_t types[][2] = {{-3, 0}, {2, 2}, {9, 4}};
    for (const auto& t : types)
    {
        settings->type = t[0];
        ValidateLightSharedSettings(*settings);
        EXPECT_EQ(settings->type, t[1]);
    }

    // Each row is light type, given mode, expected mode. A point light keeps 1, while 3 and 0 turn
    // into 4. Rectangle and disc lights end at 2 whether given 4 or 1, so the result depends on
    // the type set before validating.
    const int32_t modes[][3] = {{kLightPoint, 1, 1}, {kLightPoint, 3, 4}, {kLightPoint, 0, 4}, {kLightRectangle, 4, 2}, {kLightDisc, 1, 2}};
    for (const auto& m : modes)
    {
        settings->type = m[0];
        settings->lightmapping = m[1];
        ValidateLightSharedSettings(*settings);
        EXPECT_EQ(settings->lightmapping, m[2]);
    }

    // The last row above left a disc light behind, so the type is set again. Negative sizes become
    // zero, and the area size is clamped per component: x goes from -1 to 0 while y stays 3.
    settings->type = kLightPoint;
    settings->range = -1.0f;
    settings->intensity = -2.0f;
    settings->areaSize = Vector2f(-1.0f, 3.0f);
    settings->cookieSize = -4.0f;
    settings->bounceIntensity = -5.0f;
    ValidateLightSharedSettings(*settings);
    EXPECT_EQ(settings->range, 0.0f);
    EXPECT_EQ(settings->intensity, 0.0f);
    EXPECT_EQ(settings->areaSize.x, 0.0f);
    EXPECT_EQ(settings->areaSize.y, 3.0f);
    EXPECT_EQ(settings->cookieSize, 0.0f);
    EXPECT_EQ(settings->bounceIntensity, 0.0f);
}

TEST_F(SettingsFixture, CookiesOfTheWrongKindAreDropped)
{
    // The first value is the texture that binding later reports, followed by dimension, width and
    // height. Cookie 10 is the only one that is not square.
    gCookies[10] = {5, kTexDim2D, 128, 64};
    gCookies[11] = {6, kTexDim2D, 64, 64};
    gCookies[12] = {7, kTexDimCUBE, 64, 64};
    // Validation must attach this ID to its message, which the log entry check below relies on.
    settings->ownerInstanceID = 321;

    {
        orvan::test::LogCapture log;
        settings->type = kLightSpot;
        settings->cookie = 10;
        ValidateLightSharedSettings(*settings);
        EXPECT_EQ(settings->cookie, 0);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Spotlight cookies must be square (width and height must be equal)");
        EXPECT_EQ(log.Entries()[0].mode, 1);
        EXPECT_EQ(log.Entries()[0].instanceID, 321);
    }
    struct Case
    {
        int32_t type, cookie, kept;
    };
    // Here a cookie of the wrong dimension is dropped without a message, unlike the non-square
    // case above. Columns are light type, given cookie and the cookie expected afterwards.
    const Case silent[] = {
        {kLightPoint, 11, 0},       // 2D cookie on a point light
        {kLightSpot, 12, 0},        // cube cookie on a spot light
        {kLightPoint, 12, 12},
        {kLightSpot, 11, 11},
        {kLightDirectional, 11, 11},
        {kLightSpot, 99, 99},       // does not resolve: left as it is
    };
    for (const Case& c : silent)
    {
        orvan::test::LogCapture log;
        settings->type = c.type;
        settings->cookie = c.cookie;
        ValidateLightSharedSettings(*settings);
        EXPECT_EQ(settings->cookie, c.kept) << c.type << " " << c.cookie;
        EXPECT_EQ(log.Count(), 0u);
    }

    // Binding is tested without validating again. Cookie 11 resolves to texture 6, and that
    // number, not the cookie ID, ends up in the binding.
    settings->cookie = 11;
    UpdateCookieBinding(*settings);
    EXPECT_TRUE(settings->HasCookie());
    EXPECT_EQ(settings->cookieTexture.texture, 6u);
    // An ID that does not resolve must clear the binding made just before, or the light would keep
    // drawing with texture 6.
    settings->cookie = 99;
    UpdateCookieBinding(*settings);
    EXPECT_FALSE(settings->HasCookie());
}

TEST_F(SettingsFixture, DerivedValuesFollowTheLinearIntensityFlag)
{
    settings->color = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f);
    settings->intensity = 2.0f;
    // With the flag off, intensity is multiplied in before the gamma conversion: red is 0.5 * 2 =
    // 1, then converted. Blue reaches 2 and is converted without being clamped to 1.
    UpdateLightDerivedValues(*settings, false);
    EXPECT_EQ(settings->finalColor.r, GammaToLinearSpace(1.0f));
    EXPECT_EQ(settings->finalColor.g, GammaToLinearSpace(0.5f));
    EXPECT_EQ(settings->finalColor.b, GammaToLinearSpace(2.0f));
    // The colour's own alpha of 0.5 does not carry over; the final alpha is 1 with either flag
    // value.
    EXPECT_EQ(settings->finalColor.a, 1.0f);

    // With the flag on, the colour is converted first and then scaled, so blue is 1 converted to
    // 1, times 2.
    UpdateLightDerivedValues(*settings, true);
    EXPECT_EQ(settings->finalColor.r, GammaToLinearSpace(0.5f) * 2.0f);
    EXPECT_EQ(settings->finalColor.g, GammaToLinearSpace(0.25f) * 2.0f);
    EXPECT_EQ(settings->finalColor.b, 2.0f);
    EXPECT_EQ(settings->finalColor.a, 1.0f);

    settings->useColorTemperature = true;
    // Lies below the accepted range: derivation itself must raise it to 1000, the temperature used
    // for the expected tint, as validation is not called here.
    settings->colorTemperature = 500.0f;
    UpdateLightDerivedValues(*settings, true);
    const ColorRGBAf t = ColorTemperatureToRGB(1000.0f);
    // The tint multiplies the colour after its conversion to linear. The comparison is exact, so
    // regrouping the factors could change the rounding and fail it.
    EXPECT_EQ(settings->finalColor.r, GammaToLinearSpace(0.5f) * t.r * 2.0f);
    EXPECT_EQ(settings->finalColor.b, GammaToLinearSpace(1.0f) * t.b * 2.0f);
}

TEST_F(SettingsFixture, SpotValuesAndAreaRangeAreDerived)
{
    settings->intensity = 1.0f;
    settings->areaSize = Vector2f(1.0f, 1.0f);
    // Validation raises this to 1 degree. Without that step the cotangent would divide by the sine
    // of zero.
    settings->spotAngle = 0.0f;
    ValidateLightSharedSettings(*settings);
    EXPECT_FLOAT_EQ(UpdateLightDerivedValues(*settings, false), 7.053368f);
    // Half the validated angle in radians: 1 * 0.5 / 360 * 2 * pi is about 0.008727.
    const float half = 1.0f * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    EXPECT_FLOAT_EQ(settings->spotCotangent, std::cos(half) / std::sin(half));
    EXPECT_FLOAT_EQ(settings->spotInvCosine, 1.0f / std::cos(half));

    settings->spotAngle = 30.0f;
    UpdateLightDerivedValues(*settings, false);
    EXPECT_FLOAT_EQ(settings->spotCotangent, 3.7320507f);
    EXPECT_FLOAT_EQ(settings->spotInvCosine, 1.0352762f);

    // An intensity below the area threshold reaches nothing instead of a NaN range.
    settings->intensity = 0.001f;
    EXPECT_EQ(UpdateLightDerivedValues(*settings, false), 0.0f);
}

TEST_F(SettingsFixture, CopiesOwnTheirBlockAndShareTheFalloffTable)
{
    // Created before the falloff table, so that the final check can tell whether the table's
    // memory was given back.
    orvan::test::AllocationCounter counter;
    settings->extraBlock = ORVAN_MALLOC(kMemRenderer, kLightExtraBlockSize);
    std::memset(settings->extraBlock, 7, kLightExtraBlockSize);
    // The new table starts with one reference, which the field takes over; the test never releases
    // it by hand.
    settings->giFalloff.table = OrvanInputLightFalloffTable::Create();
    settings->range = 42.0f;
    // Raises the source's count to 2 so that the copy's count of 1 proves that reference counts
    // are not copied.
    RetainLightSharedSettings(*settings);
    EXPECT_EQ(settings->refCount.load(), 2);

    LightSharedSettings* copy = CreateLightSharedSettings(kMemRenderer);
    CopyLightSharedSettings(*copy, *settings);
    EXPECT_EQ(copy->refCount.load(), 1);
    EXPECT_EQ(copy->range, 42.0f);
    ASSERT_NE(copy->extraBlock, nullptr);
    EXPECT_NE(copy->extraBlock, settings->extraBlock);
    // The block was filled with 7 throughout, so its last byte shows that all the way to the end
    // was copied.
    EXPECT_EQ(static_cast<uint8_t*>(copy->extraBlock)[127], 7);
    EXPECT_EQ(copy->giFalloff.table, settings->giFalloff.table);
    EXPECT_EQ(settings->giFalloff.table->GetRefCount(), 2);

    // A source without a block frees the copy's.
    LightSharedSettings* plain = CreateLightSharedSettings(kMemRenderer);
    CopyLightSharedSettings(*copy, *plain);
    EXPECT_EQ(copy->extraBlock, nullptr);
    // Copying over a record must drop the table reference it held, not just overwrite the pointer;
    // the source's reference remains.
    EXPECT_EQ(settings->giFalloff.table->GetRefCount(), 1);
    ReleaseLightSharedSettings(plain);
    ReleaseLightSharedSettings(copy);

    ResetLightSharedSettings(*settings);
    EXPECT_EQ(settings->extraBlock, nullptr);
    EXPECT_EQ(settings->giFalloff.table, nullptr);
    // Gives back the reference retained above. The count going from 2 to 1 also shows that the
    // reset left it alone; the fixture releases the last one.
    ReleaseLightSharedSettings(settings);
    EXPECT_EQ(settings->refCount.load(), 1);
    EXPECT_EQ(counter.LiveBlocks(kMemGI), 0);
}

// At namespace scope because the callbacks below capture nothing and can reach only static
// storage.
std::vector<std::string> gBufferCalls;
int gLightCopyStorage[4];
int gLightCopies = 0;

// Stand-ins for the command-buffer service: each copy is a new slot, the calls are noted.
TEST_F(SettingsFixture, ACopiedLightListsCopiesOfItsBuffersOfItsOwnWithTheSameMasks)
{
    // A copy by value, since the lines below change the global services in place.
    const CameraServices saved = GetCameraServices();
    gBufferCalls.clear();
    gLightCopies = 0;
    GetCameraServices().retainCommandBuffer = [](RenderingCommandBuffer*) { gBufferCalls.push_back("retain"); };
    GetCameraServices().releaseCommandBuffer = [](RenderingCommandBuffer* buffer) {
        const bool copy = buffer >= reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[0]) &&
                          buffer <= reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[3]);
        gBufferCalls.push_back(copy ? "release copy" : "release");
    };
    GetCameraServices().copyCommandBuffer = [](const RenderingCommandBuffer*) {
        gBufferCalls.push_back("copy");
        // Slots are handed out in call order, which lets the checks below tie each copied entry to
        // the order of copying: list 0 first, then both entries of list 4.
        return reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[gLightCopies++]);
    };
    int a = 0, b = 0;
    RenderingCommandBuffer* first = reinterpret_cast<RenderingCommandBuffer*>(&a);
    RenderingCommandBuffer* second = reinterpret_cast<RenderingCommandBuffer*>(&b);
    AddLightCommandBuffer(*settings, 0, first, 1 << 10);
    AddLightCommandBuffer(*settings, 4, second, 64);
    // No mask is given, so -1 is stored. The same buffer now sits in two lists, and each entry
    // must get a copy of its own.
    AddLightCommandBuffer(*settings, 4, first);
    // Drops the calls noted while adding, so the next comparison covers copying alone.
    gBufferCalls.clear();

    LightSharedSettings* copy = CreateLightSharedSettings(kMemRenderer);
    CopyLightSharedSettings(*copy, *settings);
    EXPECT_EQ(gBufferCalls, (std::vector<std::string>{"copy", "copy", "copy"})) << "a copy needs no extra reference";
    ASSERT_EQ(copy->commandBuffers[0].size(), 1u);
    ASSERT_EQ(copy->commandBuffers[4].size(), 2u);
    EXPECT_EQ(copy->commandBuffers[0][0], reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[0]));
    EXPECT_EQ(copy->commandBuffers[4][0], reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[1]));
    EXPECT_EQ(copy->commandBuffers[4][1], reinterpret_cast<RenderingCommandBuffer*>(&gLightCopyStorage[2]));
    // Masks run parallel to the buffers, so entry order must survive the copy: 64 belongs to the
    // first buffer, -1 to the second.
    EXPECT_EQ(std::vector<int32_t>(copy->commandBufferMasks[4].begin(), copy->commandBufferMasks[4].end()), (std::vector<int32_t>{64, -1}));
    EXPECT_EQ(copy->commandBufferMasks[0][0], 1 << 10);
    EXPECT_EQ(settings->commandBuffers[4][0], second) << "the source keeps its own";

    // Releasing the copy drops its copies only.
    gBufferCalls.clear();
    ReleaseLightSharedSettings(copy);
    EXPECT_EQ(gBufferCalls, (std::vector<std::string>{"release copy", "release copy", "release copy"}));
    // Must run while the noting callbacks are installed: these entries point at local ints, and
    // the fixture's destructor would otherwise hand them to the restored services.
    ClearLightCommandBuffers(*settings);
    GetCameraServices() = saved;
}

TEST(LightFalloff, FadesToZeroBetweenTheThresholdAndTheRange)
{
    EXPECT_EQ(EvaluateLightFalloff(0.0f), 1.0f);
    // Up to here the curve is plain 1 / (1 + 25x): 25 * 0.64 = 16 gives 1/17. At 0.8 that would be
    // 1/21, and the smaller result shows the fade towards zero at 1.
    EXPECT_EQ(EvaluateLightFalloff(0.64f), 1.0f / 17.0f);
    EXPECT_EQ(EvaluateLightFalloff(1.0f), 0.0f);
    EXPECT_EQ(EvaluateLightFalloff(1.0001f), 0.0f);
    EXPECT_GT(EvaluateLightFalloff(0.8f), 0.0f);
    EXPECT_LT(EvaluateLightFalloff(0.8f), 1.0f / 21.0f);
    // Each lane is 1 / (1 + 25 * a / b): 25 * 1 / 25 gives 1/2, 25 * 4 / 25 gives 1/5. The last
    // lane, 25 * 100 / 1, gives 1/2501, so this variant has no cut-off to zero.
    const Vector4f four = EvaluateLightFalloff4(Vector4f(1, 4, 0, 100), Vector4f(25, 25, 1, 1));
    EXPECT_EQ(four.x, 0.5f);
    EXPECT_EQ(four.y, 1.0f / 5.0f);
    EXPECT_EQ(four.z, 1.0f);
    EXPECT_EQ(four.w, 1.0f / 2501.0f);
    EXPECT_EQ(GetLightRenderModeBias(0), 0.0f);
    EXPECT_EQ(GetLightRenderModeBias(1), 1000.0f);
    EXPECT_EQ(GetLightRenderModeBias(2), -1000.0f);
}
}
