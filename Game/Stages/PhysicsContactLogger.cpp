/*
 * Turns physics callbacks into log lines through one helper, which puts the prefix, the object's
 * name and the event first and an optional detail last. Entering a trigger can also switch the
 * object's own collider off. The fixed update polls the body until it first finds it asleep, then
 * sets a flag that ends the polling.
 */
#include "Game/Stages/PhysicsContactLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {
// Null gives the text "null", so the trigger handlers can pass on the other collider unchecked.
std::string ContactLoggerNameOf(Managed::OrvanEngine::Object* object) {
    return object != nullptr ? object->get_name()->ToUtf8() : std::string("null");
}

void ContactLoggerLine(PhysicsContactLogger& self, const char* what, const std::string& detail) {
    std::string line = std::string(PhysicsContactLogger::Prefix) + ContactLoggerNameOf(&self) + " " + what;
    // An empty detail adds nothing, not even the separating space.
    if (!detail.empty()) line += " " + detail;
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line.c_str()));
}
}

void PhysicsContactLogger::OnCollisionEnter(Ref<Managed::OrvanEngine::Collision> collision) {
    if (!collision) return;
    char detail[96];
    // The speed is the length of the relative velocity, without its direction: (3, 4, 0) is logged
    // as 5.00.
    std::snprintf(detail, sizeof detail, "contacts %d speed %.2f", collision->get_contactCount(), collision->get_relativeVelocity().get_length());
    ContactLoggerLine(*this, "OnCollisionEnter", detail);
}

void PhysicsContactLogger::OnTriggerEnter(Ref<Managed::OrvanEngine::Collider> other) {
    ContactLoggerLine(*this, "OnTriggerEnter", ContactLoggerNameOf(other.Get()));
    if (!disableOnTriggerEnter) return;
    Ref<Managed::OrvanEngine::Collider> own = GetComponent<Managed::OrvanEngine::Collider>();
    // An entry that arrives when the collider is already off stops here, so the switch is logged
    // only when it really happens.
    if (!own || !own->get_enabled()) return;
    own->set_enabled(false);
    ContactLoggerLine(*this, "disables its collider", "");
}

void PhysicsContactLogger::OnTriggerExit(Ref<Managed::OrvanEngine::Collider> other) {
    ContactLoggerLine(*this, "OnTriggerExit", ContactLoggerNameOf(other.Get()));
}

void PhysicsContactLogger::OnJointBreak(float breakForce) {
    char detail[48];
    std::snprintf(detail, sizeof detail, "force %.2f", static_cast<double>(breakForce));
    ContactLoggerLine(*this, "OnJointBreak", detail);
}

void PhysicsContactLogger::FixedUpdate() {
    if (sleepLogged) return;
    Ref<Managed::OrvanEngine::Rigidbody> body = GetComponent<Managed::OrvanEngine::Rigidbody>();
    if (!body || !body->IsSleeping()) return;
    // Nothing in this class clears the flag again, so a body that wakes and falls asleep a second
    // time is not reported.
    sleepLogged = true;
    const Managed::OrvanEngine::Vector3 at = get_transform()->get_position();
    char detail[96];
    std::snprintf(detail, sizeof detail, "at (%.2f, %.2f, %.2f)", static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
    ContactLoggerLine(*this, "sleeps", detail);
}

ZORBEL_CLASS_BEGIN(PhysicsContactLogger, "", "PhysicsContactLogger", GameImage)
    ZORBEL_FIELD(disableOnTriggerEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnCollisionEnter, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit, zorbel::kPrivate)
    ZORBEL_METHOD(OnJointBreak, zorbel::kPrivate)
    ZORBEL_METHOD(FixedUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPhysicsContactLogger(zorbel::ImageBuilder& b) {
    b.Add<PhysicsContactLogger>();
}

}  // namespace Game
