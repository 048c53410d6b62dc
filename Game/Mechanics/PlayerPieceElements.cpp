/*
 * Implements four mode components of a board piece through LevelElement's activation hooks: one
 * pushes the body, one freezes it, one swaps the piece for a force field, and one turns device
 * tilt into pushes. The tilt works in two halves: Update stores a force each frame, and
 * PushTiltForce hands the last stored one to the impulse bodies of the registered pieces, which
 * add it to their own direction's force. An impulse body has to be activated before it is pushed,
 * because activation looks up the rigid body.
 */
#include "Game/Mechanics/PlayerPieceElements.h"

#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Game {

using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::RigidbodyConstraints2D;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

// Creates the lock object on the first call and returns that one afterwards, so AdjustBonus enters
// the same monitor whichever instance it runs on.
Ref<Managed::System::Object> ImpulseBody::SharedLock() {
    if (zorbel::IsNull(lock)) lock = zorbel::New<Managed::System::Object>();
    return lock;
}

bool ImpulseBody::OnActivate() {
    // Push and ApplyForce use this cached reference without looking it up or testing it.
    body = owner->GetComponent<Rigidbody2D>();
    return true;
}

Vector2 ImpulseBody::DirectionForce() {
    // One step up gives 30 + 60 = 90, so direction 2 pushes with (-90, 0). One step down gives
    // -30, which turns the push round: direction 0 then pushes down.
    const float m = BaseForce + bonus;
    switch (direction) {
    case 0: return {0.0f, m};
    case 1: return {0.0f, -m};
    case 2: return {-m, 0.0f};
    case 3: return {m, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

// Pushes whether or not the element is active; the active test is in ApplyForce only.
void ImpulseBody::Push() { body->AddForce(DirectionForce()); }

void ImpulseBody::ApplyForce(Vector2 extra) {
    // Both parts go in as one force; with a direction outside 0 to 3 only the extra one remains.
    if (IsActive()) body->AddForce(DirectionForce() + extra);
}

void ImpulseBody::AdjustBonus(bool up) {
    Ref<Managed::System::Object> shared = SharedLock();
    // The plain Enter and Exit pair relies on nothing between them raising an exception; code
    // added there that can raise would leave the lock held for every impulse body. Logging stays
    // outside, so it does not prolong the hold.
    Managed::System::Threading::Monitor::Enter(shared);
    bonus += up ? BonusStep : -BonusStep;
    Managed::System::Threading::Monitor::Exit(shared);
    Debug::Log(Managed::System::String::Concat(Lit(AdjustLogPrefix), ToString()));
}

bool PlayerBody::OnActivate() {
    // A piece made without its sound still freezes.
    if (activationSound) activationSound->Play();
    owner->GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezeAll);
    return true;
}

// Clears all constraints instead of restoring an earlier set, so constraints the body had before
// activation do not come back.
void PlayerBody::OnDeactivate() { owner->GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::None); }

void RespawnElement::ctor() {
    fieldMagnitude = 50.0f;
    LevelElement::ctor();
}

bool RespawnElement::OnActivate() {
    // Invoke finds the method by name, so the RespawnMethod text, the method's name and its entry
    // in the class table have to change together.
    Invoke(Lit(RespawnMethod), Delay);
    return true;
}

void RespawnElement::ChangeMagnitude(bool up) {
    // There is no lower bound: from the initial 50, one step up gives 75 and three steps down give
    // -25.
    fieldMagnitude += up ? MagnitudeStep : -MagnitudeStep;
    // The cast prints the step as 25, while the magnitude keeps its six decimals, as in "changed
    // by 25 to 75.000000". The step has no sign in either direction.
    const std::string line = std::string(ChangeLogText) + std::to_string(static_cast<int>(MagnitudeStep)) + ChangeLogTextTo +
                             std::to_string(fieldMagnitude);
    Debug::Log(Managed::System::String::FromUtf8(line));
}

void RespawnElement::Respawn() {
    Ref<ForceFieldPlayer> spawner = ForceFieldPlayer::get_Instance();
    const Vector3 position = owner->get_gameObject()->get_transform()->get_position();
    // The magnitude is set on the spawner, not passed to Spawn, so it has to be handed over before
    // the spawn call.
    spawner->SetFieldMagnitude(fieldMagnitude);
    spawner->Spawn(spawner->fieldPrefab, position);
    // The piece is switched off, not destroyed, and only after its position has been read and the
    // field spawned.
    owner->get_gameObject()->SetActive(false);
}

void TiltBody::ctor() {
    threshold = 0.005f;
    forceMagnitude = 50.0f;
    LevelElement::ctor();
}

void TiltBody::Update() {
    if (!IsActive()) return;
    // Starts from zero each frame so that forces do not add up. An inactive element returns before
    // this and keeps its last force.
    tiltForce = {0.0f, 0.0f};
    const Vector3 a = Managed::OrvanEngine::Input::get_acceleration();
    Vector2 v{a.x, a.y};
    // Shortens only vectors longer than 1, so a slight tilt keeps its true size.
    if (v.get_squaredLength() > 1.0f) v.Normalize();
    // Because of this scaling, the tilt needed to pass the threshold depends on the frame time: at
    // 0.02 s an axis must exceed 0.25 to pass 0.005, at 0.04 s only 0.125.
    v = v * Managed::OrvanEngine::Time::get_deltaTime();
    // The axes are tested separately and the force does not grow with the tilt: right and down
    // together give (50, -50), one axis alone gives a length of 50.
    if (v.x > threshold) tiltForce = tiltForce + Vector2{forceMagnitude, 0.0f};
    if (v.x < -threshold) tiltForce = tiltForce + Vector2{-forceMagnitude, 0.0f};
    if (v.y > threshold) tiltForce = tiltForce + Vector2{0.0f, forceMagnitude};
    if (v.y < -threshold) tiltForce = tiltForce + Vector2{0.0f, -forceMagnitude};
}

template<class F>
void TiltBody::ForEachImpulseBody(F&& action) {
    if (registry->IsEmpty()) return;
    registry->ForEachListener([&](Ref<Managed::System::Object> listener) {
        Ref<BoardPiece> piece = Managed::OrvanEngine::StrictCast<BoardPiece>(listener);
        // The mode test comes before the cast, so pieces in other modes are skipped and their
        // component is never treated as an ImpulseBody.
        if (piece->IsImpulseMode()) action(Managed::OrvanEngine::StrictCast<ImpulseBody>(piece->GetModeComponent()));
    });
}

// A zero tilt force still applies each active body's own direction force. Show runs even for an
// impulse body whose ApplyForce did nothing because it is inactive.
void TiltBody::PushTiltForce() {
    ForEachImpulseBody([&](Ref<ImpulseBody> impulse) {
        impulse->ApplyForce(tiltForce);
        impulse->Show();
    });
}

// Hides what PushTiltForce showed, visiting the pieces that are in an impulse mode at this moment.
void TiltBody::OnDeactivate() {
    ForEachImpulseBody([](Ref<ImpulseBody> impulse) { impulse->Hide(); });
}

ZORBEL_CLASS_BEGIN(ImpulseBody, "", "ImpulseBody", GameImage)
    ZORBEL_FIELD(direction, zorbel::kPublic)
    ZORBEL_FIELD(shownObject, zorbel::kPublic)
    ZORBEL_FIELD(bonus, zorbel::kPublic)
    ZORBEL_FIELD(body, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DirectionForce, zorbel::kPublic)
    ZORBEL_METHOD(Push, zorbel::kPublic)
    ZORBEL_METHOD(ApplyForce, zorbel::kPublic)
    ZORBEL_METHOD(AddBonus, zorbel::kPublic)
    ZORBEL_METHOD(AdjustBonus, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PlayerBody, "", "PlayerBody", GameImage)
    ZORBEL_FIELD(activationSound, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RespawnElement, "", "RespawnElement", GameImage)
    ZORBEL_FIELD(fieldMagnitude, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ChangeMagnitude, zorbel::kPublic)
    ZORBEL_METHOD(Respawn, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TiltBody, "", "TiltBody", GameImage)
    ZORBEL_FIELD(registry, zorbel::kPublic)
    ZORBEL_FIELD(threshold, zorbel::kPublic)
    ZORBEL_FIELD(forceMagnitude, zorbel::kPublic)
    ZORBEL_FIELD(tiltForce, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PushTiltForce, zorbel::kPublic)
    ZORBEL_METHOD(GetTiltForce, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPlayerPieceElements(zorbel::ImageBuilder& b) {
    b.Add<ImpulseBody>();
    b.Add<PlayerBody>();
    b.Add<RespawnElement>();
    b.Add<TiltBody>();
}

}  // namespace Game
