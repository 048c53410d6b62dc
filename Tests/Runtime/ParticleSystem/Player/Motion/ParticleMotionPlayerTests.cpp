// The particles stage's motion row run by the real player loop at 30 virtual frames a second,
// judged on the vertices the geometry stage writes for the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace motion_player_test
{
// Kept as a double because it is added to the clock once a frame; it is narrowed to float only
// where bounds are worked out.
constexpr double kMotionFrameTime = 1.0 / 30.0;
// One pixel of the 1334-pixel screen over the camera's 10 units.
constexpr float kScreenPixel = 10.0f / 1334.0f;
// Virtual seconds, moved on only by the test's own frame loop, so ages and distances do not depend
// on how fast the machine runs.
double gMotionClock = 0.0;
double MotionFrameClock()
{
    return gMotionClock;
}

// Returns the first live system whose game object bears the name, or null. Systems without a game
// object are passed over before their name is read.
ParticleSystem* FindMotionSystem(const char* name)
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

// The four corners of every quad the geometry stage writes for a system.
struct MotionQuad
{
    float corner[4][3];
    // The mean of the corners stays put however the quad is turned about its middle, so position
    // and rotation can be judged apart.
    float Centre(int axis) const { return (corner[0][axis] + corner[1][axis] + corner[2][axis] + corner[3][axis]) / 4.0f; }
};

// Lays out and writes one system's batch on a throwaway device, then reads the vertices back. The
// result is empty when the draw got no vertex buffer.
std::vector<MotionQuad> MotionQuads(ParticleSystem& system)
{
    orvan::test::GeometryTestDevice device;
    orvan::test::TestParticleRenderer renderer(&system.GetGameObject());
    ParticleRenderContext context;
    context.device = &device;
    ParticleGeometryRenderer* batch[] = {&renderer};
    PrepareParticleGeometryJobs(batch, 1, context);
    // The jobs fill in the draw record and the vertices, so they must have finished before either
    // is read.
    CompleteParticleGeometryJobs();
    const ParticleDrawRecord& draw = renderer.draw;
    std::vector<MotionQuad> quads;
    if (draw.vertexBuffer.buffer != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.vertexBuffer.buffer, 0, 0)) +
            GetGeometryBufferOffset(draw.vertexBuffer) + draw.vertexByteOffset;
        for (uint32_t q = 0; q < draw.particleCount; ++q)
        {
            MotionQuad quad{};
            // Vertices lie 36 bytes apart, four to a quad, with the position first: corner 1 of
            // quad 2 starts at 36 × 9 = 324 bytes.
            for (int k = 0; k < 4; ++k)
                std::memcpy(quad.corner[k], bytes + 36 * (4 * q + k), sizeof(quad.corner[k]));
            quads.push_back(quad);
        }
    }
    // The exchange reads the counter and zeroes it in one step, so the next call does not count
    // these jobs again.
    device.CompleteJobFences(GraphicsJobCounter().exchange(0));
    return quads;
}

// Reads particle 0 without a check, so the system must hold one. Life runs in percent: 25 means a
// quarter of the lifetime has passed.
float MotionAge(const ParticleSystem& system)
{
    return system.particles->lifePercent[0] * 0.01f * orvan::sample::kMotionParticlesLifetime;
}

struct MotionRow
{
    ParticleSystem* pushed;
    ParticleSystem* turned;
    ParticleSystem* capped;
    ParticleSystem* spun;
    ParticleSystem* carried;
    ParticleSystem* twin;
};

// A constant force F by whole steps moves between ½·F·age² and ½·F·age·(age + dt).
void ExpectIntegratedPush(float moved, float age)
{
    // Adding F·dt to the speed before each move gives exactly the upper bound. At age 0.5 s the
    // limits are 0.125·F and about 0.133·F, each widened by a pixel.
    const float F = orvan::sample::kMotionParticlesForce;
    EXPECT_GE(moved, 0.5f * F * age * age - kScreenPixel) << "age " << age;
    EXPECT_LE(moved, 0.5f * F * age * (age + float(kMotionFrameTime)) + kScreenPixel) << "age " << age;
}

// The one-particle systems of the row this frame; returns Spun's age.
float ExpectMotionRowNow(const MotionRow& row)
{
    namespace s = orvan::sample;
    for (ParticleSystem* system : {row.pushed, row.turned, row.capped, row.spun})
        EXPECT_EQ(system->GetParticleCount(), 1u) << system->GetGameObject().GetName();
    const std::vector<MotionQuad> pushed = MotionQuads(*row.pushed);
    const std::vector<MotionQuad> turned = MotionQuads(*row.turned);
    const std::vector<MotionQuad> capped = MotionQuads(*row.capped);
    const std::vector<MotionQuad> spun = MotionQuads(*row.spun);
    // Guards the indexing below. ASSERT macros need a void function, hence the plain failure and
    // return; the 0 returned is too far from 0.5 to count as the diamond in the test.
    if (pushed.size() != 1 || turned.size() != 1 || capped.size() != 1 || spun.size() != 1)
    {
        ADD_FAILURE() << "one quad each expected";
        return 0.0f;
    }
    // Right, and up for the turned emitter, by the integrated distance.
    ExpectIntegratedPush(pushed[0].Centre(0) - s::kPushedParticlesX, MotionAge(*row.pushed));
    EXPECT_NEAR(pushed[0].Centre(1), s::kMotionRowHeight, kScreenPixel);
    ExpectIntegratedPush(turned[0].Centre(1) - s::kMotionRowHeight, MotionAge(*row.turned));
    EXPECT_NEAR(turned[0].Centre(0), s::kTurnedParticlesX, kScreenPixel);
    // At most 1 unit a second, however hard it is pushed.
    const float cappedAge = MotionAge(*row.capped);
    EXPECT_LE(row.capped->particles->velocity.x[0], s::kCappedParticlesSpeed + 1e-5f);
    EXPECT_LE(capped[0].Centre(0) - s::kCappedParticlesX, s::kCappedParticlesSpeed * cappedAge + kScreenPixel) << "age " << cappedAge;
    // Two frames of travel are allowed for reaching full speed: at age 0.5 s and 1 unit a second,
    // at least 0.433 units less a pixel.
    EXPECT_GE(capped[0].Centre(0) - s::kCappedParticlesX, s::kCappedParticlesSpeed * (cappedAge - 2.0f * float(kMotionFrameTime)) - kScreenPixel);
    // The quad's first edge turns at 90 degrees a second (a quarter turn looks the same).
    const float spunAge = MotionAge(*row.spun);
    const float dx = spun[0].corner[1][0] - spun[0].corner[0][0], dy = spun[0].corner[1][1] - spun[0].corner[0][1];
    // Folds the angle into ±45 degrees, since a square's edges repeat every quarter turn.
    const float edgeTurn = std::remainder(std::atan2(dy, dx), 1.5707964f);
    const float expectedTurn = std::remainder(s::kSpunParticlesSpeed * spunAge, 1.5707964f);
    // At 45 degrees the fold may give either sign, so the difference is folded again: 0.785
    // against -0.785 leaves about 0. Either direction of turning passes.
    EXPECT_TRUE(std::fabs(std::remainder(edgeTurn - expectedTurn, 1.5707964f)) < 2e-3f ||
                std::fabs(std::remainder(edgeTurn + expectedTurn, 1.5707964f)) < 2e-3f)
        << "age " << spunAge << " edge " << edgeTurn;
    return spunAge;
}

// Carried's particles are level with its falling body; the twin's stand in a column above it.
// The body moves by whole 0.02 s physics steps, one or two per frame, while the particles follow
// its velocity every frame: they may lead or trail it by one physics step's fall.
void ExpectCarriedNow(const MotionRow& row, float elapsed, bool judgeTwin)
{
    const float bodyY = row.carried->GetGameObject().GetTransformPtr<Transform>()->GetPosition().y;
    // Fall speed times one physics step: after 0.5 s that is 4.9 × 0.02, about 0.1 units, plus a
    // pixel.
    const float stepFall = 9.81f * elapsed * 0.02f + kScreenPixel;
    const std::vector<MotionQuad> carried = MotionQuads(*row.carried);
    ASSERT_GE(carried.size(), 1u);
    for (const MotionQuad& quad : carried)
        EXPECT_NEAR(quad.Centre(1), bodyY, stepFall) << "body at " << bodyY;
    if (!judgeTwin)
        return;
    const float twinY = row.twin->GetGameObject().GetTransformPtr<Transform>()->GetPosition().y;
    const std::vector<MotionQuad> twin = MotionQuads(*row.twin);
    ASSERT_GE(twin.size(), 4u);
    float highest = -1e9f;
    for (const MotionQuad& quad : twin)
    {
        EXPECT_GE(quad.Centre(1), twinY - kScreenPixel);
        highest = std::max(highest, quad.Centre(1));
    }
    // Particles that followed the body would stay level with it, and this gap would be near zero.
    EXPECT_GT(highest - twinY, 1.0f);
}
}

TEST(ParticleMotionPlayer, ForcesLimitsTurnsAndInheritedVelocityShowInTheDrawnQuads)
{
    using namespace motion_player_test;
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // Installed before the runtime starts, so that startup already runs on virtual time.
    SetTimeManagerRawClock(&MotionFrameClock);
    RegisterParticleSystemModule();
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    // The order must match MotionRow's fields: they share one type, so the compiler would not
    // notice a swap.
    const MotionRow row = {FindMotionSystem("Pushed"), FindMotionSystem("Turned"), FindMotionSystem("Capped"), FindMotionSystem("Spun"),
        FindMotionSystem("Carried"), FindMotionSystem("CarriedTwin")};
    for (ParticleSystem* system : {row.pushed, row.turned, row.capped, row.spun, row.carried, row.twin})
        ASSERT_NE(system, nullptr);

    // Set once Spun is seen near 45 degrees, standing on a corner. Frames are 0.033 s apart, so
    // one falls within 0.02 s of age 0.5.
    bool sawDiamond = false;
    for (int frame = 0; frame < 27; ++frame)
    {
        // The clock moves before the loop runs, so each pass sees exactly one frame of new time.
        gMotionClock += kMotionFrameTime;
        PlayerLoop();
        orvan::test::SeeEveryRegisteredRenderer();
        const float spunAge = ExpectMotionRowNow(row);
        sawDiamond = sawDiamond || std::fabs(spunAge - 0.5f) < 0.02f;
        // Carried is judged from 0.17 s and the twin from 0.53 s, when a free fall has covered
        // about 1.4 units, more than the 1 unit asked for.
        if (frame >= 4)
            ExpectCarriedNow(row, float((frame + 1) * kMotionFrameTime), frame >= 15);
    }
    EXPECT_TRUE(sawDiamond);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    // Read after cleanup, so errors logged during shutdown fail the test too.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
