// The player piece's impulse, freeze, respawn and tilt elements and the force-field spawner, over real bodies,
// effectors and clones.
#include "Game/Board/BoardPiece.h"
#include "Game/Board/ForceFieldElements.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Game/Mechanics/PlayerPieceElements.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::PointEffector2D;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::RigidbodyConstraints2D;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

// Each test builds its own pieces, hangs the elements under test on them and calls those elements
// directly, so owner, registry and prefab references are wired by hand here. Objects that the code
// under test clones do not come from Make, so the tests add their instance ids to the inherited
// objectIDs list themselves.
class PlayerPieceTest : public MechanicsPlayerTest
{
protected:
    // A piece of the kind with a weightless body at (x, y).
    Ref<Game::BoardPiece> MakePiece(int32_t kind, float x = 0.0f, float y = 0.0f)
    {
        Ref<GameObject> go = Make("Piece", x, y);
        // Without gravity, any velocity a test reads after some frames comes from the forces it
        // applied. The direction and ratio checks on velocity rest on this.
        go->AddComponent<Rigidbody2D>()->set_gravityScale(0.0f);
        Ref<Game::BoardPiece> piece = go->AddComponent<Game::BoardPiece>();
        piece->kind = kind;
        return piece;
    }
    // Adds the element to the piece's own object, so it finds the piece's Rigidbody2D beside it.
    // The owner is assigned only after AddComponent returns, so nothing the component does while
    // being added can see it; tests activate it afterwards.
    template<class T>
    Ref<T> Element(Ref<Game::BoardPiece> piece)
    {
        Ref<T> element = piece->get_gameObject()->AddComponent<T>();
        element->owner = piece;
        return element;
    }
    // A singleton on its own object under the game root.
    template<class T>
    Ref<T> OnRoot()
    {
        Ref<GameObject> holder = Make("Holder");
        // The holder is parented before the component is added, so the component is already below
        // the game root when it comes to life.
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        return holder->AddComponent<T>();
    }
    // A field prefab (kept inactive) whose child holds the field part with its effector.
    Ref<GameObject> MakeFieldPrefab()
    {
        Ref<GameObject> prefab = Make("FieldPrefab");
        Ref<GameObject> child = Make("FieldPart");
        child->get_transform()->SetParent(prefab->get_transform(), false);
        Ref<Game::ForceFieldPart> part = child->AddComponent<Game::ForceFieldPart>();
        part->effector = child->AddComponent<PointEffector2D>();
        part->particles = child->AddComponent<Managed::OrvanEngine::ParticleSystem>();
        // Deactivated last, once the part's references are set. From here on a search for the part
        // in the prefab has to ask for inactive objects too, which is why the spawner test passes
        // true to GetComponentInChildren.
        prefab->SetActive(false);
        return prefab;
    }
};

// Directions 0 to 3 push up, down, left and right, and 4 gives no force. The bonus is added to the
// base of 30 before the sign is applied: direction 2 with a bonus of 5 gives -(30 + 5) = -35 on x,
// and a bonus of -30 cancels the push.
TEST_F(PlayerPieceTest, AnImpulseBodyPushesItsWayWithTheBaseForceAndItsBonus)
{
    Ref<Game::ImpulseBody> impulse = Element<Game::ImpulseBody>(MakePiece(1));
    const struct
    {
        int32_t direction;
        float bonus;
        Vector2 force;
    } cases[] = {{0, 0.0f, {0.0f, 30.0f}}, {1, 0.0f, {0.0f, -30.0f}}, {2, 5.0f, {-35.0f, 0.0f}}, {3, 0.0f, {30.0f, 0.0f}},
        {4, 0.0f, {0.0f, 0.0f}}, {0, -30.0f, {0.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        impulse->direction = c.direction;
        impulse->bonus = c.bonus;
        EXPECT_EQ(impulse->DirectionForce(), c.force) << c.direction << " " << c.bonus;
    }
    impulse->bonus = 0.0f;
    impulse->direction = 3;
    // Two upward adjustments from a bonus of 0 raise it by 120 in total, so direction 3 pushes
    // with 30 + 120 = 150.
    impulse->AdjustBonus(true);
    impulse->AdjustBonus(true);
    EXPECT_EQ(impulse->DirectionForce(), (Vector2{150.0f, 0.0f}));
    EXPECT_NE(SuiteLog().ConsoleText().find("Impulse adjusted: Piece"), std::string::npos);
}

TEST_F(PlayerPieceTest, ThePushNeedsTheActivationsBodyAndTheTiltForceOnlyActsWhileActive)
{
    Ref<Game::BoardPiece> piece = MakePiece(4);
    Ref<Game::ImpulseBody> impulse = Element<Game::ImpulseBody>(piece);
    impulse->direction = 0;
    // The body reference is filled in by Activate, so a push before that raises, while ApplyForce
    // in the same state is simply ignored.
    EXPECT_EQ(Raised([&] { impulse->Push(); }), "NullReferenceException");
    impulse->ApplyForce(Vector2{100.0f, 0.0f});
    ASSERT_TRUE(impulse->Activate());
    EXPECT_TRUE(impulse->body == piece->GetComponent<Rigidbody2D>());
    impulse->ApplyForce(Vector2{100.0f, 0.0f});
    Frames(3);
    const Vector2 v = impulse->body->get_velocity();
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.y, 0.0f);
    // The speeds keep the ratio of the forces: 100 sideways from the tilt against 30 upwards from
    // direction 0, about 3.33. Had the ApplyForce call made before activation counted as well, the
    // ratio would be 200 / 30.
    EXPECT_NEAR(v.x / v.y, 100.0f / 30.0f, 1e-3f);
}

// The constraints are read back from the body beside the element: all frozen after Activate, none
// after Deactivate.
TEST_F(PlayerPieceTest, ThePlayerBodyIsFrozenExactlyWhileItsKindIsActive)
{
    Ref<Game::BoardPiece> piece = MakePiece(5);
    Ref<Game::PlayerBody> player = Element<Game::PlayerBody>(piece);
    EXPECT_TRUE(player->Activate());
    EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->get_constraints(), RigidbodyConstraints2D::FreezeAll);
    player->Deactivate();
    EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->get_constraints(), RigidbodyConstraints2D::None);
}

TEST_F(PlayerPieceTest, TheSpawnerEditsThePrefabAndParentsClonesByVariant)
{
    Ref<Game::ForceFieldPlayer> spawner = OnRoot<Game::ForceFieldPlayer>();
    Ref<Game::ModeController> modes = OnRoot<Game::ModeController>();
    modes->attachContainer = Make("Board", 5.0f, 5.0f);
    spawner->fieldPrefab = MakeFieldPrefab();
    // Both references are taken from the prefab itself, because the spawner writes the magnitude
    // and particle size there before cloning; the later checks watch these same two objects
    // change.
    Ref<PointEffector2D> prefabEffector = spawner->fieldPrefab->GetComponentInChildren<Game::ForceFieldPart>(true)->effector;
    Ref<Managed::OrvanEngine::ParticleSystem> prefabParticles =
        spawner->fieldPrefab->GetComponentInChildren<Game::ForceFieldPart>(true)->particles;
    spawner->SpawnFieldWithMagnitude(-70.0f, Vector3{1.0f, 2.0f, 0.0f});
    EXPECT_EQ(prefabEffector->get_forceMagnitude(), -70.0f);
    // The start size is half the magnitude without its sign: -70 gives 35, and the default field's
    // 20 gives 10.
    EXPECT_EQ(prefabParticles->get_main().get_startSizeMultiplier(), 35.0f);
    spawner->SpawnFieldWithMagnitude(70.0f, Vector3{1.0f, 2.0f, 0.0f});
    EXPECT_EQ(prefabEffector->get_forceMagnitude(), 70.0f);
    // A plain Spawn leaves the prefab's values alone, so this clone carries the 70 written just
    // before. It must come out active although its prefab is inactive.
    Ref<GameObject> clone = spawner->Spawn(spawner->fieldPrefab, Vector3{3.0f, 4.0f, 0.0f});
    objectIDs.push_back(clone->GetInstanceID());
    EXPECT_TRUE(clone->get_activeSelf());
    EXPECT_TRUE(clone->get_transform()->get_parent() == spawner->get_transform());
    EXPECT_EQ(clone->get_transform()->get_position(), (Vector3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(clone->GetComponentInChildren<Game::ForceFieldPart>()->effector->get_forceMagnitude(), 70.0f);
    // A field spawned without a magnitude always gets 20, whatever was set before.
    spawner->SpawnField(Vector3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(prefabEffector->get_forceMagnitude(), 20.0f);
    EXPECT_EQ(prefabParticles->get_main().get_startSizeMultiplier(), 10.0f);
    // With the flag on, clones go under the mode controller's container instead of the spawner.
    // The container sits at (5, 5), yet the clone must keep the world position asked for, (-1,
    // -1), and not end up offset to (4, 4).
    SetFlagA(true);
    Ref<GameObject> boardClone = spawner->Spawn(spawner->fieldPrefab, Vector3{-1.0f, -1.0f, 0.0f});
    objectIDs.push_back(boardClone->GetInstanceID());
    EXPECT_TRUE(boardClone->get_transform()->get_parent() == modes->attachContainer->get_transform());
    EXPECT_EQ(boardClone->get_transform()->get_position(), (Vector3{-1.0f, -1.0f, 0.0f}));
}

TEST_F(PlayerPieceTest, ARespawnReplacesThePieceWithAFieldOfItsStrengthAFifthOfASecondLater)
{
    Ref<Game::ForceFieldPlayer> spawner = OnRoot<Game::ForceFieldPlayer>();
    spawner->fieldPrefab = MakeFieldPrefab();
    Ref<Game::BoardPiece> piece = MakePiece(6, 2.0f, -3.0f);
    Ref<Game::RespawnElement> respawn = Element<Game::RespawnElement>(piece);
    EXPECT_EQ(respawn->fieldMagnitude, 50.0f);
    // Two lowering calls bring the strength from 50 to exactly 0. That value tells the respawn's
    // field apart from one with the untouched 50 or with the spawner's default of 20.
    respawn->ChangeMagnitude(false);
    respawn->ChangeMagnitude(false);
    EXPECT_EQ(respawn->fieldMagnitude, 0.0f);
    EXPECT_TRUE(respawn->Activate());
    // The piece must outlast 6 frames and be gone after 16. The delay of 0.2 s falls between the
    // two: it would be 12 frames at 60 a second, or 10 at 50.
    Frames(6);
    EXPECT_TRUE(piece->get_gameObject()->get_activeSelf());
    Frames(10);
    EXPECT_FALSE(piece->get_gameObject()->get_activeSelf());
    // Asserted, since GetChild(0) below needs the child. The field hangs under the spawner because
    // flag A is not set in this test.
    ASSERT_EQ(spawner->get_transform()->get_childCount(), 1);
    Ref<Managed::OrvanEngine::Transform> field = spawner->get_transform()->GetChild(0);
    objectIDs.push_back(field->get_gameObject()->GetInstanceID());
    EXPECT_EQ(field->get_position(), (Vector3{2.0f, -3.0f, 0.0f}));
    EXPECT_EQ(field->get_gameObject()->GetComponentInChildren<Game::ForceFieldPart>()->effector->get_forceMagnitude(), 0.0f);
}

TEST_F(PlayerPieceTest, TheTiltBodyHandsItsForceToTheImpulseBodiesOfTheRegisteredPieces)
{
    Ref<Game::TiltBody> tilt = Make("Tilt")->AddComponent<Game::TiltBody>();
    tilt->registry = tilt->get_gameObject()->AddComponent<Game::ListenerRegistry>();
    // An empty registry: pushing and deactivating do nothing.
    tilt->PushTiltForce();
    ASSERT_TRUE(tilt->Activate());
    // A tilt of 0.6 on each axis becomes a force of 50 with the sign kept, and it is worked out
    // during the frame, so one has to run before the force is read.
    SetAcceleration(0.6f, -0.6f, 0.0f);
    Frame();
    EXPECT_EQ(tilt->GetTiltForce(), (Vector2{50.0f, -50.0f}));
    // Inactive, it keeps the last force.
    tilt->Deactivate();
    SetAcceleration(0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(tilt->GetTiltForce(), (Vector2{50.0f, -50.0f}));

    Ref<Game::BoardPiece> pushed = MakePiece(2, -4.0f, 0.0f);
    Ref<Game::ImpulseBody> impulse = Element<Game::ImpulseBody>(pushed);
    // Direction 4 has no push of its own, so whatever motion this body shows comes from the tilt.
    impulse->direction = 4;
    impulse->shownObject = Make("Arrow");
    impulse->shownObject->SetActive(false);
    pushed->modeComponents = Managed::System::Array<Ref<Managed::OrvanEngine::Behaviour>>::New(4);
    // Only slot 1 of the four is filled; the others stay null.
    pushed->modeComponents[1] = impulse;
    ASSERT_TRUE(impulse->Activate());
    // This piece has no impulse element. It is registered as well to show that the walk passes
    // over it and leaves its body at rest.
    Ref<Game::BoardPiece> player = MakePiece(5, 4.0f, 0.0f);
    tilt->registry->TryAdd(pushed->GetHashCode(), pushed);
    tilt->registry->TryAdd(player->GetHashCode(), player);
    // The tilt body is still inactive here, so what it hands out is the kept force of (50, -50):
    // the pushed piece moves right and down and its arrow is shown.
    tilt->PushTiltForce();
    EXPECT_TRUE(impulse->shownObject->get_activeSelf());
    Frames(3);
    EXPECT_GT(impulse->body->get_velocity().x, 0.0f);
    EXPECT_LT(impulse->body->get_velocity().y, 0.0f);
    EXPECT_EQ(player->GetComponent<Rigidbody2D>()->get_velocity(), (Vector2{0.0f, 0.0f}));
    tilt->Deactivate();
    EXPECT_FALSE(impulse->shownObject->get_activeSelf());
    // A registered entry of the wrong kind of component stops the walk with an invalid cast.
    tilt->registry->TryAdd(impulse->body->GetHashCode(), impulse->body);
    EXPECT_EQ(Raised([&] { tilt->PushTiltForce(); }), "InvalidCastException");
    // The message is only built when the expectation fails, so Failures()[0] is never evaluated on
    // an empty list.
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(PlayerPieceTest, AFieldStepsItsEffectorTenUnitsMoreAttractiveOrLess)
{
    Ref<Game::ForceField> field = Element<Game::ForceField>(MakePiece(7));
    field->effector = field->get_gameObject()->AddComponent<PointEffector2D>();
    Ref<Managed::OrvanEngine::ParticleSystem> sized = field->get_gameObject()->AddComponent<Managed::OrvanEngine::ParticleSystem>();
    field->sizedParticles = Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>::New(1);
    (*field->sizedParticles)[0] = sized;
    // Stepping up goes towards attraction, which is negative: from 0, true gives -10 and false
    // gives 10. The particle size ignores the sign and is 10 / 2 = 5 both times. The magnitude is
    // put back to 0 first so that the two cases do not add up.
    for (const auto& [up, expected] : {std::pair{true, -10.0f}, {false, 10.0f}})
    {
        field->effector->set_forceMagnitude(0.0f);
        field->ChangeStrength(up);
        EXPECT_EQ(field->effector->get_forceMagnitude(), expected) << up;
        EXPECT_EQ(sized->get_main().get_startSizeMultiplier(), 5.0f) << up;
    }
}

// Deactivation silences the effect root's particles without destroying them, and activation does not bring the
// emission back.
TEST_F(PlayerPieceTest, AFieldShowsItsPartsWhileActiveAndSilencesItsParticlesAfter)
{
    Ref<Game::BoardPiece> piece = MakePiece(7);
    // All four switch parts are wired with replacing off, so the flag found on after activation
    // was set by it.
    for (Ref<Game::DelayedReparent>* part : {&piece->switchPartA, &piece->switchPartB, &piece->switchPartC, &piece->switchPartD})
    {
        *part = Make("SwitchPart")->AddComponent<Game::DelayedReparent>();
        (*part)->replacing = false;
    }
    Ref<Game::ForceField> field = Element<Game::ForceField>(piece);
    Ref<GameObject> pull = Make("Pull");
    field->effector = pull->AddComponent<PointEffector2D>();
    field->effectRoot = Make("Effects");
    Ref<GameObject> sparks = Make("Sparks");
    sparks->get_transform()->SetParent(field->effectRoot->get_transform(), false);
    Ref<Managed::OrvanEngine::ParticleSystem> particles = sparks->AddComponent<Managed::OrvanEngine::ParticleSystem>();
    // The rate starts away from 0, otherwise the silencing checked after OnDeactivate could not be
    // seen.
    particles->get_emission().set_rateOverTime(Managed::OrvanEngine::ParticleSystem::MinMaxCurve::op_Implicit(25.0f));
    field->fieldSound = field->get_gameObject()->AddComponent<Managed::OrvanEngine::AudioSource>();
    // Both start hidden, so the active states checked next are the work of OnActivate.
    pull->SetActive(false);
    field->effectRoot->SetActive(false);
    EXPECT_TRUE(field->OnActivate());
    EXPECT_TRUE(piece->switchPartA->replacing);
    EXPECT_TRUE(pull->get_activeSelf());
    EXPECT_TRUE(field->effectRoot->get_activeSelf());
    field->OnDeactivate();
    EXPECT_FALSE(pull->get_activeSelf());
    EXPECT_TRUE(sparks->get_activeSelf());
    EXPECT_EQ(particles->get_emission().get_rateOverTime().get_constant(), 0.0f);
    EXPECT_FALSE(field->fieldSound->get_isPlaying());
    field->OnActivate();
    EXPECT_EQ(particles->get_emission().get_rateOverTime().get_constant(), 0.0f);
}

TEST_F(PlayerPieceTest, TheFieldSpeedTriggerShowsItsOwnMessageAndPausesLikeItsBase)
{
    Ref<Game::ForceFieldSpeedTrigger> trigger = Make("FieldTrigger")->AddComponent<Game::ForceFieldSpeedTrigger>();
    // The message and font size are read after a frame has run on the new component.
    Frame();
    EXPECT_EQ(trigger->message->ToUtf8(), Game::ForceFieldSpeedTrigger::FieldMessage);
    EXPECT_EQ(trigger->fontSize, 42);
    SetFlagA(true);
    trigger->ContactBegan(MakePiece(5));
    EXPECT_EQ(Managed::OrvanEngine::Time::get_timeScale(), 0.0f);
    // The time scale is global, so resuming also leaves it at 1 for whatever runs next.
    trigger->Resume();
    EXPECT_EQ(Managed::OrvanEngine::Time::get_timeScale(), 1.0f);
}

}  // namespace
}  // namespace MechanicsTests
