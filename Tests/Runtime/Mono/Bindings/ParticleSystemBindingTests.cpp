// The managed ParticleSystem, its module views and value types over their internal calls, on a system outside a
// scene: the clamps and conversions the natives apply, the views' invalid-module rule, the overload defaults and the
// checks of the script offsets and the collision-event query.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Zorbel/Api.h"

namespace
{
namespace managed = Managed::OrvanEngine;
using ManagedSystem = managed::ParticleSystem;

// The particle module reads these by address: the managed and native layouts must agree.
static_assert(sizeof(ManagedSystem::Particle) == sizeof(ScriptParticle));
// Equal sizes alone would miss two swapped fields of the same width, so the offsets of the start
// colour and the flags are pinned as well.
static_assert(offsetof(ManagedSystem::Particle, m_StartColor) == offsetof(ScriptParticle, color));
static_assert(offsetof(ManagedSystem::Particle, m_Flags) == offsetof(ScriptParticle, flags));
// Both are fields a script sets through the managed struct and the native emitter reads at the
// same offset, so adding or moving a field on one side alone must stop the build here.
static_assert(offsetof(ManagedSystem::EmitParams, m_PositionSet) == offsetof(EmitParams, positionSet));
static_assert(offsetof(ManagedSystem::EmitParams, m_ApplyShapeToPosition) == offsetof(EmitParams, applyShapeToPosition));
// The last field closes each struct: a 4-byte constant at 28 ends at 32, a 16-byte colour at 40
// ends at 56, and below, the 4-byte collider ID at 36 ends at 40. A field added after them changes
// the size and fails the check.
static_assert(sizeof(ManagedSystem::MinMaxCurve) == 32 && offsetof(ManagedSystem::MinMaxCurve, m_MaxConstant) == 28);
static_assert(sizeof(ManagedSystem::MinMaxGradient) == 56 && offsetof(ManagedSystem::MinMaxGradient, m_MaxColor) == 40);
static_assert(sizeof(managed::ParticleCollisionEvent) == 40 && offsetof(managed::ParticleCollisionEvent, m_HitColliderId) == 36);

// Gives each test one particle system seen from both sides: `system` is the managed object a
// script would hold and `native` the component behind it. Tests act through one and check the
// other.
class ParticleSystemBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The transform system and the particle manager have to exist before the object and its
        // component are made.
        orvan::test::EnsureTransformSystemStarted();
        CreateParticleSystemManager();
        root = orvan::test::MakeTransformObject("Particles");
        native = CreateObject<ParticleSystem>();
        native->Reset();
        // With play-on-awake off, the system is set going by the tests' own calls to Play() or
        // Emit().
        native->readOnlyState->playOnAwake = false;
        root->GetGameObject().AppendComponentNoAwake(*native);
        // The wrapper is made for the component that already exists, then cast to the managed
        // type, so both handles refer to the same system.
        ScriptingObjectRef wrapper = NewWrapperInstance(&ManagedSystem::StaticClass(), native);
        system = zorbel::As<ManagedSystem>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(wrapper)));
    }
    void TearDown() override
    {
        // The managed reference is dropped first, so that the collection further down is free to
        // take the wrapper. The object tree goes next, while the particle manager is still there.
        system = nullptr;
        // A test that destroys the tree itself sets root to null, which keeps it from being
        // destroyed twice here.
        if (root != nullptr)
            orvan::test::DestroyTransformTree(root);
        DestroyParticleSystemManager();
        // The managed curves the module calls handed out free their native copies in their finalisers.
        zorbel::Collect();
        // The finalisers are run by hand after the collection, so they finish before the base
        // fixture is torn down.
        zorbel::RunPendingFinalizers();
        BindingTest::TearDown();
    }

    zorbel::Ref<zorbel::Array<ManagedSystem::Particle>> Particles(int32_t length)
    {
        return zorbel::Array<ManagedSystem::Particle>::New(length);
    }

    // Owns the native system: destroying this tree destroys the component attached to it.
    Transform* root = nullptr;
    // Not owned by the fixture. It dangles as soon as the tree under root is destroyed, so tests
    // that do so use only the managed side afterwards.
    ParticleSystem* native = nullptr;
    zorbel::Ref<ManagedSystem> system;
};

// The two halves of the rule differ: a setter on an invalid view raises, while a getter quietly
// returns zero or null.
TEST_F(ParticleSystemBindingTest, AViewWithoutASystemRaisesOnEverySetterAndReadsZero)
{
    const std::string expected = "NullReferenceException: Do not create your own module instances, get them from a ParticleSystem instance";
    // Value-initialised views, as a script gets from `new MainModule()`, so they refer to no
    // system.
    ManagedSystem::MainModule main{};
    ManagedSystem::EmissionModule emission{};
    // Wrapping each call lets one loop demand the same message from all of them. The index in the
    // failure text tells which setter broke the rule.
    const std::vector<std::function<void()>> setters = {
        [&] { main.set_loop(true); },
        [&] { main.set_startLifetimeMultiplier(1.0f); },
        [&] { main.set_startSpeedMultiplier(1.0f); },
        [&] { main.set_startSize(ManagedSystem::MinMaxCurve::op_Implicit(1.0f)); },
        [&] { main.set_startSizeMultiplier(1.0f); },
        [&] { main.set_startColor(ManagedSystem::MinMaxGradient::op_Implicit(managed::Color{1, 1, 1, 1})); },
        [&] { main.set_simulationSpeed(1.0f); },
        [&] { main.set_maxParticles(1); },
        [&] { emission.set_enabled(true); },
        [&] { emission.set_rateOverTime(ManagedSystem::MinMaxCurve::op_Implicit(1.0f)); },
        [&] { emission.set_rateOverDistance(ManagedSystem::MinMaxCurve::op_Implicit(1.0f)); },
        [&] { emission.set_burstCount(1); },
    };
    for (size_t i = 0; i < setters.size(); ++i)
        EXPECT_EQ(Raised(setters[i]), expected) << "setter " << i;
    // The getters run on the same empty views and must not raise. Zero is also what they give for
    // a whole curve, checked through its maximum constant.
    EXPECT_EQ(main.get_startLifetimeMultiplier(), 0.0f);
    EXPECT_EQ(main.get_maxParticles(), 0);
    EXPECT_EQ(main.get_simulationSpace(), 0);
    EXPECT_TRUE(zorbel::IsNull(main.get_customSimulationSpace()));
    EXPECT_EQ(emission.get_rateOverTime().m_MaxConstant, 0.0f);
    EXPECT_EQ(ManagedSystem::ExternalForcesModule{}.get_multiplier(), 0.0f);

    // A view of a destroyed system is invalid the same way.
    ManagedSystem::MainModule stale = system->get_main();
    // The view was taken while the system was alive, so it differs from the empty ones above: it
    // came from a real instance whose native half is now gone.
    orvan::test::DestroyTransformTree(root);
    root = nullptr;
    EXPECT_EQ(Raised([&] { stale.set_maxParticles(3); }), expected);
    EXPECT_EQ(stale.get_maxParticles(), 0);
}

// Values are written through the managed view and read from the native fields, so what is compared
// is the stored value after clamping, not what a getter might make of it.
TEST_F(ParticleSystemBindingTest, MainModuleSettersClampWhatTheyStore)
{
    ManagedSystem::MainModule main = system->get_main();
    InitialModule& initial = native->modules->initial;
    // The minimum is put below the floor by hand. The multiplier setter is given 0 and must raise
    // both: the scalar from 0 and the minimum from 0.00001, each to 0.0001. Checking the scalar
    // alone would miss a minimum left behind.
    initial.startLifetime.minScalar = 0.00001f;
    main.set_startLifetimeMultiplier(0.0f);
    EXPECT_EQ(initial.startLifetime.scalar, 0.0001f);
    EXPECT_EQ(initial.startLifetime.minScalar, 0.0001f);

    // Each row pairs a setter with the place its value must land. Start speed is held to ±100000,
    // so 200000 becomes 100000 and -200000 becomes -100000. Simulation speed is held to 0 to 100;
    // size and particle count stop at 0 from below. The last two rows are in range and go through
    // the older properties on the system itself; the lifetime one is read back through the main
    // module, which shows that both reach the same value.
    const struct
    {
        std::function<void()> set;
        std::function<float()> stored;
        float expected;
    } cases[] = {
        {[&] { main.set_startSpeedMultiplier(200000.0f); }, [&] { return initial.startSpeed.scalar; }, 100000.0f},
        {[&] { main.set_startSpeedMultiplier(-200000.0f); }, [&] { return initial.startSpeed.scalar; }, -100000.0f},
        {[&] { main.set_startSizeMultiplier(-3.0f); }, [&] { return initial.startSize.scalar; }, 0.0f},
        {[&] { main.set_simulationSpeed(250.0f); }, [&] { return native->readOnlyState->simulationSpeed; }, 100.0f},
        {[&] { main.set_simulationSpeed(-1.0f); }, [&] { return native->readOnlyState->simulationSpeed; }, 0.0f},
        {[&] { main.set_maxParticles(-5); }, [&] { return static_cast<float>(initial.maxNumParticles); }, 0.0f},
        {[&] { system->set_startSize(2.5f); }, [&] { return system->get_startSize(); }, 2.5f},
        {[&] { system->set_startLifetime(3.0f); }, [&] { return main.get_startLifetimeMultiplier(); }, 3.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Cleared before each row, because once a setter has raised the flag it would hide a later
        // setter that forgets to.
        native->state->proceduralInvalid = false;
        cases[i].set();
        EXPECT_EQ(cases[i].stored(), cases[i].expected) << "case " << i;
        EXPECT_TRUE(native->state->proceduralInvalid) << "case " << i;
    }
    main.set_loop(false);
    EXPECT_FALSE(native->readOnlyState->looping);
    // No custom space was assigned, so a valid view gives null here as well.
    EXPECT_TRUE(zorbel::IsNull(main.get_customSimulationSpace()));
    EXPECT_EQ(main.get_scalingMode(), native->readOnlyState->scalingMode);
}

// Covers a script that picks a curve or gradient mode but never assigns the curve or gradient
// object. The native side must still end up with something it can evaluate.
TEST_F(ParticleSystemBindingTest, CurvesAndGradientsWithoutNativeRecordsBecomeTheirDefaults)
{
    ManagedSystem::MainModule main = system->get_main();
    ManagedSystem::MinMaxCurve size = ManagedSystem::MinMaxCurve::op_Implicit(0.0f);
    // Only the mode and the multiplier are set; m_MaxCurve stays null.
    size.set_mode(kMinMaxStateCurve);
    size.m_CurveMultiplier = 4.0f;
    main.set_startSize(size);
    const MinMaxCurve& stored = native->modules->initial.startSize;
    // These are fatal checks since the lines after them dereference the curve and read its first
    // key.
    ASSERT_EQ(stored.minMaxState, kMinMaxStateCurve);
    ASSERT_NE(stored.maxCurve, nullptr);
    ASSERT_EQ(stored.maxCurve->curve.GetKeyCount(), 1);
    EXPECT_EQ(stored.maxCurve->curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(stored.maxCurve->curve.GetKey(0).value, 1.0f);
    // The default curve has a single key of value 1, so it is 1 at each time. The multiplier
    // scales it: 1 × 4 = 4 at time 0.5.
    EXPECT_EQ(MinMaxCurveEvaluate(stored, 0.5f, 0.0f), 4.0f);

    ManagedSystem::MinMaxGradient color = ManagedSystem::MinMaxGradient::op_Implicit(managed::Color{1, 0, 0, 1});
    // Switching the mode by hand leaves the red constant in place but no gradient object, so the
    // stored gradient has to be the default one.
    color.m_Mode = kMinMaxGradientGradient;
    main.set_startColor(color);
    const MinMaxGradient& gradient = native->modules->initial.startColor;
    EXPECT_EQ(gradient.minMaxState, kMinMaxGradientGradient);
    ASSERT_NE(gradient.maxGradient, nullptr);
    EXPECT_TRUE(*gradient.maxGradient == Gradient());
}

TEST_F(ParticleSystemBindingTest, TheExternalForcesMultiplierReadsTheModule)
{
    EXPECT_EQ(system->get_externalForces().get_multiplier(), 1.0f);
    // The field is changed behind the managed side's back. The getter has to show 0.25, which
    // proves it reads the native module and not a value remembered from the first read.
    native->modules->externalForces.multiplier = 0.25f;
    EXPECT_EQ(system->get_externalForces().get_multiplier(), 0.25f);
}

TEST_F(ParticleSystemBindingTest, EmissionRatesRoundTripThroughTheManagedCurve)
{
    ManagedSystem::EmissionModule emission = system->get_emission();
    // The implicit conversion puts 7 in the maximum constant. Changing the mode and setting the
    // minimum to 2 then makes it the range 2 to 7, and all three parts must survive the trip.
    ManagedSystem::MinMaxCurve range = ManagedSystem::MinMaxCurve::op_Implicit(7.0f);
    range.set_mode(kMinMaxStateTwoConstants);
    range.set_constantMin(2.0f);
    emission.set_rateOverTime(range);
    ManagedSystem::MinMaxCurve back = emission.get_rateOverTime();
    EXPECT_EQ(back.m_Mode, kMinMaxStateTwoConstants);
    EXPECT_EQ(back.get_constantMin(), 2.0f);
    EXPECT_EQ(back.get_constantMax(), 7.0f);

    // A curve comes back as a managed curve of its own, owning a copy.
    zorbel::Ref<managed::AnimationCurve> ramp = managed::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 3.0f);
    ManagedSystem::MinMaxCurve curve = ManagedSystem::MinMaxCurve::op_Implicit(0.0f);
    curve.set_mode(kMinMaxStateCurve);
    // The multiplier travels beside the curve and is not baked into its keys.
    curve.m_CurveMultiplier = 2.0f;
    curve.m_MaxCurve = ramp;
    emission.set_rateOverDistance(curve);
    ManagedSystem::MinMaxCurve read = emission.get_rateOverDistance();
    EXPECT_EQ(read.m_Mode, kMinMaxStateCurve);
    EXPECT_EQ(read.m_CurveMultiplier, 2.0f);
    ASSERT_FALSE(zorbel::IsNull(read.m_MaxCurve));
    // Different native pointers prove that the two managed curves do not share one native curve.
    // If they did, both finalisers would free it.
    EXPECT_NE(read.m_MaxCurve->m_Ptr.value, ramp->m_Ptr.value);
    EXPECT_EQ(read.m_MaxCurve->get_length(), 2);
    // The ramp runs from 0 at time 0 to 3 at time 1. Evaluating gives 3 and not 6, because the
    // multiplier of 2 is kept apart from the curve.
    EXPECT_EQ(read.m_MaxCurve->Evaluate(1.0f), 3.0f);

    // Rates are never negative; the burst count stays within the eight slots.
    emission.set_rateOverTime(ManagedSystem::MinMaxCurve::op_Implicit(-4.0f));
    EXPECT_EQ(native->modules->emission.emissionData.rateOverTime.scalar, 0.0f);
    emission.set_burstCount(12);
    EXPECT_EQ(native->modules->emission.emissionData.burstCount, 8);
    // The older property on the system switches the same flag as the emission module.
    system->set_enableEmission(false);
    EXPECT_FALSE(native->modules->emission.enabled);
}

TEST_F(ParticleSystemBindingTest, TheLegacyEmitMakesOneParticleOfSeedFiveWithA3DRotation)
{
    // The arguments are position, velocity, size, lifetime and colour; the checks below find each
    // of the size, lifetime and colour values in the particle read back.
    system->Emit(managed::Vector3{1, 2, 3}, managed::Vector3{0, 1, 0}, 0.5f, 2.0f, managed::Color32{10, 20, 30, 40});
    ASSERT_EQ(system->get_particleCount(), 1);
    // Emitting starts a system that was not playing, without a call to Play().
    EXPECT_TRUE(system->get_isPlaying());
    // This overload turns on per-axis rotation for the whole system, even though the rotation it
    // gives is zero.
    EXPECT_TRUE(native->particles->uses3DRotation);
    // The array is longer than needed on purpose: the result must be the number of particles
    // written, 1, not the array's length of 4.
    auto out = Particles(4);
    ASSERT_EQ(system->GetParticles(out), 1);
    const ManagedSystem::Particle& p = out[0];
    EXPECT_EQ(p.m_RandomSeed, 5u);
    EXPECT_EQ(p.m_Position.y, 2.0f);
    // The overload takes a single size, which has to reach the z axis too.
    EXPECT_EQ(p.m_StartSize.z, 0.5f);
    EXPECT_EQ(p.m_StartLifetime, 2.0f);
    EXPECT_EQ(p.m_Rotation.x, 0.0f);
    // No size module is on, so the current size equals the start size.
    EXPECT_EQ(system->GetParticleCurrentSize(out[0]), 0.5f);
    const managed::Color32 color = out[0].GetCurrentColor(system);
    EXPECT_EQ(color.g, 20);
    // The first 22 characters are exactly the exception's type name, so the check does not depend
    // on its message.
    EXPECT_EQ(Raised([&] { out[0].GetCurrentSize(nullptr); }).substr(0, 22), "NullReferenceException");

    ManagedSystem::Particle degrees{};
    // Scripts give degrees and the particle stores radians, so 180 becomes π. Setting a 3D
    // rotation also raises the flag bit of value 2 in this otherwise empty particle.
    degrees.set_rotation3D(managed::Vector3{180, 0, 0});
    EXPECT_FLOAT_EQ(degrees.m_Rotation.x, 3.14159265f);
    EXPECT_EQ(degrees.m_Flags, 2u);
    ManagedSystem::MinMaxCurve constant = ManagedSystem::MinMaxCurve::op_Implicit(1.0f);
    // The single-constant setter writes the maximum only; the minimum keeps its 0.
    constant.set_constant(9.0f);
    EXPECT_EQ(constant.get_constantMax(), 9.0f);
    EXPECT_EQ(constant.get_constantMin(), 0.0f);
}

TEST_F(ParticleSystemBindingTest, CurrentSizeAndColourFollowTheSizeAndColourModules)
{
    system->Emit(managed::Vector3{0, 0, 0}, managed::Vector3{0, 0, 0}, 2.0f, 4.0f, managed::Color32{200, 100, 200, 255});
    auto out = Particles(1);
    ASSERT_EQ(system->GetParticles(out), 1);
    ManagedSystem::Particle& p = out[0];
    // The particle is the array's own copy, so its age can be changed without touching the system.
    // With 2 of 4 seconds left it is half way through its life.
    p.m_RemainingLifetime = 2.0f; // half its life
    native->modules->size.enabled = true; // the 0-to-1 ramp
    // The ramp gives 0.5 at half life: 2 × 0.5 = 1.
    EXPECT_FLOAT_EQ(system->GetParticleCurrentSize(p), 1.0f);
    // The two size modules multiply, so a factor of 0 from the speed curve brings 2 × 0.5 down to
    // 0.
    native->modules->sizeBySpeed.enabled = true; // at rest: curve time 0
    EXPECT_EQ(system->GetParticleCurrentSize(p), 0.0f);

    ColorModule& color = native->modules->color;
    color.enabled = true;
    const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    // The gradient runs from red at birth to blue at death, so half life mixes the two equally.
    color.gradient.maxGradient->SetColorKeys(keys, 2);
    const managed::Color32 tinted = p.GetCurrentColor(system);
    // (128, 0, 128) at half life, multiplied in as (c × (m + 1)) >> 8.
    EXPECT_EQ(tinted.r, (200 * 129) >> 8);
    // Worked through, red is 200 × 129 = 25800, and 25800 >> 8 = 100. Green has a factor of 0, so
    // 100 × 1 >> 8 = 0. Alpha has 255, so 255 × 256 >> 8 = 255: the + 1 is what lets a full factor
    // leave a channel unchanged.
    EXPECT_EQ(tinted.g, 0);
    EXPECT_EQ(tinted.b, (200 * 129) >> 8);
    EXPECT_EQ(tinted.a, 255);
}

TEST_F(ParticleSystemBindingTest, CurrentColourIsTintedByItsSpeedAfterTheColourModuleAndADeadSystemRaises)
{
    system->Emit(managed::Vector3{0, 0, 0}, managed::Vector3{0, 0, 0}, 1.0f, 4.0f, managed::Color32{200, 100, 50, 255});
    auto out = Particles(1);
    ASSERT_EQ(system->GetParticles(out), 1);
    ManagedSystem::Particle& p = out[0];
    // The length of (0, 3, 4) is 5, which maps to the end of the gradient.
    p.m_Velocity = managed::Vector3{0, 3, 4}; // speed 5, the top of the range
    ColorBySpeedModule& bySpeed = native->modules->colorBySpeed;
    bySpeed.range = Vector2f(0.0f, 5.0f);
    const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    bySpeed.gradient.maxGradient->SetColorKeys(keys, 2);
    // The module is fully set up but still disabled, so the colour has to come back untouched.
    const managed::Color32 off = p.GetCurrentColor(system);
    EXPECT_EQ(off.r, 200);
    bySpeed.enabled = true;
    const managed::Color32 fast = p.GetCurrentColor(system);
    // At the top of the range the factor is blue. Red becomes 200 × 1 >> 8 = 0, while blue keeps
    // its 50.
    EXPECT_EQ(fast.r, 0);
    EXPECT_EQ(fast.g, 0);
    EXPECT_EQ(fast.b, (50 * 256) >> 8);
    EXPECT_EQ(fast.a, 255);
    // At speed 0 the gradient is read at its red end, so the result is reversed: red stays 200 and
    // blue falls to 50 × 1 >> 8 = 0.
    p.m_Velocity = managed::Vector3{0, 0, 0};
    const managed::Color32 slow = p.GetCurrentColor(system);
    EXPECT_EQ(slow.r, 200);
    EXPECT_EQ(slow.b, 0);

    // The particle lives on in the managed array. Only the system it is asked about is gone, so
    // the exception comes from the system argument.
    orvan::test::DestroyTransformTree(root);
    root = nullptr;
    EXPECT_EQ(Raised([&] { p.GetCurrentColor(system); }), "NullReferenceException: ");
}

TEST_F(ParticleSystemBindingTest, ScriptOffsetsOutsideTheParticlesRaiseAndSizesClamp)
{
    system->Emit(6);
    ASSERT_EQ(system->get_particleCount(), 6);
    const int32_t count = 6;
    // Longer than the 6 particles, so the tests can tell a limit set by the array from one set by
    // the particle count.
    auto array = Particles(10);
    // Reading is lenient past the end and strict before the start. A size of -1 asks for the whole
    // array of 10 and gets the 6 that exist. From offset 2, a size of 100 is cut to the 6 - 2 = 4
    // left. Offsets 6 and 11 find nothing and return 0, while -1 raises.
    const struct
    {
        int32_t offset;
        int32_t size;
        const char* read;
    } reads[] = {
        {0, -1, "6"},
        {count, 5, "0"},
        {count + 5, 5, "0"},
        {-1, 5, "ArgumentOutOfRangeException"},
        {2, 100, "4"},
    };
    for (const auto& c : reads)
    {
        std::string got;
        const std::string raised = Raised([&] { got = std::to_string(system->GetParticles(array, c.size, c.offset)); });
        // Raised() answers "nothing" when no exception came, and then the returned count is
        // compared. Otherwise the text before the colon, the type name, is.
        EXPECT_EQ(raised == "nothing" ? got : raised.substr(0, raised.find(':')), c.read) << c.offset << " " << c.size;
    }

    // Writing is stricter: offset 11 raises here although reading from it returned 0. After a
    // write the count is offset plus size, so 6 + 10 = 16, then 6 + 2 = 8, and 0 + 3 = 3, which
    // drops particles. The rows share one system and depend on their order: offset 11 lies past
    // the end only while there are still 6 particles.
    const struct
    {
        int32_t offset;
        int32_t size;
        const char* written; // the count afterwards, or the exception
    } writes[] = {
        {-1, 5, "ArgumentOutOfRangeException"},
        {count + 5, 5, "ArgumentOutOfRangeException"},
        {count, -3, "16"}, // a negative size takes the whole array
        {count, 2, "8"},
        {0, 3, "3"},
    };
    for (const auto& c : writes)
    {
        const std::string raised = Raised([&] { system->SetParticles(array, c.size, c.offset); });
        const std::string got = raised == "nothing" ? std::to_string(system->get_particleCount()) : raised.substr(0, raised.find(':'));
        EXPECT_EQ(got, c.written) << c.offset << " " << c.size;
    }
}

TEST_F(ParticleSystemBindingTest, StopWithoutArgumentsKeepsTheParticlesAndStopsEmitting)
{
    system->Play();
    system->Emit(3);
    // The defaults are the point here: without arguments, stopping ends emission but leaves the
    // living particles to run out.
    system->Stop();
    EXPECT_EQ(system->get_particleCount(), 3);
    EXPECT_TRUE(native->state->emissionStopped);
    system->Clear();
    EXPECT_EQ(system->get_particleCount(), 0);
    // Emission is stopped and no particle is left, so nothing keeps the system alive.
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemBindingTest, CollisionEventQueriesCheckTheGameObjectBeforeTheArray)
{
    auto events = zorbel::Array<managed::ParticleCollisionEvent>::New(4);
    zorbel::Ref<managed::GameObject> own = system->get_gameObject();
    // The system has hit nothing, so a valid query succeeds with 0 events.
    EXPECT_EQ(managed::ParticleSystemExtensionsImpl::GetCollisionEvents(system, own, events), 0);
    EXPECT_EQ(managed::ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(system), 0);
    // The game object is valid here, so the null array is the only thing left to refuse. The
    // expected text ends with the parameter's name.
    EXPECT_EQ(Raised([&] { managed::ParticleSystemExtensionsImpl::GetCollisionEvents(system, own, nullptr); }),
        "ArgumentNullException: Value cannot be null.(collisionEvents)");

    // The wrapper is fetched while the object lives and kept after it is destroyed. The script's
    // reference is then not null, yet it has to be refused as if it were, under the name `go`.
    Transform* other = orvan::test::MakeTransformObject("Receiver");
    zorbel::Ref<managed::GameObject> gone = zorbel::As<managed::GameObject>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&other->GetGameObject()))));
    orvan::test::DestroyTransformTree(other);
    EXPECT_EQ(Raised([&] { managed::ParticleSystemExtensionsImpl::GetCollisionEvents(system, gone, events); }),
        "ArgumentNullException: Value cannot be null.(go)");
    // An empty event names no collider, so the lookup gives null and does not raise.
    managed::ParticleCollisionEvent none{};
    EXPECT_TRUE(zorbel::IsNull(none.get_colliderComponent()));
}
}
