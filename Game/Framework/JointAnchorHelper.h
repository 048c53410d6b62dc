// A connector on a piece: when it touches another enabled connector it joins it once with an anchored 2D joint and
// registers the other connector's piece with its registry.
#pragma once
#include "Game/Framework/ListenerRegistry.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class BoardPiece;

class JointAnchorHelper final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(JointAnchorHelper, Managed::OrvanEngine::MonoBehaviour)
    Ref<ListenerRegistry> registry;
    Ref<BoardPiece> piece;
    bool connectorEnabled;
    bool connected;
    Ref<Managed::OrvanEngine::AnchoredJoint2D> joint;

    void EnableConnector() { connectorEnabled = true; }
    void DisableConnector() { connectorEnabled = false; }
    Ref<BoardPiece> GetPiece() { return piece; }
    bool IsConnected() { return connected; }
    void DestroyObjectOf(Ref<Managed::OrvanEngine::Component> component);

    // Both trigger messages try to connect; a connector joins at most once and never to its own parent.
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { Connect(other); }
    void OnTriggerStay2D(Ref<Managed::OrvanEngine::Collider2D> other) { Connect(other); }
    void Connect(Ref<Managed::OrvanEngine::Collider2D> other);
};

void RegisterJointAnchorHelper(zorbel::ImageBuilder& b);

}  // namespace Game
