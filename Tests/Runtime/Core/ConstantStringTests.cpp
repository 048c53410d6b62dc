/*
 * Checks the block of shared names, the lookup into it, and ConstantString, which points into the
 * block for a known name and at a reference-counted heap copy for other text. The lookup needs the
 * table that CommonStringTableInitialize builds, so the fixture builds it before each of its tests
 * and the layout test does so itself. The table is global, and a test that drops it has to build
 * it again.
 */
#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/ConstantString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class ConstantStringTest : public testing::Test
{
protected:
    void SetUp() override { CommonStringTableInitialize(); }
};

TEST(CommonStrings, BlockLayoutIsTheFileFormat)
{
    struct Case
    {
        const char* text;
        uint32_t offset;
    };
    // The offsets are spelled out so that inserting or reordering a name fails here. "AABB" takes
    // five bytes with its zero, so the next name starts at 5; "AnimationClip" takes 14, which puts
    // "AnimationCurve" at 19.
    const Case cases[] = {
        {"AABB", 0}, {"AnimationClip", 5}, {"AnimationCurve", 19}, {"Array", 49}, {"data", 106},
        {"m_Name", 427}, {"m_PrefabAsset", 1138}, {"", 1152},
    };
    CommonStringTableInitialize();
    for (const Case& c : cases)
    {
        EXPECT_STREQ(kCommonStringBlock + c.offset, c.text);
        // The copy lies outside the block, so the lookup has to compare characters and cannot just
        // return the pointer it was given.
        const char* found = FindCommonString(std::string(c.text).c_str());
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(GetCommonStringOffset(found), c.offset) << c.text;
    }
    // The empty string at 1152 is the last entry, and its single zero byte brings the size to
    // 1153.
    EXPECT_EQ(GetCommonStringBlockEnd() - GetCommonStringBlockStart(), 1153);
    size_t count = 0;
    // Steps from zero to zero; the empty entry still advances by one byte, so the walk reaches the
    // block's end.
    for (const char* p = kCommonStringBlock; p < GetCommonStringBlockEnd(); p += std::strlen(p) + 1)
        ++count;
    EXPECT_EQ(count, kCommonStringCount);
}

TEST(CommonStrings, TypeNameTableStartsAtTheBlock)
{
    // Compares addresses: the first type name is the block's first entry itself, not an equal text
    // elsewhere.
    EXPECT_EQ(kCommonTypeNames[0], GetCommonStringBlockStart());
    EXPECT_STREQ(kCommonTypeNames[kCommonType_Empty], "");
    EXPECT_STREQ(kCommonTypeNames[kCommonType_unsigned_int], "unsigned int");
    EXPECT_STREQ(kCommonTypeNames[kCommonType_PPtrSprite], "PPtr<Sprite>");
    EXPECT_STREQ(kCommonTypeNames[kCommonType_Vector4f], "Vector4f");
    for (const char* name : kCommonTypeNames)
        EXPECT_TRUE(IsCommonString(name)) << name;
}

TEST(CommonStrings, HashIsFnv1a)
{
    // With no bytes to mix in, the result is the FNV-1a starting value.
    EXPECT_EQ(CommonStringHash("", 0), 2166136261u);
    EXPECT_EQ(CommonStringHash("a", 1), 0xE40C292Cu);
    EXPECT_EQ(CommonStringHash("foobar", 6), 0xBF9CF968u);
}

TEST_F(ConstantStringTest, FindCommonStringOnlyMatchesWholeNames)
{
    EXPECT_EQ(FindCommonString(std::string("Arr").c_str()), nullptr);
    EXPECT_EQ(FindCommonString(std::string("Arrays").c_str()), nullptr);
    EXPECT_EQ(FindCommonString(std::string("array").c_str()), nullptr);
    EXPECT_EQ(FindCommonString(nullptr), nullptr);
    // A pointer already in the block comes back as it is, even in the middle of a name.
    const char* middle = kCommonStringBlock + 9; // "ationClip"
    EXPECT_EQ(FindCommonString(middle), middle);
}

TEST_F(ConstantStringTest, CommonNamesAreSharedNotCopied)
{
    ConstantString a;
    a.ConstantStringAssign(std::string("m_Name").c_str(), kMemString);
    const char* first = a.GetRaw();
    // The source is a new temporary, so an equal address can only come from the shared block.
    a.ConstantStringAssign(std::string("m_Name").c_str(), kMemString);
    EXPECT_EQ(a.GetRaw(), first);
    EXPECT_TRUE(a.IsCommon());
    EXPECT_EQ(GetCommonStringOffset(first), 427u);
}

TEST_F(ConstantStringTest, UncommonNamesAreCountedHeapCopies)
{
    ConstantString a("Player Ship", kMemBaseObject);
    ASSERT_TRUE(a.IsHeap());
    ConstantString b(a);
    EXPECT_EQ(b.GetRaw(), a.GetRaw());
    // Kept apart because a.GetRaw() turns null below, while the block lives on through b and its
    // header may still be read.
    const char* text = a.GetRaw();
    // The count and the label sit just before the characters.
    const int32_t* header = reinterpret_cast<const int32_t*>(text - 8);
    EXPECT_EQ(header[0], 2);
    EXPECT_EQ(header[1], kMemBaseObject.identifier);
    a.ConstantStringDestroy();
    EXPECT_EQ(a.GetRaw(), nullptr);
    EXPECT_EQ(header[0], 1);
    EXPECT_STREQ(b.c_str(), "Player Ship");
}

TEST_F(ConstantStringTest, ResetGivesTheCommonEmptyString)
{
    ConstantString a("Something else", kMemString);
    a.ConstantStringReset();
    EXPECT_EQ(a.GetRaw(), GetEmptyCommonString());
    EXPECT_TRUE(a.empty());
    ConstantString fresh;
    EXPECT_EQ(fresh.GetRaw(), GetEmptyCommonString());
}

TEST_F(ConstantStringTest, AssignWithLengthTakesExactlyThoseCharacters)
{
    ConstantString a;
    // Six characters of the source are "m_Name", which is then found in the block.
    a.ConstantStringAssign("m_NameAndMore", 6, kMemString);
    EXPECT_TRUE(a.IsCommon());
    EXPECT_STREQ(a.c_str(), "m_Name");
    // A prefix of a block string is not that string.
    a.ConstantStringAssign(kCommonStringBlock + 5, 9, kMemString); // "Animation" of "AnimationClip"
    // Pointing into the block would not do here, because no zero follows the ninth character
    // there.
    EXPECT_TRUE(a.IsHeap());
    EXPECT_STREQ(a.c_str(), "Animation");
}

TEST_F(ConstantStringTest, AssigningOwnTextIsSafe)
{
    ConstantString a("a unique heap text", kMemString);
    // The source lies in the block that the assignment gives up, so the text must be taken before
    // that block is released.
    a.ConstantStringAssign(a.c_str(), kMemString);
    EXPECT_STREQ(a.c_str(), "a unique heap text");
    ConstantString b(a);
    const auto& same = b;
    // Here b shares its block with a, so the self-assignment runs with a count of two.
    b = same;
    EXPECT_STREQ(b.c_str(), "a unique heap text");
}

// Uses no fixture, since SetUp would build the table that this test has to do without.
TEST(ConstantStringWithoutTable, StillKeepsTheText)
{
    CommonStringTableCleanup();
    ConstantString a("Array", kMemString);
    EXPECT_STREQ(a.c_str(), "Array");
    // Later tests may need the table. The check above is an EXPECT, so a failure there still
    // reaches this line.
    CommonStringTableInitialize();
}
}
