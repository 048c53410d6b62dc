// The particle helpers over real particle systems in the player: cohesion in grid and pair mode, link lines
// between near particles, a light per particle, threaded turbulence; and the blit image effects and the delayed
// follower.
#include <gc/gc.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/EffectScripts/BlitImageEffects.h"
#include "Game/EffectScripts/DelayedFollower.h"
#include "Game/EffectScripts/FieldNoise.h"
#include "Game/EffectScripts/ParticleCohesion.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/ParticleLinkLines.h"
#include "Game/EffectScripts/PerParticleLights.h"
#include "Game/EffectScripts/ThreadedTurbulence.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Player/Mechanics/BlitRecorder.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"
#include "Tools/SampleData/SampleShaders.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::LineRenderer;
using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ParticleHelperRunTest : public ParticleScriptTest {
protected:
    static std::vector<Vector3> Velocities(Ref<ParticleSystem> system) {
        Ref<Particles> particles = Read(system);
        std::vector<Vector3> out;
        for (int32_t i = 0; i < particles->Length(); ++i) out.push_back((*particles)[i].m_Velocity);
        return out;
    }
};

// Defaults, one frame of 0.02 s: cell edge 1.6; a particle 0.4 from its cell's centre gets 0.01 - 0.005 x (1 -
// 0.16 / 1.6) = 0.0055 toward it (the divisor is the edge, not its square); a particle alone in its cell nothing.
TEST_F(ParticleHelperRunTest, CohesionPullsTowardTheCellCentreByTheCellEdge) {
    Ref<ParticleSystem> system = MakeSystem("Cohesive");
    EmitAt(system, Vector3{0.4f, 0.0f, 0.0f});
    EmitAt(system, Vector3{-0.4f, 0.0f, 0.0f});
    EmitAt(system, Vector3{3.2f, 3.2f, 3.2f});
    EmitAt(system, Vector3{30.0f, 0.0f, 0.0f});
    Ref<Game::ParticleCohesion> cohesion = system->get_gameObject()->AddComponent<Game::ParticleCohesion>();
    EXPECT_EQ(cohesion->neighbourRadius, 0.5f);
    EXPECT_EQ(cohesion->attraction, 0.5f);
    EXPECT_EQ(cohesion->separation, 0.25f);
    EXPECT_TRUE(cohesion->useGrid);
    EXPECT_TRUE(cohesion->targetCellCentre);
    EXPECT_EQ(cohesion->gridSize, 8.0f);
    EXPECT_EQ(cohesion->gridResolution, 5);
    // Not visible and not told to work hidden: no pass, and the timer stands still.
    Frame(0.02);
    EXPECT_EQ(Velocities(system)[0], (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(cohesion->timer, 0.0f);

    cohesion->updateWhenHidden = true;
    Frame(0.02);
    const std::vector<Vector3> v = Velocities(system);
    EXPECT_NEAR(v[0].x, -0.0055f, 1e-6f);
    EXPECT_NEAR(v[1].x, 0.0055f, 1e-6f);
    EXPECT_EQ(v[2], (Vector3{0.0f, 0.0f, 0.0f})) << "alone in its cell";
    EXPECT_EQ(v[3], (Vector3{0.0f, 0.0f, 0.0f})) << "outside the grid";
    // Cell (i, j, k) is entry (i n + j) n + k.
    struct CellCase { int i, j, k; Vector3 centre; };
    for (const CellCase& c : {CellCase{0, 0, 0, {-3.2f, -3.2f, -3.2f}}, CellCase{4, 0, 2, {3.2f, -3.2f, 0.0f}},
                              CellCase{2, 2, 2, {0.0f, 0.0f, 0.0f}}, CellCase{1, 3, 4, {-1.6f, 1.6f, 3.2f}}}) {
        const Vector3 centre = (*cohesion->cells)[(c.i * 5 + c.j) * 5 + c.k].bounds.get_center();
        EXPECT_NEAR((centre - c.centre).get_length(), 0.0f, 1e-5f) << c.i << c.j << c.k;
        EXPECT_EQ((*cohesion->cells)[(c.i * 5 + c.j) * 5 + c.k].count, 0) << "emptied after the pass";
    }

    // Every half second, with the time accumulated: 0.6 x 0.5 - 0.6 x 0.25 x (1 - d2 / 1.6) more, d the distance
    // the particle has drifted to by then.
    cohesion->interval = 0.5f;
    const float before = Velocities(system)[1].x;
    Frame(0.2);
    Frame(0.2);
    EXPECT_EQ(Velocities(system)[1].x, before);
    const float d = (*Read(system))[1].m_Position.x;
    Frame(0.2);
    EXPECT_NEAR(Velocities(system)[1].x - before, 0.6f * 0.5f - 0.6f * 0.25f * (1.0f - d * d / 1.6f), 1e-6f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ParticleHelperRunTest, CohesionInPairModeAndDegenerateSettingsStayFinite) {
    Ref<ParticleSystem> system = MakeSystem("Pairs");
    EmitAt(system, Vector3{0.0f, 0.0f, 0.0f});
    EmitAt(system, Vector3{5.0f, 0.0f, 0.0f});
    Ref<Game::ParticleCohesion> cohesion = system->get_gameObject()->AddComponent<Game::ParticleCohesion>();
    cohesion->updateWhenHidden = true;
    cohesion->useGrid = false;
    Frame(0.02);
    EXPECT_EQ(Velocities(system)[0], (Vector3{0.0f, 0.0f, 0.0f})) << "farther apart than the radius";
    // Two particles 0.4 apart: each target is their midpoint, 0.2 away: 0.01 - 0.005 x (1 - 0.04 / 0.25).
    EmitAt(system, Vector3{0.4f, 0.0f, 0.0f});
    Frame(0.02);
    EXPECT_NEAR(Velocities(system)[0].x, 0.01f - 0.005f * (1.0f - 0.04f / 0.25f), 1e-6f);

    // Radius 0 with coincident particles, and a grid of resolution 0 or size 0: nothing becomes NaN.
    EmitAt(system, Vector3{5.0f, 0.0f, 0.0f});
    struct Degenerate { bool grid; float radius; int32_t resolution; float size; };
    for (const Degenerate& d : {Degenerate{false, 0.0f, 5, 8.0f}, Degenerate{true, 0.5f, 0, 8.0f}, Degenerate{true, 0.5f, 5, 0.0f},
                                Degenerate{true, 0.5f, -2, 8.0f}}) {
        cohesion->useGrid = d.grid;
        cohesion->neighbourRadius = d.radius;
        cohesion->gridResolution = d.resolution;
        cohesion->gridSize = d.size;
        cohesion->cells = nullptr;
        Frame(0.02);
        for (const Vector3& v : Velocities(system)) EXPECT_TRUE(Finite(v)) << d.grid << " " << d.radius << " " << d.resolution;
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

class LinkLinesTest : public ParticleHelperRunTest {
protected:
    void SetUp() override {
        ParticleHelperRunTest::SetUp();
        system = MakeSystem("Linked");
        EmitAt(system, Vector3{0.0f, 0.0f, 0.0f}, 1.0f, {255, 0, 0, 128});
        EmitAt(system, Vector3{0.5f, 0.0f, 0.0f}, 0.5f, {0, 255, 0, 255});
        EmitAt(system, Vector3{0.0f, 0.5f, 0.0f}, 1.0f, {0, 0, 255, 255});
        Ref<GameObject> template_ = Make("LineTemplate");
        prototype = template_->AddComponent<LineRenderer>();
        prototype->set_positionCount(2);
        prototype->set_startWidth(0.1f);
        prototype->set_endWidth(0.3f);
        prototype->set_startColor(Color{1.0f, 1.0f, 1.0f, 0.5f});
        prototype->set_endColor(Color{1.0f, 1.0f, 1.0f, 0.25f});
        links = system->get_gameObject()->AddComponent<Game::ParticleLinkLines>();
        links->linePrototype = prototype;
        links->updateWhenHidden = true;
    }
    // The lines in use this pass, as pairs of the particle positions they join.
    std::vector<std::pair<Vector3, Vector3>> Drawn() {
        std::vector<std::pair<Vector3, Vector3>> out;
        for (int32_t i = 0; i < links->lines->get_Count(); ++i) {
            Ref<LineRenderer> line = links->lines->get_Item(i);
            if (line->get_enabled()) out.emplace_back(line->GetPosition(0), line->GetPosition(1));
        }
        return out;
    }
    Ref<ParticleSystem> system;
    Ref<LineRenderer> prototype;
    Ref<Game::ParticleLinkLines> links;
};

TEST_F(LinkLinesTest, NearParticlesAreJoinedInPairOrderWithinTheBudget) {
    EXPECT_EQ(links->linkDistance, 1.0f);
    EXPECT_EQ(links->linksPerParticle, 5);
    EXPECT_EQ(links->lineBudget, 100);
    EXPECT_EQ(links->sizeBlend, 0.125f);
    EXPECT_EQ(links->colourBlend, 1.0f);
    EXPECT_EQ(links->alphaBlend, 1.0f);
    const Vector3 p0{0.0f, 0.0f, 0.0f}, p1{0.5f, 0.0f, 0.0f}, p2{0.0f, 0.5f, 0.0f};
    using Lines = std::vector<std::pair<Vector3, Vector3>>;
    struct Case { int32_t perParticle, budget; Lines lines; };
    const Case cases[] = {
        {5, 100, {{p0, p1}, {p0, p2}, {p1, p2}}},
        {1, 100, {{p0, p1}, {p1, p2}}},
        // The third line renderer, left from the first pass, is switched off.
        {5, 2, {{p0, p1}, {p0, p2}}},
        {0, 100, {}},
    };
    for (const Case& c : cases) {
        links->linksPerParticle = c.perParticle;
        links->lineBudget = c.budget;
        Frame();
        EXPECT_EQ(Drawn(), c.lines) << c.perParticle << " " << c.budget;
    }
    // Widths and colours blend the template toward the particles: the start from particle 0, the end from 1.
    links->linksPerParticle = 5;
    links->lineBudget = 100;
    links->alphaBlend = 0.0f;
    Frame();
    Ref<LineRenderer> first = links->lines->get_Item(0);
    EXPECT_FLOAT_EQ(first->get_startWidth(), 0.1f + 0.125f * (1.0f - 0.1f));
    EXPECT_FLOAT_EQ(first->get_endWidth(), 0.3f + 0.125f * (0.5f - 0.3f));
    // Line colours are kept in 8 bits.
    const auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) <= 1.0f / 255 && std::fabs(a.g - b.g) <= 1.0f / 255 && std::fabs(a.b - b.b) <= 1.0f / 255 &&
               std::fabs(a.a - b.a) <= 1.0f / 255;
    };
    EXPECT_TRUE(near(first->get_startColor(), Color{1.0f, 0.0f, 0.0f, 0.5f})) << "alpha stays the template's";
    EXPECT_TRUE(near(first->get_endColor(), Color{0.0f, 1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(first->get_transform()->GetParent(), system->get_transform()) << "cloned under the system's object";

    // A lowered budget destroys the surplus in the next frame, visible or not.
    links->updateWhenHidden = false;
    links->isVisible = false;
    links->lineBudget = 1;
    Frame();
    EXPECT_EQ(links->lines->get_Count(), 1);
    // No particles: every line is switched off.
    links->updateWhenHidden = true;
    links->lineBudget = 100;
    system->Clear();
    Frame();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(LinkLinesTest, LocalLinesArePlacedInWorldAndAnUnknownSpaceChangesNoLine) {
    SetSpace(system, 0);
    system->get_transform()->set_position(Vector3{10.0f, 0.0f, 0.0f});
    links->linksPerParticle = 1;
    Frame();
    ASSERT_FALSE(Drawn().empty());
    EXPECT_EQ(Drawn()[0].first, (Vector3{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Drawn()[0].second, (Vector3{10.5f, 0.0f, 0.0f}));
    const auto kept = Drawn();
    SetSpace(system, 4);
    std::string message;
    try {
        links->LateUpdate();
    } catch (const zorbel::ManagedException& e) {
        message = Describe(e);
    }
    EXPECT_EQ(message, std::string("NotSupportedException: ") + Game::FieldKitText::NotSupportedMessage + "4");
    EXPECT_EQ(Drawn(), kept);
    // Without a template the pass stops with the null-reference error.
    SetSpace(system, 1);
    links->linePrototype = nullptr;
    EXPECT_EQ(Raised([&] { links->LateUpdate(); }), "NullReferenceException");
}

TEST_F(ParticleHelperRunTest, EveryParticleCarriesALightRebuiltWhenTheCountChanges) {
    Ref<ParticleSystem> system = MakeSystem("Lit", 0);
    system->get_transform()->set_position(Vector3{0.0f, 2.0f, 0.0f});
    for (int i = 0; i < 3; ++i) EmitAt(system, Vector3{static_cast<float>(i), 0.0f, 0.0f}, 0.5f, {0, 0, 255, 255});
    Ref<Game::PerParticleLights> lit = system->get_gameObject()->AddComponent<Game::PerParticleLights>();
    EXPECT_EQ(lit->rangeScale, 2.0f);
    EXPECT_EQ(lit->intensity, 8.0f);
    Frame();
    ASSERT_EQ(lit->lights->get_Count(), 3);
    Ref<Managed::OrvanEngine::Light> firstOfThree = lit->lights->get_Item(0);
    for (int32_t i = 0; i < 3; ++i) {
        Ref<Managed::OrvanEngine::Light> light = lit->lights->get_Item(i);
        EXPECT_EQ(light->get_gameObject()->get_name()->ToUtf8(), Game::ParticleLightText::LightName + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(light->get_intensity(), 8.0f);
        EXPECT_EQ(light->get_color(), (Color{0.0f, 0.0f, 1.0f, 1.0f}));
        // Local space: through the system's transform.
        EXPECT_EQ(light->get_transform()->get_position(), (Vector3{static_cast<float>(i), 2.0f, 0.0f}));
    }
    // The same count: the same lights, updated in place; blend 0 gives the base colour.
    lit->colourBlend = 0.0f;
    Frame();
    EXPECT_EQ(lit->lights->get_Item(0), firstOfThree);
    EXPECT_EQ(firstOfThree->get_color(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    // 3 to 4: all made again, named 1 to 4.
    EmitAt(system, Vector3{5.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_EQ(lit->lights->get_Count(), 4);
    EXPECT_FALSE(firstOfThree) << "destroyed at the end of the frame";
    EXPECT_EQ(lit->lights->get_Item(3)->get_gameObject()->get_name()->ToUtf8(), Game::ParticleLightText::LightName + std::string("4"));
    system->Clear();
    Frame();
    EXPECT_EQ(lit->lights->get_Count(), 0);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Speed 0: the three samples are taken at the particle itself, so each change lies along (1, 1, 1), by the noise
// there times the strength and the frame time of the capture.
TEST_F(ParticleHelperRunTest, TurbulenceChangesVelocitiesOnItsWorkerAndWritesThemBack) {
    Ref<ParticleSystem> system = MakeSystem("Turbulent");
    const Vector3 at{0.3f, 0.55f, -0.2f};
    EmitAt(system, at);
    Ref<Game::ThreadedTurbulence> turbulence = system->get_gameObject()->AddComponent<Game::ThreadedTurbulence>();
    turbulence->speed = 0.0f;
    EXPECT_EQ(turbulence->strength, 1.0f);
    Vector3 v{0.0f, 0.0f, 0.0f};
    int frames = 0;
    // Which frame writes the batch back depends on when the worker runs; frames pass in no time here.
    while (v == Vector3{0.0f, 0.0f, 0.0f} && frames < 100000) {
        Frame();
        ++frames;
        v = Velocities(system)[0];
    }
    const float expected = Game::FieldNoise::Perlin(at.x, at.y, at.z) * (1.0f / 60.0f);
    ASSERT_NE(expected, 0.0f);
    EXPECT_NEAR(v.x, expected, 1e-6f);
    EXPECT_EQ(v.x, v.y);
    EXPECT_EQ(v.y, v.z);
    // Off: the worker has ended before the switch-off returns; on again, it goes on.
    turbulence->set_enabled(false);
    EXPECT_EQ(turbulence->worker->get_ThreadState(), Managed::System::Threading::ThreadState::Stopped);
    turbulence->set_enabled(true);
    // An empty system is captured, processed and written back like any other.
    system->Clear();
    frames = 0;
    while (!(turbulence->applied && turbulence->particles->Length() == 0) && frames < 100000) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(turbulence->applied);
    EXPECT_EQ(turbulence->particles->Length(), 0);
    EXPECT_EQ(system->get_particleCount(), 0);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ParticleHelperRunTest, BlitEffectsCopyThroughTheirMaterialAndTheFollowerWaitsItsDelay) {
    Ref<GameObject> holder = Make("Blitter");
    Ref<Game::ShaderImageEffect> effect = holder->AddComponent<Game::ShaderImageEffect>();
    EXPECT_EQ(effect->firstParameter, 0.5f);
    EXPECT_EQ(effect->secondParameter, 0.2f);
    Frame();
    effect->set_shader(Managed::OrvanEngine::Shader::Find(Managed::System::String::FromUtf8(orvan::sample::kSpriteShaderName)));
    RecordedBlits().clear();
    effect->OnRenderImage(nullptr, nullptr);
    ASSERT_EQ(RecordedBlits().size(), 1u);
    Ref<Managed::OrvanEngine::Material> material = effect->material;
    ASSERT_TRUE(material);
    EXPECT_EQ(RecordedBlits()[0].material, material.Object());
    EXPECT_EQ(RecordedBlits()[0].pass, -1) << "every pass";
    auto* native = static_cast<::Material*>(GetCachedPtr(material.Object()));
    EXPECT_EQ(static_cast<::Object*>(native)->GetHideFlags(), 61u);
    FastPropertyName first, second;
    InitFastPropertyName(first, Game::BlitEffectText::FirstParameter);
    InitFastPropertyName(second, Game::BlitEffectText::SecondParameter);
    EXPECT_EQ(native->GetFloat(first), 0.5f);
    EXPECT_EQ(native->GetFloat(second), 0.2f);
    effect->OnRenderImage(nullptr, nullptr);
    EXPECT_EQ(effect->material, material) << "made once";
    // Released when switched off; the next copy makes a new one.
    effect->set_enabled(false);
    EXPECT_FALSE(material);
    effect->set_enabled(true);
    effect->OnRenderImage(nullptr, nullptr);
    EXPECT_TRUE(effect->material);

    Ref<GameObject> target = Make("Mover", 10.0f, 0.0f);
    Ref<GameObject> trailing = Make("Follower");
    Ref<Game::DelayedFollower> follower = trailing->AddComponent<Game::DelayedFollower>();
    EXPECT_EQ(follower->followSpeed, 0.5f);
    follower->target = target->get_transform();
    follower->delay = 0.5f;
    Frames(20);
    EXPECT_EQ(trailing->get_transform()->get_position(), (Vector3{0.0f, 0.0f, 0.0f})) << "waiting";
    Frames(20);
    const float x = trailing->get_transform()->get_position().x;
    EXPECT_GT(x, 0.0f);
    Frame();
    EXPECT_NEAR(trailing->get_transform()->get_position().x, x + (10.0f - x) * (0.5f / 60.0f), 1e-4f);
    // A step of a whole frame's time or more lands on the target.
    follower->followSpeed = 120.0f;
    Frame();
    EXPECT_EQ(trailing->get_transform()->get_position(), (Vector3{10.0f, 0.0f, 0.0f}));

    // Start-only scheduling: a later enable schedules nothing; with startOnEnable every enable does.
    Ref<Game::DelayedFollower> once = Make("Once")->AddComponent<Game::DelayedFollower>();
    once->target = target->get_transform();
    once->delay = 100.0f;
    Frame();
    once->set_enabled(false);
    once->set_enabled(true);
    once->delay = 0.0f;
    Frames(3);
    EXPECT_FALSE(once->following);
    Ref<Game::DelayedFollower> each = Make("Each")->AddComponent<Game::DelayedFollower>();
    each->target = target->get_transform();
    each->startOnEnable = true;
    Frames(2);
    EXPECT_FALSE(each->following) << "the enable came before the flag";
    each->set_enabled(false);
    each->set_enabled(true);
    Frames(2);
    EXPECT_TRUE(each->following);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Once their buffers are made, the field pass, cohesion and the link lines allocate no managed memory pass after
// pass while the counts stay.
TEST_F(ParticleHelperRunTest, TheScriptPassesAllocateNothingOnceWarm) {
    Ref<ParticleSystem> system = MakeSystem("Steady");
    for (int i = 0; i < 50; ++i) EmitAt(system, Vector3{0.1f * static_cast<float>(i % 7), 0.1f * static_cast<float>(i / 7), 0.0f});
    Ref<Game::AttractorField> field = system->get_gameObject()->AddComponent<Game::AttractorField>();
    field->ignoreVisibility = true;
    Ref<Game::VortexField> vortex = system->get_gameObject()->AddComponent<Game::VortexField>();
    vortex->ignoreVisibility = true;
    Ref<Game::NoiseField> noise = system->get_gameObject()->AddComponent<Game::NoiseField>();
    noise->ignoreVisibility = true;
    Ref<Game::ParticleCohesion> cohesion = system->get_gameObject()->AddComponent<Game::ParticleCohesion>();
    cohesion->updateWhenHidden = true;
    Ref<Game::ParticleLinkLines> links = system->get_gameObject()->AddComponent<Game::ParticleLinkLines>();
    Ref<LineRenderer> prototype = Make("SteadyLine")->AddComponent<LineRenderer>();
    prototype->set_positionCount(2);
    links->linePrototype = prototype;
    links->updateWhenHidden = true;
    links->lineBudget = 20;
    Frame();
    const auto passes = [&] {
        field->ApplyForces();
        vortex->ApplyForces();
        noise->ApplyForces();
        cohesion->Update();
        links->LateUpdate();
    };
    passes();
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 100; ++i) passes();
    EXPECT_EQ(GC_get_total_bytes() - before, 0u);
    EXPECT_EQ(links->lines->get_Count(), 20);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
