// The box around a system's particles: the size margin with the size modules, mesh reach, pivot
// and lights; stretched tails; trail points; which systems are procedural, and their box from the
// shape, stretch and velocity module; the fast-forward's closed-form velocity, drawn sizes and lights.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace bounds_margin_tests
{
// Supplies one hand-placed particle at the origin, so the box around it consists of nothing but
// the margin, tail or trail under test. Tests of the procedural box and the fast-forward call
// AddSystem themselves instead.
class ParticleBoundsMarginTest : public ParticleSystemTest
{
protected:
    // One particle at the origin, at rest, of start size 1; the particle box is used.
    ParticleSystem* OneParticleSystem()
    {
        ParticleSystem* s = AddSystem("S");
        // Without this the system could count as procedural, and its box would come from the
        // module settings and not from the particle placed here.
        s->state->proceduralInvalid = true;
        s->particles->Reserve(4);
        // Resize doesn't fill the new elements of the basic channels, so what the box reads is
        // written by hand below. Module velocity is included because stretched tails use it.
        s->particles->Resize(1);
        ParticleBuffer& b = *s->particles;
        b.position.x[0] = b.position.y[0] = b.position.z[0] = 0.0f;
        b.velocity.x[0] = b.velocity.y[0] = b.velocity.z[0] = 0.0f;
        b.moduleVelocity.x[0] = b.moduleVelocity.y[0] = b.moduleVelocity.z[0] = 0.0f;
        b.size.x[0] = 1.0f;
        return s;
    }
};

// Each margin is 0.71 times a size. The size modules multiply that size, a mesh multiplies it by
// its reach, and a pivot adds its distance on top. Lights and scripted sizes only take over when
// they are larger.
TEST_F(ParticleBoundsMarginTest, TheMarginTakesTheSizeModulesMeshReachPivotAndLights)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(ParticleSystem&);
        float half; // expected half size of the box around the particle
    };
    const Case cases[] = {
        {"start size alone", [](ParticleSystem&) {}, 0.71f},
        {"size module 0.5", [](ParticleSystem& s) {
             s.modules->size.enabled = true;
             MinMaxCurveReset(s.modules->size.x, kMinMaxStateConstant, 0.5f);
         }, 0.355f},
        {"size and size by speed", [](ParticleSystem& s) {
             // The two modules multiply: 1 x 0.5 x 3 = 1.5, and 1.5 x 0.71 = 1.065.
             s.modules->size.enabled = true;
             MinMaxCurveReset(s.modules->size.x, kMinMaxStateConstant, 0.5f);
             s.modules->sizeBySpeed.enabled = true;
             MinMaxCurveReset(s.modules->sizeBySpeed.x, kMinMaxStateConstant, 3.0f);
         }, 1.065f},
        {"mesh reach, largest axis without 3D size", [](ParticleSystem& s) {
             // One size serves the three axes here, so it is paired with the longest reach, 4,
             // whichever axis that is on.
             ParticleBoundsRendererInputs& r = s.state->boundsRenderer;
             r.present = true;
             r.renderMode = kRenderMesh;
             r.meshFactor = Vector3f(1.0f, 4.0f, 2.0f);
         }, 4.0f * 0.71f},
        {"mesh reach ignored by billboards", [](ParticleSystem& s) {
             // The same reach as in the row above, but the render mode is not set to mesh, so the
             // factor must have no effect.
             ParticleBoundsRendererInputs& r = s.state->boundsRenderer;
             r.present = true;
             r.meshFactor = Vector3f(1.0f, 4.0f, 2.0f);
         }, 0.71f},
        {"pivot 2", [](ParticleSystem& s) {
             // The pivot's distance is added to the size margin: 2 + 0.71 = 2.71.
             s.state->boundsRenderer.present = true;
             s.state->boundsRenderer.largestPivot = 2.0f;
         }, 2.0f + 0.71f},
        {"lights without a template, range curve 3", [](ParticleSystem& s) {
             // The light's reach, 3 x 0.71 = 2.13, is larger than the particle's own 0.71 and
             // replaces it.
             s.modules->lights.enabled = true;
             MinMaxCurveReset(s.modules->lights.rangeCurve, kMinMaxStateConstant, 3.0f);
         }, 3.0f * 0.71f},
        {"lights never shrink it", [](ParticleSystem& s) {
             // A light reach of 0.25 x 0.71 is smaller than the particle itself, so the particle's
             // margin stays.
             s.modules->lights.enabled = true;
             MinMaxCurveReset(s.modules->lights.rangeCurve, kMinMaxStateConstant, 0.25f);
         }, 0.71f},
        {"scripted size larger", [](ParticleSystem& s) { s.state->maxExplicitParticleSize = 2.0f; }, 1.42f},
    };
    for (const Case& c : cases)
    {
        // A fresh system for each row keeps one row's modules out of the next.
        ParticleSystem* s = OneParticleSystem();
        c.change(*s);
        UpdateBounds(*s);
        // One upper and one lower side on different axes are enough to show that the margin is
        // applied evenly.
        EXPECT_NEAR(s->state->boundsMax.x, c.half, 1e-5f) << c.name;
        EXPECT_NEAR(s->state->boundsMin.y, -c.half, 1e-5f) << c.name;
    }
}

TEST_F(ParticleBoundsMarginTest, ThreeDimensionalSizesTakeEachAxisWithItsMeshReach)
{
    ParticleSystem* s = OneParticleSystem();
    InitialModule& initial = s->modules->initial;
    initial.size3D = true;
    // The particle buffer isn't switched to 3D sizes, so the y and z sizes can only come from the
    // initial module's curves. Multiplying the largest size by the largest reach would give 1 x 4;
    // pairing by axis gives 3.
    MinMaxCurveReset(initial.startSizeY, kMinMaxStateConstant, 0.5f);
    MinMaxCurveReset(initial.startSizeZ, kMinMaxStateConstant, 1.0f);
    ParticleBoundsRendererInputs& r = s->state->boundsRenderer;
    r.present = true;
    r.renderMode = kRenderMesh;
    r.meshFactor = Vector3f(1.0f, 4.0f, 3.0f);
    UpdateBounds(*s);
    // x 1 x 1, y 0.5 x 4, z 1 x 3: the largest is 3.
    EXPECT_NEAR(s->state->boundsMax.z, 3.0f * 0.71f, 1e-5f);
}

TEST_F(ParticleBoundsMarginTest, StretchedParticlesReachBackToTheirTails)
{
    ParticleSystem* s = OneParticleSystem();
    // The tail follows the sum of both velocities, 1.5 + 0.5 = 2. Reading only one of them would
    // give a shorter tail.
    s->particles->velocity.z[0] = 1.5f;
    s->particles->moduleVelocity.z[0] = 0.5f;
    ParticleBoundsRendererInputs& r = s->state->boundsRenderer;
    r.present = true;
    r.renderMode = kRenderStretched;
    r.velocityScale = 0.5f;
    r.lengthScale = 2.0f;
    UpdateBounds(*s);
    // v = 2: the tail at -2 x (0.5 + 1 x 2 / 2) = -3.
    EXPECT_NEAR(s->state->boundsMin.z, -3.0f - 0.71f, 1e-5f);
    // The tail only reaches backwards, so the front side keeps the bare size margin.
    EXPECT_NEAR(s->state->boundsMax.z, 0.71f, 1e-5f);
    // Billboards have no tail.
    r.renderMode = kRenderBillboard;
    // The box is built anew on each call; if it only grew, the old tail would remain in it.
    UpdateBounds(*s);
    EXPECT_NEAR(s->state->boundsMin.z, -0.71f, 1e-5f);
}

TEST_F(ParticleBoundsMarginTest, PerParticleTrailPointsExtendTheBox)
{
    ParticleSystem* s = OneParticleSystem();
    ParticleBuffer& b = *s->particles;
    // The history must be enabled before a point is written, and the assertion below stops the
    // test if the ring has no slots to write to.
    b.EnableTrailHistory();
    ASSERT_GT(b.trailHistory.GetRingLength(), 0u);
    // The count is what makes the point in slot 0 part of the trail.
    b.trailHistory.count[0] = 1;
    b.trailHistory.Entry(0, 0) = ParticleTrailPoint{0.0f, 7.0f, 0.0f, 0.0f};
    TrailModule& trail = s->modules->trail;
    trail.mode = kTrailParticles;
    struct Case
    {
        bool enabled;
        bool worldSpace;
        float top;
    };
    // The system sits 2 up; a world-space point at 7 is 5 up in its local space.
    TransformOf(*s).SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    // UpdateBounds is called directly here, so the matrix is set by hand to the inverse of the
    // transform's translation.
    s->state->worldToLocal.SetTranslate(Vector3f(0.0f, -2.0f, 0.0f));
    // The point stays in the history throughout; only the switches change. A disabled trail gives
    // 0.71, a local one 7 + 0.71, and a world-space one 7 − 2 + 0.71 = 5.71.
    const Case cases[] = {{false, false, 0.71f}, {true, false, 7.71f}, {true, true, 5.71f}};
    for (const Case& c : cases)
    {
        trail.enabled = c.enabled;
        trail.worldSpace = c.worldSpace;
        UpdateBounds(*s);
        EXPECT_NEAR(s->state->boundsMax.y, c.top, 1e-5f) << c.enabled << c.worldSpace;
    }
}

// No particles are placed: the box comes from the settings alone. Speed 5 over a lifetime of 2
// gives the travel of 10 along z.
TEST_F(ParticleBoundsMarginTest, AProceduralStretchedBoxGrowsByTheLongestStretch)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->initial.startLifetime.scalar = 2.0f;
    // Checked first, because a system that isn't procedural would take its box from its particles
    // and the numbers below would mean nothing.
    ASSERT_TRUE(IsProcedural(*s));
    ParticleBoundsRendererInputs& r = s->state->boundsRenderer;
    r.present = true;
    r.renderMode = kRenderStretched;
    r.velocityScale = 0.5f;
    // Negative on purpose: the stretch must use the absolute value, or the reach would come out as
    // 5 x 0.1 instead of 4.5.
    r.lengthScale = -2.0f;
    UpdateBounds(*s);
    // Speed 5, size 1: stretch 0.5 + |-2| x 1 / 5 = 0.9, reach 5 x 0.9 = 4.5.
    EXPECT_NEAR(s->state->boundsMax.z, 10.0f + 4.5f + 0.71f, 1e-4f);
    // The reach is added on x too, although the travel is along z.
    EXPECT_NEAR(s->state->boundsMin.x, -4.5f - 0.71f, 1e-4f);
}

// The closed-form path needs motion that follows from a particle's age alone. Ordered arc or
// radius modes rule it out for shapes that use them, as do orbital or radial velocity,
// per-particle trails, sub-emitters and velocity limits. A system that changes group here also
// changes how its box and its fast-forward are computed.
TEST_F(ParticleBoundsMarginTest, ProceduralSystemsAreTheOnesTheFastForwardCanIntegrate)
{
    struct Case
    {
        const char* what;
        void (*change)(ParticleSystem&);
        bool procedural;
    };
    const Case cases[] = {
        {"cone, random arc", [](ParticleSystem& p) { p.modules->shape.enabled = true; p.modules->shape.type = kShapeCone; }, true},
        {"cone, looping arc", [](ParticleSystem& p) {
             p.modules->shape.enabled = true;
             p.modules->shape.type = kShapeCone;
             p.modules->shape.arc.mode = kMultiModeLoop;
         }, false},
        {"donut, spread arc", [](ParticleSystem& p) {
             p.modules->shape.enabled = true;
             p.modules->shape.type = kShapeDonut;
             p.modules->shape.arc.mode = kMultiModeBurstSpread;
         }, false},
        {"edge, looping radius", [](ParticleSystem& p) {
             p.modules->shape.enabled = true;
             p.modules->shape.type = kShapeSingleSidedEdge;
             p.modules->shape.radius.mode = kMultiModeLoop;
         }, false},
        {"sphere ignores its arc", [](ParticleSystem& p) {
             // The arc mode is the one that disqualifies a cone, but a sphere doesn't use it, so
             // the system stays procedural.
             p.modules->shape.enabled = true;
             p.modules->shape.type = kShapeSphere;
             p.modules->shape.arc.mode = kMultiModeLoop;
         }, true},
        {"ribbon trail", [](ParticleSystem& p) { p.modules->trail.enabled = true; p.modules->trail.mode = kTrailRibbon; }, true},
        {"per-particle trail", [](ParticleSystem& p) { p.modules->trail.enabled = true; }, false},
        {"linear velocity", [](ParticleSystem& p) {
             // Linear velocity alone keeps the system procedural; the next two rows switch on the
             // same module with an orbital and then a radial part and lose it.
             p.modules->velocity.enabled = true;
             MinMaxCurveReset(p.modules->velocity.y, kMinMaxStateConstant, 2.0f);
         }, true},
        {"orbital velocity", [](ParticleSystem& p) {
             p.modules->velocity.enabled = true;
             MinMaxCurveReset(p.modules->velocity.orbitalY, kMinMaxStateConstant, 1.0f);
         }, false},
        {"radial velocity", [](ParticleSystem& p) {
             p.modules->velocity.enabled = true;
             MinMaxCurveReset(p.modules->velocity.radial, kMinMaxStateConstant, 1.0f);
         }, false},
        {"force", [](ParticleSystem& p) { p.modules->force.enabled = true; }, true},
        {"force drawn every frame", [](ParticleSystem& p) {
             // A force drawn again each frame depends on how many frames were run, so it has no
             // closed form. The plain force above does.
             p.modules->force.enabled = true;
             p.modules->force.randomizePerFrame = true;
         }, false},
        {"rotation", [](ParticleSystem& p) { p.modules->rotation.enabled = true; }, true},
        {"sub-emitters", [](ParticleSystem& p) { p.modules->sub.enabled = true; }, false},
        {"limit velocity", [](ParticleSystem& p) { p.modules->clampVelocity.enabled = true; }, false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        c.change(*s);
        EXPECT_EQ(IsProcedural(*s), c.procedural) << c.what;
    }
}

TEST_F(ParticleBoundsMarginTest, AProceduralBoxTakesTheShapeAndItsTravel)
{
    ParticleSystem* s = AddSystem("S");
    ShapeModule& shape = s->modules->shape;
    shape.enabled = true;
    shape.type = kShapeSphere;
    shape.radius.value = 1.0f;
    s->modules->initial.startLifetime.scalar = 2.0f;
    ASSERT_TRUE(IsProcedural(*s));
    // Play has to work out the box by itself, since the test never calls UpdateBounds: radius 1 +
    // travel 10 + margin 0.71 = 11.71.
    s->Play(true);
    // A unit sphere whose particles travel up to 5 x 2 in any direction, then the margin.
    EXPECT_NEAR(s->state->boundsMax.x, 11.71f, 1e-4f);
    EXPECT_NEAR(s->state->boundsMin.y, -11.71f, 1e-4f);
    EXPECT_NEAR(s->state->boundsMin.z, -11.71f, 1e-4f);
}

TEST_F(ParticleBoundsMarginTest, AProceduralBoxTakesTheVelocityModulesTravel)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    // With no start speed, the box can only grow through the velocity module.
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    m.initial.startLifetime.scalar = 3.0f;
    m.velocity.enabled = true;
    MinMaxCurveReset(m.velocity.x, kMinMaxStateConstant, 2.0f);
    MinMaxCurveReset(m.velocity.y, kMinMaxStateConstant, -1.0f);
    ASSERT_TRUE(IsProcedural(*s));
    s->Play(true);
    // Over 3 s the module carries particles 6 along x and 3 down y, then the size margin 0.71.
    const ParticleSystemState& state = *s->state;
    // The box also keeps the point where particles are born, so the side away from the travel
    // stays at the margin: −0.71 on x and 0.71 on y.
    EXPECT_NEAR(state.boundsMin.x, -0.71f, 1e-5f);
    EXPECT_NEAR(state.boundsMax.x, 6.71f, 1e-5f);
    EXPECT_NEAR(state.boundsMin.y, -3.71f, 1e-5f);
    EXPECT_NEAR(state.boundsMax.y, 0.71f, 1e-5f);
    EXPECT_NEAR(state.boundsMax.z, 0.71f, 1e-5f);
}

TEST_F(ParticleBoundsMarginTest, TheFastForwardMovesParticlesByTheirVelocityModule)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    // Longer than the one second simulated, so no particle dies before it is checked.
    m.initial.startLifetime.scalar = 5.0f;
    m.velocity.enabled = true;
    MinMaxCurveReset(m.velocity.y, kMinMaxStateConstant, 2.0f);
    // Not looping: the whole run is the fast-forward's window (a loop is filled step by step).
    s->readOnlyState->looping = false;
    ASSERT_TRUE(IsProcedural(*s));
    ParticleFrameTimes times;
    times.maximumParticleTimestep = 0.03f;
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 1.0f, times);
    const ParticleBuffer& b = *s->particles;
    // Makes sure the loop below has particles to check; an empty buffer would pass it unnoticed.
    ASSERT_GE(b.GetParticleCount(), 5u);
    float oldest = 0.0f;
    for (size_t i = 0; i < b.GetParticleCount(); ++i)
    {
        // Turns the percentage of life back into seconds. A particle at 10 percent with reciprocal
        // 0.2 is 0.1 / 0.2 = 0.5 s old, and must have risen 2 x 0.5 = 1.
        const float age = b.lifePercent[i] * 0.01f / b.startLifetimeReciprocal[i];
        oldest = std::max(oldest, age);
        EXPECT_NEAR(b.position.y[i], 2.0f * age, 1e-3f) << i;
    }
    // Newborn particles have hardly moved and would match almost any velocity, so at least one
    // older one is required.
    EXPECT_GT(oldest, 0.5f);
}

TEST_F(ParticleBoundsMarginTest, FastForwardedParticlesAreDrawnAtTheirModuleSizes)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    m.size.enabled = true;
    MinMaxCurveReset(m.size.x, kMinMaxStateConstant, 0.5f);
    s->readOnlyState->looping = false;
    ASSERT_TRUE(IsProcedural(*s));
    ParticleFrameTimes times;
    times.maximumParticleTimestep = 0.03f;
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 1.0f, times);
    const ParticleBuffer& b = *s->particles;
    // Asserted before the loop because the current-size channel is empty unless it is in use.
    ASSERT_TRUE(b.usesCurrentSize);
    ASSERT_GE(b.GetParticleCount(), 5u);
    for (size_t i = 0; i < b.GetParticleCount(); ++i)
        EXPECT_NEAR(b.currentSize.x[i], 0.5f * b.size.x[i], 1e-5f) << i;
}

TEST_F(ParticleBoundsMarginTest, FastForwardedParticlesTakeTheirShareOfLights)
{
    ParticleSystem* s = AddSystem("S");
    LightsModule& lights = s->modules->lights;
    lights.enabled = true;
    // Without random distribution the lights are handed out by an accumulator, so the number of
    // lit particles can be predicted to within one. With 10 particles, 4 to 6 may be lit.
    lights.randomDistribution = false;
    lights.ratio = 0.5f;
    s->readOnlyState->looping = false;
    ASSERT_TRUE(IsProcedural(*s));
    ParticleFrameTimes times;
    times.maximumParticleTimestep = 0.03f;
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 1.0f, times);
    const ParticleBuffer& b = *s->particles;
    ASSERT_GE(b.GetParticleCount(), 6u);
    // The selection bits exist only when light selection is in use, so this must hold before they
    // are tested.
    ASSERT_TRUE(b.usesLightSelection);
    size_t lit = 0;
    for (size_t i = 0; i < b.GetParticleCount(); ++i)
        lit += b.lightSelected.Test(i) ? 1 : 0;
    // Every second particle, give or take the one the accumulator is at.
    EXPECT_NEAR(static_cast<float>(lit), 0.5f * static_cast<float>(b.GetParticleCount()), 1.0f);
}
}
