/*
 * Checks how external forces are stored, gathered and applied to particles. The fixture enters
 * force fields in a registry; PrepareExternalForces picks fields and wind zones by list or by
 * layer mask and puts them in the update context, and the module's Update then turns those entries
 * into velocity changes. Field settings live in reference-counted records shared between a field
 * and the contexts that gathered it, so several tests watch the count. The registry has to exist
 * before a field is entered, and gathering has to come before the update; some tests fill the
 * context by hand to try Update alone.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemForceField.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Particles/FakeWindZones.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"
#include "Tests/Support/StoredObject.h"

namespace external_forces_tests
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// A step of 1 in the four elements, so the velocity an update adds equals the force and can be
// compared directly.
const float kUnitStep[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The module is not const because writing it also clamps its filter in memory. A caller that
// checks the filter afterwards sees the clamped value, while the bytes hold the earlier one.
std::vector<uint8_t> WrittenBytes(ExternalForcesModule& module)
{
    MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    return writer.Bytes();
}

// Each node under the module root as "level name type version flags".
std::vector<std::string> Nodes(ExternalForcesModule& module)
{
    const TypeTree tree = orvan::test::DescribedTypeTree("ExternalForcesModule", [&](TypeTreeBuilderTransfer& t) { module.Transfer(t); });
    std::vector<std::string> out;
    // Starts at 1 to leave out the root node.
    for (size_t i = 1; i < tree.m_Nodes.size(); ++i)
    {
        const TypeTreeNode& n = tree.m_Nodes[i];
        char line[160];
        // The mask lets two flag bits through, so a change in the other flags does not alter the
        // expected strings.
        std::snprintf(line, sizeof(line), "%d %s %s v%d %x", int(n.m_Level), tree.GetFieldName(n), tree.GetTypeName(n), int(n.m_Version),
            n.m_MetaFlag & 0x400001u);
        out.push_back(line);
    }
    return out;
}

Vector3f Velocity(ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
}
}

using namespace external_forces_tests;

// Adds the force field registry to the particle fixture, with helpers for fields and a system
// whose numbers the tests rely on: range 1, gravity 1 and a box from -1 to 1.
class ExternalForcesTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        CreateForceFieldRegistry();
    }
    void TearDown() override
    {
        // The base goes first, so the registry still exists while the base tears down what the
        // test has created.
        ParticleSystemTest::TearDown();
        DestroyForceFieldRegistry();
    }

    // A registered sphere field of end range 1 and gravity 1 at the position, on the layer.
    ParticleSystemForceField* AddField(const char* name, Vector3f position, uint32_t layer = 0)
    {
        Transform* root = AddRoot(name);
        root->SetLocalPosition(position);
        root->GetGameObject().SetLayer(layer);
        auto* field = CreateObject<ParticleSystemForceField>();
        field->Reset();
        // The component is appended without its awake step, so the EnterUpdateLists call below
        // does the registration by hand. Without it, gathering by mask would not find the field.
        root->GetGameObject().AppendComponentNoAwake(*field);
        MinMaxCurveReset(field->EditParams()->gravity, kMinMaxStateConstant, 1.0f);
        field->EnterUpdateLists();
        return field;
    }
    // A world-space system whose bounds are the box [-1, 1]³.
    ParticleSystem* AddWorldSystem()
    {
        ParticleSystem* system = AddSystem("System");
        // Despite the field's name, 1 selects world space here, so particles and fields can be
        // placed in the same coordinates.
        system->readOnlyState->moveWithTransform = 1;
        system->state->boundsMin = Vector3f(-1, -1, -1);
        system->state->boundsMax = Vector3f(1, 1, 1);
        return system;
    }
};

TEST_F(ExternalForcesTest, ResetModuleWritesTheTwentyByteFixture)
{
    ExternalForcesModule module(kMemParticles);
    // Values other than the defaults, so that Reset has to restore the flag and empty the list to
    // match the expected bytes.
    module.enabled = true;
    module.influenceList.push_back(3);
    module.Reset();
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
        0x00, 0x00, 0x00};
    EXPECT_EQ(WrittenBytes(module), expected);
}

TEST_F(ExternalForcesTest, TypeTreeDescribesTheStoredFields)
{
    ExternalForcesModule module(kMemParticles);
    // The order of the nodes is the order of the stored bytes, which the tests with fixed offsets
    // below depend on. A list element is a 4-byte m_FileID and an 8-byte m_PathID.
    const std::vector<std::string> expected = {"1 enabled bool v1 0", "1 multiplier float v1 0", "1 influenceFilter int v1 0",
        "1 influenceMask BitField v2 0", "2 m_Bits unsigned int v1 400001", "1 influenceList vector v1 0", "2 Array Array v1 0",
        "3 size int v1 0", "3 data PPtr<ParticleSystemForceField> v1 0", "4 m_FileID int v1 1", "4 m_PathID SInt64 v1 1"};
    EXPECT_EQ(Nodes(module), expected);
}

TEST_F(ExternalForcesTest, BinaryAndConvertingReadsRoundTripAndClampTheFilter)
{
    ExternalForcesModule source(kMemParticles);
    source.enabled = true;
    source.multiplier = 2.5f;
    // Outside the range the filter is held to, so the write and both reads can be seen to bring it
    // down to 1.
    source.influenceFilter = 5;
    source.influenceMask.m_Bits = 0x30u;
    source.influenceList.push_back(11);
    source.influenceList.push_back(0);
    const std::vector<uint8_t> bytes = WrittenBytes(source);
    // The write stores the value held, then clamps it in memory.
    int32_t storedFilter = 0;
    // Offset 8: enabled takes 4 bytes with its padding, and multiplier the next 4.
    std::memcpy(&storedFilter, bytes.data() + 8, 4);
    EXPECT_EQ(storedFilter, 5);
    EXPECT_EQ(source.influenceFilter, 1);
    // 20 bytes for an empty list plus 12 for each of the two references. The 0 in the list is
    // stored like the other id and is not dropped.
    ASSERT_EQ(bytes.size(), 20u + 2 * 12u);

    ExternalForcesModule binary(kMemParticles);
    MemoryReadTransfer reader(bytes);
    binary.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());

    // The tree is described by the same Transfer that wrote the bytes, so the two match. The bytes
    // still hold the filter 5, so the converting read has to clamp it by itself.
    const TypeTree tree = orvan::test::DescribedTypeTree("ExternalForcesModule", [&](TypeTreeBuilderTransfer& t) { source.Transfer(t); });
    orvan::test::StoredObject object(tree, bytes);
    ExternalForcesModule converted(kMemParticles);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "ExternalForcesModule");

    for (const ExternalForcesModule* m : {&binary, &converted})
    {
        EXPECT_TRUE(m->enabled);
        EXPECT_EQ(m->multiplier, 2.5f);
        EXPECT_EQ(m->influenceFilter, 1);
        EXPECT_EQ(m->influenceMask.m_Bits, 0x30u);
        ASSERT_EQ(m->influenceList.size(), 2u);
        EXPECT_EQ(m->influenceList[0], 11);
        EXPECT_EQ(m->influenceList[1], 0);
    }
}

TEST_F(ExternalForcesTest, ADamagedListCountFailsTheBinaryRead)
{
    ExternalForcesModule source(kMemParticles);
    std::vector<uint8_t> bytes = WrittenBytes(source);
    const int32_t huge = 0x10000000;
    // Offset 16 is the list's element count, behind four 4-byte fields. It now claims 268435456
    // elements of 12 bytes, about 3.2 GB, with no bytes left to read; the read has to fail with
    // one error and leave the list empty.
    std::memcpy(bytes.data() + 16, &huge, 4);
    ExternalForcesModule read(kMemParticles);
    MemoryReadTransfer reader(bytes);
    orvan::test::LogCapture log;
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_TRUE(read.influenceList.empty());
}

TEST_F(ExternalForcesTest, ListModeGathersEachNamedFieldOnceAndNoWind)
{
    orvan::test::FakeWindZones wind;
    wind.Add();
    ParticleSystemForceField* a = AddField("A", Vector3f(0, 0, 0));
    ParticleSystemForceField* b = AddField("B", Vector3f(1, 0, 0));
    AddField("Unlisted", Vector3f(2, 0, 0));
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    module.enabled = true;
    module.influenceFilter = 1;
    module.influenceMask.m_Bits = 0; // the mask has no say in list mode
    // The list holds b twice, an id meant to match no object, and an object that is not a force
    // field. What remains is b, then a: the order of the list, with the repeat of b dropped.
    for (int32_t id : {b->GetInstanceID(), 987654, a->GetInstanceID(), b->GetInstanceID(), system->GetInstanceID()})
        module.influenceList.push_back(id);
    {
        ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
        PrepareExternalForces(context, *system);
        ASSERT_EQ(context.gatheredForces.size(), 2u);
        EXPECT_EQ(context.gatheredForces[0].parameters, b->GetParams());
        EXPECT_EQ(context.gatheredForces[1].parameters, a->GetParams());
        // Element 12 of the matrix is the x translation, and b stands at x = 1.
        EXPECT_EQ(context.gatheredForces[0].matrix[12], 1.0f);
        // One reference belongs to the field and one to the context. The repeated id must not add
        // a third.
        EXPECT_EQ(b->GetParams()->referenceCount.load(), 2);
    }
    // The context's references went with it.
    EXPECT_EQ(b->GetParams()->referenceCount.load(), 1);
    EXPECT_EQ(a->GetParams()->referenceCount.load(), 1);
}

TEST_F(ExternalForcesTest, MaskModeGathersWindAndFieldsOnTheMaskedLayers)
{
    orvan::test::FakeWindZones wind;
    orvan::test::FakeWindZone& zone = wind.Add();
    zone.layerBits = 1u << 3;
    zone.mode = 1;
    zone.radius = 4.0f;
    zone.mainStrength = 2.0f;
    zone.pulseMagnitude = 1.0f;
    wind.Add().layerBits = 1u << 5;
    AddField("Layer3", Vector3f(0, 0, 0), 3);
    AddField("Layer4", Vector3f(0, 0, 0), 4);
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    module.enabled = true;
    struct Case
    {
        uint32_t mask;
        size_t entries;
    };
    // The zones are on layers 3 and 5, the fields on 3 and 4. Bit 3 therefore gives one zone and
    // one field, the full mask gives 4 entries, and bit 4 gives a field alone.
    for (const Case& c : {Case{0u, 0u}, Case{1u << 3, 2u}, Case{0xFFFFFFFFu, 4u}, Case{1u << 4, 1u}})
    {
        SCOPED_TRACE(c.mask);
        module.influenceMask.m_Bits = c.mask;
        ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
        PrepareExternalForces(context, *system);
        EXPECT_EQ(context.gatheredForces.size(), c.entries);
        if (c.mask == (1u << 3))
        {
            // Wind zones are gathered ahead of the fields, so the zone is entry 0 and the field
            // entry 1.
            const GatheredForce& w = context.gatheredForces[0];
            EXPECT_EQ(w.kind, kGatheredWindZone);
            EXPECT_EQ(w.windMode, 1);
            EXPECT_EQ(w.windRadius, 4.0f);
            // A wind entry carries its values itself and has no parameter record, so code must
            // look at kind before it follows this pointer.
            EXPECT_EQ(w.parameters, nullptr);
            // At time 0 every cosine is 1: main × (1 + magnitude × 0.333 × 3).
            const float third = std::bit_cast<float>(0x3EAA7EFAu);
            // About 3.998, from 2 × (1 + 0.333 × 3). EXPECT_EQ leaves no tolerance beyond float
            // equality, so the grouping of the products matters.
            EXPECT_EQ(w.windStrength, 2.0f * (1.0f + 1.0f * (third * 3.0f)));
            EXPECT_EQ(context.gatheredForces[1].kind, kForceFieldShapeSphere);
        }
    }
    // Disabled: nothing is gathered.
    module.enabled = false;
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(context, *system);
    EXPECT_TRUE(context.gatheredForces.empty());
}

TEST_F(ExternalForcesTest, WindStrengthFollowsThePulse)
{
    const float time = 1.7f, frequency = 0.8f;
    const double phi = double(time * 3.1415927f) * frequency;
    // Three cosines of different speed, averaged with 0.333, swing the main strength. Here phi is
    // about 4.27 and the result about 1.63. It is worked out in double, hence the small tolerance.
    const double expected = 1.5 * (1.0 + 0.5 * (0.333 * (std::cos(phi) + std::cos(0.375 * phi) + std::cos(0.05 * phi))));
    EXPECT_NEAR(ComputeGatheredWindStrength(1.5f, 0.5f, frequency, time), expected, 1e-5);
}

TEST_F(ExternalForcesTest, ShapesOutsideTheFourAreNeverGathered)
{
    ParticleSystemForceField* field = AddField("Odd", Vector3f(0, 0, 0));
    field->EditParams()->shape = 0xFFFF;
    ParticleSystem* system = AddWorldSystem();
    system->modules->externalForces.enabled = true;
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(context, *system);
    EXPECT_TRUE(context.gatheredForces.empty());
    // A rejected field must not be retained, or its record would outlive the field.
    EXPECT_EQ(field->GetParams()->referenceCount.load(), 1);
}

TEST_F(ExternalForcesTest, TheVectorFieldIsCachedLazilyAndARunningUpdateKeepsItsRecord)
{
    auto* texture = CreateObject<Texture3D>();
    // 2 × 1 × 1 texels of four floats make 32 bytes, the size of the array copied in below.
    ASSERT_TRUE(texture->CreateStorage(2, 1, 1, kTexFormatRGBAFloat, false));
    const float texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(texture->GetImageData(), texels, sizeof(texels));
    ParticleSystemForceField* field = AddField("F", Vector3f(0, 0, 0));
    field->EditParams()->vectorField = texture->GetInstanceID();
    ParticleSystem* system = AddWorldSystem();
    system->modules->externalForces.enabled = true;

    ParticleUpdateContext first(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(first, *system);
    ASSERT_EQ(first.gatheredForces.size(), 1u);
    const ForceFieldParams* cached = first.gatheredForces[0].parameters;
    // The edit above merely stored the texture's id; the texels are in the record once gathering
    // has run. Texel 1 starts at float 4, which is why its x is 5.
    EXPECT_EQ(cached->cachedTextureID, texture->GetInstanceID());
    EXPECT_EQ(cached->cachedWidth, 2);
    EXPECT_EQ(cached->cachedDepth, 1);
    ASSERT_EQ(cached->cachedTexels.size(), 2u);
    EXPECT_EQ(cached->cachedTexels[1].x, 5.0f);

    // A texture without pixels leaves the cache empty; the first update's record is not touched.
    auto* empty = CreateObject<Texture3D>();
    field->EditParams()->vectorField = empty->GetInstanceID();
    // The first context still holds the old record, so EditParams gave the field a new one instead
    // of changing it. A pointer from GetParams taken before an edit may therefore no longer be the
    // field's record.
    EXPECT_NE(field->GetParams(), cached);
    orvan::test::LogCapture log;
    ParticleUpdateContext second(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(second, *system);
    ASSERT_EQ(second.gatheredForces.size(), 1u);
    const ForceFieldParams* recached = second.gatheredForces[0].parameters;
    EXPECT_EQ(recached->cachedTexels.size(), 0u);
    EXPECT_EQ(recached->cachedWidth, 0);
    EXPECT_EQ(cached->cachedTexels.size(), 2u);
    EXPECT_EQ(cached->cachedWidth, 2);
    // Not a volume texture at all: no cache either, and no read.
    field->EditParams()->vectorField = system->GetInstanceID();
    ParticleUpdateContext third(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(third, *system);
    EXPECT_EQ(third.gatheredForces[0].parameters->cachedTexels.size(), 0u);
    DestroyObjectImmediately(texture);
    DestroyObjectImmediately(empty);
}

TEST_F(ExternalForcesTest, UpdateSkipsEntriesThatMissTheBoundsAndActsOnTheRest)
{
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    module.enabled = true;
    ForceFieldParams* params = ForceFieldParamsCreate(kMemParticles);
    MinMaxCurveReset(params->gravity, kMinMaxStateConstant, 1.0f);
    params->endRange = 1.5f;
    struct Case
    {
        const char* label;
        int32_t shape;
        Vector3f at;
        float scale;
        bool acts;
    };
    // The bounds end at x = 1 and the range is 1.5. At 2.2 the gap is 1.2, so the sphere touches;
    // at 2.6 it is 1.6 and misses, until scale 2 makes the range 3. Scale 0 leaves no volume. For
    // the box at 2.9 the gap of 1.9 exceeds 1.5 but not the corner distance, 1.5 × √3, about 2.6.
    const Case cases[] = {
        {"touching sphere", kForceFieldShapeSphere, Vector3f(2.2f, 0.5f, 0.5f), 1.0f, true},
        {"missing sphere", kForceFieldShapeSphere, Vector3f(2.6f, 0.5f, 0.5f), 1.0f, false},
        {"scaled up", kForceFieldShapeSphere, Vector3f(2.6f, 0.5f, 0.5f), 2.0f, true},
        {"flattened", kForceFieldShapeSphere, Vector3f(0.5f, 0.5f, 0.5f), 0.0f, false},
        // The box reaches its corners, beyond its end range.
        {"box corner", kForceFieldShapeBox, Vector3f(2.9f, 0.0f, 0.0f), 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        params->shape = c.shape;
        ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
        GatheredForce entry{};
        const float m[16] = {c.scale, 0, 0, 0, 0, c.scale, 0, 0, 0, 0, c.scale, 0, c.at.x, c.at.y, c.at.z, 1};
        std::memcpy(entry.matrix, m, sizeof(m));
        entry.kind = uint16_t(c.shape);
        entry.parameters = params;
        // The context releases one reference per entry when it goes, so an entry added by hand
        // needs its own. Without this the test's reference would be used up and the record freed
        // between cases.
        ForceFieldParamsRetain(params);
        context.gatheredForces.push_back(entry);
        orvan::test::ParticleTestBuffer particles(4);
        for (size_t i = 0; i < 4; ++i)
            particles->position.x[i] = 1.0f + 0.2f * float(i);
        particles.Pad();
        module.Update(context, *particles, 0, 4, kUnitStep);
        // Particle 3 sits at x = 1.6, outside the bounds but about 1.22 from the centre of the
        // missing sphere, inside its range of 1.5. Its zero velocity therefore shows that the
        // bounds check skipped the entry, not the distance.
        const Vector3f v = Velocity(*particles, 3);
        EXPECT_EQ(v.x != 0.0f || v.y != 0.0f || v.z != 0.0f, c.acts);
    }
    EXPECT_EQ(params->referenceCount.load(), 1);
    ForceFieldParamsRelease(params);
}

TEST_F(ExternalForcesTest, WindActsThroughTheModuleAndTheMultiplierSwitchesAllOff)
{
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    module.enabled = true;
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    GatheredForce spherical{};
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(spherical.matrix, m, sizeof(m));
    spherical.kind = kGatheredWindZone;
    spherical.windMode = 1;
    spherical.windRadius = 2.0f;
    spherical.windStrength = 2.0f;
    context.gatheredForces.push_back(spherical);
    GatheredForce inert = spherical;
    // An unknown mode, and below it a negative radius. Both entries must add nothing, or the
    // velocity checked after the update would not be exactly 3.
    inert.windMode = 7;
    context.gatheredForces.push_back(inert);
    GatheredForce noRadius = spherical;
    noRadius.windRadius = -1.0f;
    context.gatheredForces.push_back(noRadius);
    orvan::test::ParticleTestBuffer particles(2);
    // Half of radius 2, so the falloff is 1 - 0.5² = 0.75, and 0.75 × strength 2 × multiplier 2 =
    // 3.
    particles->position.x[0] = 1.0f;
    particles->position.x[1] = 2.0f;
    particles.Pad();
    module.multiplier = 2.0f;
    module.Update(context, *particles, 0, 2, kUnitStep);
    // Half the radius: three quarters of strength × multiplier; at the radius nothing.
    EXPECT_EQ(particles->velocity.x[0], 3.0f);
    EXPECT_EQ(particles->velocity.x[1], 0.0f);
    // A negative multiplier switches the forces off just as 0 does and does not reverse them, so
    // the 3 from the first update stays.
    for (float off : {0.0f, -1.0f})
    {
        module.multiplier = off;
        module.Update(context, *particles, 0, 2, kUnitStep);
        EXPECT_EQ(particles->velocity.x[0], 3.0f);
    }
}

TEST_F(ExternalForcesTest, UpdateAllocatesNothing)
{
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    ForceFieldParams* params = ForceFieldParamsCreate(kMemParticles);
    MinMaxCurveReset(params->drag, kMinMaxStateConstant, 1.0f);
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    for (int i = 0; i < 64; ++i)
    {
        GatheredForce entry{};
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i % 3) - 1.0f, 0, 0, 1};
        std::memcpy(entry.matrix, m, sizeof(m));
        // The kinds run through 0 to 3 and the x offsets through -1, 0 and 1, so the measured
        // update meets a mix of entries.
        entry.kind = uint16_t(i % 4);
        entry.parameters = params;
        ForceFieldParamsRetain(params);
        context.gatheredForces.push_back(entry);
    }
    orvan::test::ParticleTestBuffer particles(30);
    // Counting starts after the entries and particles are built, since growing the list may
    // allocate. 30 is not a multiple of four, so a loop over groups of four would end on a partial
    // one.
    orvan::test::AllocationCounter counter;
    module.Update(context, *particles, 0, 30, kUnitStep);
    EXPECT_EQ(counter.Allocations(), 0);
    // Drops the test's own reference; the entries still hold theirs until the context goes.
    ForceFieldParamsRelease(params);
}

TEST_F(ExternalForcesTest, SubStepsSeeTheFieldsTheParticlesReachOnTheWay)
{
    // The particle starts inside the settings box, far from the field, and reaches it after the
    // first of three sub-steps.
    AddField("Field", Vector3f(3.0f, 0.0f, 0.0f));
    ParticleSystem* system = AddWorldSystem();
    system->modules->externalForces.enabled = true;
    system->modules->emission.enabled = false;
    system->modules->initial.startSpeed.scalar = 0.0f;
    system->Play(true);
    ASSERT_EQ(EmitParticles(*system, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
    // At 25 a second, a sub-step of 0.1 s moves the particle 2.5. From x = 0 that lands inside the
    // field, which spans 2 to 4, and short of its centre at 3, so the pull adds to the velocity.
    // Skipping the field on the bounds at the start of the frame would lose this.
    system->particles->velocity.x[0] = 25.0f;
    ParticleTestCallContext call(*system, 0.3f);
    PrepareExternalForces(call.context, *system);
    // Gathering keeps the field although the particle has not reached it yet; the check against
    // bounds belongs to the update.
    ASSERT_EQ(call.context.gatheredForces.size(), 1u);
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.3f;
    // 0.3 s in pieces of at most 0.1 s gives the three sub-steps expected below.
    times.maximumParticleTimestep = 0.1f;
    ASSERT_EQ(UpdateSystem(*system, 0.3f, 0, times), 3);
    // Pulled on toward the field's centre, ahead of it, in the second sub-step.
    EXPECT_GT(system->particles->velocity.x[0], 25.0f);
}

// Runs the path from a registered field through gathering to the update, where other tests build
// their entries by hand.
TEST_F(ExternalForcesTest, AnUpdatedSystemIsPulledTowardItsField)
{
    AddField("Field", Vector3f(0.0f, 0.0f, 0.0f));
    ParticleSystem* system = AddWorldSystem();
    ExternalForcesModule& module = system->modules->externalForces;
    module.enabled = true;
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    PrepareExternalForces(context, *system);
    ASSERT_EQ(context.gatheredForces.size(), 1u);
    orvan::test::ParticleTestBuffer particles(1);
    particles->position.y[0] = 0.5f;
    particles.Pad();
    module.Update(context, *particles, 0, 1, kUnitStep);
    // The particle is 0.5 above the centre and gets the full gravity of 1 downwards: the distance
    // sets the direction but does not weaken the pull here.
    EXPECT_EQ(particles->velocity.y[0], -1.0f);
}
