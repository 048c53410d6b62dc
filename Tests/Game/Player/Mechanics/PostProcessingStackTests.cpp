// The camera's post-processing stack over the real engine (no frame is drawn here: the stage run in the player
// test shows the pixels): the configs' debug-view tests, the pools and helpers, the debug views' command buffers
// and arrow grid, the temporal jitter, and the behaviour's binding, toggles and depth flags.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Game/PostProcessing/StackProfileModels.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/CommandBuffer/CommandKinds.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Player/Mechanics/BlitRecorder.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tools/SampleData/SampleShaders.h"

namespace {

using MechanicsTests::MechanicsPlayerTest;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Matrix4x4;
using Managed::OrvanEngine::Vector2;
using Managed::System::String;
using zorbel::Ref;
namespace Engine = Managed::OrvanEngine;

using K = CommandKind;

// The kinds of the commands a buffer holds, in order.
std::vector<CommandKind> KindsOf(Ref<Engine::Rendering::CommandBuffer> buffer)
{
    const auto* native = reinterpret_cast<const RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
    std::vector<CommandKind> kinds;
    const uint8_t* data = native->Stream().Data();
    size_t at = 0;
    while (at + 4 <= native->Stream().Size())
    {
        uint32_t kind;
        std::memcpy(&kind, data + at, 4);
        kinds.push_back(CommandKind(kind));
        const CommandPayloadLayout& layout = GetCommandPayloadLayout(kind);
        if (IsVariableCommandKind(kind))
            break;
        at = (at + 4 + layout.alignment - 1) / layout.alignment * layout.alignment + layout.fixedBytes;
        at = (at + 3) / 4 * 4;
    }
    return kinds;
}

class PostProcessingStackTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        profile = Engine::ScriptableObject::CreateInstance<Game::PostProcessingProfile>();
    }
    void TearDown() override
    {
        Engine::Object::DestroyImmediate(profile);
        MechanicsPlayerTest::TearDown();
    }
    // A camera with the stack, its materials for the debug and temporal shaders standing in from the sprite
    // shader (the level's data carries no post-processing shaders).
    // withCombinedPass: the combined pass's material stands in from it too.
    Ref<Game::PostProcessingBehaviour> MakeStack(bool withProfile = true, bool withEdgeSmoothing = true, bool withCombinedPass = false)
    {
        Ref<GameObject> go = Make("PostCamera");
        camera = go->AddComponent<Engine::Camera>();
        camera->set_orthographicSize(5.0f);
        Ref<Game::PostProcessingBehaviour> stack = go->AddComponent<Game::PostProcessingBehaviour>();
        if (withProfile)
            stack->profile = profile;
        Ref<Engine::Shader> sprite = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
        EXPECT_FALSE(zorbel::IsNull(sprite));
        for (const char* name : {Game::PostNames::DebugShader, Game::PostNames::TemporalShader, Game::PostNames::FxaaShader})
            if (withEdgeSmoothing || name != Game::PostNames::FxaaShader)
                stack->materialFactory->materials->Add(String::FromUtf8(name), zorbel::New<Engine::Material>(sprite));
        if (withCombinedPass)
            stack->materialFactory->materials->Add(String::FromUtf8(Game::PostNames::UberShader), zorbel::New<Engine::Material>(sprite));
        return stack;
    }
    ::Camera& Native() { return *reinterpret_cast<::Camera*>(camera->m_CachedPtr.value); }
    int BuffersAt(int event) { return int(Native().GetCommandBuffers(event).size()); }

    Ref<Game::PostProcessingProfile> profile;
    Ref<Engine::Camera> camera;
};

TEST_F(PostProcessingStackTest, DebugViewsStopLaterEffectsForTheModesThatReplaceTheImage)
{
    const struct
    {
        int32_t mode;
        bool stops;
        int32_t depthModes;
        bool active;
    } rows[] = {{0, false, 0, false}, {1, true, 1, true}, {2, true, 2, true}, {3, true, 5, true}, {4, true, 0, false}, {5, false, 0, false},
        {6, true, 0, false}, {7, false, 0, false}, {8, false, 0, false}, {9, false, 0, false}, {10, true, 0, false}, {-1, true, 0, false}};
    Ref<Game::DebugViewsEffect> effect = zorbel::New<Game::DebugViewsEffect>();
    Ref<Game::PostProcessingContext> context = MakeStack()->context;
    context->materialCache = zorbel::New<Game::PostMaterialFactory>();
    context->materialCache->materials->Add(String::FromUtf8(Game::PostNames::DebugShader),
        zorbel::New<Engine::Material>(Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName))));
    context->halted = true;
    effect->Bind(context, profile->debugViewsConfig);
    for (const auto& row : rows)
    {
        profile->debugViewsConfig->values.mode = row.mode;
        EXPECT_EQ(profile->debugViewsConfig->StopsLaterEffects(), row.stops) << row.mode;
        EXPECT_EQ(effect->DepthModesNeeded(), row.depthModes) << row.mode;
        // Neither the enabled flag (off) nor the halt counts.
        EXPECT_EQ(effect->IsActive(), row.active) << row.mode;
        EXPECT_EQ(effect->CommandEvent(), row.mode == 3 ? 18 : 12) << row.mode;
    }
}

TEST_F(PostProcessingStackTest, TheArrowGridFollowsTheRowsAndTheScreensAspectAndAZeroHeightDrawsNone)
{
    Ref<Game::DebugViewsEffect> effect = zorbel::New<Game::DebugViewsEffect>();
    effect->Bind(zorbel::New<Game::PostProcessingContext>(), profile->debugViewsConfig);
    SetScreen(1920, 1080);
    ASSERT_TRUE(effect->EnsureArrows());
    EXPECT_EQ(effect->arrows->columns, 42);
    EXPECT_EQ(effect->arrows->rows, 24);
    Ref<Engine::Mesh> first = effect->arrows->lineMesh;
    // Six vertices an arrow, drawn as lines; the mesh keeps no copy the scripts could read.
    const auto range = [](Ref<Engine::Mesh> mesh) {
        const SharedMeshData& data = reinterpret_cast<::Mesh*>(mesh->m_CachedPtr.value)->GetSharedMeshData();
        EXPECT_EQ(data.m_SubMeshes.size(), 1u);
        return data.m_SubMeshes.empty() ? SubMesh{} : data.m_SubMeshes[0];
    };
    EXPECT_EQ(range(first).indexCount, 42u * 24u * 6u);
    EXPECT_EQ(range(first).topology, 3);
    ASSERT_TRUE(effect->EnsureArrows());
    EXPECT_EQ(effect->arrows->lineMesh.Get(), first.Get()) << "kept while nothing changed";
    profile->debugViewsConfig->values.motionVectors.arrowRows = 12;
    ASSERT_TRUE(effect->EnsureArrows());
    EXPECT_EQ(effect->arrows->columns, 21);
    EXPECT_EQ(effect->arrows->rows, 12);
    EXPECT_NE(effect->arrows->lineMesh.Get(), first.Get()) << "rebuilt";
    EXPECT_EQ(range(effect->arrows->lineMesh).indexCount, 21u * 12u * 6u);
    SetScreen(1920, 0);
    EXPECT_FALSE(effect->EnsureArrows()) << "no grid for a screen without height";
    SetScreen(MechanicsTests::kScreenWidth, MechanicsTests::kScreenHeight);
    effect->OnEffectDisable();
    EXPECT_TRUE(zorbel::IsNull(effect->arrows));
}

TEST_F(PostProcessingStackTest, TheMaterialCacheAndTheTexturePoolHandOutAndTakeBackWhatTheyOwn)
{
    Ref<Game::PostMaterialFactory> materials = zorbel::New<Game::PostMaterialFactory>();
    const Ref<String> sprite = String::FromUtf8(orvan::sample::kSpriteShaderName);
    Ref<Engine::Material> first = materials->Get(sprite);
    EXPECT_EQ(materials->Get(sprite).Get(), first.Get());
    EXPECT_EQ(first->get_name()->ToUtf8(), "Post processing: Sprite");
    EXPECT_EQ(Game::PostMaterialFactory::MaterialNameFor(String::FromUtf8("Plain"))->ToUtf8(), "Post processing: Plain");
    EXPECT_EQ(Raised([&] { materials->Get(String::FromUtf8("Nowhere/Shader")); }), "ArgumentException");
    EXPECT_EQ(materials->materials->get_Count(), 1) << "nothing cached for an unknown shader";
    materials->Dispose();
    EXPECT_EQ(materials->materials->get_Count(), 0);

    Ref<Game::PostRenderTextureFactory> pool = zorbel::New<Game::PostRenderTextureFactory>();
    Ref<Engine::RenderTexture> source = Engine::RenderTexture::GetTemporary(64, 32, 0, Engine::RenderTextureFormat::ARGB32);
    source->set_filterMode(Engine::FilterMode::Point);
    Ref<Engine::RenderTexture> temp = pool->Get(source);
    EXPECT_EQ(temp->get_width(), 64);
    EXPECT_EQ(temp->get_height(), 32);
    EXPECT_EQ(temp->get_format(), Engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(temp->get_filterMode(), Engine::FilterMode::Point);
    EXPECT_EQ(temp->get_name()->ToUtf8(), Game::PostNames::TemporaryTextureName);
    pool->Release(nullptr);
    EXPECT_EQ(Raised([&] { pool->Release(source); }), "ArgumentException") << "not handed out by the pool";
    pool->Release(temp);
    EXPECT_EQ(Raised([&] { pool->Release(temp); }), "ArgumentException") << "released twice";
    pool->Get(source);
    pool->Get(source);
    EXPECT_EQ(pool->get_HandedOutCount(), 2);
    pool->ReleaseAll();
    pool->ReleaseAll();
    EXPECT_EQ(pool->get_HandedOutCount(), 0);
    Engine::RenderTexture::ReleaseTemporary(source);

    // The white texture needs a device that makes 8-bit textures: the stage run in the player draws with it.
    Ref<Engine::Mesh> quad = Game::PostProcessingUtilities::get_FullscreenQuad();
    const Ref<Managed::System::Array<Engine::Vector3>> corners = quad->get_vertices();
    ASSERT_EQ(corners->Length(), 4);
    EXPECT_EQ(corners[1].x, 1.0f);
    EXPECT_EQ(corners[3].x, -1.0f);
    EXPECT_EQ(quad->get_uv()[2].x, 1.0f);
    Game::PostProcessingUtilities::Dispose();
    EXPECT_NE(Game::PostProcessingUtilities::get_FullscreenQuad().Get(), quad.Get()) << "made again after Dispose";
}

// The eight points of the cycle, then the first again; the jitter reaches the projection and, in parts of the
// camera's pixel size, the temporal material.
TEST_F(PostProcessingStackTest, TheTemporalJitterCyclesThroughEightHaltonPoints)
{
    Ref<Game::TemporalAntialiasEffect> effect = zorbel::New<Game::TemporalAntialiasEffect>();
    const float cycle[9][2] = {{0.0f, 0.0f}, {0.5f, 1.0f / 3.0f}, {0.25f, 2.0f / 3.0f}, {0.75f, 1.0f / 9.0f}, {0.125f, 4.0f / 9.0f},
        {0.625f, 7.0f / 9.0f}, {0.375f, 2.0f / 9.0f}, {0.875f, 5.0f / 9.0f}, {0.0f, 0.0f}};
    for (const auto& point : cycle)
    {
        const Vector2 offset = effect->NextJitterOffset();
        EXPECT_FLOAT_EQ(offset.x, point[0]);
        EXPECT_NEAR(offset.y, point[1], 1e-6f);
    }

    Ref<Game::PostProcessingBehaviour> stack = MakeStack();
    Ref<Game::PostProcessingContext> context = stack->context;
    context->camera = camera;
    context->materialCache = stack->materialFactory;
    Ref<Game::TemporalAntialiasEffect> taa = zorbel::New<Game::TemporalAntialiasEffect>();
    taa->Bind(context, profile->antialiasConfig);
    taa->NextJitterOffset();
    taa->ApplyJitter(nullptr);
    // Offset (0.5, 1/3) x 0.75 pixels.
    const Vector2 pixels{0.5f * 0.75f, (1.0f / 3.0f) * 0.75f};
    EXPECT_FLOAT_EQ(taa->lastJitter.x, pixels.x / camera->get_pixelWidth());
    EXPECT_FLOAT_EQ(taa->lastJitter.y, pixels.y / camera->get_pixelHeight());
    // A perspective camera: the offset moves the frustum by its share of half the pixel size.
    ASSERT_FALSE(camera->get_orthographic());
    const Matrix4x4 projection = camera->get_projectionMatrix();
    EXPECT_TRUE(projection.Equals(Game::TemporalAntialiasEffect::PerspectiveJitterMatrix(camera, pixels)));
    EXPECT_NEAR(projection.m02, 2.0f * pixels.x / camera->get_pixelWidth(), 1e-6f);
    EXPECT_NEAR(projection.m12, 2.0f * pixels.y / camera->get_pixelHeight(), 1e-6f);
    EXPECT_EQ(projection.m32, -1.0f);
    // The orthographic matrix is the engine's own orthographic projection of the shifted box.
    const float v = camera->get_orthographicSize(), hz = v * camera->get_aspect();
    const float ox = pixels.x * hz / (0.5f * camera->get_pixelWidth()), oy = pixels.y * v / (0.5f * camera->get_pixelHeight());
    EXPECT_TRUE(Game::TemporalAntialiasEffect::OrthographicJitterMatrix(camera, pixels)
                    .Equals(Matrix4x4::Ortho(ox - hz, ox + hz, oy - v, oy + v, camera->get_nearClipPlane(), camera->get_farClipPlane())));
    // A projection function takes the pixel offset and gives the projection, whatever the camera's kind.
    static Vector2 handed;
    Ref<Game::JitterProjectionFunc> function = Game::JitterProjectionFunc::FromLambda([](Vector2 offset) {
        handed = offset;
        Matrix4x4 m = Matrix4x4::get_identity();
        m.m00 = 7.0f;
        return m;
    });
    taa->ApplyJitter(function);
    EXPECT_FLOAT_EQ(handed.x, 0.25f * 0.75f) << "the third point, in pixels";
    EXPECT_FLOAT_EQ(handed.y, (2.0f / 3.0f) * 0.75f);
    EXPECT_EQ(camera->get_projectionMatrix().m00, 7.0f);
    camera->ResetProjectionMatrix();
    taa->OnEffectDisable();
    EXPECT_FLOAT_EQ(taa->NextJitterOffset().x, 0.0f) << "the cycle starts again";
}

// The debug view's buffer, by mode: depth at event 12 (the scale's reciprocal, then the pass), motion at event 18
// with its temporaries and arrows; the motion image pass only with a visible flow image; off removes it. The
// view halts the effects after it.
TEST_F(PostProcessingStackTest, TheDebugViewRecordsItsModesBufferAtItsEventAndHaltsTheRest)
{
    Ref<Game::PostProcessingBehaviour> stack = MakeStack();
    Game::DebugViewsValues views = profile->debugViewsConfig->get_values();
    views.mode = 1;
    profile->debugViewsConfig->set_values(views);
    profile->antialiasConfig->enabled = true;
    stack->OnPreCull();
    EXPECT_EQ(camera->get_depthTextureMode(), 1);
    stack->OnPreRender();
    ASSERT_EQ(stack->commandBuffers->get_Count(), 1);
    Ref<Engine::Rendering::CommandBuffer> depth = stack->commandBuffers->get_Item(0)->buffer;
    EXPECT_EQ(BuffersAt(12), 1);
    EXPECT_EQ(KindsOf(depth), (std::vector<CommandKind>{K::SetGlobalFloat, K::Blit}));
    EXPECT_TRUE(stack->context->halted);
    EXPECT_FALSE(stack->fastApproxAntialias->IsActive()) << "halted for the frame";

    views.mode = 3;
    profile->debugViewsConfig->set_values(views);
    SetScreen(1920, 1080);
    stack->OnPreCull();
    EXPECT_EQ(camera->get_depthTextureMode(), 1 | 4) << "modes are only added";
    EXPECT_TRUE(stack->fastApproxAntialias->IsActive()) << "the halt lasted one frame";
    stack->OnPreRender();
    EXPECT_EQ(BuffersAt(12), 0);
    EXPECT_EQ(BuffersAt(18), 1);
    Ref<Engine::Rendering::CommandBuffer> motion = stack->commandBuffers->get_Item(0)->buffer;
    EXPECT_NE(motion.Get(), depth.Get()) << "a new buffer at the new event";
    EXPECT_EQ(KindsOf(motion), (std::vector<CommandKind>{K::GetTemporaryRT, K::SetGlobalFloat, K::SetGlobalTexture, K::Blit, K::SetGlobalVector,
                                   K::SetGlobalFloat, K::SetGlobalFloat, K::DrawMesh, K::SetGlobalTexture, K::Blit, K::ReleaseTemporaryRT}));
    views.motionVectors.flowImageOpacity = 0.5f;
    views.motionVectors.arrowOpacity = 0.0f;
    profile->debugViewsConfig->set_values(views);
    stack->OnPreCull();
    stack->OnPreRender();
    EXPECT_EQ(stack->commandBuffers->get_Item(0)->buffer.Get(), motion.Get()) << "the same event keeps its buffer";
    EXPECT_EQ(KindsOf(motion), (std::vector<CommandKind>{K::GetTemporaryRT, K::SetGlobalFloat, K::SetGlobalTexture, K::Blit, K::GetTemporaryRT,
                                   K::SetGlobalFloat, K::SetGlobalFloat, K::SetGlobalTexture, K::Blit, K::ReleaseTemporaryRT, K::SetGlobalTexture,
                                   K::Blit, K::ReleaseTemporaryRT}));
    SetScreen(MechanicsTests::kScreenWidth, MechanicsTests::kScreenHeight);

    views.mode = 0;
    profile->debugViewsConfig->set_values(views);
    stack->OnPreCull();
    EXPECT_EQ(camera->get_depthTextureMode(), 1 | 4) << "nothing clears a mode once asked for";
    stack->OnPreRender();
    EXPECT_EQ(stack->commandBuffers->get_Count(), 0);
    EXPECT_EQ(BuffersAt(18), 0);
}

// Without a profile nothing is touched; technique 1 on a device without motion vectors (the level's data maps no
// motion-vector shader) runs neither antialiasing; a disable and enable hands the effects new objects.
TEST_F(PostProcessingStackTest, WithoutAProfileNothingIsTouchedAndTemporalSmoothingNeedsMotionVectors)
{
    Ref<Game::PostProcessingBehaviour> bare = MakeStack(false);
    camera->set_depthTextureMode(2);
    bare->OnPreCull();
    bare->OnPreRender();
    EXPECT_EQ(camera->get_depthTextureMode(), 2);
    EXPECT_EQ(bare->commandBuffers->get_Count(), 0);

    bare->profile = profile;
    profile->antialiasConfig->enabled = true;
    bare->OnPreCull();
    EXPECT_TRUE(bare->fastApproxAntialias->IsActive());
    EXPECT_EQ(camera->get_depthTextureMode(), 2);
    Game::AntialiasValues temporal = profile->antialiasConfig->get_values();
    temporal.technique = 1;
    profile->antialiasConfig->set_values(temporal);
    bare->OnPreCull();
    EXPECT_FALSE(bare->fastApproxAntialias->IsActive());
    EXPECT_EQ(bare->temporalAntialias->IsActive(), Engine::SystemInfo::get_supportsMotionVectors());
    Ref<Game::TemporalAntialiasEffect> before = bare->temporalAntialias;
    bare->set_enabled(false);
    EXPECT_EQ(bare->effects->get_Count(), 0);
    bare->set_enabled(true);
    EXPECT_EQ(bare->effects->get_Count(), 16);
    EXPECT_NE(bare->temporalAntialias.Get(), before.Get());
}

// The remembered enabled flags follow the configs through the toggles; a new profile disables every effect
// enabled in it (temporal smoothing starts its cycle again) and leaves the flags as they were; a config switched
// off is disabled once.
TEST_F(PostProcessingStackTest, TogglesFollowTheConfigsAndANewProfileDisablesWithoutEnabling)
{
    Ref<Game::PostProcessingBehaviour> stack = MakeStack();
    constexpr int32_t kTemporal = 5, kEdge = 15;
    profile->antialiasConfig->enabled = true;
    stack->OnPreCull();
    EXPECT_TRUE(stack->effectStates[kTemporal]);
    EXPECT_TRUE(stack->effectStates[kEdge]);
    EXPECT_FALSE(stack->effectStates[0]);
    stack->temporalAntialias->jitterIndex = 3;
    stack->temporalAntialias->historyInvalid = false;
    stack->OnPreCull();
    EXPECT_EQ(stack->temporalAntialias->jitterIndex, 3) << "no toggle without a change";

    Ref<Game::PostProcessingProfile> second = Engine::ScriptableObject::CreateInstance<Game::PostProcessingProfile>();
    second->antialiasConfig->enabled = true;
    stack->profile = second;
    stack->OnPreCull();
    EXPECT_EQ(stack->temporalAntialias->jitterIndex, 0) << "disabled for the new profile";
    EXPECT_TRUE(stack->temporalAntialias->historyInvalid);
    EXPECT_TRUE(stack->effectStates[kTemporal]) << "the flags stay";
    EXPECT_EQ(stack->temporalAntialias->config.Get(), second->antialiasConfig.Get());

    stack->temporalAntialias->jitterIndex = 2;
    second->antialiasConfig->enabled = false;
    stack->OnPreCull();
    EXPECT_FALSE(stack->effectStates[kTemporal]);
    EXPECT_EQ(stack->temporalAntialias->jitterIndex, 0);
    stack->temporalAntialias->jitterIndex = 2;
    stack->OnPreCull();
    EXPECT_EQ(stack->temporalAntialias->jitterIndex, 2) << "disabled once";

    stack->temporalAntialias->historyInvalid = false;
    stack->ClearTemporalHistory();
    EXPECT_TRUE(stack->temporalAntialias->historyInvalid);
    Engine::Object::DestroyImmediate(second);
}

// An error inside the image chain (a preset level out of range) still sends the camera image out, says so once and
// reaches the engine; turning the stack off takes its buffers off the camera. (This engine draws no frame: the
// blits go to the null device.)
TEST_F(PostProcessingStackTest, AFailedChainStillSendsTheImageAndDisablingDetachesTheBuffers)
{
    Ref<Game::PostProcessingBehaviour> stack = MakeStack();
    profile->antialiasConfig->enabled = true;
    profile->antialiasConfig->values.fxaa.fxaaLevel = 5;
    Game::DebugViewsValues views = profile->debugViewsConfig->get_values();
    stack->OnPreCull();
    ASSERT_TRUE(stack->fastApproxAntialias->IsActive());
    Ref<Engine::RenderTexture> source = Engine::RenderTexture::GetTemporary(32, 32, 0, Engine::RenderTextureFormat::ARGB32);
    Ref<Engine::RenderTexture> destination = Engine::RenderTexture::GetTemporary(32, 32, 0, Engine::RenderTextureFormat::ARGB32);
    orvan::test::LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(Raised([&] { stack->OnRenderImage(source, destination); }), "IndexOutOfRangeException") << frame;
    // The level's data has no combined shader either: its effects stay off, said once.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{std::string(Game::PostNames::MissingShaderText) + Game::PostNames::UberShader,
                                  Game::PostNames::UnfinishedChainText}));
    profile->antialiasConfig->values.fxaa.fxaaLevel = 4;
    stack->OnRenderImage(source, destination);
    EXPECT_EQ(stack->renderTextureFactory->get_HandedOutCount(), 0);
    Engine::RenderTexture::ReleaseTemporary(source);
    Engine::RenderTexture::ReleaseTemporary(destination);

    views.mode = 1;
    profile->debugViewsConfig->set_values(views);
    stack->OnPreCull();
    stack->OnPreRender();
    EXPECT_EQ(BuffersAt(12), 1);
    stack->set_enabled(false);
    EXPECT_EQ(BuffersAt(12), 0);
}

// The image chain's blits by settings: every effect off copies the camera image once; edge smoothing alone reads
// the source directly through its material, pass 0, and an unknown level draws nothing; the combined pass (the
// vignette on) draws the camera image through its material, pass 0, straight into the destination, or into a pooled
// temporary that edge smoothing then reads; when edge smoothing fails after the combined pass drew, the camera image
// goes out unchanged. Temporal smoothing runs first: it seeds its history from the camera image (pass 2) when it
// has none, resolves into two targets at once (a pooled temporary and the next history; a quad, not a blit), and
// the rest of the chain reads that temporary. Without motion vectors it stays off and its row is a plain copy.
TEST_F(PostProcessingStackTest, TheImageChainBlitsAsItsSettingsSay)
{
    Ref<Game::PostProcessingBehaviour> stack = MakeStack(true, true, true);
    Ref<Engine::Material> edges, combined, temporal;
    ASSERT_TRUE(stack->materialFactory->materials->TryGetValue(String::FromUtf8(Game::PostNames::FxaaShader), edges));
    ASSERT_TRUE(stack->materialFactory->materials->TryGetValue(String::FromUtf8(Game::PostNames::UberShader), combined));
    ASSERT_TRUE(stack->materialFactory->materials->TryGetValue(String::FromUtf8(Game::PostNames::TemporalShader), temporal));
    // The null device samples and renders no format; while the table runs it does the 8-bit colour formats of the
    // white texture and the pooled temporaries.
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat formats[] = {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB, GetGraphicsFormatForTextureFormat(kTexFormatARGB32, false),
        GetGraphicsFormatForTextureFormat(kTexFormatARGB32, true)};
    std::vector<uint32_t> usages;
    for (GraphicsFormat format : formats)
    {
        usages.push_back(caps.formatUsage[format]);
        caps.formatUsage[format] |= (1u << kUsageSample) | (1u << kUsageRender);
    }
    // Motion vectors, for the rows with temporal smoothing: a motion-vector shader in the graphics settings, a
    // renderable motion-vector format and two targets at once.
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    ASSERT_NE(settings, nullptr);
    BuiltinShaderSettings& motion = settings->GetBuiltinShaderSettings(GraphicsSettings::kMotionVectors);
    const BuiltinShaderSettings motionBefore = motion;
    motion.m_Mode = 1;
    motion.m_Shader = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName))->GetInstanceID();
    const GraphicsFormat motionFormat = kFormatRG16_SFloat;
    const uint32_t motionUsage = caps.formatUsage[motionFormat];
    caps.formatUsage[motionFormat] |= 1u << kUsageRender;
    const int32_t targetCount = caps.renderTargetCount;
    caps.renderTargetCount = std::max(targetCount, 2);
    ASSERT_TRUE(Engine::SystemInfo::get_supportsMotionVectors());
    Ref<Engine::RenderTexture> source = Engine::RenderTexture::GetTemporary(32, 32, 0, Engine::RenderTextureFormat::ARGB32);
    Ref<Engine::RenderTexture> destination = Engine::RenderTexture::GetTemporary(32, 32, 0, Engine::RenderTextureFormat::ARGB32);
    // A blit in names: S the camera image, D the destination, T0, T1... the other textures in the order they first
    // appear; "copy" without a material, else "E" edge smoothing's or "C" the combined pass's material and the pass.
    const auto named = [&](const std::vector<MechanicsTests::RecordedBlit>& blits) {
        std::vector<const void*> others;
        const auto texture = [&](const void* t) -> std::string {
            if (t == source.Get()) return "S";
            if (t == destination.Get()) return "D";
            const auto at = std::find(others.begin(), others.end(), t);
            if (at == others.end()) others.push_back(t);
            return "T" + std::to_string(std::find(others.begin(), others.end(), t) - others.begin());
        };
        std::vector<std::string> names;
        for (const MechanicsTests::RecordedBlit& blit : blits)
        {
            if (blit.pass == MechanicsTests::RecordedBlit::kTargetsBound)
            {
                names.push_back("targets");
                continue;
            }
            const std::string how = blit.material == nullptr ? (blit.pass == -1 ? "copy" : "copy?")
                : (blit.material == edges.Get() ? "E" : blit.material == combined.Get() ? "C" : blit.material == temporal.Get() ? "A" : "?") +
                    std::to_string(blit.pass);
            names.push_back(texture(blit.source) + ">" + texture(blit.destination) + " " + how);
        }
        return names;
    };
    const auto chain = [&] {
        MechanicsTests::RecordedBlits().clear();
        stack->OnPreCull();
        try
        {
            stack->OnRenderImage(source, destination);
        }
        catch (const zorbel::ManagedException&)
        {
        }
        return named(MechanicsTests::RecordedBlits());
    };
    using Blits = std::vector<std::string>;
    const struct
    {
        bool enabled;
        int32_t technique, level;
        bool vignette;
        Blits blits;
    } rows[] = {
        {false, 0, 2, false, Blits{"S>D copy"}},
        {true, 0, 2, false, Blits{"S>D E0"}},
        {true, 0, 0, false, Blits{"S>D E0"}},
        // Nothing drawn by the failed chain but the camera image, sent unchanged.
        {true, 0, 5, false, Blits{"S>D copy"}},
        // T0 the seeded history, T1 the resolved image.
        {true, 1, 2, false, Blits{"S>T0 A2", "targets", "T1>D copy"}},
        {false, 0, 2, true, Blits{"S>D C0"}},
        {true, 0, 2, true, Blits{"S>T0 C0", "T0>D E0"}},
        {true, 0, 5, true, Blits{"S>T0 C0", "S>D copy"}},
        {true, 1, 2, true, Blits{"S>T0 A2", "targets", "T1>D C0"}},
        // The history kept: no seed the next frame.
        {true, 1, 2, true, Blits{"targets", "T0>D C0"}},
    };
    orvan::test::LogCapture log;
    for (const auto& row : rows)
    {
        profile->antialiasConfig->enabled = row.enabled;
        profile->antialiasConfig->values.technique = row.technique;
        profile->antialiasConfig->values.fxaa.fxaaLevel = row.level;
        profile->vignetteConfig->enabled = row.vignette;
        EXPECT_EQ(chain(), row.blits) << row.enabled << " " << row.technique << " " << row.level << " " << row.vignette;
        EXPECT_EQ(stack->renderTextureFactory->get_HandedOutCount(), 0) << "every temporary handed back";
    }
    profile->antialiasConfig->enabled = false;
    stack->OnPreCull();
    EXPECT_TRUE(zorbel::IsNull(stack->temporalAntialias->historyTexture)) << "the history goes with the effect";
    Engine::RenderTexture::ReleaseTemporary(source);
    Engine::RenderTexture::ReleaseTemporary(destination);
    Game::PostProcessingUtilities::Destroy(Game::PostProcessingUtilities::whiteTexture);
    Game::PostProcessingUtilities::whiteTexture = nullptr;
    caps.renderTargetCount = targetCount;
    caps.formatUsage[motionFormat] = motionUsage;
    motion = motionBefore;
    for (size_t i = std::size(formats); i-- > 0;)
        caps.formatUsage[formats[i]] = usages[i];
}

// A shader that cannot be found keeps its effect off, with one warning, instead of failing every frame.
TEST_F(PostProcessingStackTest, AnEffectWhoseShaderIsMissingStaysOffAndSaysSoOnce)
{
    Ref<Game::PostProcessingBehaviour> stack = MakeStack(true, false);
    profile->antialiasConfig->enabled = true;
    orvan::test::LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        stack->OnPreCull();
        EXPECT_FALSE(stack->fastApproxAntialias->IsActive());
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{std::string(Game::PostNames::MissingShaderText) + Game::PostNames::FxaaShader});
    EXPECT_EQ(Raised([&] { stack->materialFactory->Get(String::FromUtf8(Game::PostNames::FxaaShader)); }), "ArgumentException")
        << "the cache's own lookup still raises";
}

// The hazard manager's four blocks are the profile's records, written back whole.
TEST_F(PostProcessingStackTest, TheProfileModelsAreTheProfilesRecordsAsWholeBlocks)
{
    Game::StackProfileModels& models = Game::TheStackProfileModels();
    Ref<GameObject> go = Make("Stacked");
    Ref<Game::PostProcessingBehaviour> stack = go->AddComponent<Game::PostProcessingBehaviour>();
    stack->profile = profile;
    EXPECT_EQ(models.ProfileOf(go).Get(), static_cast<Engine::Object*>(profile.Get()));
    EXPECT_TRUE(zorbel::IsNull(models.ProfileOf(Make("Bare"))));
    EXPECT_FLOAT_EQ(models.GetModelA(profile).first, 0.1f) << "chromatic aberration's intensity";
    Game::ProfileModelB b = models.GetModelB(profile);
    EXPECT_FLOAT_EQ(b.values[7], 0.45f) << "vignette strength";
    EXPECT_FLOAT_EQ(b.values[8], 0.2f) << "softness";
    EXPECT_FLOAT_EQ(b.values[9], 1.0f) << "curvature";
    b.values[7] = 0.9f;
    models.SetModelB(profile, b);
    EXPECT_FLOAT_EQ(profile->vignetteConfig->values.strength, 0.9f);
    EXPECT_FLOAT_EQ(profile->vignetteConfig->values.maskStrength, 1.0f);
    Game::ProfileModelC c = models.GetModelC(profile);
    EXPECT_FLOAT_EQ(c.values[7], 0.0f) << "exposure in stops";
    c.values[7] = 1.5f;
    models.SetModelC(profile, c);
    EXPECT_FLOAT_EQ(profile->colorGradingConfig->values.basic.exposureStops, 1.5f);
    EXPECT_TRUE(profile->colorGradingConfig->needsBake);
    EXPECT_FALSE(zorbel::IsNull(profile->colorGradingConfig->values.curves.allChannelCurve)) << "the curves as they were";
    Game::ProfileModelD d = models.GetModelD(profile);
    EXPECT_FLOAT_EQ(d.values[1], 0.5f) << "grain amount";
    EXPECT_EQ(Raised([&] { models.GetModelD(go); }), "NullReferenceException") << "not a profile";
}

}  // namespace

namespace {
FastPropertyName PropertyName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}
::Material& NativeMaterial(Ref<Engine::Material> material) { return *reinterpret_cast<::Material*>(material->m_CachedPtr.value); }
std::vector<float> VectorOf(Ref<Engine::Material> material, const char* property)
{
    const ColorRGBAf c = NativeMaterial(material).GetColor(PropertyName(property));
    return {c.r, c.g, c.b, c.a};
}
std::string KeywordsOf(Ref<Engine::Material> material) { return NativeMaterial(material).GetShaderKeywords().c_str(); }
}

// The vignette by style: the radial constants (strength x 3, softness x 5, curvature toward 6 as it falls, the
// circular flag), the masked mode only with a mask and strength, and the colour always.
TEST_F(PostProcessingStackTest, TheVignetteSetsItsStylesKeywordAndConstantsOnTheCombinedMaterial)
{
    Ref<Engine::Shader> sprite = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
    Ref<Game::PostProcessingContext> context = zorbel::New<Game::PostProcessingContext>();
    Ref<Game::VignetteEffect> effect = zorbel::New<Game::VignetteEffect>();
    effect->Bind(context, profile->vignetteConfig);
    Ref<Engine::RenderTexture> mask = Engine::RenderTexture::GetTemporary(8, 8, 0, Engine::RenderTextureFormat::ARGB32);
    Game::VignetteValues defaults = Game::VignetteValues::Default();
    EXPECT_EQ(defaults.strength, 0.45f);
    EXPECT_EQ(defaults.softness, 0.2f);
    EXPECT_EQ(defaults.maskStrength, 1.0f);
    const struct
    {
        int32_t style;
        float curvature;
        bool circular;
        bool withMask;
        float maskStrength;
        std::string keywords;
        std::vector<float> shape;
    } rows[] = {
        {0, 1.0f, false, false, 1.0f, Game::PostNames::VignetteRadialKeyword, {0.45f * 3.0f, 0.2f * 5.0f, 1.0f, 0.0f}},
        {0, 0.0f, true, false, 1.0f, Game::PostNames::VignetteRadialKeyword, {0.45f * 3.0f, 0.2f * 5.0f, 6.0f, 1.0f}},
        {0, 0.5f, false, true, 1.0f, Game::PostNames::VignetteRadialKeyword, {0.45f * 3.0f, 0.2f * 5.0f, 3.5f, 0.0f}},
        {1, 1.0f, false, true, 0.75f, Game::PostNames::VignetteMaskedKeyword, {}},
        // No mask, or no strength: only the colour, no keyword, so the pass draws no vignette.
        {1, 1.0f, false, false, 1.0f, "", {}},
        {1, 1.0f, false, true, 0.0f, "", {}},
        {2, 1.0f, false, true, 1.0f, "", {}},
    };
    for (const auto& row : rows)
    {
        Ref<Engine::Material> uber = zorbel::New<Engine::Material>(sprite);
        Game::VignetteValues values = defaults;
        values.style = row.style;
        values.curvature = row.curvature;
        values.circular = row.circular;
        values.tint = {0.25f, 0.5f, 0.75f, 1.0f};
        values.focus = {0.4f, 0.6f};
        values.maskTexture = row.withMask ? Ref<Engine::Texture>(mask) : nullptr;
        values.maskStrength = row.maskStrength;
        profile->vignetteConfig->set_values(values);
        profile->vignetteConfig->enabled = true;
        EXPECT_TRUE(effect->IsActive()) << "active in every style, a vignette drawn or not";
        effect->PrepareUber(uber);
        EXPECT_EQ(KeywordsOf(uber), row.keywords) << row.style;
        EXPECT_EQ(VectorOf(uber, Game::PostNames::VignetteColour), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
        if (!row.shape.empty())
        {
            EXPECT_EQ(VectorOf(uber, Game::PostNames::VignetteShape), row.shape) << row.curvature;
            EXPECT_EQ(VectorOf(uber, Game::PostNames::VignetteCentre), (std::vector<float>{0.4f, 0.6f, 0.0f, 0.0f}));
        }
        if (row.keywords == Game::PostNames::VignetteMaskedKeyword)
        {
            EXPECT_EQ(NativeMaterial(uber).GetFloat(PropertyName(Game::PostNames::VignetteOpacity)), 0.75f);
        }
        Engine::Object::DestroyImmediate(uber);
    }
    context->halted = true;
    EXPECT_FALSE(effect->IsActive());
    context->halted = false;
    profile->vignetteConfig->enabled = false;
    EXPECT_FALSE(effect->IsActive());
    Engine::RenderTexture::ReleaseTemporary(mask);
}

// Aberration: 0.03 of the intensity, the settings' spectrum bound as it is (the built-in one never made), off at
// no intensity (a material of a shader without the texture properties keeps no texture: the stage run shows the
// binding). User lookup: a strip only when its height is the whole square root of its width.
TEST_F(PostProcessingStackTest, AberrationScalesItsIntensityAndTheUserLookupTakesOnlyStrips)
{
    Ref<Engine::Shader> sprite = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
    Ref<Game::PostProcessingContext> context = zorbel::New<Game::PostProcessingContext>();
    Ref<Game::ChromaticAberrationEffect> aberration = zorbel::New<Game::ChromaticAberrationEffect>();
    aberration->Bind(context, profile->chromaticAberrationConfig);
    EXPECT_EQ(Game::ChromaticAberrationValues::Default().intensity, 0.1f);
    Ref<Engine::RenderTexture> spectrum = Engine::RenderTexture::GetTemporary(3, 1, 0, Engine::RenderTextureFormat::ARGB32);
    profile->chromaticAberrationConfig->enabled = true;
    profile->chromaticAberrationConfig->set_values({spectrum, 1.0f});
    ASSERT_TRUE(aberration->IsActive());
    Ref<Engine::Material> uber = zorbel::New<Engine::Material>(sprite);
    aberration->PrepareUber(uber);
    EXPECT_EQ(KeywordsOf(uber), Game::PostNames::AberrationKeyword);
    EXPECT_EQ(NativeMaterial(uber).GetFloat(PropertyName(Game::PostNames::AberrationAmount)), 0.03f);
    EXPECT_TRUE(zorbel::IsNull(aberration->builtInSpectrum));
    profile->chromaticAberrationConfig->set_values({spectrum, 0.0f});
    EXPECT_FALSE(aberration->IsActive());
    Engine::Object::DestroyImmediate(uber);
    Engine::RenderTexture::ReleaseTemporary(spectrum);

    const struct
    {
        int32_t width, height;
        bool strip;
    } sizes[] = {{256, 16, true}, {1024, 32, true}, {256, 32, false}, {255, 15, true}, {1, 1, true}, {0, 0, false}, {16, 256, false}};
    for (const auto& size : sizes)
        EXPECT_EQ(Game::UserLookupEffect::IsLookupStrip(size.width, size.height), size.strip) << size.width << " x " << size.height;
    Ref<Game::UserLookupEffect> lookup = zorbel::New<Game::UserLookupEffect>();
    lookup->Bind(context, profile->userLookupConfig);
    profile->userLookupConfig->enabled = true;
    EXPECT_FALSE(lookup->IsActive()) << "no texture";
}

// Grain: the tile repeats W / 192 / size by H / 192 / size times; no amount, or no generator shader, keeps it off.
TEST_F(PostProcessingStackTest, TheGrainTilesItsTileOverTheImageAndNeedsAnAmountAndItsGenerator)
{
    const struct
    {
        int32_t width, height;
        float size;
        float x, y;
    } rows[] = {{1920, 1080, 1.0f, 10.0f, 5.625f}, {1920, 1080, 2.0f, 5.0f, 2.8125f}, {192, 192, 0.5f, 2.0f, 2.0f}};
    for (const auto& row : rows)
    {
        const Engine::Vector2 tiling = Game::FilmGrainEffect::Tiling(row.width, row.height, 192, 192, row.size);
        EXPECT_EQ(tiling.x, row.x) << row.width << " " << row.size;
        EXPECT_EQ(tiling.y, row.y) << row.height << " " << row.size;
    }
    Ref<Game::PostProcessingContext> context = zorbel::New<Game::PostProcessingContext>();
    context->materialCache = zorbel::New<Game::PostMaterialFactory>();
    Ref<Game::FilmGrainEffect> grain = zorbel::New<Game::FilmGrainEffect>();
    grain->Bind(context, profile->filmGrainConfig);
    const Game::FilmGrainValues defaults = Game::FilmGrainValues::Default();
    EXPECT_TRUE(defaults.colouredGrain);
    EXPECT_EQ(defaults.amount, 0.5f);
    EXPECT_EQ(defaults.lumaWeight, 0.8f);
    profile->filmGrainConfig->enabled = true;
    orvan::test::LogCapture log;
    EXPECT_FALSE(grain->IsActive()) << "the generator shader is missing";
    Game::FilmGrainValues none = defaults;
    none.amount = 0.0f;
    profile->filmGrainConfig->set_values(none);
    EXPECT_FALSE(grain->IsActive());
    context->materialCache->Dispose();
}

// Dithering: sixty-four frames use every noise texture once, from index 1 round to 0; without its noise textures
// (this player's data has none) the effect stays off and says so once.
TEST_F(PostProcessingStackTest, DitheringCyclesThroughItsSixtyFourTexturesFromOneAndStaysOffWithoutThem)
{
    std::vector<int32_t> order;
    int32_t index = 0;
    for (int32_t frame = 0; frame < Game::DitheringEffect::NoiseCount; ++frame)
        order.push_back(index = Game::DitheringEffect::NextNoiseIndex(index));
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 0);
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < Game::DitheringEffect::NoiseCount; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
    EXPECT_EQ(Game::DitheringEffect::NoisePath(7)->ToUtf8(), "Post processing/Dithering/Noise7");

    Ref<Game::PostProcessingContext> context = zorbel::New<Game::PostProcessingContext>();
    Ref<Game::DitheringEffect> dithering = zorbel::New<Game::DitheringEffect>();
    dithering->Bind(context, profile->ditheringConfig);
    EXPECT_FALSE(dithering->IsActive()) << "off in the profile";
    profile->ditheringConfig->enabled = true;
    orvan::test::LogCapture log;
    Game::DitheringEffect::missingNoiseReported = false;
    EXPECT_FALSE(dithering->IsActive());
    EXPECT_FALSE(dithering->IsActive());
    const std::vector<std::string> lines = log.FirstLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find(Game::PostNames::MissingNoiseText) != std::string::npos; }), 1);
    dithering->OnEffectDisable();
    EXPECT_TRUE(zorbel::IsNull(dithering->noiseSet));
}

namespace {
// The sprite shader stands in for an effect's own (this player's data has no post-processing shaders).
Ref<Game::PostProcessingContext> ContextWithStandIns(Ref<Engine::Camera> camera, std::initializer_list<const char*> shaders)
{
    Ref<Game::PostProcessingContext> context = zorbel::New<Game::PostProcessingContext>();
    context->camera = camera;
    context->materialCache = zorbel::New<Game::PostMaterialFactory>();
    context->texturePool = zorbel::New<Game::PostRenderTextureFactory>();
    Ref<Engine::Shader> sprite = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
    for (const char* name : shaders)
        context->materialCache->materials->Add(String::FromUtf8(name), zorbel::New<Engine::Material>(sprite));
    return context;
}
}

// Colour grading's conversions: the white balance of temperature and tint 0 is about 1 per channel; a neutral
// wheel changes nothing; a gamma wheel at -1 reaches its clamp of 5; the parametric curve's constants; exposure
// in stops.
TEST_F(PostProcessingStackTest, GradingTurnsNeutralSettingsIntoNeutralConstants)
{
    using G = Game::ColorGradingEffect;
    const Engine::Vector3 balance = G::WhiteBalanceCoefficients(0.0f, 0.0f);
    for (float k : {balance.x, balance.y, balance.z})
        EXPECT_NEAR(k, 1.0f, 2e-3f);
    const Engine::Vector3 warm = G::WhiteBalanceCoefficients(55.0f, 0.0f), cool = G::WhiteBalanceCoefficients(-55.0f, 0.0f);
    EXPECT_GT(warm.x, warm.z) << "warmer: more red than blue";
    EXPECT_LT(cool.x, cool.z);
    EXPECT_FLOAT_EQ(G::IlluminantY(0.31271f), 2.87f * 0.31271f - 3.0f * 0.31271f * 0.31271f - 0.27509508f);

    const auto vec = [](Engine::Vector3 v) { return std::vector<float>{v.x, v.y, v.z}; };
    const Engine::Color neutral{0.0f, 0.0f, 0.0f, 0.0f};
    const Engine::Color n = G::NormalizeByMean(neutral);
    EXPECT_EQ((std::vector<float>{n.r, n.g, n.b, n.a}), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f}));
    const struct
    {
        const char* name;
        Engine::Vector3 (*wheel)(Engine::Color);
        Engine::Color colour;
        float want;
    } rows[] = {
        {"lift", &G::WheelLift, neutral, 0.0f}, {"gamma", &G::WheelGamma, neutral, 1.0f}, {"gain", &G::WheelGain, neutral, 1.0f},
        {"slope", &G::WheelSlope, neutral, 1.0f}, {"power", &G::WheelPower, neutral, 1.0f}, {"offset", &G::WheelOffset, neutral, 0.0f},
        {"gamma at -1", &G::WheelGamma, {0.0f, 0.0f, 0.0f, -1.0f}, 5.0f}, {"gain at 1", &G::WheelGain, {0.0f, 0.0f, 0.0f, 1.0f}, 4.0f},
        {"lift at 2", &G::WheelLift, {0.0f, 0.0f, 0.0f, 2.0f}, 1.0f}, {"offset at -2", &G::WheelOffset, {0.0f, 0.0f, 0.0f, -2.0f}, -0.8f},
    };
    for (const auto& row : rows)
        for (float v : vec(row.wheel(row.colour)))
            EXPECT_FLOAT_EQ(v, row.want) << row.name;
    const Engine::Vector3 redLift = G::WheelLift({1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(redLift.x, 0.2f, 1e-6f) << "(3 - 1) x 0.1";
    EXPECT_NEAR(redLift.y, -0.1f, 1e-6f);

    const Game::ToneMappingValues tone = Game::ToneMappingValues::Default();
    EXPECT_EQ(tone.toneCurveType, 2);
    const Engine::Vector4 a = G::ParametricCurveA(tone), b = G::ParametricCurveB(tone);
    const float br = (0.02f * 20.0f + 1.0f) / 1.0f, wr = (10.0f / 20.0f) / (1.0f - 10.0f / 20.0f);
    EXPECT_EQ((std::vector<float>{a.x, a.y, a.z, a.w}),
        (std::vector<float>{0.2f, std::max(0.0f, 0.57f + (0.37f - 0.57f) * br), 0.01f + (0.24f - 0.01f) * wr, std::max(0.0f, 0.02f + (0.20f - 0.02f) * br)}));
    EXPECT_EQ((std::vector<float>{b.x, b.y, b.z, b.w}), (std::vector<float>{0.02f, 0.3f, 5.3f, 1.0f}));
}

// Bloom's pyramid: the depth from the smaller half side (1920 x 1080 -> five levels, sample scale 0.577; 1280 x
// 720 at radius 1 -> one level), at least one level and one pixel; the blits down and back up; the result kept
// handed out; dirt only with a texture.
TEST_F(PostProcessingStackTest, BloomBuildsItsPyramidDownAndUpAndKeepsOnlyTheResult)
{
    using B = Game::BloomEffect;
    const struct
    {
        int32_t halfWidth, halfHeight;
        float radius;
        int32_t levels;
        float sampleScale;
    } rows[] = {{960, 540, 4.0f, 5, 0.577f}, {640, 360, 1.0f, 1, 0.99f}, {270, 480, 4.0f, 4, 0.576f}, {0, 0, 4.0f, 1, 0.5f}, {4096, 4096, 14.0f, 16, 0.5f}};
    for (const auto& row : rows)
    {
        const float logh = B::LogHeight(row.halfWidth, row.halfHeight, row.radius);
        EXPECT_EQ(B::Levels(logh), row.levels) << row.halfWidth << " x " << row.halfHeight;
        EXPECT_NEAR(B::SampleScale(logh), row.sampleScale, 2e-3f) << row.halfWidth << " x " << row.halfHeight;
    }
    const Game::BloomValues defaults = Game::BloomValues::Default();
    EXPECT_EQ((std::vector<float>{defaults.core.intensity, defaults.core.threshold, defaults.core.kneeWidth, defaults.core.radius, defaults.lensDirt.dirtIntensity}),
        (std::vector<float>{0.5f, 1.1f, 0.5f, 4.0f, 3.0f}));
    EXPECT_FALSE(defaults.core.stablePrefilter);
    const Engine::Vector4 curve = B::Curve(0.5f, 0.5f);
    const float knee = 0.25f + 0.00001f;
    EXPECT_EQ((std::vector<float>{curve.x, curve.y, curve.z, curve.w}), (std::vector<float>{0.5f - knee, knee * 2.0f, 0.25f / knee, 0.0f}));

    SetScreen(1920, 1080);
    MakeStack();
    Ref<Game::PostProcessingContext> context = ContextWithStandIns(camera, {Game::PostNames::BloomShader});
    Ref<B> bloom = zorbel::New<B>();
    bloom->Bind(context, profile->bloomConfig);
    profile->bloomConfig->enabled = true;
    ASSERT_TRUE(bloom->IsActive());
    Ref<Engine::Material> material;
    ASSERT_TRUE(context->materialCache->materials->TryGetValue(String::FromUtf8(Game::PostNames::BloomShader), material));
    Ref<Engine::Material> uber = zorbel::New<Engine::Material>(Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName)));
    Ref<Engine::RenderTexture> source = Engine::RenderTexture::GetTemporary(1920, 1080, 0, Engine::RenderTextureFormat::ARGB32);
    const auto downArray = bloom->downBuffers.Get(), upArray = bloom->upBuffers.Get();
    for (int frame = 0; frame < 2; ++frame)
    {
        MechanicsTests::RecordedBlits().clear();
        uber->set_shaderKeywords(nullptr);
        bloom->PrepareFrame(source, uber, nullptr);
        const std::vector<MechanicsTests::RecordedBlit>& blits = MechanicsTests::RecordedBlits();
        ASSERT_EQ(blits.size(), 1u + 5u + 4u);
        std::vector<int32_t> passes;
        for (const auto& blit : blits)
        {
            passes.push_back(blit.pass);
            EXPECT_EQ(blit.material, material.Get());
        }
        EXPECT_EQ(passes, (std::vector<int32_t>{0, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
        EXPECT_EQ(blits[0].source, source.Get());
        for (size_t i = 1; i < blits.size(); ++i)
            EXPECT_EQ(blits[i].source, blits[i - 1].destination) << "each blit reads the one before";
        EXPECT_EQ(context->texturePool->get_HandedOutCount(), 1) << "only the result stays out";
        EXPECT_EQ(context->texturePool->handedOut->get_Item(0).Get(), blits.back().destination);
        EXPECT_EQ(context->texturePool->handedOut->get_Item(0)->get_width(), 480);
        EXPECT_EQ(KeywordsOf(uber), Game::PostNames::BloomKeyword) << "dirt intensity without a dirt texture";
        const std::vector<float> settings = VectorOf(uber, Game::PostNames::BloomSettings);
        EXPECT_NEAR(settings[0], 0.577f, 1e-3f);
        EXPECT_EQ(settings[1], 0.5f);
        for (int32_t i = 0; i < B::MaxLevels; ++i)
            EXPECT_TRUE(zorbel::IsNull(bloom->downBuffers[i]) && zorbel::IsNull(bloom->upBuffers[i]));
        context->texturePool->ReleaseAll();
    }
    EXPECT_EQ(bloom->downBuffers.Get(), downArray) << "the pyramid arrays are made once";
    EXPECT_EQ(bloom->upBuffers.Get(), upArray);
    EXPECT_EQ(NativeMaterial(material).GetFloat(PropertyName(Game::PostNames::BloomPrefilterOffset)), 0.0f);

    SetScreen(1280, 720);
    profile->bloomConfig->values.core.radius = 1.0f;
    MechanicsTests::RecordedBlits().clear();
    bloom->PrepareFrame(source, uber, nullptr);
    ASSERT_EQ(MechanicsTests::RecordedBlits().size(), 2u) << "one level: the up loop does not run";
    EXPECT_EQ(context->texturePool->handedOut->get_Item(0).Get(), MechanicsTests::RecordedBlits().back().destination)
        << "the first down buffer is the result and stays out";
    context->texturePool->ReleaseAll();
    Engine::RenderTexture::ReleaseTemporary(source);
    Engine::Object::DestroyImmediate(uber);
    context->materialCache->Dispose();
    SetScreen(MechanicsTests::kScreenWidth, MechanicsTests::kScreenHeight);
}

// Eye adaptation: the percentile clamps keep the range from being empty; the default histogram range maps log
// luminance by 1/12 and 8/12; a 1920 x 1080 camera dispatches 60 x 34 groups over its 960 x 540 copy; without
// compute programs (as here) the effect stays off however it is set.
TEST_F(PostProcessingStackTest, EyeAdaptationClampsItsRangeAndStaysOffWithoutComputePrograms)
{
    using E = Game::EyeAdaptationEffect;
    const struct
    {
        float low, high, wantLow, wantHigh;
    } rows[] = {{45.0f, 95.0f, 45.0f, 95.0f}, {99.0f, 99.0f, 98.99f, 99.0f}, {0.5f, 0.5f, 1.0f, 1.01f}, {-5.0f, 120.0f, 1.0f, 99.0f}};
    for (const auto& row : rows)
    {
        const float high = E::ClampedHigh(row.high);
        EXPECT_FLOAT_EQ(high, row.wantHigh) << row.low << " " << row.high;
        EXPECT_FLOAT_EQ(E::ClampedLow(row.low, high), row.wantLow) << row.low << " " << row.high;
    }
    const Game::EyeAdaptationValues defaults = Game::EyeAdaptationValues::Default();
    const Engine::Vector4 sor = E::Mapping(defaults.histogramLogMin, defaults.histogramLogMax, 1920, 1080);
    EXPECT_FLOAT_EQ(sor.x, 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(sor.y, 8.0f / 12.0f);
    EXPECT_EQ(sor.z, 960.0f);
    EXPECT_EQ(sor.w, 540.0f);
    EXPECT_EQ(E::ThreadGroups(960), 60);
    EXPECT_EQ(E::ThreadGroups(540), 34);
    EXPECT_EQ(E::Mapping(-8, 4, 1919, 1).z, 959.0f);

    Ref<Game::PostProcessingContext> context = ContextWithStandIns(camera, {});
    Ref<E> adaptation = zorbel::New<E>();
    adaptation->Bind(context, profile->eyeAdaptationConfig);
    profile->eyeAdaptationConfig->enabled = true;
    ASSERT_FALSE(Engine::SystemInfo::get_supportsComputeShaders());
    EXPECT_FALSE(adaptation->IsActive());
    EXPECT_TRUE(adaptation->restart);
    context->materialCache->Dispose();
}
