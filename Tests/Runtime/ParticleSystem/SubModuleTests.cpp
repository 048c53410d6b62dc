// The sub-emitter module: the usable list, its count, birth sub-emitters over a parent's life,
// and the collision and trigger sub-emitters those modules fire.
#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Particles/FakeParticleRaycast.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// A parent and a world-space child that bursts three particles per event and emits 10 a second
// while it is a birth sub-emitter.
class SubModuleTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        parent = AddSystem("Parent");
        child = AddSystem("Child");
        other = AddSystem("Other");
        parent->readOnlyState->moveWithTransform = 1;
        child->readOnlyState->moveWithTransform = 1;
        ParticleSystemEmissionData& data = child->modules->emission.emissionData;
        data.burstCount = 1;
        MinMaxCurveReset(data.bursts[0].countCurve, kMinMaxStateConstant, 3.0f);
        data.bursts[0].probability = 1.0f;
        parent->Play(true);
        child->Play(true);
        RefreshTransformSnapshot(*parent);
        sub().enabled = true;
    }

    SubModule& sub() { return parent->modules->sub; }
    void Add(ParticleSystem* system, int32_t type, float probability = 1.0f)
    {
        sub().subEmitters.push_back(SubEmitterData{system != nullptr ? system->GetInstanceID() : 0, type, 0, probability});
        SubModuleRefreshLists(sub());
    }
    // One parent particle at the origin, age in percent given, living one second.
    void EmitParent(float agePercent, Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f))
    {
        const size_t i = parent->GetParticleCount();
        ASSERT_EQ(EmitParticles(*parent, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
        ParticleBuffer& b = *parent->particles;
        b.position.x[i] = b.position.y[i] = b.position.z[i] = 0.0f;
        b.velocity.x[i] = velocity.x, b.velocity.y[i] = velocity.y, b.velocity.z[i] = velocity.z;
        b.lifePercent[i] = agePercent;
        b.startLifetimeReciprocal[i] = 1.0f;
        b.randomSeed[i] = 12345u + static_cast<uint32_t>(i);
    }

    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
    ParticleSystem* other = nullptr;
};
}

TEST_F(SubModuleTest, TheUsableListIsSortedByTypeThenEmitterWithRepeatsDropped)
{
    Add(other, kSubEmitterDeath);
    Add(child, kSubEmitterDeath);
    Add(child, kSubEmitterBirth);
    Add(child, kSubEmitterDeath, 0.5f);
    Add(nullptr, kSubEmitterCollision);
    ParticleSystem* systems[8] = {};
    int32_t properties[8] = {};
    float probabilities[8] = {};
    int32_t counts[kSubEmitterTypeCount] = {9, 9, 9, 9, 9};
    ASSERT_EQ(SubModuleCountSubEmitters(sub()), 5u);
    const size_t n = SubModuleGetSubEmitters(sub(), systems, properties, probabilities, counts);
    ASSERT_EQ(n, 3u);
    const bool childFirst = child->GetInstanceID() < other->GetInstanceID();
    EXPECT_EQ(systems[0], child);
    EXPECT_EQ(systems[1], childFirst ? child : other);
    EXPECT_EQ(systems[2], childFirst ? other : child);
    EXPECT_EQ(counts[kSubEmitterBirth], 1);
    EXPECT_EQ(counts[kSubEmitterCollision], 0);
    EXPECT_EQ(counts[kSubEmitterDeath], 2);
    // The same lists drive the events: a death fires child once and other once.
    EXPECT_EQ(sub().emitterLists[kSubEmitterDeath].size(), 2u);

    other->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(SubModuleGetSubEmitters(sub(), systems, nullptr, nullptr, counts), 2u);
    sub().enabled = false;
    EXPECT_EQ(SubModuleGetSubEmitters(sub(), systems, nullptr, nullptr, counts), 0u);
    EXPECT_EQ(counts[kSubEmitterDeath], 0);
}

TEST_F(SubModuleTest, OneDeadEntryCountsAsNone)
{
    Add(nullptr, kSubEmitterBirth);
    EXPECT_EQ(SubModuleCountSubEmitters(sub()), 0u);
    Add(nullptr, kSubEmitterDeath);
    EXPECT_EQ(SubModuleCountSubEmitters(sub()), 2u);
}

// A parent of one second's life at 55 % of it, over a step of 0.2 s.
TEST_F(SubModuleTest, BirthSubEmittersEmitBetweenTheirDelayAndTheirDuration)
{
    struct Case
    {
        const char* label;
        float delay;
        bool looping;
        float duration;
        bool emits;
    };
    const Case cases[] = {
        {"started", 0.0f, true, 5.0f, true},
        {"after its delay", 0.3f, true, 5.0f, true},
        {"delay past the parent's life", 2.0f, true, 5.0f, false},
        {"duration spent", 0.0f, false, 0.2f, false},
        {"looping past its duration", 0.0f, true, 0.2f, true},
    };
    Add(child, kSubEmitterBirth);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        child->Clear();
        parent->Clear();
        MinMaxCurveReset(child->readOnlyState->startDelay, kMinMaxStateConstant, c.delay);
        child->readOnlyState->looping = c.looping;
        child->readOnlyState->lengthInSec = c.duration;
        EmitParent(55.0f);
        ParticleTestCallContext call(*parent, 0.2f);
        SubModuleEmitBirthSubEmitters(sub(), *parent, *parent->particles, 0, parent->GetParticleCount(), 0.2f);
        EXPECT_EQ(child->GetParticleCount() > 0, c.emits) << child->GetParticleCount();
    }
}

TEST_F(SubModuleTest, TheFirstTwoBirthSubEmittersCarryTheirRemainderPerParent)
{
    Add(child, kSubEmitterBirth);
    ParticleTestCallContext call(*parent, 0.0f);
    ASSERT_EQ(parent->particles->birthEmitCarryCount, 1);
    EmitParent(55.0f);
    // 10 a second over 0.05 s: half a particle, kept for the next step.
    SubModuleEmitBirthSubEmitters(sub(), *parent, *parent->particles, 0, 1, 0.05f);
    EXPECT_EQ(child->GetParticleCount(), 0u);
    EXPECT_NEAR(parent->particles->birthEmitCarry[0][0], 0.5f, 1e-3f);
    // 0.06 s more: 0.6 + the carried 0.5.
    parent->particles->lifePercent[0] = 61.0f;
    SubModuleEmitBirthSubEmitters(sub(), *parent, *parent->particles, 0, 1, 0.06f);
    EXPECT_EQ(child->GetParticleCount(), 1u);
}

TEST_F(SubModuleTest, CollisionsFireTheCollisionSubEmittersOfLiveParticles)
{
    Add(child, kSubEmitterCollision);
    Add(child, kSubEmitterCollision);
    EmitParent(10.0f, Vector3f(0.0f, -2.0f, 0.0f));
    EmitParent(100.5f, Vector3f(0.0f, -2.0f, 0.0f));
    CollisionModule& collision = parent->modules->collision;
    ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.1f);
    GatherSubEmitters(context, *parent);
    auto* plane = static_cast<CollisionPlane*>(ORVAN_MALLOC(kMemTempJobAlloc, sizeof(CollisionPlane)));
    *plane = CollisionPlane{{0.0f, 1.0f, 0.0f}, 0.3f, 1};
    context.collisionPlanes = plane;
    context.collisionPlaneCount = 1;
    CollisionModuleUpdate(collision, context, *parent->particles, 0, parent->GetParticleCount(), 0.1f);
    // The one live parent fires the one (deduplicated) entry; the dead one fires nothing.
    EXPECT_EQ(child->GetParticleCount(), 3u);
}

TEST_F(SubModuleTest, TriggerReportsAndKillsFireTheTriggerSubEmitters)
{
    orvan::test::FakeParticleRaycast raycast;
    orvan::test::RaycastInterfaceScope scope(&raycast);
    Transform* shape = AddRoot("Shape");
    raycast.colliders.push_back(shape);
    raycast.minX = -1.0f;
    raycast.maxX = 1.0f;
    TriggerModule& trigger = parent->modules->trigger;
    trigger.enabled = true;
    trigger.collisionShapes[0] = shape->GetInstanceID();
    Add(child, kSubEmitterTrigger);
    EmitParent(10.0f);
    EmitParent(10.0f);
    ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.1f);
    GatherSubEmitters(context, *parent);
    PrepareCollisionAndTriggers(context, *parent);
    TriggerModuleUpdate(trigger, context, *parent->particles, 0, 2, 0.1f);
    EXPECT_EQ(parent->particles->lifePercent[0], 100.0f);
    EXPECT_EQ(child->GetParticleCount(), 6u);
    // The no-collider exit fires none.
    trigger.collisionShapes[0] = 0;
    trigger.inside = kTriggerIgnore;
    trigger.exit = kTriggerCallback;
    parent->particles->SetTriggerInsideTracking(true);
    parent->particles->triggerInside.Set(1, true);
    ParticleUpdateContext empty(parent, parent->readOnlyState, parent->state, 0.1f);
    GatherSubEmitters(empty, *parent);
    PrepareCollisionAndTriggers(empty, *parent);
    TriggerModuleUpdate(trigger, empty, *parent->particles, 0, 2, 0.1f);
    EXPECT_EQ(parent->particles->triggerExitList.size(), 1u);
    EXPECT_EQ(child->GetParticleCount(), 6u);
}

// Older entries knew fewer inherited values: version 2 had no progress bit, version 1 neither
// that nor the lifetime bit.
TEST(SubEmitterDataTransfer, OlderVersionsDropTheBitsTheyDidNotHave)
{
    struct Case
    {
        int version;
        uint32_t properties;
    };
    const Case cases[] = {{1, 0x1F & ~0x18u}, {2, 0x1F & ~0x10u}, {3, 0x1F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("SubEmitterData");
        nodes[0].version = c.version;
        orvan::test::AddValueNode(nodes, 1, "int", "type", 4);
        orvan::test::AddValueNode(nodes, 1, "int", "properties", 4);
        orvan::test::AddValueNode(nodes, 1, "float", "emitProbability", 4);
        orvan::test::FinishTree(nodes);
        orvan::test::SerializedByteWriter out(false);
        out.WriteInt32(9);
        out.WriteInt32(0x1F);
        out.WriteFloat(1.5f);
        orvan::test::StoredObject object(nodes, out.Bytes());
        SubEmitterData data;
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { data.Transfer(t); }, "SubEmitterData");
        EXPECT_EQ(data.properties, c.properties);
        EXPECT_EQ(data.type, kSubEmitterManual);
        EXPECT_EQ(data.emitProbability, 1.0f);
    }
}

// Past the two carried entries the remainder starts each step from the parent's age and speed.
TEST_F(SubModuleTest, TheThirdBirthSubEmitterRestartsItsRemainder)
{
    Add(child, kSubEmitterBirth);
    Add(child, kSubEmitterCollision);
    // Three birth entries of different systems: child, other and a third.
    ParticleSystem* third = AddSystem("Third");
    third->readOnlyState->moveWithTransform = 1;
    third->Play(true);
    other->Play(true);
    Add(other, kSubEmitterBirth);
    Add(third, kSubEmitterBirth);
    ASSERT_EQ(sub().emitterLists[kSubEmitterBirth].size(), 3u);
    ParticleTestCallContext call(*parent, 0.0f);
    EXPECT_EQ(parent->particles->birthEmitCarryCount, 2);
    ParticleSystem* thirdEntry = sub().emitterLists[kSubEmitterBirth][2].emitter == third->GetInstanceID() ? third
        : sub().emitterLists[kSubEmitterBirth][2].emitter == other->GetInstanceID()                        ? other
                                                                                                           : child;
    // At 55 % of a one-second life, 10 a second: the third starts from frac(0.55 · 10) = 0.5, so
    // a step of 0.04 s (0.4 of a particle) emits nothing there, and the next one nothing again.
    EmitParent(55.0f);
    SubModuleEmitBirthSubEmitters(sub(), *parent, *parent->particles, 0, 1, 0.04f);
    parent->particles->lifePercent[0] = 59.0f;
    const size_t before = thirdEntry->GetParticleCount();
    SubModuleEmitBirthSubEmitters(sub(), *parent, *parent->particles, 0, 1, 0.04f);
    // frac(5.9) = 0.9 + 0.4: one particle, whatever the step before left.
    EXPECT_EQ(thirdEntry->GetParticleCount(), before + 1);
}

// A rate particle born 0.55 into a one-second step has already lived 0.55 s of it.
TEST_F(SubModuleTest, NewParticlesFireTheirBirthSubEmittersForWhatTheyLivedOfTheStep)
{
    Add(child, kSubEmitterBirth);
    child->modules->emission.emissionData.burstCount = 0;
    ParticleSystemState& state = *parent->state;
    state.emissionState.timePerParticle = 0.55f;
    state.emissionState.remainder = 1.0f;
    for (const size_t rateCount : {size_t(0), size_t(1)})
    {
        SCOPED_TRACE(rateCount);
        child->Clear();
        parent->Clear();
        ParticleTestCallContext call(*parent, 1.0f);
        ASSERT_EQ(EmitParticles(*parent, rateCount, 1, 1.0f, 1.0f, 0.0f), 1u);
        // 10 a second over the 0.55 s lived (5.5: five, the half kept); a burst particle, born at
        // the step's end, none.
        EXPECT_EQ(child->GetParticleCount(), rateCount == 1 ? 5u : 0u);
    }
}
