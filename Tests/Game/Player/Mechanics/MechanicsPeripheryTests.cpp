// The level's small motion, scale, spawn and profile-blend scripts over the real player loop at 60 frames a second.
#include <cmath>
#include <string>

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/BodyBehaviours.h"
#include "Game/Mechanics/MotionBehaviours.h"
#include "Game/Mechanics/MovingHazardManager.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/Mechanics/ScaleBehaviours.h"
#include "Game/Mechanics/Spawners.h"
#include "Game/Mechanics/SpriteFrameBehaviours.h"
#include "Game/Mechanics/TransformBehaviours.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"
#include "Game/PostProcessing/StackProfileModels.h"
#include "Tests/Support/PostProcessing/ProfileModelsDouble.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

// The tests set fields and call handlers directly, then let the player loop run a counted number
// of frames. The expected values follow from 1/60 s a frame, so changing a frame count means
// working out its margins again.
class MechanicsPeripheryTest : public MechanicsPlayerTest
{
protected:
    // The profile models are static and outlast a test. Two tests install a double that lives on
    // their own stack and is gone by now, so the game's models go back before the base class
    // destroys the objects and plays one more frame.
    void TearDown() override
    {
        Game::MovingHazardManager::SetProfileModels(&Game::TheStackProfileModels());
        MechanicsPlayerTest::TearDown();
    }
    // Without gravity the body rests where it was placed until a script scales or pushes it, so
    // any movement seen in a test comes from the script under test.
    Ref<GameObject> MakeBody(const char* name, float x = 0.0f, float y = 0.0f)
    {
        Ref<GameObject> go = Make(name, x, y);
        go->AddComponent<Rigidbody2D>()->set_gravityScale(0.0f);
        go->AddComponent<BoxCollider2D>();
        return go;
    }
};

// A gap of 1 shrinks by 1 - 1/60 a frame at speed 1, to about 0.36 after a second, and stops at the threshold;
// a model is written only when one of its blended values moved, with its other values as the profile had them.
TEST_F(MechanicsPeripheryTest, TheProfileBlendClosesTheGapByTheFramesShareUntilTheThreshold)
{
    TestSupport::ProfileModelsDouble models;
    Game::MovingHazardManager::SetProfileModels(&models);
    Ref<GameObject> cameraObject = Make("PostCamera");
    Ref<GameObject> live = Make("LiveProfile");
    Ref<GameObject> target = Make("TargetProfile");
    // The double finds the live profile by the camera's object, so the manager has to be added to
    // that same object to pick it up as its profile.
    models.stacks[cameraObject.Get()] = live;
    models.Of(target).a.first = 1.0f;
    models.Of(target).b.values[8] = 1.0f;
    // Live and target differ here, but this isn't a blended value. Writing b for values[8] has to
    // carry it along, so it must still be 7 afterwards.
    models.Of(live).b.values[0] = 7.0f;
    // The gap to the target's 0 is 0.0005, inside the 0.001 threshold checked further down, so
    // model c has no reason to be written.
    models.Of(live).c.values[7] = 0.0005f;
    Ref<Game::MovingHazardManager> manager = cameraObject->AddComponent<Game::MovingHazardManager>();
    manager->startPreset = target;
    manager->blendEnabled = true;
    // The first frame starts it and blends once.
    Frame();
    ASSERT_TRUE(manager->profile == live.Get());
    // Together with the first frame this makes 60 blends. (59/60)^60 is about 0.365, so a value
    // that started at 0 should now be near 0.635.
    Frames(59);
    // This is a reference into the double, so the later checks read current values and write
    // counts through it.
    const TestSupport::ProfileModelsDouble::Models& blended = models.Of(live);
    EXPECT_NEAR(blended.a.first, 1.0f - std::pow(1.0f - 1.0f / 60.0f, 60.0f), 1e-3f);
    EXPECT_NEAR(1.0f - blended.b.values[8], std::pow(1.0f - 1.0f / 60.0f, 60.0f), 1e-3f);
    EXPECT_EQ(blended.b.values[0], 7.0f);
    // Within the threshold from the start: never written.
    EXPECT_EQ(blended.c.values[7], 0.0005f);
    EXPECT_EQ(blended.writesC, 0);
    EXPECT_EQ(blended.writesD, 0);
    // The gap falls to 0.001 after about 411 blends, since ln(1000) is 6.91 and each frame takes
    // off 0.0168 in logarithm. The 660 frames played by then leave room to spare.
    Frames(600);
    const int settledWrites = blended.writesA;
    EXPECT_LE(1.0f - blended.a.first, 0.001f);
    Frames(10);
    // Write counts only grow, so an unchanged count over ten more frames shows that a settled
    // model is no longer written at all.
    EXPECT_EQ(blended.writesA, settledWrites);

    manager->presetG = live;
    // The speed is moved off 1 first, so that the check below can see the selection put it back.
    manager->blendSpeed = 4.0f;
    manager->SelectPresetG();
    EXPECT_TRUE(manager->targetPreset == live.Get());
    EXPECT_EQ(manager->blendSpeed, 1.0f);
    manager->presetC = target;
    manager->SelectPresetC2();
    EXPECT_TRUE(manager->targetPreset == target.Get());
}

TEST_F(MechanicsPeripheryTest, TheProfileBlendWithoutAStackOrProfileFailsAsTheEngineDoes)
{
    // The game's image installs the stack's models; this case runs without any.
    Game::MovingHazardManager::SetProfileModels(nullptr);
    Ref<Game::MovingHazardManager> manager = Make("NoStack")->AddComponent<Game::MovingHazardManager>();
    manager->blendEnabled = true;
    // No stack installed: one warning, and the blend stays off.
    Frames(3);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
    TestSupport::ProfileModelsDouble models;
    Game::MovingHazardManager::SetProfileModels(&models);
    // The double is installed now but lists no stack for this object, which is an exception and
    // not the warning given when no models are installed.
    EXPECT_EQ(Raised([&] { manager->Start(); }), "NullReferenceException");
    // With a profile in place, the missing target is what Update runs into.
    manager->profile = Make("Profile");
    manager->targetPreset = nullptr;
    EXPECT_EQ(Raised([&] { manager->Update(); }), "NullReferenceException");
}

// The closer the contact, the more it swells: at 30 units the swell is 30 %; leaving resets it.
TEST_F(MechanicsPeripheryTest, APulseTriggerSwellsANearContactByItsDistance)
{
    Ref<Game::ScalePulseTrigger> trigger = Make("Pulse")->AddComponent<Game::ScalePulseTrigger>();
    Ref<GameObject> contact = MakeBody("Contact", 30.0f, 0.0f);
    SetTag(contact, Game::GameText::ContactTag);
    Ref<GameObject> shape = Make("Shape");
    shape->get_transform()->SetParent(contact->get_transform(), false);
    // Unequal sides show that the swell is taken per axis: 30 % of 2 is 0.6 and 30 % of 4 is 1.2.
    shape->get_transform()->set_localScale({2.0f, 4.0f, 1.0f});
    Ref<Game::DelayedScaleAnimation> animation = shape->AddComponent<Game::DelayedScaleAnimation>();
    // The animation takes its rest scale in its first frame, and the swell is a share of that
    // scale, so this frame has to come before the contact.
    Frame();
    trigger->OnTriggerEnter2D(contact->GetComponent<BoxCollider2D>());
    EXPECT_NEAR(animation->extraScale.x, 0.6f, 1e-5f);
    EXPECT_NEAR(animation->extraScale.y, 1.2f, 1e-5f);
    trigger->OnTriggerExit2D(contact->GetComponent<BoxCollider2D>());
    EXPECT_EQ(animation->extraScale.x, 0.0f);
    // Another tag is ignored.
    Ref<GameObject> stranger = MakeBody("Stranger", 10.0f, 0.0f);
    // The stranger is nearer than the contact was, but has no contact tag, so distance alone must
    // not cause a swell.
    trigger->OnTriggerEnter2D(stranger->GetComponent<BoxCollider2D>());
    EXPECT_EQ(animation->extraScale.x, 0.0f);
}

// It starts at zero scale; its first schedule sets it running, and it grows to its rest scale plus the swell.
TEST_F(MechanicsPeripheryTest, ADelayedScaleAnimationGrowsAfterItsDelayAndShrinksBack)
{
    Ref<GameObject> go = Make("Grower");
    // The scale is set before the component is added, because the animation remembers it as the
    // rest scale and then starts from zero.
    go->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    Ref<Game::DelayedScaleAnimation> animation = go->AddComponent<Game::DelayedScaleAnimation>();
    animation->firstDelay = 0.5f;
    Frame();
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3::get_zero());
    // 21 frames are 0.35 s, still short of the 0.5 s delay; the next 20 bring it to 0.68 s, past
    // it.
    Frames(20);
    EXPECT_FALSE(animation->running);
    Frames(20);
    EXPECT_TRUE(animation->running);
    animation->SetExtraPercent(50.0f);
    Frames(600);
    // The rest scale of 2 plus a swell of 50 %, which is 1, gives 3. The growth only approaches
    // that value, hence the ten seconds of frames and the tolerance.
    EXPECT_NEAR(go->get_transform()->get_localScale().x, 3.0f, 1e-3f);
    animation->Shrink();
    Frames(600);
    EXPECT_NEAR(go->get_transform()->get_localScale().x, 0.0f, 1e-3f);
}

TEST_F(MechanicsPeripheryTest, AColourRowShowsItsValueAndStaysWithinItsCapacity)
{
    Ref<GameObject> item = Make("Item");
    item->AddComponent<SpriteRenderer>();
    Ref<Game::SpriteColorParent> row = Make("Row")->AddComponent<Game::SpriteColorParent>();
    row->itemPrefab = item;
    Frame();
    ASSERT_EQ(row->items->get_Length(), 10);
    EXPECT_EQ(item->GetComponent<SpriteRenderer>()->get_color().b, 1.0f);
    row->SetValue(10);
    for (int32_t i = 0; i < 10; ++i)
    {
        EXPECT_TRUE((*row->items)[i]->get_activeSelf()) << i;
        // The items stand 0.3 apart from the row's own origin, so the tenth is at 2.7.
        EXPECT_NEAR((*row->items)[i]->get_transform()->get_localPosition().x, 0.3f * static_cast<float>(i), 1e-5f);
    }
    // At 10 of 10 the row is full, so the increment is dropped instead of reaching past the last
    // item.
    row->Increment();
    EXPECT_EQ(row->GetValue(), 10);
    row->SetValue(3);
    // From 3 down to 2 leaves items 0 and 1 on, so item 2 is the first one off.
    row->Decrement();
    EXPECT_TRUE((*row->items)[1]->get_activeSelf());
    EXPECT_FALSE((*row->items)[2]->get_activeSelf());
    // -1 is stored without a refresh.
    row->SetValue(-1);
    // The row still looks as it did for the value 2, although the stored value has changed.
    EXPECT_TRUE((*row->items)[1]->get_activeSelf());
    EXPECT_EQ(row->GetValue(), -1);
}

// Frame i shows once time i has run out; Finish runs the frame after the last time runs out, once.
TEST_F(MechanicsPeripheryTest, AFlipbookStepsThroughItsTimesOnceAndAnnouncesTheEnd)
{
    Ref<GameObject> go = Make("Flipbook");
    go->AddComponent<SpriteRenderer>();
    Ref<MessageCounter> ends = go->AddComponent<MessageCounter>();
    Ref<Game::AnimatedSpriteFrames> flipbook = go->AddComponent<Game::AnimatedSpriteFrames>();
    // The sprite slots stay unfilled, as only the timing is checked.
    flipbook->frames = Array<Ref<Managed::OrvanEngine::Sprite>>::New(3);
    flipbook->frameTimes = Array<float>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*flipbook->frameTimes)[i] = 0.1f;
    // Six frames are just 0.1 s, where the first time hasn't run out yet; two more take it clearly
    // past.
    Frames(6);
    EXPECT_EQ(flipbook->frameIndex, 0);
    Frames(2);
    EXPECT_EQ(flipbook->frameIndex, 1);
    Frames(14);
    // After 22 frames, about 0.37 s, all three times have run out and the index stands one past
    // the last frame, yet the end message waits for the next frame.
    EXPECT_EQ(flipbook->frameIndex, 3);
    EXPECT_EQ(ends->flipbookEnds, 0);
    Frame();
    EXPECT_TRUE(flipbook->finished);
    EXPECT_EQ(ends->flipbookEnds, 1);
    Frames(5);
    EXPECT_EQ(ends->flipbookEnds, 1);
}

// The first spawn comes at once, then every interval, at its own height or one higher, each clone pushed left.
TEST_F(MechanicsPeripheryTest, TheImpulseSpawnerClonesAtOnceThenEveryIntervalAndPushesLeft)
{
    // The template is kept far from the spawner. It is no child of the spawner either, so the
    // child count below covers the clones alone.
    Ref<GameObject> body = MakeBody("Body", -50.0f, -50.0f);
    Ref<Game::RandomImpulseSpawner> spawner = Make("Spawner", 5.0f, 2.0f)->AddComponent<Game::RandomImpulseSpawner>();
    spawner->bodyPrefab = body;
    spawner->spawnInterval = 0.5f;
    EXPECT_EQ(spawner->pushForce, 120.0f);
    Frame();
    Frame();
    ASSERT_EQ(spawner->get_transform()->get_childCount(), 1);
    // 30 frames are the 0.5 s interval, enough for one more clone and too few for a third.
    Frames(30);
    ASSERT_EQ(spawner->get_transform()->get_childCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<Managed::OrvanEngine::Transform> clone = spawner->get_transform()->GetChild(i);
        const float y = clone->get_position().y;
        // The spawner stands at y = 2, so a clone is at 2 or at 3. Both are exact as floats, and
        // sideways pushes don't change them, so plain equality will do.
        EXPECT_TRUE(y == 2.0f || y == 3.0f) << y;
    }
    Frames(5);
    // The newest clone has had only a few frames, but it started at the spawner's x of 5, so any
    // smaller x shows the push.
    EXPECT_LT(spawner->get_transform()->GetChild(1)->get_position().x, 5.0f);
}

TEST_F(MechanicsPeripheryTest, TimedReplacementTellsTheOldChildAndClonesAFreshOneUnlessStopped)
{
    Ref<GameObject> child = Make("Child");
    child->AddComponent<MessageCounter>();
    // The template is off when it is cloned, which is why the test switches the first clone on by
    // hand before its counter has to receive a message.
    child->SetActive(false);
    Ref<Game::DelayedReparent> reparent = Make("Holder")->AddComponent<Game::DelayedReparent>();
    reparent->childPrefab = child;
    reparent->firstDelay = 0.2f;
    reparent->repeatInterval = 0.2f;
    // 14 frames are 0.23 s, just past the first delay of 0.2 s; 12 more reach 0.43 s, past the
    // first repeat at 0.4 s.
    Frames(14);
    ASSERT_TRUE(reparent->currentChild);
    Ref<GameObject> first = reparent->currentChild;
    first->SetActive(true);
    Frames(12);
    // The old child is told exactly once and can still be read after it has been replaced.
    EXPECT_EQ(first->GetComponent<MessageCounter>()->replacements, 1);
    EXPECT_FALSE(reparent->currentChild == first.Get());
    EXPECT_TRUE(reparent->currentChild->get_transform()->get_parent() == reparent->get_transform());
    reparent->StopReplacing();
    Ref<GameObject> kept = reparent->currentChild;
    // 24 frames are 0.4 s, two whole intervals in which a running replacer would have swapped the
    // child.
    Frames(24);
    EXPECT_TRUE(reparent->currentChild == kept.Get());
    reparent->ResumeReplacing();
    Frames(12);
    EXPECT_FALSE(reparent->currentChild == kept.Get());
}

// From 5 units the gap shrinks by 1 - 1.5/60 a frame: within 0.01 after about 245 frames.
TEST_F(MechanicsPeripheryTest, AProjectileGlidesToItsTargetAndAnnouncesItsArrival)
{
    Ref<GameObject> go = Make("Projectile", 5.0f, 0.0f);
    Ref<MessageCounter> counter = go->AddComponent<MessageCounter>();
    Ref<Game::HomingProjectile> projectile = go->AddComponent<Game::HomingProjectile>();
    projectile->arrivalMessage = String::FromUtf8("OnArrived");
    projectile->sendToSelf = true;
    projectile->destroyOnArrival = true;
    Ref<GameObject> doomed = Make("Doomed");
    projectile->destroyTarget = doomed;
    Frame();
    projectile->Launch();
    // After 240 frames the gap is 5 * 0.975^240, about 0.0115, still over 0.01. Ten more bring it
    // to about 0.009, so the arrival must fall between the two checks.
    Frames(240);
    EXPECT_TRUE(projectile->moving);
    EXPECT_EQ(counter->arrivals, 0);
    Frames(10);
    EXPECT_FALSE(projectile->moving);
    EXPECT_EQ(counter->arrivals, 1);
    EXPECT_LT(go->get_transform()->get_position().x, 0.01f);
    // The destruction needs one more frame after the arrival. A Ref to a destroyed object tests
    // false, though the variable was never cleared.
    Frame();
    EXPECT_FALSE(doomed);
}

TEST_F(MechanicsPeripheryTest, TheLoaderAddsOneFaderAndNoDecorationWithoutAModeFlag)
{
    SetFlagA(false);
    Ref<GameObject> plain = Make("Plain");
    plain->AddComponent<SpriteRenderer>();
    plain->AddComponent<Game::PrefabLoader>();
    Ref<GameObject> faded = Make("Faded");
    faded->AddComponent<SpriteRenderer>();
    Ref<Game::ColorFader> own = faded->AddComponent<Game::ColorFader>();
    faded->AddComponent<Game::PrefabLoader>();
    Frame();
    Ref<Game::ColorFader> added = plain->GetComponent<Game::ColorFader>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->showRate, 0.05f);
    EXPECT_EQ(added->restRate, 0.1f);
    EXPECT_EQ(plain->get_transform()->get_childCount(), 0);
    // An object that brings its own fader must keep that very one; a second fader would leave two
    // scripts working on the same sprite's colour.
    EXPECT_EQ(faded->GetComponents<Game::ColorFader>()->get_Length(), 1);
    EXPECT_TRUE(faded->GetComponent<Game::ColorFader>() == own.Get());
}

TEST_F(MechanicsPeripheryTest, MassFollowsTheSquaredScaleAndABodyIsRequired)
{
    // Both rows fit ten times the squared length of the scale: 1+1+1 gives 30, and 4+1+1 gives 60.
    for (const auto& [scale, mass] : {std::pair{Vector3{1.0f, 1.0f, 1.0f}, 30.0f}, {Vector3{2.0f, 1.0f, 1.0f}, 60.0f}})
    {
        Ref<GameObject> go = MakeBody("Weighed");
        go->get_transform()->set_localScale(scale);
        go->AddComponent<Game::MassFromScale>()->ApplyMass();
        // The mass is read from the native body, which shows that it got through to the physics
        // and not just into a script field.
        const auto* native = reinterpret_cast<const ::Rigidbody2D*>(go->GetComponent<Rigidbody2D>()->GetCachedPtr().value);
        EXPECT_NEAR(native->GetMass(), mass, 1e-4f);
    }
    Ref<Game::MassFromScale> bodiless = Make("Bodiless")->AddComponent<Game::MassFromScale>();
    EXPECT_EQ(Raised([&] { bodiless->ApplyMass(); }), "OrvanException");
}

// An object entering twice is listed once; without the destroy switch it shrinks toward zero and lives.
TEST_F(MechanicsPeripheryTest, TheShrinkerListsEachObjectOnceAndDestroysOnlyWhenAsked)
{
    for (bool destroy : {false, true})
    {
        Ref<Game::ShrinkAndDestroy> shrinker = Make("Shrinker")->AddComponent<Game::ShrinkAndDestroy>();
        shrinker->destroyWhenSmall = destroy;
        Ref<GameObject> victim = MakeBody("Victim");
        shrinker->OnTriggerEnter2D(victim->GetComponent<BoxCollider2D>());
        shrinker->OnTriggerEnter2D(victim->GetComponent<BoxCollider2D>());
        // A second entry for the same object would shrink it twice a frame.
        EXPECT_EQ(shrinker->shrinking->get_Count(), 1);
        Frames(120);
        EXPECT_EQ(static_cast<bool>(victim), !destroy) << destroy;
        if (!destroy)
        {
            EXPECT_LT(victim->get_transform()->get_localScale().x, 0.01f);
        }
        // The count stays 1 in both rounds: the entry is kept even after its object has been
        // destroyed, so code that walks the list must expect dead entries.
        EXPECT_EQ(shrinker->shrinking->get_Count(), 1);
    }
}

// The shake dies away in one second of game time and leaves the last pose until it is stopped.
TEST_F(MechanicsPeripheryTest, AShakeDiesAwayInASecondAndStopRestoresTheRestPose)
{
    Ref<GameObject> go = Make("Shaken", 1.0f, 2.0f);
    Ref<Game::RandomWander> wander = go->AddComponent<Game::RandomWander>();
    wander->StartShake();
    Frames(2);
    // The object started at z = 0, so the shake sets the depth itself; StopShake has to restore z
    // along with x and y.
    EXPECT_EQ(go->get_transform()->get_position().z, -10.0f);
    Frames(60);
    const Vector3 last = go->get_transform()->get_position();
    Frames(10);
    // Exact equality is meant here: after 62 frames the shake is over and the script must no
    // longer write the position.
    EXPECT_EQ(go->get_transform()->get_position(), last);
    wander->StopShake();
    EXPECT_EQ(go->get_transform()->get_position(), (Vector3{1.0f, 2.0f, 0.0f}));
}

// At x = 0 it pushes left; smaller copies are pushed harder.
TEST_F(MechanicsPeripheryTest, ARandomSizedBodyAtTheCentrePushesLeft)
{
    Ref<GameObject> go = MakeBody("Sized");
    Ref<Game::RandomScaleBody> body = go->AddComponent<Game::RandomScaleBody>();
    Frame();
    // The direction is settled in the first frame from the body's x, before Activate chooses a
    // size.
    EXPECT_EQ(body->pushDirection, (Vector2{-1.0f, 0.0f}));
    body->Activate();
    EXPECT_GE(body->scaleFactor, 0.5f);
    EXPECT_LE(body->scaleFactor, 2.0f);
    EXPECT_EQ(go->get_transform()->get_localScale().x, body->scaleFactor);
    Frames(10);
    // The size is random, so only the sign of the speed is checked and not how hard the push was.
    EXPECT_LT(go->GetComponent<Rigidbody2D>()->get_velocity().x, 0.0f);
}

// Without retargeting the goal turns steadily by turnSpeed degrees a second.
TEST_F(MechanicsPeripheryTest, ASlerpRotatorWithoutRetargetingTurnsItsGoalSteadily)
{
    Ref<Game::RandomSlerpRotator> rotator = Make("Rotator")->AddComponent<Game::RandomSlerpRotator>();
    rotator->retarget = false;
    rotator->turnSpeed = 6.0f;
    rotator->turnPositive = true;
    Frame();
    // The starting angle is read after the first frame, so whatever goal the script begins with
    // drops out. 60 frames at 6 degrees a second then add 6.
    const float start = rotator->goalAngle;
    Frames(60);
    EXPECT_NEAR(rotator->goalAngle - start, 6.0f, 1e-3f);
}

}  // namespace
}  // namespace MechanicsTests
