/*
 * Counts its updates and, on the one that matches scaleFrame, logs and then resizes its object.
 */
#include "Game/Stages/FrameScaler.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void FrameScaler::Update() {
    // The first update counts as frame 1, and the updates after the match return here.
    if (++frames != scaleFrame) return;
    char line[160];
    std::snprintf(line, sizeof line, "%sframe %d scales %s to %.2f", Prefix, frames, get_name()->ToUtf8().c_str(), scale);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
    // This replaces the local scale and does not multiply it: with scale 2, an object at (1, 3, 1)
    // ends at (2, 2, 2).
    get_transform()->set_localScale({scale, scale, scale});
}

ZORBEL_CLASS_BEGIN(FrameScaler, "", "FrameScaler", GameImage)
    ZORBEL_FIELD(scaleFrame, zorbel::kPublic)
    ZORBEL_FIELD(scale, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFrameScaler(zorbel::ImageBuilder& b) {
    b.Add<FrameScaler>();
}

}  // namespace Game
