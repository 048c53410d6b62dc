// The avatar asset: its description builds a constant, damaged descriptions build none and say why, the stored
// form reads back to the same bytes, and the two queries answer for avatars with and without a constant.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarDescription.h"
#include "Tests/Support/Animation/TestFigureAvatar.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using orvan::test::CreatedObjects;

// The object system has to be running before a test body creates its first Avatar, so the start
// call sits in SetUp, which gtest runs ahead of each test.
class AvatarTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(AvatarTest, TheFiguresDescriptionBuildsAHumanConstantOverItsNodes)
{
    CreatedObjects<Avatar> objects;
    Avatar* avatar = objects.Create();
    const std::vector<uint8_t> data = orvan::test::TestFigureAvatarData();
    ASSERT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
    const stridel::AvatarConstant* constant = AvatarGetConstant(avatar);
    ASSERT_NE(constant, nullptr);
    EXPECT_TRUE(AvatarIsHuman(avatar));
    EXPECT_EQ(constant->m_AvatarSkeleton->nodeCount, orvan::test::TestHumanFigure::kNodeCount);
    ASSERT_EQ(constant->m_NodeIdCount, orvan::test::TestHumanFigure::kNodeCount);
    // Ids hash the path below the root without the root's own name: node 2 is found as
    // "Hips/LeftUpperLeg", not with a leading root name.
    EXPECT_EQ(constant->m_NodeIdArray[2], orvan::test::TestFigurePathHash("Hips/LeftUpperLeg"));
    // Every body bone maps onto its own node.
    EXPECT_EQ(constant->m_HumanToAvatarIndex[5], 5);
    EXPECT_FLOAT_EQ(constant->m_AvatarSkeletonPose->elements[1].t.y, 1.0f);
}

TEST_F(AvatarTest, WithoutAConstantTheAvatarIsNotHuman)
{
    CreatedObjects<Avatar> objects;
    EXPECT_EQ(AvatarGetConstant(nullptr), nullptr);
    EXPECT_FALSE(AvatarIsHuman(nullptr));
    // An avatar that was never given data must answer just like the null pointer above, so callers
    // can query either without checking first.
    Avatar* empty = objects.Create();
    EXPECT_EQ(AvatarGetConstant(empty), nullptr);
    EXPECT_FALSE(AvatarIsHuman(empty));
}

TEST_F(AvatarTest, AGenericSkeletonBuildsAConstantThatIsNotHuman)
{
    orvan::test::TestHumanFigure figure;
    // The null third argument leaves the human part out. Having a constant and being human are
    // therefore separate answers: the first is true here, the second false.
    const std::vector<uint8_t> data = PackAvatarDescription(figure.skeleton, figure.reference, nullptr);
    CreatedObjects<Avatar> objects;
    Avatar* avatar = objects.Create();
    ASSERT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
    EXPECT_NE(AvatarGetConstant(avatar), nullptr);
    EXPECT_FALSE(AvatarIsHuman(avatar));
}

// Offsets into the figure's description: version, node count, 26 nodes of 52 bytes, axes count, 25 axes of 88.
constexpr size_t kFirstNode = 8;
// 8 + 26 * 52 = 1360. These offsets repeat the packed layout by hand, so a changed record size or
// node count must be carried over here.
constexpr size_t kAxesCountAt = kFirstNode + 26 * 52;
// The 4 skips the axes count itself: 1360 + 4 + 2200 = 3564. The body bone indices start 4 bytes
// later, at 3568.
constexpr size_t kHumanFlagAt = kAxesCountAt + 4 + 25 * 88;

// One 32-bit word to overwrite at a byte offset, and a piece of the log message that the refusal
// must contain.
struct DamageCase
{
    const char* name;
    size_t offset;
    uint32_t value;
    const char* reason;
};

TEST_F(AvatarTest, DamagedDescriptionsBuildNoConstantAndSayWhy)
{
    // Index cases use the first value out of range: 25 for axes records 0 to 24, 26 for nodes 0 to
    // 25. Offset 8 + 52 = 60 is the parent of node 1; setting it to 5 points at a later node,
    // while parents must come first.
    const DamageCase cases[] = {
        {"version", 0, 7, "unknown version"},
        {"node count past the end", 4, 1000000, "the nodes run past the end"},
        {"axes index out of range", kFirstNode + 52 + 4, 25, "a node names an axes record"},
        {"parent after child", kFirstNode + 52, 5, "parent does not come before"},
        {"axes count past the end", kAxesCountAt, 1000, "the axes run past the end"},
        {"bone on a missing node", kHumanFlagAt + 4, 26, "a body bone names a node"},
    };
    const std::vector<uint8_t> good = orvan::test::TestFigureAvatarData();
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so exactly one word is wrong and the logged reason can
        // only come from it.
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof(c.value));
        orvan::test::LogCapture log;
        CreatedObjects<Avatar> objects;
        Avatar* avatar = objects.Create();
        EXPECT_FALSE(avatar->SetAvatarData(bytes.data(), bytes.size()));
        EXPECT_EQ(AvatarGetConstant(avatar), nullptr);
        // The reason may stand in any captured entry and is matched as a substring, so the rest of
        // the message is free to change.
        bool said = false;
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
            said = said || entry.message.find(c.reason) != std::string::npos;
        EXPECT_TRUE(said);
    }
    // Cut short anywhere: refused, never read past the end.
    for (size_t size : {size_t(3), size_t(100), kHumanFlagAt + 2, good.size() - 1})
    {
        orvan::test::LogCapture log;
        CreatedObjects<Avatar> objects;
        Avatar* avatar = objects.Create();
        // Size 3 ends inside the version word, 100 inside node 1 (bytes 60 to 111), 3566 halfway
        // through the human flag, and the last lacks a single byte. The data pointer still leads
        // to the whole description, so only the size tells where to stop.
        EXPECT_FALSE(avatar->SetAvatarData(good.data(), size)) << size;
        EXPECT_EQ(log.Count(), 1u) << size;
        log.Clear();
    }
}

TEST_F(AvatarTest, TheStoredFormReadsBackToTheSameBytesAndConstant)
{
    CreatedObjects<Avatar> objects;
    Avatar* avatar = objects.Create();
    avatar->SetName("Figure");
    const std::vector<uint8_t> data = orvan::test::TestFigureAvatarData();
    ASSERT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*avatar, objects, "Avatar");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*avatar, "Avatar")),
        (std::vector<std::string>{"m_Name", "m_AvatarData"}));
    orvan::test::MemoryReadTransfer reader(bytes);
    // This second avatar never gets SetAvatarData. Being human afterwards shows that TransferRead
    // alone leaves it with a usable constant.
    Avatar* read = objects.Create();
    read->TransferRead(reader);
    EXPECT_TRUE(AvatarIsHuman(read));
}
}
