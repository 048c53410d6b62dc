/*
 * Reacts to pieces entering or leaving trigger colliders, with a few small scripts for reports, a
 * distance label and buttons. The trigger handlers filter by tag, and some also by variant, before
 * they switch, destroy or announce anything. Results leave through EventBroadcaster, either as a
 * position or as an event named in a field, and a field without text sends nothing.
 * TaggedDistanceLabel is the one that works every frame, and it idles until FindTarget has given
 * it a target.
 */
#include "Game/Mechanics/TriggerBehaviours.h"

#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Framework/DebugMenu.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraHelpers.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::Vector3;

namespace {
bool IsPlayerTagged(Ref<GameObject> object) { return object->CompareTag(Lit(GameText::PieceTag)); }
// Tagged as a piece and holding the player's piece; a tagged object without a piece raises.
bool IsModeFivePlayer(Ref<GameObject> object) { return BoardPiece::IsPlayerObject(object); }
}  // namespace

void DelayedBroadcastTrigger::SendDeactivate() {
    // Content that has no handler for Deactivate is accepted, whereas the Activate message on
    // entry demands a receiver.
    target->BroadcastMessage(Lit(ContentMessages::Deactivate), nullptr, SendMessageOptions::DontRequireReceiver);
}

void DelayedBroadcastTrigger::HideTarget() { target->SetActive(false); }

void DelayedBroadcastTrigger::OnTriggerEnter2D(Ref<Collider2D> other) {
    // The variant is tested first, so in other variants the piece check, which can raise, is not
    // run at all.
    if (!GameSettings::IsVariantA() || !IsModeFivePlayer(other->get_gameObject())) return;
    // Broadcast messages do not reach inactive objects, so the target has to be switched on before
    // Activate is sent.
    target->SetActive(true);
    target->BroadcastMessage(Lit(ContentMessages::Activate), nullptr, SendMessageOptions::RequireReceiver);
}

void DelayedBroadcastTrigger::OnTriggerExit2D(Ref<Collider2D> other) {
    if (!GameSettings::IsVariantA() || !IsModeFivePlayer(other->get_gameObject())) return;
    SendDeactivate();
    // Hiding waits for HideDelay, which leaves the content active long enough to respond to
    // Deactivate.
    Invoke(Lit(HideMethod), HideDelay);
}

void TaggedDestroyer::ctor() {
    active = true;
    eventName = Managed::System::String::Empty();
    MonoBehaviour::ctor();
}

void TaggedDestroyer::OnTriggerEnter2D(Ref<Collider2D> other) {
    Ref<GameObject> piece = other->get_gameObject();
    if (!IsPlayerTagged(piece)) return;
    if (!GameSettings::IsVariantA()) return;
    // The gate's flag on a piece marks it as locked: a locked piece is never caught.
    if (!BoardPiece::IsTapEnabledObject(piece) && active) {
        Ref<BoardPiece> caught = piece->GetComponent<BoardPiece>();
        // The catch is reported before the piece is destroyed or switched off. Only the player's
        // piece is destroyed; others are deactivated and continue to exist.
        caught->ReportOnce();
        if (caught->IsPlayer())
            Managed::OrvanEngine::Object::Destroy(piece);
        else
            piece->SetActive(false);
    }
    // Stands outside the catch test, so a locked piece, or any tagged piece while active is false,
    // still sends the event.
    if (HasText(eventName)) EventBroadcaster::get_Instance()->Broadcast(eventName);
}

void TaggedDestroyerB::ctor() {
    active = true;
    eventName = Managed::System::String::Empty();
    MonoBehaviour::ctor();
}

// Works in every variant and asks for the tag alone, without looking for a piece or a lock. The
// active flag guards only the destruction, not the event.
void TaggedDestroyerB::OnTriggerEnter2D(Ref<Collider2D> other) {
    Ref<GameObject> object = other->get_gameObject();
    if (!IsPlayerTagged(object)) return;
    if (active) Managed::OrvanEngine::Object::Destroy(object);
    if (HasText(eventName)) EventBroadcaster::get_Instance()->Broadcast(eventName);
}

void DestroyAtPosition::DestroyHere() {
    // The position is read and sent first, while the object is still there to be asked.
    EventBroadcaster::Send(Lit(PositionEvent), get_transform()->get_position());
    Managed::OrvanEngine::Object::Destroy(get_gameObject());
}

void PositionReporter::ReportPosition() {
    // Listeners get the position before the named event, which carries no position of its own.
    EventBroadcaster::Send(Lit(ReportedPositionEvent), get_transform()->get_position());
    if (HasText(eventName)) EventBroadcaster::get_Instance()->Broadcast(eventName);
}

void TaggedDistanceLabel::FindTarget() {
    // The constant is used as a tag here, not as an object name. Without a tagged object this
    // raises, and the target stays as it was.
    Ref<GameObject> start = GameObject::FindGameObjectWithTag(Lit(FlowText::StartObjectName));
    if (!start) Managed::OrvanEngine::RaiseOrvanException(MissingTargetMessage);
    target = start->get_transform();
}

void TaggedDistanceLabel::Update() {
    if (!target) return;
    const Vector3 goal = target->get_position();
    const float d = Vector3::Distance(get_transform()->get_position(), goal);
    const float r = Vector3::Distance(referencePoint, goal);
    // True when this object is nearer to the goal than the reference point is. With r 20, d 15
    // gives 25 and counts as near; d 20 gives 0 and counts as far. If the reference point lies on
    // the goal, r is 0 and the division yields infinity or not-a-number, so the far branch runs.
    if (100.0f - d * 100.0f / r > 0.0f) {
        // The two flags let each animation play once per crossing: entering one side clears the
        // flag of the other. With the label off the flag is not set, so an animation not yet
        // played on this side starts once the label is turned on.
        if (labelActive && !approachShown) {
            animation->PlayOut();
            approachShown = true;
        }
        retreatShown = false;
    } else {
        approachShown = false;
        if (labelActive && !retreatShown) {
            animation->PlayIn();
            retreatShown = true;
        }
    }
    // Runs with the label off too, because that is what empties the text.
    SetDistance(d);
}

void TaggedDistanceLabel::SetDistance(float distance) {
    // Shows whole units only: 12.6 becomes 13.
    label->set_text(labelActive ? Managed::System::String::FromUtf8(std::to_string(Managed::OrvanEngine::Mathf::RoundToInt(distance)))
                                : Managed::System::String::Empty());
}

void LevelEntryButton::StartLevel() { LevelLoader::get_Instance()->Play(); }

void LevelEntryButton::ClearTagFlag() { TagRegistry::get_Instance()->DenyAll(); }

void DebugTapBehaviour::OnTap() {
    // Builds differ here: a release build goes through the static trigger and needs no menu
    // object, while a debug build must find a DebugMenu in the scene and raises a null reference
    // if there is none.
    if (!Managed::OrvanEngine::Debug::get_isDebugBuild()) {
        DebugMenu::TriggerStatic();
        return;
    }
    Ref<DebugMenu> menu = Managed::OrvanEngine::Object::FindObjectOfType<DebugMenu>();
    if (zorbel::IsNull(menu)) zorbel::RaiseNullReference();
    menu->ProceedAlternate();
}

ZORBEL_CLASS_BEGIN(DelayedBroadcastTrigger, "", "DelayedBroadcastTrigger", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(SendDeactivate, zorbel::kPublic)
    ZORBEL_METHOD(OnIntroOpened, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnded, zorbel::kPublic)
    ZORBEL_METHOD(HideTarget, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRestarted, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedDestroyer, "", "TaggedDestroyer", GameImage)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_FIELD(active, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedDestroyerB, "", "TaggedDestroyerB", GameImage)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_FIELD(active, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyAtPosition, "", "DestroyAtPosition", GameImage)
    ZORBEL_METHOD(DestroyHere, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PositionReporter, "", "PositionReporter", GameImage)
    ZORBEL_FIELD(eventName, zorbel::kPublic)
    ZORBEL_METHOD(ReportPosition, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedDistanceLabel, "", "TaggedDistanceLabel", GameImage)
    ZORBEL_FIELD(animation, zorbel::kPublic)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_FIELD(referencePoint, zorbel::kPublic)
    ZORBEL_FIELD(retreatShown, zorbel::kPrivate)
    ZORBEL_FIELD(approachShown, zorbel::kPrivate)
    ZORBEL_FIELD(labelActive, zorbel::kPublic)
    ZORBEL_METHOD(FindTarget, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(ShowLabel, zorbel::kPublic)
    ZORBEL_METHOD(HideLabel, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(SetDistance, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugTapBehaviour, "", "DebugTapBehaviour", GameImage)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelEntryButton, "", "LevelEntryButton", GameImage)
    ZORBEL_METHOD(StartLevel, zorbel::kPublic)
    ZORBEL_METHOD(ClearTagFlag, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptyBehaviourE, "", "EmptyBehaviourE", GameImage)
ZORBEL_CLASS_END()

void RegisterTriggerBehaviours(zorbel::ImageBuilder& b) {
    // The list matches the class blocks above one for one, including the empty behaviour.
    b.Add<DelayedBroadcastTrigger>();
    b.Add<TaggedDestroyer>();
    b.Add<TaggedDestroyerB>();
    b.Add<DestroyAtPosition>();
    b.Add<PositionReporter>();
    b.Add<TaggedDistanceLabel>();
    b.Add<LevelEntryButton>();
    b.Add<DebugTapBehaviour>();
    b.Add<EmptyBehaviourE>();
}

}  // namespace Game
