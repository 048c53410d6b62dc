/*
 * Pushes a ball towards a wall once and reports at quit which side it ended on. Start applies the
 * impulse, the physics then moves the body with no further steering from this script, and
 * SummaryText compares the final position with the wall's faces.
 */
#include "Game/Stages/StageShot.h"

#include <cmath>
#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

// Without a 2D body on the object no impulse is given, but the quit line is still logged.
void StageShot::Start() {
    if (Ref<Managed::OrvanEngine::Rigidbody2D> body = GetComponent<Managed::OrvanEngine::Rigidbody2D>())
        body->AddForce(Managed::OrvanEngine::Vector2{impulse, 0.0f}, Managed::OrvanEngine::ForceMode2D::Impulse);
}

std::string StageShot::SummaryText() {
    Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    const float x = transform->get_position().x;
    // The ball's radius is half its scale: its collider is the unit circle's.
    const float radius = 0.5f * std::fabs(transform->get_lossyScale().x);
    // With the wall at 5, half width 0.5 and radius 0.5, x up to 4 is before, x from 6 is past,
    // and anything between is in the wall. Exact touching counts as outside.
    const char* where = x + radius <= wallX - wallHalfWidth ? "stopped before the wall"
        : x - radius >= wallX + wallHalfWidth ? "past the wall" : "in the wall";
    char text[200];
    std::snprintf(text, sizeof text, "Stage physics: %s at x %.3f, %s at x %.3f", label ? label->ToUtf8().c_str() : "", x,
        where, wallX);
    return text;
}

void StageShot::OnApplicationQuit() {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(SummaryText()));
}

ZORBEL_CLASS_BEGIN(StageShot, "", "StageShot", GameImage)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_FIELD(impulse, zorbel::kPublic)
    ZORBEL_FIELD(wallX, zorbel::kPublic)
    ZORBEL_FIELD(wallHalfWidth, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationQuit, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterStageShot(zorbel::ImageBuilder& b) { b.Add<StageShot>(); }

}  // namespace Game
