// The billboard values a camera sets before it draws: the normal, tangent and angle for cameras
// looking along each axis (straight down included), the face-camera keyword, and the save and
// restore around a render.
#include "Runtime/Graphics/BillboardCameraParameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"

namespace
{
// A camera matrix whose first row is `right` and third row `forward`.
Matrix4x4f CameraMatrix(const Vector3f& right, const Vector3f& forward)
{
    Matrix4x4f m;
    m.SetIdentity();
    // The components are read as three consecutive floats starting at x. The middle row is zeroed
    // and the fourth column keeps its identity values, so the expected results have to come out
    // without a usable up axis in the matrix.
    for (int c = 0; c < 3; ++c)
    {
        m.Get(0, c) = (&right.x)[c];
        m.Get(1, c) = 0.0f;
        m.Get(2, c) = (&forward.x)[c];
    }
    return m;
}

// A name that is not found fails the test and yields a zero vector, so the slot of -1 is never
// used as an index.
Vector4f Builtin(const BuiltinShaderParams& params, const char* name)
{
    int32_t slot = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &slot)) << name;
    return slot >= 0 ? params.vectors[slot] : Vector4f(0, 0, 0, 0);
}

void ExpectNear(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

// GoogleTest builds a new fixture for each test, so keywords and built-in values set in one test
// do not reach the next.
class BillboardTest : public testing::Test
{
protected:
    void SetUp() override { InitBuiltinParamNames(); }
    KestrandModuleScope module;
    ShaderKeywordSet keywords{};
    BuiltinShaderParams builtins;
};

// In every row the tangent is world up crossed with the normal, and the angle is atan2(tangent.z,
// tangent.x) brought into the range from 0 to two pi. Looking along -z, the tangent (0, 0, -1)
// gives minus half pi, which becomes 3 * halfPi. The first three rows negate the right axis to get
// the normal; the last keeps its sign.
TEST_F(BillboardTest, NormalTangentAndAngleFaceTheCameraForEachViewDirection)
{
    struct Case
    {
        const char* name;
        Vector3f right, forward;
        Vector3f normal, tangent;
        float angle;
    };
    const float halfPi = 1.5707964f;
    const Case cases[] = {
        {"along z", Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), halfPi},
        {"along x", Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0.0f},
        {"along -z", Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 0, -1), 3.0f * halfPi},
        // Straight down: the right axis is the normal, and the tangent is still a unit vector.
        {"straight down", Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1), 3.0f * halfPi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3f position(1, 2, 3);
        const float angle = ComputeBillboardCameraParameters(keywords, builtins, false, CameraMatrix(c.right, c.forward), position);
        EXPECT_NEAR(angle, c.angle, 1e-5f);
        // The tolerance above would let a tiny negative angle pass in the "along x" row, where 0
        // is expected, so the lower bound is checked on its own.
        EXPECT_GE(angle, 0.0f);
        ExpectNear(Builtin(builtins, "orvan_BillboardNormal"), Vector4f(c.normal.x, c.normal.y, c.normal.z, 0), "normal");
        ExpectNear(Builtin(builtins, "orvan_BillboardTangent"), Vector4f(c.tangent.x, c.tangent.y, c.tangent.z, 0), "tangent");
        // The camera position fills x, y and z, and w carries the same angle that the function
        // returned.
        ExpectNear(Builtin(builtins, "orvan_BillboardCameraParams"), Vector4f(1, 2, 3, c.angle), "camera params");
    }
}

TEST_F(BillboardTest, ARenderPutsBackTheValuesAndTheKeywordItFound)
{
    int32_t normal = -1;
    ASSERT_TRUE(FindBuiltinVector("orvan_BillboardNormal", &normal));
    builtins.vectors[normal] = Vector4f(7, 8, 9, 1);

    // Begin and end alone change nothing.
    BillboardState untouched;
    BeginBillboardState(untouched, keywords, builtins);
    // The keyword is the engine's own.
    EXPECT_EQ(GetShaderKeywordType("BILLBOARD_FACE_CAMERA_POS"), kShaderKeywordEngineFeature);
    const uint32_t keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    builtins.vectors[normal] = Vector4f(5, 5, 5, 5);
    EndBillboardState(untouched);
    // The 5 written between begin and end survives, so the end call restores only when
    // SetBillboardCameraParameters ran in between.
    EXPECT_EQ(builtins.vectors[normal].x, 5.0f);
    builtins.vectors[normal] = Vector4f(7, 8, 9, 1);

    BillboardState state;
    BeginBillboardState(state, keywords, builtins);
    // Only the state is passed here, yet the keyword set and built-ins change. The state therefore
    // refers to the objects given to BeginBillboardState, which has to come first, and those
    // objects must outlive it.
    SetBillboardCameraParameters(state, true, CameraMatrix(Vector3f(1, 0, 0), Vector3f(0, 0, 1)), Vector3f(0, 0, 0));
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_EQ(builtins.vectors[normal].x, -1.0f);
    EndBillboardState(state);
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    ExpectNear(builtins.vectors[normal], Vector4f(7, 8, 9, 1), "restored normal");
}

TEST(BillboardVertexFormat, PositionAndBothTextureCoordinatesTheFirstWithFourComponents)
{
    const StaticVertexFormat& format = GetBillboardVertexFormat();
    ASSERT_TRUE(format.hasLayout);
    EXPECT_EQ(format.layout.channels[kShaderChannelVertex].dimension, 3);
    EXPECT_EQ(format.layout.channels[kShaderChannelTexCoord0].dimension, 4);
    EXPECT_EQ(format.layout.channels[kShaderChannelTexCoord0 + 1].dimension, 2);
    // The second texture coordinate starts after three position floats (12 bytes) and four floats
    // of the first coordinate (16 bytes), at byte 28. A dimension of 0, as for the normal, marks a
    // channel that is absent.
    EXPECT_EQ(format.layout.channels[kShaderChannelTexCoord0 + 1].offset, 12 + 16);
    EXPECT_EQ(format.layout.channels[kShaderChannelNormal].dimension, 0);
}
}
