/*
 * Exercises sub-emitters, where the death of a parent particle makes another system emit at its
 * place. A typical test registers the child with AddDeathEmitter, fills the parent with
 * EmitDyingParents, opens a ParticleTestCallContext and runs IntegrateParticles inside it. That
 * order matters: the context gathers the sub-emitters and their shape data when it is made, and a
 * death stepped without one fires nothing. Other tests call the probability, seeding, inheritance,
 * rate emission, removal and space conversion functions directly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Particles/ParticleTestMeshes.h"

namespace
{
// A parent whose particles die in the next step and a world-space child that bursts three
// particles for each death.
class SubEmitterTest : public ParticleSystemTest
{
protected:
    // Only the parent is moved, so child particles found near x 5 must have taken their place from
    // the parent's particle and not from the child's transform.
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        parent = AddSystem("Parent");
        child = AddSystem("Child");
        TransformOf(*parent).SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        child->readOnlyState->moveWithTransform = 1;
        ParticleSystemEmissionData& data = child->modules->emission.emissionData;
        data.burstCount = 1;
        // A constant count at probability 1 makes each fired death worth exactly three particles,
        // so the child's count divided by three is the number of deaths that fired.
        MinMaxCurveReset(data.bursts[0].countCurve, kMinMaxStateConstant, 3.0f);
        data.bursts[0].probability = 1.0f;
        parent->Play(true);
        child->Play(true);
    }

    // An emitter of -1 means the fixture's child; another value is stored as given, so a test can
    // name a different system or an id without an object. Each call appends an entry.
    void AddDeathEmitter(float probability, uint32_t inherit = 0, int32_t emitter = -1)
    {
        parent->modules->sub.enabled = true;
        AddStoredSubEmitter(*parent, SubEmitterData{emitter == -1 ? child->GetInstanceID() : emitter, kSubEmitterDeath, inherit, probability});
    }

    // n parent particles about to die, with the given seeds.
    void EmitDyingParents(std::initializer_list<uint32_t> seeds)
    {
        RefreshTransformSnapshot(*parent);
        // ASSERT leaves this helper but not the calling test, so after a failure here the caller
        // still goes on.
        ASSERT_EQ(EmitParticles(*parent, 0, seeds.size(), 0.0f, 0.0f, 0.0f), seeds.size());
        // Writing starts at index 0, so the parent must have been empty before the call.
        size_t i = 0;
        for (uint32_t seed : seeds)
        {
            parent->particles->randomSeed[i] = seed;
            // Age is a percentage of the lifetime. From 99.99, a 0.1 s step passes 100 for
            // lifetimes below 1000 s, since it adds 10 / lifetime.
            parent->particles->lifePercent[i++] = 99.99f;
        }
    }

    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
};
}

// Seed 0 draws below 0.5 and fires there, seed 1 draws above it and does not. The last two cases
// sit just either side of seed 1's draw, so even a small change in the draw is caught. Probability
// 0 must fail even for seed 5's low draw.
TEST(SubEmitterProbability, TheDrawDependsOnlyOnTheParticleSeed)
{
    struct Case
    {
        uint32_t seed;
        float probability;
        bool fires;
    };
    // Draws: seed 0 -> 0.46794, 1 -> 0.86616, 5 -> 0.01762.
    const Case cases[] = {
        {0, 0.5f, true}, {1, 0.5f, false}, {5, 0.5f, true}, {1, 1.0f, true}, {5, 0.0f, false}, {1, 0.8661617f, true}, {1, 0.86616f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubEmitterFires(c.probability, c.seed), c.fires) << c.seed << " " << c.probability;
    EXPECT_FLOAT_EQ(SubEmitterProbabilityDraw(0), 0.46793592f);
}

// The sum wraps at 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10. Later words come from the one before by
// a multiply and add, checked here for y and w.
TEST(SubEmitterRandom, TheStateStartsFromTheParentWordPlusTheParticleSeed)
{
    const EmissionState state = SeedSubEmitterRandom(0xFFFFFFF0u, 0x20u);
    EXPECT_EQ(state.random.x, 0x10u);
    EXPECT_EQ(state.random.y, 0x10u * 1812433253u + 1u);
    EXPECT_EQ(state.random.w, (state.random.z * 1812433253u) + 1u);
    EXPECT_EQ(state.timePerParticle, 0.0f);
    EXPECT_EQ(state.remainder, 0.0f);
}

TEST_F(SubEmitterTest, EachDeathFiresTheDeathSubEmittersAtTheParticlesWorldPosition)
{
    AddDeathEmitter(1.0f);
    EmitDyingParents({0, 1, 5, 9});
    {
        ParticleTestCallContext call(*parent, 0.1f);
        IntegrateParticles(*parent, 0, 0.1f, nullptr);
    }
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    ASSERT_EQ(child->GetParticleCount(), 12u);
    const float speed = child->modules->initial.startSpeed.scalar;
    // Guards the magnitude check below, which a start speed of 0 would pass even if the children
    // got no velocity.
    ASSERT_GT(speed, 1.0f);
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_NEAR(child->particles->position.x[i], 5.0f, 1e-4f) << i;
        const Vector3f v(child->particles->velocity.x[i], child->particles->velocity.y[i], child->particles->velocity.z[i]);
        EXPECT_NEAR(Magnitude(v), speed, 1e-3f) << i;
    }
}

// At 0.5 two of the three parents fire, giving 6 children. The last case has probability 1, so its
// 0 can come only from an emitter id that finds no system.
TEST_F(SubEmitterTest, TheProbabilityAndTheEmittersLifeDecideWhetherADeathEmits)
{
    struct Case
    {
        float probability;
        bool childAlive;
        size_t children;
    };
    // Seeds 0 and 5 draw below 0.5, seed 1 above.
    const Case cases[] = {{0.0f, true, 0}, {0.5f, true, 6}, {1.0f, false, 0}};
    for (const Case& c : cases)
    {
        // AddDeathEmitter appends, and old child particles would add to the next count, so both
        // are cleared. The parent is already empty, as its particles died in the previous step.
        parent->modules->sub.subEmitters.clear();
        child->Clear();
        AddDeathEmitter(c.probability, 0, c.childAlive ? -1 : 987654);
        EmitDyingParents({0, 1, 5});
        ParticleTestCallContext call(*parent, 0.1f);
        IntegrateParticles(*parent, 0, 0.1f, nullptr);
        EXPECT_EQ(child->GetParticleCount(), c.children) << c.probability;
    }
}

// A reciprocal of 0.5 means a 2 s lifetime, and at 25 percent 1.5 s remain. The buffer has no 3D
// size, so the x size fills all three components. Colour and rotation axis were not asked for and
// keep the record's defaults.
TEST_F(SubEmitterTest, InheritedSizeLifetimeAndEventTimeComeFromTheParent)
{
    EmitDyingParents({3});
    ParticleBuffer& buffer = *parent->particles;
    ASSERT_FALSE(buffer.uses3DSize);
    buffer.size.x[0] = 2.0f;
    buffer.lifePercent[0] = 25.0f;
    buffer.startLifetimeReciprocal[0] = 0.5f;
    const ParentParticleSnapshot snapshot = ReadParentSnapshot(buffer, 0);
    EXPECT_FLOAT_EQ(snapshot.startLifetime, 2.0f);
    EXPECT_FLOAT_EQ(snapshot.remainingLifetime, 1.5f);

    SubEmitterInheritRecord record;
    ApplySubEmitterInheritance(record, kSubEmitterInheritSize | kSubEmitterInheritLifetime | kSubEmitterInheritEventTime, snapshot, *parent, 0.75f);
    EXPECT_EQ(record.size, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(record.lifetime, 1.5f);
    EXPECT_EQ(record.eventTime, 0.75f);
    EXPECT_EQ(record.color, 0xFFFFFFFFu);
    EXPECT_EQ(record.rotationAxis, Vector3f(0.0f, 0.0f, 1.0f));
}

TEST_F(SubEmitterTest, InheritedColourAndSizeAreWhatTheParentShows)
{
    EmitDyingParents({3});
    ParticleBuffer& buffer = *parent->particles;
    buffer.color[0] = ColorRGBA32(255, 255, 255, 255).rgba;
    buffer.size.x[0] = 2.0f;
    buffer.lifePercent[0] = 50.0f;
    buffer.startLifetimeReciprocal[0] = 1.0f;
    ParticleSystemModules& modules = *parent->modules;
    const ColorRGBAf yellow(1, 1, 0, 1), magenta(1, 0, 1, 1);
    struct Case
    {
        const char* name;
        bool ageGradient; // red to blue over the lifetime, else one yellow colour
        bool colour, colourBySpeed, size, sizeBySpeed;
        ColorRGBA32 color;
        float size3;
    };
    const Case cases[] = {
        {"modules off", false, false, false, false, false, ColorRGBA32(255, 255, 255, 255), 2.0f},
        {"colour at half age", true, true, false, false, false, ColorRGBA32(128, 0, 127, 255), 2.0f},
        {"both colour modules", false, true, true, false, false, ColorRGBA32(255, 0, 0, 255), 2.0f},
        {"size", false, false, false, true, false, ColorRGBA32(255, 255, 255, 255), 1.0f},
        {"both size modules", false, false, false, true, true, ColorRGBA32(255, 255, 255, 255), 3.0f},
    };
    for (const Case& c : cases)
    {
        // Keeps one case's settings out of the next. The age case also relies on the reset to
        // leave maxGradient in place, since it is dereferenced without a check.
        modules.color.Reset();
        modules.colorBySpeed.Reset();
        modules.size.Reset();
        modules.sizeBySpeed.Reset();
        modules.color.enabled = c.colour;
        if (c.ageGradient)
        {
            const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
            modules.color.gradient.maxGradient->SetColorKeys(keys, 2);
        }
        else
        {
            MinMaxGradientSetState(modules.color.gradient, kMinMaxGradientColor);
            modules.color.gradient.maxColor = yellow;
        }
        modules.colorBySpeed.enabled = c.colourBySpeed;
        MinMaxGradientSetState(modules.colorBySpeed.gradient, kMinMaxGradientColor);
        modules.colorBySpeed.gradient.maxColor = magenta;
        modules.size.enabled = c.size;
        MinMaxCurveReset(modules.size.x, kMinMaxStateConstant, 0.5f);
        modules.sizeBySpeed.enabled = c.sizeBySpeed;
        MinMaxCurveReset(modules.sizeBySpeed.x, kMinMaxStateConstant, 3.0f);

        SubEmitterInheritRecord record;
        ApplySubEmitterInheritance(record, kSubEmitterInheritColor | kSubEmitterInheritSize, ReadParentSnapshot(buffer, 0), *parent, 1.0f);
        // Within one step per byte: the one-particle gradient read may round the other way than the drawing kernel.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((record.color >> shift) & 0xFFu), static_cast<int>((c.color.rgba >> shift) & 0xFFu), 1)
                << c.name << " " << std::hex << record.color;
        EXPECT_EQ(record.size, Vector3f(c.size3, c.size3, c.size3)) << c.name;
    }
    // Nothing is inherited unless asked.
    SubEmitterInheritRecord untouched;
    ApplySubEmitterInheritance(untouched, kSubEmitterInheritLifetime, ReadParentSnapshot(buffer, 0), *parent, 1.0f);
    EXPECT_EQ(untouched.color, 0xFFFFFFFFu);
    EXPECT_EQ(untouched.size, Vector3f(1.0f, 1.0f, 1.0f));
}

// The dying particle's x of 5 is added to corners at x 0 to 1, giving 5 to 6, which 5.5 plus or
// minus 0.5001 covers. The height of 3 comes from the mesh alone.
TEST_F(SubEmitterTest, AGatheredSubEmitterEmitsFromItsMeshShapeForTheParentsCall)
{
    // One triangle three above the mesh's origin, within x [0, 1]; the child emits on its corners.
    Mesh* mesh = orvan::test::CreateRaisedTriangleMesh(3.0f);
    ShapeModule& shape = child->modules->shape;
    shape.enabled = true;
    shape.type = kShapeMesh;
    shape.m_Mesh = mesh->GetInstanceID();
    shape.placementMode = kPlacementVertex;
    shape.randomDirectionAmount = 0.0f;
    shape.randomPositionAmount = 0.0f;

    AddDeathEmitter(1.0f);
    EmitDyingParents({0});
    ASSERT_EQ(shape.source.data, nullptr);
    {
        ParticleTestCallContext call(*parent, 0.1f);
        // Opening the parent's context is enough to fill the child's shape source; the child needs
        // no context of its own.
        EXPECT_NE(shape.source.data, nullptr);
        IntegrateParticles(*parent, 0, 0.1f, nullptr);
        ASSERT_EQ(child->GetParticleCount(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(child->particles->position.x[i], 5.5f, 0.5001f) << i;
            EXPECT_NEAR(child->particles->position.y[i], 3.0f, 1e-4f) << i;
        }
    }
    // Released with the call's context.
    EXPECT_EQ(shape.source.data, nullptr);
    DeleteObject(mesh);
}

TEST_F(SubEmitterTest, SplitRibbonChildrenAreGroupedByTheirParentParticle)
{
    child->modules->trail.enabled = true;
    child->modules->trail.mode = kTrailRibbon;
    child->modules->trail.splitSubEmitterRibbons = true;
    AddDeathEmitter(1.0f);
    EmitDyingParents({11, 22});
    {
        ParticleTestCallContext call(*parent, 0.1f);
        // The group channel must be on before the deaths emit, or the children would have nowhere
        // to keep their parent's seed.
        ASSERT_TRUE(child->particles->usesRibbonGroupId);
        IntegrateParticles(*parent, 0, 0.1f, nullptr);
    }
    ASSERT_EQ(child->GetParticleCount(), 6u);
    // Three children of each death, each trio carrying its parent's seed.
    int seen11 = 0, seen22 = 0;
    for (size_t i = 0; i < 6; ++i)
    {
        const uint32_t group = child->particles->ribbonGroupId[i];
        seen11 += group == 11u;
        seen22 += group == 22u;
    }
    EXPECT_EQ(seen11, 3);
    EXPECT_EQ(seen22, 3);
    // The child's own emission is group 0.
    RefreshTransformSnapshot(*child);
    ASSERT_EQ(EmitParticles(*child, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
    EXPECT_EQ(child->particles->ribbonGroupId[6], 0u);
}

TEST_F(SubEmitterTest, DeathsFireOnlyTheSubEmittersTheirCallGathered)
{
    ParticleSystem* late = AddSystem("Late");
    late->Play(true);
    AddDeathEmitter(1.0f);
    // Outside a call nothing was gathered, so a death fires nothing.
    EmitDyingParents({0});
    // The particle still dies without a context; it is the sub-emitter event that does not happen.
    IntegrateParticles(*parent, 0, 0.1f, nullptr);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(child->GetParticleCount(), 0u);

    EmitDyingParents({0});
    {
        ParticleTestCallContext call(*parent, 0.1f);
        // Listed after the call gathered: it waits for the next call.
        AddDeathEmitter(1.0f, 0, late->GetInstanceID());
        IntegrateParticles(*parent, 0, 0.1f, nullptr);
    }
    EXPECT_EQ(child->GetParticleCount(), 3u);
    EXPECT_EQ(late->GetParticleCount(), 0u);
}

// Record 0 has a negative remaining lifetime and counts as dead; record 1 survives. No context is
// opened here, so WriteScriptParticles must set up what the death needs, and leave updateContext
// null afterwards.
TEST_F(SubEmitterTest, ScriptedDeadRecordsFireTheirDeathSubEmitters)
{
    AddDeathEmitter(1.0f);
    ScriptParticle records[2] = {};
    for (ScriptParticle& r : records)
        r.startLifetime = 1.0f;
    records[0].remainingLifetime = -1.0f;
    records[1].remainingLifetime = 0.5f;
    WriteScriptParticles(*parent, records, 2, 0);
    EXPECT_EQ(parent->GetParticleCount(), 1u);
    EXPECT_EQ(child->GetParticleCount(), 3u);
    EXPECT_EQ(parent->state->updateContext, nullptr);
}

// The rate particles are 0, 0.1, 0.2 and 0.3 s old at the end of the step. With the parent then at
// x 4, they were born at 4, 3.9, 3.8 and 3.7, and have used 0, 5, 10 and 15 percent of 2 s. The
// burst particles come last, with almost no age.
TEST_F(SubEmitterTest, RateParticlesOfAParentsStepStartAlongItsPathAndBurstsAtItsEnd)
{
    // Without speed a child stays where it was born, so its position shows the birth point alone.
    MinMaxCurveReset(child->modules->initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(child->modules->initial.startLifetime, kMinMaxStateConstant, 2.0f);
    RefreshTransformSnapshot(*child);
    // A parent at x 4 moving +x at 1 unit a second over a 0.4 s step, four rate particles a step
    // (a quarter of it apart) and two burst particles.
    SubEmitterRequest request;
    request.random.timePerParticle = 0.25f;
    request.random.remainder = 0.0f;
    request.position = Vector3f(4.0f, 0.0f, 0.0f);
    request.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    request.count = 6;
    request.rateCount = 4;
    request.interval = 0.4f;
    request.eventStart = 0.0f;
    request.eventEnd = 1.0f;
    request.remainingTime = 0.0f;
    EmitFromParentParticle(*child, request);
    ASSERT_EQ(child->GetParticleCount(), 6u);
    const float lived[6] = {0.000001f, 0.25f, 0.5f, 0.75f, 0.000001f, 0.000001f};
    for (size_t i = 0; i < 6; ++i)
    {
        const float age = 0.4f * lived[i];
        // Born where the parent was that much earlier in its step.
        EXPECT_NEAR(child->particles->position.x[i], 4.0f - age, 1e-5f) << i;
        EXPECT_NEAR(child->particles->lifePercent[i], age * 100.0f / 2.0f, 1e-4f) << i;
    }
}

// The count is passed by reference and drops by one per removal. Removing the last index disturbs
// no other particle; removing index 0 brings seed 2 into that slot. A loop that removes while
// going forward must therefore look at the same index again.
TEST_F(SubEmitterTest, RemovingTheLastParticleShrinksTheCountOnly)
{
    EmitDyingParents({1, 2, 3});
    size_t count = parent->GetParticleCount();
    RemoveParticle(*parent, 2, count, 0.0f);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(parent->particles->randomSeed[0], 1u);
    EXPECT_EQ(parent->particles->randomSeed[1], 2u);
    RemoveParticle(*parent, 0, count, 0.0f);
    EXPECT_EQ(parent->particles->randomSeed[0], 2u);
    EXPECT_EQ(child->GetParticleCount(), 0u);
}

TEST(ParticleSpaceHelpers, ModuleVectorsReachTheSimulationSpace)
{
    // Sine and cosine of half of 90 degrees, so this turns local x into world y.
    const Quaternionf quarterTurn(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    Matrix4x4f localToWorld;
    localToWorld.SetTR(Vector3f(1.0f, 2.0f, 3.0f), quarterTurn);
    Matrix4x4f worldToLocal;
    localToWorld.InvertAffine(worldToLocal);
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    auto apply = [](const ModuleToSimulationMatrix& m, const Vector3f& v) {
        return Vector3f(m.rows[0][0] * v.x + m.rows[0][1] * v.y + m.rows[0][2] * v.z, m.rows[1][0] * v.x + m.rows[1][1] * v.y + m.rows[1][2] * v.z,
            m.rows[2][0] * v.x + m.rows[2][1] * v.y + m.rows[2][2] * v.z);
    };
    // From world to local, (1, 0, 0) turns back to (0, -1, 0) and is scaled by 2. From local to
    // world it turns to (0, 1, 0) without scale. World to world is scaled only, and local to local
    // is unchanged. The translation never enters, as these are directions.
    struct Case
    {
        bool systemInWorld, moduleInWorld;
        Vector3f expected;
    };
    // A world-space (1, 0, 0) seen from a system turned a quarter about z, and scaled.
    const Case cases[] = {
        {false, true, Vector3f(0.0f, -2.0f, 0.0f)},
        {true, false, Vector3f(0.0f, 1.0f, 0.0f)},
        {true, true, Vector3f(2.0f, 0.0f, 0.0f)},
        {false, false, Vector3f(1.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const Vector3f v = apply(BuildModuleToSimulationMatrix(c.systemInWorld, c.moduleInWorld, localToWorld, worldToLocal, scale), Vector3f(1, 0, 0));
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.systemInWorld << c.moduleInWorld;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.systemInWorld << c.moduleInWorld;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.systemInWorld << c.moduleInWorld;
    }

    Matrix4x4f toModule, fromModule;
    // The result tells whether the two spaces differ. Here toModule carries the translation of
    // localToWorld; with equal flags the call returns false but still overwrites toModule, leaving
    // a zero position.
    EXPECT_TRUE(BuildSpaceConversionPair4(true, false, localToWorld, worldToLocal, toModule, fromModule));
    EXPECT_NEAR(fromModule.MultiplyPoint3(toModule.MultiplyPoint3(Vector3f(4, 5, 6))).y, 5.0f, 1e-4f);
    EXPECT_EQ(toModule.GetPosition(), localToWorld.GetPosition());
    EXPECT_FALSE(BuildSpaceConversionPair4(false, false, localToWorld, worldToLocal, toModule, fromModule));
    EXPECT_EQ(toModule.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    Matrix3x3f to3, from3;
    EXPECT_FALSE(BuildSpaceConversionPair(true, true, localToWorld, worldToLocal, to3, from3));
    EXPECT_TRUE(BuildSpaceConversionPair(false, true, localToWorld, worldToLocal, to3, from3));
    // Inverting a quarter turn flips the sign of this entry, so the check also tells which
    // direction the matrix converts.
    EXPECT_NEAR(to3.Get(0, 1), worldToLocal.Get(0, 1), 1e-6f);
}

// A speed maps to speed * scale + offset, with min going to 0 and max to 1: the range 1 to 3 gives
// 0.5 and -0.5. The reversed range 4 to 0 gets a negative scale and still sends 4 to 0. The empty
// range 2 to 2 must stay finite: 2 * 2 - 4 = 0.
TEST(ParticleSpaceHelpers, SpeedRangesBecomeScaleAndOffset)
{
    struct Case
    {
        float min, max, scale, offset;
    };
    const Case cases[] = {{2.0f, 2.0f, 2.0f, -4.0f}, {1.0f, 3.0f, 0.5f, -0.5f}, {4.0f, 0.0f, -0.25f, 1.0f}};
    for (const Case& c : cases)
    {
        float scale = 0.0f, offset = 0.0f;
        RangeToScaleOffset(c.min, c.max, scale, offset);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.min << " " << c.max;
        EXPECT_FLOAT_EQ(offset, c.offset) << c.min << " " << c.max;
    }
}
