// Culling groups: the list, the split of spheres over jobs, visibility and bands, and the events
// each target camera's culling sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CullingGroup.h"
#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
struct SentCall
{
    ScriptingObjectPtr group;
    std::vector<CullingGroupEvent> events;
};
std::vector<SentCall> gSent;
// Run inside a handler: what it does to the groups.
void (*gDuringSend)(ScriptingObjectPtr group) = nullptr;

// The events are copied before the hook runs, so a hook that frees groups cannot disturb what was
// recorded. A count of 0 still adds an entry with an empty vector, which lets the tests count
// calls that carried no events.
void RecordSend(ScriptingObjectPtr group, const CullingGroupEvent* events, int32_t count)
{
    gSent.push_back(SentCall{group, std::vector<CullingGroupEvent>(events, events + count)});
    if (gDuringSend != nullptr)
        gDuringSend(group);
}

// The unit box around the origin: inside when n . c + d >= -r for its six planes.
CullingParameters BoxPlanes(float half)
{
    CullingParameters parameters;
    const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    // The normals point inwards, so a point is inside while its coordinate on each axis lies
    // within -half .. half. With half 1, a sphere of radius 0.5 at x = 1.2 gives -1.2 + 1 = -0.2
    // against the +x side, which is above -0.5, so it touches. At x = 5 the same plane gives -4
    // and the sphere is outside.
    for (int i = 0; i < 6; ++i)
        parameters.cullingPlanes[i] = Plane(normals[i], half);
    parameters.cullingPlaneCount = 6;
    return parameters;
}

// Routes the event sender to RecordSend for one test and puts the old services back afterwards.
// The fixture owns the groups from Make and also the sphere arrays they point to. A test whose
// handler frees a group must call Forget first, or TearDown frees it a second time.
class CullingGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The init callbacks come first, because the group list is expected to exist only after
        // they have run.
        RunRuntimeInitCallbacks();
        ASSERT_NE(GetCullingGroupList(), nullptr);
        m_Saved = GetCullingGroupServices();
        GetCullingGroupServices().sendEvents = &RecordSend;
        gSent.clear();
        gDuringSend = nullptr;
    }
    void TearDown() override
    {
        // Entries cleared by Forget are null and skipped. The others are destroyed first and then
        // freed, while the recording services are still in place.
        for (CullingGroup* group : m_Groups)
            if (group != nullptr)
            {
                DestroyCullingGroup(*group);
                FreeCullingGroup(group);
            }
        GetCullingGroupServices() = m_Saved;
    }
    // A registered group of these spheres (no managed object).
    CullingGroup* Make(std::vector<BoundingSphere> spheres, int32_t camera)
    {
        // The group keeps a raw pointer into this storage. When m_Spheres grows, its inner vectors
        // are moved rather than copied, so their buffers stay at the same address and earlier
        // groups remain valid.
        m_Spheres.push_back(std::move(spheres));
        CullingGroup* group = CreateCullingGroup();
        SetCullingGroupSpheres(*group, m_Spheres.back().data(), m_Spheres.back().size());
        group->targetCameraID = camera;
        m_Groups.push_back(group);
        return group;
    }
    void Forget(CullingGroup* group)
    {
        // The slot is set to null rather than erased, which is all TearDown needs to pass over it.
        for (CullingGroup*& g : m_Groups)
            if (g == group)
                g = nullptr;
    }

    orvan::test::JobSystemScope m_Jobs;
    std::vector<CullingGroup*> m_Groups;
    std::vector<std::vector<BoundingSphere>> m_Spheres;
    CullingGroupServices m_Saved;
};

TEST_F(CullingGroupTest, RemovingAGroupMovesTheLastIntoItsSlot)
{
    CullingGroup* a = Make({}, 1);
    CullingGroup* b = Make({}, 1);
    CullingGroup* c = Make({}, 1);
    dynamic_array<CullingGroup*>& list = *GetCullingGroupList();
    // Positions are counted from a's own slot, so the checks hold even when other groups are
    // already in the list.
    const size_t base = size_t(a->listIndex);
    // Registering a group that is already in the list must not add a second entry.
    RegisterCullingGroup(*a, true);
    EXPECT_EQ(list.size(), base + 3);
    // The slots a, b, c become c, b: the last group fills the hole and its listIndex follows,
    // while b is not touched.
    RegisterCullingGroup(*a, false);
    EXPECT_EQ(a->listIndex, -1);
    EXPECT_EQ(c->listIndex, int32_t(base));
    EXPECT_EQ(list[base], c);
    EXPECT_EQ(list[base + 1], b);
    // With listIndex at -1 a second removal does nothing. Otherwise it would drop a group that is
    // still registered.
    RegisterCullingGroup(*a, false);
    EXPECT_EQ(list.size(), base + 2);
}

// The plan cuts the total number of spheres into equal shares and lets a share cross from one
// group to the next. A piece is a run of spheres from a single group, so a job that spans two
// groups holds two pieces.
TEST_F(CullingGroupTest, SpheresSplitEvenlyAcrossJobsWhateverTheGroups)
{
    std::vector<BoundingSphere> many(300, BoundingSphere{Vector3f(0, 0, 0), 1.0f});
    CullingGroup* one = Make(many, 1);
    CullingGroupJobPlan plan;
    const CullingGroup* single[] = {one};
    PlanCullingGroupJobs(single, 1, 1, plan);
    ASSERT_EQ(plan.jobs.size(), 2u);
    EXPECT_EQ(plan.pieces[0].sphereCount, 150);
    EXPECT_EQ(plan.pieces[1].firstSphere, 150);
    EXPECT_EQ(plan.pieces[1].sphereCount, 150);

    // 200 + 100 spheres again make two jobs of 150. The first takes spheres 0 to 149 of the first
    // group. The second takes that group's last 50 and all 100 of the other, and pieceGroups gives
    // the position in the array passed in.
    SetCullingGroupSphereCount(*one, 200);
    CullingGroup* two = Make(std::vector<BoundingSphere>(100, BoundingSphere{Vector3f(0, 0, 0), 1.0f}), 1);
    const CullingGroup* both[] = {one, two};
    PlanCullingGroupJobs(both, 2, 1, plan);
    ASSERT_EQ(plan.jobs.size(), 2u);
    EXPECT_EQ(plan.jobs[0].pieceCount, 1);
    EXPECT_EQ(plan.jobs[1].pieceCount, 2);
    EXPECT_EQ(plan.pieces[0].sphereCount, 150);
    EXPECT_EQ(plan.pieces[1].firstSphere, 150);
    EXPECT_EQ(plan.pieces[1].sphereCount, 50);
    EXPECT_EQ(plan.pieceGroups[2], 1);
    EXPECT_EQ(plan.pieces[2].sphereCount, 100);

    // A count beyond the spheres is clamped to them; no job reads past the array.
    SetCullingGroupSphereCount(*two, 5000);
    EXPECT_EQ(GetCullingGroupCullCount(*two), 100);
    // Few spheres: one job.
    const CullingGroup* small[] = {two};
    SetCullingGroupSphereCount(*two, 10);
    PlanCullingGroupJobs(small, 1, 4, plan);
    EXPECT_EQ(plan.jobs.size(), 1u);
}

// The first call for a group carries the spheres that became visible and the second those that
// became invisible. Both are sent even when empty, so the number of calls does not depend on what
// changed.
TEST_F(CullingGroupTest, TheTargetCameraGetsTwoCallsPerGroupVisibleChangesFirst)
{
    CullingGroup* group = Make({{Vector3f(0, 0, 0), 0.5f}, {Vector3f(5, 0, 0), 0.5f}, {Vector3f(1.2f, 0, 0), 0.5f}}, 7);
    CullingGroupsCullAndSendEvents(BoxPlanes(1.0f), 7, false, JobGroupHandle(), 1);
    ASSERT_EQ(gSent.size(), 2u);
    // Spheres 0 and 2 (touching the box) became visible; sphere 1 stayed invisible (0 to 0).
    ASSERT_EQ(gSent[0].events.size(), 2u);
    EXPECT_EQ(gSent[0].events[0].index, 0);
    EXPECT_EQ(gSent[0].events[0].previousState, 0);
    EXPECT_EQ(gSent[0].events[0].currentState, kCullingGroupVisible);
    EXPECT_EQ(gSent[0].events[1].index, 2);
    EXPECT_TRUE(gSent[1].events.empty());

    // Nothing changed: still two calls, both empty.
    gSent.clear();
    CullingGroupsCullAndSendEvents(BoxPlanes(1.0f), 7, false, JobGroupHandle(), 1);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_TRUE(gSent[0].events.empty() && gSent[1].events.empty());

    // The box shrinks: sphere 2 leaves, reported by the second call.
    gSent.clear();
    // At x = 1.2 the +x side now gives 0.6 - 1.2 = -0.6, below -0.5, so sphere 2 is out. Sphere 0
    // at the centre gives 0.6 and stays visible without an event.
    CullingGroupsCullAndSendEvents(BoxPlanes(0.6f), 7, false, JobGroupHandle(), 1);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_TRUE(gSent[0].events.empty());
    ASSERT_EQ(gSent[1].events.size(), 1u);
    EXPECT_EQ(gSent[1].events[0].index, 2);
    EXPECT_EQ(gSent[1].events[0].previousState, kCullingGroupVisible);
    EXPECT_EQ(gSent[1].events[0].currentState, 0);
    EXPECT_EQ(group->previousStates[2], 0);
}

TEST_F(CullingGroupTest, AnotherCamerasCullingUpdatesBandsClearsVisibilityAndSendsNothing)
{
    CullingGroup* group = Make({{Vector3f(0, 0, 0), 0.5f}, {Vector3f(3, 0, 0), 0.5f}, {Vector3f(9, 0, 0), 0.5f}}, 7);
    // Two distances make three bands: spheres at 0, 3 and 9 fall into bands 0, 1 and 2. A state is
    // the band number combined with the visible bit.
    const float distances[] = {2.0f, 4.0f};
    SetCullingGroupBandDistances(*group, distances, 2);
    CullingGroupsCullAndSendEvents(BoxPlanes(100.0f), 7, false, JobGroupHandle(), 1);
    EXPECT_EQ(group->states[0], kCullingGroupVisible | 0);
    EXPECT_EQ(group->states[1], kCullingGroupVisible | 1);
    EXPECT_EQ(group->states[2], kCullingGroupVisible | 2);

    gSent.clear();
    group->referencePoint = Vector3f(9, 0, 0);
    // Camera 8 is not the group's target. From the new reference point the distances are 9, 6 and
    // 0, giving bands 2, 2 and 0, and the visible bit is dropped although the box still contains
    // the spheres.
    CullingGroupsCullAndSendEvents(BoxPlanes(100.0f), 8, false, JobGroupHandle(), 1);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(group->states[0], 2);
    EXPECT_EQ(group->states[1], 2);
    EXPECT_EQ(group->states[2], 0);
    // The states last reported stay until the target camera culls again.
    EXPECT_EQ(group->previousStates[2], kCullingGroupVisible | 2);

    // Beyond the last band with keep-visible off: band 2, reported invisible though inside.
    group->keepVisibleBeyondLastBand = false;
    group->referencePoint = Vector3f(0, 0, 0);
    CullingGroupsCullAndSendEvents(BoxPlanes(100.0f), 7, false, JobGroupHandle(), 1);
    EXPECT_EQ(group->states[2], 2);
    EXPECT_EQ(group->states[1], kCullingGroupVisible | 1);

    // Without bands only 0x80 and 0x00 occur.
    CullingGroup* plain = Make({{Vector3f(0, 0, 0), 0.5f}, {Vector3f(300, 0, 0), 0.5f}}, 7);
    CullingGroupsCullAndSendEvents(BoxPlanes(100.0f), 7, false, JobGroupHandle(), 1);
    EXPECT_EQ(plain->states[0], kCullingGroupVisible);
    EXPECT_EQ(plain->states[1], 0);
    CullingGroupsCullAndSendEvents(BoxPlanes(100.0f), 8, false, JobGroupHandle(), 1);
    EXPECT_EQ(plain->states[0], 0);
}

TEST_F(CullingGroupTest, AHandlerThatDisposesGroupsDuringTheEventsDoesNotBreakTheDispatch)
{
    CullingGroup* first = Make({{Vector3f(0, 0, 0), 0.5f}}, 7);
    CullingGroup* second = Make({{Vector3f(0, 0, 0), 0.5f}}, 7);
    CullingGroup* third = Make({{Vector3f(0, 0, 0), 0.5f}}, 7);
    // A lambda without captures can still reach a static local, and only such a lambda converts to
    // the plain function pointer gDuringSend.
    static CullingGroup* s_Victims[2];
    s_Victims[0] = first;
    s_Victims[1] = second;
    Forget(first);
    Forget(second);
    // The first group's handler disposes itself and the second group.
    gDuringSend = [](ScriptingObjectPtr) {
        // The handler runs for each recorded call, so every victim is set to null once freed.
        // Without that, the third group's calls would free the first two again.
        for (CullingGroup*& victim : s_Victims)
            if (victim != nullptr)
            {
                DestroyCullingGroup(*victim);
                FreeCullingGroup(victim);
                victim = nullptr;
            }
    };
    // Each removal moves the last group into the hole, so the third group changes its slot in the
    // middle of the dispatch. It must still get its two calls exactly once.
    CullingGroupsCullAndSendEvents(BoxPlanes(1.0f), 7, false, JobGroupHandle(), 1);
    // The first group's first call, then the third group's two; the disposed ones get no more.
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_EQ(gSent[0].events.size(), 1u);
    EXPECT_EQ(gSent[1].events.size(), 1u);
    EXPECT_TRUE(gSent[2].events.empty());
    EXPECT_GE(third->listIndex, 0);
    EXPECT_EQ(third->previousStates[0], kCullingGroupVisible);
}
}
