// The physics settings' rules once the kit runs: the converting read of older layouts, the clamps
// and refusals of the reads and setters, the layer query, the default material and the lists the
// step works through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Runtime/Dynamics/PhysicsModuleFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// A stored layout of the settings: a version and whichever fields a case gives.
struct StoredSettings
{
    // A case that sets no version, such as the matrix ones, is stored as version 10. The number
    // matters even for a layout without fields: at 7 a missing m_AutoSyncTransforms reads as on,
    // at 10 it stays off.
    int16_t version = 10;
    std::vector<std::pair<const char*, float>> floats;
    std::vector<std::pair<const char*, int32_t>> ints;
    std::vector<std::pair<const char*, bool>> bools;
    bool withMatrix = false;
    dynamic_array<uint32_t> matrix{kMemTempAlloc};

    // Runs twice for each read, once to build the type tree and once to write the bytes. Both
    // passes go through this one body because the tree is what the bytes are later read by: a
    // field described in one pass and not in the other would shift every field after it.
    template<class TTransfer>
    void Describe(TTransfer& transfer)
    {
        transfer.SetVersion(version);
        // Fields go out grouped by type, floats first, then ints and bools, whatever order a case
        // thinks of them in. That does no harm, as the reader goes by the names in the tree and
        // not by position.
        for (auto& [name, value] : floats)
            transfer.Transfer(value, name);
        for (auto& [name, value] : ints)
            transfer.Transfer(value, name);
        for (auto& [name, value] : bools)
        {
            transfer.Transfer(value, name);
            // Pads after each bool, so that the next bool or the matrix starts aligned. The tree
            // pass makes the same call, which keeps the tree and the bytes agreed on the padding.
            transfer.Align();
        }
        if (withMatrix)
            transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

class PhysicsSettingsRulesTest : public PhysicsModuleFixture
{
protected:
    // Stores the given layout in memory and reads it into the installed settings through its own
    // type tree, which is how a layout unlike the current one can be read at all. The argument is
    // not const because the transfers take their values by mutable reference.
    PhysicsManager& ReadStored(StoredSettings& stored)
    {
        // Called for each read, since a case must not see what an earlier one left: the v2 case
        // expects the trigger setting to be true right after the v1 case has read it as false.
        PhysicsManager& settings = InstallSettings();
        TypeTree tree = orvan::test::DescribedTypeTree("PhysicsManager", [&](TypeTreeBuilderTransfer& b) { stored.Describe(b); });
        orvan::test::MemoryWriteTransfer writer;
        stored.Describe(writer);
        orvan::test::ReadThroughTypeTree(settings, tree, writer.Bytes(), "PhysicsManager");
        return settings;
    }
};

TEST_F(PhysicsSettingsRulesTest, OlderLayoutsAndOldNamesReadIntoTheCurrentFields)
{
    struct Case
    {
        const char* what;
        StoredSettings stored;
        // A std::function, because each lambda in the table has a type of its own; their auto&
        // parameter becomes a const PhysicsManager&, so a check can't change the settings.
        std::function<bool(const PhysicsManager&)> holds;
    };
    auto bools = [](int16_t version, std::vector<std::pair<const char*, bool>> values) {
        StoredSettings s;
        s.version = version;
        s.bools = std::move(values);
        return s;
    };
    auto ints = [](int16_t version, std::vector<std::pair<const char*, int32_t>> values) {
        StoredSettings s;
        s.version = version;
        s.ints = std::move(values);
        return s;
    };
    // Built by hand, as the two helpers fill bools and ints but no floats. The name
    // "m_BounceTreshold" is spelled as it is stored; correcting it would stop the case from
    // testing the old name.
    StoredSettings renamedThreshold;
    renamedThreshold.version = 5;
    renamedThreshold.floats = {{"m_BounceTreshold", 7.0f}};
    std::vector<Case> cases;
    // The same field with the same value is given at versions 1 and 2. It counts at 1 alone; at 2
    // the name is ignored and the setting keeps its default, true.
    cases.push_back({"v1 raycast triggers", bools(1, {{"m_RaycastsHitTriggers", false}}), [](auto& m) { return !m.GetQueriesHitTriggers(); }});
    cases.push_back({"v2 ignores the old name", bools(2, {{"m_RaycastsHitTriggers", false}}), [](auto& m) { return m.GetQueriesHitTriggers(); }});
    // At version 3 the bool m_EnablePCM becomes a number: true gives generation 1, false gives 0,
    // and so does a layout without the field. From version 4 the number is stored as itself.
    cases.push_back({"v3 with manifolds", bools(3, {{"m_EnablePCM", true}}), [](auto& m) { return m.GetContactsGeneration() == 1; }});
    cases.push_back({"v3 without them", bools(3, {{"m_EnablePCM", false}}), [](auto& m) { return m.GetContactsGeneration() == 0; }});
    cases.push_back({"v3 without the switch", bools(3, {}), [](auto& m) { return m.GetContactsGeneration() == 0; }});
    cases.push_back({"v4 generation", ints(4, {{"m_ContactsGeneration", 0}}), [](auto& m) { return m.GetContactsGeneration() == 0; }});
    cases.push_back({"v7 syncs", bools(7, {}), [](auto& m) { return m.GetAutoSyncTransforms(); }});
    // A stored value wins over the conversion: version 7 turns syncing on just where the field is
    // missing.
    cases.push_back({"v7 stored off", bools(7, {{"m_AutoSyncTransforms", false}}), [](auto& m) { return !m.GetAutoSyncTransforms(); }});
    cases.push_back({"v10 keeps the value", bools(10, {}), [](auto& m) { return !m.GetAutoSyncTransforms(); }});
    cases.push_back({"old threshold name", renamedThreshold, [](auto& m) { return m.GetBounceThreshold() == 7.0f; }});
    // Both iteration counts are held to 1 to 255 on the read, under their old names too: 0 and -4
    // become 1, 1000 becomes 255. The 12 and 3 of the last case lie inside the range and come
    // through unchanged.
    cases.push_back({"old iteration name, 0", ints(5, {{"m_SolverIterationCount", 0}}), [](auto& m) { return m.GetDefaultSolverIterations() == 1; }});
    cases.push_back({"old velocity name, 1000", ints(5, {{"m_SolverVelocityIterationCount", 1000}}),
        [](auto& m) { return m.GetDefaultSolverVelocityIterations() == 255; }});
    cases.push_back({"other velocity name, -4", ints(6, {{"m_SolverVelocityIterations", -4}}),
        [](auto& m) { return m.GetDefaultSolverVelocityIterations() == 1; }});
    cases.push_back({"current counts", ints(10, {{"m_DefaultSolverIterations", 12}, {"m_DefaultSolverVelocityIterations", 3}}),
        [](auto& m) { return m.GetDefaultSolverIterations() == 12 && m.GetDefaultSolverVelocityIterations() == 3; }});
    for (Case& c : cases)
        EXPECT_TRUE(c.holds(ReadStored(c.stored))) << c.what;
}

TEST_F(PhysicsSettingsRulesTest, AStoredMatrixOfAnotherLengthBecomes32RowsWithAWarning)
{
    for (size_t rows : {size_t(2), size_t(40)})
    {
        StoredSettings stored;
        stored.withMatrix = true;
        // Each row holds its own index, so a value read back tells which stored row it came from.
        for (size_t i = 0; i < rows; ++i)
            stored.matrix.push_back(static_cast<uint32_t>(i));
        orvan::test::LogCapture log;
        const PhysicsManager& settings = ReadStored(stored);
        EXPECT_EQ(log.CountOfType(LogType_Warning), 1u) << rows;
        const dynamic_array<uint32_t>& matrix = settings.GetLayerCollisionMatrix();
        // An ASSERT, as the lines below index up to row 31 and must not run on a shorter matrix.
        ASSERT_EQ(matrix.size(), 32u);
        EXPECT_EQ(matrix[1], 1u);
        // With 2 stored rows the missing ones are filled with all bits set, so those layers
        // collide with every layer. With 40 rows the first 32 are kept, so row 31 still holds 31,
        // and rows 32 to 39 are dropped.
        EXPECT_EQ(matrix[31], rows == 2 ? 0xFFFFFFFFu : 31u);
    }
}

TEST_F(PhysicsSettingsRulesTest, TheLayerQueryReadsTheFirstLayersRowOnly)
{
    StoredSettings stored;
    stored.withMatrix = true;
    // A set bit means that the pair collides, so with every bit set nothing is ignored.
    stored.matrix.resize(32, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadStored(stored).GetIgnoreLayerCollision(3, 5));
    // Clears bit 5 of row 3 and leaves bit 3 of row 5 set, which makes the matrix lopsided on
    // purpose: (3, 5) looks at the cleared bit, (5, 3) at the other one. Code that wants a pair
    // ignored both ways has to clear both.
    stored.matrix[3] &= ~(1u << 5);
    const PhysicsManager& settings = ReadStored(stored);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(5, 3));
    // Either argument can be out of range, at 32 or below 0. The answer is then false, not
    // ignored, with one message for each call.
    for (auto [a, b] : {std::pair{32, 0}, std::pair{0, 32}, std::pair{-1, 4}})
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(a, b));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"layer numbers must be between 0 and 31"});
    }
}

// The binary form of the defaults: 12 bytes of gravity and 12 of the reference come first, then
// the threshold, the sleep threshold (28), the contact offset (32) and the two counts (36, 40).
TEST_F(PhysicsSettingsRulesTest, TheBinaryReadRefusesAZeroOffsetAndClampsTheCounts)
{
    PhysicsManager& written = InstallSettings();
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(written);
    const float zero = 0.0f, sleep = 0.25f;
    const int32_t none = 0, many = 1000;
    // These offsets hold as long as the fields in front keep their sizes and order; a field added
    // before them moves all four writes. The sleep value is a valid one, so reading it back as
    // 0.25 also shows that the offsets are right.
    std::memcpy(bytes.data() + 28, &sleep, 4);
    std::memcpy(bytes.data() + 32, &zero, 4);
    std::memcpy(bytes.data() + 36, &none, 4);
    std::memcpy(bytes.data() + 40, &many, 4);
    // The bytes are read into a second object, so nothing checked below can be left over from the
    // one that wrote them.
    orvan::test::CreatedObjects<PhysicsManager> objects;
    PhysicsManager* read = objects.Create();
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // The list is compared whole: the refused offset is reported, while the counts, 0 to 1 and
    // 1000 to 255, are clamped without a word.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The default contact offset must be greater than zero"});
    EXPECT_EQ(read->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(read->GetSleepThreshold(), 0.25f);
    EXPECT_EQ(read->GetDefaultSolverIterations(), 1);
    EXPECT_EQ(read->GetDefaultSolverVelocityIterations(), 255);
}

TEST_F(PhysicsSettingsRulesTest, SettersTakeValuesOnlyWhileTheKitRuns)
{
    PhysicsManager& settings = InstallSettings();
    settings.SetDefaultContactOffset(0.05f);
    settings.SetSleepThreshold(0.1f);
    settings.SetClothInterCollisionDistance(2.0f);
    settings.SetClothInterCollisionStiffness(0.5f);
    {
        orvan::test::LogCapture log;
        // A refused value is reported and leaves the old one in place, so the offset is still 0.05
        // below.
        settings.SetDefaultContactOffset(-1.0f);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The default contact offset must be greater than zero"});
    }
    EXPECT_EQ(settings.GetDefaultContactOffset(), 0.05f);
    EXPECT_EQ(settings.GetSleepThreshold(), 0.1f);
    EXPECT_EQ(settings.GetClothInterCollisionDistance(), 2.0f);
    EXPECT_EQ(settings.GetClothInterCollisionStiffness(), 0.5f);
    settings.SetDefaultSolverIterations(300);
    EXPECT_EQ(settings.GetDefaultSolverIterations(), 255);
    EXPECT_TRUE(settings.GetInterpolationEnabled());
    // The settings object outlives the kit. From here its setters for the offset, the sleep
    // threshold and the cloth distance drop what they are given, so the checks further down expect
    // the values from before the shutdown.
    PhysicsShutdown();
    EXPECT_FALSE(settings.GetInterpolationEnabled());
    settings.SetDefaultContactOffset(0.2f);
    settings.SetSleepThreshold(0.3f);
    settings.SetClothInterCollisionDistance(4.0f);
    // Without the kit a Reset leaves everything as it is.
    settings.SetGravity(Vector3f(1.0f, 2.0f, 3.0f));
    settings.Reset();
    EXPECT_EQ(settings.GetDefaultContactOffset(), 0.05f);
    EXPECT_EQ(settings.GetSleepThreshold(), 0.1f);
    EXPECT_EQ(settings.GetClothInterCollisionDistance(), 2.0f);
    // An x of 1 shows two things: SetGravity takes a value without the kit, unlike the three
    // setters above, and Reset did not overwrite it.
    EXPECT_EQ(settings.GetGravity().x, 1.0f);
    // Leaves the module running, as the test found it.
    PhysicsStartup();
}

TEST_F(PhysicsSettingsRulesTest, MaterialZeroGetsTheDefaultsWhateverTheReferenceNames)
{
    PhysicsManager& settings = InstallSettings();
    physkit::Material& zero = *KitMaterialZero();
    // Values unlike the defaults, so that the 0.6 and 0 checked below can't simply have been there
    // before the awake.
    zero.setStaticFriction(0.1f);
    zero.setRestitution(0.9f);
    // The settings object is no physic material: the defaults apply, and what it resolved to is kept.
    settings.SetDefaultMaterial(settings.GetInstanceID());
    settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(zero.getStaticFriction(), 0.6f);
    EXPECT_EQ(zero.getDynamicFriction(), 0.6f);
    EXPECT_EQ(zero.getRestitution(), 0.0f);
    EXPECT_EQ(settings.GetDefaultMaterialObject(), &settings);
    // Reference 0 names no object, so the update drops the object that was resolved before and the
    // getter gives null.
    settings.SetDefaultMaterial(0);
    settings.UpdateDefaultMaterial();
    EXPECT_EQ(settings.GetDefaultMaterialObject(), nullptr);
}

TEST_F(PhysicsSettingsRulesTest, AMaterialsValuesAreHeldToTheirRangesBeforeTheyReachTheKit)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    // One step below the largest finite float, whose bits are 0x7F7FFFFF. Friction is capped here,
    // so even the largest float itself is lowered.
    uint32_t capBits = 0x7F7FFFFEu;
    float cap;
    std::memcpy(&cap, &capBits, 4);
    struct Case
    {
        // The fields run dynamic friction, static friction, restitution, friction mode, bounce
        // mode, as the first row shows: 3 comes out as the friction's eMAX and 2 as the bounce's
        // eMULTIPLY.
        DefaultMaterialValues values;
        float dynamicFriction, staticFriction, restitution;
        physkit::CombineMode friction, bounce;
    };
    // The first row is in range and passes unchanged. In the second, the largest float and
    // infinity drop to the cap and a restitution of 2 to 1. In the third, negative values and NaN
    // become 0, and the modes 7 and -1, which name none, become eMIN.
    const Case cases[] = {
        {{0.3f, 0.4f, 0.5f, 3, 2}, 0.3f, 0.4f, 0.5f, physkit::CombineMode::eMAX, physkit::CombineMode::eMULTIPLY},
        {{kLargest, std::numeric_limits<float>::infinity(), 2.0f, 1, 1}, cap, cap, 1.0f, physkit::CombineMode::eMIN, physkit::CombineMode::eMIN},
        {{-1.0f, std::nanf(""), -0.5f, 7, -1}, 0.0f, 0.0f, 0.0f, physkit::CombineMode::eMIN, physkit::CombineMode::eMIN},
    };
    physkit::Material& zero = *KitMaterialZero();
    for (const Case& c : cases)
    {
        ApplyDefaultMaterialValues(zero, c.values);
        EXPECT_EQ(zero.getDynamicFriction(), c.dynamicFriction);
        EXPECT_EQ(zero.getStaticFriction(), c.staticFriction);
        EXPECT_EQ(zero.getRestitution(), c.restitution);
        EXPECT_EQ(zero.getFrictionCombineMode(), c.friction);
        EXPECT_EQ(zero.getRestitutionCombineMode(), c.bounce);
    }
}

// What components leave for the step is posted by it, in order, with each one's object (and its
// path when it has one, none here), and each once.
TEST_F(PhysicsSettingsRulesTest, TheStepPostsTheDeferredMessagesInOrder)
{
    PhysicsManager& settings = InstallSettings();
    // The flag picks the type of the log entry: true posts a warning, false an error.
    settings.AddDeferredMessage("first", 11, true);
    settings.AddDeferredMessage("second", 12, false);
    // The capture starts after the messages were added, so what it holds was posted by the steps.
    orvan::test::LogCapture log;
    Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    // The same message for the same object, added again after it was posted. The second step posts
    // nothing for it, which is why there are two entries below and not three.
    settings.AddDeferredMessage("first", 11, true);
    Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    const std::vector<orvan::test::CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The text ends in a space because the object's path would follow it, and here it is empty.
    EXPECT_EQ(entries[0].message, "first ");
    EXPECT_EQ(entries[0].type, LogType_Warning);
    EXPECT_EQ(entries[0].instanceID, 11);
    EXPECT_EQ(entries[1].message, "second ");
    EXPECT_EQ(entries[1].type, LogType_Error);
    EXPECT_EQ(entries[1].instanceID, 12);
    // The step empties the list, including the repeated message that it did not post, so the third
    // step finds nothing to do.
    EXPECT_EQ(settings.GetDeferredMessageCount(), 0u);
    Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    EXPECT_EQ(log.Count(), 2u);
}
}
