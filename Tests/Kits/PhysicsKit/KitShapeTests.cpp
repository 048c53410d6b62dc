// Shapes of actors: creation and its refusals, the trigger and simulation flags that exclude each
// other, filter words and re-filter requests, geometry, pose, material and offsets, bounds, and
// what detaching and releasing free.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using physkit::ErrorCode;
using physkit::FilterData;
using physkit::Shape;
using physkit::ShapeFlag;
using physkit::SphereGeometry;
using physkit::Transform;
using physkit::Vec3;

// Flags as plain bytes, so that they can be or-ed together for createShape and compared with what
// getFlags returns.
constexpr uint8_t kSimulation = static_cast<uint8_t>(ShapeFlag::eSIMULATION_SHAPE);
constexpr uint8_t kQuery = static_cast<uint8_t>(ShapeFlag::eSCENE_QUERY_SHAPE);
constexpr uint8_t kTrigger = static_cast<uint8_t>(ShapeFlag::eTRIGGER_SHAPE);

class KitShapeTest : public physkit::test::KitTest
{
protected:
    // Relies on the physics object having its own material at index 0 from the start, so the
    // result is not checked for null. Tests borrow it and must not release it.
    physkit::Material& MaterialZero() const
    {
        physkit::Material* material = nullptr;
        physics->getMaterials(&material, 1, 0);
        return *material;
    }
};

TEST_F(KitShapeTest, ActorsMakeSpheresInCreationOrderAndRefuseBadGeometryOrFlags)
{
    physkit::RigidStatic* actor = physics->createRigidStatic(Transform(physkit::Identity));
    Shape* first = actor->createShape(SphereGeometry(0.5f), MaterialZero());
    Shape* second = actor->createShape(SphereGeometry(2.0f), MaterialZero(), kTrigger | kQuery);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Serials grow with creation, giving shapes an order that does not depend on their addresses.
    EXPECT_LT(first->getSerial(), second->getSerial());
    EXPECT_EQ(first->getActor(), actor);
    // The first shape was made without flags, so this is the default: it simulates and answers
    // queries, but is no trigger.
    EXPECT_EQ(first->getFlags(), kSimulation | kQuery);
    EXPECT_EQ(first->getContactOffset(), 0.02f);
    EXPECT_EQ(first->getRestOffset(), 0.0f);
    EXPECT_EQ(first->getMaterial(), &MaterialZero());
    ASSERT_EQ(actor->getNbShapes(), 2u);
    Shape* listed[2] = {};
    EXPECT_EQ(actor->getShapes(listed, 2), 2u);
    EXPECT_EQ(listed[0], first);
    EXPECT_EQ(listed[1], second);
    // The third argument is where to start in the actor's list, not in the buffer: the one shape
    // left after skipping index 0 is written to listed[0].
    EXPECT_EQ(actor->getShapes(listed, 2, 1), 1u);
    EXPECT_EQ(listed[0], second);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A radius has to be finite and above zero, so zero itself is refused. These 4 refusals and
    // the trigger that also simulates make the 5 errors below, and none of them adds a shape to
    // the actor.
    for (float radius : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(actor->createShape(SphereGeometry(radius), MaterialZero()), nullptr) << radius;
    EXPECT_EQ(actor->createShape(SphereGeometry(1.0f), MaterialZero(), kTrigger | kSimulation), nullptr);
    EXPECT_EQ(errors.codes.size(), 5u);
    EXPECT_EQ(actor->getNbShapes(), 2u);
    actor->release();
}

TEST_F(KitShapeTest, ATriggerIsNeverASimulationShape)
{
    physkit::RigidStatic* actor = physics->createRigidStatic(Transform(physkit::Identity));
    Shape* shape = actor->createShape(SphereGeometry(1.0f), MaterialZero());
    shape->setFlag(ShapeFlag::eTRIGGER_SHAPE, true);
    EXPECT_EQ(shape->getFlags(), kSimulation | kQuery) << "refused while simulating";
    ASSERT_EQ(errors.codes.size(), 1u);
    // The order matters: simulation has to be switched off before the trigger flag is accepted.
    // Setting the trigger first is what failed above.
    shape->setFlag(ShapeFlag::eSIMULATION_SHAPE, false);
    shape->setFlag(ShapeFlag::eTRIGGER_SHAPE, true);
    EXPECT_EQ(shape->getFlags(), kQuery | kTrigger);
    shape->setFlag(ShapeFlag::eSIMULATION_SHAPE, true);
    EXPECT_EQ(shape->getFlags(), kQuery | kTrigger);
    // setFlags replaces the whole set at once, so trigger and query go as simulation comes in and
    // the two excluded flags are never on together. It adds no error; the 2 counted come from the
    // single-flag calls.
    shape->setFlags(kSimulation);
    EXPECT_EQ(shape->getFlags(), kSimulation);
    EXPECT_EQ(errors.codes.size(), 2u);
    actor->release();
}

TEST_F(KitShapeTest, EverySimulationFilterSetAsksForAReFilterAndQueryWordsAreApart)
{
    physkit::RigidStatic* actor = physics->createRigidStatic(Transform(physkit::Identity));
    Shape* shape = actor->createShape(SphereGeometry(1.0f), MaterialZero());
    // Later checks are relative to this value, so the test does not depend on where the count
    // begins.
    const uint32_t start = shape->getFilterGeneration();
    const FilterData words(0x21C05, 0x1234, 0x2, 0x7);
    shape->setSimulationFilterData(words);
    EXPECT_EQ(shape->getSimulationFilterData(), words);
    EXPECT_EQ(shape->getQueryFilterData(), FilterData());
    // A set is counted even when nothing changes, so a caller can force a re-filter by writing the
    // same words again.
    shape->setSimulationFilterData(words);
    EXPECT_EQ(shape->getFilterGeneration(), start + 2) << "the same words again still re-filter";
    // Query words do not affect which pairs are simulated, so the generation stays at start + 2.
    shape->setQueryFilterData(FilterData(5, 6, 0, 8));
    EXPECT_EQ(shape->getQueryFilterData(), FilterData(5, 6, 0, 8));
    EXPECT_EQ(shape->getFilterGeneration(), start + 2);
    actor->release();
}

TEST_F(KitShapeTest, GeometryPoseMaterialAndOffsetsTakeOnlyValidValues)
{
    physkit::RigidDynamic* actor = physics->createRigidDynamic(Transform(Vec3(1.0f, 2.0f, 3.0f), physkit::Quat()));
    Shape* shape = actor->createShape(SphereGeometry(1.0f), MaterialZero());
    shape->setGeometry(SphereGeometry(2.5f));
    // A refused geometry leaves the earlier one in place, so the radius read back is 2.5.
    shape->setGeometry(SphereGeometry(-1.0f));
    SphereGeometry sphere;
    ASSERT_TRUE(shape->getSphereGeometry(sphere));
    EXPECT_EQ(sphere.radius, 2.5f);

    // The rotation has length 2 and is stored at unit length, so w reads back as 1. The pose with
    // a NaN after it is dropped whole.
    shape->setLocalPose(Transform(Vec3(0.0f, 1.0f, 0.0f), physkit::Quat(0.0f, 0.0f, 0.0f, 2.0f)));
    shape->setLocalPose(Transform(Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), physkit::Quat()));
    EXPECT_EQ(shape->getLocalPose().p.y, 1.0f);
    EXPECT_EQ(shape->getLocalPose().q.w, 1.0f) << "normalised";
    // Neither pose rotates, so the positions simply add: the actor's y of 2 plus the local y of 1.
    EXPECT_EQ(shape->getGlobalPose().p.y, 3.0f);

    physkit::Material* own = physics->createMaterial(0.1f, 0.2f, 0.3f);
    shape->setMaterials(&own, 1);
    shape->setMaterials(nullptr, 1);
    physkit::Material* read = nullptr;
    EXPECT_EQ(shape->getMaterials(&read, 1), 1u);
    EXPECT_EQ(read, own);

    shape->setContactOffset(0.05f);
    shape->setRestOffset(0.01f);
    // The rest offset may not exceed the contact offset, and both setters guard this: 0.06 is
    // above the contact offset of 0.05, and 0.005 is below the rest offset of 0.01. Both calls
    // leave the old values.
    shape->setRestOffset(0.06f);
    shape->setContactOffset(0.005f);
    EXPECT_EQ(shape->getContactOffset(), 0.05f);
    EXPECT_EQ(shape->getRestOffset(), 0.01f);
    // One error for each refused call: the negative radius, the NaN pose, the null material list
    // and the two offsets.
    EXPECT_EQ(errors.codes.size(), 5u);
    for (ErrorCode code : errors.codes)
        EXPECT_EQ(code, ErrorCode::eINVALID_PARAMETER);

    // The sphere of radius 2.5 sits at (1, 3, 3), so the box runs from x = -1.5 and up to y = 5.5.
    // The factor 1.0 leaves it unenlarged.
    const physkit::Bounds3 box = physkit::GeometryQuery::getWorldBounds(sphere, shape->getGlobalPose(), 1.0f);
    EXPECT_EQ(box.minimum.x, 1.0f - 2.5f);
    EXPECT_EQ(box.maximum.y, 3.0f + 2.5f);
    actor->release();
    // Released after the actor, whose shape was still using this material.
    own->release();
}

TEST_F(KitShapeTest, DetachingFreesTheShapeAndReleasingTheActorFreesTheRest)
{
    physkit::RigidDynamic* actor = physics->createRigidDynamic(Transform(physkit::Identity));
    Shape* first = actor->createShape(SphereGeometry(1.0f), MaterialZero());
    Shape* second = actor->createShape(SphereGeometry(1.0f), MaterialZero());
    // The pointer is dropped on purpose: the actor owns the shape and has to free it on its own
    // release.
    actor->createShape(SphereGeometry(1.0f), MaterialZero());
    // The actor held the only claim on the shape, so detaching frees it and second must not be
    // used from here on.
    actor->detachShape(*second);
    EXPECT_EQ(actor->getNbShapes(), 2u);
    Shape* listed[2] = {};
    actor->getShapes(listed, 2);
    EXPECT_EQ(listed[0], first);

    physkit::RigidStatic* other = physics->createRigidStatic(Transform(physkit::Identity));
    // The shape belongs to another actor, so the call reports an error and changes nothing; first
    // stays with its owner and is freed along with it.
    other->detachShape(*first);
    EXPECT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(actor->getNbShapes(), 2u);
    other->release();
    actor->release();
    // The fixture checks that every block came back.
}
}
