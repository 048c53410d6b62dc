/*
 * Drives the renderer update manager over a real hierarchy of three transforms and checks which
 * renderers each update pass hands to the job. An update runs from UpdateAll or UpdateRenderer
 * through a create callback, which allocates a record, to the job, which reads it, and to the
 * finish callback, which frees it. The callbacks are plain functions without state of their own,
 * so they report through a global pointer that the fixture aims at its own log for the length of a
 * test. Sprites are the one registered type; the mesh type plays the part of an unregistered one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"
#include "Tests/Runtime/Transform/TransformTestHierarchy.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace renderer_update_tests
{
// A renderer of a type on one transform slot.
class RendererDouble final : public RendererUpdateTarget
{
public:
    RendererDouble(int32_t type, TransformHierarchy* hierarchy, uint32_t index, bool inScene = true)
        : m_Type(type), m_Access{hierarchy, index}, m_InScene(inScene)
    {
    }
    int32_t GetRendererType() const override { return m_Type; }
    TransformAccess GetTransformAccess() override { return m_Access; }
    bool HasSceneIndex() const override { return m_InScene; }

private:
    int32_t m_Type;
    TransformAccess m_Access;
    bool m_InScene;
};

// What the callbacks saw, in order.
struct UpdateLog
{
    std::vector<uint32_t> updated;
    std::vector<uint64_t> masks;
    std::vector<int32_t> frames;
    std::vector<void*> arguments;
    int created = 0;
    int finished = 0;
};
// The callbacks follow this pointer without a check, so updates may run only between SetUp and
// TearDown.
UpdateLog* gLog = nullptr;

RendererUpdateRecord* Create(void* argument, bool)
{
    ++gLog->created;
    return CreateRendererUpdateRecord(argument, kMemRenderer);
}
// Goes through Create, so the created count covers records made for a single renderer too.
RendererUpdateRecord* CreateOne(void* argument, RendererUpdateTarget&, bool)
{
    return Create(argument, false);
}
// Frees with the same memory label that Create allocates with; the two have to stay in step.
void Finish(RendererUpdateRecord* data, bool)
{
    ++gLog->finished;
    FreeRendererUpdateRecord(data, kMemRenderer);
}
// Entry i of transforms and entry i of masks belong to the same renderer, while frame and argument
// come from the one record and so repeat for each renderer in the batch.
void Job(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t* masks, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        gLog->updated.push_back(transforms[i].index);
        gLog->masks.push_back(masks[i]);
        gLog->frames.push_back(data->frame);
        gLog->arguments.push_back(data->argument);
    }
}

class RendererUpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        gLog = &log;
        // A root with two children.
        hierarchy = orvan::test::MakeTestHierarchy({-1, 0, 0});
        RefreshCachedKindMasks(*hierarchy);
        ASSERT_NE(GetTransformChangeDispatch(), nullptr);
        managerStorage = std::make_unique<RendererUpdateManager>(*GetTransformChangeDispatch());
        Manager().RegisterRendererType(kRendererSprite, 0, RendererUpdateCallbacks{&Create, &CreateOne, &Finish, &Job});
    }
    void TearDown() override
    {
        // The manager goes while the dispatch and the hierarchy still exist, and the hierarchy
        // leaves the dispatch before it is destroyed. The log pointer is cleared last.
        managerStorage.reset();
        GetTransformChangeDispatch()->RemoveHierarchy(*hierarchy);
        DestroyTransformHierarchy(hierarchy);
        gLog = nullptr;
    }

    UpdateLog log;
    TransformHierarchy* hierarchy = nullptr;
    std::unique_ptr<RendererUpdateManager> managerStorage;
    RendererUpdateManager& Manager() { return *managerStorage; }
    int argument = 0;
};

TEST_F(RendererUpdateManagerTest, TypesRegisterUnderTheirNames)
{
    EXPECT_STREQ(GetRendererUpdateSystemName(kRendererUnknown), "Unknown");
    EXPECT_STREQ(GetRendererUpdateSystemName(13), "QuadTreeBatchedNodeRenderer");
    EXPECT_STREQ(GetRendererUpdateSystemName(14), "Unknown");
    const int32_t system = Manager().GetSystem(kRendererSprite);
    ASSERT_GE(system, 0);
    EXPECT_EQ(GetTransformChangeDispatch()->GetSystemName(system), "SpriteRenderer");
    // The system index is a bit number in the mask. An unregistered type gives -1, which must not
    // be used as a shift, hence the ASSERT_GE above.
    EXPECT_NE(Manager().GetRendererUpdateSystems() & (1ull << system), 0u);
    EXPECT_EQ(Manager().GetSystem(kRendererMesh), -1);
}

TEST_F(RendererUpdateManagerTest, BatchesUpdateOnlyRenderersWhoseTransformsChanged)
{
    RendererDouble left(kRendererSprite, hierarchy, 1);
    RendererDouble right(kRendererSprite, hierarchy, 2);
    Manager().AddRenderer(left);
    Manager().AddRenderer(right);
    // A newly added renderer counts as changed although its transform has not moved, so the first
    // pass takes both.
    EXPECT_FALSE(Manager().IsRendererUpToDate(left));
    // This single advance is why both records below carry frame 1.
    Manager().AdvanceFrame();
    Manager().UpdateAll(&argument);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.finished, 1);
    ASSERT_EQ(log.updated.size(), 2u);
    EXPECT_EQ(log.frames, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(log.arguments[0], &argument);
    EXPECT_TRUE(Manager().IsRendererUpToDate(left));
    EXPECT_TRUE(Manager().IsRendererUpToDate(right));

    log.updated.clear();
    ASSERT_TRUE(SetLocalPosition(*hierarchy, 2, Vector3f(1, 0, 0)));
    EXPECT_TRUE(Manager().IsRendererUpToDate(left));
    EXPECT_FALSE(Manager().IsRendererUpToDate(right));
    Manager().UpdateAll(&argument);
    EXPECT_EQ(log.updated, (std::vector<uint32_t>{2}));
    // A pass uses up the changes it handles: the list stays {2} instead of growing to {2, 2}.
    Manager().UpdateAll(&argument);
    EXPECT_EQ(log.updated, (std::vector<uint32_t>{2}));
}

TEST_F(RendererUpdateManagerTest, OneRendererIsBroughtUpToDateOncePerMove)
{
    RendererDouble sprite(kRendererSprite, hierarchy, 1, false);
    Manager().AddRenderer(sprite);
    // Uses up the change that adding the renderer caused, so that after the log is reset only the
    // move below is counted.
    Manager().UpdateAll(&argument);
    log = UpdateLog{};
    ASSERT_TRUE(SetLocalPosition(*hierarchy, 1, Vector3f(0, 2, 0)));
    Manager().UpdateRenderer(sprite, &argument);
    ASSERT_EQ(log.updated, (std::vector<uint32_t>{1}));
    EXPECT_NE(log.masks[0] & (1ull << Manager().GetSystem(kRendererSprite)), 0u);
    // Outside a scene the record carries no argument.
    EXPECT_EQ(log.arguments[0], nullptr);
    EXPECT_EQ(log.finished, 1);
    Manager().UpdateRenderer(sprite, &argument);
    EXPECT_EQ(log.updated.size(), 1u);
    EXPECT_TRUE(Manager().IsRendererUpToDate(sprite));
    // Nothing has moved since the last update, so the false below comes from the removal alone.
    Manager().RemoveRenderer(sprite);
    EXPECT_FALSE(Manager().IsRendererUpToDate(sprite));
}

TEST_F(RendererUpdateManagerTest, RenderersOfUnregisteredTypesAreNeverUpToDateNorUpdated)
{
    RendererDouble mesh(kRendererMesh, hierarchy, 1);
    Manager().AddRenderer(mesh);
    EXPECT_FALSE(Manager().IsRendererUpToDate(mesh));
    Manager().UpdateRenderer(mesh, &argument);
    EXPECT_TRUE(log.updated.empty());
    EXPECT_EQ(log.created, 0);
}
}
