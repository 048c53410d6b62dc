/*
 * Checks how particle system modules pass through serialization: the field layout they describe,
 * the bytes they write, and how reads deal with older layouts, out-of-range values and damaged
 * data. FillModules and ExpectFilledModules form a pair, so a round trip is a fill, a write, a
 * read into another system and then the check. For older layouts, ConvertModule turns a short list
 * of ModuleField entries into a type tree and matching bytes, then reads them through the system's
 * converting read. The tree and the bytes are built in the same order, because the tree is what
 * describes where each field's value lies.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::AddValueNode;
using orvan::test::DescribedTypeTree;
using orvan::test::FinishTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

namespace
{
// A system whose modules differ from the defaults in every kind of field.
void FillModules(ParticleSystemModules& m)
{
    // The last argument of the reset ends up as the curve's scalar. In the two-constants state
    // that is the upper constant, and the lower one, minScalar, is assigned separately after the
    // reset.
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 2.0f);
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateTwoConstants, 4.0f);
    m.initial.startSpeed.minScalar = 1.0f;
    MinMaxGradientReset(m.initial.startColor, kMinMaxGradientColor);
    m.initial.startColor.maxColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    m.initial.maxNumParticles = 77;
    m.initial.size3D = true;
    MinMaxCurveReset(m.initial.gravityModifier, kMinMaxStateConstant, 0.5f);
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 20.0f);
    // A count of 2 makes index 1 the last counted entry. Entry 0 is left alone, so a transfer that
    // mixed up the entries would fail the check on bursts[1].
    m.emission.emissionData.burstCount = 2;
    m.emission.emissionData.bursts[1].time = 0.5f;
    m.emission.emissionData.bursts[1].cycleCount = 3;
    MinMaxCurveReset(m.emission.emissionData.bursts[1].countCurve, kMinMaxStateTwoConstants, 5.0f);
    m.emission.emissionData.bursts[1].countCurve.minScalar = 2.0f;
    m.noise.enabled = true;
    m.trail.enabled = true;
    m.trail.mode = kTrailRibbon;
    m.trail.ribbonCount = 3;
    m.trail.attachRibbonsToTransform = true;
    MinMaxCurveReset(m.trail.widthOverTrail, kMinMaxStateConstant, 0.5f);
    m.customData.enabled = true;
    // Slot 1 gets the colour while slot 0 gets a vector component at index 2, so a transfer that
    // ignored either index would be noticed.
    m.customData.mode[1] = kCustomDataColor;
    m.customData.color[1].maxColor = ColorRGBAf(2.0f, 0.0f, 0.5f, 1.0f);
    MinMaxCurveReset(m.customData.vector[0][2], kMinMaxStateTwoConstants, 3.0f);
    m.size.enabled = true;
    m.size.separateAxes = true;
    // Only y is changed. ExpectFilledModules then expects x to be a curve and y a constant, which
    // tells the axes apart.
    MinMaxCurveReset(m.size.y, kMinMaxStateConstant, 0.5f);
    m.sizeBySpeed.range = Vector2f(2.0f, 8.0f);
    m.color.enabled = true;
    // The state is set before the next line goes through minGradient. The check likewise tests
    // that pointer for null before it follows it.
    MinMaxGradientSetState(m.color.gradient, kMinMaxGradientTwoGradients);
    m.color.gradient.minGradient->SetMode(Gradient::kModeFixed);
    m.rotation.separateAxes = true;
    MinMaxCurveReset(m.rotation.y, kMinMaxStateConstant, 3.0f);
    m.rotationBySpeed.range = Vector2f(1.0f, 6.0f);
    m.force.randomizePerFrame = true;
    MinMaxCurveReset(m.force.z, kMinMaxStateCurve, 2.0f);
    // Only one of the two drag flags is cleared. The check expects multiplyDragByParticleSize to
    // be true still, so swapped flags would fail.
    m.clampVelocity.multiplyDragByParticleVelocity = false;
    m.clampVelocity.dampen = 0.25f;
    m.inheritVelocity.mode = kInheritVelocityCurrent;
    m.noise.octaves = 3;
    m.noise.remapEnabled = true;
    MinMaxCurveReset(m.noise.sizeAmount, kMinMaxStateConstant, 0.75f);
    m.collision.type = 1;
    m.collision.quality = 2;
    m.collision.collidesWith = 0x5u;
    m.collision.multiplyColliderForceByCollisionAngle = false;
    MinMaxCurveReset(m.collision.m_Bounce, kMinMaxStateTwoConstants, 1.5f);
    m.collision.m_Bounce.minScalar = 0.5f;
    m.collision.interiorCollisions = true;
    m.trigger.exit = kTriggerCallback;
    m.trigger.radiusScale = 2.0f;
    // The values are the emitter, type, properties and emitProbability, in that order. The check
    // reads back the last three.
    m.sub.subEmitters.push_back(SubEmitterData{0, kSubEmitterDeath, 5, 0.25f});
}

// Counterpart of FillModules: a value changed there is verified only if it has a line here. Some
// fields that FillModules leaves alone, such as rotation3D and lights.enabled, are checked too, so
// that a read which slips onto the wrong bytes has more chances to show. A failing ASSERT leaves
// just this function, and the calling test carries on.
void ExpectFilledModules(const ParticleSystemModules& m)
{
    EXPECT_EQ(m.initial.startLifetime.scalar, 2.0f);
    EXPECT_EQ(m.initial.startSpeed.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(m.initial.startSpeed.minScalar, 1.0f);
    EXPECT_EQ(m.initial.startColor.maxColor.g, 0.5f);
    EXPECT_EQ(m.initial.maxNumParticles, 77);
    EXPECT_TRUE(m.initial.size3D);
    EXPECT_FALSE(m.initial.rotation3D);
    EXPECT_EQ(m.initial.gravityModifier.scalar, 0.5f);
    const ParticleSystemEmissionData& data = m.emission.emissionData;
    EXPECT_EQ(data.rateOverTime.scalar, 20.0f);
    // Fatal on failure, because the checks on bursts[1] mean something only when the entry is
    // within the count.
    ASSERT_EQ(data.burstCount, 2);
    EXPECT_EQ(data.bursts[1].time, 0.5f);
    EXPECT_EQ(data.bursts[1].cycleCount, 3);
    EXPECT_EQ(data.bursts[1].countCurve.minScalar, 2.0f);
    EXPECT_EQ(data.bursts[1].countCurve.scalar, 5.0f);
    EXPECT_TRUE(m.noise.enabled);
    EXPECT_TRUE(m.trail.enabled);
    EXPECT_EQ(m.trail.mode, kTrailRibbon);
    EXPECT_EQ(m.trail.ribbonCount, 3);
    EXPECT_TRUE(m.trail.attachRibbonsToTransform);
    EXPECT_EQ(m.trail.widthOverTrail.scalar, 0.5f);
    EXPECT_TRUE(m.customData.enabled);
    EXPECT_EQ(m.customData.mode[1], kCustomDataColor);
    EXPECT_EQ(m.customData.color[1].maxColor.r, 2.0f);
    EXPECT_EQ(m.customData.vector[0][2].minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(m.customData.vector[0][2].scalar, 3.0f);
    EXPECT_FALSE(m.trigger.enabled);
    EXPECT_FALSE(m.lights.enabled);
    EXPECT_TRUE(m.size.enabled);
    EXPECT_TRUE(m.size.separateAxes);
    EXPECT_EQ(m.size.y.minMaxState, kMinMaxStateConstant);
    EXPECT_EQ(m.size.y.scalar, 0.5f);
    // FillModules never touches size.x, so this is the default curve after the trip, and it must
    // still report itself as polynomial.
    EXPECT_EQ(m.size.x.minMaxState, kMinMaxStateCurve);
    EXPECT_TRUE(m.size.x.IsPolynomial());
    EXPECT_EQ(m.sizeBySpeed.range.x, 2.0f);
    EXPECT_EQ(m.sizeBySpeed.range.y, 8.0f);
    EXPECT_TRUE(m.color.enabled);
    EXPECT_EQ(m.color.gradient.minMaxState, kMinMaxGradientTwoGradients);
    ASSERT_NE(m.color.gradient.minGradient, nullptr);
    EXPECT_EQ(m.color.gradient.minGradient->GetMode(), Gradient::kModeFixed);
    EXPECT_TRUE(m.rotation.separateAxes);
    EXPECT_EQ(m.rotation.y.scalar, 3.0f);
    EXPECT_EQ(m.rotationBySpeed.range.y, 6.0f);
    EXPECT_TRUE(m.force.randomizePerFrame);
    EXPECT_TRUE(m.force.z.IsPolynomial());
    EXPECT_TRUE(m.clampVelocity.multiplyDragByParticleSize);
    EXPECT_FALSE(m.clampVelocity.multiplyDragByParticleVelocity);
    EXPECT_EQ(m.clampVelocity.dampen, 0.25f);
    EXPECT_EQ(m.inheritVelocity.mode, kInheritVelocityCurrent);
    EXPECT_EQ(m.noise.octaves, 3);
    EXPECT_TRUE(m.noise.remapEnabled);
    EXPECT_TRUE(m.noise.damping);
    EXPECT_EQ(m.noise.sizeAmount.scalar, 0.75f);
    EXPECT_EQ(m.collision.type, 1);
    EXPECT_EQ(m.collision.quality, 2);
    EXPECT_EQ(m.collision.collidesWith, 0x5u);
    EXPECT_FALSE(m.collision.multiplyColliderForceByCollisionAngle);
    EXPECT_EQ(m.collision.m_Bounce.minScalar, 0.5f);
    EXPECT_EQ(m.collision.m_Bounce.scalar, 1.5f);
    EXPECT_TRUE(m.collision.interiorCollisions);
    EXPECT_EQ(m.trigger.exit, kTriggerCallback);
    EXPECT_EQ(m.trigger.radiusScale, 2.0f);
    // Fatal on failure, since the lines below index the first element and would read past the end
    // of an empty list.
    ASSERT_EQ(m.sub.subEmitters.size(), 1u);
    EXPECT_EQ(m.sub.subEmitters[0].type, kSubEmitterDeath);
    EXPECT_EQ(m.sub.subEmitters[0].properties, 5u);
    EXPECT_EQ(m.sub.subEmitters[0].emitProbability, 0.25f);
}

// The field names of a node's direct children, in order.
std::vector<std::string> ChildNames(const TypeTree& tree, const char* parent)
{
    // Relies on the nodes being stored depth first, so that a node's descendants are the unbroken
    // run after it with a deeper level. The result is empty when the name is not found or the node
    // has no children.
    std::vector<std::string> names;
    const auto& nodes = tree.m_Nodes;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // Wrapping the name in std::string makes this a comparison of characters, not of
        // addresses.
        if (std::string(tree.GetFieldName(nodes[i])) != parent)
            continue;
        // The run ends at the first node that is no deeper than the parent. With levels 1, 2, 3,
        // 2, 1 and the parent at the first, the two nodes at level 2 are taken, the one at level 3
        // is passed over as a grandchild, and the last one stops the loop.
        for (size_t j = i + 1; j < nodes.size() && nodes[j].m_Level > nodes[i].m_Level; ++j)
            if (nodes[j].m_Level == nodes[i].m_Level + 1)
                names.push_back(tree.GetFieldName(nodes[j]));
        // Only the first node with the name is used. Names such as "enabled" occur in many
        // modules, so this helper suits parent names that are unique in the tree.
        break;
    }
    return names;
}
}

TEST_F(ParticleSystemTest, ModulesFollowTheSettingsInTheirStoredOrder)
{
    ParticleSystem* system = AddSystem("S");
    // The tree comes from the system describing itself to the builder, so the names and order
    // compared below are those of its own transfer code.
    const TypeTree tree = DescribedTypeTree("ParticleSystem", [&](TypeTreeBuilderTransfer& t) { system->TransferTypeTree(t); });
    const std::vector<std::string> fields = ChildNames(tree, "Base");
    const std::vector<std::string> modules = {"InitialModule", "ShapeModule", "EmissionModule", "SizeModule", "RotationModule",
        "ColorModule", "UVModule", "VelocityModule", "InheritVelocityModule", "ForceModule", "ExternalForcesModule",
        "ClampVelocityModule", "NoiseModule", "SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule", "CollisionModule",
        "TriggerModule", "SubModule", "LightsModule", "TrailModule", "CustomDataModule"};
    // The settings take indices 0 to 17 and the 22 modules start at 18, which makes 40 fields. A
    // setting added ahead of the modules shifts both numbers. The check is fatal because the next
    // lines index into the list and would run past its end if it were shorter.
    ASSERT_EQ(fields.size(), 18 + modules.size());
    EXPECT_EQ(fields[17], "randomSeed");
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 18, fields.end()), modules);
    // Only the two ends of the initial module are pinned, so a field added between them does not
    // fail here.
    EXPECT_EQ(ChildNames(tree, "InitialModule").front(), "enabled");
    EXPECT_EQ(ChildNames(tree, "InitialModule").back(), "gravityModifier");
    // m_BurstCount is a field of its own ahead of the m_Bursts array. The array also stores its
    // own length, and that second number is the one the damaged-count test overwrites.
    EXPECT_EQ(ChildNames(tree, "EmissionModule"), (std::vector<std::string>{"enabled", "rateOverTime", "rateOverDistance", "m_BurstCount", "m_Bursts"}));
    EXPECT_EQ(ChildNames(tree, "TrailModule"),
        (std::vector<std::string>{"enabled", "mode", "ratio", "lifetime", "minVertexDistance", "textureMode", "ribbonCount", "shadowBias",
            "worldSpace", "dieWithParticles", "sizeAffectsWidth", "sizeAffectsLifetime", "inheritParticleColor", "generateLightingData",
            "splitSubEmitterRibbons", "attachRibbonsToTransform", "colorOverLifetime", "widthOverTrail", "colorOverTrail"}));
    EXPECT_EQ(ChildNames(tree, "CustomDataModule"),
        (std::vector<std::string>{"enabled", "mode0", "vectorComponentCount0", "color0", "vector0_0", "vector0_1", "vector0_2", "vector0_3",
            "mode1", "vectorComponentCount1", "color1", "vector1_0", "vector1_1", "vector1_2", "vector1_3"}));
    EXPECT_EQ(ChildNames(tree, "CollisionModule"),
        (std::vector<std::string>{"enabled", "type", "collisionMode", "colliderForce", "multiplyColliderForceByParticleSize",
            "multiplyColliderForceByParticleSpeed", "multiplyColliderForceByCollisionAngle", "plane0", "plane1", "plane2", "plane3", "plane4",
            "plane5", "m_Dampen", "m_Bounce", "m_EnergyLossOnCollision", "minKillSpeed", "maxKillSpeed", "radiusScale", "collidesWith",
            "maxCollisionShapes", "quality", "voxelSize", "collisionMessages", "collidesWithDynamic", "interiorCollisions"}));
    EXPECT_EQ(ChildNames(tree, "TriggerModule"),
        (std::vector<std::string>{"enabled", "collisionShape0", "collisionShape1", "collisionShape2", "collisionShape3", "collisionShape4",
            "collisionShape5", "inside", "outside", "enter", "exit", "radiusScale"}));
    EXPECT_EQ(ChildNames(tree, "SubModule"), (std::vector<std::string>{"enabled", "subEmitters"}));
}

TEST_F(ParticleSystemTest, ModulesSurviveBinaryAndTypeTreeRoundTrips)
{
    // One set of bytes is read back in two ways: by the plain binary read, which has to know the
    // layout itself, and by the converting read, which is guided by the type tree. Passing both
    // means that the write, the read and the description agree.
    ParticleSystem* source = AddSystem("Source");
    FillModules(*source->modules);
    MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();

    ParticleSystem* binary = AddSystem("Binary");
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The whole buffer must be consumed. A read that stopped early could still get every checked
    // value right, and only the position would tell.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectFilledModules(*binary->modules);

    // The type tree must describe the bytes the binary write produced, field by field.
    const TypeTree tree = DescribedTypeTree("ParticleSystem", [&](TypeTreeBuilderTransfer& t) { source->TransferTypeTree(t); });
    StoredObject object(tree, bytes);
    ParticleSystem* converted = AddSystem("Converted");
    ReadAs(object, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "ParticleSystem");
    ExpectFilledModules(*converted->modules);
}

TEST_F(ParticleSystemTest, DamagedBurstCountFailsTheBinaryRead)
{
    ParticleSystem* source = AddSystem("Source");
    MemoryWriteTransfer writer;
    // The cast gives the argument the static type of the stream base, which decides the overload
    // or template instance that is called. The read further down does the same with its own base.
    source->modules->emission.Transfer(static_cast<StreamWriteTransfer&>(writer));
    std::vector<uint8_t> bytes = writer.Bytes();
    // The burst array's count follows the two rate curves and "m_BurstCount".
    MemoryWriteTransfer prefix;
    // The leading emission fields are written again to a second buffer just to measure them, which
    // gives the offset of the array length without hard-coding curve sizes. The order and the
    // alignment after the flag must mirror the emission module's own transfer, or the offset
    // points at other bytes.
    ParticleSystemEmissionData& data = source->modules->emission.emissionData;
    prefix.Transfer(source->modules->emission.enabled, "enabled");
    prefix.Align();
    TransferMinMaxCurve(data.rateOverTime, prefix);
    TransferMinMaxCurve(data.rateOverDistance, prefix);
    prefix.Transfer(data.burstCount, "m_BurstCount");
    const size_t at = prefix.Bytes().size();
    // For whole numbers this is the same as at + 4 <= bytes.size(): the four bytes about to be
    // overwritten must lie inside the buffer.
    ASSERT_LT(at + 4, bytes.size() + 1);
    // This is 2147483632, still positive as a signed 32-bit number, so the read has to reject it
    // for its size and not for its sign.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(bytes.data() + at, &huge, 4);
    MemoryReadTransfer reader(bytes);
    // Capture starts just before the read, so the single error counted below belongs to the read.
    orvan::test::LogCapture log;
    source->modules->emission.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // m_BurstCount itself was left intact in the bytes, yet the module must end with no bursts, so
    // that nothing uses entries that were not read.
    EXPECT_EQ(source->modules->emission.emissionData.burstCount, 0);
}

TEST_F(ParticleSystemTest, ModuleWritesStoreTheHeldValueAndClampInMemory)
{
    ParticleSystem* system = AddSystem("S");
    ParticleSystemEmissionBurst& burst = system->modules->emission.emissionData.bursts[0];
    // A write also changes the object: the bytes receive -1 as held, and the burst in memory is at
    // 0 afterwards. Clamping before the write would break the first expectation, and leaving out
    // the clamp would break the second.
    burst.time = -1.0f;
    MemoryWriteTransfer writer;
    burst.Transfer(static_cast<StreamWriteTransfer&>(writer));
    float written = 0.0f;
    // Time is the first field a burst writes, so it is found in the first four bytes.
    std::memcpy(&written, writer.Bytes().data(), 4);
    EXPECT_EQ(written, -1.0f);
    EXPECT_EQ(burst.time, 0.0f);
}

namespace
{
// One stored field of a hand-built module. The size must equal the number of bytes that write puts
// out: ConvertModule uses the size for the tree and write for the data, and never compares them.
struct ModuleField
{
    const char* type;
    const char* name;
    std::function<void(SerializedByteWriter&)> write;
    int32_t size;
};

// The value is captured by copy, because the function runs later in ConvertModule, after this
// helper's parameter is gone.
ModuleField FloatField(const char* name, float v) { return {"float", name, [v](SerializedByteWriter& w) { w.WriteFloat(v); }, 4}; }
ModuleField IntField(const char* name, int32_t v) { return {"int", name, [v](SerializedByteWriter& w) { w.WriteInt32(v); }, 4}; }

// A system node of the given layout holding one module node of the given layout and fields.
void ConvertModule(ParticleSystem& system, int systemVersion, const char* module, int moduleVersion, const std::vector<ModuleField>& fields)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("ParticleSystem");
    // The system's version is separate from the module's, and some upgrades depend on it: the same
    // old module gives different results under system versions 1 and 6.
    nodes[0].version = systemVersion;
    // The module's node comes before its fields in the tree, so its size has to be summed first.
    // Two four-byte fields give 8, and an empty list gives 0.
    int32_t size = 0;
    for (const ModuleField& f : fields)
        size += f.size;
    AddValueNode(nodes, 1, module, module, size);
    // back() is the module's node only at this point. Once the loop below has added a field, it
    // would be that field's node.
    nodes.back().version = moduleVersion;
    SerializedByteWriter out(false);
    for (const ModuleField& f : fields)
    {
        // Node and value are added in the same pass, which keeps the order of the tree and the
        // order of the bytes equal.
        AddValueNode(nodes, 2, f.type, f.name, f.size);
        f.write(out);
    }
    FinishTree(nodes);
    StoredObject object(nodes, out.Bytes());
    ReadAs(object, [&](ConvertingReadTransfer& t) { system.TransferConvertingRead(t); }, "ParticleSystem");
}
}

TEST_F(ParticleSystemTest, ModuleConvertingReadsClampAndUpgrade)
{
    struct Case
    {
        const char* label;
        int systemVersion;
        const char* module;
        int moduleVersion;
        std::vector<ModuleField> fields;
        std::function<void(const ParticleSystemModules&)> check;
    };
    // Some cases come in pairs that differ in one input. A version 2 collision radius of 3 with
    // type 1 becomes 0.01, but stays 3 when collisionMode 1 is stored as well. An inherited share
    // of 0.5 is taken at system version 1 and ignored at 6.
    const Case cases[] = {
        {"clamps", 6, "InitialModule", 3, {FloatField("randomizeRotationDirection", 1.5f), IntField("maxNumParticles", -5)},
         [](const ParticleSystemModules& m) {
             // The rotation share is cut from 1.5 to 1 and the particle limit raised from -5 to 0.
             // No "enabled" field is stored, and the initial module must be on regardless.
             EXPECT_EQ(m.initial.randomizeRotationDirection, 1.0f);
             EXPECT_EQ(m.initial.maxNumParticles, 0);
             EXPECT_TRUE(m.initial.enabled);
         }},
        {"float gravity", 6, "InitialModule", 2, {FloatField("gravityModifier", 2.5f)}, [](const ParticleSystemModules& m) {
             // Gravity stored as a bare float becomes a constant curve with that value.
             EXPECT_EQ(m.initial.gravityModifier.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(m.initial.gravityModifier.scalar, 2.5f);
         }},
        {"inherit 0.5", 1, "InitialModule", 1, {FloatField("inheritVelocity", 0.5f)}, [](const ParticleSystemModules& m) {
             // The old share is stored in the initial module but lands in the inherit velocity
             // module, which is switched on and given a constant curve of 0.5.
             EXPECT_TRUE(m.inheritVelocity.enabled);
             EXPECT_EQ(m.inheritVelocity.m_Curve.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(m.inheritVelocity.m_Curve.scalar, 0.5f);
         }},
        {"inherit 0", 1, "InitialModule", 1, {FloatField("inheritVelocity", 0.0f)}, [](const ParticleSystemModules& m) {
             // A share of zero has no effect to carry over, so the module stays off.
             EXPECT_FALSE(m.inheritVelocity.enabled);
             EXPECT_EQ(m.inheritVelocity.m_Curve.scalar, 0.0f);
         }},
        // A newer system layout does not take the old share even when the module holds one.
        {"inherit at 6", 6, "InitialModule", 1, {FloatField("inheritVelocity", 0.5f)},
         [](const ParticleSystemModules& m) { EXPECT_FALSE(m.inheritVelocity.enabled); }},
        {"burst count", 6, "EmissionModule", 4, {IntField("m_BurstCount", 12)},
         [](const ParticleSystemModules& m) { EXPECT_EQ(m.emission.emissionData.burstCount, 8); }},
        {"fixed bursts", 6, "EmissionModule", 3, {IntField("cnt0", 2), IntField("cntmax0", 6), FloatField("time0", -1.0f), IntField("cnt1", 4), IntField("cntmax1", 4)},
         [](const ParticleSystemModules& m) {
             // Here cnt is the lower count and cntmax the upper. The unequal pair 2 and 6 becomes
             // two constants, while the equal pair 4 and 4 collapses to one constant. The time of
             // -1 is raised to 0.
             const ParticleSystemEmissionBurst* b = m.emission.emissionData.bursts;
             EXPECT_EQ(b[0].countCurve.minMaxState, kMinMaxStateTwoConstants);
             EXPECT_EQ(b[0].countCurve.minScalar, 2.0f);
             EXPECT_EQ(b[0].countCurve.scalar, 6.0f);
             EXPECT_EQ(b[0].time, 0.0f);
             EXPECT_EQ(b[1].countCurve.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(b[1].countCurve.scalar, 4.0f);
         }},
        {"oldest bursts", 6, "EmissionModule", 1, {IntField("cnt0", 2), IntField("cntmax0", 6)}, [](const ParticleSystemModules& m) {
             // In this layout cntmax0 is not used, so the stored 6 is ignored and the count is a
             // constant 2. Burst 2 has no stored count and ends at 0.
             EXPECT_EQ(m.emission.emissionData.bursts[0].countCurve.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(m.emission.emissionData.bursts[0].countCurve.scalar, 2.0f);
             EXPECT_EQ(m.emission.emissionData.bursts[2].countCurve.scalar, 0.0f);
         }},
        {"distance kind", 6, "EmissionModule", 2, {IntField("m_Type", 1)}, [](const ParticleSystemModules& m) {
             // With the distance kind, the rate over time must be zero. The loop below presets the
             // burst count to 3, so the 0 expected here has to come from the read.
             EXPECT_EQ(m.emission.emissionData.rateOverTime.scalar, 0.0f);
             EXPECT_EQ(m.emission.emissionData.burstCount, 0);
         }},
        {"collision clamps", 6, "CollisionModule", 3,
         {IntField("type", -1), IntField("collisionMode", 4), FloatField("colliderForce", -2.0f), FloatField("radiusScale", 0.0f),
             IntField("maxCollisionShapes", -3), IntField("quality", 7), FloatField("voxelSize", -1.0f)},
         [](const ParticleSystemModules& m) {
             // Integers go to the nearest end of their range: type -1 to 0, collisionMode 4 to 1,
             // quality 7 to 2. The radius and voxel sizes stop at 0.0001 and not at 0, so a stored
             // zero is raised as well.
             EXPECT_EQ(m.collision.type, 0);
             EXPECT_EQ(m.collision.collisionMode, 1);
             EXPECT_EQ(m.collision.colliderForce, 0.0f);
             EXPECT_EQ(m.collision.radiusScale, 0.0001f);
             EXPECT_EQ(m.collision.maxCollisionShapes, 0);
             EXPECT_EQ(m.collision.quality, 2);
             EXPECT_EQ(m.collision.voxelSize, 0.0001f);
         }},
        {"collision old factors", 6, "CollisionModule", 1, {FloatField("bounce", 0.25f), FloatField("dampen", 3.0f)},
         [](const ParticleSystemModules& m) {
             // The old floats turn into curves and are limited on the way: dampen 3 becomes 1,
             // while bounce 0.25 is in range and stays. Energy loss was not stored and is 0.
             EXPECT_EQ(m.collision.m_Bounce.scalar, 0.25f);
             EXPECT_EQ(m.collision.m_Dampen.scalar, 1.0f);
             EXPECT_EQ(m.collision.m_EnergyLossOnCollision.scalar, 0.0f);
         }},
        {"collision world 3D radius", 6, "CollisionModule", 2, {IntField("type", 1), FloatField("radiusScale", 3.0f)},
         [](const ParticleSystemModules& m) { EXPECT_EQ(m.collision.radiusScale, 0.01f); }},
        {"collision world 2D radius", 6, "CollisionModule", 2, {IntField("type", 1), IntField("collisionMode", 1), FloatField("radiusScale", 3.0f)},
         [](const ParticleSystemModules& m) { EXPECT_EQ(m.collision.radiusScale, 3.0f); }},
        {"trigger clamps", 6, "TriggerModule", 1, {IntField("inside", 9), IntField("exit", -1), FloatField("radiusScale", -4.0f)},
         [](const ParticleSystemModules& m) {
             // Both ends of the action range are tried: 9 comes down to 2 and -1 goes up to 0.
             EXPECT_EQ(m.trigger.inside, 2);
             EXPECT_EQ(m.trigger.exit, 0);
             EXPECT_EQ(m.trigger.radiusScale, 0.0001f);
         }},
        {"trail clamps", 6, "TrailModule", 0, {IntField("mode", 1), IntField("textureMode", 9), IntField("ribbonCount", 0), FloatField("ratio", -1.0f)},
         [](const ParticleSystemModules& m) {
             // Mode 1 is valid and passes unchanged. Of the others, texture mode 9 drops to 3, a
             // ribbon count of 0 rises to 1, and a ratio of -1 rises to 0.
             EXPECT_EQ(m.trail.mode, kTrailRibbon);
             EXPECT_EQ(m.trail.textureMode, 3);
             EXPECT_EQ(m.trail.ribbonCount, 1);
             EXPECT_EQ(m.trail.ratio, 0.0f);
             // restartPending is not among the trail's stored fields, so this checks runtime state
             // that must hold after a read, not a value taken from the data.
             EXPECT_TRUE(m.trail.restartPending);
             // Absent fields keep their values.
             EXPECT_EQ(m.trail.minVertexDistance, 0.2f);
         }},
        {"custom data clamps", 6, "CustomDataModule", 0, {IntField("mode0", 5), IntField("vectorComponentCount1", 0)},
         [](const ParticleSystemModules& m) {
             // Mode 5 is brought down to the colour mode. Slot 0 has no stored component count and
             // stays at 4, while slot 1's stored 0 is raised to 1.
             EXPECT_EQ(m.customData.mode[0], kCustomDataColor);
             EXPECT_EQ(m.customData.vectorComponentCount[0], 4);
             EXPECT_EQ(m.customData.vectorComponentCount[1], 1);
         }},
        // The first layout with every fixed slot empty leaves one default entry, which counts as none.
        {"sub-emitters fixed slots", 6, "SubModule", 1, {}, [](const ParticleSystemModules& m) {
             // The list's size and the count differ here, 1 against 0, so code that wants the
             // number of real sub-emitters has to call the counting function.
             ASSERT_EQ(m.sub.subEmitters.size(), 1u);
             EXPECT_EQ(m.sub.subEmitters[0].emitter, 0);
             EXPECT_EQ(m.sub.subEmitters[0].emitProbability, 1.0f);
             EXPECT_EQ(SubModuleCountSubEmitters(m.sub), 0u);
         }},
        {"noise flag", 6, "NoiseModule", 1, {{"bool", "enabled", [](SerializedByteWriter& w) { w.WriteUInt8(1); }, 1}},
         [](const ParticleSystemModules& m) { EXPECT_TRUE(m.noise.enabled); }},
        {"noise clamps", 6, "NoiseModule", 1, {FloatField("frequency", 0.0f), IntField("octaves", 7), IntField("quality", -2)},
         [](const ParticleSystemModules& m) {
             // The frequency has a small positive floor, so a stored 0 becomes 0.0001. Octaves
             // drop from 7 to 4, and quality rises from -2 to 0.
             EXPECT_EQ(m.noise.frequency, 0.0001f);
             EXPECT_EQ(m.noise.octaves, 4);
             EXPECT_EQ(m.noise.quality, 0);
         }},
        {"inherit mode", 6, "InheritVelocityModule", 1, {IntField("m_Mode", 5)},
         [](const ParticleSystemModules& m) { EXPECT_EQ(m.inheritVelocity.mode, kInheritVelocityCurrent); }},
        {"dampen", 6, "ClampVelocityModule", 1, {FloatField("dampen", -2.0f)},
         [](const ParticleSystemModules& m) { EXPECT_EQ(m.clampVelocity.dampen, 0.0f); }},
    };
    for (const Case& c : cases)
    {
        // The checks run from one shared loop, so the label is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.label);
        ParticleSystem* s = AddSystem("S");
        // A non-zero count is put in place before the read, so the cases that expect 8 or 0 bursts
        // prove that the read replaced it.
        s->modules->emission.emissionData.burstCount = 3;
        ConvertModule(*s, c.systemVersion, c.module, c.moduleVersion, c.fields);
        c.check(*s->modules);
    }
}
