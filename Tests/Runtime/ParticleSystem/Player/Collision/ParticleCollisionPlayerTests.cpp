// The particles stage's collision row run by the real player loop at 30 virtual frames a second.
// The checks read the particles and the quads the geometry stage writes for them; the drawn frames
// of the real player are read by Tools/check-particles-frame.py.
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
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ParticleCollisionRow.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
namespace s = orvan::sample;

constexpr double kFrameTime = 1.0 / 30.0;
// The test owns time: this value moves only when the frame loop adds to it, so the run doesn't
// depend on how fast the machine is.
double gCollisionClock = 0.0;
// The time manager is given a plain function pointer, which can carry no state, so the clock value
// lives at namespace scope.
double CollisionFrameClock()
{
    return gCollisionClock;
}

// Walks every live game object and returns the first whose name matches exactly, or null when none
// does. Names have to be unique in the scene for the result to be definite.
GameObject* FindGameObjectNamed(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// A missing object yields null here, so the test can report it with an assertion before anything
// is dereferenced.
ParticleSystem* FindRowSystem(const char* name)
{
    GameObject* gameObject = FindGameObjectNamed(name);
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

struct QuadCentre
{
    float x, y;
    ColorRGBA32 color;
};

// The quads the geometry stage writes for a system, as the renderer will hand them over.
std::vector<QuadCentre> DrawnQuadCentres(ParticleSystem& system)
{
    // The device and renderer live only for this call, so the quads are copied out as values and
    // nothing returned refers to the buffer.
    orvan::test::GeometryTestDevice device;
    orvan::test::TestParticleRenderer renderer(&system.GetGameObject());
    ParticleRenderContext context;
    context.device = &device;
    ParticleGeometryRenderer* batch[] = {&renderer};
    PrepareParticleGeometryJobs(batch, 1, context);
    // The draw record and vertices are written by jobs, so they may be read only after this
    // returns.
    CompleteParticleGeometryJobs();
    const ParticleDrawRecord& draw = renderer.draw;
    std::vector<QuadCentre> quads;
    // A system that wrote no geometry gives an empty list. A caller that only loops over the
    // result then checks nothing, so it needs a count elsewhere.
    if (draw.vertexBuffer.buffer != nullptr)
    {
        // The first vertex is found by adding two offsets to the mapped address: the chunk's place
        // in the buffer and the draw's place in the chunk.
        const auto* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.vertexBuffer.buffer, 0, 0)) +
            GetGeometryBufferOffset(draw.vertexBuffer) + draw.vertexByteOffset;
        for (uint32_t q = 0; q < draw.particleCount; ++q)
        {
            QuadCentre quad{0.0f, 0.0f, ColorRGBA32()};
            for (int k = 0; k < 4; ++k)
            {
                float corner[3];
                // Vertices are 36 bytes apart, four to a quad, with the position first. Corner 1
                // of quad 2 is vertex 9 and starts at byte 324. Copying the bytes avoids reading
                // floats through a pointer of another type.
                std::memcpy(corner, bytes + 36 * (4 * q + k), sizeof(corner));
                // Adding a quarter of each of the four corners gives their average, the centre of
                // the quad.
                quad.x += corner[0] / 4.0f;
                quad.y += corner[1] / 4.0f;
            }
            // The colour sits 24 bytes into a vertex and is taken from the first corner alone; for
            // quad 1 that is byte 144 + 24 = 168.
            std::memcpy(&quad.color.rgba, bytes + 36 * (4 * q) + 24, 4);
            quads.push_back(quad);
        }
    }
    // The exchange reads the job count and resets it in one step, so these jobs aren't counted
    // again by a later call. It must happen while the device still exists.
    device.CompleteJobFences(GraphicsJobCounter().exchange(0));
    return quads;
}

// These pointers are borrowed from the loaded scene and are used only before the player is cleaned
// up.
struct RowSystems
{
    ParticleSystem* rain;
    ParticleSystem* bounce;
    ParticleSystem* sieve;
    ParticleSystem* pusher;
    ParticleSystem* fireworks;
    ParticleSystem* sparks;
};

// What the row must show after every frame.
void ExpectRowFrame(const RowSystems& row, int frame)
{
    // Positions are particle centres, so a particle resting on a surface sits half its size above
    // it.
    const float radius = s::kCollisionParticleSize * 0.5f;
    const ParticleBuffer& rain = *row.rain->particles;
    for (size_t i = 0; i < rain.GetParticleCount(); ++i)
        EXPECT_GE(rain.position.y[i], s::kCollisionFloorTop - 1e-3f) << "Rain particle " << i << " frame " << frame;
    const ParticleBuffer& bounce = *row.bounce->particles;
    // Here the radius counts, so the centre must stay above the plane by that much, whereas rain
    // is only required to keep its centre above the floor. The small slack absorbs rounding.
    for (size_t i = 0; i < bounce.GetParticleCount(); ++i)
        EXPECT_GE(bounce.position.y[i], s::kBouncePlaneHeight + radius - 1e-3f) << "Bounce particle " << i << " frame " << frame;
    // Whatever reaches the zone ends there: inside it only particles at the end of their life,
    // below it none at all.
    const ParticleBuffer& sieve = *row.sieve->particles;
    const float zoneTop = s::kKillZoneCentre[1] + s::kKillZoneSize[1] / 2.0f;
    const float zoneBottom = s::kKillZoneCentre[1] - s::kKillZoneSize[1] / 2.0f;
    for (size_t i = 0; i < sieve.GetParticleCount(); ++i)
    {
        const float y = sieve.position.y[i];
        EXPECT_GE(y, zoneBottom) << "Sieve particle " << i << " frame " << frame;
        // A particle less than a radius below the top may have only just crossed it, so the end of
        // life is demanded only deeper inside the zone.
        if (y < zoneTop - radius)
        {
            EXPECT_GE(sieve.lifePercent[i], 100.0f) << "Sieve particle " << i << " at " << y << " frame " << frame;
        }
    }
}
}

TEST(ParticleCollisionPlayer, TheRowCollidesTriggersPushesAndBursts)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    // Capture begins before the engine starts, so startup messages are among those checked at the
    // end.
    orvan::test::LogCapture log;
    // The clock is installed before the runtime is initialised, so no time is read from the real
    // one.
    SetTimeManagerRawClock(&CollisionFrameClock);
    RegisterParticleSystemModule();
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // Seen from the start: the row's timings count from the first frame, which a system culled by
    // the scene's first update (no camera has drawn yet) would miss.
    orvan::test::SeeEveryRegisteredRenderer();

    const RowSystems row = {FindRowSystem("Rain"), FindRowSystem("Bounce"), FindRowSystem("Sieve"), FindRowSystem("Pusher"),
        FindRowSystem("Fireworks"), FindRowSystem("Sparks")};
    for (ParticleSystem* system : {row.rain, row.bounce, row.sieve, row.pusher, row.fireworks, row.sparks})
        ASSERT_NE(system, nullptr);
    GameObject* box = FindGameObjectNamed("PushedBox");
    ASSERT_NE(box, nullptr);
    // Recorded before the first frame, so the later comparison measures the whole push.
    const float boxStart = box->GetTransformPtr<Transform>()->GetPosition().x;

    // The per-frame checks pass trivially on an empty buffer. These flags record that the bounce
    // and the kill actually happened at some point in the run.
    bool bounced = false;
    bool sieveReachedZone = false;
    Vector3f lastFirework(0.0f, 0.0f, 0.0f);
    bool fireworkSeen = false;
    size_t sparksBefore = 0;
    // Ninety frames of 1/30 s make three seconds of play.
    for (int frame = 1; frame <= 90; ++frame)
    {
        // The clock moves before the loop runs, so each frame sees exactly one frame time go by.
        gCollisionClock += kFrameTime;
        // The sparks' own burst lies far off to the side; those near the row came from deaths.
        sparksBefore = frame == 1 ? row.sparks->GetParticleCount() : sparksBefore;
        PlayerLoop();
        // Repeated after every frame because no camera draws here to keep the renderers visible,
        // and a culled system could stop advancing.
        orvan::test::SeeEveryRegisteredRenderer();
        ExpectRowFrame(row, frame);
        const ParticleBuffer& bounce = *row.bounce->particles;
        for (size_t i = 0; i < bounce.GetParticleCount(); ++i)
            bounced = bounced || (bounce.velocity.y[i] > 0.0f && bounce.position.y[i] < s::kBouncePlaneHeight + 0.5f);
        const ParticleBuffer& sieve = *row.sieve->particles;
        for (size_t i = 0; i < sieve.GetParticleCount(); ++i)
            sieveReachedZone = sieveReachedZone || sieve.lifePercent[i] >= 100.0f;
        // The position is overwritten for as long as exactly one firework is alive and kept once
        // it is gone, so it ends as the last place seen before death.
        if (row.fireworks->GetParticleCount() == 1)
        {
            const ParticleBuffer& p = *row.fireworks->particles;
            lastFirework = Vector3f(p.position.x[0], p.position.y[0], p.position.z[0]);
            fireworkSeen = true;
        }
    }
    EXPECT_TRUE(bounced) << "no Bounce particle turned back up";
    EXPECT_TRUE(sieveReachedZone) << "no Sieve particle reached the zone";

    // Rain lies on the floor.
    size_t resting = 0;
    const ParticleBuffer& rain = *row.rain->particles;
    for (size_t i = 0; i < rain.GetParticleCount(); ++i)
        resting += rain.position.y[i] < s::kCollisionFloorTop + 0.2f ? 1 : 0;
    EXPECT_GE(resting, 5u);
    for (const QuadCentre& quad : DrawnQuadCentres(*row.rain))
        EXPECT_GE(quad.y, s::kCollisionFloorTop - 1e-3f);

    // The pusher's particles moved the box along the floor.
    EXPECT_GT(box->GetTransformPtr<Transform>()->GetPosition().x, boxStart + 0.2f);

    // The firework rose for its second and burst into green sparks where it died.
    ASSERT_TRUE(fireworkSeen);
    EXPECT_EQ(row.fireworks->GetParticleCount(), 0u);
    // The expected height is the origin plus speed times lifetime, a straight climb. The tolerance
    // covers the part of a frame between the last sighting and the death.
    EXPECT_NEAR(lastFirework.y, s::kFireworksOrigin[1] + s::kFireworksSpeed * s::kFireworksLifetime, 0.1f);
    size_t sparksAtDeath = 0;
    const ColorRGBA32 green(s::kSparksColor);
    for (const QuadCentre& quad : DrawnQuadCentres(*row.sparks))
    {
        // Sparks from the system's own distant burst are skipped, leaving those within 0.1 of the
        // death point on both axes.
        if (std::fabs(quad.x - lastFirework.x) > 0.1f || std::fabs(quad.y - lastFirework.y) > 0.1f)
            continue;
        ++sparksAtDeath;
        EXPECT_EQ(quad.color, green);
    }
    // An exact count catches both a burst that fell short and a death that triggered twice.
    EXPECT_EQ(sparksAtDeath, static_cast<size_t>(s::kSparksPerDeath));

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    // The test's clock is removed only after the player and runtime are down, so later tests don't
    // inherit it.
    SetTimeManagerRawClock(nullptr);
    // The log is read last so that errors raised during shutdown fail the test as well.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
