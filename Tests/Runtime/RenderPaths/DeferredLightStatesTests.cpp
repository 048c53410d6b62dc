/*
 * Pins down the fixed-function states and small formulas used to draw deferred lights and
 * reflection probes. A light is first classified by its type, bake class and the planes it
 * reaches, and the resulting shape then selects its stencil, raster and depth states. Probes go
 * through a similar choice, after being sorted. The functions under test are called directly with
 * plain values, so no device or scene is needed, and most expectations sit in tables whose text
 * names the failing row.
 */
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/RenderPaths/DeferredLightStates.h"
#include "Runtime/RenderPaths/DeferredReflectionRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reaching both planes gives a quad, the near plane alone gives inside, and the far plane alone
// gives neither. Marking needs a point or spot light that reaches no plane and has bake class 0.
// Type 3 gets none of the three, even at the near plane.
TEST(DeferredLightStates, QuadInsideAndMarkingFollowTheLightAndItsPlanes)
{
    const struct
    {
        const char* what;
        int32_t type, bake;
        bool nearPlane, farPlane;
        bool quad, inside, marking;
    } cases[] = {
        {"directional is always a quad", kLightDirectional, 0, false, false, true, false, false},
        {"point in the open is marked", kLightPoint, 0, false, false, false, false, true},
        {"baked class 1 is not marked", kLightPoint, 1, false, false, false, false, false},
        {"spot crossing the near plane", kLightSpot, 0, true, false, false, true, false},
        {"spot reaching the far plane only", kLightSpot, 0, false, true, false, false, false},
        {"point reaching both planes", kLightPoint, 0, true, true, true, false, false},
        {"area light", 3, 0, true, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        const DeferredLightShape s = ClassifyDeferredLight(c.type, c.bake, c.nearPlane, c.farPlane, 0);
        EXPECT_EQ(s.asQuad, c.quad) << c.what;
        EXPECT_EQ(s.inside, c.inside) << c.what;
        EXPECT_EQ(s.stencilMarking, c.marking) << c.what;
    }
}

// The read mask is built from 0x80, the excluded layer bits, 0x40 for bake class 1 and 0x10 for a
// marked light. The reference has the same bits except the layers, so a pixel carrying an excluded
// layer's bit fails the equal test. Example: marked with layer bits 0x1 gives mask 0x91 and
// reference 128 + 16 = 144.
TEST(DeferredLightStates, LightPassAndMarkingStatesFollowTheTable)
{
    const struct
    {
        const char* what;
        // The fields are in the order quad, inside, marking, excluded layer bits.
        DeferredLightShape shape;
        int32_t bake;
        uint8_t readMask, writeMask, compare, ops;
        uint32_t reference;
        int32_t cull;
        uint8_t depthFunc;
    } cases[] = {
        {"plain", {false, false, false, 0}, 0, 0x80, 0xFF, kFuncEqual, kStencilOpKeep, 128, kCullBack, kFuncLEqual},
        {"excluded layers", {false, false, false, 0x5}, 0, 0x85, 0xFF, kFuncEqual, kStencilOpKeep, 128, kCullBack, kFuncLEqual},
        {"bake class 1", {false, false, false, 0x2}, 1, 0xC2, 0xFF, kFuncEqual, kStencilOpKeep, 192, kCullBack, kFuncLEqual},
        {"marked", {false, false, true, 0x1}, 0, 0x91, 0x10, kFuncEqual, kStencilOpZero, 144, kCullBack, kFuncLEqual},
        {"inside", {false, true, false, 0}, 0, 0x80, 0xFF, kFuncEqual, kStencilOpKeep, 128, kCullFront, kFuncGreater},
    };
    for (const auto& c : cases)
    {
        const DeferredLightPassStates s = MakeDeferredLightPassStates(c.shape, c.bake);
        EXPECT_EQ(s.stencil.stencilEnable, 1) << c.what;
        EXPECT_EQ(s.stencil.readMask, c.readMask) << c.what;
        EXPECT_EQ(s.stencil.writeMask, c.writeMask) << c.what;
        EXPECT_EQ(s.stencil.stencilFuncFront, c.compare) << c.what;
        EXPECT_EQ(s.stencil.stencilFuncBack, c.compare) << c.what;
        EXPECT_EQ(s.stencil.stencilPassOpFront, c.ops) << c.what;
        EXPECT_EQ(s.stencil.stencilZFailOpBack, c.ops) << c.what;
        EXPECT_EQ(s.stencilReference, c.reference) << c.what;
        EXPECT_EQ(s.raster.cullMode, c.cull) << c.what;
        EXPECT_EQ(s.depth.depthWrite, 0) << c.what;
        EXPECT_EQ(s.depth.depthFunc, c.depthFunc) << c.what;
    }

    // The marking pass writes only stencil bit 0x10, and no colour or depth. Excluded layers
    // switch the compare from always to not-equal and join the reference: 6 | 192 = 198.
    for (uint32_t exclude : {0u, 6u})
    {
        const DeferredLightPassStates m = MakeLightStencilMarkStates(exclude, 192);
        EXPECT_EQ(m.blend.renderTarget[0].writeMask, 0);
        EXPECT_EQ(m.raster.cullMode, kCullOff);
        EXPECT_EQ(m.depth.depthWrite, 0);
        EXPECT_EQ(m.depth.depthFunc, kFuncLEqual);
        EXPECT_EQ(m.stencil.writeMask, 0x10);
        EXPECT_EQ(m.stencil.stencilFuncFront, exclude != 0 ? kFuncNotEqual : kFuncAlways);
        // Both faces are drawn and each depth failure flips the mark. A surface inside the volume
        // fails against the back face only and ends up marked; one in front of the volume fails
        // twice and flips back; one behind it never fails.
        EXPECT_EQ(m.stencil.stencilZFailOpFront, kStencilOpInvert);
        EXPECT_EQ(m.stencil.stencilZFailOpBack, kStencilOpInvert);
        EXPECT_EQ(m.stencil.stencilPassOpFront, kStencilOpKeep);
        EXPECT_EQ(m.stencilReference, exclude | 192u);
    }
    // Marking turns colour writes off, so this state is needed to turn them on again.
    EXPECT_EQ(MakeRestoredColorWrites().renderTarget[0].writeMask, kColorWriteAll);

    float src = 0, dst = 0;
    DeferredLightBlendFactors(true, src, dst);
    EXPECT_EQ(src, 1.0f);
    EXPECT_EQ(dst, 1.0f);
    DeferredLightBlendFactors(false, src, dst);
    EXPECT_EQ(src, 2.0f);
    EXPECT_EQ(dst, 0.0f);
}

TEST(DeferredLightStates, VolumesMatricesAndFadeValues)
{
    // A null mesh name means that the light is drawn as a quad.
    auto name = [](int32_t type, bool quad, float h) {
        const char* n = DeferredLightVolumeMeshName(type, quad, h);
        return std::string(n != nullptr ? n : "quad");
    };
    EXPECT_EQ(name(kLightSpot, false, 0.9f), "pyramid.fbx");
    // The limit 0.25 still belongs to the coarser mesh; anything above it takes the icosphere.
    EXPECT_EQ(name(kLightPoint, false, 0.25f), "icosahedron.fbx");
    EXPECT_EQ(name(kLightPoint, false, 0.26f), "icosphere.fbx");
    EXPECT_EQ(name(kLightPoint, true, 0.9f), "quad");
    EXPECT_EQ(name(kLightDirectional, false, 0.1f), "quad");

    Matrix4x4f lightToWorld;
    lightToWorld.SetTranslate(Vector3f(1, 2, 3));
    // A spot takes its place from the light matrix and ignores the separate position, so x is 1
    // and not 9. Range 8 scales its axis, and 8 / 2 = 4 scales its sides.
    const Matrix4x4f spot = DeferredLightVolumeMatrix(kLightSpot, lightToWorld, Vector3f(9, 9, 9), 8.0f, 2.0f);
    EXPECT_FLOAT_EQ(spot.Get(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(spot.Get(1, 1), 4.0f);
    EXPECT_FLOAT_EQ(spot.Get(2, 2), 8.0f);
    EXPECT_FLOAT_EQ(spot.Get(0, 3), 1.0f);
    // A point light does the reverse: it is placed at the given position and scaled evenly by its
    // range.
    const Matrix4x4f point = DeferredLightVolumeMatrix(kLightPoint, lightToWorld, Vector3f(5, 6, 7), 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(point.Get(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(point.Get(2, 2), 3.0f);
    EXPECT_FLOAT_EQ(point.Get(1, 3), 6.0f);

    Matrix4x4f worldToLocal;
    worldToLocal.SetTranslate(Vector3f(0, 0, -4));
    Matrix4x4f out;
    ASSERT_TRUE(DeferredWorldToLight(kLightSpot, worldToLocal, 1.0f, 10.0f, out));
    // A world point 2 ahead of the light on its axis (local z = -2 after the translation, here at
    // world z 2): projected to the cookie's centre.
    const Vector4f p = out.MultiplyVector4(Vector4f(0, 0, 2, 1));
    EXPECT_FLOAT_EQ(p.x / p.w, 0.5f);
    EXPECT_FLOAT_EQ(p.y / p.w, 0.5f);
    ASSERT_TRUE(DeferredWorldToLight(kLightDirectional, worldToLocal, 1.0f, 4.0f, out));
    // A directional cookie of size 4 maps x to 2 / 4 + 0.5 = 1 and y to -2 / 4 + 0.5 = 0. Depth is
    // flattened to 0, although the point's local z is -4.
    const Vector4f d = out.MultiplyVector4(Vector4f(2, -2, 0, 1));
    EXPECT_FLOAT_EQ(d.x, 1.0f);
    EXPECT_FLOAT_EQ(d.y, 0.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    // A type without such a projection returns false, so callers must check the result before
    // using the matrix.
    EXPECT_FALSE(DeferredWorldToLight(3, worldToLocal, 1.0f, 4.0f, out));

    const Vector4f params = DeferredPointShadowProjectionParams(10.0f, 0.2f, 0.05f);
    // The far value is the range times 1.01, here 10.1. The near value 0.2 is used as given.
    const float q = 10.1f, n = 0.2f;
    EXPECT_FLOAT_EQ(params.x, q / (n - q));
    EXPECT_FLOAT_EQ(params.y, q * n / (n - q));
    EXPECT_FLOAT_EQ(params.z, 0.05f);
    EXPECT_FLOAT_EQ(params.w, 0.97f);
    // A near value of 0.01 is raised to 0.1, and the far value is 100 x 1.01 = 101.
    EXPECT_FLOAT_EQ(DeferredPointShadowProjectionParams(100.0f, 0.01f, 0.0f).y, 101.0f * 0.1f / (0.1f - 101.0f));

    const Vector4f fade(0.0f, 2.0f, 3.0f, 4.0f);
    Vector4f lightmapFade, shadowData;
    // Bake class 0 clears z in the lightmap fade, while class 2 clears it in the shadow data. The
    // shadow data's x is one minus the strength: 1 - 0.75 = 0.25.
    DeferredLightFadeValues(fade, 0, 0.75f, lightmapFade, shadowData);
    EXPECT_EQ(lightmapFade.z, 0.0f);
    EXPECT_EQ(lightmapFade.y, 2.0f);
    EXPECT_FLOAT_EQ(shadowData.x, 0.25f);
    EXPECT_EQ(shadowData.w, 4.0f);
    DeferredLightFadeValues(fade, 2, 0.75f, lightmapFade, shadowData);
    EXPECT_EQ(lightmapFade.w, 4.0f);
    EXPECT_EQ(shadowData.z, 0.0f);
    EXPECT_EQ(shadowData.y, 2.0f);
}

// Importance rises through the list, so the most important probe comes last. Among equals the
// larger box comes first, and one with zero extents comes after the others of its importance.
TEST(DeferredReflectionRules, ProbesOrderByImportanceThenLargerBoxFirst)
{
    std::vector<ReflectionProbeOrderKey> probes = {
        {1, Vector3f(1, 1, 1), "small"}, {0, Vector3f(0.1f, 0.1f, 0.1f), "unimportant"}, {1, Vector3f(5, 5, 5), "large"},
        {2, Vector3f(9, 9, 9), "important"}, {1, Vector3f(0, 0, 0), "missing"}};
    SortReflectionProbes(probes.data(), probes.data() + probes.size());
    const char* expected[] = {"unimportant", "large", "small", "missing", "important"};
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_STREQ(static_cast<const char*>(probes[i].probe), expected[i]) << i;
}

// The box is tested as a sphere around its centre. Half extents of 1 give a radius of about 1.73,
// so a centre at depth 99 reaches 100.73 and crosses the far plane at 100. Reaching both planes
// falls back to a quad.
TEST(DeferredReflectionRules, BoxesReachingThePlanesAreDrawnAsTheTableSays)
{
    // Camera at the origin looking down +z (view direction n), near 0.3, far 100.
    const Vector3f n(0, 0, 1), camera(0, 0, 0);
    const struct
    {
        const char* what;
        Vector3f centre, half;
        float blend;
        DeferredProbeDraw draw;
    } cases[] = {
        {"in the open", Vector3f(0, 0, 20), Vector3f(1, 1, 1), 0.5f, kProbeDrawMarkedBox},
        {"around the camera, ending before far", Vector3f(0, 0, 0), Vector3f(5, 5, 5), 0.0f, kProbeDrawNearBox},
        {"around the camera, beyond far", Vector3f(0, 0, 0), Vector3f(200, 200, 200), 0.0f, kProbeDrawQuad},
        {"far away across the far plane", Vector3f(0, 0, 99), Vector3f(1, 1, 1), 0.0f, kProbeDrawFarBox},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceReflectionProbe(c.centre, c.half, c.blend, n, camera, 0.3f, 100.0f).draw, c.draw) << c.what;
    // The near rule uses near x 1.001: d - r = 0.3003 reaches it.
    const float r = std::sqrt(3.0f);
    EXPECT_TRUE(PlaceReflectionProbe(Vector3f(0, 0, 0.3003f + r), Vector3f(1, 1, 1), 0.0f, n, camera, 0.3f, 100.0f).reachesNear);
    // Here the nearest point lies at 0.302, just past the limit of 0.3003.
    EXPECT_FALSE(PlaceReflectionProbe(Vector3f(0, 0, 0.302f + r), Vector3f(1, 1, 1), 0.0f, n, camera, 0.3f, 100.0f).reachesNear);

    // Each side is twice the half extent plus the blend distance: 2 x (1 + 0.5) = 3, 2 x (2 + 0.5)
    // = 5 and 2 x (0.5 + 0.5) = 2.
    const Matrix4x4f box = ReflectionProbeBoxMatrix(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(box.Get(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(box.Get(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(box.Get(2, 2), 2.0f);
    EXPECT_FLOAT_EQ(box.Get(2, 3), 3.0f);

    uint32_t reference = 0;
    // Marked probes use the same 0x10 bit as marked lights, so the reference is 128 + 16 = 144. A
    // failed stencil test also zeroes the bit, which leaves no mark for the next volume.
    const GfxStencilState marked = MakeReflectionStencilState(true, reference);
    EXPECT_EQ(reference, 144u);
    EXPECT_EQ(marked.readMask, 0x90);
    EXPECT_EQ(marked.writeMask, 0x10);
    EXPECT_EQ(marked.stencilFailOpBack, kStencilOpZero);
    // The reference is written on each call, so the 144 from before doesn't carry over.
    const GfxStencilState plain = MakeReflectionStencilState(false, reference);
    EXPECT_EQ(reference, 128u);
    EXPECT_EQ(plain.readMask, 0x80);
    EXPECT_EQ(plain.writeMask, 0xFF);
    EXPECT_EQ(plain.stencilFuncFront, kFuncEqual);
    EXPECT_EQ(plain.stencilPassOpFront, kStencilOpKeep);

    float s = 0, d = 0;
    DefaultReflectionBlendFactors(s, d);
    // Both factors are checked in one number: 10 stands for source 1 and destination 0. The next
    // check multiplies by 100 because its destination factor has two digits, 5 and 10.
    EXPECT_EQ(s * 10 + d, 10.0f);
    ProbeReflectionBlendFactors(s, d);
    EXPECT_EQ(s * 100 + d, 510.0f);
    ReflectionCompositionBlendFactors(true, s, d);
    // Composition gives the same pairs as the light blend factors: 1 and 1 for true, 2 and 0 for
    // false.
    EXPECT_EQ(s * 10 + d, 11.0f);
    ReflectionCompositionBlendFactors(false, s, d);
    EXPECT_EQ(s * 10 + d, 20.0f);
}
}
