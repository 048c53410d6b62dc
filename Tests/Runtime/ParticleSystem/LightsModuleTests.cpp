/*
 * Checks which particles carry a light, how light instances are placed for them, and how those
 * instances reach camera culling. The fixture writes particles straight into one system's buffer;
 * the placement tests then refresh the template, run Update and inspect the active list or the
 * culled entries. Instances are reference counted: the module holds one reference and each culled
 * entry another, and an instance still held elsewhere is not recycled. Other tests cover the
 * stored form with its clamps, the seeded selection, the shared culling hook and a system that
 * really plays.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
class LightsModuleTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        CreateLightManager();
        system = AddSystem("Lit");
        lights().enabled = true;
    }
    // Order matters: the culled entries give back their references first, then the module releases
    // its instances while system can still be reached, and the light manager goes last.
    void TearDown() override
    {
        for (CulledLight& entry : culled)
            ReleaseLightSharedSettings(entry.light);
        culled.clear();
        lights().ReleaseAll();
        ParticleSystemTest::TearDown();
        DestroyLightManager();
    }

    LightsModule& lights() { return system->modules->lights; }
    ParticleBuffer& buffer() { return *system->particles; }

    // Makes a new light on each call and stores only its ID; the module does not use it until the
    // template is refreshed. Range 2 and intensity 3 are the base of the expected numbers in the
    // tests below.
    Light* MakeTemplate(int32_t type = kLightPoint)
    {
        Transform* t = AddRoot("Template");
        Light* light = AddComponent<Light>(t->GetGameObject());
        EXPECT_NE(light, nullptr);
        light->SetType(type);
        light->SetRange(2.0f);
        light->SetIntensity(3.0f);
        light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        light->Recompute();
        lights().light = light->GetInstanceID();
        return light;
    }

    // Particles at (i, 0, 0), size 1 + i, colour 0xFF8040C0 (alpha 255), half way through a 2 s
    // life, every one carrying a light unless `flags` says otherwise.
    void AddParticles(size_t n, std::vector<bool> flags = {})
    {
        ParticleBuffer& b = buffer();
        // The selection bits must exist before the loop sets them.
        if (!b.usesLightSelection)
            b.EnableLightSelection();
        // New particles are appended, and position, size and seed follow the absolute index, so
        // particle 2 sits at x 2 with size 3 whichever call added it.
        const size_t first = b.GetParticleCount();
        b.Reserve(32);
        b.Resize(first + n);
        for (size_t k = 0; k < n; ++k)
        {
            const size_t p = first + k;
            b.position.x[p] = float(p);
            b.position.y[p] = b.position.z[p] = 0.0f;
            b.velocity.x[p] = b.velocity.y[p] = b.velocity.z[p] = 0.0f;
            b.moduleVelocity.x[p] = b.moduleVelocity.y[p] = b.moduleVelocity.z[p] = 0.0f;
            b.size.x[p] = 1.0f + float(p);
            // Red is the lowest byte, so this is red 255, green 128, blue 64 and alpha 192.
            b.color[p] = 0xC04080FFu;
            b.randomSeed[p] = 7u + uint32_t(p);
            b.lifePercent[p] = 50.0f;
            b.startLifetimeReciprocal[p] = 0.5f;
            b.rotation.z[p] = 0.0f;
            // A flag list shorter than n leaves the remaining particles lit.
            b.lightSelected.Set(p, k < flags.size() ? bool(flags[k]) : true);
        }
    }

    // Collects the active list in its own order. The pointers are borrowed, with no reference
    // added, so a later Update or release may recycle them.
    std::vector<ParticleLightInstance*> Active()
    {
        std::vector<ParticleLightInstance*> out;
        for (ParticleLightInstance* i = lights().activeList.First(); i != nullptr; i = i->next)
            out.push_back(i);
        return out;
    }

    // Sets every bit of the culling mask so that no light is lost to its layer, and appends to
    // culled and counter, which carry over from one call to the next within a test.
    void Cull(int type)
    {
        CullResults results;
        results.sceneCullingParameters.cullingParameters.cullingMask = ~0u;
        lights().AddVisibleLights(results, culled, counter, type);
    }

    ParticleSystem* system = nullptr;
    // Each entry holds a reference to its light, which TearDown gives back.
    dynamic_array<CulledLight> culled{kMemTempAlloc};
    uint64_t counter = 0;
};

TEST_F(LightsModuleTest, ResetGivesTheTableValuesAndKeepsTheRandomState)
{
    LightsModule& m = lights();
    // Set to a value of its own so the last check can tell that Reset left it alone.
    m.randomX = 5;
    m.ratio = 0.5f;
    m.maxLights = 3;
    m.color = false;
    m.Reset();
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.light, 0);
    EXPECT_EQ(m.ratio, 0.0f);
    EXPECT_TRUE(m.randomDistribution && m.color && m.range && m.intensity);
    EXPECT_EQ(m.rangeCurve.minMaxState, kMinMaxStateConstant);
    EXPECT_EQ(m.rangeCurve.scalar, 1.0f);
    EXPECT_EQ(m.intensityCurve.scalar, 1.0f);
    EXPECT_EQ(m.maxLights, 20);
    EXPECT_EQ(m.randomX, 5u);
}

// The binary form's head (enabled, padding, ratio, PPtr, four packed flags) and the clamps after
// reading, while the write stores the value held.
TEST_F(LightsModuleTest, StoredRatioAndMaxLightsAreClampedAfterReadingButWrittenAsHeld)
{
    struct Case
    {
        float ratio;
        int32_t maxLights;
        float loadedRatio;
        int32_t loadedMax;
    };
    // Each ratio is held to 0 through 1 and each light count to at least 0 on reading; a NaN ratio
    // becomes 0.
    const Case cases[] = {{1.5f, -3, 1.0f, 0}, {-0.5f, 4, 0.0f, 4}, {0.25f, 0, 0.25f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 7, 0.0f, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        LightsModule source(kMemTempAlloc);
        source.enabled = true;
        source.ratio = c.ratio;
        source.maxLights = c.maxLights;
        source.color = false;
        orvan::test::MemoryWriteTransfer writer;
        source.Transfer(static_cast<StreamWriteTransfer&>(writer));
        const std::vector<uint8_t> bytes = writer.Bytes();
        // 24 bytes reach to the end of the four flags, so the fixed offsets used below stay inside
        // the data.
        ASSERT_GE(bytes.size(), 24u);
        float storedRatio;
        std::memcpy(&storedRatio, bytes.data() + 4, 4);
        // Compared as bytes because the NaN case would fail an ordinary equality test.
        EXPECT_EQ(std::memcmp(&storedRatio, &c.ratio, 4), 0);
        EXPECT_EQ(bytes[0], 1);
        // The second flag is the colour switch, the only one turned off above, so a changed order
        // of the flags shows.
        const uint8_t flags[4] = {1, 0, 1, 1};
        EXPECT_EQ(std::memcmp(bytes.data() + 20, flags, 4), 0);
        int32_t storedMax;
        // The light count is the last field, so it is found from the end, whatever the size of the
        // curves before it.
        std::memcpy(&storedMax, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(storedMax, c.maxLights);

        LightsModule loaded(kMemTempAlloc);
        orvan::test::MemoryReadTransfer reader(bytes);
        loaded.Transfer(static_cast<StreamReadTransfer&>(reader));
        // Ending exactly at the last byte shows that the reader and the writer agree on the
        // layout.
        EXPECT_EQ(reader.Position(), bytes.size());
        EXPECT_EQ(loaded.ratio, c.loadedRatio);
        EXPECT_EQ(loaded.maxLights, c.loadedMax);
        EXPECT_FALSE(loaded.color);
        EXPECT_TRUE(loaded.enabled);
    }
}

// The type tree describes the written bytes: the converting read gives the same settings, clamped.
TEST_F(LightsModuleTest, TheConvertingReadFollowsTheTypeTree)
{
    LightsModule source(kMemTempAlloc);
    source.enabled = true;
    source.ratio = 1.5f;
    source.light = 0;
    source.randomDistribution = false;
    source.intensity = false;
    // Two constants make the curve's lower value matter, so the check covers a nested field and
    // not just the plain ones.
    MinMaxCurveReset(source.rangeCurve, kMinMaxStateTwoConstants, 3.0f);
    source.rangeCurve.minScalar = 2.0f;
    source.maxLights = -3;
    orvan::test::MemoryWriteTransfer writer;
    source.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The tree is built by running the same Transfer as the write, so a field missing from the
    // description would break the read that follows it.
    const TypeTree tree = orvan::test::DescribedTypeTree("LightsModule", [&](TypeTreeBuilderTransfer& t) { source.Transfer(t); });
    orvan::test::StoredObject object(tree, bytes);
    LightsModule loaded(kMemTempAlloc);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { loaded.Transfer(t); }, "LightsModule");
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.ratio, 1.0f);
    EXPECT_FALSE(loaded.randomDistribution);
    EXPECT_TRUE(loaded.color);
    EXPECT_FALSE(loaded.intensity);
    EXPECT_EQ(loaded.rangeCurve.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(loaded.rangeCurve.minScalar, 2.0f);
    EXPECT_EQ(loaded.maxLights, 0);
}

TEST_F(LightsModuleTest, RandomSelectionFollowsTheSeededSequence)
{
    // Seed 0 makes the seeding easy to follow: each word is the one before times 1812433253 plus
    // 1, which gives 0, 1 and 1812433254.
    system->readOnlyState->randomSeed = 0;
    lights().SeedRandom(*system->readOnlyState);
    EXPECT_EQ(lights().randomY, 1u);
    EXPECT_EQ(lights().randomZ, 1812433254u);
    lights().ratio = 0.6f;
    AddParticles(6);
    lights().AssignLightsToNewParticles(buffer(), 0, 6);
    // Fixed by seed 0 and ratio 0.6; another number or order of draws in the selection would
    // change this pattern.
    const bool expected[6] = {true, true, false, false, true, false};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(buffer().lightSelected.Test(i), expected[i]) << i;
}

TEST_F(LightsModuleTest, RatioZeroGivesNoLightsAndRatioOneEveryNewParticleInBothModes)
{
    for (bool random : {true, false})
        for (float ratio : {0.0f, 1.0f})
        {
            SCOPED_TRACE(::testing::Message() << random << " " << ratio);
            // Emptied on each pass so that the 40 particles again start at index 0.
            buffer().Resize(0);
            lights().randomDistribution = random;
            lights().ratio = ratio;
            lights().SeedRandom(*system->readOnlyState);
            // The helper marks every particle as lit, so ratio 0 passes only if the selection
            // really clears the bits.
            AddParticles(40);
            lights().AssignLightsToNewParticles(buffer(), 0, 40);
            for (size_t i = 0; i < 40; ++i)
                ASSERT_EQ(buffer().lightSelected.Test(i), ratio == 1.0f) << i;
        }
}

// The accumulator carries over emissions; past the new particles the bits are cleared.
TEST_F(LightsModuleTest, EvenSelectionGivesEveryFourthNewParticleAcrossEmissions)
{
    // The accumulator gains 0.25 per particle and gives a light on reaching 1. It stands at 0.75
    // after the first three, so particle 3 gets one, and the next is particle 7.
    lights().randomDistribution = false;
    lights().ratio = 0.25f;
    lights().SeedRandom(*system->readOnlyState);
    AddParticles(3);
    lights().AssignLightsToNewParticles(buffer(), 0, 3);
    AddParticles(7);
    // The last argument is a number of particles, so this covers 3 to 8. Particle 9, which the
    // helper had lit, must come out cleared.
    lights().AssignLightsToNewParticles(buffer(), 3, 6);
    const bool expected[10] = {false, false, false, true, false, false, false, true, false, false};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(buffer().lightSelected.Test(i), expected[i]) << i;
}

TEST_F(LightsModuleTest, UpdatePlacesColoursAndSizesAnInstancePerFlaggedParticle)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(3, {true, false, true});
    lights().Update(buffer(), *system, 0, 3);
    const std::vector<ParticleLightInstance*> active = Active();
    ASSERT_EQ(active.size(), 2u);
    // The middle particle has no light, so the second instance belongs to particle 2, with
    // position 2 and size 3.
    const ParticleLightInstance& second = *active[1];
    EXPECT_EQ(second.GetWorldPosition(), Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(second.worldToLight.GetPosition(), Vector3f(-2.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(second.color.r, 255.0f / 255.0f);
    EXPECT_FLOAT_EQ(second.color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(second.color.b, 64.0f / 255.0f);
    // The template's intensity is scaled by the particle's alpha: 3 x 192 / 255 is about 2.26.
    EXPECT_FLOAT_EQ(second.intensity, (3.0f * 192.0f) / 255.0f);
    EXPECT_FLOAT_EQ(second.range, 3.0f * 2.0f);
    EXPECT_EQ(second.type, kLightPoint);
    EXPECT_EQ(second.memoryLabel, kMemParticles);
    EXPECT_NE(second.ownerInstanceID, active[0]->ownerInstanceID);
    // A freshly placed instance has one reference, the module's own.
    EXPECT_EQ(second.refCount.load(), 1);

    // Without the flags the template's colour, intensity times the curve, range without size.
    lights().color = lights().intensity = lights().range = false;
    // With the switches off only the curves act on the template: 3 x 0.5 = 1.5 for the intensity
    // and 2 x 2 = 4 for the range. The second update replaces the two instances and does not add
    // to them.
    MinMaxCurveReset(lights().intensityCurve, kMinMaxStateConstant, 0.5f);
    MinMaxCurveReset(lights().rangeCurve, kMinMaxStateConstant, 2.0f);
    lights().Update(buffer(), *system, 0, 3);
    ASSERT_EQ(Active().size(), 2u);
    EXPECT_FLOAT_EQ(Active()[1]->color.g, 0.25f);
    EXPECT_FLOAT_EQ(Active()[1]->intensity, 1.5f);
    EXPECT_FLOAT_EQ(Active()[1]->range, 4.0f);
}

// Colour by speed tints the light after colour over lifetime, as it tints the particle.
TEST_F(LightsModuleTest, ColourBySpeedTintsTheLightsColour)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(1);
    ColorBySpeedModule& bySpeed = system->modules->colorBySpeed;
    bySpeed.enabled = true;
    // A single colour gives the same tint at any speed, so a particle at rest is enough.
    MinMaxGradientReset(bySpeed.gradient, kMinMaxGradientColor);
    bySpeed.gradient.maxColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    lights().Update(buffer(), *system, 0, 1);
    ASSERT_EQ(Active().size(), 1u);
    // 0xC04080FF times opaque green: red and blue gone, green and alpha kept.
    EXPECT_FLOAT_EQ(Active()[0]->color.r, 0.0f);
    EXPECT_FLOAT_EQ(Active()[0]->color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Active()[0]->color.b, 0.0f);
    EXPECT_FLOAT_EQ(Active()[0]->intensity, (3.0f * 192.0f) / 255.0f);
}

// The emitter scale's cube root scales the range, and 3D sizes use the square root of x·y.
TEST_F(LightsModuleTest, RangeFollowsTheEmitterScaleAndThe3DSizeRule)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(1);
    buffer().Enable3DSize();
    buffer().size.x[0] = 4.0f;
    buffer().size.y[0] = 9.0f;
    // Large on purpose: a rule that used z would move the range far from the expected value.
    buffer().size.z[0] = 100.0f;
    // The product of the scales is -8, and the size of its cube root, 2, is what counts. With the
    // square root of 4 x 9 the range is 2 x 6 x 2 = 24, so a mirrored axis does not make it
    // negative.
    system->state->emitterScale = Vector3f(8.0f, 1.0f, -1.0f);
    lights().Update(buffer(), *system, 0, 1);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_NEAR(Active()[0]->range, 2.0f * 6.0f * 2.0f, 1e-4f);
}

// With no velocity there is no direction to point along, so the light falls back to the x axis.
TEST_F(LightsModuleTest, ASpotTemplateOnAParticleAtRestPointsAlongX)
{
    MakeTemplate(kLightSpot);
    lights().RefreshTemplate();
    AddParticles(1);
    lights().Update(buffer(), *system, 0, 1);
    ASSERT_EQ(Active().size(), 1u);
    const Vector3f forward = Active()[0]->GetForwardAxis();
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
}

// Held instances stay at the front in order; the others go back to the pool and are reused.
TEST_F(LightsModuleTest, RecyclingKeepsHeldInstancesFirstAndReusesTheRest)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(3);
    lights().Update(buffer(), *system, 0, 3);
    std::vector<ParticleLightInstance*> first = Active();
    ASSERT_EQ(first.size(), 3u);
    // Stands in for a camera that still uses the light, which raises the count to two.
    RetainLightSharedSettings(*first[1]);
    lights().Update(buffer(), *system, 0, 3);
    const std::vector<ParticleLightInstance*> second = Active();
    // Three lights are needed again while one instance is held, so two come from the pool and one
    // is new, which makes four in the list.
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(second[2], first[2]);
    EXPECT_EQ(lights().pool.Size(), 0u);
    // The held one outlives the module's release and is freed by its holder.
    lights().ReleaseAll();
    // The module has dropped its reference, so the holder's is the last one and the release below
    // frees the instance.
    EXPECT_EQ(first[1]->refCount.load(), 1);
    ReleaseLightSharedSettings(first[1]);
}

TEST_F(LightsModuleTest, UpdateAllocatesNothingOnceThePoolIsWarm)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(8);
    // The first update fills the list and may allocate; counting starts only after it.
    lights().Update(buffer(), *system, 0, 8);
    orvan::test::AllocationCounter counter;
    lights().Update(buffer(), *system, 0, 8);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(Active().size(), 8u);
}

TEST_F(LightsModuleTest, AMissingWrongOrChangedTemplate)
{
    // No light, or an object of another class under the ID: no template, nothing placed.
    lights().light = system->GetInstanceID();
    lights().RefreshTemplate();
    EXPECT_EQ(lights().templateData, nullptr);
    AddParticles(2);
    lights().Update(buffer(), *system, 0, 2);
    EXPECT_TRUE(Active().empty());
    // An update without a template leaves the selection alone, so the same particles get their
    // lights once a template exists.
    EXPECT_TRUE(buffer().lightSelected.Test(0));

    MakeTemplate();
    lights().RefreshTemplate();
    lights().Update(buffer(), *system, 0, 2);
    // Run twice to show that a repeated update replaces the instances, two in all, and does not
    // pile them up.
    lights().Update(buffer(), *system, 0, 2);
    EXPECT_EQ(Active().size(), 2u);
    // The same light again keeps the instances; another light discards them.
    lights().RefreshTemplate();
    EXPECT_EQ(Active().size(), 2u);
    // The new light has another ID, so the refresh drops the active and the pooled instances,
    // which were built from the old one.
    MakeTemplate();
    lights().RefreshTemplate();
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(lights().pool.Size(), 0u);
}

// Only the template's own type, at most maxLights visited (skipped ones count), never a range or
// intensity below the floors or NaN, one reference per entry.
TEST_F(LightsModuleTest, TheCullingHookHandsOverAtMostMaxLightsVisibleInstances)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(5);
    lights().Update(buffer(), *system, 0, 5);
    std::vector<ParticleLightInstance*> active = Active();
    ASSERT_EQ(active.size(), 5u);
    active[0]->range = std::numeric_limits<float>::quiet_NaN();
    active[2]->intensity = 0.0f;
    // Four visits cover instances 0 to 3. Numbers 0 and 2 fail their floors but still use up
    // visits, so only 1 and 3 are handed over and 4 is never reached.
    lights().maxLights = 4;

    // The template is a point light, so a request for spot lights adds nothing.
    Cull(kLightSpot);
    EXPECT_TRUE(culled.empty());
    Cull(kLightPoint);
    ASSERT_EQ(culled.size(), 2u);
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(culled[0].light, active[1]);
    EXPECT_EQ(culled[1].light, active[3]);
    EXPECT_EQ(culled[1].position, Vector3f(3.0f, 0.0f, 0.0f));
    // One reference belongs to the module and one to the culled entry; the instance that was not
    // visited keeps only the module's.
    EXPECT_EQ(active[1]->refCount.load(), 2);
    EXPECT_EQ(active[4]->refCount.load(), 1);

    // A held instance is not recycled by the next update.
    lights().Update(buffer(), *system, 0, 5);
    // The culled entry still holds it, so it stays active and moves to the front of the list.
    EXPECT_EQ(Active()[0], active[1]);
}

// Directional and area templates still get their instances; the cameras ask only for spot and
// point lights.
TEST_F(LightsModuleTest, OtherLightTypesArePlacedButNeverHandedToACamera)
{
    for (int32_t type : {int32_t(kLightDirectional), int32_t(kLightRectangle)})
    {
        SCOPED_TRACE(type);
        buffer().Resize(0);
        MakeTemplate(type);
        // A new template is made on each pass, so the instances of the pass before are discarded
        // here.
        lights().RefreshTemplate();
        AddParticles(2);
        lights().Update(buffer(), *system, 0, 2);
        EXPECT_EQ(Active().size(), 2u);
        Cull(kLightSpot);
        Cull(kLightPoint);
        EXPECT_TRUE(culled.empty());
        EXPECT_EQ(counter, 0u);
    }
}

TEST_F(LightsModuleTest, TheForwarderIsRegisteredOnceAndRemovedAtCleanup)
{
    auto& hooks = GetLightCullingServices().additionalLights;
    // The hook list is shared by the whole process, so the test compares with the count it finds
    // and does not assume an empty list.
    const int before = hooks.GetCount();
    RegisterParticleLightsCullingHook();
    RegisterParticleLightsCullingHook();
    EXPECT_EQ(hooks.GetCount(), before + 1);
    UnregisterParticleLightsCullingHook();
    EXPECT_EQ(hooks.GetCount(), before);
}

// The forwarder visits the systems of the visible particle renderers whose module is on.
TEST_F(LightsModuleTest, TheForwarderAsksTheSystemsOfVisibleParticleRenderers)
{
    MakeTemplate();
    lights().RefreshTemplate();
    AddParticles(2);
    lights().Update(buffer(), *system, 0, 2);
    auto* renderer = AddComponent<ParticleSystemRenderer>(system->GetGameObject());
    ASSERT_NE(renderer, nullptr);
    // This system's lights module is never enabled, so its renderer is visible but must add
    // nothing.
    ParticleSystem* other = AddSystem("Unlit");
    auto* otherRenderer = AddComponent<ParticleSystemRenderer>(other->GetGameObject());
    ASSERT_NE(otherRenderer, nullptr);
    CullResults results;
    results.sceneCullingParameters.cullingParameters.cullingMask = ~0u;
    for (BaseRenderer* r : {static_cast<BaseRenderer*>(renderer), static_cast<BaseRenderer*>(otherRenderer)})
    {
        VisibleRendererItem item;
        item.renderer = r;
        // Filed under the particle renderer type, the list in which the forwarder looks for
        // systems.
        results.perTypeVisible[kRendererParticleSystem].push_back(item);
    }
    ParticleLightsCullingHook(results, culled, counter, kLightPoint);
    EXPECT_EQ(counter, 2u);
    ASSERT_EQ(culled.size(), 2u);
    // The instances are still active, so only the module's switch can keep the counter at 2.
    lights().enabled = false;
    ParticleLightsCullingHook(results, culled, counter, kLightPoint);
    EXPECT_EQ(counter, 2u);
}

// A restart draws the system's seed into the selection state again.
TEST_F(LightsModuleTest, PlayingFromTheStartReseedsTheSelection)
{
    // Automatic seeding is turned off so that the restart uses the fixed seed below.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = 77;
    lights().randomX = 0;
    lights().accumulator = 0.5f;
    system->Play(true);
    EXPECT_EQ(lights().randomX, 77u);
    // The unsigned product wraps modulo 2 to the power 32, which gives 2118407010.
    EXPECT_EQ(lights().randomY, 1812433253u * 77u + 1u);
    // A leftover of 0.5 would bring the first evenly spaced light too early after a restart.
    EXPECT_EQ(lights().accumulator, 0.0f);
}

// Emission flags particles, the frame's update places them and a stop recycles them.
TEST_F(LightsModuleTest, ThePlayingSystemChoosesPlacesAndRecyclesItsLights)
{
    MakeTemplate();
    ParticleSystemModules& m = *system->modules;
    // At ratio 1 every emitted particle is chosen, so the result does not hang on the random
    // sequence.
    lights().ratio = 1.0f;
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 10.0f);
    // Longer than the 1.5 seconds played, so no particle dies while the lights are counted.
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 5.0f);
    system->Play(true);
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.5f;
    times.gamePlaying = true;
    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystemUpdateAll(Manager(), times);
        // The jobs must be finished before the particles and the light list are read.
        SyncParticleJobs(*system, true);
    }
    const size_t count = system->GetParticleCount();
    ASSERT_GT(count, 0u);
    // The test never refreshes the template itself, so a template here shows that the playing
    // system did.
    EXPECT_NE(lights().templateData, nullptr);
    // The last frame's new particles get their light in the next update.
    EXPECT_GT(Active().size(), 0u);
    EXPECT_LE(Active().size(), count);
    system->Stop(true);
    EXPECT_TRUE(Active().empty());
    // Stopping returns the instances to the pool and does not free them, so the next play can
    // reuse them.
    EXPECT_GT(lights().pool.Size(), 0u);
    // Leaves the shared hook list without the forwarder for the tests that follow.
    UnregisterParticleLightsCullingHook();
}
}
