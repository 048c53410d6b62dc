// The box around a system's particles: the size margin with the size modules, mesh reach, pivot
// and lights; stretched tails; trail points; the stretch of a procedural box.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace bounds_margin_tests
{
class ParticleBoundsMarginTest : public ParticleSystemTest
{
protected:
    // One particle at the origin, at rest, of start size 1; the particle box is used.
    ParticleSystem* OneParticleSystem()
    {
        ParticleSystem* s = AddSystem("S");
        s->state->proceduralInvalid = true;
        s->particles->Reserve(4);
        s->particles->Resize(1);
        ParticleBuffer& b = *s->particles;
        b.position.x[0] = b.position.y[0] = b.position.z[0] = 0.0f;
        b.velocity.x[0] = b.velocity.y[0] = b.velocity.z[0] = 0.0f;
        b.moduleVelocity.x[0] = b.moduleVelocity.y[0] = b.moduleVelocity.z[0] = 0.0f;
        b.size.x[0] = 1.0f;
        return s;
    }
};

TEST_F(ParticleBoundsMarginTest, TheMarginTakesTheSizeModulesMeshReachPivotAndLights)
{
    struct Case
    {
        const char* name;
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
             s.modules->size.enabled = true;
             MinMaxCurveReset(s.modules->size.x, kMinMaxStateConstant, 0.5f);
             s.modules->sizeBySpeed.enabled = true;
             MinMaxCurveReset(s.modules->sizeBySpeed.x, kMinMaxStateConstant, 3.0f);
         }, 1.065f},
        {"mesh reach, largest axis without 3D size", [](ParticleSystem& s) {
             ParticleBoundsRendererInputs& r = s.state->boundsRenderer;
             r.present = true;
             r.renderMode = kRenderMesh;
             r.meshFactor = Vector3f(1.0f, 4.0f, 2.0f);
         }, 4.0f * 0.71f},
        {"mesh reach ignored by billboards", [](ParticleSystem& s) {
             ParticleBoundsRendererInputs& r = s.state->boundsRenderer;
             r.present = true;
             r.meshFactor = Vector3f(1.0f, 4.0f, 2.0f);
         }, 0.71f},
        {"pivot 2", [](ParticleSystem& s) {
             s.state->boundsRenderer.present = true;
             s.state->boundsRenderer.largestPivot = 2.0f;
         }, 2.0f + 0.71f},
        {"lights without a template, range curve 3", [](ParticleSystem& s) {
             s.modules->lights.enabled = true;
             MinMaxCurveReset(s.modules->lights.rangeCurve, kMinMaxStateConstant, 3.0f);
         }, 3.0f * 0.71f},
        {"lights never shrink it", [](ParticleSystem& s) {
             s.modules->lights.enabled = true;
             MinMaxCurveReset(s.modules->lights.rangeCurve, kMinMaxStateConstant, 0.25f);
         }, 0.71f},
        {"scripted size larger", [](ParticleSystem& s) { s.state->maxExplicitParticleSize = 2.0f; }, 1.42f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = OneParticleSystem();
        c.change(*s);
        UpdateBounds(*s);
        EXPECT_NEAR(s->state->boundsMax.x, c.half, 1e-5f) << c.name;
        EXPECT_NEAR(s->state->boundsMin.y, -c.half, 1e-5f) << c.name;
    }
}

TEST_F(ParticleBoundsMarginTest, ThreeDimensionalSizesTakeEachAxisWithItsMeshReach)
{
    ParticleSystem* s = OneParticleSystem();
    InitialModule& initial = s->modules->initial;
    initial.size3D = true;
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
    EXPECT_NEAR(s->state->boundsMax.z, 0.71f, 1e-5f);
    // Billboards have no tail.
    r.renderMode = kRenderBillboard;
    UpdateBounds(*s);
    EXPECT_NEAR(s->state->boundsMin.z, -0.71f, 1e-5f);
}

TEST_F(ParticleBoundsMarginTest, PerParticleTrailPointsExtendTheBox)
{
    ParticleSystem* s = OneParticleSystem();
    ParticleBuffer& b = *s->particles;
    b.EnableTrailHistory();
    ASSERT_GT(b.trailHistory.GetRingLength(), 0u);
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
    s->state->worldToLocal.SetTranslate(Vector3f(0.0f, -2.0f, 0.0f));
    const Case cases[] = {{false, false, 0.71f}, {true, false, 7.71f}, {true, true, 5.71f}};
    for (const Case& c : cases)
    {
        trail.enabled = c.enabled;
        trail.worldSpace = c.worldSpace;
        UpdateBounds(*s);
        EXPECT_NEAR(s->state->boundsMax.y, c.top, 1e-5f) << c.enabled << c.worldSpace;
    }
}

TEST_F(ParticleBoundsMarginTest, AProceduralStretchedBoxGrowsByTheLongestStretch)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->initial.startLifetime.scalar = 2.0f;
    ASSERT_TRUE(IsProcedural(*s));
    ParticleBoundsRendererInputs& r = s->state->boundsRenderer;
    r.present = true;
    r.renderMode = kRenderStretched;
    r.velocityScale = 0.5f;
    r.lengthScale = -2.0f;
    UpdateBounds(*s);
    // Speed 5, size 1: stretch 0.5 + |-2| x 1 / 5 = 0.9, reach 5 x 0.9 = 4.5.
    EXPECT_NEAR(s->state->boundsMax.z, 10.0f + 4.5f + 0.71f, 1e-4f);
    EXPECT_NEAR(s->state->boundsMin.x, -4.5f - 0.71f, 1e-4f);
}
}
