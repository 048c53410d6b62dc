// The human trait tables: the finger names built from the hand's words, the full muscle and bone lists, the bone
// order with "UpperChest" last and its inverse, the hierarchy masses, and the release that empties them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/HumanTraitTables.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Checks the shared tables of human muscle and bone names, bone order and hierarchy masses against
// known entries. SetUp fills them before each test, and since filling them again adds nothing, the
// tests can run in any order. The getters return references to the shared tables, so the release
// test fills them once more before it ends. NameAt turns a table's string into a std::string for
// comparison.
std::string NameAt(const dynamic_array<core::string>& names, size_t i)
{
    return std::string(names[i].c_str());
}

class HumanTraitTablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InitializeHumanTraitTables();
    }
};

// Each finger has four muscles and three bones. Muscle 19 is 4 * 4 + 3, the fifth finger's last;
// bone 4 is 1 * 3 + 1, the second finger's middle one. An index past the hand's end, 20 or 15,
// leaves only the side and its space.
TEST_F(HumanTraitTablesTest, FingerNamesJoinTheSideTheFingerAndItsMuscleOrPhalange)
{
    struct Case
    {
        core::string name;
        const char* expected;
    };
    const Case cases[] = {
        {FingerMuscleName(0, true), "Left Thumb 1 Stretched"},
        {FingerMuscleName(1, true), "Left Thumb Spread"},
        {FingerMuscleName(19, false), "Right Little 3 Stretched"},
        {FingerMuscleName(20, false), "Right "},
        {FingerBoneName(4, false), "Right Index Intermediate"},
        {FingerBoneName(14, true), "Left Little Distal"},
        {FingerBoneName(15, true), "Left "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.name.c_str()), c.expected);
}

// The muscles are 55 for the body, then 20 for each hand, so the right hand starts at 75. The
// bones are 25 for the body, then 15 for each hand, so it starts at 40.
TEST_F(HumanTraitTablesTest, TheTablesNameEveryMuscleAndBoneInTheirFixedOrder)
{
    const dynamic_array<core::string>& muscles = GetHumanMuscleNames();
    ASSERT_EQ(muscles.size(), 95u);
    struct Entry
    {
        size_t index;
        const char* name;
    };
    for (const Entry& e : {Entry{0, "Spine Front-Back"}, Entry{54, "Right Hand In-Out"}, Entry{55, "Left Thumb 1 Stretched"},
             Entry{58, "Left Thumb 3 Stretched"}, Entry{75, "Right Thumb 1 Stretched"}, Entry{94, "Right Little 3 Stretched"}})
        EXPECT_EQ(NameAt(muscles, e.index), e.name) << e.index;

    const dynamic_array<core::string>& bones = GetHumanBoneNames();
    ASSERT_EQ(bones.size(), 55u);
    for (const Entry& e : {Entry{0, "Hips"}, Entry{24, "Jaw"}, Entry{25, "Left Thumb Proximal"}, Entry{40, "Right Thumb Proximal"},
             Entry{54, "Right Little Distal"}})
        EXPECT_EQ(NameAt(bones, e.index), e.name) << e.index;
}

// Bone 9 moves to the end, and the bones after it each move up one place: place 9 holds bone 10,
// and place 54 holds bone 9.
TEST_F(HumanTraitTablesTest, UpperChestComesLastInTheBoneOrderAndTheInverseFindsEveryBone)
{
    const dynamic_array<int32_t>& order = GetHumanBoneOrder();
    const dynamic_array<int32_t>& inverse = GetHumanBoneOrderInverse();
    ASSERT_EQ(order.size(), 55u);
    ASSERT_EQ(inverse.size(), 55u);
    EXPECT_EQ(order[8], 8);
    EXPECT_EQ(order[9], 10);
    EXPECT_EQ(order[54], 9);
    EXPECT_EQ(inverse[9], 54);
    EXPECT_EQ(inverse[10], 9);
    // Going from bone to place and back must return the same bone, for all 55.
    for (int bone = 0; bone < 55; ++bone)
        EXPECT_EQ(order[static_cast<size_t>(inverse[static_cast<size_t>(bone)])], bone);
    EXPECT_EQ(NameAt(GetHumanBoneNamesInOrder(), 54), "UpperChest");
    EXPECT_EQ(NameAt(GetHumanBoneNamesInOrder(), 9), "Neck");
}

TEST_F(HumanTraitTablesTest, BodyBonesCarryTheirSubtreeMassAndFingersNone)
{
    const dynamic_array<float>& mass = GetHumanBoneHierarchyMass();
    ASSERT_EQ(mass.size(), 55u);
    // Entry 0 is the hips, the root of the body, so it carries the mass of the whole figure.
    EXPECT_FLOAT_EQ(mass[0], 82.5f);
    EXPECT_FLOAT_EQ(mass[9], 26.0f);
    EXPECT_FLOAT_EQ(mass[24], 0.0f);
    EXPECT_EQ(mass[25], 0.0f);
}

TEST_F(HumanTraitTablesTest, ReleasingEmptiesTheTablesAndFreesTheirMemory)
{
    // Releases what SetUp filled before the counter starts, so the counter sees a full cycle of
    // its own. One release has to balance two initialisations.
    ReleaseHumanTraitTables();
    orvan::test::AllocationCounter counter;
    InitializeHumanTraitTables();
    InitializeHumanTraitTables();
    EXPECT_EQ(GetHumanMuscleNames().size(), 95u) << "a second initialisation adds nothing";
    ReleaseHumanTraitTables();
    EXPECT_TRUE(GetHumanMuscleNames().empty());
    EXPECT_TRUE(GetHumanBoneHierarchyMass().empty());
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
    // Fills the tables again so that they are not left empty after this test.
    InitializeHumanTraitTables();
}
}
