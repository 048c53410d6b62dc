/*
 * Covers a light component through its life: default settings, setters and validation, its halo
 * and flare, and its stored form in current and older versions. The fixture replaces the halo and
 * flare services with hooks that log each call, so tests compare whole call lists and their order.
 * A light's settings live in a reference-counted block that is copied before a change when someone
 * else holds it. Derived values such as the spot cotangent and the area range sit in the same
 * block.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/LogMessageOnce.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// Halo and flare managers that record what the light asks of them.
struct FakeHaloFlare
{
    // Halo handles start at 1 because 0 means no halo, while flare handles start at 0 because -1
    // means no flare.
    uint32_t nextHalo = 1;
    int32_t nextFlare = 0;
    std::vector<std::string> calls;
    float lastHaloSize = 0.0f;
};
// The hooks below capture nothing, so they reach the fixture's fake through this pointer. It is
// valid only between SetUp and TearDown.
FakeHaloFlare* s_Fake = nullptr;

// The color space reported to the light code. A test changes it to choose the conversion of old
// intensities, and SetUp puts it back to gamma.
ColorSpace s_ColorSpace = kGammaColorSpace;
ColorSpace ActiveSpace() { return s_ColorSpace; }

// Gives each test a light manager, recording halo and flare hooks and a gamma color space, and
// restores the services afterwards.
class LightComponentTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        CreateLightManager();
        s_Fake = &fake;
        // A copy by value, taken before the hooks are overwritten, so that TearDown can put all of
        // them back at once.
        m_Saved = GetLightHaloFlareServices();
        LightHaloFlareServices& s = GetLightHaloFlareServices();
        s.addHalo = [] { s_Fake->calls.push_back("add halo"); return s_Fake->nextHalo++; };
        s.updateHalo = [](uint32_t handle, Transform&, ColorRGBA32, uint32_t, Light&, float size) {
            s_Fake->calls.push_back("update halo " + std::to_string(handle));
            s_Fake->lastHaloSize = size;
        };
        s.removeHalo = [](uint32_t handle) { s_Fake->calls.push_back("remove halo " + std::to_string(handle)); };
        // Only flare 77 resolves; other IDs let tests follow the path of a missing flare.
        s.resolveFlare = [](int32_t id) { return id == 77; };
        s.allocateFlare = [] { s_Fake->calls.push_back("allocate flare"); return s_Fake->nextFlare++; };
        s.updateFlare = [](int32_t handle, int32_t, Transform&, bool directional, const ColorRGBAf&, uint32_t, uint32_t ignore, float, float) {
            s_Fake->calls.push_back("update flare " + std::to_string(handle) + (directional ? " directional" : "") + " ignore " +
                std::to_string(ignore));
        };
        s.releaseFlare = [](int32_t handle) { s_Fake->calls.push_back("release flare " + std::to_string(handle)); };
        s_ColorSpace = kGammaColorSpace;
        SetActiveColorSpaceQuery(&ActiveSpace);
    }
    void TearDown() override
    {
        lights.clear();
        // Lights still listed leave the manager as their objects go.
        TransformObjectTest::TearDown();
        DestroyLightManager();
        // Comes after the objects are gone, because a dying light may still call the remove and
        // release hooks, and these need s_Fake.
        GetLightHaloFlareServices() = m_Saved;
        SetActiveColorSpaceQuery(nullptr);
        s_Fake = nullptr;
    }
    // Adds a light to a new root object. The object owns the light, so the pointer is good only
    // until the base class tears the objects down.
    Light* MakeLight(const char* name = "Light")
    {
        Transform* t = Root(name);
        Light* light = AddComponent<Light>(t->GetGameObject());
        EXPECT_NE(light, nullptr);
        lights.push_back(light);
        return light;
    }
    FakeHaloFlare fake;
    std::vector<Light*> lights;
    LightHaloFlareServices m_Saved;
};

TEST_F(LightComponentTest, ANewLightHasTheDefaultSettingsAndIsInTheLightManager)
{
    Light* light = MakeLight();
    const LightSharedSettings& s = light->GetSettings();
    EXPECT_EQ(s.type, kLightPoint);
    EXPECT_EQ(s.color, ColorRGBAf(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(s.range, 10.0f);
    EXPECT_FLOAT_EQ(s.spotAngle, 30.0f);
    EXPECT_FLOAT_EQ(s.cookieSize, 10.0f);
    // Derived from half the spot angle: for 30 degrees, the cotangent of 15 degrees is about 3.732
    // and 1 / cos(15 degrees) about 1.0353.
    EXPECT_NEAR(s.spotCotangent, 3.7320508f, 1e-5f);
    EXPECT_NEAR(s.spotInvCosine, 1.0352762f, 1e-6f);
    EXPECT_NEAR(s.areaRange, 7.0533681f, 1e-5f);
    EXPECT_EQ(s.lightmapping, 4);
    EXPECT_FLOAT_EQ(s.colorTemperature, 6570.0f);
    EXPECT_EQ(s.shadows.type, 0);
    EXPECT_FLOAT_EQ(s.shadows.nearPlane, 0.2f);
    EXPECT_EQ(s.ownerInstanceID, light->GetInstanceID());
    EXPECT_EQ(light->GetHaloHandle(), 0u);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_TRUE(light->IsRegistered());
    EXPECT_EQ(GetLightManager()->First(), light);
}

TEST_F(LightComponentTest, AChangeWhileCullingHoldsTheSettingsMakesAPrivateCopy)
{
    Light* light = MakeLight();
    LightSharedSettings* held = light->GetLightSettings();
    // Takes a second reference, as culling does while it works with the settings.
    RetainLightSharedSettings(*held);
    light->SetIntensity(3.0f);
    EXPECT_NE(light->GetLightSettings(), held);
    EXPECT_FLOAT_EQ(held->intensity, 1.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 3.0f);
    // The light gave up its reference when it moved to the copy, so only the one taken by this
    // test is left.
    EXPECT_EQ(held->refCount.load(), 1);
    ReleaseLightSharedSettings(held);
    // Unshared: changed in place.
    LightSharedSettings* own = light->GetLightSettings();
    // The new block has a single reference, so no copy is made and the pointer stays the same.
    light->SetIntensity(2.0f);
    EXPECT_EQ(light->GetLightSettings(), own);
}

// Writes raw values past the setters and lets CheckConsistency correct them, as is needed for
// settings that did not come through a setter.
TEST_F(LightComponentTest, ValidationClampsOutOfRangeSettings)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float spot;
        float range;
        float nearPlane;
        int32_t wantType;
        int32_t wantLightmapping;
        float wantSpot;
        float wantNear;
    };
    // The lowest near plane is a hundredth of the range but at most 0.1: range 5 gives 0.05, and
    // range 50 would give 0.5 and is held at 0.1. A near plane of 20 comes down to 10.
    const Case cases[] = {
        {"type 7 becomes a disc light, baked", 7, 30.0f, 10.0f, 0.2f, kLightDisc, 2, 30.0f, 0.2f},
        {"spot 0.5 becomes 1", kLightSpot, 0.5f, 10.0f, 0.2f, kLightSpot, 4, 1.0f, 0.2f},
        {"spot 200 becomes 179", kLightSpot, 200.0f, 10.0f, 0.2f, kLightSpot, 4, 179.0f, 0.2f},
        {"range 5 near 0.001 gives 0.05", kLightPoint, 30.0f, 5.0f, 0.001f, kLightPoint, 4, 30.0f, 0.05f},
        {"range 50 near 0.001 gives 0.1", kLightPoint, 30.0f, 50.0f, 0.001f, kLightPoint, 4, 30.0f, 0.1f},
        {"near 20 becomes 10", kLightPoint, 30.0f, 10.0f, 20.0f, kLightPoint, 4, 30.0f, 10.0f},
    };
    Light* light = MakeLight();
    for (const Case& c : cases)
    {
        LightSharedSettings& s = light->GetWritableSettings();
        s.type = c.type;
        // Set again for every row, because all rows share one light and the disc row leaves it at
        // 2.
        s.lightmapping = 4;
        s.spotAngle = c.spot;
        s.range = c.range;
        s.shadows.nearPlane = c.nearPlane;
        light->CheckConsistency();
        EXPECT_EQ(light->GetType(), c.wantType) << c.what;
        EXPECT_EQ(light->GetSettings().lightmapping, c.wantLightmapping) << c.what;
        EXPECT_FLOAT_EQ(light->GetSpotAngle(), c.wantSpot) << c.what;
        EXPECT_FLOAT_EQ(light->GetSettings().shadows.nearPlane, c.wantNear) << c.what;
    }
}

TEST_F(LightComponentTest, SettersClampAndTheScriptingChecksReportBadValues)
{
    Light* light = MakeLight();
    // The plain setters clamp silently; the script functions further down clamp or refuse and also
    // log.
    light->SetIntensity(-1.0f);
    EXPECT_EQ(light->GetIntensity(), 0.0f);
    // Below the area threshold the derived range stays a real number.
    EXPECT_EQ(light->GetSettings().areaRange, 0.0f);
    light->SetRange(-2.0f);
    EXPECT_EQ(light->GetRange(), 0.0f);
    light->SetSpotAngle(500.0f);
    EXPECT_EQ(light->GetSpotAngle(), 179.0f);

    orvan::test::LogCapture log;
    // Type 3 is refused with a message, while type 2 is accepted and stored.
    EXPECT_FALSE(SetLightShadowTypeFromScript(*light, 3));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid value for shadows"});
    EXPECT_TRUE(SetLightShadowTypeFromScript(*light, 2));
    EXPECT_EQ(light->GetSettings().shadows.type, 2);
    log.Clear();

    SetLightShadowStrengthFromScript(*light, 1.5f);
    EXPECT_EQ(light->GetSettings().shadows.strength, 1.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Shadow strength 1.500000 was clamped to 0..1 range."});
    log.Clear();
    SetLightShadowStrengthFromScript(*light, 0.25f);
    EXPECT_EQ(light->GetSettings().shadows.strength, 0.25f);
    // NaN counts as out of range and ends at 1. The value of 0.25 before it logged nothing, so the
    // single message belongs to this call.
    SetLightShadowStrengthFromScript(*light, std::nanf(""));
    EXPECT_EQ(light->GetSettings().shadows.strength, 1.0f);
    EXPECT_EQ(log.Count(), 1u);
}

// The range given to animation depends on the type: a rectangle light gives the area range derived
// from its settings, a point light its plain range of 10.
TEST_F(LightComponentTest, AreaLightsAnimateTheirDerivedRange)
{
    Light* light = MakeLight();
    light->SetType(kLightRectangle);
    EXPECT_NEAR(light->GetAnimatedRange(), 7.0533681f, 1e-5f);
    light->SetType(kLightPoint);
    EXPECT_FLOAT_EQ(light->GetAnimatedRange(), 10.0f);
}

TEST_F(LightComponentTest, DisablingRemovesHaloFlareAndManagerEntryAndEnablingBringsThemBack)
{
    Light* light = MakeLight();
    light->SetDrawHalo(true);
    light->SetFlare(77);
    EXPECT_EQ(light->GetHaloHandle(), 1u);
    EXPECT_EQ(light->GetFlareHandle(), 0);
    // The halo's size is half the light's range: 0.5 * 10 = 5.
    EXPECT_FLOAT_EQ(fake.lastHaloSize, 0.5f * 10.0f);
    fake.calls.clear();

    // Disabling gives back both handles and leaves the light manager, but the light keeps its halo
    // flag and flare ID; enabling relies on them.
    light->SetEnabled(false);
    EXPECT_FALSE(light->IsRegistered());
    EXPECT_EQ(light->GetHaloHandle(), 0u);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"remove halo 1", "release flare 0"}));
    fake.calls.clear();

    light->SetEnabled(true);
    EXPECT_TRUE(light->IsRegistered());
    // The old handles 1 and 0 are not taken up again. The services hand out new ones, halo 2 and
    // flare 1, and each is updated right after it is made.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"add halo", "update halo 2", "allocate flare", "update flare 1 ignore 6"}));
}

TEST_F(LightComponentTest, AHaloWithoutAHaloManagerIsReportedOnce)
{
    GetLightHaloFlareServices().addHalo = nullptr;
    // Other tests of this program may have posted it already; a scene load clears the record the same way.
    ClearLogMessageOnceRecord();
    orvan::test::LogCapture log;
    Light* light = MakeLight();
    light->SetDrawHalo(true);
    // A second light asks for a halo too, yet the list below must still hold a single message.
    MakeLight()->SetDrawHalo(true);
    EXPECT_EQ(light->GetHaloHandle(), 0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Light halos are not supported in this build: the light's halo is not drawn."});
    // Without a halo handle there is nothing to update or remove, so no hook may be called.
    EXPECT_EQ(fake.calls, std::vector<std::string>{});
}

TEST_F(LightComponentTest, AFlareThatDoesNotResolveIsReleased)
{
    Light* light = MakeLight();
    light->SetFlare(77);
    ASSERT_EQ(light->GetFlareHandle(), 0);
    // ID 5 does not resolve, so the flare handle 0 obtained for 77 is given back and returns to
    // -1.
    light->SetFlare(5);
    EXPECT_EQ(light->GetFlareHandle(), -1);
}

// Writes a changed light, reads it into a second one and then checks the field order and flags of
// its type tree. Stored data depends on this order, so a moved field would break it.
TEST_F(LightComponentTest, StoredFieldsRoundTripInTheirOrder)
{
    Light* light = MakeLight();
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    light->SetRange(4.0f);
    light->GetWritableSettings().cullingMask = 0x0F0Fu;
    light->GetWritableSettings().bakingOutput.isBaked = true;
    // Flare 12 does not resolve, yet its ID must still be stored and read back.
    light->SetFlare(12);
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*light);
    Light* read = MakeLight("Copy");
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // The read must use up exactly the bytes written; a rest or an overrun would mean that the two
    // sides disagree on the layout.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(read->GetType(), kLightSpot);
    EXPECT_EQ(read->GetColor(), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(read->GetRange(), 4.0f);
    EXPECT_EQ(read->GetSettings().cullingMask, 0x0F0Fu);
    EXPECT_TRUE(read->GetSettings().bakingOutput.isBaked);
    EXPECT_EQ(read->GetFlare(), 12);

    const TypeTree tree = orvan::test::OwnTypeTree(*light, "Light");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 8);
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Type", "m_Color", "m_Intensity", "m_Range", "m_SpotAngle",
            "m_CookieSize", "m_Shadows", "m_Cookie", "m_DrawHalo", "m_BakingOutput", "m_Flare", "m_RenderMode", "m_CullingMask",
            "m_Lightmapping", "m_LightShadowCasterMode", "m_AreaSize", "m_BounceIntensity", "m_ColorTemperature",
            "m_UseColorTemperature"}));
    // Starts at 1 because node 0 is the light itself and not one of its fields.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const std::string name = tree.GetFieldName(tree.m_Nodes[i]);
        // The alignment flag is masked out so that only the remaining flags are compared.
        const uint32_t flags = tree.m_Nodes[i].m_MetaFlag & ~uint32_t(kAlignBytesFlag);
        if (name == "m_AreaSize")
        {
            EXPECT_EQ(flags, 0x200000u);
        }
        if (name == "m_Bits")
        {
            EXPECT_EQ(flags, 0x400001u);
        }
    }
}

// The bytes of a float as they lie in memory, used as hand-made stored data.
std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST_F(LightComponentTest, OlderStoredVersionsAreConverted)
{
    struct Case
    {
        const char* what;
        int16_t version;
        ColorSpace space;
        float wantIntensity;
    };
    // Versions before 6 stored half of today's intensity: 0.6 becomes 1.2, and in linear space 1.2
    // to the power 1 / 2.2, about 1.086. From version 6 on the value is taken as it is.
    const Case cases[] = {
        {"version 5, gamma: doubled", 5, kGammaColorSpace, 1.2f},
        {"version 5, linear: doubled, then to sRGB", 5, kLinearColorSpace, std::pow(1.2f, 1.0f / 2.2f)},
        {"version 6: as stored", 6, kLinearColorSpace, 0.6f},
    };
    for (const Case& c : cases)
    {
        s_ColorSpace = c.space;
        Light* light = MakeLight(c.what);
        // Set away from the defaults first. The stored data has no temperature fields, so the
        // reset to 6570 and off must come from the conversion.
        light->GetWritableSettings().colorTemperature = 1000.0f;
        light->GetWritableSettings().useColorTemperature = true;
        const TypeTree tree = orvan::test::BuildTypeTree({{"Light", "Base", -1, 0, false, c.version}, {"float", "m_Intensity", 4, 1}});
        orvan::test::ReadThroughTypeTree(*light, tree, FloatBytes(0.6f), "Light");
        EXPECT_NEAR(light->GetIntensity(), c.wantIntensity, 1e-5f) << c.what;
        EXPECT_EQ(light->GetSettings().colorTemperature, 6570.0f) << c.what;
        EXPECT_FALSE(light->GetSettings().useColorTemperature) << c.what;
        // Without the lightmapped flag: realtime, subtractive, not baked.
        EXPECT_EQ(light->GetSettings().bakingOutput.lightmapBakeType, 4) << c.what;
        EXPECT_EQ(light->GetSettings().bakingOutput.mixedLightingMode, 2) << c.what;
    }
}

// Version 2 data holds only a spot angle and the old lightmapped flag. The cookie size and the
// baking output must be derived from these two.
TEST_F(LightComponentTest, OldDataConvertsTheLightmappedFlagAndTheCookieSize)
{
    Light* light = MakeLight();
    const TypeTree tree = orvan::test::BuildTypeTree({{"Light", "Base", -1, 0, false, 2}, {"float", "m_SpotAngle", 4, 1},
        {"bool", "m_ActuallyLightmapped", 1, 1}});
    std::vector<uint8_t> bytes = FloatBytes(40.0f);
    // One byte for the flag and three of padding up to the next 4-byte boundary.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    orvan::test::ReadThroughTypeTree(*light, tree, bytes, "Light");
    // The cookie size comes from the old spot angle: 2 * 40 = 80.
    EXPECT_EQ(light->GetCookieSize(), 80.0f);
    const LightBakingOutput& baked = light->GetSettings().bakingOutput;
    EXPECT_TRUE(baked.isBaked);
    EXPECT_EQ(baked.lightmapBakeType, 2);
    EXPECT_EQ(baked.probeOcclusionLightIndex, -1);
}

TEST_F(LightComponentTest, TheOldIndirectIntensityNameIsReadAsBounceIntensity)
{
    Light* light = MakeLight();
    // The tree has the current version 8 and still the old field name, so the value must be found
    // by that name and not through a version step.
    const TypeTree tree = orvan::test::BuildTypeTree({{"Light", "Base", -1, 0, false, 8}, {"float", "m_IndirectIntensity", 4, 1}});
    orvan::test::ReadThroughTypeTree(*light, tree, FloatBytes(2.5f), "Light");
    EXPECT_EQ(light->GetSettings().bounceIntensity, 2.5f);
}
}
