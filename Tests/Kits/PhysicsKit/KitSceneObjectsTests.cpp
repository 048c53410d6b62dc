// The kit's scene objects beside bodies: materials, static actors, broad-phase regions, the step as
// a task on the host's dispatcher, the extensions' objects, and what a scene's release leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using physkit::BroadPhaseRegion;
using physkit::Bounds3;
using physkit::CombineMode;
using physkit::ErrorCode;
using physkit::Material;
using physkit::Vec3;
using physkit::test::HeldDispatcher;
using physkit::test::InlineDispatcher;

// Actor type bits as plain integers, so that they can be or-ed into the mask getNbActors counts
// by.
constexpr uint32_t kStatics = static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_STATIC);
constexpr uint32_t kDynamics = static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);

class KitObjectsTest : public physkit::test::KitTest
{
protected:
    // The scene goes on referring to the dispatcher passed here, so it has to outlive the scene.
    // The caller owns the returned scene and releases it; a refused description comes back as
    // null.
    physkit::Scene* MakeScene(physkit::CpuDispatcher& dispatcher, physkit::BroadPhaseType broadPhase = physkit::BroadPhaseType::eSAP)
    {
        physkit::SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0.0f, -9.81f, 0.0f);
        desc.cpuDispatcher = &dispatcher;
        desc.broadPhaseType = broadPhase;
        return physics->createScene(desc);
    }
    // Asks for one entry starting at index. getMaterials returns how many it wrote, so any count
    // but 1 means the index lies past the end and the caller gets null.
    Material* MaterialAt(uint32_t index) const
    {
        Material* material = nullptr;
        return physics->getMaterials(&material, 1, index) == 1 ? material : nullptr;
    }

    // A fixture member rather than a local, so it is still alive whenever a test body releases its
    // scenes.
    InlineDispatcher inlineDispatcher;
};

TEST_F(KitObjectsTest, MaterialZeroBelongsToThePhysicsObjectAndStaysFirst)
{
    // Nothing has been created yet, so the one material counted is the physics object's own.
    ASSERT_EQ(physics->getNbMaterials(), 1u);
    Material* zero = MaterialAt(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getStaticFriction(), 0.6f);
    EXPECT_EQ(zero->getDynamicFriction(), 0.6f);
    EXPECT_EQ(zero->getRestitution(), 0.0f);
    // This release must be refused: it reports one error and leaves the material alive, which the
    // comparison with index 0 further down relies on.
    zero->release();
    EXPECT_EQ(errors.codes, std::vector<ErrorCode>{ErrorCode::eINVALID_OPERATION});
    Material* first = physics->createMaterial(1.0f, 1.0f, 0.01f);
    Material* second = physics->createMaterial(0.2f, 0.3f, 0.5f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(physics->getNbMaterials(), 3u);
    // Releasing a material from the middle closes the gap. The list was zero, first, second;
    // afterwards second has moved from index 2 to index 1, so an index is no lasting handle to a
    // material.
    first->release();
    EXPECT_EQ(MaterialAt(0), zero);
    EXPECT_EQ(MaterialAt(1), second);
    EXPECT_EQ(MaterialAt(2), nullptr);
    Material* buffer[4] = {};
    // The buffer has room for 4 but only 2 materials remain, so the return value says how many
    // entries are filled. A start index of 7 is past the end and yields 0.
    EXPECT_EQ(physics->getMaterials(buffer, 4, 0), 2u);
    EXPECT_EQ(physics->getMaterials(buffer, 4, 7), 0u);
    // second is left for the physics object's release, which must free it.
}

TEST_F(KitObjectsTest, MaterialValuesOutsideTheirRangesAreRefusedAndKept)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Each call has a single bad value in a different place: a negative static friction, an
    // infinite dynamic friction, a restitution above 1. That shows that each argument is checked
    // by itself.
    EXPECT_EQ(physics->createMaterial(-0.1f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(physics->createMaterial(0.0f, kInf, 0.0f), nullptr);
    EXPECT_EQ(physics->createMaterial(0.0f, 0.0f, 1.5f), nullptr);
    Material* zero = MaterialAt(0);
    for (float bad : {-1.0f, kNaN, kInf})
    {
        zero->setStaticFriction(bad);
        zero->setDynamicFriction(bad);
    }
    // Restitution is bounded on both sides, so the probes sit just outside 0 and 1. Friction has
    // no such upper bound, which is why its loop uses infinity instead.
    for (float bad : {-0.01f, 1.01f, kNaN})
        zero->setRestitution(bad);
    // One error per refused call: 3 creations, then 3 values through 2 friction setters, then 3
    // restitutions, 12 in all. The unchanged values below show that a refused setter writes
    // nothing.
    EXPECT_EQ(errors.codes.size(), 3u + 6u + 3u);
    EXPECT_EQ(zero->getStaticFriction(), 0.6f);
    EXPECT_EQ(zero->getDynamicFriction(), 0.6f);
    EXPECT_EQ(zero->getRestitution(), 0.0f);
    // Accepted edges: restitution may be exactly 1, and friction may be almost the largest finite
    // float, so being finite is its only upper limit here.
    zero->setRestitution(1.0f);
    zero->setStaticFriction(3.4028232e38f);
    EXPECT_EQ(zero->getRestitution(), 1.0f);
    EXPECT_EQ(zero->getStaticFriction(), 3.4028232e38f);
}

TEST(KitMaterialCombine, ThePairUsesTheHigherOfItsTwoModes)
{
    struct Case
    {
        CombineMode a, b;
        float expected;
    };
    // Together the cases fix the ranking average, min, multiply, max, from lowest to highest. For
    // example, min against multiply gives 0.2 * 0.8 = 0.16, so multiply wins, while multiply
    // against max gives 0.8, so max wins. Reordering the modes would change which one a mixed pair
    // uses.
    const Case cases[] = {
        {CombineMode::eAVERAGE, CombineMode::eAVERAGE, 0.5f},
        {CombineMode::eAVERAGE, CombineMode::eMIN, 0.2f},
        {CombineMode::eMIN, CombineMode::eMULTIPLY, 0.2f * 0.8f},
        {CombineMode::eMAX, CombineMode::eMIN, 0.8f},
        {CombineMode::eMULTIPLY, CombineMode::eMAX, 0.8f},
    };
    for (const Case& c : cases)
    {
        // Compared with a tolerance of a few float steps, because the average and the product may
        // round differently from the expected constant.
        EXPECT_FLOAT_EQ(Material::combine(c.a, 0.2f, c.b, 0.8f), c.expected) << int(c.a) << " " << int(c.b);
        // Modes and values are swapped together, so each value stays with its mode. The result
        // must not depend on which material of a contact comes first.
        EXPECT_FLOAT_EQ(Material::combine(c.b, 0.8f, c.a, 0.2f), c.expected) << "either side first";
    }
}

TEST_F(KitObjectsTest, StaticActorsCountAsStaticsAndReleaseLeavesNothingBehind)
{
    physkit::Scene* scene = MakeScene(inlineDispatcher);
    ASSERT_NE(scene, nullptr);
    physkit::RigidStatic* ground = physics->createRigidStatic(physkit::Transform(Vec3(0, -5, 0), physkit::Quat()));
    physkit::RigidDynamic* ball = physics->createRigidDynamic(physkit::Transform(Vec3(0, 3, 0), physkit::Quat()));
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ground->getConcreteType(), physkit::ActorType::eRIGID_STATIC);
    scene->addActor(*ground);
    scene->addActor(*ball);
    physkit::SimulationStatistics stats;
    scene->getSimulationStatistics(stats);
    EXPECT_EQ(stats.nbStaticBodies, 1u);
    EXPECT_EQ(stats.nbDynamicBodies, 1u);
    EXPECT_EQ(scene->getNbActors(kStatics), 1u);
    EXPECT_EQ(scene->getNbActors(kStatics | kDynamics), 2u);
    // Statics do not fall.
    ASSERT_TRUE(scene->simulate(0.02f));
    // Waits for the step to end. Only the ball's direction of travel is checked afterwards, so the
    // test does not depend on how the step integrates gravity, whereas the ground must match its
    // start exactly.
    ASSERT_TRUE(scene->fetchResults(true));
    EXPECT_EQ(ground->getGlobalPose().p.y, -5.0f);
    EXPECT_LT(ball->getGlobalPose().p.y, 3.0f);
    // The actor is released while still in the scene, and the count drops from 2 to 1, so release
    // also takes it out of its scene.
    ground->release();
    EXPECT_EQ(scene->getNbActors(kStatics | kDynamics), 1u);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(physics->createRigidStatic(physkit::Transform(Vec3(kNaN, 0, 0), physkit::Quat())), nullptr);
    // Comparing the whole list also proves that no earlier call in this test reported an error.
    EXPECT_EQ(errors.codes, std::vector<ErrorCode>{ErrorCode::eINVALID_PARAMETER});
    ball->release();
    scene->release();
}

// The actors belong to whoever made them: a released scene lets them go, still usable elsewhere.
TEST_F(KitObjectsTest, ReleasingASceneDetachesItsActorsWithoutFreeingThem)
{
    physkit::Scene* first = MakeScene(inlineDispatcher);
    physkit::Scene* second = MakeScene(inlineDispatcher);
    physkit::RigidStatic* ground = physics->createRigidStatic(physkit::Transform(physkit::Identity));
    physkit::RigidDynamic* ball = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    first->addActor(*ground);
    first->addActor(*ball);
    // Deliberately not followed by fetchResults, so that the release below meets a scene with a
    // step outstanding.
    ASSERT_TRUE(first->simulate(0.02f));
    // A step not yet fetched is ended by the release.
    first->release();
    EXPECT_EQ(ground->getScene(), nullptr);
    EXPECT_EQ(ball->getScene(), nullptr);
    // No removal is needed first: the release has already cleared the ball's scene, leaving it
    // free to join another.
    second->addActor(*ball);
    EXPECT_EQ(ball->getScene(), second);
    ball->release();
    ground->release();
    second->release();
    EXPECT_TRUE(errors.codes.empty());
}

TEST(KitBroadPhaseRegions, WorldBoundsCutIntoCellsAcrossTheGround)
{
    const Bounds3 world{Vec3(-250, -250, -250), Vec3(250, 250, 250)};
    // A grid of n subdivisions writes n * n cells, so the buffer is sized for the largest n
    // allowed.
    Bounds3 cells[physkit::BroadPhaseExt::kMaxSubdivisions * physkit::BroadPhaseExt::kMaxSubdivisions];
    // The world is 500 wide, so 8 cuts give cells of 62.5 and the first ends at -250 + 62.5 =
    // -187.5. These values are exact in binary, which lets the checks below use plain equality.
    // The last argument is the up axis, 1 being y.
    ASSERT_EQ(physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, world, 8, 1), 64u);
    // Row by row over x then z; every cell spans the whole height.
    EXPECT_EQ(cells[0].minimum.x, -250.0f);
    EXPECT_EQ(cells[0].maximum.x, -187.5f);
    EXPECT_EQ(cells[0].minimum.z, -250.0f);
    EXPECT_EQ(cells[0].maximum.z, -187.5f);
    // A cell's index is x + 8 * z: index 1 is one step along x, index 8 one step along z, and
    // index 63 (7 + 8 * 7) is the far corner.
    EXPECT_EQ(cells[1].minimum.x, -187.5f);
    EXPECT_EQ(cells[8].minimum.z, -187.5f);
    EXPECT_EQ(cells[63].maximum.x, 250.0f);
    EXPECT_EQ(cells[63].maximum.z, 250.0f);
    for (const Bounds3& cell : cells)
    {
        // The buffer may be larger than the 64 cells written, and anything past them holds no
        // result to check.
        if (&cell == cells + 64)
            break;
        EXPECT_EQ(cell.minimum.y, -250.0f);
        EXPECT_EQ(cell.maximum.y, 250.0f);
    }
    // Up axis z: the cells cut x and y.
    ASSERT_EQ(physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, world, 2, 2), 4u);
    // Cell 3 is the upper one on both cut axes, so it starts at the middle of y, while z keeps the
    // full height from -250.
    EXPECT_EQ(cells[3].minimum.y, 0.0f);
    EXPECT_EQ(cells[3].minimum.z, -250.0f);
    // Only x is inverted (1 down to 0), so one bad axis is enough for the bounds to be refused.
    const Bounds3 inverted{Vec3(1, 0, 0), Vec3(0, 1, 1)};
    for (uint32_t subdivisions : {0u, 17u})
        EXPECT_EQ(physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, world, subdivisions, 1), 0u) << subdivisions;
    // Axes are numbered 0 to 2, so 3 is refused; as with the other refusals, the result is 0
    // cells.
    EXPECT_EQ(physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, world, 2, 3), 0u);
    EXPECT_EQ(physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, inverted, 2, 1), 0u);
}

TEST_F(KitObjectsTest, OnlyMultiBoxScenesTakeRegionsUpToTheirLimit)
{
    physkit::Scene* sweep = MakeScene(inlineDispatcher);
    physkit::Scene* boxes = MakeScene(inlineDispatcher, physkit::BroadPhaseType::eMBP);
    const BroadPhaseRegion region{Bounds3{Vec3(-1, -1, -1), Vec3(1, 1, 1)}, nullptr};
    EXPECT_EQ(sweep->addBroadPhaseRegion(region), physkit::Scene::kInvalidRegion);
    EXPECT_EQ(sweep->getNbBroadPhaseRegions(), 0u);
    // The returned handle is the count of regions before the call, so handles run from 0. The same
    // region is added each time, which shows that duplicates are accepted and use up the limit.
    for (uint32_t i = 0; i < physkit::Scene::kMaxRegions; ++i)
        ASSERT_EQ(boxes->addBroadPhaseRegion(region), i);
    EXPECT_EQ(boxes->addBroadPhaseRegion(region), physkit::Scene::kInvalidRegion);
    const BroadPhaseRegion notFinite{Bounds3{Vec3(-1, -1, -1), Vec3(std::nanf(""), 1, 1)}, nullptr};
    // A fresh scene, because the other one is full and would refuse the region for that reason,
    // hiding the check on the bounds.
    physkit::Scene* more = MakeScene(inlineDispatcher, physkit::BroadPhaseType::eMBP);
    EXPECT_EQ(more->addBroadPhaseRegion(notFinite), physkit::Scene::kInvalidRegion);
    EXPECT_EQ(boxes->getNbBroadPhaseRegions(), 256u);
    EXPECT_EQ(boxes->getBroadPhaseRegion(255)->bounds.maximum.x, 1.0f);
    EXPECT_EQ(boxes->getBroadPhaseRegion(256), nullptr);
    // In call order: a scene of the wrong broad-phase type, a full scene, bounds that are not
    // finite. The lookup of region 256 adds nothing, as reading past the end just returns null.
    EXPECT_EQ(errors.codes, (std::vector<ErrorCode>{ErrorCode::eINVALID_OPERATION, ErrorCode::eINVALID_OPERATION, ErrorCode::eINVALID_PARAMETER}));
    more->release();
    boxes->release();
    sweep->release();
}

TEST_F(KitObjectsTest, ASceneNeedsADispatcherAndKeepsWhatItsDescriptionSets)
{
    physkit::SceneDesc desc(physics->getTolerancesScale());
    EXPECT_EQ(desc.bounceThresholdVelocity, 2.0f);
    // No dispatcher is set yet, so creation fails with null and one error. The same description is
    // used again below once it has one.
    EXPECT_EQ(physics->createScene(desc), nullptr);
    EXPECT_EQ(errors.codes, std::vector<ErrorCode>{ErrorCode::eINVALID_PARAMETER});
    physkit::SimulationEventCallback callback;
    desc.cpuDispatcher = &inlineDispatcher;
    desc.simulationEventCallback = &callback;
    desc.frictionType = physkit::FrictionType::eTWO_DIRECTIONAL;
    // The scene has to hand this word back bit for bit.
    desc.flags = 0x10004;
    physkit::Scene* scene = physics->createScene(desc);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSimulationEventCallback(), &callback);
    EXPECT_EQ(scene->getFrictionType(), physkit::FrictionType::eTWO_DIRECTIONAL);
    EXPECT_EQ(scene->getFlags(), 0x10004u);
    EXPECT_EQ(&scene->getTaskManager()->getCpuDispatcher(), &inlineDispatcher);
    // The callback and friction type can be changed on a live scene, and null is a valid way to
    // clear the callback.
    scene->setSimulationEventCallback(nullptr);
    scene->setFrictionType(physkit::FrictionType::ePATCH);
    EXPECT_EQ(scene->getSimulationEventCallback(), nullptr);
    EXPECT_EQ(scene->getFrictionType(), physkit::FrictionType::ePATCH);
    scene->release();
}

// A completion task of the host's: counts its runs.
class CountingCompletion final : public physkit::LightCpuTask
{
public:
    void run() override { ++runs; }
    // The held dispatcher records this name when the task runs, which is how the test checks the
    // order.
    const char* getName() const override { return "completion"; }
    int runs = 0;
};

// The step waits for the dispatcher: simulate returns at once, the completion task runs only after
// the step and only once its own holder has let go too.
TEST_F(KitObjectsTest, TheStepRunsAsATaskAndThenFreesItsCompletion)
{
    HeldDispatcher held;
    physkit::Scene* scene = MakeScene(held);
    physkit::RigidDynamic* ball = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    scene->addActor(*ball);
    CountingCompletion completion;
    // Gives the completion its first reference, held by this test, and no task to follow it.
    completion.setContinuation(*scene->getTaskManager(), nullptr);
    EXPECT_EQ(completion.getReference(), 1);
    ASSERT_TRUE(scene->simulate(0.02f, &completion));
    // simulate has added a second reference for the step. The completion cannot run until both are
    // gone, so it is not in the queue, which holds the step alone.
    EXPECT_EQ(completion.getReference(), 2);
    EXPECT_EQ(held.held.size(), 1u);
    EXPECT_EQ(ball->getGlobalPose().p.y, 0.0f);
    EXPECT_FALSE(scene->checkResults());
    EXPECT_FALSE(scene->fetchResults(false));
    // A step is still pending, so a second one is refused.
    EXPECT_FALSE(scene->simulate(0.02f));
    // Drops the test's own reference, from 2 to 1, so that the end of the step takes it to zero
    // and sends the completion off. Without this line RunAll would run only the step.
    completion.removeReference();
    held.RunAll();
    EXPECT_EQ(held.ran, (std::vector<std::string>{"Scene step", "completion"}));
    EXPECT_EQ(completion.runs, 1);
    EXPECT_TRUE(scene->checkResults());
    EXPECT_TRUE(scene->fetchResults(false));
    EXPECT_LT(ball->getGlobalPose().p.y, 0.0f);
    // The step's results were already taken, so there is nothing to wait for: even a blocking
    // fetch returns false at once.
    EXPECT_FALSE(scene->fetchResults(true));
    EXPECT_EQ(errors.codes, std::vector<ErrorCode>{ErrorCode::eINVALID_OPERATION});
    ball->release();
    scene->release();
}

TEST_F(KitObjectsTest, TheExtensionsObjectsStoreTheirSettingsAndTheDebuggerIsAbsent)
{
    EXPECT_EQ(physkit::CreatePvd(*foundation), nullptr);
    EXPECT_TRUE(physkit::InitExtensions(*physics, nullptr));
    physkit::TolerancesScale scale;
    // Set before the cooking parameters are built, since they receive the scale in their
    // constructor.
    scale.length = 2.0f;
    physkit::CookingParams params(scale);
    EXPECT_EQ(params.targetPlatform, physkit::CookingPlatform::eARM);
    EXPECT_EQ(params.skinWidth, 0.05f);
    EXPECT_EQ(params.areaTestEpsilon, 0.24f);
    EXPECT_EQ(params.gaussMapLimit, 32u);
    // A version other than the kit's own is refused with null, even though the other arguments are
    // valid.
    EXPECT_EQ(physkit::CreateCooking(physkit::kPhysicsVersion + 1, *foundation, params), nullptr);
    physkit::Cooking* cooking = physkit::CreateCooking(physkit::kPhysicsVersion, *foundation, params);
    ASSERT_NE(cooking, nullptr);
    EXPECT_EQ(cooking->getParams().meshSizePerformanceTradeOff, 0.55f);
    params.meshWeldTolerance = 0.5f;
    cooking->setParams(params);
    EXPECT_EQ(cooking->getParams().meshWeldTolerance, 0.5f);
    physkit::Scene* scene = MakeScene(inlineDispatcher);
    physkit::ControllerManager* controllers = physkit::CreateControllerManager(*scene, false);
    ASSERT_NE(controllers, nullptr);
    EXPECT_EQ(&controllers->getScene(), scene);
    EXPECT_EQ(controllers->getNbControllers(), 0u);
    // The manager refers to its scene, so it goes first; the extensions are closed last, after the
    // objects made through them.
    controllers->release();
    scene->release();
    cooking->release();
    physkit::CloseExtensions();
    // One error for the whole test, although two calls returned null: asking for an absent
    // debugger or cooking of the wrong version does not report in both cases.
    EXPECT_EQ(errors.codes.size(), 1u);
}
}
