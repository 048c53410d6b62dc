/*
 * Checks where a shader property's value is read from and how the built-in time vectors are
 * computed. A lookup takes a name through up to two property sheets, or straight to the device's
 * built-in values when the name is a built-in one, and returns a reference holding the source, the
 * position and a pointer to the value. A miss still points at a default value, so callers can read
 * through it. The time tests feed a clock through a process-wide query and read the results back
 * from a null device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/ShaderClock.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace
{
class PropertyLookupTest : public testing::Test
{
protected:
    static FastPropertyName Name(const char* text) { return MakePropertyName(text); }
    // Reads without a null check, which holds because a failed lookup points at a default.
    static float FloatOf(const PropertyValueRef& ref) { return *static_cast<const float*>(ref.value); }

    // Declared first, so the name registry is set up before the sheets and outlives them.
    PropertyNameRegistryScope registry;
    BuiltinShaderParams builtins;
    ShaderPropertySheet material{kMemShader};
    ShaderPropertySheet globals{kMemShader};
};

TEST_F(PropertyLookupTest, ValuesComeFromTheFirstSheetThenTheSecondThenTheDefault)
{
    material.SetFloat(Name("_Both"), 1.0f);
    globals.SetFloat(Name("_Both"), 2.0f);
    globals.SetFloat(Name("_Global"), 3.0f);
    const PropertyValueRef both = FindFloatProperty(&material, &globals, Name("_Both"), &builtins);
    EXPECT_EQ(both.source, kPropertySourceFirstSheet);
    EXPECT_EQ(FloatOf(both), 1.0f);
    // The position is the index inside the sheet that supplied the value; a miss gives -1.
    EXPECT_EQ(both.position, 0);
    const PropertyValueRef global = FindFloatProperty(&material, &globals, Name("_Global"), &builtins);
    EXPECT_EQ(global.source, kPropertySourceSecondSheet);
    EXPECT_EQ(FloatOf(global), 3.0f);
    const PropertyValueRef missing = FindFloatProperty(&material, &globals, Name("_Missing"), &builtins);
    EXPECT_EQ(missing.source, kPropertySourceNotFound);
    EXPECT_EQ(FloatOf(missing), 0.0f);
    EXPECT_EQ(missing.position, -1);
    // An empty name is reported apart from a name that was looked up and not found.
    EXPECT_EQ(FindFloatProperty(&material, &globals, FastPropertyName(), &builtins).source, kPropertySourceNoName);

    // Either sheet may be null and is then skipped. The default depends on the kind: identity for
    // a matrix, zero for floats and vectors.
    const PropertyValueRef matrix = FindMatrixProperty(&material, nullptr, Name("_Nowhere"), &builtins);
    EXPECT_EQ(matrix.source, kPropertySourceNotFound);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(matrix.value, &identity, sizeof(identity)), 0);
    const PropertyValueRef vector = FindVectorProperty(nullptr, nullptr, Name("_Nowhere"), &builtins);
    EXPECT_EQ(*static_cast<const Vector4f*>(vector.value), Vector4f(0, 0, 0, 0));
}

TEST_F(PropertyLookupTest, BuiltinNamesReadTheDeviceValuesWithTheirArraySize)
{
    const FastPropertyName time = Name("_Time");
    ASSERT_TRUE(time.IsBuiltinVector());
    builtins.vectors[time.BuiltinPosition()] = Vector4f(1, 2, 3, 4);
    // A sheet value of a built-in name is never read.
    material.SetVector(time, Vector4f(9, 9, 9, 9));
    const PropertyValueRef found = FindVectorProperty(&material, &globals, time, &builtins);
    EXPECT_EQ(found.source, kPropertySourceBuiltin);
    // For a built-in the position indexes the device's vector table, not a sheet.
    EXPECT_EQ(found.position, time.BuiltinPosition());
    EXPECT_EQ(found.arraySize, 1);
    EXPECT_EQ(*static_cast<const Vector4f*>(found.value), Vector4f(1, 2, 3, 4));
}

TEST_F(PropertyLookupTest, ABufferHoldingZeroFallsThroughToTheSecondSheet)
{
    // A buffer handle of 0 counts as unset, so the entry in the first sheet does not hide the 7 in
    // the second. With 0 in both, the result is the same as for a missing name.
    material.SetBuffer(Name("_Data"), 0);
    globals.SetBuffer(Name("_Data"), 7);
    const PropertyValueRef found = FindBufferProperty(&material, &globals, Name("_Data"));
    EXPECT_EQ(found.source, kPropertySourceSecondSheet);
    EXPECT_EQ(*static_cast<const uint32_t*>(found.value), 7u);
    globals.SetBuffer(Name("_Data"), 0);
    const PropertyValueRef none = FindBufferProperty(&material, &globals, Name("_Data"));
    EXPECT_EQ(none.source, kPropertySourceNotFound);
    EXPECT_EQ(*static_cast<const uint32_t*>(none.value), 0u);
}

class TimeParamsTest : public testing::Test
{
protected:
    void SetUp() override { InitBuiltinParamNames(); }
    Vector4f Vector(const char* name)
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return device.GetBuiltinParams().vectors[index];
    }
    // Static because the clock query is a lambda without captures and can reach only static data.
    static inline ShaderClock s_Clock{};
    NullGfxDevice device;
};

TEST_F(TimeParamsTest, TimeVectorsFollowTheGivenTimeOrTheClock)
{
    SetShaderClockQuery([](ShaderClock& out) {
        out = s_Clock;
        return true;
    });
    // The fields are the current time, the last frame's delta and the smoothed delta.
    s_Clock = ShaderClock{4.0f, 0.0f, 1.0f};
    // A time that is not negative replaces the clock's 4. The vector holds t/20, t, 2t and 3t, so
    // 10 gives 0.5, 10, 20 and 30. The last time equals it because the delta is 0.
    SetTimeShaderParams(10.0f, device);
    EXPECT_EQ(Vector("_Time"), Vector4f(0.5f, 10.0f, 20.0f, 30.0f));
    EXPECT_EQ(Vector("_LastTime"), Vector4f(0.5f, 10.0f, 20.0f, 30.0f));
    EXPECT_FLOAT_EQ(Vector("_SinTime").w, std::sin(10.0f));
    EXPECT_FLOAT_EQ(Vector("_CosTime").x, std::cos(10.0f / 8.0f));
    // The second component is 2t wrapped at pi: 20 less six times pi is about 1.15.
    EXPECT_FLOAT_EQ(Vector("_PiTime").y, std::fmod(20.0f, 3.1415927f));
    // The deltas are limited to 0.005 .. 0.2.
    const Vector4f delta = Vector("orvan_DeltaTime");
    // x and z are the limited delta and smoothed delta, y and w their reciprocals. A delta of 0 is
    // raised to 0.005, so y is 200 and not a division by zero; a smoothed delta of 1 is lowered to
    // 0.2, so w is 5.
    EXPECT_FLOAT_EQ(delta.x, 0.005f);
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.2f);
    EXPECT_FLOAT_EQ(delta.w, 5.0f);
    EXPECT_EQ(device.GetBuiltinParams().changed, 1);

    s_Clock = ShaderClock{20.0f, 1.0f, 0.1f};
    // A negative time means the clock's own time, here 20.
    SetTimeShaderParams(-1.0f, device);
    EXPECT_EQ(Vector("_Time"), Vector4f(1.0f, 20.0f, 40.0f, 60.0f));
    // The last time subtracts the unlimited delta: 20 - 1 = 19, although the delta vector below
    // shows 0.2.
    EXPECT_EQ(Vector("_LastTime"), Vector4f(0.95f, 19.0f, 38.0f, 57.0f));
    EXPECT_FLOAT_EQ(Vector("orvan_DeltaTime").x, 0.2f);
    EXPECT_FLOAT_EQ(Vector("orvan_DeltaTime").z, 0.1f);
    // The query is process-wide, so it is removed before later tests run.
    SetShaderClockQuery(nullptr);
}
}
