// The level objects' movers over real transforms: the fixed-step mover moves up by default and also sideways when
// asked; the two-angle rotator eases towards its target for its turn time only, and a turn asked mid-turn switches at
// once; its variant turns only on the second switch's events; the editor's circle closes on its first point.
#include <cmath>

#include "Game/Board/BoardText.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/MoversAndRotators.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Tests/Runtime/MechanicsPlayer/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class MoverRunTest : public MechanicsPlayerTest
{
protected:
    static float AngleZ(Ref<GameObject> object) { return object->get_transform()->get_eulerAngles().z; }
};

TEST_F(MoverRunTest, TheFixedStepMoverMovesUpAndSidewaysOnlyWhenAsked)
{
    Ref<GameObject> object = Make("Mover", 1.0f, 2.0f);
    Ref<Game::FixedStepMover> mover = object->AddComponent<Game::FixedStepMover>();
    mover->set_enabled(false);
    mover->speed = 3.0f;
    const float step = Managed::OrvanEngine::Time::get_fixedDeltaTime();
    mover->FixedUpdate();
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().y, 2.0f + 3.0f * step);
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().x, 1.0f);
    mover->moveVertical = false;
    mover->moveHorizontal = true;
    mover->FixedUpdate();
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().y, 2.0f + 3.0f * step);
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().x, 1.0f + 3.0f * step);
}

TEST_F(MoverRunTest, TheRotatorEasesForItsTurnTimeAndSwitchesTargetsAtOnce)
{
    Ref<GameObject> object = Make("Rotator");
    Ref<Game::SlerpRotator> rotator = object->AddComponent<Game::SlerpRotator>();
    rotator->angleB = 90.0f;
    rotator->turnSpeed = 2.0f;
    Frame(0.1);
    rotator->TurnToB();
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    const float halfway = AngleZ(object);
    EXPECT_GT(halfway, 30.0f);
    EXPECT_LT(halfway, 90.0f);
    // Asked to turn back to A mid-turn: it turns back at once, for a full turn time again.
    rotator->TurnToA();
    EXPECT_FALSE(rotator->turningToB);
    EXPECT_EQ(rotator->turnElapsed, 0.0f);
    Frame(0.1);
    EXPECT_LT(AngleZ(object), halfway);
    for (int i = 0; i < 12; ++i)
        Frame(0.1);
    EXPECT_FALSE(rotator->turningToA);
    // Once the turn time is over it stays where it got to, short of the target.
    const float rested = AngleZ(object);
    EXPECT_GT(rested, 0.01f);
    Frame(0.1);
    EXPECT_EQ(AngleZ(object), rested);
}

TEST_F(MoverRunTest, TheTaggedRotatorTurnsOnlyOnTheSecondSwitchsEvents)
{
    Ref<GameObject> object = Make("Tagged");
    Ref<Game::TaggedRotator> rotator = object->AddComponent<Game::TaggedRotator>();
    rotator->TurnToBIfNamed(Managed::System::String::FromUtf8("SwitchOther"));
    EXPECT_FALSE(rotator->turningToB);
    object->SendMessage(Managed::System::String::FromUtf8(Game::BoardText::SwitchOnEvent),
        Ref<Managed::System::Object>(Managed::System::String::FromUtf8(Game::BoardText::SecondSwitchName)),
        Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(rotator->turningToB);
    object->SendMessage(Managed::System::String::FromUtf8(Game::BoardText::SwitchOffEvent),
        Ref<Managed::System::Object>(Managed::System::String::FromUtf8(Game::BoardText::SecondSwitchName)),
        Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(rotator->turningToA);
    EXPECT_FALSE(rotator->turningToB);
}

TEST_F(MoverRunTest, TheRadiusLineDrawsSegmentsPlusOnePointsClosingTheCircle)
{
    Ref<GameObject> object = Make("Radius");
    Ref<Managed::OrvanEngine::LineRenderer> line = object->AddComponent<Managed::OrvanEngine::LineRenderer>();
    Ref<Managed::OrvanEngine::CircleCollider2D> circle = object->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    Ref<Game::RadiusLineDrawer> drawer = object->AddComponent<Game::RadiusLineDrawer>();
    drawer->set_enabled(false);
    drawer->DrawCircle();
    ASSERT_EQ(line->get_positionCount(), 129);
    const float r = circle->get_radius();
    const struct
    {
        int32_t index;
        float x, y;
    } points[] = {{0, r, 0.0f}, {32, 0.0f, r}, {64, -r, 0.0f}, {96, 0.0f, -r}, {128, r, 0.0f}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.index);
        const Vector3 at = line->GetPosition(p.index);
        EXPECT_NEAR(at.x, p.x, 1e-4f);
        EXPECT_NEAR(at.y, p.y, 1e-4f);
        EXPECT_EQ(at.z, 0.0f);
    }
}

}  // namespace
}  // namespace MechanicsTests
