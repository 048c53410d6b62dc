/*
 * Checks the two ways a dynamic property sheet takes properties beyond its sorted layout. Deferred
 * entries get their value storage at once but join the names and sections only in MergePending;
 * extra entries stay in a separate list and never change the layout. Both look for an existing
 * property first, unless the known-absent flag says to skip that. The last test covers the
 * conversion of colour values, which depends on the active colour space.
 */
#include "Runtime/Shaders/DynamicPropertySheet.h"

#include "Runtime/Math/ColorUtility.h"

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
    // Writes through the byte offset that AddDeferred returned, since a pending entry has no
    // property index yet.
    void Write(int offset, float value) { std::memcpy(sheet.GetValueBytes() + offset, &value, sizeof(value)); }

    // Declared before the sheet, so it is created first and destroyed last.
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

    // The adding order mixes the types on purpose: the merge must sort them into sections, yet
    // keep f1 before f2.
    const int m1Offset = sheet.AddDeferred(m1, kShaderPropMatrix, 64, kShaderPropertyNoFlags);
    const int f1Offset = sheet.AddDeferred(f1, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    const int v1Offset = sheet.AddDeferred(v1, kShaderPropVector, 16, kShaderPropertyColor);
    const int f2Offset = sheet.AddDeferred(f2, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    Write(f1Offset, 5);
    Write(f2Offset, 6);
    EXPECT_TRUE(sheet.HasPendingEntries());
    // Until the merge, pending entries are neither counted nor found by name, though their values
    // can already be written.
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_EQ(sheet.FindProperty(f1, kShaderPropFloat), -1);

    sheet.MergePending();
    EXPECT_FALSE(sheet.HasPendingEntries());
    const std::vector<FastPropertyName> expected = {f0, f1, f2, v0, v1, m1, t0, b0};
    EXPECT_EQ(std::vector<FastPropertyName>(sheet.GetNames(), sheet.GetNames() + 8), expected);
    // Each section runs from its start to the next: floats 0 to 3, vectors 3 to 5, one matrix, one
    // texture, one buffer. The sixth number is the total.
    const int32_t starts[] = {0, 3, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<int32_t>(sheet.GetSectionStarts(), sheet.GetSectionStarts() + 6), std::vector<int32_t>(starts, starts + 6));
    EXPECT_EQ(sheet.GetFloat(sheet.FindProperty(f2, kShaderPropFloat)), 6);
    // The merge moves names and descriptors but not values, so offsets handed out earlier still
    // hold.
    EXPECT_EQ(static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(5))), m1Offset);
    EXPECT_EQ(static_cast<int>(GetShaderPropertyOffset(sheet.GetDescriptor(4))), v1Offset);
    EXPECT_TRUE(IsShaderPropertyColor(sheet.GetDescriptor(4)));
    EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(4)), 1);
    EXPECT_EQ(sheet.GetTextureValue(sheet.FindProperty(t0, kShaderPropTexture)).textureID, 3);
    // The first float, vector and texture take 4 + 16 + 36 bytes, so the buffer value is still at
    // 56, where it was before the merge.
    EXPECT_EQ(PropertySheetFindBufferValueOffset(sheet, b0), 4 + 16 + 36);
}

TEST_F(DynamicPropertySheetTest, ExistingAndPendingEntriesAreFoundUnlessKnownAbsent)
{
    const FastPropertyName f = Name("_F"), p = Name("_P");
    sheet.SetFloat(f, 1);
    // The property is already in the layout, so its own offset 0 comes back, the colour flag is
    // added to its descriptor and nothing becomes pending.
    const int existing = sheet.AddDeferred(f, kShaderPropFloat, 4, kShaderPropertyColor);
    EXPECT_EQ(existing, 0);
    EXPECT_TRUE(IsShaderPropertyColor(sheet.GetDescriptor(0)));
    EXPECT_FALSE(sheet.HasPendingEntries());

    const int pending = sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyNoFlags);
    EXPECT_EQ(sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyNoFlags), pending);
    // A match needs both name and type, so the same name as a vector is a new entry.
    EXPECT_NE(sheet.AddDeferred(p, kShaderPropVector, 16, kShaderPropertyNoFlags), pending);
    EXPECT_NE(sheet.AddDeferred(p, kShaderPropFloat, 4, kShaderPropertyKnownAbsent), pending);
    sheet.MergePending();
    // One property from the layout plus three pending ones; the known-absent entry is a duplicate
    // that the merge keeps.
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    // Textures cannot be deferred; the answer is -1 and no entry is made.
    EXPECT_EQ(sheet.AddDeferred(Name("_Tex"), kShaderPropTexture, 36, kShaderPropertyNoFlags), -1);
    EXPECT_FALSE(sheet.HasPendingEntries());
}

TEST_F(DynamicPropertySheetTest, ExtraEntriesAppendInOrderAndKnownAbsentAlwaysAppends)
{
    const FastPropertyName st = Name("_ST"), v = Name("_V");
    EXPECT_FALSE(sheet.HasExtraProperties());
    EXPECT_FALSE(ShaderPropertySheet(kMemShader).HasExtraProperties());
    sheet.SetVector(v, Vector4f(1, 2, 3, 4));
    sheet.SetDynamicVector(st, Vector4f(1, 1, 0, 0), kShaderPropertyKnownAbsent);
    EXPECT_TRUE(sheet.HasExtraProperties());
    // The flag skips the lookup, so a second entry with the same name is added instead of the
    // first being overwritten.
    sheet.SetDynamicVector(st, Vector4f(2, 2, 0.5f, 0.5f), kShaderPropertyKnownAbsent);
    const auto& extra = sheet.GetExtraProperties();
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0].kind, kShaderPropVector);
    EXPECT_EQ(extra[0].name, st);
    // The low bits hold the byte offset of the value: 16 comes right after the layout's one
    // vector, and the next entry follows at 32.
    EXPECT_EQ(extra[0].descriptor, 16u | 0x100000u);
    EXPECT_EQ(extra[1].descriptor, 32u | 0x100000u);
    EXPECT_EQ(sheet.GetExtraVector(0), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(sheet.GetExtraVector(1), Vector4f(2, 2, 0.5f, 0.5f));
    // The layout is untouched: one property, nothing pending.
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_FALSE(sheet.HasPendingEntries());

    // Looked up: a layout property gives its index and offset, an extra one offset and -1.
    EXPECT_EQ(sheet.AddProperty(v, kShaderPropVector, 16, kShaderPropertyNoFlags), int64_t(0));
    // The offset is in the high 32 bits and the index in the low ones, where -1 reads as
    // 0xFFFFFFFF. Of the two entries with this name, the first, at 16, is found.
    EXPECT_EQ(sheet.AddProperty(st, kShaderPropVector, 16, kShaderPropertyNoFlags), int64_t((uint64_t(16) << 32) | 0xFFFFFFFFu));
    // No float has this name, so a third entry is added at 48, after the two extra vectors.
    EXPECT_EQ(sheet.AddProperty(st, kShaderPropFloat, 4, kShaderPropertyColor), int64_t((uint64_t(48) << 32) | 0xFFFFFFFFu));
    EXPECT_EQ(sheet.GetExtraProperties()[2].descriptor, 48u | 0x100000u | 0x40000000u);
    // Without the known-absent flag the layout property is found and its value replaced in place.
    sheet.SetDynamicVector(v, Vector4f(5, 6, 7, 8), kShaderPropertyNoFlags);
    EXPECT_EQ(sheet.GetVector(0), Vector4f(5, 6, 7, 8));
}

// At namespace scope because the query lambda captures nothing and still has to see each change
// the loop makes.
ColorSpace g_TestColorSpace = kGammaColorSpace;

TEST_F(DynamicPropertySheetTest, ColoursAreStoredLinearOnlyInALinearProject)
{
    SetActiveColorSpaceQuery([] { return g_TestColorSpace; });
    const FastPropertyName c = Name("_C");
    for (const ColorSpace space : {kGammaColorSpace, kLinearColorSpace})
    {
        g_TestColorSpace = space;
        DynamicPropertySheet colours(kMemTempAlloc);
        colours.SetDynamicVector(c, Vector4f(0.5f, 0.04045f, 2.0f, 0.5f), kShaderPropertyColor | kShaderPropertyKnownAbsent);
        colours.SetDynamicVector(c, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), kShaderPropertyKnownAbsent);
        const Vector4f color = colours.GetExtraVector(0);
        if (space == kLinearColorSpace)
        {
            // 0.5 follows the sRGB curve, and 0.04045 lies on its linear part, 0.04045 / 12.92.
            // Above 1 the result is not clamped: 4.594794 is 2 to the power 2.2.
            EXPECT_NEAR(color.x, 0.2140411f, 1e-6f);
            EXPECT_NEAR(color.y, 0.0031308f, 1e-7f);
            EXPECT_NEAR(color.z, 4.594794f, 1e-5f);
        }
        else
            EXPECT_EQ(color, Vector4f(0.5f, 0.04045f, 2.0f, 0.5f));
        // Alpha is never converted, in either space.
        EXPECT_EQ(color.w, 0.5f);
        EXPECT_TRUE(IsShaderPropertyColor(colours.GetExtraProperties()[0].descriptor));
        // Not a colour: as given in either space.
        EXPECT_EQ(colours.GetExtraVector(1), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    }
    // The query is global, so it is removed before other tests run.
    SetActiveColorSpaceQuery(nullptr);
}
}
