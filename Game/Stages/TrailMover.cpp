/*
 * Advances its object by a fixed world-space step each frame, regardless of frame time.
 */
#include "Game/Stages/TrailMover.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void TrailMover::Update() {
    zorbel::Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    Managed::OrvanEngine::Vector3 position = transform->get_position();
    // Changes a local copy, which takes effect only through set_position below; with a step of
    // 0.1, ten frames move it by 1.
    position.x += stepX;
    transform->set_position(position);
}

ZORBEL_CLASS_BEGIN(TrailMover, "", "TrailMover", GameImage)
    ZORBEL_FIELD(stepX, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterTrailMover(zorbel::ImageBuilder& b) {
    b.Add<TrailMover>();
}

}  // namespace Game
