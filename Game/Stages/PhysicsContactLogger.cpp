#include "Game/Stages/PhysicsContactLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

namespace {
using namespace Managed::OrvanEngine;

std::string NameOf(Managed::OrvanEngine::Object* object) {
    return object != nullptr ? object->get_name()->ToUtf8() : std::string("null");
}

void LogLine(PhysicsContactLogger& self, const char* what, const std::string& detail) {
    std::string line = std::string(PhysicsContactLogger::Prefix) + NameOf(&self) + " " + what;
    if (!detail.empty()) line += " " + detail;
    Debug::Log(Managed::System::String::FromUtf8(line.c_str()));
}
}

void PhysicsContactLogger::OnCollisionEnter(Ref<Collision> collision) {
    if (!collision) return;
    char detail[96];
    std::snprintf(detail, sizeof detail, "contacts %d speed %.2f", collision->get_contactCount(), collision->get_relativeVelocity().get_length());
    LogLine(*this, "OnCollisionEnter", detail);
}

void PhysicsContactLogger::OnTriggerEnter(Ref<Collider> other) { LogLine(*this, "OnTriggerEnter", NameOf(other.Get())); }

void PhysicsContactLogger::OnTriggerExit(Ref<Collider> other) { LogLine(*this, "OnTriggerExit", NameOf(other.Get())); }

void PhysicsContactLogger::FixedUpdate() {
    if (sleepLogged) return;
    Ref<Rigidbody> body = GetComponent<Rigidbody>();
    if (!body || !body->IsSleeping()) return;
    sleepLogged = true;
    LogLine(*this, "sleeps", "");
}

ZORBEL_CLASS_BEGIN(PhysicsContactLogger, "", "PhysicsContactLogger", GameImage)
    ZORBEL_METHOD(OnCollisionEnter, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit, zorbel::kPrivate)
    ZORBEL_METHOD(FixedUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPhysicsContactLogger(zorbel::ImageBuilder& b) {
    b.Add<PhysicsContactLogger>();
}

}  // namespace Game
