// A stage script: logs the 3D contact and trigger messages its object receives ("OnCollisionEnter" with the
// contact count and the relative speed, "OnTriggerEnter" and "OnTriggerExit" with the other object's name)
// and, once, that its body fell asleep and where; "OnJointBreak" with the break force. With
// `disableOnTriggerEnter` set, it switches its own collider off in its first "OnTriggerEnter" (and says so), which
// ends the overlap without an "OnTriggerExit" on either side.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/PhysicsModule/Collision.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

namespace Game {

class PhysicsContactLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PhysicsContactLogger, Managed::OrvanEngine::MonoBehaviour)
    template <class T>
    using Ref = zorbel::Ref<T>;

    bool disableOnTriggerEnter;

    static constexpr const char* Prefix = "PhysicsContactLogger: ";

    void OnCollisionEnter(Ref<Managed::OrvanEngine::Collision> collision);
    void OnTriggerEnter(Ref<Managed::OrvanEngine::Collider> other);
    void OnTriggerExit(Ref<Managed::OrvanEngine::Collider> other);
    void OnJointBreak(float breakForce);
    void FixedUpdate();

    bool sleepLogged = false;
};

void RegisterPhysicsContactLogger(zorbel::ImageBuilder& b);

}  // namespace Game
