// The level objects' movers over real transforms: the fixed-step mover moves up by default and also sideways when
// asked; the two-angle rotator eases towards its target for its turn time only, and a turn asked mid-turn switches at
// once; its variant turns only on the second switch's events; the editor's circle closes on its first point.
#include <cmath>

#include "Game/Board/BoardText.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/MoversAndRotators.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Support/LogCapture.h"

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

// Fewer than one segment draws nothing: the line is emptied, and nothing is divided by the count.
TEST_F(MoverRunTest, WithoutSegmentsTheRadiusLineIsEmptied)
{
    Ref<GameObject> object = Make("Radius");
    Ref<Managed::OrvanEngine::LineRenderer> line = object->AddComponent<Managed::OrvanEngine::LineRenderer>();
    object->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    Ref<Game::RadiusLineDrawer> drawer = object->AddComponent<Game::RadiusLineDrawer>();
    drawer->set_enabled(false);
    for (int32_t segments : {0, -3})
    {
        SCOPED_TRACE(segments);
        line->set_positionCount(5);
        drawer->segments = segments;
        drawer->DrawCircle();
        EXPECT_EQ(line->get_positionCount(), 0);
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// A hit dents the other object's mesh: vertices nearer the contact than the body's speed move along the contact's
// normal by 1 - distance / speed, the others stay; a body at rest moves none, even the vertex on the contact.
TEST_F(MoverRunTest, AHitDentsTheMeshWithinTheBodysSpeedAndABodyAtRestDentsNothing)
{
    const Vector3 before[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    const struct
    {
        float speed;
        Vector3 after[4];
    } cases[] = {
        {0.0f, {before[0], before[1], before[2], before[3]}},
        {2.0f, {{1.0f, 0.0f, 0.0f}, {1.25f, 0.0f, 0.0f}, {0.25f, 1.5f, 0.0f}, before[3]}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        Ref<GameObject> hitter = Make("Hitter", 4.0f, 4.0f);
        Ref<Managed::OrvanEngine::Rigidbody2D> body = hitter->AddComponent<Managed::OrvanEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        body->set_mass(1.0f);
        Ref<Game::MeshBodyBuilder> builder = hitter->AddComponent<Game::MeshBodyBuilder>();
        if (c.speed > 0.0f) body->AddForce({0.0f, c.speed}, Managed::OrvanEngine::ForceMode2D::Impulse);
        Frame();
        ASSERT_NEAR(body->get_velocity().y, c.speed, 1e-4f);

        Ref<GameObject> wall = Make("Wall", -6.0f, 0.0f);
        Ref<Managed::OrvanEngine::CircleCollider2D> circle = wall->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
        Ref<Managed::OrvanEngine::Mesh> mesh = wall->AddComponent<Managed::OrvanEngine::MeshFilter>()->get_mesh();
        auto vertices = Managed::System::Array<Vector3>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*vertices)[i] = before[i];
        mesh->set_vertices(vertices);

        // The contact sits on the hitter, so it is the origin of the hitter's space.
        Ref<Managed::OrvanEngine::Collision2D> collision = zorbel::Allocate<Managed::OrvanEngine::Collision2D>();
        collision->m_OtherCollider = circle->GetInstanceID();
        collision->m_LegacyContacts = Managed::System::Array<Managed::OrvanEngine::ContactPoint2D>::New(1);
        const Vector3 at = hitter->get_transform()->get_position();
        (*collision->m_LegacyContacts)[0].m_Point = {at.x, at.y};
        (*collision->m_LegacyContacts)[0].m_Normal = {1.0f, 0.0f};
        orvan::test::LogCapture log;
        builder->OnCollisionEnter2D(collision);
        Ref<Managed::System::Array<Vector3>> dented = mesh->get_vertices();
        ASSERT_EQ(dented->get_Length(), 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR((*dented)[i].x, c.after[i].x, 1e-4f);
            EXPECT_NEAR((*dented)[i].y, c.after[i].y, 1e-4f);
            EXPECT_EQ((*dented)[i].z, 0.0f);
        }
        EXPECT_EQ(log.Messages().size(), 1u) << "the local contact point";

        collision->m_LegacyContacts = Managed::System::Array<Managed::OrvanEngine::ContactPoint2D>::New(0);
        EXPECT_EQ(Raised([&] { builder->OnCollisionEnter2D(collision); }), "IndexOutOfRangeException");
    }
}

}  // namespace
}  // namespace MechanicsTests
