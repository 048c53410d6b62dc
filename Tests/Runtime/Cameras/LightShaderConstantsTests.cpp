/*
 * Checks how a light's settings become the constants, textures and keywords a shader pass reads,
 * and how a scored light list is split into main, per-pixel, per-vertex and SH lights for one
 * renderer. MakeLight prepares settings with their derived values, LightScene wraps them as
 * visible lights, and Build turns a scene into a block inside a caller's buffer. The setup
 * functions write such a block or a single light into a LightPassState, where the tests read
 * vectors and matrices back by the indices of GetLightingBuiltins. Blocks point into the scene's
 * light array, so the scene must stay alive and unchanged in size while a block is read.
 */
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Settings come from CreateLightSharedSettings with a memory label, so they are given back through
// the matching release call and not through plain delete.
struct SettingsDeleter
{
    void operator()(LightSharedSettings* s) const { ReleaseLightSharedSettings(s); }
};
using SettingsPtr = std::unique_ptr<LightSharedSettings, SettingsDeleter>;

SettingsPtr MakeLight(int32_t type, const Vector3f& position = Vector3f(0, 0, 0), float range = 10.0f)
{
    SettingsPtr light(CreateLightSharedSettings(kMemRenderer));
    // The order matters: the reset comes first so that it cannot overwrite type and range, and the
    // derived values come last because they are computed from type, range and transform. A test
    // that changes a field afterwards still sees the old description until it is computed again.
    ResetLightSharedSettings(*light);
    light->type = type;
    light->range = range;
    Matrix4x4f m;
    m.SetTranslate(position);
    UpdateLightTransformFromMatrix(*light, m);
    UpdateLightDerivedValues(*light, false);
    return light;
}

// A camera's visible lights over settings the test owns, scored as the list gives them.
struct LightScene
{
    // Owned through pointers, so the address stored in a CulledLight stays valid when this vector
    // grows.
    std::vector<SettingsPtr> settings;
    ActiveLights active;
    std::vector<ForwardLightListEntry> list;

    // Entries keep the order of the Add calls, whatever their scores. The returned reference
    // should be used before the next Add, because growing the light array may move its elements.
    CulledLight& Add(int32_t type, int32_t renderMode, float score, const Vector3f& position = Vector3f(0, 0, 5))
    {
        settings.push_back(MakeLight(type, position));
        CulledLight culled;
        culled.light = settings.back().get();
        culled.lightType = type;
        culled.renderMode = renderMode;
        active.lights.push_back(culled);
        // The entry refers to the light by index, so the light has to be pushed first: the third
        // light added gets index 2.
        list.push_back({uint32_t(active.lights.size() - 1), score});
        return active.lights.back();
    }
};

RenderNode MakeNode()
{
    // Value-initialised, so fields not set here are zero. The renderer is a unit cube at the
    // origin on layer 0, which is bit 0 of a light's culling mask.
    RenderNode node{};
    node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    node.layer = 0;
    return node;
}

const ForwardLightsBlock& Build(ForwardLightsBuffer& buffer, LightScene& scene, const ForwardLightsRequest& request,
    bool offscreen = false, const RenderNode& node = MakeNode())
{
    // The builder returns an offset because the buffer may move when it grows. For the same
    // reason, a block reference from an earlier Build on the same buffer should not be read after
    // a later one.
    const size_t offset = BuildForwardLightsBlock(buffer, scene.list.data(), int32_t(scene.list.size()), scene.active, node, nullptr,
        offscreen, request, 0.0f, nullptr);
    return GetForwardLightsBlock(buffer, offset);
}

TEST(LightShaderConstants, ShapeAndBakeClass)
{
    SettingsPtr light = MakeLight(kLightPoint);
    struct Shape
    {
        int32_t type;
        float range, angle;
        bool valid;
    };
    // The rows sit on both sides of each limit: a point light passes with range 1e-8 and fails
    // with 1e-9; a spot light passes at 0.001 for range and angle and fails at 0.0009 for either.
    // A directional light has neither limit and passes with zeros.
    const Shape shapes[] = {{kLightPoint, 1e-8f, 30, true}, {kLightPoint, 1e-9f, 30, false}, {kLightSpot, 0.001f, 0.001f, true},
        {kLightSpot, 0.0009f, 30, false}, {kLightSpot, 1, 0.0009f, false}, {kLightDirectional, 0, 0, true}};
    for (const Shape& s : shapes)
    {
        // Fields are changed without updating the derived values, so the check has to read the
        // settings themselves and not the description.
        light->type = s.type;
        light->range = s.range;
        light->spotAngle = s.angle;
        EXPECT_EQ(IsLightShapeValid(*light), s.valid) << s.type << " " << s.range;
    }

    struct Bake
    {
        int32_t type, bakeType, mixedMode;
        bool baked;
        int expected;
    };
    // The rectangle gives 2 although it is not baked. For a point light the bake type counts only
    // when isBaked is set: type 2 gives 2 with it and 0 without. Bake type 1 depends on the mixed
    // mode as well: mode 1 gives 1, mode 2 gives 0.
    const Bake bakes[] = {{kLightRectangle, 4, 0, false, 2}, {kLightPoint, 2, 0, true, 2}, {kLightPoint, 1, 1, true, 1},
        {kLightPoint, 1, 2, true, 0}, {kLightPoint, 2, 0, false, 0}, {kLightPoint, 4, 0, true, 0}};
    for (const Bake& b : bakes)
    {
        light->type = b.type;
        light->bakingOutput.lightmapBakeType = b.bakeType;
        light->bakingOutput.mixedLightingMode = b.mixedMode;
        light->bakingOutput.isBaked = b.baked;
        EXPECT_EQ(GetLightBakeClass(*light), b.expected) << b.type << " " << b.bakeType;
    }
}

TEST(LightShaderConstants, DescriptionsPerLightType)
{
    SettingsPtr spot = MakeLight(kLightSpot, Vector3f(1, 2, 3), 5.0f);
    EXPECT_EQ(spot->description.position.x, 1.0f);
    EXPECT_EQ(spot->description.position.w, 1.0f);
    EXPECT_EQ(spot->description.direction.z, 1.0f);
    EXPECT_EQ(spot->description.attenuationFactor, 1.0f);
    EXPECT_EQ(spot->description.spotAngle, 30.0f);

    SettingsPtr directional = MakeLight(kLightDirectional);
    // For a directional light the position holds the direction it faces, here +z, and w = 0 marks
    // it as a direction. The spot light above has a real position with w = 1.
    EXPECT_EQ(directional->description.position.z, 1.0f);
    EXPECT_EQ(directional->description.position.w, 0.0f);
    EXPECT_EQ(directional->description.attenuationFactor, 0.0f);
    EXPECT_EQ(directional->description.spotAngle, -1.0f);

    SettingsPtr area = MakeLight(kLightRectangle, Vector3f(9, 9, 9));
    EXPECT_EQ(area->description.type, kLightRectangle);
    // An area light takes its range from areaRange, not range, and its position keeps the default
    // although the light stands at (9, 9, 9).
    EXPECT_EQ(area->description.range, area->areaRange);
    EXPECT_EQ(area->description.position.x, LightDescription().position.x);

    // Gamma space converts the final colour; an unsupported type still gets colour and range.
    SetActiveColorSpaceQuery([] { return kGammaColorSpace; });
    // Made as a valid point light first and given type 7 afterwards, so the derived update inside
    // MakeLight logs nothing and the single message comes from the call under the capture.
    SettingsPtr bright = MakeLight(kLightPoint);
    bright->finalColor = ColorRGBAf(2.0f, 0.5f, 0.0f, 0.25f);
    bright->type = 7;
    bright->ownerInstanceID = 55;
    LightDescription d;
    {
        orvan::test::LogCapture log;
        PrecalcLightDescription(*bright, d);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Unsupported light type");
        EXPECT_EQ(log.Entries()[0].instanceID, 55);
    }
    // The query is shared by the whole process, so it is reset for the tests that follow; d has
    // already been computed.
    SetActiveColorSpaceQuery(nullptr);
    // Red is above 1 and takes the plain power curve, about 1.37 for an input of 2. Green, within
    // 0 to 1, goes through LinearToGammaSpace, and alpha is passed on unconverted.
    EXPECT_EQ(d.color.r, std::pow(2.0f, 0.45454547f));
    EXPECT_EQ(d.color.g, LinearToGammaSpace(0.5f));
    EXPECT_EQ(d.color.a, 0.25f);
    EXPECT_EQ(d.type, 7);
    EXPECT_EQ(d.range, 10.0f);
}

TEST(LightShaderConstants, WorldToLightMatrices)
{
    const Vector3f position(1, 2, 3);
    SettingsPtr spot = MakeLight(kLightSpot, position, 4.0f);
    Matrix4x4f m;
    ComputeWorldToLightMatrix(*spot, m);
    // The point lies 2 units in front of a light with range 4, so z is 2 / 4 = 0.5. w is that z
    // times 2 / cotangent: it grows with distance as the cone widens, so a later divide by w
    // follows the cone.
    const Vector4f p = m.MultiplyVector4(Vector4f(1, 2, 3 + 2.0f, 1));
    EXPECT_FLOAT_EQ(p.z, 0.5f);
    EXPECT_FLOAT_EQ(p.w, 2.0f / spot->spotCotangent * 0.5f);

    SettingsPtr point = MakeLight(kLightPoint, position, 4.0f);
    ComputeWorldToLightMatrix(*point, m);
    // Two units along x over a range of 4 gives 0.5: the point light's matrix moves the light to
    // the origin and scales by 1 / range.
    EXPECT_FLOAT_EQ(m.MultiplyPoint3(Vector3f(3, 2, 3)).x, 0.5f);

    // Without a cookie a directional light, and any area light, leaves the output alone.
    Matrix4x4f untouched;
    untouched.SetZero();
    SettingsPtr directional = MakeLight(kLightDirectional, position);
    // Starting from an all-zero matrix makes any write visible. The area light below reuses m,
    // which the directional call must have left at zero.
    m = untouched;
    ComputeWorldToLightMatrix(*directional, m);
    EXPECT_TRUE(CompareApproximately(m, untouched, 0.0f));
    SettingsPtr area = MakeLight(kLightDisc, position);
    ComputeWorldToLightMatrix(*area, m);
    EXPECT_TRUE(CompareApproximately(m, untouched, 0.0f));

    directional->cookieTexture.texture = 9;
    directional->cookieSize = 4.0f;
    ComputeWorldToLightMatrix(*directional, m);
    // With a cookie of size 4, x is (3 - 1) / 4 + 0.5 = 1 and y is 0 / 4 + 0.5 = 0.5, so the
    // light's axis falls on the centre of the texture. Depth is flattened: z is 0 although the
    // point is 4 units in front.
    const Vector3f c = m.MultiplyPoint3(Vector3f(3, 2, 7));
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
}

TEST(LightShaderConstants, TypeKeywordsReplaceTheLowFiveBits)
{
    struct Case
    {
        int32_t type;
        bool cookie;
        uint64_t bits;
    };
    const Case cases[] = {{kLightSpot, true, 1u << 0}, {kLightDirectional, false, 1u << 1}, {kLightDirectional, true, 1u << 2},
        {kLightPoint, false, 1u << 3}, {kLightPoint, true, 1u << 4}, {kLightRectangle, false, 0}};
    for (const Case& c : cases)
    {
        SettingsPtr light = MakeLight(c.type);
        light->cookieTexture.texture = c.cookie ? 3 : 0;
        ShaderKeywordSet keywords{};
        // Starts with all five type bits set plus bit 20, which has nothing to do with light
        // types. The call must clear the stale type bits, set at most one, and leave bit 20 alone;
        // a rectangle light ends with none of the five.
        keywords.words[0] = 0x1F | (1u << 20);
        SetLightTypeKeywords(*light, keywords);
        EXPECT_EQ(keywords.words[0], c.bits | (1u << 20)) << c.type;
    }
}

TEST(LightShaderConstants, ColorAndLightTexturePerType)
{
    PropertyNameRegistryScope names;
    BuiltinShaderParams builtins;
    ShaderPassContext pass;
    LightPassState state{pass, builtins};
    TextureBindingRecord spotCookie;
    // The IDs 41 and 42 differ so that the bound texture tells which of the two records was
    // chosen.
    spotCookie.textureID = 41;
    spotCookie.dimension = 2;
    TextureBindingRecord attenuation;
    attenuation.textureID = 42;
    attenuation.dimension = 2;
    const FastPropertyName texture = GetLightTexturePropertyName();
    const LightingBuiltins& b = GetLightingBuiltins();

    SettingsPtr spot = MakeLight(kLightSpot);
    SetLightColorAndTexture(*spot, state, nullptr, &spotCookie, &attenuation, 0.5f);
    // The factor 0.5 scales alpha along with the colour, so w changes too.
    EXPECT_EQ(builtins.vectors[b.lightColor0].x, 0.5f);
    EXPECT_EQ(builtins.vectors[b.lightColor0].w, 0.5f);
    int position = pass.properties.FindProperty(texture, kShaderPropTexture);
    ASSERT_GE(position, 0);
    EXPECT_EQ(pass.properties.GetTextureValue(position).textureID, 41);

    // A directional light binds no light texture here. It needs a pass of its own, because the
    // first pass still holds the texture set for the spot light and the lookup would find that
    // one.
    ShaderPassContext directionalPass;
    LightPassState directionalState{directionalPass, builtins};
    SettingsPtr directional = MakeLight(kLightDirectional);
    SetLightColorAndTexture(*directional, directionalState, nullptr, &spotCookie, &attenuation, 1.0f);
    EXPECT_LT(directionalPass.properties.FindProperty(texture, kShaderPropTexture), 0);

    // Back on the first pass, the attenuation texture must replace the spot texture under the same
    // property name: 41 becomes 42.
    SettingsPtr point = MakeLight(kLightPoint);
    SetLightColorAndTexture(*point, state, nullptr, &spotCookie, &attenuation, 1.0f);
    position = pass.properties.FindProperty(texture, kShaderPropTexture);
    EXPECT_EQ(pass.properties.GetTextureValue(position).textureID, 42);
}

TEST(ForwardLightsBlock, MainLightPixelBudgetAndGroups)
{
    LightScene scene;
    // Declares entry 0 of the active lights to be the main light, so the directional light has to
    // be the first one added.
    scene.active.hasMainLight = true;
    scene.Add(kLightDirectional, kLightRenderModeAuto, 50.0f);
    scene.Add(kLightPoint, kLightRenderModeImportant, 1040.0f);
    scene.Add(kLightPoint, kLightRenderModeAuto, 30.0f);
    scene.Add(kLightPoint, kLightRenderModeAuto, 10.0f);
    ForwardLightsRequest request;
    request.maxPixelLights = 0;
    ForwardLightsBuffer buffer(kMemTempAlloc);
    const ForwardLightsBlock& block = Build(buffer, scene, request);
    EXPECT_EQ(block.mainLight, &scene.active.lights[0]);
    // The important light goes per pixel even without a budget; auto lights go per vertex.
    ASSERT_EQ(block.additionalLightCount, 1);
    EXPECT_EQ(block.GetLights()[0], &scene.active.lights[1]);
    ASSERT_EQ(block.vertexLightCount, 2);
    // Lights are stored in one array, the per-pixel ones first and the per-vertex ones directly
    // after them. With one per-pixel light, the first vertex light is at index 1.
    EXPECT_EQ(block.GetLights()[1], &scene.active.lights[2]);
    EXPECT_EQ(block.GetOcclusions()[0], 1.0f);
    EXPECT_EQ(block.mainLightOcclusion, 1.0f);

    // A renderer on a layer outside the main light's mask does not get it from entry 0.
    scene.active.lights[0].cullingMask = ~1u;
    // The mask ~1u lacks bit 0, the layer of the test renderer.
    const ForwardLightsBlock& other = Build(buffer, scene, request);
    EXPECT_EQ(other.mainLight, &scene.active.lights[0]) << "still found as the first directional light of the list";
    // Marked as not important, the light is passed over by the search through the list as well, so
    // no main light is left.
    scene.active.lights[0].renderMode = kLightRenderModeNotImportant;
    const ForwardLightsBlock& none = Build(buffer, scene, request);
    EXPECT_EQ(none.mainLight, nullptr);
}

TEST(ForwardLightsBlock, DirectionalCookieLightsAreSortedLikeOthers)
{
    LightScene scene;
    CulledLight& cookie = scene.Add(kLightDirectional, kLightRenderModeAuto, 20.0f);
    // Set before the next Add, while the reference is still good. The cookie keeps this light from
    // becoming the main light, although it is the first directional light in the list.
    cookie.hasCookie = true;
    scene.Add(kLightPoint, kLightRenderModeAuto, 10.0f);
    ForwardLightsRequest request;
    request.maxPixelLights = 4;
    ForwardLightsBuffer buffer(kMemTempAlloc);
    const ForwardLightsBlock& block = Build(buffer, scene, request);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.additionalLightCount, 2);
    EXPECT_EQ(block.GetLights()[0], &scene.active.lights[0]);
}

TEST(ForwardLightsBlock, FifthVertexLightGoesToSHAndTheFourthCarriesTheBlend)
{
    LightScene scene;
    const float scores[] = {50, 40, 30, 20, 10};
    for (float s : scores)
        scene.Add(kLightPoint, kLightRenderModeAuto, s);
    ForwardLightsRequest request;
    request.maxPixelLights = 0;
    // The probe mode shares the flags byte with other options and has to be shifted into its own
    // bits.
    request.flags = uint8_t(2u << kForwardLightsProbeModeShift);
    ForwardLightsBuffer buffer(kMemTempAlloc);
    const ForwardLightsBlock& block = Build(buffer, scene, request);
    EXPECT_EQ(block.additionalLightCount, 0);
    ASSERT_EQ(block.vertexLightCount, 4);
    EXPECT_EQ(block.GetLights()[3], &scene.active.lights[3]);
    // The fourth light's lead over the first one left out (20 - 10), divided by the third light's
    // lead (30 - 10), is about 0.5. As the two scores meet, the blend goes to 0, so the lights can
    // change places without a visible jump. The 0.001 keeps the divisor above zero when the scores
    // are equal.
    EXPECT_FLOAT_EQ(block.lastVertexLightBlend, (20.0f - 10.0f) / (30.0f - 10.0f + 0.001f));
    // The fifth light lit the SH.
    EXPECT_NE(block.sh[0].w, 0.0f);

    // Scores 1000 or more apart are never crossfaded.
    LightScene far;
    const float farScores[] = {5000, 4000, 3000, 2000, 1000};
    for (float s : farScores)
        far.Add(kLightPoint, kLightRenderModeAuto, s);
    // The formula would give about 0.5 here too, but the fourth and fifth scores are 1000 apart,
    // so the fourth light keeps its full strength.
    const ForwardLightsBlock& farBlock = Build(buffer, far, request);
    EXPECT_EQ(farBlock.lastVertexLightBlend, 1.0f);
}

TEST(ForwardLightsBlock, BudgetEdgeLightFadesIntoTheVertexGroup)
{
    LightScene scene;
    scene.Add(kLightPoint, kLightRenderModeAuto, 40.0f);
    scene.Add(kLightPoint, kLightRenderModeAuto, 30.0f);
    scene.Add(kLightPoint, kLightRenderModeAuto, 25.0f);
    ForwardLightsRequest request;
    request.maxPixelLights = 2;
    ForwardLightsBuffer buffer(kMemTempAlloc);
    const ForwardLightsBlock& block = Build(buffer, scene, request);
    ASSERT_EQ(block.additionalLightCount, 2);
    // The last light inside the budget (30) is weighed against the first one outside it (25) and
    // the one before it (40): 5 / 15.001, about 0.33.
    const float blend = (30.0f - 25.0f) / (40.0f - 25.0f + 0.001f);
    EXPECT_FLOAT_EQ(block.lastAdditionalLightBlend, blend);
    // Three lights fill four places, because the light at the budget's edge is in both groups:
    // index 1 per pixel and index 2 per vertex. Its weights, blend and 1 - blend, add up to 1, so
    // its total strength stays the same.
    ASSERT_EQ(block.vertexLightCount, 2);
    EXPECT_EQ(block.GetLights()[2], &scene.active.lights[1]);
    EXPECT_EQ(block.GetLights()[3], &scene.active.lights[2]);

    // The first vertex light then fades in by 1 - blend, the last by the vertex blend.
    PropertyNameRegistryScope names;
    BuiltinShaderParams builtins;
    ShaderPassContext pass;
    LightPassState state{pass, builtins};
    SetupForwardBaseLights(block, state, nullptr, nullptr);
    const LightingBuiltins& b = GetLightingBuiltins();
    EXPECT_FLOAT_EQ(builtins.vectors[b.lightColor[0]].x, 1.0f - blend);
    EXPECT_FLOAT_EQ(builtins.vectors[b.lightColor[1]].x, block.lastVertexLightBlend);
    // Two of the four vertex slots are in use. An empty slot gets an attenuation of 1 and a black
    // colour, so it adds nothing.
    EXPECT_EQ(builtins.vectors[b.fourLightAtten0].z, 1.0f);
    EXPECT_EQ(builtins.vectors[b.lightColor[2]].x, 0.0f);
    EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordVertexLightOn));
    // No main light: colour and position are zeroed.
    EXPECT_EQ(builtins.vectors[b.lightColor0].x, 0.0f);
    EXPECT_EQ(builtins.vectors[b.worldSpaceLightPos0].w, 0.0f);
}

TEST(ForwardLightsBlock, VertexLitUsesTheFirstEightLights)
{
    LightScene scene;
    // One spot light comes first, followed by nine point lights. Light i stands at z = i + 1, so a
    // position read back tells which light it belongs to.
    for (int i = 0; i < 10; ++i)
        scene.Add(i == 0 ? kLightSpot : kLightPoint, kLightRenderModeAuto, float(100 - i), Vector3f(0, 0, float(i + 1)));
    ForwardLightsRequest request;
    request.flags = kForwardLightsVertexLit;
    ForwardLightsBuffer buffer(kMemTempAlloc);
    const ForwardLightsBlock& block = Build(buffer, scene, request);
    EXPECT_EQ(block.vertexLightCount, 8);
    EXPECT_EQ(block.mainLight, nullptr);

    PropertyNameRegistryScope names;
    BuiltinShaderParams builtins;
    // Light positions are written in view space, so the view matrix has to be set before the setup
    // call. With the identity they equal the world positions.
    builtins.matrices[GetLightingBuiltins().matrixV].SetIdentity();
    ShaderPassContext pass;
    LightPassState state{pass, builtins};
    SetupVertexLitPassLights(block, state);
    const LightingBuiltins& b = GetLightingBuiltins();
    EXPECT_EQ(builtins.vectors[b.vertexLightParams].x, 8.0f);
    EXPECT_EQ(builtins.vectors[b.lightPosition[1]].z, 2.0f);
    EXPECT_EQ(builtins.vectors[b.lightColor[1]].w, 1.0f);
    // The spot light's attenuation: cos of the half cone, then 1 / (cos quarter - cos half).
    const float a = 30.0f / 360.0f * 2.0f * 3.1415927f;
    const Vector4f atten = builtins.vectors[b.lightAtten[0]];
    EXPECT_FLOAT_EQ(atten.x, std::cos(a / 2));
    EXPECT_FLOAT_EQ(atten.y, 1.0f / (std::cos(a / 4) - std::cos(a / 2)));
    // The range squared: 10 * 10.
    EXPECT_EQ(atten.w, 100.0f);
    // A point light has no cone and gets -1, the lowest value a cosine can take.
    EXPECT_EQ(builtins.vectors[b.lightAtten[1]].x, -1.0f);
    // One spot light among the eight is enough to switch on the spot keyword, and the point
    // keyword stays off even though the other seven are point lights.
    EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordSpot));
    EXPECT_FALSE(pass.keywords.IsEnabled(kKeywordPoint));

    // A count of zero goes with a null light list. The call must also put the slots and keywords
    // back, or values of the previous draw would carry over into this one.
    SetupVertexLightConstants(0, nullptr, state);
    EXPECT_EQ(builtins.vectors[b.vertexLightParams].x, 0.0f);
    EXPECT_EQ(builtins.vectors[b.lightPosition[3]].z, 1.0f);
    EXPECT_FALSE(pass.keywords.IsEnabled(kKeywordSpot));
}

TEST(ForwardLightsBlock, OffscreenLightsAreFilteredAndNothingIsAllocatedWithoutThem)
{
    LightScene scene;
    scene.Add(kLightPoint, kLightRenderModeImportant, 1030.0f).offscreen = true;
    scene.Add(kLightPoint, kLightRenderModeImportant, 1020.0f);
    ForwardLightsRequest request;
    ForwardLightsBuffer buffer(kMemTempAlloc);
    // Reserved before counting starts. Clearing keeps this capacity, so the ten builds that follow
    // reuse it without an allocation.
    buffer.reserve(4096);
    {
        orvan::test::AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
        {
            buffer.clear();
            Build(buffer, scene, request);
        }
        EXPECT_EQ(counter.Allocations(), 0);
    }
    buffer.clear();
    // With the offscreen argument set, the light marked offscreen is dropped even though it is
    // important and has the higher score. This build is outside the counted scope.
    const ForwardLightsBlock& block = Build(buffer, scene, request, true);
    ASSERT_EQ(block.additionalLightCount, 1);
    EXPECT_EQ(block.GetLights()[0], &scene.active.lights[1]);
}

TEST(ForwardLightsBlock, SHLightAttenuationUsesTheLargerOfDistanceAndExtent)
{
    SettingsPtr light = MakeLight(kLightPoint, Vector3f(0, 0, 2), 1.0f);
    light->finalColor = ColorRGBAf(1, 1, 1, 1);
    SphericalHarmonicsL2 small, large, expected;
    // AddLightToSH and AddDirectionalLight add to what is already there, so the results are zeroed
    // first, and expected once more before its second use.
    small.SetZero();
    large.SetZero();
    AddLightToSH(Vector3f(0, 0, 0), Vector3f(0.1f, 0, 0), *light, small, 1.0f);
    AddLightToSH(Vector3f(0, 0, 0), Vector3f(3, 0, 0), *light, large, 1.0f);
    expected.SetZero();
    // The light is 2 units away and the extent of 0.1 is smaller, so the squared distance 4
    // counts: 1 / (1 + 25 * 4) = 1 / 101.
    const float a = 1.0f / (1.0f + 25.0f * 4.0f);
    expected.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(a, a, a, a));
    EXPECT_FLOAT_EQ(small.sh[0], expected.sh[0]);
    // The extent of 3 is larger than the distance of 2, so 9 replaces 4, giving 1 / 226. A further
    // factor of 1 / 9 applies in this case.
    const float b = 1.0f / (1.0f + 25.0f * 9.0f) * (1.0f / 9.0f);
    expected.SetZero();
    expected.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(b, b, b, b));
    EXPECT_FLOAT_EQ(large.sh[0], expected.sh[0]);
}

TEST(LightScissor, RectanglesScaleWithTheViewport)
{
    // The fractions are scaled by the viewport size and then moved by its origin: x = 0.25 * 200 +
    // 10 = 60, y = 0.5 * 100 + 20 = 70. Width and height are scaled only.
    const RectInt r = LightRectToPixelRect(Vector4f(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 200, 100), true);
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(r.y, 70);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 25);
    // With the last argument false the viewport's origin is left out, so x stays 50.
    const RectInt local = LightRectToPixelRect(Vector4f(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 200, 100), false);
    EXPECT_EQ(local.x, 50);
}

TEST(LightScissor, OneEyeRectangleIsSetAndTheSavedStateRestored)
{
    orvan::test::RecordingGfxDevice device;
    CulledLight light;
    light.screenRects[0] = Vector4f(0.5f, 0.0f, 0.5f, 0.5f);
    // The fractions become pixels: x = 0.5 * 100 = 50, width 50, height 0.5 * 50 = 25.
    SetLightScissorRect(light, false, Rectf(0, 0, 100, 50), false, 100, 50, device);
    RestoreScissorState(true, RectInt{1, 2, 3, 4}, device);
    // When the saved state had no scissor, the test is switched off and the rectangle passed in is
    // not used.
    RestoreScissorState(false, RectInt{}, device);
    EXPECT_EQ(device.Calls(),
        (std::vector<std::string>{"EnableScissorRect(50,0,50,25)", "EnableScissorRect(1,2,3,4)", "DisableScissorTest()"}));
}

TEST(LightShaderConstants, ForwardAddLightSetsPositionKeywordsAndColour)
{
    PropertyNameRegistryScope names;
    BuiltinShaderParams builtins;
    ShaderPassContext pass;
    LightPassState state{pass, builtins};
    const LightingBuiltins& b = GetLightingBuiltins();
    LightScene scene;
    scene.Add(kLightPoint, kLightRenderModeAuto, 1.0f, Vector3f(1, 2, 3));
    scene.Add(kLightDirectional, kLightRenderModeAuto, 1.0f);
    SetupForwardAddLight(scene.active.lights[0], state, nullptr, nullptr, nullptr, 0.25f);
    EXPECT_EQ(builtins.vectors[b.worldSpaceLightPos0].y, 2.0f);
    EXPECT_EQ(builtins.vectors[b.worldSpaceLightPos0].w, 1.0f);
    EXPECT_EQ(builtins.vectors[b.lightColor0].x, 0.25f);
    EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordPoint));
    // The translation is the light's negated x over its range: -1 / 10.
    EXPECT_EQ(builtins.matrices[b.worldToLight].Get(0, 3), -0.1f);
    SetupForwardAddLight(scene.active.lights[1], state, nullptr, nullptr, nullptr, 1.0f);
    // The constant points towards the light, opposite to the facing direction: a light facing +z
    // gives -1. Using the same state again must also replace the point light's keyword, as checked
    // below.
    EXPECT_EQ(builtins.vectors[b.worldSpaceLightPos0].z, -1.0f);
    EXPECT_EQ(builtins.vectors[b.worldSpaceLightPos0].w, 0.0f);
    EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordDirectional));
    EXPECT_FALSE(pass.keywords.IsEnabled(kKeywordPoint));
}
}
