// The trigger module against a 3D physics double whose one collider holds x in [0, 1]: the four
// actions, the was-inside bits, the no-collider exit and the trigger sub-emitters.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Particles/FakeParticleRaycast.h"

namespace
{
// Each test emits particles at chosen x positions, sets the module's actions and calls Update,
// then reads life percents, callback lists and was-inside bits from the buffer. Update neither
// moves nor removes particles, so a test moves them itself and a killed one stays visible in its
// slot.
class TriggerTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = AddSystem("Parent");
        // World simulation makes the x values given to Emit the same coordinates the collider
        // range is stated in.
        system->readOnlyState->moveWithTransform = 1;
        system->Play(true);
        RefreshTransformSnapshot(*system);
        shape = AddRoot("Shape");
        raycast.colliders.push_back(shape);
        raycast.minX = 0.0f;
        raycast.maxX = 1.0f;
        module().enabled = true;
        module().collisionShapes[0] = shape->GetInstanceID();
    }

    TriggerModule& module() { return system->modules->trigger; }
    ParticleBuffer& buffer() { return *system->particles; }

    // Particles standing at the given x (no velocity).
    void Emit(std::initializer_list<float> xs)
    {
        // Emit writes to slots 0 onward, so the buffer must be empty beforehand; tests that loop
        // call Clear first. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(EmitParticles(*system, 0, xs.size(), 0.0f, 0.0f, 0.0f), xs.size());
        size_t i = 0;
        for (float x : xs)
        {
            buffer().position.x[i] = x;
            buffer().position.y[i] = 0.0f;
            buffer().position.z[i] = 0.0f;
            buffer().velocity.x[i] = buffer().velocity.y[i] = buffer().velocity.z[i] = 0.0f;
            // A life of 10 percent can be told from the 100 percent a kill sets.
            buffer().lifePercent[i++] = 10.0f;
        }
    }

    // Preparation must come first, as it fills the context the module update reads. The callback
    // lists are not emptied here, so reports add up over repeated calls.
    void Update()
    {
        ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
        PrepareCollisionAndTriggers(context, *system);
        TriggerModuleUpdate(module(), context, buffer(), 0, buffer().GetParticleCount(), 0.1f);
    }

    ParticleSystem* system = nullptr;
    Transform* shape = nullptr;
    orvan::test::FakeParticleRaycast raycast;
    // Declared after raycast, so it is constructed later and destroyed earlier: the interface
    // never points at a destroyed fake.
    orvan::test::RaycastInterfaceScope scope{&raycast};
};
}

// The default inside action is kill, which raises the life to 100 percent and reports nothing.
// Without an enter or exit action no was-inside bits are kept. Both particles are covered by a
// single physics call.
TEST_F(TriggerTest, ByDefaultParticlesInsideEndTheirLifeUnreported)
{
    Emit({0.5f, 2.0f});
    Update();
    EXPECT_EQ(buffer().lifePercent[0], 100.0f);
    EXPECT_EQ(buffer().lifePercent[1], 10.0f);
    EXPECT_TRUE(buffer().triggerInsideList.empty());
    EXPECT_FALSE(buffer().tracksTriggerInside);
    EXPECT_EQ(raycast.triggerCalls, 1);
}

// The lists hold particle indices. Particle 2 stands exactly on the bound at x = 1 and counts as
// inside, which gives {0, 2}.
TEST_F(TriggerTest, CallbackListsByAction)
{
    struct Case
    {
        const char* label;
        int32_t inside, outside;
        std::vector<uint32_t> insideList, outsideList;
    };
    const Case cases[] = {
        {"inside", kTriggerCallback, kTriggerIgnore, {0, 2}, {}},
        {"outside", kTriggerIgnore, kTriggerCallback, {}, {1}},
        {"both", kTriggerCallback, kTriggerCallback, {0, 2}, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        system->Clear();
        module().inside = c.inside;
        module().outside = c.outside;
        Emit({0.5f, 2.0f, 1.0f});
        Update();
        EXPECT_EQ(std::vector<uint32_t>(buffer().triggerInsideList.begin(), buffer().triggerInsideList.end()), c.insideList);
        EXPECT_EQ(std::vector<uint32_t>(buffer().triggerOutsideList.begin(), buffer().triggerOutsideList.end()), c.outsideList);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(buffer().lifePercent[i], 10.0f);
    }
}

// Enter and exit once each as a particle crosses in, stays, and leaves.
TEST_F(TriggerTest, EnterAndExitAreReportedOncePerCrossing)
{
    // The default kill would end the particle at its first position inside, before it could leave.
    module().inside = kTriggerIgnore;
    module().enter = kTriggerCallback;
    module().exit = kTriggerCallback;
    Emit({-1.0f});
    // The particle is outside, enters at 0.5, stays at 0.7, leaves at 1.5 and stays out. Because
    // the lists add up, a size that remains 1 means the later steps reported nothing more.
    const float path[] = {-0.5f, 0.5f, 0.7f, 1.5f, 2.0f};
    const size_t enters[] = {0, 1, 1, 1, 1};
    const size_t exits[] = {0, 0, 0, 1, 1};
    for (size_t step = 0; step < 5; ++step)
    {
        buffer().position.x[0] = path[step];
        Update();
        EXPECT_EQ(buffer().triggerEnterList.size(), enters[step]) << step;
        EXPECT_EQ(buffer().triggerExitList.size(), exits[step]) << step;
    }
    EXPECT_TRUE(buffer().tracksTriggerInside);
}

// A new particle has no was-inside bit, so being found inside at its first update counts as
// entering.
TEST_F(TriggerTest, EnterKillEndsAParticleWhereItIsFirstFoundInside)
{
    module().inside = kTriggerIgnore;
    module().enter = kTriggerKill;
    Emit({0.5f, 3.0f});
    Update();
    EXPECT_EQ(buffer().lifePercent[0], 100.0f);
    EXPECT_EQ(buffer().lifePercent[1], 10.0f);
}

// With every shape gone, those that were inside have left: reported to exit, or killed.
TEST_F(TriggerTest, WithoutCollidersThoseInsideLeave)
{
    for (int32_t exit : {int32_t(kTriggerCallback), int32_t(kTriggerKill)})
    {
        SCOPED_TRACE(exit);
        system->Clear();
        // Puts the shape back, since the previous pass set the slot to 0.
        module().collisionShapes[0] = shape->GetInstanceID();
        module().inside = kTriggerIgnore;
        module().exit = exit;
        Emit({0.5f, 3.0f});
        // This first update sets the was-inside bit of particle 0, which the next one needs to see
        // it as leaving.
        Update();
        EXPECT_TRUE(buffer().triggerExitList.empty());
        module().collisionShapes[0] = 0;
        const int callsBefore = raycast.triggerCalls;
        Update();
        EXPECT_EQ(raycast.triggerCalls, callsBefore) << "nothing asked of physics";
        if (exit == kTriggerCallback)
        {
            ASSERT_EQ(buffer().triggerExitList.size(), 1u);
            EXPECT_EQ(buffer().triggerExitList[0], 0u);
        }
        else
            EXPECT_EQ(buffer().lifePercent[0], 100.0f);
        EXPECT_EQ(buffer().lifePercent[1], 10.0f);
        // The bit is cleared with the exit, so a further update would not report the same exit
        // again.
        EXPECT_FALSE(buffer().triggerInside.Test(0));
        buffer().triggerExitList.clear();
    }
}

// The slot still names a shape, but no collider is found for it, so physics is not asked. The
// default kill doesn't reach the particle at 0.5 either.
TEST_F(TriggerTest, AShapeWithoutAColliderIsIgnored)
{
    raycast.colliders.clear();
    Emit({0.5f});
    Update();
    EXPECT_EQ(raycast.triggerCalls, 0);
    EXPECT_EQ(buffer().lifePercent[0], 10.0f);
}

// A particle taking a removed particle's slot brings its was-inside bit along.
TEST_F(TriggerTest, TheWasInsideBitFollowsItsParticle)
{
    module().inside = kTriggerIgnore;
    // Was-inside bits are tracked only when enter or exit has an action.
    module().exit = kTriggerCallback;
    Emit({3.0f, 0.5f});
    Update();
    ASSERT_TRUE(buffer().triggerInside.Test(1));
    // Copies particle 1 into slot 0 before the resize cuts off slot 1; slot 0 was outside, so its
    // set bit can only have come along with the copy.
    buffer().CopyParticle(0, 1);
    buffer().Resize(1);
    EXPECT_TRUE(buffer().triggerInside.Test(0));
}
