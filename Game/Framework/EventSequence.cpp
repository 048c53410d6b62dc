/*
 * Walks one index through parallel step arrays and announces each step as hub events. Begin,
 * reached from the start timer or the trigger, marks the sequence as running and sends the first
 * step; AdvanceSequence sends the next one while it runs, and Next does so without that test.
 * SendText and SendNumber move the index on, and Reset puts it back to the first step.
 */
#include "Game/Framework/EventSequence.h"

#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/HudLabels.h"
#include "Game/GameImage.h"

namespace Game {

using zorbel::operator""_s;
using Managed::System::Object;

void EventSequence::ctor() {
    enabledSequence = true;
    MonoBehaviour::ctor();
}

// Begin tests the flags again when the timer fires, so a sequence started by other means within
// that second is not started twice.
void EventSequence::Start() {
    if (!running && !startOnTrigger) Invoke("Begin"_s, 1.0f);
}

void EventSequence::TriggerSequence() {
    if (startOnTrigger) Begin();
}

void EventSequence::AdvanceSequence() {
    if (running) Step();
}

// The running flag is set before the first step, so a receiver that calls Begin in response
// returns at once. The started event follows the first step's own events.
void EventSequence::Begin() {
    if (!enabledSequence || running) return;
    running = true;
    Step();
    EventBroadcaster::Send(Lit(GameText::SequenceStartedEvent));
}

// The length of stepIsText is the number of steps, and the other arrays need an entry at each
// index used. With two entries, calls at index 0 and 1 send steps, and a call at index 2 sends
// only the ended event.
void EventSequence::Step() {
    if (stepIndex >= stepIsText->Length()) {
        EventBroadcaster::Send(Lit(GameText::SequenceEndedEvent));
        return;
    }
    EventBroadcaster::Send(Lit(GameText::StepPositionEvent), stepPositions[stepIndex]);
    // Either branch raises the index: a step sent at index 0 leaves it at 1, and the hint is then
    // read at 1 - 1 = 0.
    if (stepIsText[stepIndex])
        SendText(stepTexts[stepIndex]);
    else
        SendNumber(stepNumbers[stepIndex]);
    // The hint of the step just sent, whether or not the send advanced the index.
    TimedMessageLabel::Show(stepHints[stepIndex - 1]);
}

void EventSequence::SendText(Ref<String> text) {
    if (!enabledSequence) return;
    EventBroadcaster::Send(Lit(GameText::NoticeBeginEvent));
    EventBroadcaster::Send(Lit(GameText::NoticeTextEvent), Ref<Managed::System::Object>(text));
    // Advanced only after both sends, so a raise from one of them leaves the index on this step.
    ++stepIndex;
}

// Counterpart of SendText for numeric steps: the same begin event, then the number under an event
// of its own.
void EventSequence::SendNumber(int32_t n) {
    if (!enabledSequence) return;
    EventBroadcaster::Send(Lit(GameText::NoticeBeginEvent));
    EventBroadcaster::Send(Lit(GameText::StepNumberEvent), n);
    ++stepIndex;
}

// State is cleared before the events go out, so a receiver that calls Begin in response starts
// again from step 0.
void EventSequence::Reset() {
    if (!enabledSequence) return;
    running = false;
    stepIndex = 0;
    EventBroadcaster::Send(Lit(GameText::SequenceEndedEvent));
    EventBroadcaster::Send(Lit(GameText::NoticeBeginEvent));
}

// Only variants A and B hold the event back; variantC and variantExtra are not consulted.
void EventSequence::SendEndUnlessVariant() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    if (!settings->variantA && !settings->variantB) EventBroadcaster::Send(Lit(GameText::NoticeEndEvent));
}

ZORBEL_CLASS_BEGIN(EventSequence, "", "EventSequence", GameImage)
    ZORBEL_FIELD(enabledSequence, zorbel::kPublic)
    ZORBEL_FIELD(startOnTrigger, zorbel::kPublic)
    ZORBEL_FIELD(stepIsText, zorbel::kPublic)
    ZORBEL_FIELD(stepTexts, zorbel::kPublic)
    ZORBEL_FIELD(stepNumbers, zorbel::kPublic)
    ZORBEL_FIELD(stepPositions, zorbel::kPublic)
    ZORBEL_FIELD(stepHints, zorbel::kPublic)
    ZORBEL_FIELD(stepIndex, zorbel::kPrivate)
    ZORBEL_FIELD(running, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(TriggerSequence, zorbel::kPublic)
    ZORBEL_METHOD(AdvanceSequence, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(Next, zorbel::kPublic)
    ZORBEL_METHOD(Step, zorbel::kPublic)
    ZORBEL_METHOD(SendText, zorbel::kPublic)
    ZORBEL_METHOD(SendNumber, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
    ZORBEL_METHOD(SendEndUnlessVariant, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
