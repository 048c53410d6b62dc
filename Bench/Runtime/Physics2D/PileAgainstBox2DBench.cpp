// The project's world stepping stage physics's pile against Box2D's own b2World stepping the same pile: N boxes of
// 0.5 m dropped on a static ground, sleep on, 600 steps of 1/60 s with 8 velocity and 3 position iterations. Each
// iteration builds both worlds afresh (untimed) and times the 600 steps of each. Besides the ratio, each reports
// the first step after which every box sleeps (0 when the pile is still awake at the end), how many boxes sleep at
// the end, the contacts (touching ones too) and the top box's height, so the two worlds can be seen to settle alike.
// Goal: the project's 1,000-box pile at most 1.0x Box2D's world (ratio <= 1).
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Physics2D/World/World.h"
#include "Tools/SampleData/PileLayout.h"

namespace
{
using Clock = std::chrono::steady_clock;
using orvan::sample::kPileBoxSize;
using orvan::sample::kPileGroundThickness;

constexpr float kStep = 1.0f / 60.0f;
#ifdef ORVAN_SHORT_MEASURING_RUNS
// Half a simulated second instead of ten. The per-step times divide by kSteps and so keep their
// meaning, but a pile that needs more than 30 steps to fall asleep reports 0.
constexpr int kSteps = 30;
#else
constexpr int kSteps = 600;
#endif
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// What the stage's colliders get from the default physics material.
constexpr float kFriction = 0.4f;
// A box of 0.5 by 0.5 gets a mass of 0.25.
constexpr float kDensity = 1.0f;

// Steps are numbered from 1, which leaves 0 free in allAsleepStep to mean that the whole pile was
// never asleep at once.
struct PileRun
{
    double seconds = 0.0;
    int allAsleepStep = 0;
    int asleepAtEnd = 0;
    int contactsAtEnd = 0;
    int touchingAtEnd = 0;
    float highestAtEnd = 0.0f;
};

// Builds the pile in any world with Box2D's body and fixture shape (the project's world keeps them), steps it and
// watches its sleep.
template<class WorldT, class BodyT, class BodyDefT, class FixtureDefT, class Create, class Attach>
PileRun StepPile(WorldT& world, int count, BodyDefT staticDef, BodyDefT dynamicDef, Create create, Attach attach)
{
    const float groundWidth = orvan::sample::PileGroundWidth(count);
    b2PolygonShape ground;
    // SetAsBox takes half extents, hence the factor 0.5 here and for the boxes.
    ground.SetAsBox(0.5f * groundWidth, 0.5f * kPileGroundThickness);
    // Sinking the centre by half the thickness puts the top of the ground at y = 0.
    staticDef.position.Set(0.0f, -0.5f * kPileGroundThickness);
    FixtureDefT groundFixture;
    groundFixture.shape = &ground;
    groundFixture.friction = kFriction;
    attach(create(staticDef), groundFixture);

    b2PolygonShape box;
    box.SetAsBox(0.5f * kPileBoxSize, 0.5f * kPileBoxSize);
    std::vector<BodyT*> boxes;
    for (int i = 0; i < count; ++i)
    {
        const orvan::sample::PileSpot spot = orvan::sample::PileBoxSpot(i, count);
        // The definition is this function's own copy, moved to a new spot for each box. Bodies are
        // made in index order in both worlds.
        dynamicDef.position.Set(spot.x, spot.y);
        FixtureDefT fixture;
        fixture.shape = &box;
        fixture.density = kDensity;
        fixture.friction = kFriction;
        BodyT* body = create(dynamicDef);
        attach(body, fixture);
        boxes.push_back(body);
    }
    PileRun run;
    double seconds = 0.0;
    for (int step = 1; step <= kSteps; ++step)
    {
        // The clock covers the step alone; building the pile and scanning for sleep stay out of
        // the measured time.
        const Clock::time_point start = Clock::now();
        world.Step(kStep, kVelocityIterations, kPositionIterations);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Only the first step with the whole pile asleep is kept, and the scan stops from then on.
        // A box woken later does not clear it, so asleepAtEnd can still be below the box count.
        if (run.allAsleepStep == 0)
        {
            bool asleep = true;
            for (BodyT* body : boxes)
                asleep = asleep && !body->IsAwake();
            if (asleep)
                run.allAsleepStep = step;
        }
    }
    for (BodyT* body : boxes)
        run.asleepAtEnd += body->IsAwake() ? 0 : 1;
    run.seconds = seconds;
    run.contactsAtEnd = world.GetContactCount();
    // A contact exists as soon as the bounding boxes of two fixtures overlap, so the list also
    // holds pairs that do not touch. Touching ones are counted apart and cannot exceed the total.
    for (auto* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        run.touchingAtEnd += contact->IsTouching() ? 1 : 0;
    // This is the height of a body's centre, not of its top edge: a box lying flat on the ground
    // gives 0.25. The search starts from 0, so a lower pile would still report 0.
    for (BodyT* body : boxes)
        run.highestAtEnd = std::max(run.highestAtEnd, body->GetPosition().y);
    return run;
}

// The jobs flag turns on multithreading and consistency sorting together, and the options are set
// before the first body exists.
PileRun StepProjectPile(int count, bool jobs = false)
{
    using namespace orvan::physics2d;
    auto world = std::make_unique<World>(b2Vec2(0.0f, -9.81f));
    world->SetAllowSleeping(true);
    PhysicsJobOptions2D options;
    options.useMultithreading = jobs;
    options.useConsistencySorting = jobs;
    world->SetJobOptions(options);
    BodyDef staticDef;
    staticDef.type = kStaticBody;
    BodyDef dynamicDef;
    dynamicDef.type = kDynamicBody;
    // The body type appears in no parameter and cannot be deduced, so the types are spelled out.
    return StepPile<World, Body, BodyDef, FixtureDef>(*world, count, staticDef, dynamicDef,
        [&](const BodyDef& def) { return world->CreateBody(def); },
        [&](Body* body, const FixtureDef& def) {
            world->CreateFixture(body, def);
            // The mass is computed here in a call of its own, whereas b2Body::CreateFixture does
            // this itself for a fixture with density.
            body->ResetMassData();
        });
}

// Gravity, sleeping and body types match StepProjectPile, so that the ratio compares the worlds
// and not their settings.
PileRun StepBox2DPile(int count)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    world->SetAllowSleeping(true);
    b2BodyDef staticDef;
    staticDef.type = b2_staticBody;
    b2BodyDef dynamicDef;
    dynamicDef.type = b2_dynamicBody;
    return StepPile<b2World, b2Body, b2BodyDef, b2FixtureDef>(*world, count, staticDef, dynamicDef,
        [&](const b2BodyDef& def) { return world->CreateBody(&def); },
        [](b2Body* body, const b2FixtureDef& def) { body->CreateFixture(&def); });
}

void BM_PileStepAgainstBox2DWorld(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double project = 0.0, box2d = 0.0;
    PileRun projectRun, box2dRun;
    for (auto _ : state)
    {
        // Each call builds its world and frees it on return, so the two are never alive together.
        projectRun = StepProjectPile(count);
        box2dRun = StepBox2DPile(count);
        // Seconds add up over the iterations, while the other figures reported below are those of
        // the last run.
        project += projectRun.seconds;
        box2d += box2dRun.seconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    // The tiny divisor stands in when no time was measured and avoids a division by zero.
    state.counters["ratio"] = project / (box2d > 0.0 ? box2d : 1e-12);
    // Nanoseconds per step: 1.2 s in one iteration of 600 steps gives 2,000,000.
    state.counters["subject_ns"] = project * 1e9 / (iterations * kSteps);
    state.counters["baseline_ns"] = box2d * 1e9 / (iterations * kSteps);
    state.counters["asleep_step"] = projectRun.allAsleepStep;
    state.counters["box2d_asleep_step"] = box2dRun.allAsleepStep;
    state.counters["asleep_at_end"] = projectRun.asleepAtEnd;
    state.counters["box2d_asleep_at_end"] = box2dRun.asleepAtEnd;
    state.counters["contacts"] = projectRun.contactsAtEnd;
    state.counters["box2d_contacts"] = box2dRun.contactsAtEnd;
    state.counters["touching"] = projectRun.touchingAtEnd;
    state.counters["box2d_touching"] = box2dRun.touchingAtEnd;
    state.counters["top"] = projectRun.highestAtEnd;
    state.counters["box2d_top"] = box2dRun.highestAtEnd;
}
// The library's own time also includes building both piles and scanning them, so the counters are
// the figures to compare.
BENCHMARK(BM_PileStepAgainstBox2DWorld)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JobPileAgainstSequentialStepAndBox2DWorld(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int32_t workers = static_cast<int32_t>(state.range(1));
    // The queue is created before the job system starts. Both are shut down only after the loop,
    // when each world that could have used them is gone.
    CreateJobQueue("Job", "Worker", workers);
    InitializeJobSystem();
    double jobs = 0.0, sequential = 0.0, box2d = 0.0;
    PileRun jobsRun, sequentialRun;
    for (auto _ : state)
    {
        jobsRun = StepProjectPile(count, true);
        sequentialRun = StepProjectPile(count, false);
        jobs += jobsRun.seconds;
        sequential += sequentialRun.seconds;
        // Only the time is kept from Box2D here; its contact and sleep figures come from the
        // benchmark above.
        box2d += StepBox2DPile(count).seconds;
    }
    ShutdownJobSystem();
    DestroyJobSystem();
    const double iterations = static_cast<double>(state.iterations());
    // Here the main ratio is jobs against the project's own sequential step, so below 1 means the
    // jobs pay off. The comparison with Box2D has its own counter.
    state.counters["ratio"] = jobs / (sequential > 0.0 ? sequential : 1e-12);
    state.counters["ratio_box2d"] = jobs / (box2d > 0.0 ? box2d : 1e-12);
    state.counters["subject_ns"] = jobs * 1e9 / (iterations * kSteps);
    state.counters["baseline_ns"] = sequential * 1e9 / (iterations * kSteps);
    state.counters["box2d_ns"] = box2d * 1e9 / (iterations * kSteps);
    state.counters["contacts"] = jobsRun.contactsAtEnd;
    // Shown next to the job run's contacts, so a difference between the two ways of stepping is
    // visible.
    state.counters["sequential_contacts"] = sequentialRun.contactsAtEnd;
    state.counters["asleep_at_end"] = jobsRun.asleepAtEnd;
}
// 1000 boxes on 4 workers. Real time is used because CPU time would by default count only the main
// thread and miss the work done on the workers.
BENCHMARK(BM_JobPileAgainstSequentialStepAndBox2DWorld)->Args({1000, 4})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
