// Cube blending and convolution: the plan of face draws (targets, sources, mips, levels, depths and
// the result) for the main chains, and the draws themselves on a recording device that notes the
// bound face, the "_Level" each draw carries and the quad's corner directions.
#include "Runtime/RenderPaths/CubemapFiltering.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CubeConvolutionPlan.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/GfxDevice/RenderTextureCapsScope.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
using Kind = CubeFaceDrawKind;

// One group of face draws that differ only in face, depth or texel. The level is a float because
// redraws sample between mips.
struct ExpectedDraws
{
    Kind kind;
    int target, source, mip;
    float level;
};

// The plan's draws, one entry per group of faces drawn alike.
std::vector<ExpectedDraws> Groups(const CubeConvolutionPlan& plan)
{
    std::vector<ExpectedDraws> groups;
    for (const CubeFaceDraw& draw : plan.draws)
    {
        const ExpectedDraws entry{draw.kind, draw.target, draw.source, draw.mip, draw.level};
        // Only neighbours are merged, so the groups keep the plan's order and the same kind may
        // turn up again later. Source is not compared: a group shows the source of its first draw.
        if (groups.empty() || groups.back().kind != entry.kind || groups.back().target != entry.target || groups.back().mip != entry.mip
            || groups.back().level != entry.level)
            groups.push_back(entry);
    }
    return groups;
}

void ExpectGroups(const CubeConvolutionPlan& plan, const std::vector<ExpectedDraws>& expected)
{
    const std::vector<ExpectedDraws> groups = Groups(plan);
    // The loop below indexes both lists by the same i, so a difference in length has to stop here.
    // The ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].kind, expected[i].kind);
        // This entry changes filtering and draws no face, so its other fields are not compared and
        // the tables fill them with zeros.
        if (expected[i].kind == Kind::kSecondCubeTrilinear)
            continue;
        EXPECT_EQ(groups[i].target, expected[i].target);
        EXPECT_EQ(groups[i].source, expected[i].source);
        EXPECT_EQ(groups[i].mip, expected[i].mip);
        EXPECT_NEAR(groups[i].level, expected[i].level, 1e-5f);
    }
}

TEST(CubeConvolutionPlanTest, AFullChainPingPongsTheBlursThenCopiesAndRedrawsAtRisingLevels)
{
    // Size 8 has mips 0 to 3. The blurs read one cube and write the other, leaving mips 1 and 3 in
    // cube 1 and mip 2 in cube 0. Copies of mips 0 and 2 then complete cube 1. Once it is filtered
    // trilinearly, mips 1 to 3 of cube 0 are redrawn from it.
    const CubeConvolutionPlan plan = PlanCubeConvolution(8, true, 0, 63, 1, 3, true);
    ExpectGroups(plan, {{Kind::kBlur, 1, 0, 1, 0}, {Kind::kBlur, 0, 1, 2, 1}, {Kind::kBlur, 1, 0, 3, 2}, {Kind::kCopy, 1, 0, 0, 0},
                           {Kind::kCopy, 1, 0, 2, 2}, {Kind::kSecondCubeTrilinear, 0, 0, 0, 0},
                           {Kind::kCopy, 0, 1, 1, CubeChainSampleLevel(1, 8)}, {Kind::kCopy, 0, 1, 2, CubeChainSampleLevel(2, 8)},
                           {Kind::kCopy, 0, 1, 3, 7}});
    // The result is the index of the cube that holds the finished chain, here the second.
    EXPECT_EQ(plan.result, 1);
    // Every face, each draw a step nearer than the last; blurs carry one over the mip's size.
    ASSERT_EQ(plan.draws.size(), 8u * 6u + 1u);
    EXPECT_FLOAT_EQ(plan.draws[0].depth, 0.9999847f);
    EXPECT_FLOAT_EQ(plan.draws[1].depth, 0.9999847f - 1.5258789e-5f);
    // Faces run 0 to 5 within a group, so entry 5 is the last face of mip 1 and entry 6 opens mip
    // 2. Their texel values are 1/4 and 1/2, as mip 1 of 8 is 4 wide and mip 2 is 2 wide.
    EXPECT_EQ(plan.draws[5].face, 5);
    EXPECT_FLOAT_EQ(plan.draws[0].texel, 0.25f);
    EXPECT_FLOAT_EQ(plan.draws[6].texel, 0.5f);
    // The plan has 49 entries but only 48 of them draw. The filtering entry takes no depth step,
    // so the last draw lies 47 steps from the first, not 48.
    EXPECT_FLOAT_EQ(plan.draws.back().depth, 0.9999847f - 47 * 1.5258789e-5f);
}

TEST(CubeConvolutionPlanTest, PartialChainsCopyTheOddMipsBackAndTheMipBelowTheFirstWhenItIsOdd)
{
    // Stopping at mip 2 of 8: the odd mip comes back into the first cube, and the chain is not done.
    CubeConvolutionPlan plan = PlanCubeConvolution(8, true, 0, 63, 1, 2, false);
    // Mip 1 was blurred into cube 1 and mip 2 into cube 0. Copying mip 1 back at its own level
    // leaves cube 0 with all the mips made so far, hence result 0.
    ExpectGroups(plan, {{Kind::kBlur, 1, 0, 1, 0}, {Kind::kBlur, 0, 1, 2, 1}, {Kind::kCopy, 0, 1, 1, 1}});
    EXPECT_EQ(plan.result, 0);
    // Reaching size 1 without the full chain: done as faceMask bit 5 says.
    EXPECT_EQ(PlanCubeConvolution(8, true, 0, 63, 3, 3, false).result, 1);
    // A mask of 31 selects faces 0 to 4 and lacks bit 5, whose value is 32. The sixth face is
    // still to come, so the chain does not count as done.
    EXPECT_EQ(PlanCubeConvolution(8, true, 0, 31, 3, 3, false).result, 0);
    // Starting at mip 2: mip 1 (odd) is copied across first, unless flags bit 0 says not to.
    plan = PlanCubeConvolution(8, true, 0, 5, 2, 2, false);
    ExpectGroups(plan, {{Kind::kCopy, 1, 0, 1, 1}, {Kind::kBlur, 0, 1, 2, 1}});
    // Mask 5 is bits 0 and 2, so only faces 0 and 2 are drawn: two groups of two draws each.
    ASSERT_EQ(plan.draws.size(), 4u);
    EXPECT_EQ(plan.draws[0].face, 0);
    EXPECT_EQ(plan.draws[1].face, 2);
    ExpectGroups(PlanCubeConvolution(8, true, 1, 63, 2, 2, false), {{Kind::kBlur, 0, 1, 2, 1}});
    // Starting at mip 3 reads mip 2, an even one that is already in cube 0, so no copy comes
    // first. The odd mip 3 is still copied back afterwards.
    ExpectGroups(PlanCubeConvolution(8, true, 0, 63, 3, 3, false), {{Kind::kBlur, 1, 0, 3, 2}, {Kind::kCopy, 0, 1, 3, 3}});
    // One cube for both: no copies.
    ExpectGroups(PlanCubeConvolution(8, false, 0, 63, 1, 2, false), {{Kind::kBlur, 1, 0, 1, 0}, {Kind::kBlur, 0, 1, 2, 1}});
}

// The expected level is the exponent of G, minus 1, plus (D - G) / G. For mip 1 of 128, D is about
// 8.507 and G is 8 = 2^3, which gives 3 - 1 + 0.0633 = 2.0633. The last two rows are the ends of
// the curve: mip 7 gets no more than mip 6, and a D below 1, about 0.53 for mip 1 of 8, gives 0.
TEST(CubeConvolutionPlanTest, ChainLevelsFollowTheSampleCurve)
{
    struct Case
    {
        int32_t mip, size;
        float level;
    };
    // Worked by hand: D = (mip / 6)^1.9 * 2 * size, G the largest power not above D.
    for (const Case& c : {Case{1, 128, 2.0633166f}, Case{3, 128, 5.0717735f}, Case{6, 128, 7.0f}, Case{2, 64, 2.9842190f}, Case{1, 16, -0.9366834f},
             Case{7, 128, 7.0f}, Case{1, 8, 0.0f}})
        EXPECT_NEAR(CubeChainSampleLevel(c.mip, c.size), c.level, 1e-4f) << c.mip << " of " << c.size;
}

// Notes each face draw: the bound surface, mip and face, the "_Level" applied and the quad.
class CubeFaceDevice : public orvan::test::RecordingGfxDevice
{
public:
    // The defaults of -1 are values no real draw has, so a face or level that was never set shows
    // up in a comparison.
    struct Draw
    {
        RenderSurfaceBase* surface = nullptr;
        int32_t mip = 0, face = -1;
        float level = -1.0f;
        std::vector<std::array<float, 3>> directions, vertices;
    };

    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // Binding a target starts a new record, so nothing from the previous face can leak in. The
        // record fills up through the property sheet and the quad, and ImmEnd stores it. This
        // relies on each face binding its own target before it draws.
        m_Current = Draw();
        m_Current.surface = setup.color[0];
        m_Current.mip = setup.mipLevel;
        m_Current.face = setup.cubeFace;
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override
    {
        if (sheet != nullptr)
        {
            FastPropertyName level;
            InitFastPropertyName(level, "_Level");
            const int position = sheet->FindProperty(level, kShaderPropFloat);
            // A sheet without "_Level" leaves the earlier value alone, so a later sheet cannot
            // wipe out the level noted for this draw.
            if (position >= 0)
                m_Current.level = sheet->GetFloat(position);
        }
        RecordingGfxDevice::ApplyPropertySheet(sheet);
    }
    void ImmBegin(GfxPrimitiveType, uint32_t) override {}
    // Each corner gives its direction and then its vertex, so equal indices in the two lists
    // belong to the same corner.
    void ImmTexCoordAllUnits(float x, float y, float z) override { m_Current.directions.push_back({x, y, z}); }
    void ImmVertex(float x, float y, float z) override { m_Current.vertices.push_back({x, y, z}); }
    void ImmEnd() override { draws.push_back(m_Current); }

    std::vector<Draw> draws;

private:
    Draw m_Current;
};

class CubemapFilteringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The filter code keeps its materials between calls. One left by an earlier test would let
        // a call succeed without its shader, so they are forgotten here and again in TearDown.
        ForgetCubemapFilterMaterials();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        // An empty mapper of the test's own, so a filter shader can be found by name only after
        // ListShader has added it.
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        cubeA = MakeCube(4);
        cubeB = MakeCube(4);
    }
    void TearDown() override
    {
        ForgetCubemapFilterMaterials();
        DeleteObject(cubeA);
        DeleteObject(cubeB);
        // The former mapper goes back into its slot before this one is deleted, so the slot never
        // points at a dead object.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        SetGfxDeviceInstance(previousDevice);
    }
    // A size of 4 has mips 0 to 2, so a pass over the whole cube is 3 * 6 = 18 face draws. The
    // caller deletes the cube.
    static RenderTexture* MakeCube(int32_t size)
    {
        RenderTexture* cube = CreateObject<RenderTexture>();
        cube->AwakeAfterLoad(kDidLoadFromDisk);
        cube->SetWidth(size);
        cube->SetHeight(size);
        cube->SetDimension(4);
        cube->SetMipMap(true);
        return cube;
    }
    Shader* ListShader(const char* name)
    {
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false));
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        // The null check after it takes over the guarding.
        EXPECT_NE(shader, nullptr);
        if (shader != nullptr)
        {
            mapper->AddShader(shader->GetInstanceID(), core::string(name));
            // Rebuilt after each addition, so that the lookup by name can find the new shader.
            mapper->RebuildNameIndex();
        }
        return shader;
    }

    orvan::test::MaterialShaderScope shaders;
    CubeFaceDevice device;
    GfxDevice* previousDevice = nullptr;
    orvan::test::RenderTextureCapsScope caps;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderTexture* cubeA = nullptr;
    RenderTexture* cubeB = nullptr;
};

TEST_F(CubemapFilteringTest, BlendDrawsEveryFaceOfEveryMipWithTheFaceCornersAndNothingWithoutItsShader)
{
    // Has to run before ListShader: with no shader to be found, the call must return false and
    // draw nothing.
    EXPECT_FALSE(BlendCubemaps(cubeA, cubeB, cubeA, 0.5f));
    EXPECT_TRUE(device.draws.empty());

    const Shader* blendShader = ListShader("Hidden/CubeBlend");
    // The same cube serves as both sources, since only the draws are checked and not the colours.
    // The factor lies above 1 on purpose, to show the clamp further down.
    ASSERT_TRUE(BlendCubemaps(cubeA, cubeA, cubeB, 1.5f));
    // Size 4: mips 0, 1, 2, six faces each, in order, into the destination.
    ASSERT_EQ(device.draws.size(), 18u);
    for (size_t i = 0; i < device.draws.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(device.draws[i].surface, cubeB->GetColorSurface());
        // Mips are the outer loop and faces the inner one: draw 13 is mip 2, face 1.
        EXPECT_EQ(device.draws[i].mip, int32_t(i / 6));
        EXPECT_EQ(device.draws[i].face, int32_t(i % 6));
        EXPECT_EQ(device.draws[i].level, float(i / 6));
    }
    // Face 4's quad: (0,0) (0,1) (1,1) (1,0) carry corners A, D, C, B at the blend depth.
    const CubeFaceDevice::Draw& face4 = device.draws[4];
    const std::vector<std::array<float, 3>> directions = {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}};
    // All four corners lie at the starting depth although this is the fifth draw. Blending does
    // not step nearer from draw to draw, as convolution and copying do.
    const std::vector<std::array<float, 3>> vertices = {{0, 0, 0.9999847f}, {0, 1, 0.9999847f}, {1, 1, 0.9999847f}, {1, 0, 0.9999847f}};
    EXPECT_EQ(face4.directions, directions);
    EXPECT_EQ(face4.vertices, vertices);

    // The one built-in blend material: hidden (61), its t = 1.5 clamped to 1.
    std::vector<Object*> materials;
    // BlendCubemaps does not hand out its material, so the test looks through the live objects for
    // the one that uses the listed shader.
    CollectLiveObjectsOfType(Material::GetClassTypeStatic(), materials, false);
    Material* blend = nullptr;
    for (Object* object : materials)
        if (static_cast<Material*>(object)->GetShader() == blendShader)
            blend = static_cast<Material*>(object);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetHideFlags(), 61u);
    FastPropertyName value;
    InitFastPropertyName(value, "_value");
    EXPECT_EQ(blend->GetFloat(value), 1.0f);

}

TEST_F(CubemapFilteringTest, ConvolutionReplaysThePlanOnBothCubesAndSetsTheirFiltering)
{
    ListShader("Hidden/CubeCopy");
    // Convolution needs the copy and the blur shader. With only one listed it must give up before
    // the first draw and return -1.
    EXPECT_EQ(ConvolveCubemap(cubeA, cubeB, 0, 63, 1, 2, true), -1);
    EXPECT_TRUE(device.draws.empty());

    ListShader("Hidden/CubeBlur");
    ASSERT_EQ(ConvolveCubemap(cubeA, cubeB, 0, 63, 1, 2, true), 1);
    // The same arguments as the call above, plus the cubes' size of 4 and true for two separate
    // cubes. The device's draws are then held against this plan entry by entry.
    const CubeConvolutionPlan plan = PlanCubeConvolution(4, true, 0, 63, 1, 2, true);
    std::vector<const CubeFaceDraw*> faceDraws;
    for (const CubeFaceDraw& draw : plan.draws)
        if (draw.kind != Kind::kSecondCubeTrilinear)
            faceDraws.push_back(&draw);
    ASSERT_EQ(device.draws.size(), faceDraws.size());
    for (size_t i = 0; i < faceDraws.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(device.draws[i].surface, (faceDraws[i]->target == 0 ? cubeA : cubeB)->GetColorSurface());
        EXPECT_EQ(device.draws[i].mip, faceDraws[i]->mip);
        EXPECT_EQ(device.draws[i].face, faceDraws[i]->face);
        EXPECT_FLOAT_EQ(device.draws[i].level, faceDraws[i]->level);
        ASSERT_EQ(device.draws[i].vertices.size(), 4u);
        // One corner is enough to read the depth that the plan gave this draw.
        EXPECT_FLOAT_EQ(device.draws[i].vertices[0][2], faceDraws[i]->depth);
    }
    EXPECT_EQ(cubeA->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(cubeB->GetSettings().m_FilterMode, 2);

    // A chain left unfinished leaves both cubes point-filtered.
    EXPECT_EQ(ConvolveCubemap(cubeA, cubeB, 0, 63, 1, 1, false), 0);
    // Both cubes were at filter mode 2 after the finished chain, so the 0 found here was set by
    // this last call.
    EXPECT_EQ(cubeA->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(cubeB->GetSettings().m_FilterMode, 0);
}

// The probe's finished cube goes into its own texture: every face of every mip from the same mip of the source.
TEST_F(CubemapFilteringTest, CopyDrawsEveryFaceOfEveryMipFromTheSameMipAndNothingWithoutItsShader)
{
    // Checked before the copy shader is listed, as in the blend test.
    EXPECT_FALSE(CopyCubemap(cubeA, cubeB, 1.0f));
    EXPECT_TRUE(device.draws.empty());

    ListShader("Hidden/CubeCopy");
    ASSERT_TRUE(CopyCubemap(cubeA, cubeB, 1.0f));
    ASSERT_EQ(device.draws.size(), 18u);
    for (size_t i = 0; i < device.draws.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(device.draws[i].surface, cubeB->GetColorSurface());
        EXPECT_EQ(device.draws[i].mip, int32_t(i / 6));
        EXPECT_EQ(device.draws[i].face, int32_t(i % 6));
        EXPECT_EQ(device.draws[i].level, float(i / 6));
        ASSERT_EQ(device.draws[i].vertices.size(), 4u);
        // Every draw moves one step nearer across mips as well as faces, so the last, number 17,
        // lies 17 steps from the start.
        EXPECT_FLOAT_EQ(device.draws[i].vertices[0][2], 0.9999847f - float(i) * 1.5258789e-5f);
    }
    // A destination without mips gets mip 0 only.
    RenderTexture* single = MakeCube(4);
    single->SetMipMap(false);
    // Drops the 18 draws of the first copy, so that the count below covers the second one alone.
    device.draws.clear();
    ASSERT_TRUE(CopyCubemap(cubeA, single, 1.0f));
    EXPECT_EQ(device.draws.size(), 6u);
    DeleteObject(single);
}
}
