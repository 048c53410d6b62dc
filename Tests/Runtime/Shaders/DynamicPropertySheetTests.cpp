#include "Runtime/Shaders/DynamicPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace
{
class DynamicPropertySheetTest : public testing::Test
{
protected:
    static FastPropertyName Name(const char* text) { return MakePropertyName(text); }
    void Write(int offset, float value) { std::memcpy(sheet.GetValueBytes() + offset, &value, sizeof(value)); }

    PropertyNameRegistryScope registry;
    DynamicPropertySheet sheet{kMemShader};
};

TEST_F(DynamicPropertySheetTest, MergePutsPendingEntriesAtTheEndOfTheirSectionsInOrder)
{
    const FastPropertyName f0 = Name("_F0"), v0 = Name("_V0"), t0 = Name("_T0"), b0 = Name("_B0");
    const FastPropertyName f1 = Name("_F1"), f2 = Name("_F2"), v1 = Name("_V1"), m1 = Name("_M1");
    sheet.SetFloat(f0, 1);
    sheet.SetVector(v0, Vector4f(1, 1, 1, 1));
    sheet.SetTextureId(t0, 3, kTexDim2D, 0);
    sheet.SetBuffer(b0, 4);

    const int m1Offset = sheet.AddDeferred(m1, kShaderPropMatrix, 64, kShaderPropertyNoFlags);
    const int f1Offset = sheet.AddDeferred(f1, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    const int v1Offset = sheet.AddDeferred(v1, kShaderPropVector, 16, kShaderPropertyColor);
    const int f2Offset = sheet.AddDeferred(f2, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    Write(f1Offset, 5);
    Write(f2Offset, 6);
    EXPECT_TRUE(sheet.HasPendingEntries());
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_EQ(sheet.FindProperty(f1, kShaderPropFloat), -1);

    sheet.MergePending();
    EXPECT_FALSE(sheet.HasPendingEntries());
    const std::vector<FastPropertyName> expected = {f0, f1, f2, v0, v1, m1, t0, b0};
    EXPECT_EQ(std::vector<FastPropertyName>(sheet.GetNames(), sheet.GetNames() + 8), expected);
    const int32_t starts[] = {0, 3, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<int32_t>(sheet.GetSectionStarts(), sheet.GetSectionStarts() + 6), std::vector<int32_t>(starts, starts + 6));
    EXPECT_EQ(sheet.GetFloat(sheet.FindProperty(f2, kShaderPropFloat)), 6);
    EXPECT_EQ(static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(5))), m1Offset);
    EXPECT_EQ(static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(4))), v1Offset);
    EXPECT_TRUE(IsShaderPropertyColor(sheet.GetDescriptor(4)));
    EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(4)), 1);
    EXPECT_EQ(sheet.GetTextureValue(sheet.FindProperty(t0, kShaderPropTexture)).textureID, 3);
    EXPECT_EQ(PropertySheetFindBufferValueOffset(sheet, b0), 4 + 16 + 36);
}

TEST_F(DynamicPropertySheetTest, ExistingAndPendingEntriesAreFoundUnlessKnownAbsent)
{
    const FastPropertyName f = Name("_F"), p = Name("_P");
    sheet.SetFloat(f, 1);
    const int existing = sheet.AddDeferred(f, kShaderPropFloat, 4, kShaderPropertyColor);
    EXPECT_EQ(existing, 0);
    EXPECT_TRUE(IsShaderPropertyColor(sheet.GetDescriptor(0)));
    EXPECT_FALSE(sheet.HasPendingEntries());

    const int pending = sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    EXPECT_EQ(sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyNoFlags), pending);
    EXPECT_NE(sheet.AddDeferred(p, kShaderPropVector, 16, kShaderPropertyNoFlags), pending);
    EXPECT_NE(sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyKnownAbsent), pending);
    sheet.MergePending();
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    EXPECT_EQ(sheet.AddDeferred(Name("_Tex"), kShaderPropTexture, 36, kShaderPropertyNoFlags), -1);
    EXPECT_FALSE(sheet.HasPendingEntries());
}
}
