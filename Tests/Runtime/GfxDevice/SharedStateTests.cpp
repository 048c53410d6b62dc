/*
 * Checks the state that device back ends share: transforms, built-in shader parameters, depth
 * bias, stereo eye choice and the flipping of rectangles. A loaded projection is kept as given and
 * also converted to the clip conventions in the global capability flags, and the built-in matrices
 * and cached products derive from these. The order of loads matters, since loading a view resets
 * the world matrix. Tests that depend on the clip conventions set the flags through a scope
 * object, which puts them back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// Restores the two clip-convention capability flags the tests change.
struct ClipConventionScope
{
    // The initialisers save the old flags before the body overwrites them.
    ClipConventionScope(bool glClip, bool reversedZ)
        : savedGl(GetGraphicsCaps().glConventions), savedReversed(GetGraphicsCaps().usesReversedZ)
    {
        GetGraphicsCaps().glConventions = glClip;
        GetGraphicsCaps().usesReversedZ = reversedZ;
    }
    ~ClipConventionScope()
    {
        GetGraphicsCaps().glConventions = savedGl;
        GetGraphicsCaps().usesReversedZ = savedReversed;
    }
    bool savedGl;
    bool savedReversed;
};

// A GL projection with near 1 and far 3: z = -1 maps to clip (-1, w 1), z = -3 to (3, w 3).
Matrix4x4f NearOneFarThreeProjection()
{
    // Elements are stored by column, so row 1 is elements 1, 5, 9 and 13. Depth comes from
    // elements 10 and 14: z = -1 gives 2 - 3 = -1, and z = -3 gives 6 - 3 = 3. Element 11 makes w
    // equal to -z.
    Matrix4x4f m;
    m.SetZero();
    m[0] = 1.0f;
    m[5] = 2.0f;
    m[9] = 0.25f; // an off-centre term, to see that row 1 of column 2 is flipped by the conversion only
    m[10] = -2.0f;
    m[11] = -1.0f;
    m[13] = 0.5f;
    m[14] = -3.0f;
    return m;
}

// Depth after the perspective divide for a point on the view axis. With x and y at 0, only columns
// 2 and 3 of the matrix count.
float DepthAt(const Matrix4x4f& m, float z)
{
    const Vector4f clip = m.MultiplyVector4(Vector4f(0.0f, 0.0f, z, 1.0f));
    return clip.z / clip.w;
}

// One combination of clip settings with the depths expected at the near and far planes. The last
// field is 1 or -1, the factor expected on row 1 of the converted matrix.
struct ClipCase
{
    bool glClip;
    bool reversedZ;
    bool flipY;
    float nearDepth;
    float farDepth;
    float rowOneSign;
};

TEST(GfxDeviceTransformTest, ProjectionConversionGivesTheClipConventionsOfEachApi)
{
    // The GL depth d runs from -1 to 1. Reversing alone gives -d, a 0..1 range gives (d + 1) / 2,
    // and both together give (1 - d) / 2, so the near plane at d = -1 becomes 1, 0 and 1 in turn.
    const ClipCase cases[] = {
        {true, false, false, -1.0f, 1.0f, 1.0f},
        {true, false, true, -1.0f, 1.0f, 1.0f}, // flip is ignored with -1..1 clip depth
        {true, true, false, 1.0f, -1.0f, 1.0f},
        {false, false, false, 0.0f, 1.0f, 1.0f},
        {false, false, true, 0.0f, 1.0f, -1.0f},
        {false, true, false, 1.0f, 0.0f, 1.0f},
        {false, true, true, 1.0f, 0.0f, -1.0f},
    };
    for (const ClipCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gl " << c.glClip << " reversed " << c.reversedZ << " flip " << c.flipY);
        // The scope comes before the device, so the device is created, used and destroyed while
        // the flags are set.
        ClipConventionScope scope(c.glClip, c.reversedZ);
        NullGfxDevice device;
        const Matrix4x4f projection = NearOneFarThreeProjection();
        Matrix4x4f converted = projection;
        device.ConvertProjectionForApi(converted, c.glClip, c.flipY);
        EXPECT_FLOAT_EQ(DepthAt(converted, -1.0f), c.nearDepth);
        EXPECT_FLOAT_EQ(DepthAt(converted, -3.0f), c.farDepth);
        // Rows 0 and 3 must stay untouched and row 1 may only change sign. Row 2 is left out here
        // because the two depth checks above cover it.
        for (int element : {1, 5, 9, 13})
            EXPECT_EQ(converted[element], c.rowOneSign * projection[element]) << element;
        for (int element : {0, 3, 4, 7, 8, 11, 12, 15})
            EXPECT_EQ(converted[element], projection[element]) << element;

        // The device's own projection goes through the same conversion with its flip flag.
        device.LoadProjectionMatrix(projection);
        Matrix4x4f expected = projection;
        device.ConvertProjectionForApi(expected, c.glClip, false);
        // The device keeps two matrices: the converted one for rendering and, as the next check
        // shows, the loaded one unchanged.
        EXPECT_EQ(std::memcmp(&device.QueryDeviceProjectionMatrix(), &expected, sizeof(expected)), 0);
        EXPECT_EQ(std::memcmp(&device.QueryProjectionMatrix(), &projection, sizeof(projection)), 0);
    }
}

TEST(GfxDeviceTransformTest, FlipProjectionNegatesOnlyElementsFiveAndThirteenOnce)
{
    ClipConventionScope scope(false, false);
    NullGfxDevice device;
    device.LoadProjectionMatrix(NearOneFarThreeProjection());
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.LoadViewMatrix(view);
    // Copied by value, so the flips below cannot change the matrix they are compared with.
    const Matrix4x4f before = device.QueryDeviceProjectionMatrix();
    // Clears what the loads above have marked, so the mask read later shows only what the flip
    // changed.
    device.ClearBuiltinMatrixChangeMask();

    device.SetFlipProjectionY(true);
    // Setting the same state again must do nothing; a second negation would undo the first.
    device.SetFlipProjectionY(true);
    const Matrix4x4f& flipped = device.QueryDeviceProjectionMatrix();
    // Element 9 keeps its sign here, although it also belongs to row 1 and the full conversion
    // with flip negates it.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(flipped[i], (i == 5 || i == 13) ? -before[i] : before[i]) << i;
    EXPECT_EQ(device.GetBuiltinMatrixChangeMask(), 2u);
    EXPECT_EQ(device.GetBuiltinParams().vectors[BuiltinShaderParams::kVectorProjectionSign].x, -1.0f);
    // The flip must also refresh the combined matrix, which is the device projection times the
    // view, in that order.
    Matrix4x4f viewProjection = flipped;
    viewProjection.MultiplyInPlace(view);
    EXPECT_EQ(std::memcmp(&device.GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixViewProjection], &viewProjection, sizeof(viewProjection)), 0);

    device.SetFlipProjectionY(false);
    // Negating a float twice gives back the same bits, so a byte comparison is exact enough.
    EXPECT_EQ(std::memcmp(&device.QueryDeviceProjectionMatrix(), &before, sizeof(before)), 0);
    EXPECT_EQ(device.GetBuiltinParams().vectors[BuiltinShaderParams::kVectorProjectionSign].x, 1.0f);
}

TEST(GfxDeviceTransformTest, ProjectionAloneLeavesTheViewProjectionAndViewResetsTheWorld)
{
    ClipConventionScope scope(true, false);
    NullGfxDevice device;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4.0f, 0.0f, 0.0f));
    // Loaded before the view to show that it is lost: LoadViewMatrix sets the world back to
    // identity. Callers that need both must load the view first.
    device.LoadWorldMatrix(world);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    device.LoadViewMatrix(view);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(&device.QueryWorldMatrix(), &identity, sizeof(identity)), 0);

    const Matrix4x4f previous = device.GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixViewProjection];
    // Loading a projection does not refresh the combined matrix, so it keeps its old value here.
    device.LoadProjectionMatrix(NearOneFarThreeProjection());
    EXPECT_EQ(std::memcmp(&device.GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixViewProjection], &previous, sizeof(previous)), 0);
}

TEST(GfxDeviceSharedStateTest, TakeStateFromCopiesTransformsAndSharedScalars)
{
    ClipConventionScope scope(true, false);
    NullGfxDevice source;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 1.0f, -5.0f));
    source.LoadProjectionMatrix(NearOneFarThreeProjection());
    source.LoadViewMatrix(view);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    // The world is loaded after the view, which would otherwise reset it.
    source.LoadWorldMatrix(world);
    // The result is not used; the call makes the source compute its world-view product before the
    // state is taken.
    source.QueryWorldViewMatrix();
    source.SetFlipProjectionY(true);
    source.SetDepthBiasOffset(1.5f, 2.5f);
    source.SelectStereoEye(1);
    // Single slots inside the arrays get distinct values, so a copy that missed them would show up
    // below.
    source.GetBuiltinParams().vectors[7] = Vector4f(1.0f, 2.0f, 3.0f, 4.0f);
    source.GetBuiltinParams().texEnvs[3][1] = 42u;

    NullGfxDevice target;
    target.TakeStateFrom(source);

    EXPECT_EQ(std::memcmp(target.GetBuiltinParams().vectors, source.GetBuiltinParams().vectors, sizeof(source.GetBuiltinParams().vectors)), 0);
    EXPECT_EQ(std::memcmp(target.GetBuiltinParams().matrices, source.GetBuiltinParams().matrices, sizeof(source.GetBuiltinParams().matrices)), 0);
    EXPECT_EQ(target.GetBuiltinParams().texEnvs[3][1], 42u);
    EXPECT_EQ(std::memcmp(&target.QueryWorldMatrix(), &world, sizeof(world)), 0);
    EXPECT_EQ(std::memcmp(&target.QueryProjectionMatrix(), &source.QueryProjectionMatrix(), sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(std::memcmp(&target.QueryWorldViewMatrix(), &source.QueryWorldViewMatrix(), sizeof(Matrix4x4f)), 0);
    EXPECT_TRUE(target.IsProjectionFlipped());
    float bias = 0.0f;
    float slope = 0.0f;
    target.QueryDepthBiasOffset(bias, slope);
    EXPECT_EQ(bias, 1.5f);
    EXPECT_EQ(slope, 2.5f);
    EXPECT_EQ(target.QuerySelectedStereoEye(), 1);

    // The record is a copy: later changes to the source do not reach the target.
    source.SetFlipProjectionY(false);
    EXPECT_TRUE(target.IsProjectionFlipped());
}

TEST(GfxDeviceSharedStateTest, WorldViewIsComputedOnceUntilTheWorldChanges)
{
    NullGfxDevice device;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    device.LoadViewMatrix(view);
    const Matrix4x4f& first = device.QueryWorldViewMatrix();
    // Element 14 is the z translation. No world was loaded, so the product is just the view.
    EXPECT_EQ(first[14], -5.0f);
    // Changing the view built-in behind the cache's back shows whether the product is recomputed.
    device.GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixView][14] = 7.0f;
    // Still -5: the product is cached, and a direct write to the built-in view does not invalidate
    // it.
    EXPECT_EQ(device.QueryWorldViewMatrix()[14], -5.0f);
    Matrix4x4f world;
    world.SetIdentity();
    // Loading a world matrix drops the cached product even though this one is identity, so the
    // next query picks up the 7 written above.
    device.LoadWorldMatrix(world);
    EXPECT_EQ(device.QueryWorldViewMatrix()[14], 7.0f);
}

TEST(GfxDeviceSharedStateTest, StereoEyeSelectionFollowsTheMaskOnlyInModeOne)
{
    NullGfxDevice device;
    // Before a stereo mode is set the mask is not consulted, so both eyes count as selected even
    // with mask 0.
    for (int eye : {0, 1})
        for (uint32_t mask : {0u, 1u, 2u, 3u})
            EXPECT_TRUE(device.IsStereoEyeSelected(eye, mask, false));
    // In mode 1, bit 0 of the mask stands for eye 0 and bit 1 for eye 1. With the last argument
    // true, mask 1 selects eye 1 instead of eye 0.
    device.SwitchStereoMode(1);
    EXPECT_TRUE(device.IsStereoEyeSelected(0, 1u, false));
    EXPECT_FALSE(device.IsStereoEyeSelected(1, 1u, false));
    EXPECT_TRUE(device.IsStereoEyeSelected(1, 1u, true));
    EXPECT_FALSE(device.IsStereoEyeSelected(0, 1u, true));
    EXPECT_TRUE(device.IsStereoEyeSelected(1, 2u, false));
}

TEST(GfxDeviceSharedStateTest, FlipRectConvertsRowsOfBackBufferAndTopDownSurfacesOnly)
{
    NullGfxDevice device;
    RenderSurfaceBase backBuffer = {};
    backBuffer.height = 100;
    backBuffer.backBuffer = 1;
    RenderSurfaceBase topDown = {};
    topDown.height = 100;
    // This surface is not a back buffer; the flag alone is enough to have its rows flipped.
    topDown.flags = kSurfaceCreateTopDown;
    RenderSurfaceBase plain = {};
    plain.height = 100;

    struct Case
    {
        const RenderSurfaceBase* surface;
        RectInt in;
        RectInt out;
    };
    // The new y is height - (y + rect height): 100 - (10 + 30) = 60. For y = 90 it would be -20,
    // so y becomes 0 and the rect height shrinks by 20 to 10. x and width never change, and a null
    // surface leaves the rectangle as it is.
    const Case cases[] = {
        {&backBuffer, {0, 10, 50, 30}, {0, 60, 50, 30}},
        {&topDown, {5, 10, 50, 30}, {5, 60, 50, 30}},
        {&backBuffer, {0, 90, 50, 30}, {0, 0, 50, 10}},   // reaches above the top: clipped at 0
        {&plain, {0, 10, 50, 30}, {0, 10, 50, 30}},
        {nullptr, {0, 10, 50, 30}, {0, 10, 50, 30}},
    };
    for (const Case& c : cases)
    {
        RectInt rect = c.in;
        device.FlipRectForSurface(c.surface, rect);
        EXPECT_EQ(rect, c.out) << c.in.x << "," << c.in.y << "," << c.in.width << "," << c.in.height;
    }
}
}
