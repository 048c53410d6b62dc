// A step of the 2D world against the narrow phase alone: a resting pile of 500 boxes (50 stacks
// of 10 on one ground) beside 1,000 free bodies, stepped with sleep off so every step solves
// everything; the baseline makes the raw manifold calls of the pile's touching pairs. The same scene
// stepped in jobs with 1, 2 and 4 workers against its sequential step; and its sequential step with
// continuous collision on (no bullets, so no impact is ever solved) against off.
#include <vector>

#include <benchmark/benchmark.h>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Physics2D/World/World.h"

namespace
{
using namespace orvan::physics2d;

// Each benchmark builds its scene through PileWorld, whose constructor also settles it with 100
// steps, so timing starts from a pile at rest. The first benchmark pairs a world step with
// b2CollidePolygons calls on pairs captured after settling; the other two step two worlds of the
// same layout that differ in their job or continuous settings. Timed steps use the same 0.02 s and
// 8 and 3 iterations as the settling ones.
constexpr float kDt = 0.02f;
constexpr int kStacks = 50;
constexpr int kStackHeight = 10;
constexpr int kFreeBodies = 1000;

// A snapshot of one contact: the shape pointers lead into the world's fixtures, so a pair is
// usable only while that world lives, while the transforms are copies that later steps do not
// move.
struct TouchingPair
{
    const b2PolygonShape* shapeA;
    const b2PolygonShape* shapeB;
    b2Transform xfA;
    b2Transform xfB;
};

class PileWorld
{
public:
    explicit PileWorld(bool jobs = false, bool continuous = true)
        : world(b2Vec2(0.0f, -10.0f))
    {
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(continuous);
        PhysicsJobOptions2D options;
        options.useMultithreading = jobs;
        options.useConsistencySorting = jobs;
        world.SetJobOptions(options);
        b2PolygonShape ground;
        ground.SetAsBox(kStacks * 1.0f, 0.5f);
        AddBody(kStaticBody, b2Vec2(kStacks * 1.0f, 0.0f), ground);

        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        // Boxes are one unit high and keep a gap of two polygon radii, so their skins just meet.
        // Row 0 has its bottom at 0.5 plus that gap, right above the ground's top at 0.5.
        const float pitch = 1.0f + 2.0f * b2_polygonRadius;
        for (int column = 0; column < kStacks; ++column)
            for (int row = 0; row < kStackHeight; ++row)
                AddBody(kDynamicBody, b2Vec2(1.0f + column * 2.0f, 1.0f + 2.0f * b2_polygonRadius + row * pitch), box);

        // Free bodies float apart far above the pile.
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        for (int i = 0; i < kFreeBodies; ++i)
        {
            // Gives 20 rows of 50, from y = 100 to 138. Centres are 2 apart and radii 0.25, so no
            // circle touches another.
            Body* body = AddBody(kDynamicBody, b2Vec2((i % 50) * 2.0f, 100.0f + (i / 50) * 2.0f), circle);
            body->SetGravityScale(0.0f);
        }
        for (int i = 0; i < 100; ++i)
            world.Step(kDt, 8, 3);

        for (Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        {
            if (!contact->IsTouching())
                continue;
            // The cast to polygon holds because the circles touch nothing; touching contacts are
            // between boxes, or a box and the ground.
            pairs.push_back(TouchingPair{static_cast<const b2PolygonShape*>(contact->GetFixtureA()->GetShape()),
                                         static_cast<const b2PolygonShape*>(contact->GetFixtureB()->GetShape()),
                                         contact->GetFixtureA()->GetBody()->GetTransform(),
                                         contact->GetFixtureB()->GetBody()->GetTransform()});
        }
    }

    Body* AddBody(BodyType type, const b2Vec2& position, const b2Shape& shape)
    {
        BodyDef def;
        def.type = type;
        def.position = position;
        Body* body = world.CreateBody(def);
        FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        world.CreateFixture(body, fixture);
        body->ResetMassData();
        return body;
    }

    World world;
    std::vector<TouchingPair> pairs;
};

void BM_StepRestingPileAndFreeBodies(benchmark::State& state)
{
    // Kept for the whole process, so repeated calls of this function neither rebuild nor resettle
    // the pile.
    static PileWorld* const pile = new PileWorld();
    b2Manifold manifold;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] { pile->world.Step(kDt, 8, 3); },
        [&] {
            for (const TouchingPair& pair : pile->pairs)
            {
                b2CollidePolygons(&manifold, pair.shapeA, pair.xfA, pair.shapeB, pair.xfB);
                benchmark::DoNotOptimize(manifold);
            }
        });
    state.counters["touching_pairs"] = static_cast<double>(pile->pairs.size());
}
BENCHMARK(BM_StepRestingPileAndFreeBodies);

void BM_JobStepAgainstSequentialStep(benchmark::State& state)
{
    const int32_t workers = static_cast<int32_t>(state.range(0));
    // The workers must exist before the worlds, as the constructor of the first already steps in
    // jobs. The inner block destroys both worlds before the job system is shut down.
    CreateJobQueue("Job", "Worker", workers);
    InitializeJobSystem();
    {
        PileWorld jobs(true);
        PileWorld sequential(false);
        orvan::bench::RunAgainstBaseline(
            state, 1, [&] { jobs.world.Step(kDt, 8, 3); }, [&] { sequential.world.Step(kDt, 8, 3); });
        state.counters["batches"] = static_cast<double>(jobs.world.GetDiscreteIslandBatchCount());
    }
    ShutdownJobSystem();
    DestroyJobSystem();
}
// Wall time is used because the calling thread's processor time would miss work done on the
// workers.
BENCHMARK(BM_JobStepAgainstSequentialStep)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

void BM_ContinuousOnAgainstOff(benchmark::State& state)
{
    PileWorld on(false, true);
    PileWorld off(false, false);
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { on.world.Step(kDt, 8, 3); }, [&] { off.world.Step(kDt, 8, 3); });
}
BENCHMARK(BM_ContinuousOnAgainstOff);
}
