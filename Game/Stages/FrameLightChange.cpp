/*
 * Counts its own updates and, on two chosen counts, recolours the light on its object and shifts
 * that object along x, writing a log line ahead of each change.
 */
#include "Game/Stages/FrameLightChange.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Lighting.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void FrameLightChange::Update() {
    // Counted before the tests, so the first update is frame 1 and a frame number left at 0 makes
    // no change.
    ++frames;
    char line[128];
    if (frames == colourFrame) {
        std::snprintf(line, sizeof line, "%sframe %d sets the colour (%g, %g, %g)", Prefix, frames, red, green, blue);
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
        GetComponent<Managed::OrvanEngine::Light>()->set_color(Managed::OrvanEngine::Color{red, green, blue, 1.0f});
    }
    // A test of its own, not an else: equal frame numbers make both changes in one update, the
    // colour first.
    if (frames == moveFrame) {
        std::snprintf(line, sizeof line, "%sframe %d moves the light by %g", Prefix, frames, moveX);
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
        zorbel::Ref<Managed::OrvanEngine::Transform> transform = get_transform();
        Managed::OrvanEngine::Vector3 position = transform->get_position();
        // The position is a local copy, so the shift takes hold only through set_position.
        position.x += moveX;
        transform->set_position(position);
    }
}

ZORBEL_CLASS_BEGIN(FrameLightChange, "", "FrameLightChange", GameImage)
    ZORBEL_FIELD(colourFrame, zorbel::kPublic)
    ZORBEL_FIELD(red, zorbel::kPublic)
    ZORBEL_FIELD(green, zorbel::kPublic)
    ZORBEL_FIELD(blue, zorbel::kPublic)
    ZORBEL_FIELD(moveFrame, zorbel::kPublic)
    ZORBEL_FIELD(moveX, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFrameLightChange(zorbel::ImageBuilder& b) {
    b.Add<FrameLightChange>();
}

}  // namespace Game
