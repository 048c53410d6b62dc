// The trigger, reporter and label behaviours the player's piece meets in a level, over the real player loop.
#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/FlowText.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::TextMesh;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

// Calls the handlers of triggers, destroyers, reporters and a distance label directly with
// hand-built pieces, and steps frames only where a result needs the loop, such as destruction, the
// delayed hide and the label's refresh. Results are read from outside: from active states, from a
// MessageCounter that counts what was broadcast, and from the captured log. The delayed trigger
// and the destroyer also depend on the variant flag, so SetFlagA has to come before the call it
// concerns.
class TriggerBehaviourTest : public MechanicsPlayerTest
{
protected:
    // A tagged piece with a collider; its own frame step is off, only its kind and flags count here.
    Ref<BoxCollider2D> MakePiece(int32_t kind, bool tapEnabled = false)
    {
        Ref<GameObject> go = Make("Piece", 3.0f, 1.0f);
        SetTag(go, Game::GameText::PieceTag);
        Ref<Game::BoardPiece> piece = go->AddComponent<Game::BoardPiece>();
        piece->kind = kind;
        piece->tapEnabled = tapEnabled;
        piece->set_enabled(false);
        return go->AddComponent<BoxCollider2D>();
    }
    // Counts the warnings that contain the given text, so that a logged complaint can serve as a
    // sign that a piece of code ran. The scan starts at logStart, which leaves out whatever was
    // logged before it.
    size_t Warnings(const std::string& text) const
    {
        size_t count = 0;
        const std::vector<orvan::test::CapturedLogEntry> entries = SuiteLog().Entries();
        for (size_t i = logStart; i < entries.size(); ++i)
            if (entries[i].type == LogType_Warning && entries[i].message.find(text) != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(TriggerBehaviourTest, TheDelayedTriggerShowsItsTargetForThePlayerAndHidesItThreeSecondsAfterItLeaves)
{
    Ref<Game::DelayedBroadcastTrigger> trigger = Make("Trigger")->AddComponent<Game::DelayedBroadcastTrigger>();
    trigger->target = Make("Target");
    // Starts hidden, so that being active later can only come from the trigger.
    trigger->target->SetActive(false);
    Ref<MessageCounter> counter = trigger->target->AddComponent<MessageCounter>();
    Ref<BoxCollider2D> player = MakePiece(Game::BoardPiece::PlayerKind);
    Ref<BoxCollider2D> other = MakePiece(4);

    // The flag has not been set yet, so this relies on the fixture starting with it off.
    trigger->OnTriggerEnter2D(player);
    EXPECT_FALSE(trigger->target->get_activeSelf()) << "only in the first variant";
    SetFlagA(true);
    // With the flag now on, the kind alone decides. Entering and leaving are both tried, since
    // either could reach the target.
    trigger->OnTriggerEnter2D(other);
    trigger->OnTriggerExit2D(other);
    EXPECT_FALSE(trigger->target->get_activeSelf()) << "only for the player's piece";
    EXPECT_EQ(counter->introOpens, 0);

    trigger->OnTriggerEnter2D(player);
    EXPECT_TRUE(trigger->target->get_activeSelf());
    EXPECT_EQ(counter->playerStarts, 1);
    trigger->OnTriggerExit2D(player);
    EXPECT_EQ(counter->introOpens, 1) << "told at once";
    // The two waits bracket the three seconds. At sixty frames a second, 170 frames are 2.83 s and
    // the full 185 are 3.08 s.
    Frames(170);
    EXPECT_TRUE(trigger->target->get_activeSelf());
    Frames(15);
    EXPECT_FALSE(trigger->target->get_activeSelf());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(TriggerBehaviourTest, TheDestroyerCatchesOnlyAnUnlockedPlayerPieceButAlwaysBroadcasts)
{
    Ref<MessageCounter> counter = RootCounter();
    Ref<Game::ForceFieldPlayer> spawner = Make("Spawner")->AddComponent<Game::ForceFieldPlayer>();
    spawner->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    // A caught piece other than the player's leaves the spawner's effect where it stood.
    spawner->effectPrefab = Make("CaughtEffect");
    spawner->effectPrefab->SetActive(false);
    Ref<Game::ModeController> modes = spawner->get_gameObject()->AddComponent<Game::ModeController>();
    // The effect left by a hidden piece is placed under this container, where it is counted at the
    // end.
    modes->attachContainer = Make("Container");
    // The locked column goes into the piece's tapEnabled and the active column into the pit's own
    // switch. A locked piece or an inactive pit prevents the catch but not the broadcast, while
    // the flag being off prevents both.
    const struct
    {
        const char* what;
        bool flagA;
        int32_t kind;
        bool locked;
        bool active;
        bool destroyed;
        bool hidden;
        int broadcasts;
    } cases[] = {
        {"player caught", true, Game::BoardPiece::PlayerKind, false, true, true, false, 1},
        {"other piece hidden", true, 3, false, true, false, true, 1},
        {"locked kept", true, Game::BoardPiece::PlayerKind, true, true, false, false, 1},
        {"inactive kept", true, Game::BoardPiece::PlayerKind, false, false, false, false, 1},
        {"first variant only", false, Game::BoardPiece::PlayerKind, false, true, false, false, 0},
    };
    for (const auto& c : cases)
    {
        Ref<Game::TaggedDestroyer> pit = Make("Pit")->AddComponent<Game::TaggedDestroyer>();
        EXPECT_TRUE(pit->active);
        pit->active = c.active;
        pit->eventName = String::FromUtf8("OnTestHold");
        SetFlagA(c.flagA);
        Ref<BoxCollider2D> piece = MakePiece(c.kind, c.locked);
        // Taken before the call, because the object is tested for null once it may be destroyed.
        Ref<GameObject> pieceObject = piece->get_gameObject();
        // The counter runs on through all the rows, so each row compares with its own starting
        // value.
        const int before = counter->holds;
        pit->OnTriggerEnter2D(piece);
        // Destruction is only complete after a frame; checked earlier, the caught piece would
        // still seem to exist.
        Frame();
        EXPECT_EQ(!pieceObject, c.destroyed) << c.what;
        // A destroyed object has no active state to ask for.
        if (!c.destroyed)
        {
            EXPECT_EQ(!pieceObject->get_activeSelf(), c.hidden) << c.what;
        }
        EXPECT_EQ(counter->holds - before, c.broadcasts) << c.what;
    }
    // An untagged object is ignored altogether.
    Ref<Game::TaggedDestroyer> pit = Make("Pit")->AddComponent<Game::TaggedDestroyer>();
    pit->eventName = String::FromUtf8("OnTestHold");
    const int before = counter->holds;
    pit->OnTriggerEnter2D(Make("Stone")->AddComponent<BoxCollider2D>());
    EXPECT_EQ(counter->holds, before);
    EXPECT_EQ(modes->attachContainer->get_transform()->get_childCount(), 1) << "one effect, for the hidden piece";
    EXPECT_TRUE(Failures().empty());
}

TEST_F(TriggerBehaviourTest, ReportersSendTheirPositionAndTheButtonClosesTheGate)
{
    Ref<MessageCounter> counter = RootCounter();
    Ref<Game::PositionReporter> reporter = Make("Reporter", 4.0f, 5.0f)->AddComponent<Game::PositionReporter>();
    reporter->ReportPosition();
    EXPECT_EQ(counter->positions, 1);
    EXPECT_EQ(counter->lastPosition.x, 4.0f);
    // The event name chooses the receiver: the same report now raises holds and leaves positions
    // at 1.
    reporter->eventName = String::FromUtf8("OnTestHold");
    reporter->ReportPosition();
    EXPECT_EQ(counter->holds, 1);

    Ref<GameObject> doomed = Make("Doomed", -2.0f, 7.0f);
    doomed->AddComponent<Game::DestroyAtPosition>()->DestroyHere();
    Frame();
    EXPECT_FALSE(doomed);
    // One came from the first report, so DestroyHere accounts for the other two.
    EXPECT_EQ(counter->positions, 3);
    EXPECT_EQ(counter->lastPosition.y, 7.0f);

    // Opened first, so that the false below is the button's doing. It is opened again afterwards
    // because the registry is a shared instance that outlives this test.
    SetGateOpen(true);
    Game::LevelEntryButton::ClearTagFlag();
    EXPECT_FALSE(Game::TagRegistry::get_Instance()->allowAll);
    SetGateOpen(true);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(TriggerBehaviourTest, TheDistanceLabelShowsRoundedDistancesAndPlaysEachClipOncePerSide)
{
    Ref<GameObject> start = Make("Start", 0.0f, 0.0f);
    SetTag(start, Game::FlowText::StartObjectName);
    Ref<GameObject> box = Make("DistanceBox", 5.0f, 0.0f);
    Ref<TextMesh> text = Make("Text")->AddComponent<TextMesh>();
    Ref<Game::TaggedDistanceLabel> label = box->AddComponent<Game::TaggedDistanceLabel>();
    label->label = text;
    Ref<GameObject> clips = Make("DistanceClips");
    // The clips object has no animation component, so each attempt to play logs one warning, and
    // counting the warnings counts the plays.
    label->animation = clips->AddComponent<Game::TwoStateAnimation>();
    label->referencePoint = Vector3{10.0f, 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(text->get_text()->ToUtf8(), "") << "hidden";
    EXPECT_EQ(Warnings("DistanceClips has no animation"), 0u);

    label->ShowLabel();
    // The rows build on each other, and clipsPlayed is a running total. Halves round to the even
    // number: 12.5 shows 12 but 13.5 shows 14. A clip plays only when the side of the reference
    // point at 10 changes: 5 to 4 plays nothing, 4 to 12.5 plays the second, and exactly 10 still
    // counts as the far side, so the third waits for 9.
    const struct
    {
        float x;
        const char* shown;
        size_t clipsPlayed;
        bool approaching;
    } steps[] = {{5.0f, "5", 1, true}, {4.0f, "4", 1, true}, {12.5f, "12", 2, false}, {13.5f, "14", 2, false},
        {10.0f, "10", 2, false}, {9.0f, "9", 3, true}};
    for (const auto& step : steps)
    {
        // The first row leaves the box where it already stood, so its clip comes from showing the
        // label and not from a move.
        box->get_transform()->set_position(Vector3{step.x, 0.0f, 0.0f});
        Frame();
        EXPECT_EQ(text->get_text()->ToUtf8(), step.shown) << step.x;
        EXPECT_EQ(Warnings("DistanceClips has no animation"), step.clipsPlayed) << step.x;
        EXPECT_EQ(label->approachShown, step.approaching) << step.x;
    }
    EXPECT_TRUE(Failures().empty());

    // Once the frame has completed the destruction, no object carries the start tag and the search
    // has to raise.
    Managed::OrvanEngine::Object::Destroy(start);
    Frame();
    EXPECT_EQ(Raised([&] { label->FindTarget(); }), "OrvanException");
}

}  // namespace
}  // namespace MechanicsTests
