/*
 * Runs shape emission through whole particle systems: a frame update, a simulate call, and script
 * calls with and without parameters. The system tests start from one ring setup whose positions
 * can be worked out by hand, and some swap the circle for a mesh. The mesh tests also follow the
 * lifetime of what the shape takes from the mesh, which must be released once emission ends, and
 * its place in the mesh's user list. The last test calls the emitter directly to count
 * allocations.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"
#include "Tests/Support/Particles/ParticleTestMeshes.h"

namespace
{
ParticleFrameTimes ShapeTestTimes(float dt)
{
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = dt;
    // Above the 0.02 s steps used by the tests, so a step does not reach this limit.
    times.maximumParticleTimestep = 0.03f;
    return times;
}

// A ring of four from one burst at 0 s, speed 0.
ParticleSystem* MakeRingSystem(ParticleSystem* system)
{
    ParticleSystemModules& m = *system->modules;
    m.shape.enabled = true;
    m.shape.type = kShapeCircle;
    m.shape.radius.value = 2.0f;
    // Zero thickness puts particles on the rim, at exactly the radius of 2, which the distance
    // checks rely on.
    m.shape.radiusThickness = 0.0f;
    // Burst spread divides the arc evenly among the particles emitted together, so positions are
    // predictable without knowing the random state.
    m.shape.arc.mode = kMultiModeBurstSpread;
    // Without start speed the particles stay where the shape put them, and the tests can read
    // emission positions after time has passed.
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    // No continuous emission, so the particle count comes from the burst or the script call alone.
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 0.0f);
    m.emission.emissionData.burstCount = 1;
    MinMaxCurveReset(m.emission.emissionData.bursts[0].countCurve, kMinMaxStateConstant, 4.0f);
    return system;
}
}

TEST_F(ParticleSystemTest, RateAndBurstEmissionStartParticlesOnTheShape)
{
    ParticleSystem* s = MakeRingSystem(AddSystem("Ring"));
    s->readOnlyState->autoRandomSeed = false;
    s->Play(true);
    UpdateSystem(*s, 0.02f, 0, ShapeTestTimes(0.02f));
    // Asserted, not just expected, because the loop below indexes four particles.
    ASSERT_EQ(s->GetParticleCount(), 4u);
    const ParticleBuffer& b = *s->particles;
    // Four particles over 360 degrees are 90 degrees apart: particle 1 sits at (2 cos 90, 2 sin
    // 90) = (0, 2). The tolerance absorbs the rounding of the sine and cosine.
    const float expected[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(b.position.x[i], expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(b.position.y[i], expected[i][1], 1e-4f) << i;
    }
}

TEST_F(ParticleSystemTest, SimulateEmitsFromTheMeshShapeAndLetsItsDataGo)
{
    ParticleSystem* s = MakeRingSystem(AddSystem("Mesh"));
    Mesh* mesh = orvan::test::CreateRaisedTriangleMesh(3.0f);
    ShapeModule& shape = s->modules->shape;
    shape.type = kShapeMesh;
    shape.m_Mesh = mesh->GetInstanceID();
    shape.placementMode = kPlacementVertex;
    // A random offset would move particles off the vertices and spoil the height check.
    shape.randomPositionAmount = 0.0f;
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 0.1f, ShapeTestTimes(0.02f));
    ASSERT_EQ(s->GetParticleCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(s->particles->position.y[i], 3.0f, 1e-4f) << i;
    // The mesh data is held just for the duration of the simulation. A pointer left here would
    // outlive the mesh deleted below.
    EXPECT_EQ(shape.source.data, nullptr);
    DeleteObject(mesh);
}

// Destroyed objects are freed on the deletion thread; a mesh deleted afterwards on the main thread unlinks its users,
// so a system must have left its shape mesh's user list while still on the main thread.
TEST_F(ParticleSystemTest, ASystemLeavesItsShapeMeshsUsersBeforeItsMemoryIsHandedOn)
{
    ParticleSystem* s = MakeRingSystem(AddSystem("Mesh"));
    Mesh* mesh = orvan::test::CreateRaisedTriangleMesh(3.0f);
    ShapeModule& shape = s->modules->shape;
    shape.type = kShapeMesh;
    shape.m_Mesh = mesh->GetInstanceID();
    s->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Without this the later check would also pass for a listener that had never joined the list.
    ASSERT_TRUE(shape.source.meshListener.IsInList());
    s->CleanupBeforeDestroy();
    EXPECT_FALSE(shape.source.meshListener.IsInList());
    DeleteObject(mesh);
}

TEST_F(ParticleSystemTest, EmitByScriptPlacesParticlesOnTheMeshShapeAndLetsItsDataGo)
{
    ParticleSystem* s = MakeRingSystem(AddSystem("Mesh"));
    Mesh* mesh = orvan::test::CreateRaisedTriangleMesh(3.0f);
    ShapeModule& shape = s->modules->shape;
    shape.type = kShapeMesh;
    shape.m_Mesh = mesh->GetInstanceID();
    shape.placementMode = kPlacementVertex;
    shape.randomPositionAmount = 0.0f;
    // Confirms that nothing earlier has acquired the mesh, so the emission below has to do it.
    ASSERT_EQ(shape.source.data, nullptr);
    // Outside any update: the call takes the mesh for itself and lets it go.
    EmitParticlesNow(*s, 5);
    ASSERT_EQ(s->GetParticleCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(s->particles->position.y[i], 3.0f, 1e-4f) << i;
        // A centre of 0.5 with a tolerance just over 0.5 accepts the range 0 to 1, since which
        // vertex a particle gets is left open.
        EXPECT_NEAR(s->particles->position.z[i], 0.5f, 0.5001f) << i;
    }
    EXPECT_EQ(shape.source.data, nullptr);
    DeleteObject(mesh);
}

TEST_F(ParticleSystemTest, ScriptedEmissionGoesThroughTheShapeUnlessPlacedByTheScript)
{
    ParticleSystem* s = MakeRingSystem(AddSystem("Ring"));
    EmitParams params;
    EmitWithParams(*s, params, 4);
    ASSERT_EQ(s->GetParticleCount(), 4u);
    // The distance from the centre is checked instead of the exact point, as it holds for whatever
    // angle the particle gets.
    EXPECT_NEAR(std::hypot(s->particles->position.x[1], s->particles->position.y[1]), 2.0f, 1e-4f);

    ParticleSystem* placed = MakeRingSystem(AddSystem("Placed"));
    params.positionSet = true;
    params.particle.position = Vector3f(5.0f, 0.0f, 0.0f);
    EmitWithParams(*placed, params, 2);
    ASSERT_EQ(placed->GetParticleCount(), 2u);
    // Exact, because the script's position is used as given and the shape adds nothing.
    EXPECT_EQ(placed->particles->position.x[1], 5.0f);
    params.applyShapeToPosition = true;
    EmitWithParams(*placed, params, 1);
    // A lone particle starts the spread at angle 0, the ring point (2, 0). Added to the script's x
    // of 5 this gives 7.
    EXPECT_NEAR(placed->particles->position.x[2], 7.0f, 1e-4f);

    // A velocity the script gives is kept: the shape places, it does not aim.
    ParticleSystem* aimed = MakeRingSystem(AddSystem("Aimed"));
    EmitParams given;
    given.velocitySet = true;
    given.particle.velocity = Vector3f(0.0f, 0.0f, -3.0f);
    EmitWithParams(*aimed, given, 2);
    ASSERT_EQ(aimed->GetParticleCount(), 2u);
    // The ring's own start speed is 0, so -3 can come from nowhere but the script.
    EXPECT_EQ(aimed->particles->velocity.z[1], -3.0f);
    EXPECT_EQ(aimed->particles->velocity.x[1], 0.0f);
    EXPECT_NEAR(std::hypot(aimed->particles->position.x[1], aimed->particles->position.y[1]), 2.0f, 1e-4f);
}

TEST(ShapeEmission, EmittingAllocatesNothing)
{
    orvan::test::ParticleTestBuffer particles(64);
    ShapeModule module(kMemParticles);
    ShapeModuleResetSeed(module, 2u);
    ParticleSystemState state;
    // Non-zero amounts bring the random direction and position work into the measured emission.
    module.randomDirectionAmount = 0.5f;
    module.randomPositionAmount = 0.5f;
    // Created after the buffer, module and state, so their own allocations stay out of the count.
    orvan::test::AllocationCounter counter;
    for (int32_t type : {kShapeSphere, kShapeCone, kShapeBox, kShapeDonut, kShapeBoxEdge, kShapeRectangle})
    {
        module.type = type;
        ShapeModuleEmit(module, state, *particles, EmissionSubstep{}, ShapeBasis{}, 0, true, 64);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}
