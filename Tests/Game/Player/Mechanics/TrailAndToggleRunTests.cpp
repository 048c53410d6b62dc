// The path trail recorder and the small scene switches in the real player loop: trails of points at least 10 apart
// beyond 20 units, three trails kept with the older two faded, the option-gated toggles and the constraint timer.
#include <string>

#include "Game/EffectScripts/TrailAndToggleScripts.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/CameraController.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::LineRenderer;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class TrailAndToggleRunTest : public MechanicsPlayerTest {
protected:
    void TearDown() override {
        SetOption(false);
        if (follow) Managed::OrvanEngine::Object::DestroyImmediate(follow);
        MechanicsPlayerTest::TearDown();
    }
    static void SetOption(bool on) { Game::GameSettings::get_Instance()->variantExtra = on; }

    // A recorder whose camera follows the returned object; the trail template is red and opaque.
    Ref<Game::PathTrailRecorder> MakeRecorder(Ref<GameObject>& followedOut) {
        follow = MainCamera()->get_gameObject()->AddComponent<Game::SmoothFollowCamera>();
        followedOut = Make("Followed");
        follow->target = followedOut;
        Ref<GameObject> prefab = Make("TrailTemplate");
        Ref<LineRenderer> line = prefab->AddComponent<LineRenderer>();
        line->set_positionCount(0);
        line->set_startColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
        line->set_endColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
        Ref<GameObject> container = Make("Trails");
        container->SetActive(false);
        Ref<Game::PathTrailRecorder> recorder = Make("Recorder")->AddComponent<Game::PathTrailRecorder>();
        recorder->container = container;
        recorder->trailPrefab = prefab;
        return recorder;
    }
    static Ref<LineRenderer> TrailLine(Ref<Game::PathTrailRecorder> recorder, int32_t i) {
        return zorbel::Cast<GameObject>(recorder->trails->get_Item(i))->GetComponent<LineRenderer>();
    }

    Ref<Game::SmoothFollowCamera> follow;
};

TEST_F(TrailAndToggleRunTest, TrailsTakePointsTenApartBeyondTwentyUnits) {
    SetOption(true);
    Ref<GameObject> followed;
    Ref<Game::PathTrailRecorder> recorder = MakeRecorder(followed);
    // Steps of 5 along x: up to 20 units nothing; beyond it the first point, then a point only once the gap to the
    // last one is more than 10 (a gap of exactly 10 adds nothing).
    const float xs[] = {10.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f, 45.0f, 50.0f, 55.0f};
    const int counts[] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 9; ++i) {
        followed->get_transform()->set_position(Vector3{xs[i], 0.0f, 0.0f});
        Frame();
        ASSERT_TRUE(recorder->recording);
        EXPECT_TRUE(recorder->container->get_activeSelf());
        EXPECT_EQ(TrailLine(recorder, 0)->get_positionCount(), counts[i]) << "at x " << xs[i];
    }
    EXPECT_EQ(TrailLine(recorder, 0)->GetPosition(2), (Vector3{55.0f, 0.0f, 0.0f}));
    EXPECT_EQ(recorder->trails->get_Count(), 1);
    // Stopping keeps the trail and adds nothing more.
    recorder->StopRecording();
    followed->get_transform()->set_position(Vector3{80.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(TrailLine(recorder, 0)->get_positionCount(), 3);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Each replaced followed object starts a trail; the fourth destroys the first, and the alphas read 0.15, 0.35 and
// the template's own, with the colours kept.
TEST_F(TrailAndToggleRunTest, ANewFollowedObjectStartsATrailAndOnlyThreeAreKept) {
    SetOption(true);
    Ref<GameObject> followed;
    Ref<Game::PathTrailRecorder> recorder = MakeRecorder(followed);
    Frame();
    Ref<Managed::System::Object> first = recorder->trails->get_Item(0);
    const float expectedAlpha[][3] = {{1.0f}, {0.35f, 1.0f}, {0.15f, 0.35f, 1.0f}, {0.15f, 0.35f, 1.0f}};
    for (int trails = 1; trails <= 4; ++trails) {
        if (trails > 1) {
            Managed::OrvanEngine::Object::DestroyImmediate(followed);
            followed = Make("Followed");
            follow->target = followed;
            Frame();
        }
        const int32_t kept = recorder->trails->get_Count();
        ASSERT_EQ(kept, trails < 3 ? trails : 3);
        for (int32_t i = 0; i < kept; ++i) {
            Ref<LineRenderer> line = TrailLine(recorder, i);
            // The line keeps its colours in bytes.
            EXPECT_NEAR(line->get_startColor().a, expectedAlpha[trails - 1][i], 0.5f / 255.0f) << trails << " trails, " << i;
            EXPECT_NEAR(line->get_endColor().a, expectedAlpha[trails - 1][i], 0.5f / 255.0f);
            EXPECT_FLOAT_EQ(line->get_startColor().r, 1.0f);
            EXPECT_FLOAT_EQ(line->get_endColor().g, 1.0f);
        }
    }
    EXPECT_FALSE(zorbel::Cast<GameObject>(first)) << "the first trail is destroyed";
    // With the option off a restarted recorder clears its trails and records nothing.
    SetOption(false);
    recorder->Start();
    EXPECT_EQ(recorder->trails->get_Count(), 0);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TrailAndToggleRunTest, TogglesFollowTheOptionAndTheirCalls) {
    for (bool option : {false, true}) {
        for (bool initiallyActive : {false, true}) {
            SCOPED_TRACE(std::string(option ? "option on" : "option off") + (initiallyActive ? ", active" : ", inactive"));
            SetOption(option);
            Ref<GameObject> target = Make("Target");
            target->SetActive(initiallyActive);
            Make("ToggleM")->AddComponent<Game::ActivationToggleM>()->target = target;
            Frame();
            EXPECT_EQ(target->get_activeSelf(), option || initiallyActive);
        }
    }
    Ref<GameObject> target = Make("Target");
    Ref<Game::ActivationToggleL> l = Make("ToggleL")->AddComponent<Game::ActivationToggleL>();
    l->target = target;
    l->Deactivate();
    EXPECT_FALSE(target->get_activeSelf());
    l->Activate();
    EXPECT_TRUE(target->get_activeSelf());
    l->Hide();
    EXPECT_FALSE(target->get_activeSelf());
    Ref<Game::SendMessageRelayB> relay = Make("Relay")->AddComponent<Game::SendMessageRelayB>();
    relay->extraObject = target;
    relay->Activate();
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Frames of 0.1 s: free until 1.5 s, x frozen until 2.0 s, free again (1 AND 2) until 2.5 s, then frozen for good.
TEST_F(TrailAndToggleRunTest, ConstraintTimerFreezesXThenFreesThenFreezesAll) {
    using C = Managed::OrvanEngine::RigidbodyConstraints2D;
    Ref<GameObject> object = Make("Body");
    Ref<Managed::OrvanEngine::Rigidbody2D> body = object->AddComponent<Managed::OrvanEngine::Rigidbody2D>();
    object->AddComponent<Game::ConstraintTimer>();
    struct Step {
        int frames;
        C expected;
    };
    const Step steps[] = {{14, C::None}, {2, C::FreezePositionX}, {3, C::FreezePositionX}, {2, C::None},
                          {3, C::None},  {2, C::FreezeAll}};
    int elapsed = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) Frame(0.1);
        elapsed += s.frames;
        EXPECT_EQ(body->get_constraints(), s.expected) << "after " << elapsed << " frames";
    }
    body->set_constraints(C::None);
    Frame(0.1);
    EXPECT_EQ(body->get_constraints(), C::None) << "done after the third change";
    // All three delays at 0: the first frame applies 1, then 0, then 7.
    Ref<GameObject> other = Make("Body2");
    Ref<Managed::OrvanEngine::Rigidbody2D> otherBody = other->AddComponent<Managed::OrvanEngine::Rigidbody2D>();
    Ref<Game::ConstraintTimer> immediate = other->AddComponent<Game::ConstraintTimer>();
    immediate->firstDelay = immediate->secondDelay = immediate->thirdDelay = 0.0f;
    Frame();
    EXPECT_EQ(otherBody->get_constraints(), C::FreezeAll);
    EXPECT_TRUE(immediate->done);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
