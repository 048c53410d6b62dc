// Level elements: the nine slots in their order, activation setting the flag whatever the answer, and the switch
// element's events and static helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/BoardText.h"
#include "Game/Board/ForceFieldElements.h"
#include "Game/Board/LevelElement.h"
#include "Game/Board/LevelElementSensor.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Mechanics/CameraController.h"
#include "Host/UIKit/Pasteboard.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Game/Physics2DFakes.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace GameTests {
namespace {

using Game::LevelSwitchElement;
using Game::SwitchId;
using Managed::System::String;
using zorbel::Ref;

// Runs level elements against probes that record what they are told. Activation sets an element's
// flag; a sensor then passes the trigger on to the current element of the pieces in its registry,
// and a switch sends named events that a probe on the root writes to a shared journal. The
// registry ties listeners to pieces: a new listener is stored under its hash code and then handed
// to the element chosen by the piece's kind. The journal is shared state, so tests clear it before
// the step they measure.
class LevelElementTest : public GameTest
{
};

TEST_F(LevelElementTest, TheNineSlotsComeInTheirFixedOrder)
{
    // Reads the class's method table and keeps the virtual entries in table order. A non-virtual
    // method can be added without touching this list, but a new or moved virtual one changes it.
    std::vector<std::string> slots;
    for (const zorbel::Method& m : Game::LevelElement::StaticClass().methods)
        if ((m.flags & zorbel::kMethodVirtual) != 0)
            slots.push_back(m.name);
    EXPECT_EQ(slots, (std::vector<std::string>{"Tick", "OnObjectRegistered", "SetTriggered", "OnRunStart", "OnKindLeft",
                         "OnPieceTapped", "OnActivate", "OnDeactivate", "OnKindAssigned"}));
}

TEST_F(LevelElementTest, ActivateSetsTheFlagWhateverTheElementAnswers)
{
    Ref<ElementProbe> element = Make("Element")->AddComponent<ElementProbe>();
    // The answer and the flag are separate: with a false answer Activate returns false, yet
    // IsActive is true afterwards and Deactivate still has work to do.
    element->answer = false;
    EXPECT_FALSE(element->Activate());
    EXPECT_TRUE(element->IsActive());
    EXPECT_EQ(element->activations, 1);
    element->Deactivate();
    EXPECT_FALSE(element->IsActive());
    EXPECT_EQ(element->deactivations, 1);
    element->answer = true;
    EXPECT_TRUE(element->Activate());
    EXPECT_TRUE(element->IsActive());
    // No owner was assigned, and asking for it gives an empty reference instead of raising.
    EXPECT_FALSE(element->GetOwner());
}

// A sensor triggers the registered pieces' current elements when it becomes active, a piece registered later at
// once while it stays active, and releases them all; kind 6 is never triggered.
// The source text is the pasteboard's, through one reader kept from the first use: text with non-ASCII characters
// comes back whole, and a pasteboard without text gives null.
TEST_F(LevelElementTest, TheSourceTextIsThePasteboardsThroughOneReader)
{
    // Characters of two bytes each in UTF-8 show whether the text survives the conversion to the
    // managed string and back.
    host::uikit::GeneralPasteboard().SetString(std::string("40,41 \xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(Game::LevelElement::GetSourceText()->ToUtf8(), "40,41 \xc3\xa9t\xc3\xa9");
    // The first read above has filled this static field; the reference is kept to prove that the
    // next read uses the same object.
    const Ref<Game::IClipboardSource> reader = Game::LevelElement::textSource;
    ASSERT_FALSE(zorbel::IsNull(reader));
    // No text at all is different from empty text: the reader passes the absence on as null, and
    // it stays in place for later reads.
    host::uikit::GeneralPasteboard().SetString(std::nullopt);
    EXPECT_TRUE(zorbel::IsNull(Game::LevelElement::GetSourceText()));
    EXPECT_EQ(Game::LevelElement::textSource, reader);
    EXPECT_TRUE(zorbel::IsNull(Game::ClipboardReader::ReadPasteboardText()));
}

TEST_F(LevelElementTest, ASensorTriggersTheElementsOfItsRegisteredPieces)
{
    Ref<Game::ListenerRegistry> registry = Make("Registry")->AddComponent<Game::ListenerRegistry>();
    Ref<Game::LevelElementSensor> sensor = Make("Sensor")->AddComponent<Game::LevelElementSensor>();
    sensor->registry = registry;
    // With nothing registered there is nothing to trigger, and activation still answers true.
    EXPECT_TRUE(sensor->Activate()) << "an empty registry";

    // A piece of the kind with a probe as the element of that kind.
    auto piece = [&](int32_t kind) {
        Ref<Game::BoardPiece> made = Make("Piece")->AddComponent<Game::BoardPiece>();
        Ref<ElementProbe> probe = made->get_gameObject()->AddComponent<ElementProbe>();
        // The table is indexed by kind and holds null for 0, 4 and 5, so this helper may be called
        // with 1, 2, 3 or 6; another kind would write through a null pointer or past the end.
        Ref<Game::LevelElement>* slots[] = {nullptr, &made->elementKind1, &made->elementKind2, &made->elementKind3,
            nullptr, nullptr, &made->elementKind6};
        *slots[kind] = probe;
        made->kind = kind;
        return std::make_pair(made, probe);
    };
    auto [first, firstProbe] = piece(1);
    auto [sixth, sixthProbe] = piece(6);
    auto [second, secondProbe] = piece(2);
    // The pieces go straight into the table under their hash codes. TryAdd is used instead of
    // Register, so the registration itself is not what triggers them.
    for (Ref<Game::BoardPiece> p : {first, sixth, second}) registry->TryAdd(p->GetHashCode(), p);
    // The empty-registry check left the sensor active, so it is switched off first and the next
    // Activate starts from the inactive state.
    sensor->Deactivate();
    EXPECT_TRUE(sensor->Activate());
    EXPECT_TRUE(firstProbe->triggered);
    EXPECT_TRUE(secondProbe->triggered);
    // The number of calls is checked instead of the flag, because a call that passed false would
    // leave the flag looking untouched.
    EXPECT_EQ(sixthProbe->triggerCalls, 0);

    auto [later, laterProbe] = piece(3);
    sensor->OnObjectRegistered(later);
    EXPECT_TRUE(laterProbe->triggered) << "registered while the sensor is active";
    // Kind 6 is refused inside TriggerPiece as well, so a direct call cannot get round the rule
    // that activation follows.
    sensor->TriggerPiece(sixth, true);
    EXPECT_EQ(sixthProbe->triggerCalls, 0);

    sensor->ReleaseAll();
    EXPECT_FALSE(firstProbe->triggered);
    EXPECT_FALSE(secondProbe->triggered);
    // One call to trigger and one to release make two; a repeated trigger would show up here.
    EXPECT_EQ(firstProbe->triggerCalls, 2);
    sensor->Deactivate();
    auto [inactive, inactiveProbe] = piece(3);
    sensor->OnObjectRegistered(inactive);
    EXPECT_EQ(inactiveProbe->triggerCalls, 0) << "registered while the sensor is inactive";

    // The sensor is inactive at this point, yet a null or a wrong type still raises, so the
    // argument is checked whatever the sensor's state.
    EXPECT_EQ(Raised([&] { sensor->OnObjectRegistered(nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([&] { sensor->OnObjectRegistered(registry); }).rfind("InvalidCastException", 0), 0u);
    // The registry is stored in its own table as an object that is not a piece. The table accepts
    // it, and the failed cast comes later, when ReleaseAll walks the entries.
    registry->TryAdd(registry->GetHashCode(), registry);
    EXPECT_EQ(Raised([&] { sensor->ReleaseAll(); }).rfind("InvalidCastException", 0), 0u);
    EXPECT_FALSE(firstProbe->triggered);
}

// A registry keeps each listener once, under its hash code, and hands a new one to the element of the piece's
// current kind; each registry has its own table.
TEST_F(LevelElementTest, ARegistryKeepsEachListenerOnceAndHandsItToThePiecesCurrentElement)
{
    Ref<Game::ListenerRegistry> registry = Make("Registry")->AddComponent<Game::ListenerRegistry>();
    Ref<Game::ListenerRegistry> other = Make("Other")->AddComponent<Game::ListenerRegistry>();
    Ref<Game::BoardPiece> piece = Make("Piece")->AddComponent<Game::BoardPiece>();
    Ref<ElementProbe> second = piece->get_gameObject()->AddComponent<ElementProbe>();
    Ref<ElementProbe> third = piece->get_gameObject()->AddComponent<ElementProbe>();
    // Two elements sit on one piece under different kinds, so the counts show which of them the
    // kind selected at the moment of registration.
    piece->elementKind2 = second;
    piece->elementKind3 = third;
    piece->kind = 2;
    Ref<Managed::OrvanEngine::GameObject> listener = Make("Listener");
    Ref<Managed::OrvanEngine::GameObject> later = Make("Later");
    EXPECT_TRUE(registry->IsEmpty());

    // The second call finds the hash code taken and does not notify the element again.
    registry->Register(piece, listener);
    registry->Register(piece, listener);
    EXPECT_EQ(second->registrations, 1) << "the same listener twice";
    EXPECT_EQ(second->lastRegistered, listener);
    EXPECT_FALSE(registry->IsEmpty());
    EXPECT_TRUE(other->IsEmpty());
    // Changing the kind redirects new listeners alone: the third probe hears of the later one,
    // while the second keeps its count of one and the earlier listener stays in the table.
    piece->kind = 3;
    registry->Register(piece, later);
    EXPECT_EQ(third->registrations, 1);
    EXPECT_EQ(second->registrations, 1);
    EXPECT_EQ(registry->get_Listeners()->get_Count(), 2);
    EXPECT_EQ(registry->get_Listeners()->get_Item(later->GetHashCode()), later);

    // The key decides, not the object: a different listener under a taken hash code is refused and
    // the first one stays.
    EXPECT_FALSE(registry->TryAdd(listener->GetHashCode(), later)) << "a taken hash code";
    EXPECT_EQ(registry->get_Listeners()->get_Item(listener->GetHashCode()), listener);

    // A kind without an element raises, after the listener was kept; the lock is left either way.
    piece->kind = 7;
    Ref<Managed::OrvanEngine::GameObject> orphan = Make("Orphan");
    EXPECT_EQ(Raised([&] { registry->Register(piece, orphan); }).rfind("NullReferenceException", 0), 0u);
    // The listener is stored before the element is called, so an error there does not undo the
    // registration.
    EXPECT_TRUE(registry->get_Listeners()->ContainsKey(orphan->GetHashCode()));
    // A lock kept after an error would block other threads at their next registration, so its
    // release is checked after both failures.
    EXPECT_FALSE(Managed::System::Threading::Monitor::IsEntered(Game::ListenerRegistry::SharedLock()));
    EXPECT_EQ(Raised([&] { registry->Register(piece, nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_FALSE(Managed::System::Threading::Monitor::IsEntered(Game::ListenerRegistry::SharedLock()));
}

TEST_F(LevelElementTest, SwitchHelpersNameTheIdentifiersInValueOrder)
{
    Ref<Managed::OrvanEngine::GameObject> root = MakeRoot();
    root->AddComponent<SwitchProbe>();
    Journal().clear();
    LevelSwitchElement::SendSwitch(SwitchId::SwitchK, true);
    LevelSwitchElement::SendSwitch(SwitchId::SwitchM, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"on SwitchK", "off SwitchM"}));
    Journal().clear();
    // Covers value 0, SwitchNone, and the fourteen lettered switches up to SwitchN, which makes
    // fifteen entries. They go out in value order, so the journal index equals the value and entry
    // 10 is SwitchJ.
    LevelSwitchElement::SendAllSwitchesOff();
    ASSERT_EQ(Journal().size(), 15u);
    EXPECT_EQ(Journal().front(), "off SwitchNone");
    EXPECT_EQ(Journal()[10], "off SwitchJ");
    EXPECT_EQ(Journal().back(), "off SwitchN");

    // A name must match exactly; a change of case, a trailing space and null all answer false,
    // without raising.
    EXPECT_TRUE(LevelSwitchElement::IsSwitchName(String::FromUtf8("SwitchJ")));
    EXPECT_FALSE(LevelSwitchElement::IsSwitchName(String::FromUtf8("switchj")));
    EXPECT_FALSE(LevelSwitchElement::IsSwitchName(String::FromUtf8("SwitchJ ")));
    EXPECT_FALSE(LevelSwitchElement::IsSwitchName(nullptr));
    // The rows include the neighbours 9 and 14 to fix the limits: 10 and 11 form the first pair,
    // 12 and 13 the second, and an identifier just outside belongs to neither.
    const struct
    {
        int32_t id;
        bool isSwitch, first, second;
    } ids[] = {{9, false, false, false}, {10, true, true, false}, {11, true, true, false}, {12, true, false, true},
        {13, true, false, true}, {14, false, false, false}};
    for (const auto& c : ids)
    {
        EXPECT_EQ(LevelSwitchElement::IsSwitchId(c.id), c.isSwitch) << c.id;
        EXPECT_EQ(LevelSwitchElement::IsFirstPairId(c.id), c.first) << c.id;
        EXPECT_EQ(LevelSwitchElement::IsSecondPairId(c.id), c.second) << c.id;
    }
}

TEST_F(LevelElementTest, TheSwitchShowsItsPartsAndAFixedOwnersFirstSwitchAlsoTurnsTheSecondOff)
{
    Ref<Managed::OrvanEngine::GameObject> root = MakeRoot();
    root->AddComponent<SwitchProbe>();
    root->AddComponent<Game::SoundController>();
    Ref<Managed::OrvanEngine::GameObject> object = Make("Switch", nullptr, root);
    Ref<LevelSwitchElement> element = object->AddComponent<LevelSwitchElement>();
    element->emitterObject = Make("Emitter", nullptr, object);
    Ref<Game::ParticleEmissionHelper> emission;
    {
        // The emitter holds no particle system here: the helper's start-up raises, and its switch still works.
        orvan::test::LogCapture log;
        // The error from the helper's start-up is logged and does not reach the caller, so the
        // component is still returned and can be used below.
        emission = element->emitterObject->AddComponent<Game::ParticleEmissionHelper>();
        EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    }
    element->partA = Make("PartA", nullptr, object);
    element->partB = Make("PartB", nullptr, object);
    element->partC = Make("PartC", nullptr, object);
    // Hidden beforehand so that its being shown can come from the activation alone.
    element->partA->SetActive(false);
    EXPECT_TRUE(element->Activate());
    EXPECT_TRUE(element->partA->get_activeSelf());
    EXPECT_TRUE(emission->emitting);
    // The emitter is turned off and the delay set to 4 so that selecting the first switch has to
    // undo both.
    element->emitterObject->SetActive(false);
    element->owner = object->AddComponent<Game::BoardPiece>();
    element->owner->startDelay = 4.0f;
    // An owner that is not editable brings the extra event: after "on" for the first switch and
    // the "applied" entry, the second switch is sent "off".
    element->owner->editable = false;
    Journal().clear();
    element->SelectFirstSwitch();
    EXPECT_TRUE(element->emitterObject->get_activeSelf());
    EXPECT_EQ(element->owner->startDelay, 0.0f);
    const std::string first = Game::BoardText::FirstSwitchName;
    const std::string second = Game::BoardText::SecondSwitchName;
    EXPECT_EQ(Journal(), (std::vector<std::string>{"on " + first, "applied", "off " + second}));
    Journal().clear();
    // Without a source or a camera here, the second switch's cue raises after the emission is off, before the events.
    EXPECT_NE(Raised([&] { element->SelectSecondSwitch(); }), "nothing");
    // The empty journal shows that the error came before any event was sent, while the emission
    // had already been stopped.
    EXPECT_EQ(Journal(), std::vector<std::string>{});
    EXPECT_FALSE(emission->emitting);
}

// An active switch aims the follower under the current level's board child at itself; without a board child the
// director logs the missing child and nothing is aimed.
TEST_F(LevelElementTest, AnActivatedSwitchIsFollowedFromTheLevelsBoardChild)
{
    Ref<Managed::OrvanEngine::GameObject> root = MakeRoot();
    root->AddComponent<Game::GameSettings>()->ClearAll();
    Ref<Game::GameDirector> director = root->AddComponent<Game::GameDirector>();
    Ref<Managed::OrvanEngine::GameObject> level = Make("Level", nullptr, root);
    director->currentLevel = level;
    Ref<Managed::OrvanEngine::GameObject> object = Make("Switch", nullptr, root);
    Ref<LevelSwitchElement> element = object->AddComponent<LevelSwitchElement>();
    element->emitterObject = Make("Emitter", nullptr, object);
    {
        // The emitter holds no particle system here: the helper's start-up raises.
        orvan::test::LogCapture log;
        element->emitterObject->AddComponent<Game::ParticleEmissionHelper>();
        EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    }
    element->partA = Make("PartA", nullptr, object);
    element->partB = Make("PartB", nullptr, object);
    element->partC = Make("PartC", nullptr, object);

    // A missing board child does not fail the activation; the switch still answers true.
    EXPECT_TRUE(element->Activate()) << "no board child yet";
    Ref<Managed::OrvanEngine::GameObject> board = Make(Game::FlowText::BoardChildName, nullptr, level);
    Ref<Game::SmoothFollowCamera> follower = Make("Follower", nullptr, board)->AddComponent<Game::SmoothFollowCamera>();
    // The switch is already active, and activating it again looks for the board child anew, which
    // is how a follower added later gets its target.
    EXPECT_TRUE(element->Activate());
    EXPECT_EQ(follower->target, object);
}

TEST_F(LevelElementTest, AForceFieldSwitchStepsItsEffectorTheOtherWay)
{
    Ref<Managed::OrvanEngine::GameObject> object = Make("Field");
    // The effector's wrapper over a live native object, as the engine would hand one out.
    Ref<Managed::OrvanEngine::PointEffector2D> effector = zorbel::Allocate<Managed::OrvanEngine::PointEffector2D>();
    // The wrapper borrows the transform's native pointer so that it counts as alive; it does not
    // own that object.
    effector->m_CachedPtr = object->get_transform()->m_CachedPtr;
    Ref<Game::ForceField> field = object->AddComponent<Game::ForceField>();
    Ref<Game::ForceFieldSwitch> flip = Make("Switch")->AddComponent<Game::ForceFieldSwitch>();
    // Both components act on one effector, so each step starts from the strength the one before
    // left.
    field->effector = effector;
    flip->effector = effector;
    // Empty arrays instead of null, so a walk over the sized particles has nothing to do.
    field->sizedParticles = Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>::New(0);
    flip->sizedParticles = field->sizedParticles;
    effector->set_forceMagnitude(5.0f);
    // The plain field moves by -10 for true and back by 10 for false, so 5 becomes -5 and then 5
    // again.
    field->ChangeStrength(true);
    EXPECT_EQ(effector->get_forceMagnitude(), -5.0f);
    field->ChangeStrength(false);
    EXPECT_EQ(effector->get_forceMagnitude(), 5.0f);
    // The step is read through the overridable operation, also from the force field's own code.
    flip->ChangeStrength(true);
    // The switch goes the other way from the same start: 5 plus 10 is 15, and false returns it to
    // 5.
    EXPECT_EQ(effector->get_forceMagnitude(), 15.0f);
    flip->ChangeStrength(false);
    EXPECT_EQ(effector->get_forceMagnitude(), 5.0f);
    // Read through the base type, the step is still the switch's 10; without virtual dispatch the
    // plain field's step would come back.
    Ref<Game::ForceField> asField = flip;
    EXPECT_EQ(asField->GetStrengthStep(), 10.0f);
    // Gives up the borrowed pointer before the test ends, so the wrapper does not go on pointing
    // at the transform's native object.
    effector->m_CachedPtr.value = 0;
}

}  // namespace
}  // namespace GameTests
