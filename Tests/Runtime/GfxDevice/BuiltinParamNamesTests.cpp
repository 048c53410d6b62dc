/*
 * Checks the tables that map built-in shader parameter names to indices and back, along with the
 * table of instanced properties. The name tables exist only between InitBuiltinParamNames and
 * ReleaseBuiltinParamNames; the fixture makes both calls around each of its tests, while the
 * lifetime test makes them itself. The instanced property tests use no fixture, as they need no
 * such setup.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/BuiltinParamNames.h"

namespace
{
class BuiltinParamNamesTest : public testing::Test
{
protected:
    void SetUp() override { InitBuiltinParamNames(); }
    void TearDown() override { ReleaseBuiltinParamNames(); }
};

TEST_F(BuiltinParamNamesTest, NamesAliasesAndArraysFindTheirIndices)
{
    using Finder = bool (*)(const char*, int32_t*);
    struct Case
    {
        Finder find;
        const char* name;
        int32_t index;
    };
    // Aliases share one index, such as _World2Shadow and orvan_WorldToShadow at 6. An element of
    // an array is found at the first index plus its number: glstate_light2_position is 8 + 2 = 10
    // and orvan_World2Shadow2 is 6 + 2 = 8.
    const Case cases[] = {
        {&FindBuiltinObjectMatrix, "orvan_ObjectToWorld", 0}, {&FindBuiltinObjectMatrix, "_Object2World", 0},
        {&FindBuiltinObjectMatrix, "_World2Object", 1},       {&FindBuiltinObjectMatrix, "orvan_MatrixVP", 5},
        {&FindBuiltinVector, "orvan_LightColor", 0},          {&FindBuiltinVector, "orvan_LightColor3", 3},
        {&FindBuiltinVector, "glstate_light2_position", 10},  {&FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {&FindBuiltinVector, "_ShadowOffsets", 48},           {&FindBuiltinVector, "orvan_CameraWorldClipPlanes", 90},
        {&FindBuiltinVector, "orvan_ProbesOcclusion", 47},    {&FindBuiltinVector, "orvan_HalfStereoSeparation", 120},
        {&FindBuiltinMatrix, "_World2Shadow", 6},             {&FindBuiltinMatrix, "orvan_World2Shadow2", 8},
        {&FindBuiltinMatrix, "orvan_WorldToShadow", 6},       {&FindBuiltinMatrix, "_LightMatrix0", 15},
        {&FindBuiltinMatrix, "orvan_MatrixPreviousMI", 20},   {&FindBuiltinTexture, "white", 0},
        {&FindBuiltinTexture, "greyscaleRamp", 8},            {&FindBuiltinTexture, "orvan_ProbeVolumeSH", 24},
    };
    for (const Case& c : cases)
    {
        // Starts at -1, so a finder that returns true without writing the index is caught.
        int32_t index = -1;
        EXPECT_TRUE(c.find(c.name, &index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    // Near misses: element 8 of an array of 8, and names cut short by one letter. A lookup by
    // prefix would accept some of these. The index pointer is left out, so the finders must work
    // without one.
    for (const char* missing : {"orvan_LightColor8", "", "orvan_LightColo", "_Object2Worl"})
        EXPECT_FALSE(FindBuiltinVector(missing) || FindBuiltinObjectMatrix(missing)) << missing;
    EXPECT_FALSE(FindBuiltinVector(nullptr));
}

TEST_F(BuiltinParamNamesTest, ArraySizesSitAtTheFirstIndex)
{
    // Only the first index of an array gives its length. Index 3 lies inside the array that starts
    // at 0 and counts as a single value, 120 is the last valid index, and 121 and -1 give 0.
    const std::pair<int32_t, int> vectorSizes[] = {{0, 8}, {8, 8}, {16, 8}, {24, 8}, {48, 4}, {56, 4}, {90, 6}, {3, 1}, {120, 1}, {121, 0}, {-1, 0}};
    for (const auto& [index, size] : vectorSizes)
        EXPECT_EQ(GetBuiltinVectorArraySize(index), size) << index;
    EXPECT_EQ(GetBuiltinMatrixArraySize(6), 4);
    EXPECT_EQ(GetBuiltinMatrixArraySize(7), 1);
    EXPECT_EQ(GetBuiltinMatrixArraySize(21), 0);
}

TEST_F(BuiltinParamNamesTest, NamesByIndexAndTheNotInitialisedName)
{
    EXPECT_STREQ(GetBuiltinObjectMatrixName(4), "glstate_matrix_projection");
    // Shows how a tagged index is used: once the tag is masked off, 0x2F = 47 remains, the index
    // the lookup test expects for the same name.
    EXPECT_STREQ(GetBuiltinVectorName(0x4000002F & ~kBuiltinTagMask), "orvan_ProbesOcclusion");
    EXPECT_STREQ(GetBuiltinMatrixName(20), "orvan_MatrixPreviousMI");
    EXPECT_STREQ(GetBuiltinTextureName(24), "orvan_ProbeVolumeSH");
    // The first index past the end of each table, so these numbers must grow when a table does.
    // The -1 covers the lower end.
    const std::pair<const char* (*)(int32_t), int32_t> pastTheEnd[] = {
        {&GetBuiltinObjectMatrixName, 6}, {&GetBuiltinVectorName, 121}, {&GetBuiltinMatrixName, 21}, {&GetBuiltinTextureName, 25},
        {&GetBuiltinTextureName, -1},
    };
    for (const auto& [name, index] : pastTheEnd)
        EXPECT_STREQ(name(index), "<noninit>") << index;
}

// Uses plain TEST because the fixture would already have built the tables. It also depends on
// every fixture test releasing them in TearDown.
TEST(BuiltinParamNamesLifetimeTest, LookupsFailBeforeTheTablesAreBuilt)
{
    EXPECT_FALSE(FindBuiltinVector("orvan_LightColor0"));
    EXPECT_EQ(GetBuiltinVectorArraySize(0), 0);
    InitBuiltinParamNames();
    // A second call must do no harm, and it is not counted: the single release below empties the
    // tables again.
    InitBuiltinParamNames();
    EXPECT_TRUE(FindBuiltinVector("orvan_LightColor0"));
    ReleaseBuiltinParamNames();
    EXPECT_FALSE(FindBuiltinVector("orvan_LightColor0"));
}

TEST(BuiltinInstancedPropertiesTest, TableGroupsAndArrayNames)
{
    const std::pair<int, int> groups[] = {{2, 2}, {4, 3}, {7, 4}, {12, 2}, {14, 2}};
    // Counts the entries with a group size, so a group added to the table but not to this list
    // fails the test.
    int grouped = 0;
    for (int i = 0; i < kBuiltinInstancedPropertyCount; ++i)
        grouped += kBuiltinInstancedProperties[i].groupSize != 0 ? 1 : 0;
    EXPECT_EQ(grouped, 5);
    for (const auto& [lead, size] : groups)
        EXPECT_EQ(kBuiltinInstancedProperties[lead].groupSize, size) << lead;
    // Lookup goes by the array name only; the plain name gives -1, as the last check shows. The
    // plain name usually lacks the Array ending, but entry 2 keeps it.
    EXPECT_EQ(FindBuiltinInstancedProperty("orvan_LODFadeArray"), 1);
    EXPECT_STREQ(kBuiltinInstancedProperties[1].plainName, "orvan_LODFade");
    EXPECT_EQ(FindBuiltinInstancedProperty("orvan_SpriteFlipArray"), 2);
    EXPECT_STREQ(kBuiltinInstancedProperties[2].plainName, "orvan_SpriteFlipArray");
    EXPECT_EQ(FindBuiltinInstancedProperty("orvan_WorldToObjectArray"), 15);
    EXPECT_EQ(FindBuiltinInstancedProperty("orvan_LODFade"), -1);
}

TEST(BuiltinInstancedPropertiesTest, LODFadeIsQuantisedToSixteenthsCappedAtFifteen)
{
    // Each row is the input, then the two packed values: the magnitude of the fade, and that
    // magnitude rounded down to sixteenths. For -0.3, 0.3 * 16 = 4.8 becomes 4 / 16 = 0.25. For 1,
    // 16 is capped at 15, which gives 0.9375.
    const float cases[][3] = {{-0.3f, 0.3f, 0.25f}, {1.0f, 1.0f, 0.9375f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        float packed[2];
        PackLODFade(c[0], packed);
        EXPECT_FLOAT_EQ(packed[0], c[1]) << c[0];
        EXPECT_FLOAT_EQ(packed[1], c[2]) << c[0];
    }
}
}
