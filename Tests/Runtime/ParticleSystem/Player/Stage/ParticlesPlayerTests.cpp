// The particles stage run by the real player loop at 30 virtual frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
constexpr double kFrameTime = 1.0 / 30.0;
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

ParticleSystem* FindSystem(const char* name)
{
    dynamic_array<Object*> systems(kMemTempAlloc);
    CollectLiveObjectsOfType(ParticleSystem::GetClassTypeStatic(), systems, false);
    for (Object* object : systems)
    {
        auto* system = static_cast<ParticleSystem*>(object);
        if (system->GetGameObjectPtr() != nullptr && std::string(system->GetGameObject().GetName()) == name)
            return system;
    }
    return nullptr;
}

// The stream system's batch laid out and written by the geometry stage as the renderer will hand
// it over; the centres of its quads, sorted along x, and the colours of their vertices.
void ExpectStreamQuads(ParticleSystem& stream)
{
    orvan::test::GeometryTestDevice device;
    orvan::test::TestParticleRenderer renderer(&stream.GetGameObject());
    ParticleRenderContext context;
    context.device = &device;
    ParticleGeometryRenderer* batch[] = {&renderer};
    PrepareParticleGeometryJobs(batch, 1, context);
    CompleteParticleGeometryJobs();
    const ParticleDrawRecord& draw = renderer.draw;
    ASSERT_GE(draw.particleCount, 40u);
    ASSERT_NE(draw.vertexBuffer.buffer, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.vertexBuffer.buffer, 0, 0)) + GetGeometryBufferOffset(draw.vertexBuffer) +
        draw.vertexByteOffset;
    const ColorRGBA32 color(orvan::sample::kStreamParticlesColor);
    std::vector<float> centres;
    for (uint32_t q = 0; q < draw.particleCount; ++q)
    {
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k)
        {
            const uint8_t* vertex = bytes + 36 * (4 * q + k);
            float position[3];
            std::memcpy(position, vertex, sizeof(position));
            for (int a = 0; a < 3; ++a)
                sum[a] += position[a] / 4.0f;
            uint32_t packed;
            std::memcpy(&packed, vertex + 24, 4);
            EXPECT_EQ(packed, color.rgba) << "quad " << q;
        }
        EXPECT_NEAR(sum[1], orvan::sample::kStreamParticlesOrigin[1], 1e-4f) << "quad " << q;
        EXPECT_NEAR(sum[2], 0.0f, 1e-4f) << "quad " << q;
        centres.push_back(sum[0]);
    }
    std::sort(centres.begin(), centres.end());
    // Rate 10 a second at speed 2: one particle every 0.2 along the screen's x.
    for (size_t i = 1; i < centres.size(); ++i)
        EXPECT_NEAR(centres[i] - centres[i - 1], orvan::sample::kStreamParticlesSpeed / 10.0f, 2e-3f) << "gap " << i;
    EXPECT_GE(centres.front(), orvan::sample::kStreamParticlesOrigin[0] - 1e-3f);
    device.CompleteJobFences(GraphicsJobCounter().exchange(0));
}

// Age in seconds of particle i of a system whose particles all live lifetime seconds.
float ParticleAge(const ParticleBuffer& buffer, size_t i, float lifetime)
{
    return buffer.lifePercent[i] * 0.01f * lifetime;
}

// The quads the geometry stage writes for a system, as the renderer will hand them over: centre,
// the length of the first edge and the colour of the first vertex of each.
struct DrawnQuad
{
    float centre[3];
    float edge;
    ColorRGBA32 color;
};

std::vector<DrawnQuad> DrawnQuads(ParticleSystem& system)
{
    orvan::test::GeometryTestDevice device;
    orvan::test::TestParticleRenderer renderer(&system.GetGameObject());
    ParticleRenderContext context;
    context.device = &device;
    ParticleGeometryRenderer* batch[] = {&renderer};
    PrepareParticleGeometryJobs(batch, 1, context);
    CompleteParticleGeometryJobs();
    const ParticleDrawRecord& draw = renderer.draw;
    std::vector<DrawnQuad> quads;
    if (draw.vertexBuffer.buffer != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.vertexBuffer.buffer, 0, 0)) +
            GetGeometryBufferOffset(draw.vertexBuffer) + draw.vertexByteOffset;
        for (uint32_t q = 0; q < draw.particleCount; ++q)
        {
            DrawnQuad quad{};
            float corners[4][3];
            for (int k = 0; k < 4; ++k)
            {
                std::memcpy(corners[k], bytes + 36 * (4 * q + k), sizeof(corners[k]));
                for (int a = 0; a < 3; ++a)
                    quad.centre[a] += corners[k][a] / 4.0f;
            }
            const float dx = corners[1][0] - corners[0][0], dy = corners[1][1] - corners[0][1], dz = corners[1][2] - corners[0][2];
            quad.edge = std::sqrt(dx * dx + dy * dy + dz * dz);
            std::memcpy(&quad.color.rgba, bytes + 36 * (4 * q) + 24, 4);
            quads.push_back(quad);
        }
    }
    device.CompleteJobFences(GraphicsJobCounter().exchange(0));
    return quads;
}

// The one-particle module systems.
struct ModuleRowSystems
{
    ParticleSystem* fade;
    ParticleSystem* grow;
    ParticleSystem* falling;
    ParticleSystem* sized;
};

// Fade's tint at age a: red to blue, blended in bytes by w = trunc(255 a); (192, 0, 63) at 0.25.
ColorRGBA32 FadeTintAt(float a)
{
    const int w = static_cast<int>(a * 255.0f);
    return ColorRGBA32(uint8_t(255 + ((-255 * w + 128) >> 8)), 0, uint8_t((255 * w + 128) >> 8), 255);
}

// Each frame the drawn quads follow their particle's age: Fade's colour exactly, Grow's edge
// 2 × age, Sized's edge half its start size in place, Falling down by the fall so far.
void ExpectModuleRowNow(const ModuleRowSystems& row)
{
    namespace s = orvan::sample;
    // One pixel of the 1334-pixel screen over the camera's 10 units.
    constexpr float kPixel = 10.0f / 1334.0f;
    for (ParticleSystem* system : {row.fade, row.grow, row.falling, row.sized})
        ASSERT_EQ(system->GetParticleCount(), 1u) << system->GetGameObject().GetName();
    const float fadeAge = ParticleAge(*row.fade->particles, 0, s::kFadeParticlesLifetime);
    const std::vector<DrawnQuad> fade = DrawnQuads(*row.fade);
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].color, FadeTintAt(fadeAge)) << "age " << fadeAge;
    const float growAge = ParticleAge(*row.grow->particles, 0, s::kGrowParticlesLifetime);
    const std::vector<DrawnQuad> grow = DrawnQuads(*row.grow);
    ASSERT_EQ(grow.size(), 1u);
    EXPECT_NEAR(grow[0].edge, s::kGrowParticlesStartSize * growAge, kPixel) << "age " << growAge;
    const std::vector<DrawnQuad> sized = DrawnQuads(*row.sized);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_NEAR(sized[0].edge, 0.5f, kPixel);
    EXPECT_NEAR(sized[0].centre[0], 3.0f, kPixel);
    EXPECT_NEAR(sized[0].centre[1], s::kModuleRowHeight, kPixel);
    // Each step adds g·dt to the fall speed (which then reads g·age) and moves by it: the fall lies
    // between the continuous ½·g·age² and the ½·g·age·(age + dt) of whole steps.
    const float age = ParticleAge(*row.falling->particles, 0, s::kFallingParticlesLifetime);
    EXPECT_NEAR(row.falling->particles->velocity.y[0], -9.81f * age, 1e-3f);
    const std::vector<DrawnQuad> falling = DrawnQuads(*row.falling);
    ASSERT_EQ(falling.size(), 1u);
    const float fall = s::kModuleRowHeight - falling[0].centre[1];
    EXPECT_GE(fall, 0.5f * 9.81f * age * age - kPixel) << "age " << age;
    EXPECT_LE(fall, 0.5f * 9.81f * age * (age + float(kFrameTime)) + kPixel) << "age " << age;
}

// A burst system's particle count over time: count inside each window, none outside them. Frames
// within a step or two of a window's edge are not judged.
struct BurstSchedule
{
    const char* name;
    size_t count;
    std::vector<std::pair<double, double>> windows;
};

void ExpectBurstCountAt(ParticleSystem& system, const BurstSchedule& schedule, double t)
{
    constexpr double kEdge = 0.1;
    bool inside = false, near = false;
    for (const auto& [from, to] : schedule.windows)
    {
        inside = inside || (t > from + kEdge && t < to - kEdge);
        near = near || (t > from - kEdge && t < to + kEdge);
    }
    if (inside)
    {
        EXPECT_EQ(system.GetParticleCount(), schedule.count) << schedule.name << " at " << t << " s";
    }
    else if (!near)
    {
        EXPECT_EQ(system.GetParticleCount(), 0u) << schedule.name << " at " << t << " s";
    }
}

// The swirl's particles lie on a spiral about its centre: radius 0.5 + age, angle ω·age.
void ExpectSwirlSpiral(const ParticleSystem& swirl)
{
    namespace s = orvan::sample;
    const ParticleBuffer& buffer = *swirl.particles;
    ASSERT_GE(buffer.GetParticleCount(), 20u);
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
    {
        const float age = ParticleAge(buffer, i, s::kSwirlParticlesLifetime);
        const float dx = buffer.position.x[i] - s::kSwirlParticlesCentreOffset, dy = buffer.position.y[i];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), -s::kSwirlParticlesCentreOffset + s::kSwirlParticlesRadialSpeed * age, 2e-3f) << "particle " << i;
        const float turn = std::remainder(std::atan2(dy, dx) - s::kSwirlParticlesAngularSpeed * age, 6.2831853f);
        EXPECT_NEAR(turn, 0.0f, 2e-3f) << "particle " << i << " age " << age;
        EXPECT_EQ(buffer.position.z[i], 0.0f);
    }
}

// The riser's particles climb sm·age²/lifetime (the integral of a 0 → 2 ramp, by whole steps),
// each with its own speed factor in [0.5, 1.5].
void ExpectRiserRise(const ParticleSystem& riser)
{
    namespace s = orvan::sample;
    const ParticleBuffer& buffer = *riser.particles;
    ASSERT_GE(buffer.GetParticleCount(), 15u);
    ASSERT_TRUE(buffer.usesSpeedModifier);
    float slowest = 2.0f, fastest = 0.0f;
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
    {
        const float age = ParticleAge(buffer, i, s::kRiserParticlesLifetime);
        const float factor = buffer.speedModifier[i];
        slowest = std::min(slowest, factor);
        fastest = std::max(fastest, factor);
        EXPECT_GE(factor, s::kRiserParticlesSlowest);
        EXPECT_LE(factor, s::kRiserParticlesFastest);
        const float expected = factor * (s::kRiserParticlesTopSpeed / 2.0f) * age * age / s::kRiserParticlesLifetime;
        EXPECT_NEAR(buffer.position.y[i], expected, 0.06f) << "particle " << i << " age " << age;
        EXPECT_EQ(buffer.position.x[i], 0.0f);
    }
    EXPECT_GT(fastest - slowest, 0.3f);
}

// A surface without depth and stencil draws the same pixels only while no pass writes depth, every depth test passes
// against the cleared far value (less-or-equal, always, off) and no stencil test can fail.
void ExpectNoStageDrawUsesDepthOrStencil()
{
    auto passes = [](const ShaderFloatValue& compare) {
        const auto is = [&compare](CompareFunction function) { return compare.value == static_cast<float>(function); };
        return compare.IsFixed() && (is(kFuncDisabled) || is(kFuncLEqual) || is(kFuncAlways));
    };
    std::vector<Object*> renderers;
    CollectLiveObjectsOfType(Renderer::GetClassTypeStatic(), renderers, true);
    ASSERT_FALSE(renderers.empty());
    size_t checkedPasses = 0;
    for (Object* object : renderers)
        for (int32_t id : static_cast<Renderer*>(object)->GetMaterials())
        {
            const auto* material = dynamic_cast<const Material*>(InstanceIdToObject(id));
            const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
            if (runtime == nullptr)
                continue;
            for (const SubShader* sub : runtime->subShaders)
                for (const Pass* pass : sub->passes)
                {
                    const PassState& state = pass->state;
                    EXPECT_TRUE(state.depthWrite.IsFixed() && state.depthWrite.value == 0.0f) << object->GetName();
                    EXPECT_TRUE(passes(state.depthTest)) << object->GetName() << " depth test " << state.depthTest.value;
                    for (const StencilOpsValues& stencil : state.stencil)
                        EXPECT_TRUE(passes(stencil.comparison) && stencil.comparison.value != static_cast<float>(kFuncLEqual)) << object->GetName();
                    ++checkedPasses;
                }
        }
    EXPECT_GT(checkedPasses, 0u);
}

bool StopNoticeLogged(const orvan::test::LogCapture& log)
{
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.message.find("OneShotParticles OnParticleSystemStopped") != std::string::npos)
            return true;
    return false;
}
}

TEST(ParticlesPlayer, CountRisesTenASecondToFiftyAndTheOneShotSystemReportsItsStop)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterParticleSystemModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The stage's quality level leaves anisotropy to each texture (forced filtering changes none of its pixels and
    // doubled a software renderer's frame).
    EXPECT_EQ(GetAnisoFilteringMode(), 1);
    // It draws without a depth-stencil buffer, which none of its draws uses.
    ASSERT_NE(GetPlayerSettingsPtr(), nullptr);
    EXPECT_TRUE(GetPlayerSettingsPtr()->GetDisableDepthAndStencilBuffers());
    ExpectNoStageDrawUsesDepthOrStencil();

    ParticleSystem* looping = FindSystem("LoopingParticles");
    ParticleSystem* oneShot = FindSystem("OneShotParticles");
    ASSERT_NE(looping, nullptr);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_EQ(looping->readOnlyState->randomSeed, 1);

    // Burst-only systems: 30 at 0 s living 0.75 s; one at 0, 1 and 2 s living 0.5 s; 30 after a
    // 0.5 s delay living 5 s; and one with emission off.
    const BurstSchedule schedules[] = {
        {"Burst", 30, {{0.0, 0.75}}},
        {"Cycles", 1, {{0.0, 0.5}, {1.0, 1.5}, {2.0, 2.5}}},
        {"Delayed", 30, {{0.5, 5.5}}},
        {"Off", 0, {}},
    };
    std::vector<ParticleSystem*> burstSystems;
    for (const BurstSchedule& schedule : schedules)
    {
        burstSystems.push_back(FindSystem(schedule.name));
        ASSERT_NE(burstSystems.back(), nullptr) << schedule.name;
    }

    const ModuleRowSystems moduleRow = {FindSystem("Fade"), FindSystem("Grow"), FindSystem("Falling"), FindSystem("Sized")};
    ASSERT_NE(moduleRow.fade, nullptr);
    ASSERT_NE(moduleRow.grow, nullptr);
    ASSERT_NE(moduleRow.falling, nullptr);
    ASSERT_NE(moduleRow.sized, nullptr);

    // Rate 10 with lifetime 5: ten more each second until the first ones die at 5 s.
    std::vector<size_t> counts;
    bool stoppedEarly = false;
    for (int second = 1; second <= 7; ++second)
    {
        for (int frame = 0; frame < 30; ++frame)
        {
            gClock += kFrameTime;
            PlayerLoop();
            orvan::test::SeeEveryRegisteredRenderer();
            const double t = (second - 1) + (frame + 1) * kFrameTime;
            for (size_t i = 0; i < burstSystems.size(); ++i)
                ExpectBurstCountAt(*burstSystems[i], schedules[i], t);
            if (second == 1 && frame < 28)
                ExpectModuleRowNow(moduleRow);
        }
        counts.push_back(looping->GetParticleCount());
        if (second <= 5)
            stoppedEarly = stoppedEarly || StopNoticeLogged(log);
    }
    const std::vector<size_t> expected = {10, 20, 30, 40, 50, 50, 50};
    ASSERT_EQ(counts.size(), expected.size());
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(counts[i]), static_cast<double>(expected[i]), 1.0) << "second " << i + 1;
    // The one-shot system emits for 1 s; its last particle dies about 5 s later and the sweep tells the logger.
    EXPECT_FALSE(stoppedEarly);
    EXPECT_TRUE(StopNoticeLogged(log)) << log.ConsoleText();
    EXPECT_FALSE(oneShot->IsAlive());
    ParticleSystem* stream = FindSystem("StreamParticles");
    ASSERT_NE(stream, nullptr);
    ExpectStreamQuads(*stream);

    // The prewarmed system starts full; its script's calls leave these counts and the offset error.
    const std::vector<std::string> scripted = {
        "Particles: PrewarmedParticles frame 2 count 50 playing",
        "Particles: PrewarmedParticles frame 3 Emit(5) count 55",
        "Particles: PrewarmedParticles frame 4 Simulate(2, true, true) count 50 paused",
        "Particles: PrewarmedParticles frame 5 GetParticles 50",
        "Particles: PrewarmedParticles frame 5 SetParticles at offset -1 raised ArgumentOutOfRangeException: offset",
        "Particles: PrewarmedParticles frame 5 SetParticles(3) count 3",
    };
    std::vector<std::string> heard;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.message.rfind("Particles: ", 0) == 0)
            heard.push_back(entry.message);
    EXPECT_EQ(heard, scripted);
    ParticleSystem* swirl = FindSystem("SwirlParticles");
    ParticleSystem* riser = FindSystem("RiserParticles");
    ASSERT_NE(swirl, nullptr);
    ASSERT_NE(riser, nullptr);
    ExpectSwirlSpiral(*swirl);
    ExpectRiserRise(*riser);
    ParticleSystem* prewarmed = FindSystem("PrewarmedParticles");
    ASSERT_NE(prewarmed, nullptr);
    EXPECT_EQ(prewarmed->GetParticleCount(), 3u);

    // No 3D physics runs: Falling takes the default gravity, and the player says so once.
    size_t gravityNotices = 0;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        gravityNotices += entry.message.find("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped") == 0 ? 1 : 0;
    EXPECT_EQ(gravityNotices, 1u);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
