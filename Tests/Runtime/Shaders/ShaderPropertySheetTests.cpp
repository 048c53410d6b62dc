/*
 * Covers the property sheet, a compact store of named shader values. Names and descriptors are
 * kept sorted into sections by kind, while the values are appended to one byte block that
 * descriptors address by offset. Setters convert colours to linear on the way in and getters
 * convert them back, depending on a process-wide colour space query. A sheet can be hashed,
 * flattened into a single block, adopted from such a block without copying, and copied; the hashes
 * have to be computed before flattening, because the stored ones are written out.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace
{
class ShaderPropertySheetTest : public testing::Test
{
protected:
    // The colour space query is process-wide, so it is cleared even if a test fails halfway.
    ~ShaderPropertySheetTest() override { SetActiveColorSpaceQuery(nullptr); }

    static FastPropertyName Name(const char* text) { return MakePropertyName(text); }
    static void UseLinear() { SetActiveColorSpaceQuery([] { return kLinearColorSpace; }); }
    static void UseGamma() { SetActiveColorSpaceQuery([] { return kGammaColorSpace; }); }
    // Reads the raw stored bytes, without the conversion that GetVector and GetFloat apply to
    // colours.
    static Vector4f StoredVector(const ShaderPropertySheet& sheet, int position) { return StoredPropertyValue<Vector4f>(sheet, position); }
    static float StoredFloat(const ShaderPropertySheet& sheet, int position) { return StoredPropertyValue<float>(sheet, position); }

    PropertyNameRegistryScope registry;
    ShaderPropertySheet sheet{kMemShader};
};

TEST_F(ShaderPropertySheetTest, PropertiesAreKeptInSectionsByKindAndOffsetsNeverMove)
{
    const FastPropertyName a = Name("_A"), b = Name("_B"), m = Name("_M"), buf = Name("_Buf"), f = Name("_F");
    sheet.SetVector(a, Vector4f(1, 2, 3, 4));
    sheet.SetBuffer(buf, 77);
    sheet.SetVector(b, Vector4f(5, 6, 7, 8));
    Matrix4x4f identity;
    sheet.SetMatrix(m, identity.SetIdentity());
    // Taken before the float is added, to show afterwards that the position changes but the offset
    // does not. The values so far are a at 0, buf at 16, b at 20 and m at 36.
    const uint32_t offsetOfB = GetShaderPropertyOffset(sheet.GetDescriptor(sheet.FindProperty(b, kShaderPropVector)));

    sheet.SetFloat(f, 0.5f);
    // Entry i is where section i starts and the last entry is the total: one float, two vectors,
    // one matrix, an empty section, one buffer.
    const int32_t expectedStarts[] = {0, 1, 3, 4, 4, 5};
    EXPECT_EQ(std::vector<int32_t>(sheet.GetSectionStarts(), sheet.GetSectionStarts() + 6),
        std::vector<int32_t>(std::begin(expectedStarts), std::end(expectedStarts)));
    const std::vector<FastPropertyName> expectedNames = {f, a, b, m, buf};
    EXPECT_EQ(std::vector<FastPropertyName>(sheet.GetNames(), sheet.GetNames() + 5), expectedNames);

    // Adding the float put a name in front of every other section, so b moved from position 1 to
    // 2. Its value stayed at offset 20, because the float's value went to the end, at offset 100.
    const int positionOfB = sheet.FindProperty(b, kShaderPropVector);
    EXPECT_EQ(positionOfB, 2);
    EXPECT_EQ(GetShaderPropertyOffset(sheet.GetDescriptor(positionOfB)), offsetOfB);
    EXPECT_EQ(StoredVector(sheet, positionOfB), Vector4f(5, 6, 7, 8));
    EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(positionOfB)), 1);
    uint32_t handle = 0;
    std::memcpy(&handle, sheet.GetValuePointer(sheet.FindProperty(buf, kShaderPropBuffer)), 4);
    EXPECT_EQ(handle, 77u);
    EXPECT_EQ(sheet.GetValueSize(), 16u + 4 + 16 + 64 + 4);

    // A lookup by kind searches that kind's section alone, so a vector is not found as a float.
    // HasProperty takes no kind.
    EXPECT_EQ(sheet.FindProperty(a, kShaderPropFloat), -1);
    EXPECT_EQ(sheet.FindProperty(Name("_Missing"), kShaderPropVector), -1);
    EXPECT_TRUE(sheet.HasProperty(m));
    EXPECT_FALSE(sheet.HasProperty(Name("_Missing")));
    EXPECT_EQ(PropertySheetFindBufferValueOffset(sheet, buf), 16);
    // The general offset lookup does not report buffers; they have their own function.
    EXPECT_EQ(PropertySheetFindValueOffset(sheet, buf), -1);
}

TEST_F(ShaderPropertySheetTest, SetterUpdatesTheExistingEntryUnlessToldTheNameIsAbsent)
{
    const FastPropertyName f = Name("_F");
    sheet.SetFloat(f, 1.0f);
    sheet.SetFloat(f, 2.0f);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(sheet.GetFloat(0), 2.0f);
    // The flag skips the search, so a wrong claim creates a second entry for the same name. The
    // later lookup returns the first one, at position 0, so the duplicate's value would stay
    // hidden.
    EXPECT_EQ(sheet.FindOrAddProperty(f, kShaderPropFloat, 1, kShaderPropertyKnownAbsent), 1);
    EXPECT_EQ(sheet.GetPropertyCount(), 2);
    EXPECT_EQ(sheet.FindProperty(f, kShaderPropFloat), 0);
}

TEST_F(ShaderPropertySheetTest, ColoursAreStoredLinearInLinearProjectsOnly)
{
    const FastPropertyName f = Name("_Intensity"), c = Name("_Color");
    UseLinear();
    sheet.SetFloat(f, 0.5f, kShaderPropertyColor);
    sheet.SetVector(c, Vector4f(0.5f, 1.0f, 2.0f, 0.5f), kShaderPropertyColor);
    // 0.5 becomes ((0.5 + 0.055) / 1.055) to the power 2.4, about 0.214. GetFloat undoes this, so
    // callers see what they set.
    EXPECT_NEAR(StoredFloat(sheet, 0), 0.214f, 0.001f);
    EXPECT_NEAR(sheet.GetFloat(0), 0.5f, 1e-5f);
    const Vector4f stored = StoredVector(sheet, 1);
    EXPECT_NEAR(stored.x, 0.214f, 0.001f);
    EXPECT_EQ(stored.y, 1.0f);
    // Components above 1 follow a plain power curve: 2 to the power 2.2 is about 4.595.
    EXPECT_NEAR(stored.z, 4.595f, 0.001f);
    EXPECT_EQ(stored.w, 0.5f) << "alpha is never converted";
    EXPECT_NEAR(sheet.GetVector(1).z, 2.0f, 1e-4f);
    EXPECT_TRUE(IsShaderPropertyColor(sheet.GetDescriptor(1)));

    // Once a colour, always a colour: a later set without the request still converts.
    sheet.SetFloat(f, 0.5f);
    EXPECT_NEAR(StoredFloat(sheet, 0), 0.214f, 0.001f);

    UseGamma();
    sheet.SetFloat(f, 0.5f);
    // The entry is still marked as a colour, but in a gamma project neither the setter nor the
    // getter converts.
    EXPECT_EQ(StoredFloat(sheet, 0), 0.5f);
    EXPECT_EQ(sheet.GetFloat(0), 0.5f);
}

TEST_F(ShaderPropertySheetTest, VectorComponentStartsFromTheStoredVectorOrTheDefault)
{
    UseLinear();
    const FastPropertyName v = Name("_V"), c = Name("_C"), d = Name("_D");
    sheet.SetVector(v, Vector4f(1, 2, 3, 4));
    sheet.SetVectorComponent(v, 2, 9.0f, Vector4f(0, 0, 0, 0));
    // The entry exists, so the default of zeros is ignored. It is not a colour, so the 9 is stored
    // as given even in a linear project.
    EXPECT_EQ(StoredVector(sheet, sheet.FindProperty(v, kShaderPropVector)), Vector4f(1, 2, 9, 4));

    // Absent colour: the default's r, g, b and the new component become linear.
    sheet.SetVectorComponent(c, 0, 0.5f, Vector4f(0.5f, 1.0f, 0.0f, 0.5f), kShaderPropertyColor);
    const Vector4f color = StoredVector(sheet, sheet.FindProperty(c, kShaderPropVector));
    EXPECT_NEAR(color.x, 0.214f, 0.001f);
    EXPECT_EQ(color.y, 1.0f);
    EXPECT_EQ(color.w, 0.5f);

    // The alpha component is never converted, nor is the default when alpha is set.
    sheet.SetVectorComponent(d, 3, 0.5f, Vector4f(0.5f, 0.5f, 0.5f, 1.0f), kShaderPropertyColor);
    // Components 0 to 2 keep the default's 0.5 as it is, where the colour above stored 0.214 for
    // the same number.
    EXPECT_EQ(StoredVector(sheet, sheet.FindProperty(d, kShaderPropVector)), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    // A stored colour converts the component without a new request.
    sheet.SetVectorComponent(c, 1, 0.5f, Vector4f(0, 0, 0, 0));
    EXPECT_NEAR(StoredVector(sheet, sheet.FindProperty(c, kShaderPropVector)).y, 0.214f, 0.001f);
}

TEST_F(ShaderPropertySheetTest, ArraysAreCappedWithAWarningEach)
{
    const FastPropertyName big = Name("_Big"), small = Name("_Small");
    std::vector<float> data(2000 * 4, 1.0f);
    {
        // Each capture lives in its own block, so the expected messages are those of one SetArray
        // call.
        orvan::test::LogCapture log;
        const int position = sheet.SetArray(big, kShaderPropVector, data.data(), 2000);
        EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(position)), 1023);
        EXPECT_EQ(sheet.GetValueSize(), 1023u * 16);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Property (_Big) exceeds maximum allowed array size (2000). Cap to (1023)."});
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    }
    // The first call fixes the property's size at 16 elements. Later calls cannot enlarge it,
    // since other values may follow it in the block.
    sheet.SetArray(small, kShaderPropVector, nullptr, 16);
    {
        orvan::test::LogCapture log;
        // 1023 elements are within the general limit, so the only warning is the one about the
        // previous size.
        const int position = sheet.SetArray(small, kShaderPropVector, data.data(), 1023);
        EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(position)), 16);
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Property (_Small) exceeds previous array size (1023 vs 16). Cap to previous size."});
        const float* values = static_cast<const float*>(sheet.GetValuePointer(position));
        EXPECT_EQ(values[16 * 4 - 1], 1.0f);
        // Nothing was written past the property's own 16 elements.
        EXPECT_EQ(sheet.GetValueSize(), 1023u * 16 + 16 * 16);
    }
    // An empty array and a texture array are both refused with -1 and add no entry, so the count
    // stays at 2.
    EXPECT_EQ(sheet.SetArray(Name("_None"), kShaderPropFloat, data.data(), 0), -1);
    EXPECT_EQ(sheet.SetArray(Name("_Textures"), kShaderPropTexture, nullptr, 4), -1);
    EXPECT_EQ(sheet.GetPropertyCount(), 2);

    // Null data zeroes the elements; arrays are never colour-converted.
    UseLinear();
    const int zeros = sheet.SetArray(Name("_Zeros"), kShaderPropFloat, nullptr, 3);
    const float* z = static_cast<const float*>(sheet.GetValuePointer(zeros));
    EXPECT_EQ(std::vector<float>(z, z + 3), std::vector<float>(3, 0.0f));
}

TEST_F(ShaderPropertySheetTest, ValuesPastTheDescriptorOffsetRangeAreRefused)
{
    // Sixteen full matrix arrays fill the 1 MiB that a descriptor's offset can address.
    std::vector<char> name(8);
    // One array takes 1023 * 64 = 65472 bytes, so sixteen end at 1047552, just under 1 MiB. The
    // seventeenth still starts inside the range and ends beyond it, which leaves no addressable
    // offset for the next value.
    for (int i = 0; i < 17; ++i)
    {
        std::snprintf(name.data(), name.size(), "_M%d", i);
        sheet.SetArray(Name(name.data()), kShaderPropMatrix, nullptr, 1023);
    }
    // Starts after the loop, so it records just the message for the late property.
    orvan::test::LogCapture log;
    const FastPropertyName late = Name("_Late");
    sheet.SetFloat(late, 1.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Shader property '_Late' does not fit: a property sheet holds at most 1 MiB of values"});
    EXPECT_EQ(sheet.FindProperty(late, kShaderPropFloat), -1);
    // The refused value must leave the existing descriptors intact, including their array sizes.
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        EXPECT_EQ(GetShaderPropertyArraySize(sheet.GetDescriptor(i)), 1023) << i;
}

TEST_F(ShaderPropertySheetTest, HashFollowsContentAndOrder)
{
    // Zero stands for an empty sheet, for both hashes.
    EXPECT_EQ(sheet.ComputeHash(), 0u);
    EXPECT_EQ(sheet.GetLayoutHash(), 0u);

    const FastPropertyName a = Name("_A"), b = Name("_B");
    ShaderPropertySheet same(kMemShader), otherValue(kMemShader), otherOrder(kMemShader);
    for (ShaderPropertySheet* s : {&sheet, &same, &otherValue})
    {
        s->SetFloat(a, 1.0f);
        s->SetVector(b, Vector4f(1, 2, 3, 4));
    }
    otherValue.SetFloat(a, 2.0f);
    // Here the vector's value lies at offset 0 and the float's at 16; in the other sheets the
    // float is at 0 and the vector at 4.
    otherOrder.SetVector(b, Vector4f(1, 2, 3, 4));
    otherOrder.SetFloat(a, 1.0f);

    const uint32_t hash = sheet.ComputeHash();
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(same.ComputeHash(), hash);
    EXPECT_NE(otherValue.ComputeHash(), hash);
    // The layout hash leaves the values out, so changing the float from 1 to 2 does not affect it.
    EXPECT_EQ(otherValue.GetLayoutHash(), sheet.GetLayoutHash());
    // Same layout after the sections sort it; the values sit at other offsets.
    EXPECT_NE(otherOrder.ComputeHash(), hash);
    // GetHash returns the result that ComputeHash stored.
    EXPECT_EQ(sheet.GetHash(), hash);
}

TEST_F(ShaderPropertySheetTest, FlattenedBlockIsAdoptedWithoutCopying)
{
    const FastPropertyName f = Name("_F"), v = Name("_V"), buf = Name("_Buf");
    sheet.SetFloat(f, 3.0f);
    sheet.SetVector(v, Vector4f(1, 2, 3, 4));
    sheet.SetBuffer(buf, 9);
    // Flatten writes the stored hashes, which the end of the block is checked against below.
    sheet.ComputeHash();

    // 32 bytes hold the six section starts and two hashes, 8 bytes per property hold its name and
    // descriptor, and 4 + 16 + 4 = 24 bytes hold the values: 80 in all.
    ASSERT_EQ(sheet.GetFlattenedSize(), 32u + 8 * 3 + 24);
    std::vector<uint32_t> block(sheet.GetFlattenedSize() / 4);
    sheet.Flatten(block.data());
    // Word 5 is the last section start, which equals the property count; the names follow from
    // word 6.
    EXPECT_EQ(block[5], 3u);
    EXPECT_EQ(block[6], static_cast<uint32_t>(f.index));
    EXPECT_EQ(block[block.size() - 2], sheet.GetHash());
    EXPECT_EQ(block[block.size() - 1], sheet.GetLayoutHash());

    ShaderPropertySheet view(kMemShader);
    ASSERT_TRUE(view.AdoptFlattened(block.data(), block.size() * 4));
    EXPECT_EQ(view.GetPropertyCount(), 3);
    // The view points into the block, so the block must stay alive and in place while the view
    // reads from it.
    EXPECT_EQ(static_cast<const void*>(view.GetNames()), static_cast<const void*>(block.data() + 6));
    EXPECT_EQ(view.GetFloat(view.FindProperty(f, kShaderPropFloat)), 3.0f);
    EXPECT_EQ(view.GetVector(view.FindProperty(v, kShaderPropVector)), Vector4f(1, 2, 3, 4));
    // The buffer's value follows the float's 4 bytes and the vector's 16.
    EXPECT_EQ(PropertySheetFindBufferValueOffset(view, buf), 20);
    EXPECT_EQ(view.GetHash(), sheet.GetHash());
    EXPECT_EQ(view.GetLayoutHash(), sheet.GetLayoutHash());

    // Changing the view afterwards never writes into the block.
    const std::vector<uint32_t> before = block;
    // Adding a property has to move the view to memory of its own. Clear(true) keeps capacity, and
    // the set after it checks that this capacity is not the adopted block.
    view.SetFloat(Name("_New"), 1.0f);
    view.Clear(true);
    view.SetFloat(f, 8.0f);
    EXPECT_EQ(block, before);
}

TEST_F(ShaderPropertySheetTest, MalformedFlattenedBlocksAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> block;
    };
    // Each block breaks one rule. The fixed fields need 32 bytes and the first case has 20. In the
    // last, four properties need 32 + 4 * 8 = 64 bytes but the block has 48.
    const Case cases[] = {
        {"shorter than the fixed fields", {0, 0, 0, 0, 0}},
        {"first start not zero", {1, 1, 1, 1, 1, 1, 0, 0}},
        {"starts out of order", {0, 2, 1, 2, 2, 2, 5, 6, 7, 8, 0, 0}},
        {"more names than bytes", {0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet view(kMemShader);
        EXPECT_FALSE(view.AdoptFlattened(c.block.data(), c.block.size() * 4)) << c.what;
        // A refused block leaves the sheet empty, not partly filled.
        EXPECT_EQ(view.GetPropertyCount(), 0) << c.what;
    }
}

TEST_F(ShaderPropertySheetTest, CopiesTakeEverythingButTheReferenceCount)
{
    const FastPropertyName c = Name("_Color");
    UseLinear();
    sheet.SetVector(c, Vector4f(0.5f, 0.5f, 0.5f, 1), kShaderPropertyColor);
    sheet.ComputeHash();
    // Raises the source's count so that a copied count would show; the copy must start at 1 under
    // its own memory label. The Release at the end balances this.
    sheet.Retain();

    ShaderPropertySheet copy(kMemTempAlloc, sheet);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy.GetMemoryLabel(), kMemTempAlloc);
    EXPECT_EQ(copy.GetHash(), sheet.GetHash());
    EXPECT_EQ(copy.GetFlag(), 1);
    // The colour mark is copied with the value: without it the getter would return the stored
    // 0.214 and not 0.5.
    EXPECT_NEAR(copy.GetVector(0).x, 0.5f, 1e-5f);

    ShaderPropertySheet target(kMemShader);
    target.SetFloat(Name("_Old"), 1.0f);
    // Replaces the content and does not merge, so _Old is gone and one property remains.
    target.CopyFrom(sheet);
    EXPECT_EQ(target.GetPropertyCount(), 1);
    EXPECT_EQ(target.ComputeHash(), sheet.GetHash());
    sheet.Release();
}

TEST_F(ShaderPropertySheetTest, ClearEmptiesAndReserveKeepsCapacity)
{
    sheet.ReserveProperties(8);
    sheet.ReserveValues(256);
    sheet.SetFloat(Name("_F"), 1.0f);
    sheet.ComputeHash();
    // Remembered to tell whether clearing keeps or frees the value memory.
    const void* values = sheet.GetValueData();

    sheet.Clear(true);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);
    // Clearing resets the stored hashes too, so an emptied sheet does not report those of its old
    // content.
    EXPECT_EQ(sheet.GetHash(), 0u);
    EXPECT_EQ(sheet.GetLayoutHash(), 0u);
    EXPECT_EQ(sheet.GetValueSize(), 0u);
    sheet.SetFloat(Name("_G"), 2.0f);
    // Same address as before: Clear(true) kept the memory and the new value reuses it from the
    // start.
    EXPECT_EQ(sheet.GetValueData(), values);

    // Passing false gives the memory back, and the data pointer becomes null.
    sheet.Clear(false);
    EXPECT_EQ(sheet.GetValueData(), nullptr);
    EXPECT_EQ(sheet.ComputeHash(), 0u);
}
}
