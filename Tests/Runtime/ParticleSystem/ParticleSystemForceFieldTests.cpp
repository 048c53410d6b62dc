/*
 * Tests the force field component: saving and loading its settings, sharing them with running
 * updates, and its place in the registry of fields. Settings live in a reference-counted record
 * that is copied before an edit if someone else holds it. One pair of helpers fills in and checks
 * the same values, so both ways of loading are held to the same result. The last test covers
 * animating the external forces multiplier of a particle system through a property binding.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemForceField.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace force_field_component_tests
{
// Attaches the field without waking it, so it does not enter the update lists by this call. The
// registry test enters and leaves them itself.
ParticleSystemForceField* MakeField(Transform& transform)
{
    auto* field = CreateObject<ParticleSystemForceField>();
    field->Reset();
    transform.GetGameObject().AppendComponentNoAwake(*field);
    return field;
}

// Covers different kinds of fields: numbers, an array, flags, an object reference and curves in
// several states. A field added to the record needs a value here and a check in ExpectSettings()
// to be covered.
void FillSettings(ForceFieldParams& p)
{
    p.shape = kForceFieldShapeCylinder;
    p.startRange = 0.5f;
    p.endRange = 3.0f;
    p.length = 4.0f;
    p.gravityFocus = 0.25f;
    p.rotationRandomness[0] = 0.1f;
    p.rotationRandomness[1] = 0.2f;
    MinMaxCurveReset(p.directionY, kMinMaxStateTwoConstants, 2.0f);
    p.directionY.minScalar = -1.0f;
    MinMaxCurveReset(p.drag, kMinMaxStateCurve, 0.5f);
    p.dragByVelocity = true;
    p.vectorField = 77;
    MinMaxCurveReset(p.vectorFieldAttraction, kMinMaxStateConstant, 0.75f);
}

void ExpectSettings(const ForceFieldParams& p)
{
    EXPECT_EQ(p.shape, kForceFieldShapeCylinder);
    EXPECT_EQ(p.startRange, 0.5f);
    EXPECT_EQ(p.endRange, 3.0f);
    EXPECT_EQ(p.length, 4.0f);
    EXPECT_EQ(p.gravityFocus, 0.25f);
    EXPECT_EQ(p.rotationRandomness[1], 0.2f);
    EXPECT_EQ(p.directionY.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(p.directionY.minScalar, -1.0f);
    EXPECT_EQ(p.drag.minMaxState, kMinMaxStateCurve);
    EXPECT_TRUE(p.drag.IsPolynomial());
    // FillSettings() leaves this flag alone. Checked beside its neighbour, which is set, it would
    // reveal flags that were swapped or shifted while loading.
    EXPECT_FALSE(p.dragBySize);
    EXPECT_TRUE(p.dragByVelocity);
    EXPECT_EQ(p.vectorField, 77);
    EXPECT_EQ(p.vectorFieldAttraction.scalar, 0.75f);
}
}

using namespace force_field_component_tests;

TEST_F(ParticleSystemTest, ForceFieldSettingsSurviveBinaryAndTypeTreeRoundTrips)
{
    ParticleSystemForceField* source = MakeField(*AddRoot("Source"));
    FillSettings(*source->EditParams());
    orvan::test::MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();

    ParticleSystemForceField* binary = MakeField(*AddRoot("Binary"));
    orvan::test::MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The reader must end exactly at the last byte. Reading and writing have to agree on order and
    // sizes, and a field missing on one side would show here.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectSettings(*binary->GetParams());

    // Describes the layout of the bytes written above, so the same data can be read by way of its
    // description instead of relying on matching code on both sides.
    const TypeTree tree = orvan::test::DescribedTypeTree("ParticleSystemForceField", [&](TypeTreeBuilderTransfer& t) { source->TransferTypeTree(t); });
    orvan::test::StoredObject object(tree, bytes);
    ParticleSystemForceField* converted = MakeField(*AddRoot("Converted"));
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "ParticleSystemForceField");
    ExpectSettings(*converted->GetParams());
}

// The record is shared between the field and a reader, so an edit has to go to a copy. Otherwise a
// running update could see its settings change halfway through.
TEST_F(ParticleSystemTest, AForceFieldChangesOnlyARecordNoUpdateHolds)
{
    ParticleSystemForceField* field = MakeField(*AddRoot("F"));
    ForceFieldParams* held = field->GetSharedParams();
    ForceFieldParamsRetain(held); // as a running update would
    ForceFieldParams* edited = field->EditParams();
    ASSERT_NE(edited, held);
    edited->endRange = 9.0f;
    EXPECT_EQ(held->endRange, 1.0f);
    // Two references, the field's and the one taken above, have become one: the field let go of
    // the old record when it took its copy. The release at the end gives up the last one.
    EXPECT_EQ(held->referenceCount.load(), 1);
    EXPECT_EQ(field->EditParams(), edited); // exclusive now: no further copy
    ForceFieldParamsRelease(held);
}

TEST_F(ParticleSystemTest, AForceFieldIsInTheRegistryWhileItTakesPartInUpdates)
{
    CreateForceFieldRegistry();
    ParticleSystemForceField* a = MakeField(*AddRoot("A"));
    ParticleSystemForceField* b = MakeField(*AddRoot("B"));
    a->EnterUpdateLists();
    b->EnterUpdateLists();
    // Entering twice must not list the field twice, or one call to leave would keep it in the
    // registry. The size of 2 below confirms it.
    a->EnterUpdateLists();
    dynamic_array<ParticleSystemForceField*>& registry = *GetForceFieldRegistry();
    ASSERT_EQ(registry.size(), 2u);
    a->LeaveUpdateLists();
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry[0], b);
    b->LeaveUpdateLists();
    EXPECT_TRUE(registry.empty());
    // Both fields have left by now, so no entry remains when the registry goes away.
    DestroyForceFieldRegistry();
}

TEST_F(ParticleSystemTest, TheExternalForcesMultiplierIsAnimatable)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    GenericBinding generic;
    // Binding goes in steps: the property path becomes a generic binding, this is resolved against
    // one system, and values then pass through the resolved binding.
    ASSERT_TRUE(binding.GenerateBinding(core::string("ExternalForcesModule.multiplier"), false, generic));
    ResolvedBinding bound;
    ASSERT_NE(binding.BindValue(*s, generic, bound), nullptr);
    binding.SetFloatValue(bound, 0.5f);
    // Read from the module itself, so the write must have reached the system's real data and not a
    // copy inside the binding.
    EXPECT_EQ(s->modules->externalForces.multiplier, 0.5f);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.5f);
}
