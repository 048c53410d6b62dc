// The particle force fields over real particle systems in the player: the base pass in world, local and custom
// space under the three scaling modes, the choice of systems and its per-system caches, and the attractor, noise
// and vortex forces.
#include <cmath>
#include <string>

#include "Game/EffectScripts/ParticleFields.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class ParticleFieldRunTest : public ParticleScriptTest {
protected:
    // An attractor far from its particles pulls with a unit vector: the velocity change is that vector times the
    // strength and the frame time.
    template <class Field>
    Ref<Field> MakeField(const char* name, Vector3 at) {
        Ref<GameObject> go = Make(name, at.x, at.y);
        go->get_transform()->set_position(at);
        Ref<Field> field = go->AddComponent<Field>();
        field->ignoreVisibility = true;
        return field;
    }
};

TEST_F(ParticleFieldRunTest, TheBaseStartsWithItsDefaultsAndTheTwinKitsAreSeparateClasses) {
    Ref<Game::AttractorField> a = MakeField<Game::AttractorField>("A", Vector3{0, 0, 0});
    Ref<Game::AttractorFieldB> b = MakeField<Game::AttractorFieldB>("B", Vector3{0, 0, 0});
    EXPECT_TRUE(std::isinf(a->radius));
    EXPECT_EQ(a->strength, 5.0f);
    EXPECT_EQ(a->offset, (Vector3{0, 0, 0}));
    EXPECT_EQ(a->falloff->Evaluate(0.0f), 1.0f);
    EXPECT_EQ(a->falloff->Evaluate(0.5f), 1.0f);
    EXPECT_EQ(a->falloff->Evaluate(1.0f), 1.0f);
    EXPECT_EQ(a->fadeRadius, 1.0f);
    EXPECT_EQ(a->deadRadius, 0.5f);
    EXPECT_EQ(b->strength, 5.0f);
    Ref<Game::NoiseField> noise = MakeField<Game::NoiseField>("N", Vector3{0, 0, 0});
    EXPECT_EQ(noise->scrollSpeed, 1.0f);
    EXPECT_EQ(noise->noiseType, 1);
    EXPECT_EQ(noise->lacunarity, 2.0f);
    EXPECT_EQ(noise->persistence, 0.5f);

    EXPECT_NE(&Game::ParticleFieldBase::StaticClass(), &Game::ParticleFieldBaseB::StaticClass());
    EXPECT_STREQ(Game::AttractorFieldB::StaticClass().name, "AttractorFieldB");
    const auto holds = [](auto found, zorbel::Object* object) {
        for (int32_t i = 0; i < found->Length(); ++i)
            if ((*found)[i].Object() == object) return true;
        return false;
    };
    auto plain = Managed::OrvanEngine::Object::FindObjectsOfType<Game::ParticleFieldBase>();
    EXPECT_TRUE(holds(plain, a.Object()));
    EXPECT_TRUE(holds(plain, noise.Object()));
    EXPECT_FALSE(holds(plain, b.Object())) << "a twin is no field of the other kit";
    auto twins = Managed::OrvanEngine::Object::FindObjectsOfType<Game::ParticleFieldBaseB>();
    EXPECT_TRUE(holds(twins, b.Object()));
    EXPECT_FALSE(holds(twins, a.Object()));
}

// Scale 1 and the default radii: zero inside 0.5, fading over 0.5 .. 1 by the squared distance, unit outside.
TEST_F(ParticleFieldRunTest, TheAttractorFadesByTheSquaredDistanceInsideItsThresholds) {
    Ref<ParticleSystem> system = MakeSystem("Attracted");
    const float xs[] = {0.4f, 0.9f, 0.999f, 1.001f, 0.0f};
    for (float x : xs) EmitAt(system, Vector3{x, 0.0f, 0.0f});
    Ref<Game::AttractorField> field = MakeField<Game::AttractorField>("Attractor", Vector3{0, 0, 0});
    Frame();
    field->strength = 60.0f;
    const Ref<Particles> before = Read(system);
    field->ApplyForces();
    const Ref<Particles> after = Read(system);
    ASSERT_EQ(after->Length(), 5);
    const float step = field->strength * Time::get_deltaTime();
    const float pulls[] = {0.0f, 0.19f, 0.002f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        const Vector3 change = (*after)[i].m_Velocity - (*before)[i].m_Velocity;
        ExpectNear(change, Vector3{-pulls[i] * step, 0.0f, 0.0f}, 2e-4f, "x " + std::to_string(xs[i]));
    }

    // Lossy scale 2: the thresholds are the squared radii times 2, not the squares of the scaled radii.
    field->get_transform()->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    field->ApplyForces();
    EXPECT_FLOAT_EQ(field->fadeThreshold, 2.0f);
    EXPECT_FLOAT_EQ(field->deadThreshold, 0.5f);
    EXPECT_TRUE(std::isinf(field->GetScaledRadius()));
    field->radius = 3.0f;
    EXPECT_FLOAT_EQ(field->GetScaledRadius(), 6.0f);
}

// One particle stored at (1, 0, 0), an attractor far up the y axis. The system (or its custom space) sits at the
// origin, turned 90 degrees about z, local scale 2 under a parent of scale 3: lossy scale 6.
TEST_F(ParticleFieldRunTest, TheForcePassPlacesAndConvertsBySpaceAndScalingMode) {
    Ref<GameObject> parent = Make("Scaled");
    parent->get_transform()->set_localScale(Vector3{3.0f, 3.0f, 3.0f});
    Ref<GameObject> custom = Make("CustomSpace");
    custom->get_transform()->SetParent(parent->get_transform(), false);
    custom->get_transform()->set_rotation(Quaternion::FromEulerDegrees(0.0f, 0.0f, 90.0f));
    custom->get_transform()->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    Ref<ParticleSystem> system = MakeSystem("Placed");
    EmitAt(system, Vector3{1.0f, 0.0f, 0.0f});
    Ref<Game::AttractorField> field = MakeField<Game::AttractorField>("Far", Vector3{0.0f, 100.0f, 0.0f});
    Frame();
    field->strength = 1.0f / Time::get_deltaTime();

    struct Case { int32_t space, mode; bool custom; Vector3 change; };
    const float toCentre = 1.0f / std::sqrt(1.0f + 100.0f * 100.0f);
    const Case cases[] = {
        // World: the stored position as it is, the force as it is.
        {1, 0, false, Vector3{-toCentre, 100.0f * toCentre, 0.0f}},
        // Shape: rotation only, both ways. Local: also the local scale (1/2 back). Hierarchy: the whole transform
        // (lossy scale 6).
        {0, 2, false, Vector3{1.0f, 0.0f, 0.0f}},
        {0, 1, false, Vector3{0.5f, 0.0f, 0.0f}},
        {0, 0, false, Vector3{1.0f / 6.0f, 0.0f, 0.0f}},
        {2, 2, true, Vector3{1.0f, 0.0f, 0.0f}},
        {2, 1, true, Vector3{0.5f, 0.0f, 0.0f}},
        {2, 0, true, Vector3{1.0f / 6.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // In local space the system's own transform is the placed one; in custom space it stands apart, unturned.
        Ref<Managed::OrvanEngine::Transform> t = system->get_transform();
        t->SetParent(c.custom ? nullptr : parent->get_transform(), false);
        t->set_localPosition(c.custom ? Vector3{50.0f, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, 0.0f});
        t->set_localRotation(c.custom ? Quaternion::get_identity() : Quaternion::FromEulerDegrees(0.0f, 0.0f, 90.0f));
        t->set_localScale(c.custom ? Vector3{1.0f, 1.0f, 1.0f} : Vector3{2.0f, 2.0f, 2.0f});
        SetSpace(system, c.space, c.mode, c.custom ? custom->get_transform()->GetInstanceID() : 0);
        const Vector3 before = (*Read(system))[0].m_Velocity;
        field->ApplyForces();
        const Ref<Particles> after = Read(system);
        ASSERT_EQ(after->Length(), 1);
        ExpectNear((*after)[0].m_Velocity - before, c.change, 2e-4f,
                   "space " + std::to_string(c.space) + " mode " + std::to_string(c.mode));
        EXPECT_EQ((*after)[0].m_Position, (Vector3{1.0f, 0.0f, 0.0f})) << "positions are not written";
    }

    // A space or mode outside 0..2: the error names the value and the system's particles are not written back.
    struct Bad { int32_t space, mode, value; };
    for (const Bad& bad : {Bad{3, 1, 3}, Bad{0, 5, 5}, Bad{2, -1, -1}}) {
        SetSpace(system, bad.space, bad.mode, custom->get_transform()->GetInstanceID());
        const Vector3 before = (*Read(system))[0].m_Velocity;
        std::string message;
        try {
            field->ApplyForces();
        } catch (const zorbel::ManagedException& e) {
            message = Describe(e);
        }
        EXPECT_EQ(message, std::string("NotSupportedException: ") + Game::FieldKitText::NotSupportedMessage +
                               std::to_string(bad.value));
        EXPECT_EQ((*Read(system))[0].m_Velocity, before);
    }
    // A custom space without a transform: the null-reference error.
    SetSpace(system, 2, 1, 0);
    EXPECT_EQ(Raised([&] { field->ApplyForces(); }), "NullReferenceException");
}

// Listed systems replace the active list in place; the own system comes next; else every system in the scene.
// When the list keeps its length but changes order, each entry's caches follow its system.
TEST_F(ParticleFieldRunTest, TheFieldPushesItsChosenSystemsAndKeepsEachCacheWithItsSystem) {
    Ref<ParticleSystem> small = MakeSystem("Small", 1, 1, 2);
    Ref<ParticleSystem> large = MakeSystem("Large", 1, 1, 40);
    for (int i = 0; i < 2; ++i) EmitAt(small, Vector3{0.0f, 10.0f + i, 0.0f});
    for (int i = 0; i < 30; ++i) EmitAt(large, Vector3{0.0f, -10.0f - i, 0.0f});
    Ref<Game::AttractorField> field = MakeField<Game::AttractorField>("Chooser", Vector3{0, 0, 0});
    Frame();
    field->systems = zorbel::New<Game::ParticleFieldBase::SystemList>();
    field->AddParticleSystem(small);
    field->AddParticleSystem(large);
    field->ApplyForces();
    EXPECT_EQ(field->systemCount, 2);
    Ref<Game::ParticleFieldBase::SystemList> active = field->activeSystems;
    EXPECT_LT((*Read(small))[0].m_Velocity.y, 0.0f) << "pulled down to the centre";
    EXPECT_GT((*Read(large))[0].m_Velocity.y, 0.0f);

    // The same two the other way round: no particle of the larger system is lost to the smaller one's buffer.
    field->systems->Clear();
    field->AddParticleSystem(large);
    field->AddParticleSystem(small);
    for (int frame = 0; frame < 3; ++frame) field->ApplyForces();
    EXPECT_EQ(field->activeSystems, active) << "overwritten in place";
    EXPECT_EQ(large->get_particleCount(), 30);
    EXPECT_EQ(small->get_particleCount(), 2);
    EXPECT_TRUE(field->RemoveParticleSystem(small));
    EXPECT_FALSE(field->RemoveParticleSystem(small));

    // No list and no system of its own: every system in the scene.
    field->systems->Clear();
    const Vector3 before = (*Read(small))[0].m_Velocity;
    field->ApplyForces();
    EXPECT_GE(field->systemCount, 2);
    EXPECT_LT((*Read(small))[0].m_Velocity.y, before.y);
    // A system of its own wins over the scene.
    Ref<ParticleSystem> own = field->get_gameObject()->AddComponent<ParticleSystem>();
    field->Start();
    field->ApplyForces();
    EXPECT_EQ(field->systemCount, 1);
    EXPECT_EQ(field->activeSystems->get_Item(0), own);

    // Radius 0: nothing in reach, the particles read and written back unchanged.
    field->ownSystem = nullptr;
    field->systems->Add(large);
    field->radius = 0.0f;
    const Ref<Particles> kept = Read(large);
    field->ApplyForces();
    EXPECT_EQ((*Read(large))[5].m_Velocity, (*kept)[5].m_Velocity);
    EXPECT_EQ(large->get_particleCount(), 30);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ParticleFieldRunTest, TheNoiseFieldSamplesItsKindAtTheParticlePlusItsOffsets) {
    Ref<Game::NoiseField> field = MakeField<Game::NoiseField>("Noise", Vector3{0, 0, 0});
    Ref<Game::NoiseField> other = MakeField<Game::NoiseField>("Noise2", Vector3{0, 0, 0});
    Frame();
    for (float v : {field->randomOffset.x, field->randomOffset.y, field->randomOffset.z}) {
        EXPECT_GE(v, -32.0f);
        EXPECT_LE(v, 32.0f);
    }
    EXPECT_NE(field->randomOffset, other->randomOffset) << "each start draws its own";
    EXPECT_EQ(field->recordedTime, Time::get_time());
    field->ApplyForces();
    const float t = field->recordedTime * field->scrollSpeed;
    ExpectNear(field->noiseOffset, field->randomOffset + Vector3{t, t, t}, 1e-4f, "offsets");

    field->noiseOffset = Vector3{0.5f, -1.25f, 3.0f};
    field->frequency = 1.5f;
    field->particlePosition = Vector3{0.3f, 0.7f, -0.2f};
    const Vector3 p = field->particlePosition;
    const float f = field->frequency;
    const auto at = [&](float o) { return Vector3{p.x + o, p.y + o, p.z + o}; };
    const Vector3 a = at(0.5f), b = at(-1.25f), c = at(3.0f);
    using Game::FieldNoise;
    field->noiseType = 1;
    const Vector3 perlin = field->GetForce();
    ExpectNear(perlin, Vector3{FieldNoise::Perlin(a.x * f, a.y * f, a.z * f), FieldNoise::Perlin(b.x * f, b.y * f, b.z * f),
                               FieldNoise::Perlin(c.x * f, c.y * f, c.z * f)}, 0.0f, "kind 1");
    for (int32_t kind : {-1, 5, 7}) {
        field->noiseType = kind;
        EXPECT_EQ(field->GetForce(), perlin) << kind;
    }
    field->noiseType = 2;
    ExpectNear(field->GetForce(), Vector3{FieldNoise::Simplex(a.x * f, a.y * f, a.z * f), FieldNoise::Simplex(b.x * f, b.y * f, b.z * f),
                                          FieldNoise::Simplex(c.x * f, c.y * f, c.z * f)}, 0.0f, "kind 2");
    field->noiseType = 3;
    field->octaves = 2;
    EXPECT_EQ(field->GetForce().y, FieldNoise::FractalPerlin(2, b.x, b.y, b.z, f, 2.0f, 0.5f));
    field->noiseType = 4;
    EXPECT_EQ(field->GetForce().z, FieldNoise::FractalSimplex(2, c.x, c.y, c.z, f, 2.0f, 0.5f));
    // Kind 0, the engine's 2D noise mapped to -1..1: the third component reads the x coordinates alone.
    field->noiseType = 0;
    const Vector3 flat = field->GetForce();
    EXPECT_FLOAT_EQ(flat.x, -1.0f + 2.0f * Managed::OrvanEngine::Mathf::Clamp01(Managed::OrvanEngine::Mathf::PerlinNoise(a.x * f, b.y * f)));
    field->particlePosition = Vector3{0.3f, 5.0f, 9.0f};
    EXPECT_EQ(field->GetForce().z, flat.z);
    EXPECT_NE(field->GetForce().x, flat.x);
}

TEST_F(ParticleFieldRunTest, TheVortexTurnsAboutItsRotatedUpAxis) {
    Ref<ParticleSystem> system = MakeSystem("Swirled");
    EmitAt(system, Vector3{1.0f, 0.0f, 0.0f});
    EmitAt(system, Vector3{0.0f, 0.0f, 0.0f});
    Ref<Game::VortexField> field = MakeField<Game::VortexField>("Vortex", Vector3{0, 0, 0});
    Frame();
    field->strength = 1.0f / Time::get_deltaTime();
    const Ref<Particles> before = Read(system);
    field->ApplyForces();
    EXPECT_EQ(field->axis, (Vector3{0.0f, 1.0f, 0.0f}));
    Ref<Particles> after = Read(system);
    ExpectNear((*after)[0].m_Velocity - (*before)[0].m_Velocity, Vector3{0.0f, 0.0f, 1.0f}, 1e-4f, "one along +x");
    EXPECT_EQ((*after)[1].m_Velocity, (*before)[1].m_Velocity) << "the centre has no direction";
    // The Euler rotation turns the up direction: 90 degrees about z points the axis along -x; the object's own
    // turn adds to it in the same pass.
    field->axisRotation = Vector3{0.0f, 0.0f, 90.0f};
    field->UpdateAxis();
    ExpectNear(field->axis, Vector3{-1.0f, 0.0f, 0.0f}, 1e-6f, "rotated");
    field->get_transform()->set_rotation(Quaternion::FromEulerDegrees(90.0f, 0.0f, 0.0f));
    field->ApplyForces();
    ExpectNear(field->axis, Quaternion::RotatePoint(Quaternion::FromEulerDegrees(0.0f, 0.0f, 90.0f), Vector3{0.0f, 0.0f, 1.0f}), 1e-6f,
               "both");
}

}  // namespace
