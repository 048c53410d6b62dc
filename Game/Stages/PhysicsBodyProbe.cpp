/*
 * Launches, blasts and traces one object from a single per-frame update, in that order. The frame
 * count is the script's own and is 1 in the first update, so the steps follow updates and not
 * physics steps. Without a body the launch and the explosion are skipped silently, while the
 * position lines go on.
 */
#include "Game/Stages/PhysicsBodyProbe.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

namespace Game {

namespace {
// A very long object name is cut at the buffer's end by snprintf, which takes the end of the text
// with it.
void ProbeLine(PhysicsBodyProbe& self, const char* text) {
    char line[200];
    std::snprintf(line, sizeof line, "%s%s %s", PhysicsBodyProbe::Prefix, self.get_name()->ToUtf8().c_str(), text);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
}
}

void PhysicsBodyProbe::Update() {
    ++frames;
    char text[120];
    // Replaces the whole velocity, so y and z become 0 as well.
    if (frames == 1 && launchX != 0.0f)
        if (zorbel::Ref<Managed::OrvanEngine::Rigidbody> body = GetComponent<Managed::OrvanEngine::Rigidbody>())
            body->set_velocity({launchX, 0.0f, 0.0f});
    if (explodeFrame > 0 && frames == explodeFrame) {
        if (zorbel::Ref<Managed::OrvanEngine::Rigidbody> body = GetComponent<Managed::OrvanEngine::Rigidbody>()) {
            // Logged before the force is applied, and only when there is a body to hit.
            std::snprintf(text, sizeof text, "explosion at frame %d", frames);
            ProbeLine(*this, text);
            body->AddExplosionForce(explosionForce, {explosionX, explosionY, explosionZ}, explosionRadius, 0.0f,
                Managed::OrvanEngine::ForceMode::Impulse);
        }
    }
    if (logEvery > 0 && frames % logEvery == 0) {
        const Managed::OrvanEngine::Vector3 at = get_transform()->get_position();
        int length = std::snprintf(text, sizeof text, "frame %d at (%.2f, %.2f, %.2f)", frames, static_cast<double>(at.x),
            static_cast<double>(at.y), static_cast<double>(at.z));
        // snprintf returns the length it wanted, so 120 or more means the text was cut and nothing
        // may be appended. With a length of 40, the rotation overwrites the terminator at text +
        // 40 and has 80 bytes left.
        if (logTurn && length > 0 && static_cast<size_t>(length) < sizeof text) {
            const Managed::OrvanEngine::Quaternion q = get_transform()->get_rotation();
            std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " turned (%.3f, %.3f, %.3f, %.3f)", static_cast<double>(q.x),
                static_cast<double>(q.y), static_cast<double>(q.z), static_cast<double>(q.w));
        }
        ProbeLine(*this, text);
    }
}

ZORBEL_CLASS_BEGIN(PhysicsBodyProbe, "", "PhysicsBodyProbe", GameImage)
    ZORBEL_FIELD(logEvery, zorbel::kPublic)
    ZORBEL_FIELD(explodeFrame, zorbel::kPublic)
    ZORBEL_FIELD(explosionForce, zorbel::kPublic)
    ZORBEL_FIELD(explosionX, zorbel::kPublic)
    ZORBEL_FIELD(explosionY, zorbel::kPublic)
    ZORBEL_FIELD(explosionZ, zorbel::kPublic)
    ZORBEL_FIELD(explosionRadius, zorbel::kPublic)
    ZORBEL_FIELD(launchX, zorbel::kPublic)
    ZORBEL_FIELD(logTurn, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPhysicsBodyProbe(zorbel::ImageBuilder& b) {
    b.Add<PhysicsBodyProbe>();
}

}  // namespace Game
