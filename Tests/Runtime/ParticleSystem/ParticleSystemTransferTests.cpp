/*
 * Passes particle systems through in-memory streams and checks the settings that come out. For
 * older or out-of-range data a test lists stored fields, ConvertInto turns them into a type tree
 * with matching bytes, and the converting read upgrades them into a live system. The binary test
 * writes one system and reads it into another, following what happens to the seed. The last test
 * starts and cleans up the engine module, whose player loop entries and callbacks are global, so
 * it has to leave them as it found them.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::AddValueNode;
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
// One stored field of older or out-of-range data: its node and its bytes.
struct StoredField
{
    const char* type;
    const char* name;
    std::function<void(SerializedByteWriter&)> write;
    // Must equal the number of bytes write puts out, 4 for a float or int and 1 for a bool: the
    // tree declares this size while the data comes from write, and a mismatch would shift the
    // fields after it.
    int32_t size;
};

// The value is captured by copy because the writer function runs later, inside ConvertInto.
StoredField Float(const char* name, float v) { return {"float", name, [v](SerializedByteWriter& w) { w.WriteFloat(v); }, 4}; }
StoredField Int(const char* name, int32_t v) { return {"int", name, [v](SerializedByteWriter& w) { w.WriteInt32(v); }, 4}; }
StoredField Bool(const char* name, bool v) { return {"bool", name, [v](SerializedByteWriter& w) { w.WriteUInt8(v ? 1 : 0); }, 1}; }

// Feeds the system a stored object that holds just these fields. Settings with no field in the
// list are absent from the data, which lets a case test one upgrade rule on its own.
void ConvertInto(ParticleSystem& system, int version, const std::vector<StoredField>& fields)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("ParticleSystem");
    // The layout version sits on the root node, and the upgrade rules depend on it.
    nodes[0].version = version;
    SerializedByteWriter out(false);
    for (const StoredField& f : fields)
    {
        // Node and bytes are added in the same pass so that the tree and the data keep the same
        // field order.
        AddValueNode(nodes, 1, f.type, f.name, f.size);
        f.write(out);
    }
    FinishTree(nodes);
    StoredObject object(nodes, out.Bytes());
    ReadAs(object, [&](ConvertingReadTransfer& t) { system.TransferConvertingRead(t); }, "ParticleSystem");
}
}

TEST_F(ParticleSystemTest, ConvertingReadUpgradesOlderLayoutsAndClamps)
{
    struct Case
    {
        int version;
        std::vector<StoredField> fields;
        std::function<void(const ParticleSystemReadOnlyState&)> check;
    };
    // The older layouts differ in meaning as well as in form. A plain float delay becomes a
    // constant curve, the layout 4 bool for moveWithTransform is inverted (true gives 0, false
    // gives 1), and a layout 3 seed of 0 means an automatic seed while 1234 means a fixed one.
    const Case cases[] = {
        {1, {Float("startDelay", 2.5f)}, [](const ParticleSystemReadOnlyState& ro) {
             EXPECT_EQ(ro.startDelay.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(ro.startDelay.scalar, 2.5f);
             EXPECT_EQ(ro.scalingMode, 2);
         }},
        {4, {Bool("moveWithTransform", true)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.moveWithTransform, 0); }},
        {4, {Bool("moveWithTransform", false)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.moveWithTransform, 1); }},
        {3, {Int("randomSeed", 0)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_TRUE(ro.autoRandomSeed); }},
        {3, {Int("randomSeed", 1234)}, [](const ParticleSystemReadOnlyState& ro) {
             EXPECT_FALSE(ro.autoRandomSeed);
             EXPECT_EQ(ro.randomSeed, 1234);
         }},
        {6, {Float("lengthInSec", 0.0f), Float("simulationSpeed", 500.0f), Int("stopAction", 7), Int("ringBufferMode", 5), Int("moveWithTransform", -1)},
         [](const ParticleSystemReadOnlyState& ro) {
             // Values beyond a limit land on the nearest one: length 0 becomes 0.05, speed 500
             // becomes 100, stop action 7 becomes 3, ring buffer mode 5 becomes 2 and
             // moveWithTransform -1 becomes 0.
             EXPECT_EQ(ro.lengthInSec, 0.05f);
             EXPECT_EQ(ro.simulationSpeed, 100.0f);
             EXPECT_EQ(ro.stopAction, 3);
             EXPECT_EQ(ro.ringBufferMode, 2);
             EXPECT_EQ(ro.moveWithTransform, 0);
             EXPECT_EQ(ro.scalingMode, 1);
         }},
        // Before layout 6 the culling mode follows from whether the system is procedural.
        {5, {Int("cullingMode", 2)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.cullingMode, kCullAndCatchUp); }},
        {5, {Int("stopAction", kNotifyOnStop)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.cullingMode, kNeverCull); }},
        // From layout 4 on, a stored seed under an automatic seed is dropped.
        {6, {Bool("autoRandomSeed", true), Int("randomSeed", 99)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.randomSeed, 5); }},
        {6, {Bool("autoRandomSeed", false), Int("randomSeed", 99)}, [](const ParticleSystemReadOnlyState& ro) { EXPECT_EQ(ro.randomSeed, 99); }},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        // A marker set before the read: a result of 5 shows that the stored seed was dropped, 99
        // that it was taken.
        s->readOnlyState->randomSeed = 5;
        ConvertInto(*s, c.version, c.fields);
        // Labels failures with the first field's name, so a case needs at least one field.
        SCOPED_TRACE(c.fields[0].name);
        c.check(*s->readOnlyState);
        // A read can change whether the system qualifies for the closed form, so that decision has
        // to be marked as out of date after each case.
        EXPECT_TRUE(s->state->proceduralInvalid);
    }
}

TEST_F(ParticleSystemTest, BinaryRoundTripStoresNoAutomaticSeed)
{
    ParticleSystem* source = AddSystem("Source");
    ParticleSystemReadOnlyState& ro = *source->readOnlyState;
    ro.lengthInSec = 3.0f;
    ro.stopAction = kNotifyOnStop;
    ro.looping = false;
    ro.moveWithTransform = 1;
    // Set while the seed is automatic or fixed in turn below; the value is distinctive enough to
    // search for in the written bytes.
    ro.randomSeed = 999;
    MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, 0.5f);
    // The seed's place: where a fixed seed of the same system lands (the modules follow it).
    ro.autoRandomSeed = false;
    MemoryWriteTransfer located;
    source->TransferWrite(located);
    const std::vector<uint8_t> fixedBytes = located.Bytes();
    // 999 is 3 * 256 + 231, or 0x03E7, with the low byte first as the stream stores it.
    const uint8_t pattern[4] = {0xE7, 0x03, 0x00, 0x00}; // 999
    const auto seedAt = std::search(fixedBytes.begin(), fixedBytes.end(), pattern, pattern + 4);
    ASSERT_NE(seedAt, fixedBytes.end());
    ro.autoRandomSeed = true;
    MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The offset found in the fixed-seed bytes is reused in these bytes, which is valid only if
    // both writes have the same layout.
    ASSERT_EQ(bytes.size(), fixedBytes.size());
    // Starts at a value other than the expected 0, so the check cannot pass without the copy.
    int32_t storedSeed = -1;
    std::memcpy(&storedSeed, bytes.data() + (seedAt - fixedBytes.begin()), 4);
    EXPECT_EQ(storedSeed, 0);

    ParticleSystem* read = AddSystem("Read");
    // With an automatic seed in the stream, the reading system must keep its own seed, so it gets
    // one that differs from both 999 and 0.
    read->readOnlyState->randomSeed = 555;
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // The read must use up exactly what was written; a field skipped or read twice would show
    // here.
    EXPECT_EQ(reader.Position(), bytes.size());
    const ParticleSystemReadOnlyState& r = *read->readOnlyState;
    EXPECT_EQ(r.lengthInSec, 3.0f);
    EXPECT_EQ(r.stopAction, kNotifyOnStop);
    EXPECT_FALSE(r.looping);
    EXPECT_EQ(r.startDelay.scalar, 0.5f);
    EXPECT_EQ(r.randomSeed, 555);
    // The space changed, so the renderer's transform is refreshed.
    EXPECT_TRUE(read->state->needsRendererRefresh);

    // A fixed seed is stored and read back.
    ro.autoRandomSeed = false;
    MemoryWriteTransfer fixedWriter;
    source->TransferWrite(fixedWriter);
    MemoryReadTransfer fixedReader(fixedWriter.Bytes());
    read->TransferRead(fixedReader);
    EXPECT_EQ(read->readOnlyState->randomSeed, 999);
}

TEST_F(ParticleSystemTest, ModuleStartInstallsTheLoopEntriesAndRenamesTheOldSpeedField)
{
    ParticleSystemModuleInitialize();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_NE(loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_PostLateUpdate_ParticleSystemEndUpdateAll], nullptr);
    // Exactly one callback is expected, so a registration left over from elsewhere would fail the
    // test too. After the cleanup the count must be back at 0.
    EXPECT_EQ(GetGlobalCallbacks().sceneLoadedAfterAwake.GetCount(), 1u);
    ParticleSystem* s = AddSystem("S");
    // The data uses the old name "speed", yet the value must arrive as the simulation speed. The
    // read is done while the module is up, before the cleanup below.
    ConvertInto(*s, 6, {Float("speed", 3.0f)});
    EXPECT_EQ(s->GetSimulationSpeed(), 3.0f);
    ParticleSystemModuleCleanup();
    EXPECT_EQ(loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll], nullptr);
    EXPECT_EQ(GetParticleSystemManagerPtr(), nullptr);
    EXPECT_EQ(GetGlobalCallbacks().sceneLoadedAfterAwake.GetCount(), 0u);
    // The cleanup removed the manager, so a new one is put in place for TearDown, which destroys
    // the test's objects first and the manager last.
    CreateParticleSystemManager();
}
