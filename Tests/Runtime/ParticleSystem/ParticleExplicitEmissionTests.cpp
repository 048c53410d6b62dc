/*
 * Checks the ways particles enter a system from a script, as filled-in parameters, single records
 * or written arrays, and the batches that start already aged. The system tests go through the
 * public entry points and read the result from the particle buffer or back as script records. Two
 * tests call the initial module directly on a bare buffer and judge its random draws by comparing
 * generator states before and after. The channel tests change module or renderer settings first
 * and then call EnsureParticleChannels, which brings the buffer's optional arrays into line with
 * them. Where a transform matters, the snapshot is taken before the object moves, so that old and
 * current positions can be told apart.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace
{
// Lane 0 of a module generator as a plain generator.
RandomGenerator LaneZero(const RandomGenerator4& random)
{
    // Returns a copy, so stepping it leaves the module's generator where it was. One draw moves
    // the four lanes together, so lane 0 is enough to count draws.
    return RandomGenerator{random.x[0], random.y[0], random.z[0], random.w[0]};
}

// How far lane 0 went between two states (at most 20 steps looked for).
int StepsBetween(RandomGenerator from, const RandomGenerator& to)
{
    // All four words are compared before stepping, so equal states give 0. The limit of 20 covers
    // the largest count expected here, 2 * 9 = 18; anything further gives -1, which matches no
    // expected count.
    for (int steps = 0; steps <= 20; ++steps)
    {
        if (from.x == to.x && from.y == to.y && from.z == to.z && from.w == to.w)
            return steps;
        from.Next();
    }
    return -1;
}

ScriptParticle ReadParticle(ParticleSystem& system, int index)
{
    // Goes through the buffer's own conversion to script records, so the tests see lifetimes in
    // seconds rather than the stored percent.
    ScriptParticle out{};
    system.particles->CopyToScriptParticles(&out, 1, index);
    return out;
}
}

TEST(ParticleEmitParams, TheStartSettingsFillWhatTheCallerLeftOpenDrawingOncePerValue)
{
    struct Case
    {
        const char* label;
        bool perAxis;
        EmitParams params;
        int draws;
    };
    EmitParams none;
    EmitParams seedAndLifetimeGiven;
    seedAndLifetimeGiven.randomSeedSet = seedAndLifetimeGiven.startLifetimeSet = true;
    EmitParams everything;
    everything.positionSet = everything.velocitySet = everything.rotationSet = everything.startSizeSet = everything.startColorSet = true;
    everything.randomSeedSet = everything.startLifetimeSet = true;
    // Giving the seed and lifetime saves one draw each, 5 - 2 = 3. The per-axis channels add two
    // draws for rotation and two for size, 5 + 4 = 9.
    const Case cases[] = {
        {"all open", false, none, 5},
        {"all open, per-axis channels", true, none, 9},
        {"seed and lifetime given", false, seedAndLifetimeGiven, 3},
        {"all given", false, everything, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        InitialModule module(kMemParticles);
        InitialSeedRandom(module, 42);
        MinMaxCurveReset(module.startLifetime, kMinMaxStateConstant, 3.0f);
        ParticleBuffer buffer(kMemParticles);
        // Here the extra draws follow from the buffer's channels, not from a module setting.
        if (c.perAxis)
        {
            buffer.Enable3DRotation();
            buffer.Enable3DSize();
        }
        ParticleEmitterFrame frame;
        frame.position = Vector3f(7.0f, 8.0f, 9.0f);
        // The record's values differ from what the module would supply, a lifetime of 2 against 3
        // for example, so the checks can tell which source won.
        EmitParams params = c.params;
        params.particle = ScriptParticle{};
        params.particle.randomSeed = 1234;
        params.particle.startLifetime = 2.0f;
        params.particle.remainingLifetime = 0.5f;
        std::vector<ScriptParticle> records(5, params.particle);
        const RandomGenerator before = LaneZero(module.random);
        InitialFillEmitParams(module, buffer, frame, params, records.data(), records.size(), 0.0f);
        // Two blocks: five records take two draws of every open value.
        EXPECT_EQ(StepsBetween(before, LaneZero(module.random)), 2 * c.draws);
        // The last record sits alone in the second group, so it also shows that a partial group is
        // filled.
        const ScriptParticle& r = records[4];
        // A position marked as set keeps the record's 0 even though the emitter stands at 7; the
        // flag decides, not the value.
        EXPECT_EQ(r.position.x, params.positionSet ? 0.0f : 7.0f);
        // An open seed is replaced by a drawn one, and a given seed comes through untouched.
        EXPECT_EQ(r.randomSeed == 1234u, params.randomSeedSet);
        // A given start lifetime is also the remaining one; an open one comes from the settings.
        EXPECT_EQ(r.startLifetime, params.startLifetimeSet ? 2.0f : 3.0f);
        EXPECT_EQ(r.remainingLifetime, r.startLifetime);
    }
}

TEST_F(ParticleSystemTest, EmitWithParametersPlaysAStoppedSystemWithoutEmission)
{
    ParticleSystem* s = AddSystem("S");
    EmitParams params;
    // Starts from a zeroed record. A field counts only when its Set flag is raised with it, as for
    // the position, size and lifetime below.
    params.particle = ScriptParticle{};
    params.positionSet = true;
    params.particle.position = Vector3f(1.0f, 2.0f, 3.0f);
    params.startSizeSet = true;
    params.particle.size = Vector3f(1.0f, 2.0f, 3.0f);
    params.startLifetimeSet = true;
    params.particle.startLifetime = 4.0f;
    // The system was not played before: the call itself has to start it, while its regular
    // emission stays stopped.
    EmitWithParams(*s, params, 6);
    ASSERT_EQ(s->GetParticleCount(), 6u);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(s->state->emissionStopped);
    EXPECT_GE(s->activeIndex, 0);
    // Sizes that differ per axis switch the per-axis channel on for good and widen the bounds.
    EXPECT_TRUE(s->particles->uses3DSize);
    // The forced flag is what keeps the channel when EnsureParticleChannels later finds no setting
    // asking for it.
    EXPECT_TRUE(s->state->forced3DSize);
    // The largest axis of the size (1, 2, 3).
    EXPECT_EQ(s->state->maxExplicitParticleSize, 3.0f);
    for (int i = 0; i < 6; ++i)
    {
        const ScriptParticle p = ReadParticle(*s, i);
        EXPECT_EQ(p.position.y, 2.0f);
        EXPECT_EQ(p.size.z, 3.0f);
        EXPECT_FLOAT_EQ(p.remainingLifetime, 4.0f);
        // No velocity given: the emitter's forward axis at the start speed (5 by default).
        EXPECT_FLOAT_EQ(p.velocity.z, 5.0f);
    }

    // The budget bounds explicit emission too, without a message.
    s->modules->initial.maxNumParticles = 8;
    // Six particles are alive and the budget is 8, so two of the five asked for are added.
    EmitWithParams(*s, params, 5);
    EXPECT_EQ(s->GetParticleCount(), 8u);
    // A count of zero is accepted and adds nothing.
    EmitWithParams(*s, params, 0);
    EXPECT_EQ(s->GetParticleCount(), 8u);
}

TEST_F(ParticleSystemTest, EmitOfOneParticleKeepsItAsGivenOrDropsADeadOne)
{
    ParticleSystem* s = AddSystem("S");
    ScriptParticle dead{};
    dead.startLifetime = 1.0f;
    dead.remainingLifetime = 0.0f;
    // With no lifetime remaining the record is dropped before it has any effect: the system is not
    // even started.
    EmitOld(*s, dead);
    EXPECT_EQ(s->GetParticleCount(), 0u);
    EXPECT_FALSE(s->IsPlaying());

    ScriptParticle given{};
    given.position = Vector3f(4.0f, 5.0f, 6.0f);
    given.velocity = Vector3f(0.0f, 1.0f, 0.0f);
    given.size = Vector3f(2.0f, 2.0f, 2.0f);
    given.startLifetime = 2.0f;
    // Longer than the start lifetime, which would make the particle's age negative; it is cut to 2
    // on entry.
    given.remainingLifetime = 3.0f;
    given.flags = kScriptParticleUses3DRotation;
    // The second call must append to the first particle, not replace it.
    for (int i = 0; i < 2; ++i)
        EmitOld(*s, given);
    ASSERT_EQ(s->GetParticleCount(), 2u);
    EXPECT_TRUE(s->IsPlaying());
    // The flag on the record is enough to switch the per-axis rotation on; no module setting asks
    // for it.
    EXPECT_TRUE(s->particles->uses3DRotation);
    for (int i = 0; i < 2; ++i)
    {
        const ScriptParticle p = ReadParticle(*s, i);
        EXPECT_EQ(p.position.x, 4.0f);
        EXPECT_EQ(p.velocity.y, 1.0f);
        EXPECT_FLOAT_EQ(p.remainingLifetime, 2.0f) << "capped at the start lifetime";
    }
}

TEST_F(ParticleSystemTest, ChannelsFollowTheSettingsAndUnforcedPerAxisFlagsGoOff)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    m.initial.size3D = true;
    m.rotation.enabled = true;
    // The size setting and the enabled rotation module each bring their own channel. Rotating
    // about one axis needs the angular velocity but not the per-axis rotation.
    EnsureParticleChannels(*s);
    EXPECT_TRUE(s->particles->uses3DSize);
    EXPECT_TRUE(s->particles->usesAngularVelocity);
    EXPECT_FALSE(s->particles->uses3DRotation);
    // With the setting gone and nothing forcing it, the next call takes the channel away again.
    m.initial.size3D = false;
    EnsureParticleChannels(*s);
    EXPECT_FALSE(s->particles->uses3DSize);
    s->state->forced3DSize = true;
    // The previous call switched the channel off, so it is enabled again by hand. This time
    // forced3DSize keeps it on although size3D is still false.
    s->particles->Enable3DSize();
    EnsureParticleChannels(*s);
    EXPECT_TRUE(s->particles->uses3DSize);
}

TEST_F(ParticleSystemTest, PerAxisSizeModulesAndDirectionAlignedShapesGetTheirChannels)
{
    struct Case
    {
        const char* what;
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer.
        void (*change)(ParticleSystemModules&);
        bool size3D, rotation3D;
    };
    // separateAxes counts only while its module is enabled, and an enabled size module on a single
    // axis needs no per-axis channel. Aligning a shape to the direction asks for rotation instead
    // of size.
    const Case cases[] = {
        {"size, one axis", [](ParticleSystemModules& m) { m.size.enabled = true; }, false, false},
        {"size, separate axes", [](ParticleSystemModules& m) { m.size.enabled = true; m.size.separateAxes = true; }, true, false},
        {"size by speed, separate axes", [](ParticleSystemModules& m) {
             m.sizeBySpeed.enabled = true;
             m.sizeBySpeed.separateAxes = true;
         }, true, false},
        {"separate axes of a module that is off", [](ParticleSystemModules& m) { m.size.separateAxes = true; }, false, false},
        {"shape aligned to direction", [](ParticleSystemModules& m) {
             m.shape.enabled = true;
             m.shape.alignToDirection = true;
         }, false, true},
    };
    for (const Case& c : cases)
    {
        // A new system for each case, so no channel carries over from the one before.
        ParticleSystem* s = AddSystem("S");
        c.change(*s->modules);
        EnsureParticleChannels(*s);
        EXPECT_EQ(s->particles->uses3DSize, c.size3D) << c.what;
        EXPECT_EQ(s->particles->uses3DRotation, c.rotation3D) << c.what;
    }
}

TEST_F(ParticleSystemTest, OnlyPerParticleTrailsKeepAHistory)
{
    struct Case
    {
        const char* what;
        bool enabled;
        int32_t mode;
        bool history;
    };
    // Both conditions are needed: the trail module is on and its mode is per particle. Ribbons
    // keep no history although the module is enabled.
    const Case cases[] = {
        {"trail off", false, kTrailParticles, false},
        {"per-particle trails", true, kTrailParticles, true},
        {"ribbons", true, kTrailRibbon, false},
    };
    ParticleSystem* s = AddSystem("S");
    // Each case follows the one before on the same system, so a history once kept is let go.
    for (const Case& c : {cases[0], cases[1], cases[2], cases[1]})
    {
        SCOPED_TRACE(c.what);
        s->modules->trail.enabled = c.enabled;
        s->modules->trail.mode = c.mode;
        EnsureParticleChannels(*s);
        EXPECT_EQ(s->particles->usesTrailHistory, c.history);
    }
}

TEST_F(ParticleSystemTest, TheRenderersModeAndStreamsAndSplitRibbonsGetTheirChannels)
{
    struct Channels
    {
        bool rotationAxis, noiseTotal, noiseCurrent, ribbonGroupId;
    };
    struct Case
    {
        const char* what;
        uint16_t renderMode;
        bool customStreams;
        uint8_t stream; // one stream past the default four
        bool noise;
        bool trail, split;
        Channels expected;
    };
    // A noise channel takes three things together: custom streams on, a noise stream listed and
    // the noise module enabled. The rows drop one at a time. Split ribbons likewise need the trail
    // module to be on.
    const Case cases[] = {
        {"billboards", kRenderBillboard, false, kStreamEnd, false, false, false, {false, false, false, false}},
        {"mesh particles", kRenderMesh, false, kStreamEnd, false, false, false, {true, false, false, false}},
        {"accumulated noise stream", kRenderBillboard, true, kStreamNoiseTotal3, true, false, false, {false, true, false, false}},
        {"current noise stream", kRenderBillboard, true, kStreamNoiseCurrent1, true, false, false, {false, false, true, false}},
        {"noise stream, noise off", kRenderBillboard, true, kStreamNoiseTotal1, false, false, false, {false, false, false, false}},
        {"noise stream listed, custom streams off", kRenderBillboard, false, kStreamNoiseTotal1, true, false, false, {false, false, false, false}},
        {"split sub-emitter ribbons", kRenderBillboard, false, kStreamEnd, false, true, true, {false, false, false, true}},
        {"split ribbons, trail off", kRenderBillboard, false, kStreamEnd, false, false, true, {false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem* s = AddSystem("S");
        auto* renderer = CreateObject<ParticleSystemRenderer>();
        renderer->Reset();
        // The renderer has to be on the same game object as the system, since
        // EnsureParticleChannels receives only the system.
        s->GetGameObject().AppendComponentNoAwake(*renderer);
        ParticleRenderSettings& settings = renderer->Settings();
        settings.m_RenderMode = c.renderMode;
        settings.m_UseCustomVertexStreams = c.customStreams ? 1 : 0;
        // Index 4 is the first slot after the defaults and the end marker goes right behind it.
        // For the rows that pass kStreamEnd the list simply ends one slot earlier.
        settings.m_VertexStreams[4] = c.stream;
        settings.m_VertexStreams[5] = kStreamEnd;
        ParticleSystemModules& m = *s->modules;
        m.noise.enabled = c.noise;
        m.trail.enabled = c.trail;
        m.trail.splitSubEmitterRibbons = c.split;
        EnsureParticleChannels(*s);
        const ParticleBuffer& b = *s->particles;
        EXPECT_EQ(b.usesRotationAxis, c.expected.rotationAxis);
        EXPECT_EQ(b.usesNoiseTotal, c.expected.noiseTotal);
        EXPECT_EQ(b.usesNoiseCurrent, c.expected.noiseCurrent);
        EXPECT_EQ(b.usesRibbonGroupId, c.expected.ribbonGroupId);
    }
}

TEST(ParticleAgedStart, BatchesStartAgedAndLeaveOutBlocksAlreadyDead)
{
    InitialModule module(kMemParticles);
    InitialSeedRandom(module, 7);
    MinMaxCurveReset(module.startLifetime, kMinMaxStateConstant, 2.0f);
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    // This optional channel is switched on before the start so that the emitter velocity has
    // somewhere to be stored.
    buffer.EnableInheritedEmitterVelocity();
    buffer.Reserve(32);
    ParticleEmitterFrame frame;
    frame.position = Vector3f(1.0f, 0.0f, 0.0f);
    // Ten particles: the first six staggered 0.5 s apart from an age of 0.5 (0.5 .. 3.0), the rest
    // aged 0.5. The second block (ages 2.5, 3.0, 0.5, 0.5) is written whole, its dead lanes left for the removal that follows; a batch whose
    // every particle is past its lifetime adds none.
    AgedEmissionBatch batch;
    // A staggered particle i starts at age 0.5 + i * 0.5, so the sixth is 3 s old against a
    // lifetime of 2 s.
    batch.time = 1.0f;
    batch.baseAge = 0.5f;
    batch.interval = 0.5f;
    batch.staggered = 6;
    batch.count = 10;
    const Vector3f emitterVelocity(0.0f, 3.0f, 0.0f);
    // The result counts the particles written, including those in a block with both live and dead
    // lanes, so it is 10 and not the number still alive.
    EXPECT_EQ(InitialStartValuesAged(module, ro, buffer, frame, emitterVelocity, batch), 10u);
    ASSERT_EQ(buffer.GetParticleCount(), 10u);
    // Age over lifetime in percent: 0.5 / 2 is 25 and 3 / 2 is 150. Values above 100 are stored as
    // they are, not clamped.
    const float expectedPercent[10] = {25, 50, 75, 100, 125, 150, 25, 25, 25, 25};
    for (size_t p = 0; p < 10; ++p)
    {
        EXPECT_FLOAT_EQ(buffer.lifePercent[p], expectedPercent[p]) << p;
        EXPECT_EQ(buffer.position.x[p], 1.0f);
        EXPECT_EQ(buffer.inheritedEmitterVelocity.y[p], 3.0f);
        EXPECT_FLOAT_EQ(buffer.startLifetimeReciprocal[p], 0.5f);
    }

    // A dead first block still counts against the batch: the partial block after it adds only its
    // own two particles, not four.
    AgedEmissionBatch tail;
    // With an index offset of 10 and an interval of 1 s, the four staggered particles start far
    // beyond the 2 s lifetime and their block is left out. The remaining 6 - 4 = 2 start at 0.5 s,
    // which is 25 percent.
    tail.baseAge = 0.5f;
    tail.indexOffset = 10.0f;
    tail.interval = 1.0f;
    tail.staggered = 4;
    tail.count = 6;
    EXPECT_EQ(InitialStartValuesAged(module, ro, buffer, frame, emitterVelocity, tail), 2u);
    ASSERT_EQ(buffer.GetParticleCount(), 12u);
    EXPECT_FLOAT_EQ(buffer.lifePercent[10], 25.0f);
    EXPECT_FLOAT_EQ(buffer.lifePercent[11], 25.0f);
    // Drops the two particles just added, so the next batch is measured from ten again.
    buffer.Resize(10);

    AgedEmissionBatch dead;
    // An age of 5 s is past the lifetime of 2 s, so neither of the batch's two blocks has a live
    // particle.
    dead.baseAge = 5.0f;
    dead.count = 6;
    // A copy of the whole generator, taken before the call advances it.
    const RandomGenerator4 before = module.random;
    EXPECT_EQ(InitialStartValuesAged(module, ro, buffer, frame, emitterVelocity, dead), 0u);
    EXPECT_EQ(buffer.GetParticleCount(), 10u);
    // Only the lifetime draws of the two blocks were made.
    RandomGenerator lane{before.x[0], before.y[0], before.z[0], before.w[0]};
    lane.Next();
    lane.Next();
    EXPECT_EQ(lane.w, module.random.w[0]);
}

TEST_F(ParticleSystemTest, AHugeScriptedCountBuildsNoMoreThanTheBudget)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->initial.maxNumParticles = 12;
    EmitParams params;
    params.particle = ScriptParticle{};
    // The count has to be cut to the free room before any records are built, as two billion of
    // them would not fit in memory.
    EmitWithParams(*s, params, 2000000000);
    EXPECT_EQ(s->GetParticleCount(), 12u);
    // With the budget full, another request adds nothing.
    EmitWithParams(*s, params, 5);
    EXPECT_EQ(s->GetParticleCount(), 12u);
}

TEST_F(ParticleSystemTest, WrittenRecordsKeepTheirLifetimeWithinTheStartAndDeadOnesLeave)
{
    ParticleSystem* s = AddSystem("S");
    ScriptParticle records[3] = {};
    // The shared values come first; the lines after the loop then give each record its own case.
    for (ScriptParticle& r : records)
    {
        r.startLifetime = 2.0f;
        r.size = Vector3f(1.0f, 1.0f, 1.0f);
    }
    records[0].remainingLifetime = 5.0f; // beyond the start lifetime
    records[1].remainingLifetime = -1.0f; // already dead
    records[2].remainingLifetime = 1.0f;
    records[2].size = Vector3f(4.0f, 1.0f, 1.0f);
    records[2].flags = kScriptParticleUses3DRotation;
    // The three records are written from index 0 and the dead one is removed afterwards, so the
    // third record ends up at index 1.
    WriteScriptParticles(*s, records, 3, 0);
    ASSERT_EQ(s->GetParticleCount(), 2u);
    const ScriptParticle first = ReadParticle(*s, 0);
    const ScriptParticle second = ReadParticle(*s, 1);
    EXPECT_FLOAT_EQ(first.remainingLifetime, 2.0f);
    EXPECT_FLOAT_EQ(second.remainingLifetime, 1.0f);
    // Taken from the largest axis, the x of the last record.
    EXPECT_EQ(s->state->maxExplicitParticleSize, 4.0f);
    // One record carrying the flag switches the rotation channels on for the whole buffer, and the
    // forced flag keeps them.
    EXPECT_TRUE(s->particles->uses3DRotation);
    EXPECT_TRUE(s->state->forced3DRotation);
    EXPECT_TRUE(s->particles->usesRotationAxis);
    // Counts the two survivors, not the three records passed in.
    EXPECT_EQ(s->particles->birthEmitCarryCount, 2);
}

TEST_F(ParticleSystemTest, EmitStartsParticlesAtTheEmitterNowAndLeavesTheSnapshotOfTheLastUpdate)
{
    ParticleSystem* s = AddSystem("S");
    // The particles are simulated in world space, so their stored positions show directly where
    // the emitter stood when they were made.
    s->readOnlyState->moveWithTransform = 1;
    s->Play(true);
    RefreshTransformSnapshot(*s);
    const Matrix4x4f before = s->state->localToWorld;
    // Moved after the snapshot was taken, so the snapshot still says 0 while the transform says 3.
    TransformOf(*s).SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    // The particles must start from the current transform, yet the stored matrix has to be
    // unchanged afterwards because it still describes the last update. The system's time must not
    // move either.
    EmitParticlesNow(*s, 2);
    ASSERT_EQ(s->GetParticleCount(), 2u);
    EXPECT_FLOAT_EQ(s->particles->position.x[0], 3.0f);
    EXPECT_FLOAT_EQ(s->particles->position.x[1], 3.0f);
    EXPECT_EQ(s->state->localToWorld.GetPosition(), before.GetPosition());
    EXPECT_EQ(s->state->time, 0.0f);
}

TEST_F(ParticleSystemTest, ScriptedParticlesShowTheirSizeModuleSizeAtOnce)
{
    struct Case
    {
        const char* entry;
        void (*emit)(ParticleSystem&);
        size_t count;
    };
    const Case cases[] = {
        {"Emit", [](ParticleSystem& s) { EmitParticlesNow(s, 3); }, 3},
        {"Emit with parameters", [](ParticleSystem& s) {
             EmitParams params;
             params.particle = ScriptParticle{};
             params.startSizeSet = true;
             params.particle.size = Vector3f(2.0f, 2.0f, 2.0f);
             EmitWithParams(s, params, 3);
         }, 3},
        {"single particle", [](ParticleSystem& s) {
             ScriptParticle p{};
             p.size = Vector3f(2.0f, 2.0f, 2.0f);
             // Both lifetimes are set because a record with nothing remaining would be dropped and
             // leave nothing to measure.
             p.startLifetime = p.remainingLifetime = 1.0f;
             EmitOld(s, p);
         }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        ParticleSystem* s = AddSystem("S");
        s->modules->size.enabled = true;
        // A constant quarter makes the result easy to follow: a particle of size 2 has to show
        // 0.5.
        MinMaxCurveReset(s->modules->size.x, kMinMaxStateConstant, 0.25f);
        // No update runs between the emission and the checks, so the entry point itself must have
        // applied the size module.
        c.emit(*s);
        const ParticleBuffer& b = *s->particles;
        ASSERT_TRUE(b.usesCurrentSize);
        ASSERT_EQ(b.GetParticleCount(), c.count);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_NEAR(b.currentSize.x[i], 0.25f * b.size.x[i], 1e-6f) << i;
    }
}

TEST_F(ParticleSystemTest, WrittenParticlesTakeTheEmitterWhereItIsNowWhenTheyAreDrawn)
{
    // The two passes differ only in whether the object has a renderer.
    for (const bool drawn : {false, true})
    {
        SCOPED_TRACE(drawn);
        ParticleSystem* s = AddSystem("S");
        if (drawn)
        {
            auto* renderer = CreateObject<ParticleSystemRenderer>();
            renderer->Reset();
            s->GetGameObject().AppendComponentNoAwake(*renderer);
        }
        // Records the emitter at the origin before it moves, which gives the undrawn case its
        // expected 0.
        RefreshTransformSnapshot(*s);
        TransformOf(*s).SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
        ScriptParticle record{};
        record.startLifetime = record.remainingLifetime = 1.0f;
        // With a renderer the write also refreshes the snapshot, so its position becomes 2.
        // Without one the old snapshot stays.
        WriteScriptParticles(*s, &record, 1, 0);
        EXPECT_EQ(s->state->localToWorld.GetPosition().x, drawn ? 2.0f : 0.0f);
    }
}
