// The explosion scripts in the real player loop with 3D physics and a fixed engine random seed: the scale factor on
// every particle system, debris and flames, one blast per body, the impact threshold and the resetter.
#include <string>
#include <vector>

#include "Game/EffectScripts/ExplosionScripts.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Random.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;
using zorbel::Ref;
namespace M = Managed::OrvanEngine;

// Each test builds a small scene out of plain objects, attaches the scripts under test, steps the
// player loop and then reads transforms, particle modules or the native body's velocity. The seed
// is reset for each test, so the random draws do not depend on which tests ran before. Bodies have
// gravity and drag switched off, which leaves the blast as the thing that moves them. Copies that
// the scripts spawn are found again by name prefix. Every test ends by checking that the list of
// failures is empty.
class ExplosionRunTest : public ParticleScriptTest {
protected:
    void SetUp() override {
        ParticleScriptTest::SetUp();
        // Seeded after the base set-up, so that random numbers drawn there cannot shift the
        // sequence the test sees.
        GetGlobalRandom().Seed(1234);
    }
    // A body that only forces move: no gravity, no drag.
    Ref<M::Rigidbody> Body(Ref<GameObject> object) {
        Ref<M::Rigidbody> body = object->AddComponent<M::Rigidbody>();
        // Gravity is switched off on the native body behind the managed one. A falling body would
        // gain a downward speed and spoil the comparisons of vertical velocity and of rest.
        static_cast<::Rigidbody*>(GetCachedPtr(body.Object()))->SetUseGravity(false);
        body->set_drag(0.0f);
        return body;
    }
    // The position is set after the parent and is a world position, so the parent's place does not
    // add to it: TwinA at x = 3 under Twin at x = 3 ends up with a local offset of zero.
    Ref<GameObject> Ball(const char* name, Vector3 at, Ref<GameObject> parent = nullptr) {
        Ref<GameObject> o = Make(name);
        if (parent) o->get_transform()->SetParent(parent->get_transform(), false);
        o->get_transform()->set_position(at);
        o->AddComponent<M::SphereCollider>();
        return o;
    }
    // Live objects whose name starts with the text.
    static std::vector<Ref<GameObject>> Named(const std::string& prefix) {
        std::vector<Ref<GameObject>> found;
        // An object has one transform, so searching for transforms yields each object once. The
        // match counts only at position 0 of the name: "BlastPrefab(Clone)" finds the spawned
        // copies but not the object "BlastPrefab" they were copied from.
        Ref<Array<Ref<Transform>>> all = M::Object::FindObjectsOfType<Transform>();
        for (int32_t i = 0; i < all->Length(); ++i)
            if ((*all)[i]->get_gameObject()->get_name()->ToUtf8().rfind(prefix, 0) == 0) found.push_back((*all)[i]->get_gameObject());
        return found;
    }
    static void DestroyAll(const std::string& prefix) {
        // Named returns a finished list, so destroying objects does not disturb the search. The
        // immediate form removes them before the next line runs, and a later count in the same
        // test no longer sees them.
        for (Ref<GameObject> o : Named(prefix)) M::Object::DestroyImmediate(o);
    }
    static Vector3 Velocity(Ref<M::Rigidbody> body) {
        const Vector3f v = static_cast<::Rigidbody*>(GetCachedPtr(body.Object()))->GetVelocity();
        return Vector3{v.x, v.y, v.z};
    }
    // Builds a collision by hand, so that a test can choose speed and normal exactly without
    // simulating an impact. Only the first contact is filled in, at the point (1, 2, 3) that the
    // explosion's position is later compared with; with zero contacts the array is empty and there
    // is no element to write.
    static Ref<M::Collision> Hit(Vector3 relativeVelocity, Vector3 normal, int32_t contacts = 1) {
        Ref<M::Collision> c = zorbel::New<M::Collision>();
        c->m_RelativeVelocity = relativeVelocity;
        c->m_ContactCount = contacts;
        c->m_LegacyContacts = Array<M::ContactPoint>::New(contacts);
        if (contacts > 0) (*c->m_LegacyContacts)[0] = M::ContactPoint{{1.0f, 2.0f, 3.0f}, normal, 0, 0, 0.0f};
        return c;
    }
};

TEST_F(ExplosionRunTest, TheScaleFactorScalesSizeAndSpeedAndHalfTheLifetime) {
    struct Case {
        float factor;
        float size;
        float lifetime;
    };
    // Size and speed take the factor itself, the lifetime only half of the change, (1 + factor) /
    // 2: a factor of 2 gives 1.5 and a factor of 0.5 gives 0.75.
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 1.5f}, {0.5f, 0.5f, 0.75f}};
    for (const Case& c : cases) {
        Ref<System> root = MakeSystem("Root");
        Ref<System> child = MakeSystem("Child");
        child->get_transform()->SetParent(root->get_transform(), false);
        // The base values are read before the scaler is added. Size is taken from the root, speed
        // and lifetime from the child, which shows that the factor reaches systems further down.
        // Each case makes new systems, so factors do not multiply up from case to case.
        const float size = root->get_main().get_startSizeMultiplier();
        const float speed = child->get_main().get_startSpeedMultiplier();
        const float life = child->get_main().get_startLifetimeMultiplier();
        root->get_gameObject()->AddComponent<Game::ParticleScaleMultiplier>()->scaleFactor = c.factor;
        Frame();
        EXPECT_FLOAT_EQ(root->get_main().get_startSizeMultiplier(), size * c.size) << c.factor;
        EXPECT_FLOAT_EQ(child->get_main().get_startSpeedMultiplier(), speed * c.size) << c.factor;
        EXPECT_FLOAT_EQ(child->get_main().get_startLifetimeMultiplier(), life * c.lifetime) << c.factor;
        EXPECT_TRUE(child->get_isPlaying());
    }
    // The message after << is evaluated only when the expectation fails, so Failures()[0] is not
    // read from an empty list.
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// A body with two colliders inside the blast gets one push, the same as a body with one collider at the mirrored
// place; a body beyond 10 x m is left alone.
TEST_F(ExplosionRunTest, TheBlastPushesEachBodyInReachOnce) {
    Ref<GameObject> twin = Make("Twin");
    twin->get_transform()->set_position(Vector3{3.0f, 0.0f, 0.0f});
    // The body sits on the parent and both colliders on its children, so a search by collider
    // meets the same body twice.
    Ref<M::Rigidbody> twinBody = Body(twin);
    Ball("TwinA", {3.0f, 0.0f, 0.0f}, twin);
    Ball("TwinB", {3.0f, 0.0f, 0.0f}, twin);
    Ref<M::Rigidbody> single = Body(Ball("Single", {-3.0f, 0.0f, 0.0f}));
    // With the factor 2 the reach is 10 x 2 = 20. This ball's nearest point is still more than 24
    // from the blast, while the others are 3 away.
    Ref<M::Rigidbody> far = Body(Ball("Far", {25.0f, 0.0f, 0.0f}));
    Frame();
    Ref<GameObject> blast = Make("Blast");
    blast->AddComponent<Game::ParticleScaleMultiplier>()->scaleFactor = 2.0f;
    Ref<Game::ExplosionForceBurst> burst = blast->AddComponent<Game::ExplosionForceBurst>();
    EXPECT_FLOAT_EQ(burst->blastStrength, 4.0f);
    Frames(4);
    const Vector3 a = Velocity(twinBody);
    const Vector3 b = Velocity(single);
    EXPECT_GT(a.x, 0.0f);
    // The bodies stand at x = 3 and x = -3, so equal pushes give opposite signs. A push per
    // collider would make the twin about twice as fast as the single ball.
    EXPECT_NEAR(a.x, -b.x, 1e-4f) << "one push each";
    EXPECT_NEAR(a.y, b.y, 1e-4f) << "both lifted alike by the upward modifier";
    EXPECT_EQ(Velocity(far), (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ExplosionRunTest, AnImpactExplodesOnlyAboveTheThresholdAndOnceUntilRearmed) {
    Ref<GameObject> crate = Make("Crate");
    Ref<Game::ImpactExplosive> explosive = crate->AddComponent<Game::ImpactExplosive>();
    crate->AddComponent<Game::TransformResetter>();
    explosive->blastPrefab = Make("BlastPrefab")->get_transform();
    // Restoring is switched off, so that the test decides itself when the explosive is armed
    // again, by calling Rearm.
    explosive->restoreAfterwards = false;
    Frame();
    struct Case {
        Vector3 velocity;
        Vector3 normal;
        int32_t contacts;
        bool explodes;
    };
    // The speed is the part of the relative velocity along the first contact's normal.
    const Case cases[] = {
        {{0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1, false},
        {{30.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1, false},
        {{0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0, false},
        {{0.0f, -10.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1, true},
    };
    // Traced along the normal (0, 1, 0): 10 is not yet enough; (30, 5, 0) is fast but counts only
    // 5; 50 without a contact has no normal to measure against; -10.5 explodes, so the sign does
    // not matter. The exploding case has to come last, because the flag stays set afterwards.
    for (const Case& c : cases) {
        explosive->OnCollisionEnter(Hit(c.velocity, c.normal, c.contacts));
        Frame();
        EXPECT_EQ(explosive->exploded, c.explodes) << c.velocity.x << ", " << c.velocity.y;
    }
    // An ASSERT, because the next lines index the first element and must not run on an empty list.
    ASSERT_EQ(Named("BlastPrefab(Clone)").size(), 1u);
    ExpectNear(Named("BlastPrefab(Clone)")[0]->get_transform()->get_position(), Vector3{1.0f, 2.0f, 3.0f}, 1e-5f, "at the contact");
    ExpectNear(Named("BlastPrefab(Clone)")[0]->get_transform()->get_forward(), Vector3{0.0f, 1.0f, 0.0f}, 1e-5f, "along the normal");
    explosive->OnCollisionEnter(Hit({0.0f, 40.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    Frame();
    EXPECT_EQ(Named("BlastPrefab(Clone)").size(), 1u) << "no second explosion";
    explosive->Rearm();
    explosive->OnCollisionEnter(Hit({0.0f, 40.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    Frame();
    EXPECT_EQ(Named("BlastPrefab(Clone)").size(), 2u);
    // The copies were spawned by the script and not through Make, so the test removes them itself.
    DestroyAll("BlastPrefab(Clone)");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// After the wait the crate is back where it was, at rest; a flame attached meanwhile is left behind, and the reset
// message re-arms the explosive.
TEST_F(ExplosionRunTest, TheResetterPutsTheObjectBackAndLeavesAttachmentsBehind) {
    Ref<GameObject> crate = Ball("Crate", {0.0f, 1.0f, 0.0f});
    Ref<M::Rigidbody> body = Body(crate);
    Ref<GameObject> part = Ball("Part", {0.0f, 2.0f, 0.0f}, crate);
    Ref<Game::TransformResetter> resetter = crate->AddComponent<Game::TransformResetter>();
    Ref<Game::ImpactExplosive> explosive = crate->AddComponent<Game::ImpactExplosive>();
    // The crate's place and its child Part at this point are what the checks expect back.
    // Everything that follows, the move, the velocity and the flame, has to come after it.
    Frame();
    explosive->exploded = true;
    crate->get_transform()->set_position(Vector3{5.0f, 5.0f, 0.0f});
    body->set_velocity(Vector3{1.0f, 2.0f, 3.0f});
    Ref<GameObject> flame = Make("Flame");
    flame->get_transform()->SetParent(crate->get_transform(), true);
    resetter->ResetAfter(0.5f);
    // The wait is 0.5 s. One step of 0.25 s leaves the flame attached, the second reaches the
    // limit and the third gives the reset a frame to spare.
    Frame(0.25);
    EXPECT_EQ(flame->get_transform()->get_parent().Get(), crate->get_transform().Get()) << "not yet";
    Frame(0.25);
    Frame(0.25);
    EXPECT_FALSE(flame->get_transform()->get_parent());
    EXPECT_EQ(part->get_transform()->get_parent().Get(), crate->get_transform().Get()) << "recorded parts stay";
    ExpectNear(crate->get_transform()->get_position(), Vector3{0.0f, 1.0f, 0.0f}, 1e-4f, "restored");
    ExpectNear(Velocity(body), Vector3{0.0f, 0.0f, 0.0f}, 1e-4f, "at rest");
    EXPECT_FALSE(explosive->exploded) << "re-armed by the reset message";
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// With the seed fixed: fragments within 3 x m of the centre, a flame half a unit out from every collider the blast
// reaches (parented to it), and flames from the random rays, unparented.
TEST_F(ExplosionRunTest, DebrisLandsNearTheCentreAndFlamesOnWhatTheBlastReaches) {
    Ball("WallA", {4.0f, 1.0f, 0.0f});
    Ball("WallB", {0.0f, 1.0f, 6.0f});
    Frame();
    Ref<GameObject> fragmentA = Make("FragmentA");
    Ref<GameObject> fragmentB = Make("FragmentB");
    Ref<GameObject> flame = Make("FlamePrefab");
    Ref<GameObject> centre = Make("Explosion");
    centre->get_transform()->set_position(Vector3{0.0f, 1.0f, 0.0f});
    // The object stays inactive while its fields are filled in, so the script starts at
    // SetActive(true) with prefabs and counts already in place.
    centre->SetActive(false);
    centre->AddComponent<Game::ParticleScaleMultiplier>()->scaleFactor = 1.0f;
    Ref<Game::ExplosionDebrisAndFire> debris = centre->AddComponent<Game::ExplosionDebrisAndFire>();
    debris->fragmentPrefabs = Array<Ref<Transform>>::New(2);
    (*debris->fragmentPrefabs)[0] = fragmentA->get_transform();
    (*debris->fragmentPrefabs)[1] = fragmentB->get_transform();
    debris->flamePrefab = flame->get_transform();
    debris->fragmentCount = 5;
    debris->flameCount = 1;
    centre->SetActive(true);
    Frames(3);
    std::vector<Ref<GameObject>> fragments = Named("FragmentA(Clone)");
    // Either prefab may be picked for a fragment, so only the sum over both names is fixed at 5,
    // not the share of each.
    for (Ref<GameObject> f : Named("FragmentB(Clone)")) fragments.push_back(f);
    EXPECT_EQ(fragments.size(), 5u);
    for (Ref<GameObject> f : fragments)
        EXPECT_LE((f->get_transform()->get_position() - Vector3{0.0f, 1.0f, 0.0f}).get_length(), 3.0f + 1e-4f);
    int onWalls = 0;
    for (Ref<GameObject> f : Named("FlamePrefab(Clone)")) {
        Ref<Transform> parent = f->get_transform()->get_parent();
        // A flame without a parent comes from a random ray. Neither its place nor the number of
        // such flames is checked.
        if (!parent) continue;
        ++onWalls;
        // The wall's near surface (radius 0.5) plus half a unit along its normal: 1 from the wall's centre.
        EXPECT_NEAR((f->get_transform()->get_position() - parent->get_position()).get_length(), 1.0f, 1e-3f);
    }
    // One flame for each of the two balls, although flameCount is 1: that count does not limit the
    // flames placed on colliders.
    EXPECT_EQ(onWalls, 2);
    DestroyAll("FragmentA(Clone)");
    DestroyAll("FragmentB(Clone)");
    // The flames must be gone before the second half, which expects to find none at all.
    DestroyAll("FlamePrefab(Clone)");
    // Without flames switched on, nothing burns.
    Ref<GameObject> quiet = Make("Quiet");
    quiet->SetActive(false);
    quiet->AddComponent<Game::ParticleScaleMultiplier>();
    Ref<Game::ExplosionDebrisAndFire> none = quiet->AddComponent<Game::ExplosionDebrisAndFire>();
    none->fragmentPrefabs = Array<Ref<Transform>>::New(0);
    // The flame prefab is set and the two balls are still in the scene, so the lack of flames
    // comes from the settings left at their defaults.
    none->flamePrefab = flame->get_transform();
    quiet->SetActive(true);
    Frames(3);
    EXPECT_TRUE(Named("FlamePrefab(Clone)").empty());
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
