// The main settings' stored form: field order, node sizes and flags, clamps on every read path,
// the seed under an automatic seed, and the consistency rule.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace main_settings_tests
{
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

struct ExpectedNode
{
    const char* name;
    const char* type;
    // A size of -1 stands for a compound node whose byte size is not compared; only startDelay
    // uses it.
    int32_t size;
};

TEST(ParticleMainSettings, TypeTreeHoldsTheSeventeenFieldsInOrder)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    // An automatic seed makes the transfer store 0 instead of the held seed. The last check of
    // this test shows that describing the tree leaves the held 77 alone.
    ro.autoRandomSeed = true;
    ro.randomSeed = 77;
    const TypeTree tree = orvan::test::DescribedTypeTree("ParticleSystem", [&](TypeTreeBuilderTransfer& t) { ro.Transfer(t); });
    const ExpectedNode expected[] = {
        {"lengthInSec", "float", 4}, {"simulationSpeed", "float", 4}, {"stopAction", "int", 4}, {"cullingMode", "int", 4},
        {"ringBufferMode", "int", 4}, {"ringBufferLoopRange", "Vector2f", 8}, {"looping", "bool", 1}, {"prewarm", "bool", 1},
        {"playOnAwake", "bool", 1}, {"useUnscaledTime", "bool", 1}, {"autoRandomSeed", "bool", 1}, {"useRigidbodyForVelocity", "bool", 1},
        {"startDelay", "MinMaxCurve", -1}, {"moveWithTransform", "int", 4}, {"moveWithCustomTransform", "PPtr<Transform>", 12},
        {"scalingMode", "int", 4}, {"randomSeed", "int", 4},
    };
    // Only level 1 holds the settings themselves. Deeper nodes, such as those inside the start
    // delay curve, would shift the indices used below.
    std::vector<const TypeTreeNode*> children;
    for (const TypeTreeNode& node : tree.m_Nodes)
        if (node.m_Level == 1)
            children.push_back(&node);
    // Stops the test on a different count, because the loop indexes expected by the position of
    // the child.
    ASSERT_EQ(children.size(), std::size(expected));
    for (size_t i = 0; i < children.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(tree.GetFieldName(*children[i]), expected[i].name);
        EXPECT_STREQ(tree.GetTypeName(*children[i]), expected[i].type);
        if (expected[i].size > 0)
        {
            EXPECT_EQ(children[i]->m_ByteSize, expected[i].size);
        }
    }
    // Child 5 is ringBufferLoopRange. The indices here follow the expected table, so a field
    // inserted before it moves them all.
    EXPECT_NE(children[5]->m_MetaFlag & 0x200000u, 0u);
    // The run of flags ends aligned, and so do the start delay and the space.
    EXPECT_NE(children[11]->m_MetaFlag & 0x4000u, 0u);
    EXPECT_NE(children[12]->m_MetaFlag & 0x4000u, 0u);
    EXPECT_NE(children[13]->m_MetaFlag & 0x4000u, 0u);
    EXPECT_EQ(ro.randomSeed, 77);
}

TEST(ParticleMainSettings, BinaryLayoutAndSeedUnderAnAutomaticSeed)
{
    // Fields left unset here keep their reset values, and the flag bytes checked below rely on
    // that for looping and useRigidbodyForVelocity.
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.lengthInSec = 2.0f;
    ro.stopAction = 2;
    ro.ringBufferLoopRange = Vector2f(0.25f, 0.75f);
    ro.prewarm = true;
    ro.scalingMode = 0;
    ro.randomSeed = 1234;
    ro.autoRandomSeed = true;
    MemoryWriteTransfer writer;
    ro.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    float length = 0.0f;
    int32_t stopAction = 0;
    float loopEnd = 0.0f;
    // Five 4-byte fields come before the loop range: length at 0, speed at 4, stop action at 8,
    // culling at 12 and ring buffer mode at 16. The range then starts at 20 and its y part at 24.
    std::memcpy(&length, bytes.data(), 4);
    std::memcpy(&stopAction, bytes.data() + 8, 4);
    std::memcpy(&loopEnd, bytes.data() + 24, 4);
    EXPECT_EQ(length, 2.0f);
    EXPECT_EQ(stopAction, 2);
    EXPECT_EQ(loopEnd, 0.75f);
    // Six flag bytes, then two bytes of padding.
    EXPECT_EQ(bytes[28], 1u);
    // The flags run from 28 to 33 in tree order, so 29 is prewarm, 32 autoRandomSeed and 33
    // useRigidbodyForVelocity.
    EXPECT_EQ(bytes[29], 1u);
    EXPECT_EQ(bytes[32], 1u);
    EXPECT_EQ(bytes[33], 1u);
    EXPECT_EQ(bytes[34], 0u);
    EXPECT_EQ(bytes[35], 0u);
    int32_t scaling = -1, seed = -1;
    // The last two fields are found from the end, as the start delay curve before them has no
    // fixed size in this test.
    std::memcpy(&scaling, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&seed, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(scaling, 0);
    // The held seed is 1234, yet 0 is stored while the seed is automatic.
    EXPECT_EQ(seed, 0);

    // Read back under an automatic seed, the held seed stays.
    ParticleSystemReadOnlyState read(kMemParticles);
    // 555 differs from both the stored 0 and the written object's 1234, so finding it afterwards
    // proves the read did not assign the seed.
    read.randomSeed = 555;
    MemoryReadTransfer reader(bytes);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    // The reader must end exactly at the last byte; a field read with another size or padding than
    // it was written with would show up here.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(read.randomSeed, 555);
    EXPECT_EQ(read.lengthInSec, 2.0f);
    EXPECT_EQ(read.ringBufferLoopRange.x, 0.25f);
    EXPECT_TRUE(read.prewarm);
    EXPECT_EQ(read.scalingMode, 0);
}

// A stored settings node of the given layout with the given plain fields.
struct StoredSetting
{
    const char* type;
    const char* name;
    // Appends the value's bytes. It has to write exactly as many bytes as the size member
    // declares, or the fields after it are read from the wrong place.
    std::function<void(SerializedByteWriter&)> write;
    int32_t size;
};
// The lambda captures the value by copy, so the setting stays valid after this function returns.
StoredSetting StoredFloat(const char* name, float v) { return {"float", name, [v](SerializedByteWriter& w) { w.WriteFloat(v); }, 4}; }
StoredSetting StoredInt(const char* name, int32_t v) { return {"int", name, [v](SerializedByteWriter& w) { w.WriteInt32(v); }, 4}; }

// Builds a stored object holding only the given fields under a root of the given layout version,
// then reads it into ro by the converting path. Fields that are not listed are absent from the
// stored tree, so ro keeps what it held or takes what the layout version prescribes.
void ConvertSettingsFrom(ParticleSystemReadOnlyState& ro, int16_t version, const std::vector<StoredSetting>& fields)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("ParticleSystem");
    nodes[0].version = version;
    SerializedByteWriter out(false);
    for (const StoredSetting& f : fields)
    {
        // Node and bytes are added in the same turn, which keeps the tree order equal to the data
        // order.
        AddValueNode(nodes, 1, f.type, f.name, f.size);
        f.write(out);
    }
    // Must follow the last added node and come before the tree is handed to the stored object.
    FinishTree(nodes);
    StoredObject object(nodes, out.Bytes());
    ReadAs(object, [&](ConvertingReadTransfer& t) { ro.Transfer(t); }, "ParticleSystem");
}

TEST(ParticleMainSettings, ConvertingReadClampsEveryFieldAndNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* label;
        std::vector<StoredSetting> fields;
        // Each case checks its own fields, since the expected result may be a clamp, a kept value
        // or several reset values.
        std::function<void(const ParticleSystemReadOnlyState&)> check;
    };
    // Numbers outside the range go to the nearest bound: 1e6 seconds becomes 100000 and culling
    // mode 9 becomes 3. A NaN length has no nearest bound and ends at the lower one, 0.05.
    const Case cases[] = {
        {"length 1e6", {StoredFloat("lengthInSec", 1e6f)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.lengthInSec, 100000.0f); }},
        {"length NaN", {StoredFloat("lengthInSec", nan)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.lengthInSec, 0.05f); }},
        {"speed -1", {StoredFloat("simulationSpeed", -1.0f)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.simulationSpeed, 0.0f); }},
        {"culling 9", {StoredInt("cullingMode", 9)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.cullingMode, 3); }},
        {"scaling 7", {StoredInt("scalingMode", 7)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.scalingMode, 2); }},
        {"space 5", {StoredInt("moveWithTransform", 5)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.moveWithTransform, 2); }},
        {"seed 0 at layout 6 keeps the mode", {StoredInt("randomSeed", 0)}, [](const ParticleSystemReadOnlyState& ro) {
             EXPECT_TRUE(ro.autoRandomSeed);
             // 9 is the seed set before the read. The stored 0 is dropped because the reset state
             // has the automatic seed on.
             EXPECT_EQ(ro.randomSeed, 9);
         }},
        {"nothing stored keeps the reset values", {}, [](const ParticleSystemReadOnlyState& ro) {
             EXPECT_EQ(ro.lengthInSec, 5.0f);
             EXPECT_TRUE(ro.looping);
             EXPECT_EQ(ro.scalingMode, 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystemReadOnlyState ro(kMemParticles);
        // A non-zero seed is needed to tell a kept value from the stored 0 in the seed case.
        ro.randomSeed = 9;
        ConvertSettingsFrom(ro, 6, c.fields);
        c.check(ro);
    }
}

TEST(ParticleMainSettings, StoredNegativeStartDelayReadsAsZero)
{
    ParticleSystemReadOnlyState source(kMemParticles);
    // Both scalars start negative, the upper at -2 and the lower at -1, to show that each one is
    // clamped.
    MinMaxCurveReset(source.startDelay, kMinMaxStateTwoConstants, -2.0f);
    source.startDelay.minScalar = -1.0f;
    // Write the held curve as it is: the write clamps after it, so take the bytes first.
    MemoryWriteTransfer writer;
    source.Transfer(static_cast<StreamWriteTransfer&>(writer));
    EXPECT_EQ(source.startDelay.scalar, 0.0f);
    ParticleSystemReadOnlyState binary(kMemParticles);
    // The bytes still hold -2 and -1, so the zeros found below come from the clamp of the read.
    MemoryReadTransfer reader(writer.Bytes());
    binary.Transfer(static_cast<StreamReadTransfer&>(reader));
    // Clamping changes the values only; a curve of two constants stays one even when both are 0.
    EXPECT_EQ(binary.startDelay.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(binary.startDelay.scalar, 0.0f);
    EXPECT_EQ(binary.startDelay.minScalar, 0.0f);

    // The layout-1 float delay takes its value as stored.
    ParticleSystemReadOnlyState old(kMemParticles);
    // Layout 1 stores the delay as a plain float instead of a curve. This path does not clamp, so
    // -2 arrives unchanged.
    ConvertSettingsFrom(old, 1, {StoredFloat("startDelay", -2.0f)});
    EXPECT_EQ(old.startDelay.scalar, -2.0f);
    // No scaling mode was stored, and layout 1 then gives 2, while the layout 6 read above keeps
    // the reset value 1.
    EXPECT_EQ(old.scalingMode, 2);
}

TEST(ParticleMainSettings, ResetLeavesTheCustomSpaceAndConsistencyTiesPrewarmToLooping)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    // Reset restores the length to 5 but skips this reference, so code that reuses a state must
    // clear the custom space itself if it has to go.
    ro.moveWithCustomTransform = 42;
    ro.lengthInSec = 9.0f;
    ro.Reset();
    EXPECT_EQ(ro.moveWithCustomTransform, 42);
    EXPECT_EQ(ro.lengthInSec, 5.0f);

    struct Case
    {
        bool looping, prewarm;
        bool expectedPrewarm;
        float expectedDelay;
    };
    // Prewarm survives only together with looping, and then the start delay is dropped: looping
    // with prewarm turns the delay of 2 into a constant 0. Without looping, prewarm is switched
    // off and the delay stays 2.
    const Case cases[] = {
        {false, true, false, 2.0f},
        {true, true, true, 0.0f},
        {true, false, false, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.looping << c.prewarm);
        ro.looping = c.looping;
        ro.prewarm = c.prewarm;
        // The same ro serves all cases, so the delay has to be rebuilt each time; the second case
        // leaves it at a constant 0.
        MinMaxCurveReset(ro.startDelay, kMinMaxStateTwoConstants, 2.0f);
        ReadOnlyStateCheckConsistency(ro);
        EXPECT_EQ(ro.prewarm, c.expectedPrewarm);
        EXPECT_EQ(ro.startDelay.scalar, c.expectedDelay);
        // The dropped delay changes its mode too: it becomes a single constant, not two constants
        // of 0.
        EXPECT_EQ(ro.startDelay.minMaxState, c.expectedDelay == 0.0f ? kMinMaxStateConstant : kMinMaxStateTwoConstants);
    }
}
}

namespace main_settings_tests
{
// Maps every instance ID it is shown to a fixed one.
class FixedIDRemap : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // The recorded IDs let the test check which references were visited, and how many.
        seen.push_back(instanceID);
        return 77;
    }
    std::vector<int32_t> seen;
};

TEST(ParticleMainSettings, RemapClampsAndRemapsTheCustomSpace)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    // Every value from here to the start delay lies outside its range, since a remap pass has to
    // clamp like a read does.
    ro.lengthInSec = 0.0f;
    ro.simulationSpeed = 500.0f;
    ro.ringBufferLoopRange = Vector2f(-1.0f, 2.0f);
    ro.stopAction = 9;
    MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, -1.0f);
    ro.moveWithCustomTransform = 12;
    FixedIDRemap functor;
    // The last argument makes the pass store the new ID in the field. With false, as further down,
    // the functor's answer is not written back.
    ReferenceRemapTransfer remap(0, &functor, true);
    ro.Transfer(remap);
    EXPECT_EQ(ro.lengthInSec, 0.05f);
    EXPECT_EQ(ro.simulationSpeed, 100.0f);
    EXPECT_EQ(ro.ringBufferLoopRange.x, 0.0f);
    EXPECT_EQ(ro.ringBufferLoopRange.y, 1.0f);
    EXPECT_EQ(ro.stopAction, 3);
    EXPECT_EQ(ro.startDelay.scalar, 0.0f);
    // The settings hold one reference, so the functor must be asked exactly once, with the old ID
    // 12.
    EXPECT_EQ(functor.seen, std::vector<int32_t>{12});
    EXPECT_EQ(ro.moveWithCustomTransform, 77);

    // Without writing back, the reference stays.
    ReferenceRemapTransfer look(0, &functor, false);
    ro.Transfer(look);
    EXPECT_EQ(ro.moveWithCustomTransform, 77);
}
}
