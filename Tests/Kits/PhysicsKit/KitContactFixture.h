/*
 * Sets up a scene whose filter shader and event callback feed what the tests read. Ground and Ball
 * create actors with their filter words in place before they enter the scene, and Step runs the
 * simulation and fetches its results. Reports are copied into the recorder and shader calls are
 * counted in shaderCalls, so tests step first and then look at both.
 */
#pragma once
// A scene for the kit's collision tests: gravity, a filter shader that reports everything it lets through
// (suppressing pairs of equal non-zero word 0, continuous detection for word 2 bit 0x4), a recorder of the
// reports, and helpers that make static grounds and dynamic balls.
#include <gtest/gtest.h>

#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace physkit::test
{
constexpr uint32_t kTriggerFlags = static_cast<uint8_t>(physkit::ShapeFlag::eTRIGGER_SHAPE) | static_cast<uint8_t>(physkit::ShapeFlag::eSCENE_QUERY_SHAPE);

// Owns a copy of the contact points, so a test can read them long after the callback has returned.
struct RecordedContact
{
    physkit::RigidActor* actors[2];
    Shape* shapes[2];
    uint16_t headerFlags;
    uint16_t flags;
    uint16_t events;
    std::vector<physkit::ContactPairPoint> points;
};

class Recorder final : public physkit::SimulationEventCallback
{
public:
    void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            RecordedContact c{{header.actors[0], header.actors[1]}, {pairs[i].shapes[0], pairs[i].shapes[1]}, header.flags, pairs[i].flags,
                pairs[i].events, {}};
            // The array must have its full size first, since extractContacts writes into it up to
            // the count given.
            c.points.resize(pairs[i].contactCount);
            pairs[i].extractContacts(c.points.data(), pairs[i].contactCount);
            contacts.push_back(c);
        }
    }
    void onTrigger(TriggerPair* pairs, uint32_t count) override { triggers.insert(triggers.end(), pairs, pairs + count); }
    std::vector<RecordedContact> contacts;
    std::vector<TriggerPair> triggers;
};

// Reports everything for pairs it lets through; suppresses pairs whose word 0 values match.
inline uint16_t TestShader(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1, uint32_t& pairFlags, const void* block, uint32_t)
{
    // The block is the address of shaderCalls from SetUp. The shader gets it as const, but the int
    // itself is not, so the cast may write to it.
    if (block != nullptr)
        ++*static_cast<int*>(const_cast<void*>(block));
    // Zero never suppresses: two actors with the default word 0 collide, while 7 against 7 pass
    // through each other.
    if (data0.word0 != 0 && data0.word0 == data1.word0)
        return static_cast<uint16_t>(physkit::FilterFlag::eSUPPRESS);
    const bool trigger = ((attributes0 | attributes1) & physkit::FilterObjectFlag::eTRIGGER) != 0;
    // A trigger on either side picks the trigger flags, and word 2 is then ignored.
    pairFlags = trigger ? 0x414u : 0x401u | 0x21Cu;
    // Word 2 bit 0x4 on either side asks for continuous detection.
    if (!trigger && ((data0.word2 | data1.word2) & 0x4u) != 0)
        pairFlags |= 0x801u;
    return 0;
}

class KitContactTest : public physkit::test::KitSceneTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the scene description reads its tolerances from physics.
        KitTest::SetUp();
        physkit::SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0.0f, -9.81f, 0.0f);
        desc.flags = static_cast<uint32_t>(physkit::SceneFlag::eENABLE_CCD);
        desc.filterShader = &TestShader;
        desc.filterShaderData = &shaderCalls;
        desc.simulationEventCallback = &recorder;
        MakeScene(desc);
    }
    physkit::RigidStatic* Ground(float radius, Vec3 at, uint32_t word0 = 0)
    {
        physkit::RigidStatic* ground = physics->createRigidStatic(Transform(at, physkit::Quat()));
        ground->createShape(SphereGeometry(radius), *material)->setSimulationFilterData(FilterData(word0, 0, 1, 0));
        scene->addActor(*ground);
        actors.push_back(ground);
        return ground;
    }
    // The default word 2 lacks bit 0x4, so a ball gets continuous detection only when the test
    // passes that bit. The mass is set after the shape is made, since it is worked out from the
    // shapes.
    physkit::RigidDynamic* Ball(float radius, Vec3 at, uint32_t word0 = 0, uint32_t word2 = 2)
    {
        physkit::RigidDynamic* ball = physics->createRigidDynamic(Transform(at, physkit::Quat()));
        ball->createShape(SphereGeometry(radius), *material)->setSimulationFilterData(FilterData(word0, 0, word2, 0));
        physkit::RigidBodyExt::setMassAndUpdateInertia(*ball, 1.0f);
        scene->addActor(*ball);
        actors.push_back(ball);
        return ball;
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(0.02f);
            // Waits for the step to finish, so its reports are in the recorder on return. Fifty
            // steps make one second.
            scene->fetchResults(true);
        }
    }

    Recorder recorder;
    int shaderCalls = 0;
};
}
