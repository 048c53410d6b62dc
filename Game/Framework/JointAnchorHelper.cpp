/*
 * Turns a trigger contact between two connectors into a spring joint. Both trigger messages lead
 * to Connect, which drops unsuitable contacts through early returns, then builds the joint,
 * reports the two pieces to the registry and plays the impact sound. Each connector holds its own
 * enabled and connected flags, so the two sides of one contact decide separately.
 */
#include "Game/Framework/JointAnchorHelper.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SoundController.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void JointAnchorHelper::DestroyObjectOf(Ref<Managed::OrvanEngine::Component> component) {
    Managed::OrvanEngine::Object::Destroy(component->get_gameObject());
}

void JointAnchorHelper::Connect(Ref<Managed::OrvanEngine::Collider2D> other) {
    // The stay message repeats while the contact lasts, so a connector enabled in mid-contact can
    // still join, and one that has joined leaves here at once.
    if (connected || !connectorEnabled) return;
    if (!Managed::System::String::Equals(other->get_tag(), Lit(GameText::ConnectorTag))) return;
    Ref<Managed::OrvanEngine::GameObject> otherObject = other->get_gameObject();
    if (otherObject == get_transform()->get_parent()->get_gameObject()) return;
    Ref<JointAnchorHelper> otherConnector = otherObject->GetComponent<JointAnchorHelper>();
    // The other side must be enabled, but its connected flag is not consulted, so a connector that
    // has already joined can still be a target.
    if (!otherConnector || !otherConnector->connectorEnabled) return;

    connected = true;
    joint = get_gameObject()->AddComponent<Managed::OrvanEngine::SpringJoint2D>();
    // Left on, automatic configuration would let the engine work out the connected anchor itself
    // in place of the zero set below.
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_connectedBody(otherObject->GetComponent<Managed::OrvanEngine::Rigidbody2D>());
    joint->set_anchor({0.0f, 0.0f});
    joint->set_connectedAnchor({0.0f, 0.0f});
    // This side's piece selects the element to tell; the other side's piece is the listener that
    // gets stored.
    registry->Register(piece, otherConnector->GetPiece());
    SoundController::get_Instance()->PlayImpact(other->get_transform()->get_position());
}

ZORBEL_CLASS_BEGIN(JointAnchorHelper, "", "JointAnchorHelper", GameImage)
    ZORBEL_FIELD(registry, zorbel::kPublic)
    ZORBEL_FIELD(piece, zorbel::kPublic)
    ZORBEL_FIELD(connectorEnabled, zorbel::kPublic)
    ZORBEL_FIELD(connected, zorbel::kPublic)
    ZORBEL_FIELD(joint, zorbel::kPublic)
    ZORBEL_METHOD(EnableConnector, zorbel::kPublic)
    ZORBEL_METHOD(DisableConnector, zorbel::kPublic)
    ZORBEL_METHOD(GetPiece, zorbel::kPublic)
    ZORBEL_METHOD(IsConnected, zorbel::kPublic)
    ZORBEL_METHOD(DestroyObjectOf, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerStay2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterJointAnchorHelper(zorbel::ImageBuilder& b) { b.Add<JointAnchorHelper>(); }

}  // namespace Game
